#pragma once

// The one folder the file server serves. Every folder and file a request names is resolved here and
// refused unless it lies inside: no "..", no absolute path elsewhere, no symbolic link that leads
// out, file names without separators.
#include <QString>

struct Tcaminho {
    QString caminho; // the resolved path when accepted
    QString motivo;  // why it was refused (for the log), empty when accepted
    bool ok() const { return motivo.isEmpty(); }
};

class Traiz {
public:
    explicit Traiz(const QString &pasta);

    bool valida() const { return !m_raiz.isEmpty(); }
    const QString &caminho() const { return m_raiz; }

    // A folder as the workstations send it (their data folder, which a shop sets to this root's
    // path, plus "\documentos"; "\" or "/"): an existing folder inside the root.
    Tcaminho pasta(const QString &texto) const;
    // A bare file name in a folder accepted by pasta(): the file, existing or not, never a link
    // leading out of the root.
    Tcaminho arquivo(const QString &pasta, const QString &nome) const;

private:
    bool dentro(const QString &canonico) const;
    QString m_raiz; // canonical
};

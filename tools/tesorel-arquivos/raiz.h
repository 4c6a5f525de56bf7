#pragma once

// The one folder the file server serves, a shop's data folder. Every folder and file a request
// names is resolved here and refused unless it lies inside: no "..", no absolute path elsewhere, no
// symbolic link that leads out, file names without separators. Inside it, only the folders the
// suite keeps its files in are served (documents, pictures, invoice files), and never a database
// file: a shop whose local-mode store lives in the same folder keeps it to itself.
#include <QString>
#include <QStringList>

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

    // The folders under the root whose files are served, with all they hold.
    static const QStringList &pastasservidas();
    // A database file, by its name or by what it begins with (for a file that exists).
    static bool bancodedados(const QString &caminho);

    // A folder as the workstations send it (their data folder, which a shop sets to this root's
    // path, plus "\documentos"; "\" or "/"): the root itself, or an existing folder inside a
    // served one.
    Tcaminho pasta(const QString &texto) const;
    // A bare file name in a folder accepted by pasta() other than the root: the file, existing or
    // not, inside a served folder however links lead, and no database file.
    Tcaminho arquivo(const QString &pasta, const QString &nome) const;

private:
    bool dentro(const QString &canonico) const;
    bool servida(const QString &canonico) const;
    QString m_raiz; // canonical
};

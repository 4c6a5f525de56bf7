/*
 * Keeps every folder and file a request names inside one canonical root folder. The constructor
 * resolves the root once. pasta() turns a workstation's folder text into a canonical, existing
 * folder, and arquivo() then resolves a bare name inside that folder, so pasta() comes first and
 * its result is passed on. Both rely on dentro(), a prefix test on canonical paths, and servida(),
 * which checks the first component below the root against pastasservidas(). A refusal is a
 * Tcaminho with an empty path and a non-empty reason, because ok() only tests whether motivo is
 * empty.
 */
#include "tools/tesorel-arquivos/raiz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// motivo must never be empty, since ok() reads an empty reason as acceptance.
Tcaminho recusa(const QString &motivo)
{
    return {QString(), motivo};
}

} // namespace

// canonicalFilePath follows links, so m_raiz holds the folder's real location. If pasta is not an
// existing directory, m_raiz stays empty, valida() is false and dentro() refuses everything.
Traiz::Traiz(const QString &pasta)
{
    const QFileInfo info(pasta);
    if (info.isDir())
        m_raiz = info.canonicalFilePath();
}

const QStringList &Traiz::pastasservidas()
{
    // Notes and other documents, the parties' pictures, and the invoice files ("xml\compras").
    static const QStringList p{QStringLiteral("documentos"), QStringLiteral("imagens"),
                               QStringLiteral("xml")};
    return p;
}

bool Traiz::bancodedados(const QString &caminho)
{
    // SQLite (the local-mode store, the workstation's tables, their journals) and the suite's older
    // table files.
    static const char *const finais[] = {".sqlite", ".sqlite3", ".db",  ".db3", "-journal",
                                         "-wal",    "-shm",     ".dat", ".idx", ".blb"};
    // Names are compared in lower case, so "Loja.DB" becomes "loja.db" and matches ".db".
    const QString nome = QFileInfo(caminho).fileName().toLower();
    for (const char *f : finais)
        if (nome.endsWith(QLatin1String(f)))
            return true;
    // A file that cannot be opened, such as one not yet written, is judged by its name alone.
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return false;
    // The 16 bytes compared include the string's terminating NUL, which makes the full 16-byte
    // SQLite header.
    return arquivo.read(16) == QByteArray("SQLite format 3", 16); // a copy under another name
}

bool Traiz::dentro(const QString &canonico) const
{
    if (canonico.isEmpty() || m_raiz.isEmpty())
        return false;
    if (canonico == m_raiz)
        return true;
    // The separator in the prefix keeps sibling folders out. With root "/srv/dados", the path
    // "/srv/dados2/x" fails the test against "/srv/dados/". A root of "/" already ends in the
    // separator.
    const QString prefixo = m_raiz.endsWith(QLatin1Char('/')) ? m_raiz : m_raiz + QLatin1Char('/');
    return canonico.startsWith(prefixo);
}

bool Traiz::servida(const QString &canonico) const
{
    if (!dentro(canonico) || canonico == m_raiz)
        return false;
    // For "/srv/dados/Imagens/a.jpg" the relative path is "Imagens/a.jpg", and its first section
    // "Imagens" matches "imagens" case-insensitively. The root itself was refused above.
    const QString primeira =
        QDir(m_raiz).relativeFilePath(canonico).section(QLatin1Char('/'), 0, 0);
    // The workstations write the names as the suite always has; the disk keeps one spelling.
    return pastasservidas().contains(primeira, Qt::CaseInsensitive);
}

Tcaminho Traiz::pasta(const QString &texto) const
{
    QString t = texto;
    // "\srv\dados\documentos" becomes "/srv/dados/documentos". A drive-letter path such as
    // "C:\dados" becomes "C:/dados" and then fails the absolute-path test.
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!t.startsWith(QLatin1Char('/')))
        return recusa(QStringLiteral("pasta sem caminho absoluto"));
    const QStringList partes = t.split(QLatin1Char('/'));
    // ".." is refused on the text itself, before anything is resolved on disk.
    if (partes.contains(QStringLiteral("..")))
        return recusa(QStringLiteral("pasta com \"..\""));
    if (t.contains(QChar(0)))
        return recusa(QStringLiteral("pasta com caractere nulo"));
    // The canonical path follows every link: what counts is where the folder really is.
    const QString canonico = QFileInfo(t).canonicalFilePath();
    if (canonico.isEmpty())
        return recusa(QStringLiteral("pasta inexistente"));
    if (!dentro(canonico))
        return recusa(QStringLiteral("pasta fora da raiz"));
    // The root is accepted on its own so PATH can confirm the data folder. Any other folder must
    // lie in a served one.
    if (canonico != m_raiz && !servida(canonico))
        return recusa(QStringLiteral("pasta não servida"));
    if (!QFileInfo(canonico).isDir())
        return recusa(QStringLiteral("não é uma pasta"));
    return {canonico, QString()};
}

Tcaminho Traiz::arquivo(const QString &pasta, const QString &nome) const
{
    // The name must be one path component, so it cannot climb out of or reach past pasta.
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..") ||
        nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')) ||
        nome.contains(QChar(0)))
        return recusa(QStringLiteral("nome de arquivo inválido"));
    // pasta is expected to be canonical, as pasta() returns it. The root itself fails here,
    // because servida() refuses it.
    if (!servida(pasta))
        return recusa(QStringLiteral("pasta não servida"));
    const QString caminho = pasta + QLatin1Char('/') + nome;
    const QFileInfo info(caminho);
    QString real = caminho;
    // isSymLink is tested too because exists() is false for a dangling link. Such a link still
    // gets resolved, its canonical path comes back empty, and dentro() refuses it.
    if (info.isSymLink() || info.exists()) {
        real = info.canonicalFilePath();
        if (!dentro(real))
            return recusa(QStringLiteral("arquivo fora da raiz"));
        if (!servida(real))
            return recusa(QStringLiteral("arquivo fora das pastas servidas"));
        if (QFileInfo(real).isDir())
            return recusa(QStringLiteral("é uma pasta"));
    }
    // Both paths are checked. A link with a note's name that points to a database file is caught
    // through real. A file that does not exist yet is judged by its name.
    if (bancodedados(caminho) || bancodedados(real))
        return recusa(QStringLiteral("arquivo de banco de dados"));
    return {real, QString()};
}

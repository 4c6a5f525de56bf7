#include "tools/tesorel-arquivos/raiz.h"

#include <QDir>
#include <QFileInfo>

namespace {

Tcaminho recusa(const QString &motivo)
{
    return {QString(), motivo};
}

} // namespace

Traiz::Traiz(const QString &pasta)
{
    const QFileInfo info(pasta);
    if (info.isDir())
        m_raiz = info.canonicalFilePath();
}

bool Traiz::dentro(const QString &canonico) const
{
    if (canonico.isEmpty() || m_raiz.isEmpty())
        return false;
    if (canonico == m_raiz)
        return true;
    const QString prefixo = m_raiz.endsWith(QLatin1Char('/')) ? m_raiz : m_raiz + QLatin1Char('/');
    return canonico.startsWith(prefixo);
}

Tcaminho Traiz::pasta(const QString &texto) const
{
    QString t = texto;
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!t.startsWith(QLatin1Char('/')))
        return recusa(QStringLiteral("pasta sem caminho absoluto"));
    const QStringList partes = t.split(QLatin1Char('/'));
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
    if (!QFileInfo(canonico).isDir())
        return recusa(QStringLiteral("não é uma pasta"));
    return {canonico, QString()};
}

Tcaminho Traiz::arquivo(const QString &pasta, const QString &nome) const
{
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..") ||
        nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')) ||
        nome.contains(QChar(0)))
        return recusa(QStringLiteral("nome de arquivo inválido"));
    const QString caminho = pasta + QLatin1Char('/') + nome;
    const QFileInfo info(caminho);
    if (!info.isSymLink() && !info.exists())
        return {caminho, QString()};
    const QString canonico = info.canonicalFilePath();
    if (!dentro(canonico))
        return recusa(QStringLiteral("arquivo fora da raiz"));
    if (QFileInfo(canonico).isDir())
        return recusa(QStringLiteral("é uma pasta"));
    return {canonico, QString()};
}

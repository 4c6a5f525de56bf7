/*
 * Names, reads and writes the note files of titles and cash rows in the documents folder of the
 * file server. Line ends are turned from CR LF into newlines for display, and back again for
 * storage.
 */
#include "receivables/unotacr.h"

#include "platform/core/terro.h"
#include "suite/uservidorarquivos.h"

QString arquivonotacr(qint64 nro)
{
    return QStringLiteral("obscr_") + QString::number(nro) + QStringLiteral(".txt");
}

QString arquivonotacx(qint64 nro)
{
    return QStringLiteral("obscx_") + QString::number(nro) + QStringLiteral(".txt");
}

QString lenota(const QString &arquivo)
{
    QString nota = recebetexto(pastadocumentos(), arquivo);
    // Only one trailing CR LF is chopped, so "a\r\n\r\n" reads as "a\n".
    if (nota.endsWith(QStringLiteral("\r\n")))
        nota.chop(2);
    nota.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return nota;
}

QString lenotacr(qint64 nro)
{
    return lenota(arquivonotacr(nro));
}

QString textodanota(const QString &memo)
{
    QString t = memo;
    // Existing CR LF pairs become newlines first, so they are not doubled into CR CR LF by the
    // second replace.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void gravanota(const QString &texto, const QString &arquivo)
{
    if (!gravatexto(texto, pastadocumentos(), arquivo))
        throw Terro(naogravou(arquivo));
}

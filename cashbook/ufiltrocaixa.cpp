/*
 * Builds the cash browser's where-text from its filter fields, each filled field adding one
 * condition and all of them joined with "and".
 */
#include "cashbook/ufiltrocaixa.h"

#include "common/ufuncoes.h"
#include "platform/store/database.h"

#include <QStringList>

using tesorel::store::literal;

// Puts a backslash before each %, _ and \, so "10%_A" becomes "10\%\_A" and those characters match
// literally under escape '\'.
QString escapalike(const QString &texto)
{
    QString r;
    for (const QChar c : texto) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

QString Tfiltrocaixa::condicao() const
{
    QStringList partes;
    // The period first: the date index answers it.
    if (inicio.isValid())
        partes << QStringLiteral("data>=") + datasql(inicio);
    if (fim.isValid())
        partes << QStringLiteral("data<=") + datasql(fim);
    // Every LIKE names backslash as its escape, matching escapalike.
    auto como = [](const char *coluna, const QString &padrao) -> QString {
        return QString::fromLatin1(coluna) + QStringLiteral(" like ") + literal(padrao) +
               QStringLiteral(" escape '\\'");
    };
    // The document is a prefix match ("NF" gives documento like 'NF%'); the description below
    // matches anywhere.
    if (!documento.trimmed().isEmpty())
        partes << como("documento", escapalike(documento.trimmed()) + QLatin1Char('%'));
    if (!origem.trimmed().isEmpty())
        partes << QStringLiteral("origem=") + literal(origem.trimmed());
    if (!descricao.trimmed().isEmpty())
        partes << como("descricao",
                       QLatin1Char('%') + escapalike(descricao.trimmed()) + QLatin1Char('%'));
    if (conta > 0)
        partes << QStringLiteral("caixa=") + QString::number(conta);
    // Operator and branch keep only their digits, so "12a3" gives operator=123; text with no
    // digits adds no condition.
    if (const QString c = apenasdigitos(operador); !c.isEmpty())
        partes << QStringLiteral("operador=") + QString::number(c.toLongLong());
    if (!terminal.trimmed().isEmpty())
        partes << QStringLiteral("terminal=") + literal(terminal.trimmed());
    if (const QString f = apenasdigitos(filial); !f.isEmpty())
        partes << QStringLiteral("filial=") + QString::number(f.toLongLong());
    return partes.join(QStringLiteral(" and "));
}

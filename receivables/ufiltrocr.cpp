/*
 * Builds the SQL text that the receivables browser filters and totals by. filtrocr joins one
 * clause per filled filter field with "and". The name searches add a textsearch or like clause to
 * such a condition. totaiscr runs two aggregate queries through the shared dm().qru query, and
 * indicecr maps the ordering choice to an index name. Typed texts always go through literal, and
 * when they hold LIKE wildcards an escape clause is added.
 */
#include "receivables/ufiltrocr.h"

#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/store/database.h"

#include <QStringList>

using tesorel::store::literal;

namespace {

// A typed text searched as the beginning of the column: "\", "%" and "_" as themselves.
QString comeca(const QString &coluna, const QString &texto)
{
    QString t = texto;
    const bool especial = t.contains(QLatin1Char('%')) || t.contains(QLatin1Char('_')) ||
                          t.contains(QLatin1Char('\\'));
    // Escaping happens only when needed, and the backslash goes first so that the backslashes
    // added before "%" and "_" are not doubled again. Example: "10%" gives documento like
    // literal("10\%%") escape '\'.
    if (especial) {
        t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
        t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    }
    return coluna + QStringLiteral(" like ") + literal(QString(t + QLatin1Char('%'))) +
           (especial ? QStringLiteral(" escape '\\'") : QString());
}

} // namespace

QString filtrocr(const Tfiltrocr &f)
{
    QStringList partes;
    // The situation first, by equality: with the period after it, the index of the situation and
    // the due date reads the list in its order.
    const int situacao = f.pagina == 2 ? 1 : f.pagina == 3 ? 2 : f.situacao;
    switch (situacao) {
    case 0:
        partes << QStringLiteral("baixado=false and anulado=false");
        break;
    case 1:
        partes << QStringLiteral("baixado=true");
        break;
    case 2:
        partes << QStringLiteral("anulado=true");
        break;
    default:
        break;
    }
    static const char *const datas[] = {"vencimento", "data", "dtbaixa"};
    // datade outside 0..2 is clamped, so 5 filters by dtbaixa and -1 by the due date.
    const QString coluna = QString::fromLatin1(datas[qBound(0, f.datade, 2)]);
    if (f.inicio.isValid())
        partes << coluna + QStringLiteral(">=") + datasql(f.inicio);
    if (f.fim.isValid())
        partes << coluna + QStringLiteral("<=") + datasql(f.fim);
    // A customer code of 0 or below adds no clause.
    if (f.codigo > 0)
        partes << QStringLiteral("codigo=") + QString::number(f.codigo);
    if (const QString t = f.documento.trimmed(); !t.isEmpty())
        partes << comeca(QStringLiteral("documento"), t);
    if (const QString t = f.forma.trimmed(); !t.isEmpty())
        partes << comeca(QStringLiteral("forma_pgto"), t);
    switch (f.tipo) {
    case 0: // what shows "Título / Duplicata": 0, no kind, or any other
        partes << QStringLiteral("(tipo=null or (tipo<>1 and tipo<>2))");
        break;
    case 1:
        partes << QStringLiteral("tipo=1");
        break;
    case 2:
        partes << QStringLiteral("tipo=2");
        break;
    default:
        break;
    }
    // Only the digits of filial count, at most the first nine, so "12-3a" becomes filial=123 and
    // the number always stays below a billion.
    if (const QString t = apenasdigitos(f.filial); !t.isEmpty())
        partes << QStringLiteral("filial=") + QString::number(t.left(9).toLongLong());
    if (f.representante > 0)
        partes << QStringLiteral("codigo_func_responsavel=") + QString::number(f.representante);
    // marcacao 0, or any value other than 1 and 2, adds no clause.
    if (f.marcacao == 1)
        partes << QStringLiteral("marca=true");
    else if (f.marcacao == 2)
        partes << QStringLiteral("marca<>true"); // never marked counts as unmarked
    // With nothing filled the result is an empty string, which totaiscr and condicaocomnome take
    // as no condition.
    return partes.join(QStringLiteral(" and "));
}

QString padraonomecr(const QString &texto)
{
    QString t = texto;
    // Typed asterisks are dropped and runs of spaces collapsed before each word gets its own
    // trailing "*": "JO**AO  SILVA" gives "JOAO* SILVA*". A text of only blanks or asterisks gives
    // an empty pattern.
    t.remove(QLatin1Char('*'));
    t = t.simplified();
    if (t.isEmpty())
        return {};
    t.replace(QLatin1Char(' '), QStringLiteral("* "));
    if (!t.endsWith(QLatin1Char('*')))
        t += QLatin1Char('*');
    return t;
}

QString condicaocomnome(const QString &condicao, const QString &texto)
{
    const QString p = padraonomecr(texto);
    if (p.isEmpty())
        return condicao;
    // The pattern, wrapped in "%", is searched with textsearch over nome and added with "and" to
    // any non-blank condition.
    const QString busca = QStringLiteral("textsearch(") +
                          literal(QString(QLatin1Char('%') + p + QLatin1Char('%'))) +
                          QStringLiteral("in nome)");
    return condicao.trimmed().isEmpty() ? busca : condicao + QStringLiteral(" and ") + busca;
}

QString padraodevedor(const QString &texto)
{
    QString t = texto;
    // The text is trimmed but not simplified, so each inner space becomes its own "%": "A  B"
    // gives "A%%B%". An empty text gives "%", and condicaodevedor then matches every non-null
    // name.
    t.remove(QLatin1Char('*'));
    t = t.trimmed();
    t.replace(QLatin1Char(' '), QLatin1Char('%'));
    if (!t.endsWith(QLatin1Char('%')))
        t += QLatin1Char('%');
    return t;
}

QString condicaodevedor(const QString &texto)
{
    return QStringLiteral("nome like ") + literal(QString(QLatin1Char('%') + padraodevedor(texto)));
}

Ttotaiscr totaiscr(const QString &condicao)
{
    Tdm &d = dm();
    // A blank condition adds no where clause to either query.
    const bool tudo = condicao.trimmed().isEmpty();
    Ttotaiscr t;
    d.qru->setSql(
        QStringLiteral("select sum(valor) valor,sum(juro) juro,sum(multa) multa from cr") +
        (tudo ? QString() : QStringLiteral(" where ") + condicao));
    d.qru->open();
    // SQL sums over no rows are null, and a null value read as double is 0, so an empty list
    // totals 0.
    t.nominal = d.qru->value(QStringLiteral("valor")).toDouble();
    t.encargos = d.qru->value(QStringLiteral("juro")).toDouble() +
                 d.qru->value(QStringLiteral("multa")).toDouble();
    // The condition is put in parentheses so that an "or" inside it cannot widen "marca=true".
    // Grouping by marca yields one row or none, and no row (eof) counts as 0 marked.
    d.qru->setSql(QStringLiteral("select marca,count(marca) qtde from cr where marca=true") +
                  (tudo ? QString() : QStringLiteral(" and (") + condicao + QLatin1Char(')')) +
                  QStringLiteral(" group by marca"));
    d.qru->open();
    t.marcados = d.qru->eof() ? 0 : d.qru->value(QStringLiteral("qtde")).toLongLong();
    d.qru->close();
    return t;
}

QString indicecr(int ordem)
{
    static const char *const indices[] = {"vencimento", "dtbaixa", "data", "nome", "valor"};
    // An ordem outside 0..4 is clamped to the nearest end, so 7 orders by value.
    return QString::fromLatin1(indices[qBound(0, ordem, 4)]);
}

/*
 * Builds SQL text for the shared "despesas" and "caixa" rows. Each field's written form is joined
 * in the statement's column order: numbers through QString::number, dates, times and amounts
 * through datasql, horasql and numerosql, and texts through literal. The cash insert is split into
 * a column list and a value tuple, so the batched insertcaixa can put many tuples after one column
 * list as long as the optional exportado column is the same for each of them. The delete builders
 * return an empty string for a non-positive number, which a caller can test before running
 * anything.
 */
#include "data/ucomandos.h"

#include "common/ufuncoes.h"
#include "platform/store/database.h"

#include <QStringList>

using tesorel::store::literal;

namespace {

QString numero(qint64 n)
{
    return QString::number(n);
}

// An unset optional becomes the bare word null, so the column gets SQL NULL. A set one, even 0, is
// written as its number.
QString ounulo(const std::optional<qint64> &n)
{
    return n ? QString::number(*n) : QStringLiteral("null");
}

} // namespace

QString insertdespesa(const Tlinhadespesa &d)
{
    // This list must match the column list below one for one. A column added to one must be added
    // to the other at the same position.
    const QStringList valores{
        numero(d.nro),      datasql(d.data),  literal(d.descricao), literal(d.documento),
        numerosql(d.valor), literal(d.forma), numero(d.movimento),  numero(d.movimentocaixa),
        numero(d.classe),   numero(d.conta),  numero(d.cc)};
    return QStringLiteral(
               "insert into despesas (nro,data,descricao,documento,valor,forma,movimento,"
               "movimentocaixa,classe,conta,cc) values(") +
           valores.join(QLatin1Char(',')) + QStringLiteral(");");
}

// Every column is written from d, classe included, so a caller changing one field must start from
// the complete row. nro only selects the row and is never changed.
QString updatedespesa(const Tlinhadespesa &d)
{
    return QStringLiteral("update despesas set data=") + datasql(d.data) +
           QStringLiteral(",descricao=") + literal(d.descricao) + QStringLiteral(",documento=") +
           literal(d.documento) + QStringLiteral(",valor=") + numerosql(d.valor) +
           QStringLiteral(",forma=") + literal(d.forma) + QStringLiteral(",movimento=") +
           numero(d.movimento) + QStringLiteral(",movimentocaixa=") + numero(d.movimentocaixa) +
           QStringLiteral(",classe=") + numero(d.classe) + QStringLiteral(",conta=") +
           numero(d.conta) + QStringLiteral(",cc=") + numero(d.cc) + QStringLiteral(" where nro=") +
           numero(d.nro) + QLatin1Char(';');
}

namespace {

// The column text depends only on whether exportado is set. Two rows give the same text exactly
// when both have it or both lack it, and the batched insert compares this text to decide where a
// statement ends.
QString colunascaixa(const Tlinhacaixa &c)
{
    return QStringLiteral(
               "insert into caixa (nro,data,hora,descricao,documento,entrada,saida,forma,movimento,"
               "movimentocaixa,id,terminal,status,origem,caixa,serial,operador,cc,obs") +
           (c.exportado ? QStringLiteral(",exportado) values") : QStringLiteral(") values"));
}

// Produces one parenthesised tuple in the order of colunascaixa. caixa and cc go through ounulo
// and an empty obs gives null, so those three columns may be NULL. Example: exportado set to false
// appends a twentieth value, false, matching the extra column.
QString valorescaixa(const Tlinhacaixa &c)
{
    QStringList valores{numero(c.nro),
                        datasql(c.data),
                        horasql(c.hora),
                        literal(c.descricao),
                        literal(c.documento),
                        numerosql(c.entrada),
                        numerosql(c.saida),
                        literal(c.forma),
                        numero(c.movimento),
                        numero(c.movimentocaixa),
                        numero(c.id),
                        literal(c.terminal),
                        literal(c.status),
                        literal(c.origem),
                        ounulo(c.caixa),
                        literal(c.serial),
                        numero(c.operador),
                        ounulo(c.cc),
                        c.obs.isEmpty() ? QStringLiteral("null") : literal(c.obs)};
    if (c.exportado)
        valores << (*c.exportado ? QStringLiteral("true") : QStringLiteral("false"));
    return QLatin1Char('(') + valores.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

QString insertcaixa(const Tlinhacaixa &c)
{
    return colunascaixa(c) + valorescaixa(c) + QLatin1Char(';');
}

// Walks the rows once, adding tuples to the open statement. The statement is closed when it
// already holds porcomando tuples or when the next row's column list differs. Example with
// porcomando 2 and rows A, B, C, none with exportado: A and B share one statement and C starts a
// second. If only B had exportado set, each of the three would stand alone. An empty list gives an
// empty result.
QStringList insertcaixa(const QList<Tlinhacaixa> &linhas, qsizetype porcomando)
{
    QStringList r;
    QString comando, colunas;
    qsizetype n = 0;
    for (const Tlinhacaixa &c : linhas) {
        const QString estas = colunascaixa(c);
        // The test runs before the row is added, so a full statement is flushed only when another
        // row follows it. The last statement is flushed after the loop.
        if (n == porcomando || (n > 0 && estas != colunas)) {
            r << comando + QLatin1Char(';');
            n = 0;
        }
        if (n == 0) {
            colunas = estas;
            comando = colunas;
        } else {
            comando += QLatin1Char(',');
        }
        comando += valorescaixa(c);
        ++n;
    }
    if (n > 0)
        r << comando + QLatin1Char(';');
    return r;
}

// Copies the expense fields one to one, with conta going to the caixa column. obs and exportado
// stay unset, so this row's insert writes obs as null and leaves out the exportado column.
Tlinhacaixa caixadadespesa(const Tlinhadespesa &d, const QTime &hora, const QString &terminal,
                           const QString &serial, qint64 operador)
{
    Tlinhacaixa c;
    c.nro = d.nro;
    c.data = d.data;
    c.hora = hora;
    c.descricao = d.descricao;
    c.documento = d.documento;
    c.entrada = 0;
    c.saida = d.valor;
    c.forma = d.forma;
    c.movimento = d.movimento;
    c.movimentocaixa = d.movimentocaixa;
    c.id = 10;
    c.terminal = terminal;
    c.status = QStringLiteral("INCLUSÃO");
    c.origem = QStringLiteral("DESPESAS");
    c.caixa = d.conta;
    c.serial = serial;
    c.operador = operador;
    c.cc = d.cc;
    return c;
}

QString deletecaixa(const char *coluna, qint64 numero)
{
    // Negative numbers are refused just as 0 is.
    if (numero <= 0)
        return {};
    return QStringLiteral("delete from caixa where ") + QLatin1String(coluna) + QLatin1Char('=') +
           QString::number(numero) + QLatin1Char(';');
}

QString deletecaixa(const char *coluna, qint64 numero, const QString &origem,
                    const QString &documento)
{
    // Builds on the one-column form and removes its trailing semicolon, so the two extra
    // conditions can go before a new one. An empty base is returned as it is.
    QString d = deletecaixa(coluna, numero);
    if (d.isEmpty())
        return d;
    d.chop(1);
    return d + QStringLiteral(" and origem=") + literal(origem) +
           QStringLiteral(" and documento=") + literal(documento) + QLatin1Char(';');
}

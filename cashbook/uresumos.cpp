/*
 * Computes the cash book's summaries with SQL over the caixa table. They are the grand totals with
 * the balance carried from before the period, the open receivables and payables, a day-by-day
 * summary copied into the local resumod table, the list of terminals, sums by form and by id left
 * open in the data module's shared queries, and per-account or per-cost-centre sums written back
 * into those tables. Conditions arrive as ready SQL text, and ondecaixa prefixes "where" only when
 * one is given. textoformas reads qrresumocaixa as resumoformas left it, so resumoformas must run
 * first for the printed block to have lines.
 */
#include "cashbook/uresumos.h"

#include "cashbook/ulancamento.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/core/terro.h"
#include "platform/store/consulta.h"
#include "suite/uservidorarquivos.h"

#include <QSqlQuery>

using tesorel::store::Consulta;
using tesorel::store::literal;

namespace {

// The first row of a select of sums; a null sum counts as 0.
QList<double> somas(const QString &sql, std::initializer_list<const char *> campos)
{
    // Only the first row is read, so the select must give one row, as an aggregate without group
    // by does. The values come back in the order of campos, and callers index them with at(0) and
    // at(1).
    Consulta q(dm().dbdados, dm().catalogo());
    q.setSql(sql);
    q.open();
    QList<double> r;
    for (const char *c : campos)
        r << q.value(QString::fromLatin1(c)).toDouble();
    return r;
}

// The condition and the terminal, after "where" (or nothing).
QString ondecomterminal(const QString &condicao, const QString &terminal)
{
    // For example, condition "forma='PIX'" and a non-empty terminal give " where forma='PIX' and
    // terminal=" followed by the quoted terminal. An empty condition gives only the terminal test,
    // and an empty terminal leaves the condition as it is.
    QString c = condicao;
    if (!terminal.isEmpty())
        c += (c.isEmpty() ? QString() : QStringLiteral(" and ")) + QStringLiteral("terminal=") +
             literal(terminal);
    return ondecaixa(c);
}

// The sums of the rows of the condition by one column, in the table's accumulators.
void acumula(const char *tabela, const char *coluna, const QString &condicao)
{
    Tdm &d = dm();
    Consulta q(d.dbdados, d.catalogo());
    // Gives one row per distinct value of coluna, each with its summed entries and exits.
    q.setSql(QStringLiteral("select ") + QLatin1String(coluna) +
             QStringLiteral(",sum(entrada) entrada,sum(saida) saida from caixa") +
             ondecaixa(condicao) + QStringLiteral(" group by ") + QLatin1String(coluna));
    q.open();
    const QString t = QLatin1String(tabela);
    // The first statement zeroes every row of the target table. A code with no cash rows therefore
    // ends at 0 instead of keeping an older sum.
    QStringList comandos{QStringLiteral("update ") + t + QStringLiteral(" set entrada=0,saida=0")};
    for (q.first(); !q.eof(); q.next()) {
        const QVariant codigo = q.value(QString::fromLatin1(coluna));
        // Cash rows with no code in this column have no row to update. Their amounts appear in no
        // account or centre.
        if (codigo.isNull())
            continue;
        // Each sum goes through numerosql, which throws Terro on a non-finite value. That happens
        // before executaScript, so no statement of the script runs then.
        comandos << QStringLiteral("update ") + t + QStringLiteral(" set entrada=") +
                        numerosql(q.value(QStringLiteral("entrada")).toDouble()) +
                        QStringLiteral(",saida=") +
                        numerosql(q.value(QStringLiteral("saida")).toDouble()) +
                        QStringLiteral(" where codigo=") + QString::number(codigo.toLongLong());
    }
    tesorel::store::executaScript(d.dbdados, d.catalogo(), comandos);
}

// A date of the period that is none would turn "data<null" into a silent zero.
void exigedatas(std::initializer_list<QDate> datas)
{
    for (const QDate &d : datas)
        if (!d.isValid())
            throw Terro(QStringLiteral("Informe as datas de início e fim do período !"));
}

} // namespace

QString ondecaixa(const QString &condicao)
{
    // A blank or whitespace-only condition gives an empty string, so callers can append the result
    // right after "from caixa".
    return condicao.trimmed().isEmpty() ? QString() : QStringLiteral(" where ") + condicao;
}

Ttotaiscaixa calculatotais(const QString &condicao, const QDate &inicio)
{
    exigedatas({inicio});
    Ttotaiscaixa t;
    const auto es =
        somas(QStringLiteral("select sum(entrada) entrada,sum(saida) saida from caixa") +
                  ondecaixa(condicao),
              {"entrada", "saida"});
    t.entrada = es.at(0);
    t.saida = es.at(1);
    // The carried balance sums every row dated before inicio, whatever the condition. For example,
    // 1000 in and 300 out before the period give anterior 700.
    const auto antes = somas(
        QStringLiteral("select sum(entrada) entrada,sum(saida) saida from caixa where data<") +
            datasql(inicio),
        {"entrada", "saida"});
    t.anterior = antes.at(0) - antes.at(1);
    // Example: anterior 700, entrada 500 and saida 200 give saldo 300 and atual 1000. With 150 to
    // receive and 400 to pay, previsao is 150 - 400 + 1000 = 750.
    t.saldo = t.entrada - t.saida;
    t.atual = t.anterior + t.saldo;
    t.receber =
        somas(QStringLiteral("select sum(valor) total from cr where baixado<>true"), {"total"})
            .at(0);
    t.pagar =
        somas(QStringLiteral("select sum(valor) total from cp where baixado<>true"), {"total"})
            .at(0);
    t.previsao = t.receber - t.pagar + t.atual;
    return t;
}

QList<Tdiacaixa> resumodiario(const QDate &inicio, const QDate &fim)
{
    exigedatas({inicio, fim});
    Tdm &d = dm();
    // Uses the data module's shared query, which is closed again after the loop.
    Consulta *q = d.qrresumodiario;
    q->setSql(QStringLiteral("select data,sum(entrada) entrada,sum(saida) saida from caixa where "
                             "data>=") +
              datasql(inicio) + QStringLiteral(" and data<=") + datasql(fim) +
              QStringLiteral(" group by data order by data"));
    q->open();
    QList<Tdiacaixa> dias;
    // resumod is emptied and refilled by one script after the loop. If numerosql throws inside the
    // loop, the script never runs and resumod keeps its previous rows.
    QStringList comandos{QStringLiteral("delete from resumod")};
    double acumulado = 0;
    for (q->first(); !q->eof(); q->next()) {
        Tdiacaixa dia;
        dia.data = q->value(QStringLiteral("data")).toDate();
        dia.entrada = q->value(QStringLiteral("entrada")).toDouble();
        dia.saida = q->value(QStringLiteral("saida")).toDouble();
        dia.saldo = dia.entrada - dia.saida;
        // The running total starts from 0, not from the balance before inicio. Days of +100 and
        // -30 give 100, then 70.
        acumulado += dia.saldo;
        dia.acumulado = acumulado;
        dias << dia;
        // The weekday name comes from writing the date as dd/MM/yyyy and having diadasemana parse
        // it back.
        comandos << QStringLiteral("insert into resumod (data,dia,entrada,saida,saldo,acumulado) "
                                   "values (") +
                        datasql(dia.data) + QLatin1Char(',') +
                        literal(diadasemana(datatexto(dia.data))) + QLatin1Char(',') +
                        numerosql(dia.entrada) + QLatin1Char(',') + numerosql(dia.saida) +
                        QLatin1Char(',') + numerosql(dia.saldo) + QLatin1Char(',') +
                        numerosql(dia.acumulado) + QLatin1Char(')');
    }
    q->close();
    // The rows go to dblocal, while the sums were read from dbdados.
    tesorel::store::executaScript(d.dblocal, d.catalogo(), comandos);
    return dias;
}

QStringList terminaiscaixa(const QString &condicao)
{
    Consulta *q = dm().qrterminais;
    // Sums are selected only alongside the grouping. Only the terminal names are kept, and an
    // empty or null terminal is dropped.
    q->setSql(QStringLiteral("select terminal,sum(entrada) entrada,sum(saida) saida from caixa") +
              ondecaixa(condicao) + QStringLiteral(" group by terminal order by terminal"));
    q->open();
    QStringList r;
    for (q->first(); !q->eof(); q->next())
        if (const QString t = q->value(QStringLiteral("terminal")).toString(); !t.isEmpty())
            r << t;
    return r;
}

Tmovimento resumoformas(const QString &condicao, const QString &terminal)
{
    Tdm &d = dm();
    // Both queries share the same where clause, so the breakdowns by form and by id cover the same
    // rows.
    const QString onde = ondecomterminal(condicao, terminal);
    d.qrresumocaixa->setSql(
        QStringLiteral("select forma,sum(entrada) entrada,sum(saida) saida from caixa") + onde +
        QStringLiteral(" group by forma order by forma"));
    d.qrresumocaixa->open();
    d.qrsomaidcaixa->setSql(
        QStringLiteral("select id,sum(entrada) entrada,sum(saida) saida from caixa") + onde +
        QStringLiteral(" group by id order by id"));
    d.qrsomaidcaixa->open();
    Tmovimento m;
    Consulta *q = d.qrresumocaixa;
    // The answer adds up the rows of qrresumocaixa. qrsomaidcaixa is left open for callers to
    // read.
    for (int i = 0; i < q->recordCount(); ++i) {
        m.entrada += q->rowValue(i, u"entrada").toDouble();
        m.saida += q->rowValue(i, u"saida").toDouble();
    }
    return m;
}

QStringList textoformas()
{
    QStringList r{
        QStringLiteral("        Forma / Moeda        Entrada R$       Saídas R$       Saldo R$   "),
        QStringLiteral(
            "     ====================  ==============  ==============  ==============")};
    Consulta *q = dm().qrresumocaixa;
    // isActive keeps this from reading a query no resumoformas has opened; then only the two
    // heading lines come back.
    for (int i = 0; q->isActive() && i < q->recordCount(); ++i) {
        const double e = q->rowValue(i, u"entrada").toDouble();
        const double s = q->rowValue(i, u"saida").toDouble();
        // Each line is 5 spaces, the form cut or padded to 20, then three 14-wide amounts each
        // after 2 spaces, in line with the rule's columns.
        r << espacos(5) + alinhaesquerda(q->rowValue(i, u"forma").toString(), 20) + espacos(2) +
                 formatavalor(e) + espacos(2) + formatavalor(s) + espacos(2) + formatavalor(e - s);
    }
    return r;
}

void resumocontas(const QString &condicao)
{
    // Accounts get the sums of the cash rows grouped by their caixa column.
    acumula("contas", "caixa", condicao);
}

void resumocentros(const QString &condicao)
{
    // Cost centres get the sums of the cash rows grouped by their cc column.
    acumula("cc", "cc", condicao);
}

int migranotas(const QString &condicao, QStringList *avisos)
{
    return movenotasantigas(QStringLiteral("caixa"), QStringLiteral("obscx_"), condicao, avisos);
}

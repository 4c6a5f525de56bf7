/*
 * Imports bank statements into tesorel_extrato, pairs their lines with the account's cash rows and
 * records or undoes the matches. Every read goes through linhas, which copies a query's rows into
 * maps. Every write is queued on a Toperacao and run by executa. conciliacao builds a snapshot
 * from the statement lines, the candidate rows and the confirmed matches kept in
 * tesorel_extrato.caixa. concilia, desconcilia and lancaextrato change that column. Both concilia
 * and lancaextrato put a guard on it against another workstation doing the same at the same time.
 */
#include "cashbook/uconciliacao.h"

#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/ucomandos.h"
#include "data/udm.h"
#include "data/uoperacao.h"
#include "platform/bank/statement.h"
#include "platform/core/terro.h"
#include "platform/store/consulta.h"
#include "platform/store/database.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>

using tesorel::store::Consulta;
using tesorel::store::literal;

namespace {

// Integer keys written straight into SQL text as plain decimal digits.
QString numero(qint64 n)
{
    return QString::number(n);
}

// Opens a query on the data database and copies every row into a map keyed by field name. The
// cursor is closed before returning, so callers only ever hold the copies.
QList<QVariantMap> linhas(const QString &sql)
{
    Tdm &d = dm();
    Consulta c(d.dbdados, d.catalogo());
    c.setSql(sql);
    c.open();
    QList<QVariantMap> r;
    const QStringList campos = c.fieldNames();
    for (c.first(); !c.eof(); c.next()) {
        QVariantMap m;
        for (const QString &f : campos)
            m.insert(f, c.value(f));
        r << m;
    }
    c.close();
    return r;
}

qint64 centavos(double v)
{
    return qRound64(v * 100);
}

// Documents compared by their digits, zeros on the left meaning nothing.
QString chavedoextrato(const QString &d)
{
    // Keeps only digits and then strips the leading zeros: "DOC-00123" gives "123", and "000"
    // gives an empty key, which conciliacao treats as having no document.
    QString r;
    for (QChar c : d)
        if (c.isDigit())
            r += c;
    while (r.startsWith(QLatin1Char('0')))
        r.remove(0, 1);
    return r;
}

// Shared by concilia and lancaextrato, whose guarded update fails when the line or the row was
// taken meanwhile.
QString conflitoconciliacao()
{
    return QStringLiteral("Outra estação conciliou esta linha ou este lançamento agora: a lista "
                          "foi lida de novo !");
}

} // namespace

Timportacao importaextrato(qint64 conta, const QString &arquivo)
{
    QString erro;
    const auto st = tesorel::bank::readStatement(arquivo, &erro);
    // Nothing is written when the file cannot be read as a statement.
    if (!st)
        throw Terro(QStringLiteral("Extrato recusado: ") + erro + QStringLiteral(" !"));
    Timportacao r;
    r.lidas = int(st->lines.size());
    // Repeats counted inside the file by the reader start the tally, and those found here are
    // added to them.
    r.repetidas = st->repeated;
    // Holds the ids already stored for the account and grows with each new line, so a repeat later
    // in the same file is counted too. For example, ids A, B, A with none stored give novas 2 and
    // add 1 to repetidas.
    QSet<QString> ja;
    for (const QVariantMap &m : linhas(
             QStringLiteral("select id_banco from tesorel_extrato where conta=") + numero(conta)))
        ja.insert(m.value(QStringLiteral("id_banco")).toString());
    // The source is judged from the first line's id alone. An empty statement yields OFX, but then
    // no line is written anyway.
    const QString origem = st->lines.value(0).id.startsWith(QLatin1String("CSV:"))
                               ? QStringLiteral("CSV")
                               : QStringLiteral("OFX");
    const QDate hoje = agora().date();
    Toperacao op(dm(), nomelog(QStringLiteral("extrato_")));
    for (const tesorel::bank::StatementLine &l : st->lines) {
        if (ja.contains(l.id)) {
            ++r.repetidas;
            continue;
        }
        ja.insert(l.id);
        // The id once per account, whoever imports it at the same time: the insert finds it absent
        // or counts as a repeat.
        op << QStringLiteral("insert into tesorel_extrato (conta,id_banco,data,valor,descricao,"
                             "documento,origem,arquivo,importado) values(") +
                  numero(conta) + QLatin1Char(',') + literal(l.id.left(80)) + QLatin1Char(',') +
                  datasql(l.date) + QLatin1Char(',') + numerosql(l.centavos / 100.0) +
                  QLatin1Char(',') + literal(l.description.left(80)) + QLatin1Char(',') +
                  literal(l.document.left(30)) + QLatin1Char(',') + literal(origem) +
                  QLatin1Char(',') + literal(arquivo.right(200)) + QLatin1Char(',') +
                  datasql(hoje) + QStringLiteral(");");
        op.conta(QStringLiteral("select count(*) from tesorel_extrato where conta=") +
                     numero(conta) + QStringLiteral(" and id_banco=") + literal(l.id.left(80)),
                 1, QStringLiteral("Outra estação importou este extrato agora: importe de novo !"));
        ++r.novas;
    }
    // The operation is only run when at least one insert was queued.
    if (r.novas > 0)
        op.executa();
    return r;
}

Tconciliacao conciliacao(qint64 conta, const QDate &inicio, const QDate &fim, int folga)
{
    Tconciliacao c;
    for (const QVariantMap &m : linhas(
             QStringLiteral("select rid,data,valor,descricao,documento,caixa from tesorel_extrato "
                            "where conta=") +
             numero(conta) + QStringLiteral(" and data>=") + datasql(inicio) +
             QStringLiteral(" and data<=") + datasql(fim) + QStringLiteral(" order by data,rid"))) {
        Tlinhaextrato l;
        l.rid = m.value(QStringLiteral("rid")).toLongLong();
        l.data = m.value(QStringLiteral("data")).toDate();
        l.valor = m.value(QStringLiteral("valor")).toDouble();
        l.descricao = m.value(QStringLiteral("descricao")).toString();
        l.documento = m.value(QStringLiteral("documento")).toString();
        // A null caixa leaves the optional empty, which marks the line as not reconciled.
        if (!m.value(QStringLiteral("caixa")).isNull())
            l.caixa = m.value(QStringLiteral("caixa")).toLongLong();
        c.extrato << l;
    }
    // The rows reconciled with any line, of this period or not.
    QSet<qint64> conciliados;
    for (const QVariantMap &m :
         linhas(QStringLiteral("select caixa from tesorel_extrato where conta=") + numero(conta) +
                QStringLiteral(" and caixa<>null")))
        conciliados.insert(m.value(QStringLiteral("caixa")).toLongLong());
    // Rows are read folga days beyond each end, so a line near the edge of the period can pair
    // with a row just outside it.
    for (const QVariantMap &m :
         linhas(QStringLiteral("select nro,data,entrada,saida,descricao,documento from caixa where "
                               "caixa=") +
                numero(conta) + QStringLiteral(" and data>=") + datasql(inicio.addDays(-folga)) +
                QStringLiteral(" and data<=") + datasql(fim.addDays(folga)) +
                QStringLiteral(" order by data,nro"))) {
        Tregistrocaixa r;
        r.nro = m.value(QStringLiteral("nro")).toLongLong();
        r.data = m.value(QStringLiteral("data")).toDate();
        r.valor = m.value(QStringLiteral("entrada")).toDouble() -
                  m.value(QStringLiteral("saida")).toDouble();
        r.descricao = m.value(QStringLiteral("descricao")).toString();
        r.documento = m.value(QStringLiteral("documento")).toString();
        r.conciliado = conciliados.contains(r.nro);
        c.caixa << r;
    }

    // Every possible pair, the likeliest first: the same document, then the nearest day.
    QList<Tpar> pares;
    for (const Tlinhaextrato &l : c.extrato) {
        if (l.caixa)
            continue;
        for (const Tregistrocaixa &r : c.caixa) {
            if (r.conciliado || centavos(r.valor) != centavos(l.valor))
                continue;
            const int dias = int(qAbs(l.data.daysTo(r.data)));
            if (dias > folga)
                continue;
            const QString dl = chavedoextrato(l.documento), dr = chavedoextrato(r.documento);
            pares << Tpar{l.rid, r.nro, dias, !dl.isEmpty() && dl == dr};
        }
    }
    // Pairs with matching documents come first, then the fewest days apart. Being stable, ties
    // keep line order (date, rid) and then row order. For example, row R1 two days off with the
    // same document wins over R2 on the same day without one.
    std::stable_sort(pares.begin(), pares.end(), [](const Tpar &a, const Tpar &b) {
        if (a.documento != b.documento)
            return a.documento;
        return a.dias < b.dias;
    });
    // Greedy pick: a pair is only taken when neither its line nor its row is in an earlier pair,
    // so each side appears in at most one suggestion.
    QSet<qint64> usadasl, usadosc;
    for (const Tpar &p : pares)
        if (!usadasl.contains(p.extrato) && !usadosc.contains(p.caixa)) {
            c.sugestoes << p;
            usadasl.insert(p.extrato);
            usadosc.insert(p.caixa);
        }

    // The map is keyed by date, so values() gives the days in ascending order.
    QMap<QDate, Tdiaconciliacao> dias;
    for (const Tlinhaextrato &l : c.extrato) {
        if (!l.caixa && !usadasl.contains(l.rid))
            c.extratosobra << l.rid;
        dias[l.data].data = l.data;
        dias[l.data].extrato += l.valor;
        c.totalextrato += l.valor;
    }
    for (const Tregistrocaixa &r : c.caixa) {
        // These rows still stay in c.caixa and may appear in sugestoes, but they are left out of
        // the totals, the daily sums and caixasobra.
        if (r.data < inicio || r.data > fim) {
            continue; // outside the period: a candidate only
        }
        if (!r.conciliado && !usadosc.contains(r.nro))
            c.caixasobra << r.nro;
        dias[r.data].data = r.data;
        dias[r.data].caixa += r.valor;
        c.totalcaixa += r.valor;
    }
    c.dias = dias.values();
    return c;
}

void concilia(qint64 extrato, qint64 caixa)
{
    const QList<QVariantMap> l =
        linhas(QStringLiteral("select conta from tesorel_extrato where rid=") + numero(extrato));
    const QList<QVariantMap> r =
        linhas(QStringLiteral("select caixa from caixa where nro=") + numero(caixa));
    // Refuses a line or row that does not exist, or one whose account differs from the line's
    // account.
    if (l.isEmpty() || r.isEmpty() ||
        l.first().value(QStringLiteral("conta")).toLongLong() !=
            r.first().value(QStringLiteral("caixa")).toLongLong())
        throw Terro(QStringLiteral("O lançamento não é da conta do extrato !"));
    Toperacao op(dm(), nomelog(QStringLiteral("conciliacao_")));
    // The where clause only matches a line that is still unreconciled. The expected count of 1 and
    // the conflict message go with it.
    op.confere(QStringLiteral("update tesorel_extrato set caixa=") + numero(caixa) +
                   QStringLiteral(",conciliado=") + datasql(agora().date()) +
                   QStringLiteral(" where rid=") + numero(extrato) +
                   QStringLiteral(" and caixa is null;"),
               1, conflitoconciliacao());
    // Expects exactly one line tied to the row after the update, so a row another line claimed
    // meanwhile is refused with the same message.
    op.conta(QStringLiteral("select count(*) from tesorel_extrato where caixa=") + numero(caixa), 1,
             conflitoconciliacao());
    op.executa();
}

void desconcilia(qint64 extrato)
{
    Toperacao op(dm(), nomelog(QStringLiteral("conciliacao_")));
    // No check that the line was reconciled; an unknown rid updates nothing.
    op << QStringLiteral("update tesorel_extrato set caixa=null,conciliado=null where rid=") +
              numero(extrato) + QLatin1Char(';');
    op.executa();
}

qint64 lancaextrato(qint64 extrato, qint64 cc, const QString &forma)
{
    const QList<QVariantMap> l =
        linhas(QStringLiteral("select conta,data,valor,descricao,documento,caixa from "
                              "tesorel_extrato where rid=") +
               numero(extrato));
    if (l.isEmpty())
        throw Terro(QStringLiteral("Linha do extrato não encontrada !"));
    const QVariantMap &m = l.first();
    // Refused here before anything is queued. The guarded update below covers a line reconciled
    // after this read.
    if (!m.value(QStringLiteral("caixa")).isNull())
        throw Terro(QStringLiteral("Esta linha do extrato já está conciliada !"));
    const double valor = m.value(QStringLiteral("valor")).toDouble();
    Toperacao op(dm(), nomelog(QStringLiteral("edicao_caixa_")));
    // The first number is the row's nro and its movimento; the second is movimentocaixa.
    const double m1 = op.movimento();
    const double m2 = op.movimento();
    Tlinhacaixa c;
    c.nro = qint64(m1);
    c.data = m.value(QStringLiteral("data")).toDate();
    c.hora = agora().time();
    c.descricao = m.value(QStringLiteral("descricao")).toString().toUpper().left(60);
    c.documento = m.value(QStringLiteral("documento")).toString().toUpper().left(20);
    // The signed amount is split: -25.50 gives entrada 0 and saida 25.50, while +40 gives entrada
    // 40 and saida 0.
    c.entrada = valor > 0 ? valor : 0;
    c.saida = valor < 0 ? -valor : 0;
    c.forma = forma.left(20);
    c.movimento = qint64(m1);
    c.movimentocaixa = qint64(m2);
    c.id = 1;
    c.terminal = nomecomputador();
    c.origem = QStringLiteral("CAIXA");
    // The cash row goes on the statement line's own account, so concilia's account check would
    // hold for it.
    c.caixa = m.value(QStringLiteral("conta")).toLongLong();
    c.serial = ipcomputador();
    c.operador = sessao().quem;
    c.cc = cc;
    op << insertcaixa(c);
    op.registra(QStringLiteral("lancamento_caixa"), 0, QStringLiteral("caixa"), c.nro);
    // Same guard as concilia, queued in the same operation as the insert.
    op.confere(QStringLiteral("update tesorel_extrato set caixa=") + numero(c.nro) +
                   QStringLiteral(",conciliado=") + datasql(agora().date()) +
                   QStringLiteral(" where rid=") + numero(extrato) +
                   QStringLiteral(" and caixa is null;"),
               1, conflitoconciliacao());
    op.executa();
    return c.nro;
}

/*
 * Runs single receivable (cr) and payable (cp) operations the way the app's windows would, each
 * one chosen by a one-line text command, and reports the outcome as ok, recusa or erro. comando
 * splits the line and calls the verb's function. Each function wraps its work in tenta, which
 * turns a Tconflito into a refusal and other exceptions into errors. Most functions find the row
 * on the shared dm() table with linha, check its state, build the request and then call the real
 * routine. The pause of ms milliseconds falls between reading the row and writing it, so another
 * run can change the row in that gap.
 */
#include "tools/simulado/acoes.h"

#include "app/usessao.h"
#include "cashbook/ulancamento.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "data/uoperacao.h"
#include "payables/uquitacaocp.h"
#include "platform/store/tabela.h"
#include "receivables/uencargos.h"
#include "receivables/uoperacoescr.h"
#include "receivables/uquitacaocr.h"
#include "receivables/utitulocr.h"

#include <QThread>

using tesorel::store::Tabela;

namespace simulado {

namespace {

// A refusal carries only the message and no detail.
Tresultado recusado(const QString &m)
{
    return {Tfim::recusa, m, {}};
}

// The list's row of that number, as the browser shows it; false when there is none.
bool linha(Tabela *t, qint64 nro)
{
    // Closing first drops any index and filter set by an earlier call on the same shared table. A
    // cursor at eof and a record number of 0 both count as no row.
    t->close();
    t->setIndexName(QString());
    t->setFilter(QStringLiteral("nro=") + QString::number(nro));
    t->setFiltered(true);
    t->open();
    t->first();
    return !t->eof() && t->recNo() > 0;
}

void espera(int ms)
{
    // Zero or a negative value means no pause.
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

template<typename F> Tresultado tenta(F &&f)
{
    // Tconflito is tested before Terro, so a conflict comes out as a refusal and not as an error.
    try {
        return f();
    } catch (const Tconflito &e) {
        return recusado(e.mensagem());
    } catch (const Terro &e) {
        return {Tfim::erro, e.mensagem(), {}};
    } catch (const std::exception &e) {
        return {Tfim::erro, QString::fromLocal8Bit(e.what()), {}};
    }
}

std::optional<int> contacaixa()
{
    Tdm &d = dm();
    // The table is closed and reopened on every call, so the value comes from a fresh open.
    d.tblsistema->close();
    d.tblsistema->open();
    const QVariant v = d.tblsistema->value(QStringLiteral("contacaixa"));
    // A null column gives nullopt; quitacr passes that on as it is, while quitacp falls back to
    // account 1.
    return v.isNull() ? std::nullopt : std::optional<int>(int(v.toLongLong()));
}

} // namespace

Tresultado quitacr(qint64 nro, Tparte parte, int ms)
{
    return tenta([&]() -> Tresultado {
        Tabela *cr = dm().tblcr;
        if (!linha(cr, nro))
            return recusado(QStringLiteral("não há o título"));
        const Tatualcr a = tituloatual(cr);
        if (a.baixado || a.anulado)
            return recusado(QStringLiteral("Não é possível executar a operação !"));
        Tquitacao q = titulodaquitacao(cr);
        const double corrigido =
            corrigidomostrado(q.valor, cr->value(QStringLiteral("juro")).toDouble(),
                              cr->value(QStringLiteral("multa")).toDouble());
        q.pagamento = hoje();
        q.forma = QStringLiteral("DINHEIRO");
        q.conta = contacaixa();
        // A partial payment is half the corrected amount, rounded to 2 places, but at least 0.01.
        // For example, 10.00 gives 5.00.
        q.recebido = parte == Tparte::total ? corrigido
                                            : qMax(0.01, arredondaabnt(corrigido / 2, 2));
        // The 0.01 floor can exceed a tiny corrected amount; a corrigido of 0 gives 0.01, which is
        // clamped back to 0 here.
        if (q.recebido > corrigido)
            q.recebido = corrigido;
        q.saldo = saldodaquitacao(corrigido, q.recebido);
        // Only the "parcial" command asks for a new title carrying the balance; "desconto" settles
        // with no new title.
        q.novotitulo = parte == Tparte::parcialcomsaldo;
        espera(ms);
        const Tquitado r = ::quitacr(q);
        // The detail holds r.caixa and the amount received as numerosql writes it.
        return {Tfim::ok, {}, QString::number(r.caixa) + QLatin1Char(' ') + numerosql(q.recebido)};
    });
}

Tresultado quitamarcados(const QList<qint64> &nros, int ms)
{
    return tenta([&]() -> Tresultado {
        QStringList lista;
        for (qint64 n : nros)
            lista << QString::number(n);
        // The same clause is used to mark and to unmark, so both updates touch the same rows.
        const QString em = QStringLiteral(" where nro in (") + lista.join(QLatin1Char(',')) +
                           QLatin1Char(')');
        Tdm &d = dm();
        {
            // The marking runs and its Toperacao goes out of scope before the table is reopened,
            // so totalmarcados reads rows that already have marca=true.
            Toperacao marca(d, nomelog(QStringLiteral("marca_cr_"),
                                       QStringLiteral("yyyyMMddhhmmsszzz")),
                            true);
            marca << QStringLiteral("update cr set marca=true") + em + QLatin1Char(';');
            marca.executa();
        }
        Tabela *cr = d.tblcr;
        cr->close();
        cr->setIndexName(QString());
        cr->setFilter(QStringLiteral("nro in (") + lista.join(QLatin1Char(',')) +
                      QLatin1Char(')'));
        cr->setFiltered(true);
        cr->open();
        // The totals are taken before the pause, from the rows as they stood then.
        const Tmarcados m = totalmarcados(cr);
        espera(ms);
        Tresultado r;
        // The inner catch lets the unmarking below still run after a conflict.
        try {
            const int n = ::quitamarcados(cr, QStringLiteral("DINHEIRO"), &m);
            // When no title was settled, the result counts as a refusal.
            r = n > 0 ? Tresultado{Tfim::ok, {}, QString::number(n)}
                      : recusado(QStringLiteral("nenhum título aberto"));
        } catch (const Tconflito &e) {
            r = recusado(e.mensagem());
        }
        Toperacao desmarca(d, nomelog(QStringLiteral("marca_cr_"),
                                      QStringLiteral("yyyyMMddhhmmsszzz")),
                           true);
        desmarca << QStringLiteral("update cr set marca=false") + em + QLatin1Char(';');
        desmarca.executa();
        return r;
    });
}

Tresultado estornacr(qint64 nro, int ms)
{
    return tenta([&]() -> Tresultado {
        Tabela *cr = dm().tblcr;
        if (!linha(cr, nro))
            return recusado(QStringLiteral("não há o título"));
        const Tatualcr a = tituloatual(cr);
        // Only a settled title can be reversed.
        if (!a.baixado)
            return recusado(QStringLiteral("não está quitado"));
        espera(ms);
        ::estornacr(a);
        return {Tfim::ok, {}, {}};
    });
}

Tresultado editacr(qint64 nro, const QString &campo, const QString &valor, int ms)
{
    return tenta([&]() -> Tresultado {
        Tabela *cr = dm().tblcr;
        if (!linha(cr, nro))
            return recusado(QStringLiteral("não há o título"));
        const Tatualcr a = tituloatual(cr);
        if (a.baixado || a.anulado)
            return recusado(QStringLiteral("Este título não pode ser alterado !"));
        // What the entry window reads and shows.
        auto v = [cr](const char *c) { return cr->value(QString::fromLatin1(c)); };
        Ttitulocr t;
        t.nro = nro;
        t.codigo = v("codigo").toLongLong();
        t.nome = v("nome").toString();
        t.data = v("data").toDate();
        t.descricao = v("descricao").toString();
        t.documento = v("documento").toString();
        t.vencimento = v("vencimento").toDate();
        // Money and rate fields are rounded to 2 places, as the entry window shows them.
        t.valor = arredondaabnt(v("valor").toDouble(), 2);
        t.jurop = arredondaabnt(v("jurop").toDouble(), 2);
        t.multap = arredondaabnt(v("multap").toDouble(), 2);
        t.tolerancia = int(v("tolerancia").toLongLong());
        t.tipo = int(v("tipo").toLongLong());
        // A null cc or a null responsible person leaves the field of t at its default.
        if (!v("cc").isNull())
            t.cc = int(v("cc").toLongLong());
        t.forma_pgto = v("forma_pgto").toString();
        if (!v("codigo_func_responsavel").isNull())
            t.representante = v("codigo_func_responsavel").toLongLong();
        t.movimento = v("movimento");
        t.movimentocaixa = v("movimentocaixa");
        t.lido = lida(cr, colunasdaedicaocr());
        espera(ms);
        // Only these four fields can be edited; any other campo is an error and nothing is
        // written.
        if (campo == QLatin1String("descricao"))
            t.descricao = valor;
        else if (campo == QLatin1String("tolerancia"))
            t.tolerancia = valor.toInt();
        else if (campo == QLatin1String("jurop"))
            t.jurop = valordotexto(valor);
        else if (campo == QLatin1String("multap"))
            t.multap = valordotexto(valor);
        else
            return {Tfim::erro, QStringLiteral("campo desconhecido: ") + campo, {}};
        // juro and multa are recomputed from the edited rates with today as the date, so changing
        // a rate also changes the stored charges.
        const Tencargos e = encargos(Tcalculo::entrada, t.valor, t.jurop, t.multap, t.tolerancia,
                                     iniciodosencargos(t.vencimento, t.data, v("vl_abatimento")),
                                     hoje());
        t.juro = e.juro;
        t.multa = e.multa;
        gravacr(t, false);
        return {Tfim::ok, {}, valor};
    });
}

Tresultado quitacp(qint64 nro, int ms)
{
    return tenta([&]() -> Tresultado {
        Tabela *cp = dm().tblcp;
        if (!linha(cp, nro))
            return recusado(QStringLiteral("não há o título"));
        if (cp->value(QStringLiteral("baixado")).toBool())
            return recusado(QStringLiteral("já está quitado"));
        Tpagamentocp p = titulodopagamento(cp);
        p.pagamento = hoje();
        // The amount paid is the value plus juro plus multa, rounded; for example, 100 + 1.5 + 2
        // gives 103.50.
        p.pago = arredondaabnt(p.valor + cp->value(QStringLiteral("juro")).toDouble() +
                                   cp->value(QStringLiteral("multa")).toDouble(),
                               2);
        p.forma = QStringLiteral("DINHEIRO");
        // With no cash account set, account 1 is used; the cost centre is always 1.
        p.conta = contacaixa().value_or(1);
        p.cc = 1;
        espera(ms);
        const Tpago r = ::quitacp(p);
        return {Tfim::ok, {}, QString::number(r.caixa) + QLatin1Char(' ') + numerosql(p.pago)};
    });
}

Tresultado estornacp(qint64 nro, int ms)
{
    return tenta([&]() -> Tresultado {
        Tabela *cp = dm().tblcp;
        if (!linha(cp, nro))
            return recusado(QStringLiteral("não há o título"));
        if (!cp->value(QStringLiteral("baixado")).toBool())
            return recusado(QStringLiteral("não está quitado"));
        // The reversal data is read before the pause and then passed to ::estornacp.
        const Tlida lido = lidodoestorno(cp);
        espera(ms);
        ::estornacp(nro, lido);
        return {Tfim::ok, {}, {}};
    });
}

// There is no row lookup and no pause here; the two operators are fixed at 1 and 2.
Tresultado transfere(double valor, int contasaida, int contaentrada)
{
    return tenta([&]() -> Tresultado {
        Ttransferencia t;
        t.data = hoje();
        t.hora = agora().time();
        t.descricao = QStringLiteral("TRANSFERENCIA DE TESTE");
        t.documento = QStringLiteral("SIM");
        t.forma = QStringLiteral("DINHEIRO");
        t.valor = valor;
        t.contasaida = contasaida;
        t.operadorsaida = 1;
        t.contaentrada = contaentrada;
        t.operadorentrada = 2;
        const auto [m1, m2] = gravatransferencia(t);
        // The detail holds the two numbers that gravatransferencia returns.
        return {Tfim::ok, {}, QString::number(m1) + QLatin1Char(' ') + QString::number(m2)};
    });
}

Tresultado comando(const QString &linha)
{
    // The line is split on spaces, so no argument can contain one. A missing token gives an empty
    // string, and 0 through inteiro. For example, "quitacr 42 parcial 100" pays half of title 42
    // after 100 ms, while "quitacr 42" pays the whole amount at once.
    const QStringList p = linha.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto inteiro = [&p](int i) { return p.value(i).toLongLong(); };
    const QString verbo = p.value(0);
    if (verbo == QLatin1String("quitacr")) {
        const QString parte = p.value(2);
        // Any third word other than "parcial" or "desconto", or none at all, means full payment.
        return quitacr(inteiro(1),
                       parte == QLatin1String("parcial")  ? Tparte::parcialcomsaldo
                       : parte == QLatin1String("desconto") ? Tparte::parcialsemsaldo
                                                            : Tparte::total,
                       int(inteiro(3)));
    }
    if (verbo == QLatin1String("quitamarcados")) {
        QList<qint64> nros;
        // The numbers come as one comma-separated word, as in "quitamarcados 3,5,9 0".
        for (const QString &n : p.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            nros << n.toLongLong();
        return quitamarcados(nros, int(inteiro(2)));
    }
    if (verbo == QLatin1String("estornacr"))
        return estornacr(inteiro(1), int(inteiro(2)));
    if (verbo == QLatin1String("editacr"))
        return editacr(inteiro(1), p.value(2), p.value(3), int(inteiro(4)));
    if (verbo == QLatin1String("quitacp"))
        return quitacp(inteiro(1), int(inteiro(2)));
    if (verbo == QLatin1String("estornacp"))
        return estornacp(inteiro(1), int(inteiro(2)));
    if (verbo == QLatin1String("transfere"))
        return transfere(valordotexto(p.value(1)), int(inteiro(2)), int(inteiro(3)));
    // An unknown verb echoes the whole line back in the error.
    return {Tfim::erro, QStringLiteral("comando desconhecido: ") + linha, {}};
}

QString texto(const Tresultado &r)
{
    switch (r.fim) {
    case Tfim::ok:
        // A bare "ok" is returned when there is no detail.
        return r.detalhe.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok ") + r.detalhe;
    case Tfim::recusa:
        return QStringLiteral("recusa: ") + r.mensagem;
    case Tfim::erro:
        break;
    }
    // r is const, so the message is copied before replace. Newlines become spaces, keeping each
    // result on one line.
    return QStringLiteral("erro: ") + QString(r.mensagem).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace simulado

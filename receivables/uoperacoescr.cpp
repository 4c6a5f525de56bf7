/*
 * Database operations on receivable titles: voiding, reactivating, reversing a settlement,
 * deleting, and recalculating interest and fines. Each gathers its statements into one Toperacao,
 * together with a history line. Checked statements carry an expected row count and the conflict
 * message, so a title changed elsewhere between reading and writing makes the operation refuse.
 * tituloatual keeps the values read for those checks, and estornacr relies on linhasdaquitacaocr
 * to find the cash rows of a settlement.
 */
#include "receivables/uoperacoescr.h"

#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/ucomandos.h"
#include "data/udm.h"
#include "data/uoperacao.h"
#include "platform/store/consulta.h"
#include "platform/store/tabela.h"
#include "receivables/uencargos.h"
#include "receivables/uquitacaocr.h"
#include "receivables/unotacr.h"
#include "receivables/utitulocr.h"
#include "suite/uservidorarquivos.h"

#include <QHash>
#include <QSet>

using tesorel::store::Consulta;
using tesorel::store::literal;
using tesorel::store::Tabela;

namespace {

QString numero(qint64 n)
{
    return QString::number(n);
}

// The history row of the title, now, by whoever does it.
QString historico(qint64 nro, const QString &texto)
{
    const QDateTime m = agora();
    return comandohistoricocr(nro, texto, m.date(), m.time(), sessao().quemfez);
}

QString onde(const QString &condicao)
{
    // A blank condition gives no where clause, so every title is selected. Otherwise " where " is
    // added before the condition as given.
    return condicao.trimmed().isEmpty() ? QString() : QStringLiteral(" where ") + condicao;
}

} // namespace

Tatualcr tituloatual(const Tabela *cr)
{
    Tatualcr t;
    // An inactive table, a table with no current row, or a null customer code returns the
    // default-constructed Tatualcr.
    if (!cr->isActive() || cr->recNo() <= 0 || cr->value(QStringLiteral("codigo")).isNull())
        return t;
    t.existe = true;
    t.nro = cr->value(QStringLiteral("nro")).toLongLong();
    t.codigo = cr->value(QStringLiteral("codigo")).toLongLong();
    t.baixado = cr->value(QStringLiteral("baixado")).toBool();
    t.anulado = cr->value(QStringLiteral("anulado")).toBool();
    t.documento = cr->value(QStringLiteral("documento")).toString();
    t.movimentocaixa = cr->value(QStringLiteral("movimentocaixa"));
    t.cupom = cr->value(QStringLiteral("cupom"));
    // The fields that the reversal later checks through comoforamlidos are kept as they were read,
    // so a change to any of them is seen as a conflict.
    t.lido = lida(cr, {QStringLiteral("baixado"), QStringLiteral("anulado"),
                       QStringLiteral("movimentocaixa"), QStringLiteral("documento"),
                       QStringLiteral("dtbaixa"), QStringLiteral("vlpgto")});
    return t;
}

void anulacr(qint64 nro)
{
    Toperacao op(dm(), nomelog(QStringLiteral("anula_cr_")));
    op << historico(nro, QStringLiteral("ANULAÇÃO DO TÍTULO"));
    // Only a title that is open by condicaoaberto is voided. Exactly one row must change, so a
    // title already settled, voided or deleted is a conflict.
    op.confere(QStringLiteral("update cr set anulado=true where nro=") + numero(nro) +
                   QStringLiteral(" and ") + condicaoaberto() + QLatin1Char(';'),
               1, conflitotitulo());
    op.executa();
}

void reativacr(qint64 nro, bool comhistorico)
{
    Toperacao op(dm(), nomelog(QStringLiteral("reativa_cr_")));
    // Only a voided title is reactivated, and exactly one row must change. The history line is
    // added only when comhistorico is true.
    op.confere(QStringLiteral("update cr set anulado=false where nro=") + numero(nro) +
                   QStringLiteral(" and anulado=true;"),
               1, conflitotitulo());
    if (comhistorico)
        op << historico(nro, QStringLiteral("REATIVAÇÃO DE TÍTULO ANULADO"));
    op.executa();
}

namespace {

QString desteTitulo(qint64 nro)
{
    // Limits the operation rows to this title with the receivables settlement type.
    return QStringLiteral(" where titulo=") + numero(nro) + QStringLiteral(" and tipo=") +
           literal(tipoquitacaocr());
}

} // namespace

Tlinhasdaquitacao linhasdaquitacaocr(qint64 nro, const QVariant &movimentocaixa,
                                     const QString &documento)
{
    Tdm &d = dm();
    Consulta q(d.dbdados, d.catalogo());
    Tlinhasdaquitacao r;
    q.setSql(QStringLiteral("select tabela,linha from tesorel_operacoes") + desteTitulo(nro));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        // Every link counts toward vinculos, but only links into the caixa table give cash rows.
        ++r.vinculos;
        if (q.value(QStringLiteral("tabela")).toString() == QLatin1String("caixa"))
            r.caixa << q.value(QStringLiteral("linha")).toLongLong();
    }
    q.close();
    // Found links mean this program registered the settlement, and registrado keeps its initial
    // value.
    if (r.vinculos > 0)
        return r;
    // Settled before this program kept its rows, or by another program: the cash rows of its
    // movement number, origin and document, when they are one.
    const qint64 m = movimentocaixa.isNull() ? 0 : qRound64(movimentocaixa.toDouble());
    if (m <= 0)
        return r;
    r.registrado = false;
    q.setSql(QStringLiteral("select nro,data,entrada from caixa where movimentocaixa=") +
             numero(m) + QStringLiteral(" and origem='CR' and documento=") + literal(documento) +
             QStringLiteral(" order by nro"));
    q.open();
    QStringList quais;
    for (q.first(); !q.eof(); q.next()) {
        r.caixa << q.value(QStringLiteral("nro")).toLongLong();
        quais << QStringLiteral("nº %1 de %2, R$ %3")
                     .arg(q.value(QStringLiteral("nro")).toLongLong())
                     .arg(datatexto(q.value(QStringLiteral("data")).toDate()),
                          formatavalor(q.value(QStringLiteral("entrada")).toDouble()).trimmed());
    }
    q.close();
    // A single match is taken as the settlement's cash row, and no match returns an empty list.
    // More than one match cannot be told apart, so the whole reversal is refused, listing each
    // candidate's number, date and amount.
    if (r.caixa.size() > 1)
        throw Terro(QStringLiteral("Não foi possível saber qual lançamento do caixa é desta "
                                   "quitação: os lançamentos %1 têm o movimento e o documento "
                                   "deste título. Nada foi estornado !")
                        .arg(quais.join(QStringLiteral("; "))));
    return r;
}

void estornacr(const Tatualcr &titulo)
{
    // The cash rows are found before anything is queued, so an ambiguous match throws while the
    // operation is still empty.
    const Tlinhasdaquitacao l =
        linhasdaquitacaocr(titulo.nro, titulo.movimentocaixa, titulo.documento);
    Toperacao op(dm(), nomelog(QStringLiteral("estorno_cr_")));
    // The title first, still settled as it was read: a workstation that reversed it (or
    // reversed and settled it again) since leaves this reversal unwritten.
    op.confere(QStringLiteral("update cr set baixado=false where nro=") + numero(titulo.nro) +
                   QStringLiteral(" and baixado=true") + comoforamlidos(titulo.lido) +
                   QLatin1Char(';'),
               1, conflitotitulo());
    QStringList nros;
    for (qint64 n : l.caixa)
        nros << numero(n);
    if (l.registrado) {
        // Exactly as many link rows must be deleted as were counted, so a link added or removed
        // since the lookup is a conflict. The listed cash rows are then deleted without a count
        // check.
        op.confere(QStringLiteral("delete from tesorel_operacoes") + desteTitulo(titulo.nro) +
                       QLatin1Char(';'),
                   l.vinculos, conflitotitulo());
        if (!nros.isEmpty())
            op << QStringLiteral("delete from caixa where nro in (") +
                      nros.join(QLatin1Char(',')) + QStringLiteral(");");
    } else {
        // Nor may a settlement of this program have appeared meanwhile.
        op.conta(QStringLiteral("select count(*) from tesorel_operacoes") +
                     desteTitulo(titulo.nro),
                 0, conflitotitulo());
        // Without links, the single cash row that was found is deleted only if it still has origin
        // CR and this document. Exactly one row must go.
        if (!nros.isEmpty())
            op.confere(QStringLiteral("delete from caixa where nro=") + nros.first() +
                           QStringLiteral(" and origem='CR' and documento=") +
                           literal(titulo.documento) + QLatin1Char(';'),
                       1, conflitotitulo());
    }
    // The history line comes after every checked statement.
    op << historico(titulo.nro, QStringLiteral("ESTORNO DO TÍTULO"));
    op.executa();
}

void apagacr(qint64 nro)
{
    Toperacao op(dm(), nomelog(QStringLiteral("exclui_cr_")));
    // Never a title settled or voided meanwhile: its money would stay in the cash book.
    op.confere(QStringLiteral("delete from cr where nro=") + numero(nro) + QStringLiteral(" and ") +
                   condicaoaberto() + QLatin1Char(';'),
               1, conflitotitulo());
    op.executa();
}

// Recalculates interest and fines for the overdue titles that match the condition, and fills in
// missing customer names. It returns how many titles had their charges recalculated, and 0 with
// nothing written when there is no command.
int atualizaencargoscr(const QString &condicao)
{
    Tdm &d = dm();
    struct Titulo {
        qint64 nro, codigo;
        bool semnome;
        double valor, jurop, multap;
        int tolerancia;
        QDate vencimento;
        QDate inicio;
    };
    QList<Titulo> titulos;
    QSet<qint64> semnome;
    {
        Consulta q(d.dbdados, d.catalogo());
        q.setSql(QStringLiteral("select nro,codigo,nome,valor,jurop,multap,tolerancia,vencimento,"
                                "data,vl_abatimento from cr") +
                 onde(condicao));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            auto v = [&q](const char *c) { return q.value(QString::fromLatin1(c)); };
            const bool vazio = v("nome").toString().trimmed().isEmpty();
            titulos.append({v("nro").toLongLong(), v("codigo").toLongLong(), vazio,
                            v("valor").toDouble(), v("jurop").toDouble(), v("multap").toDouble(),
                            int(v("tolerancia").toLongLong()), v("vencimento").toDate(),
                            iniciodosencargos(v("vencimento").toDate(), v("data").toDate(),
                                              v("vl_abatimento"))});
            // Codes are gathered in a set only for titles with a blank name and a non-null code,
            // so each customer is asked for once.
            if (vazio && !v("codigo").isNull())
                semnome.insert(v("codigo").toLongLong());
        }
    }
    QHash<qint64, QString> nomes;
    // All missing names come from a single query over the distinct codes, run only when some title
    // lacks a name.
    if (!semnome.isEmpty()) {
        QStringList codigos;
        for (qint64 c : std::as_const(semnome))
            codigos << numero(c);
        Consulta q(d.dbdados, d.catalogo());
        q.setSql(QStringLiteral("select codigo,nome from cliente where codigo in (") +
                 codigos.join(QLatin1Char(',')) + QLatin1Char(')'));
        q.open();
        for (q.first(); !q.eof(); q.next())
            nomes.insert(q.value(QStringLiteral("codigo")).toLongLong(),
                         q.value(QStringLiteral("nome")).toString());
    }

    const QDateTime momento = agora();
    const QDate dia = momento.date();
    const int funcion = sessao().quemfez;
    QStringList comandos;
    struct Calculado {
        qint64 nro;
        Tencargos e;
    };
    QList<Calculado> calculados;
    for (const Titulo &t : std::as_const(titulos)) {
        // A name is filled only when the customer was found. A code with no customer row leaves
        // the name blank.
        if (t.semnome && nomes.contains(t.codigo))
            comandos << QStringLiteral("update cr set nome=") + literal(nomes.value(t.codigo)) +
                            QStringLiteral(" where nro=") + numero(t.nro) + QLatin1Char(';');
        // Titles with no valid due date, or due today or later, are skipped. A title due yesterday
        // is recalculated with today as the end date.
        if (!t.vencimento.isValid() || t.vencimento >= dia)
            continue;
        calculados.append({t.nro, encargos(Tcalculo::atualizacao, t.valor, t.jurop, t.multap,
                                           t.tolerancia, t.inicio, dia)});
    }
    // A few hundred titles a statement: a list of thousands is not thousands of round trips.
    constexpr qsizetype lote = 500;
    // Each batch of up to 500 titles becomes one CASE-by-nro update plus one history command for
    // the same numbers. For example, 1200 titles give three updates, of 500, 500 and 200 titles.
    for (qsizetype i = 0; i < calculados.size(); i += lote) {
        const auto parte = calculados.mid(i, lote);
        QList<qint64> atualizados;
        QString juro, multa, nros;
        for (const Calculado &c : parte) {
            const QString n = numero(c.nro);
            juro += QStringLiteral(" when ") + n + QStringLiteral(" then ") + numerosql(c.e.juro);
            multa += QStringLiteral(" when ") + n + QStringLiteral(" then ") + numerosql(c.e.multa);
            nros += (nros.isEmpty() ? QString() : QStringLiteral(",")) + n;
            atualizados << c.nro;
        }
        comandos << QStringLiteral("update cr set juro=case nro") + juro +
                        QStringLiteral(" end,multa=case nro") + multa +
                        QStringLiteral(" end where nro in (") + nros + QStringLiteral(");")
                 << comandohistoricocr(atualizados, QStringLiteral("ATUALIZAÇÃO DE ENCARGOS"), dia,
                                       momento.time(), funcion);
    }
    // The name fills and the batches all go into a single operation. Nothing is written when there
    // are no commands.
    if (comandos.isEmpty())
        return 0;
    Toperacao op(d, nomelog(QStringLiteral("atualiza_encargos_cr_")));
    op << comandos;
    op.executa();
    // Only recalculated titles are counted; name fills are not.
    return int(calculados.size());
}

int migranotascr(const QString &condicao, QStringList *avisos)
{
    // Passes the cr table, the obscr_ prefix and the condition to movenotasantigas, and returns
    // its result unchanged.
    return movenotasantigas(QStringLiteral("cr"), QStringLiteral("obscr_"), condicao, avisos);
}

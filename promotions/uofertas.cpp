/*
 * Rules for promotion data, with no screen. Single rows are written through escreve; whole-table
 * changes go through executa, which runs SQL commands as a script on the data database.
 * gravapromocao and apagapromocao each run inside a Transacao that reaches confirma only after
 * their last step succeeds. The remaining functions move the products table onto a bar code or
 * build the filter texts of the product search.
 */
#include "promotions/uofertas.h"

#include "common/ufuncoes.h"
#include "data/udm.h"
#include "parties/uclientes.h"
#include "platform/store/consulta.h"
#include "platform/store/database.h"
#include "platform/store/tabela.h"

using tesorel::store::literal;
using tesorel::store::Transacao;

namespace {

void escreve(Tabela *t, const Tpromocao &p)
{
    t->setValue(QStringLiteral("codigo"), p.codigo);
    t->setValue(QStringLiteral("ref"), p.ref);
    t->setValue(QStringLiteral("venda"), p.venda);
    t->setValue(QStringLiteral("dti"), p.dti);
    t->setValue(QStringLiteral("hi"), p.hi);
    t->setValue(QStringLiteral("dtf"), p.dtf);
    t->setValue(QStringLiteral("hf"), p.hf);
    // Written false so the row is never among the ones limpavencidas marks with ativo=true for
    // deletion.
    t->setValue(QStringLiteral("ativo"), false);
}

void executa(const QStringList &comandos)
{
    tesorel::store::executaScript(dm().dbdados, dm().catalogo(), comandos);
}

} // namespace

void gravapromocao(Tabela *t, const Tpromocao &p, bool novo)
{
    Transacao tr(t->database());
    try {
        QString apaga =
            QStringLiteral("delete from ofertas where codigo=") + QString::number(p.codigo);
        if (!novo) {
            if (t->recNo() <= 0)
                throw Terro(QStringLiteral("Não há ítem para alterar !"));
            // Example: altering rid 12 of product 345 runs "delete from ofertas where codigo=345
            // and rid<>12", which spares the row about to be edited; a new promotion deletes every
            // row of product 345.
            apaga += QStringLiteral(" and rid<>") + QString::number(t->currentKey());
        }
        // The delete runs before the row is appended or edited, inside the same transaction.
        executa({apaga});
        if (novo) {
            // Before the new row is appended, an active table is refreshed after the delete and a
            // closed one is opened.
            if (t->isActive())
                t->refresh();
            else
                t->open();
            t->append();
        } else {
            t->edit();
        }
        escreve(t, p);
        t->post();
        // An exception from any step above skips confirma.
        tr.confirma();
    } catch (...) {
        // A row left in insert or edit state is cancelled before the exception goes on to the
        // caller.
        if (t->state() != tesorel::store::TableState::Browse && t->isActive())
            t->cancel();
        throw;
    }
}

void apagapromocao(Tabela *t)
{
    Transacao tr(t->database());
    t->remove();
    tr.confirma();
}

void limpavencidas(const QDateTime &agora)
{
    const QString hoje = datasql(agora.date());
    const QTime h = agora.time();
    // Milliseconds are dropped: at 14:30:05.700 the time compared is 14:30:05, so a promotion
    // ending at 14:30:05 is kept.
    const QString hora = horasql(QTime(h.hour(), h.minute(), h.second()));
    // The end date is compared only where there is one: a promotion without it never expires.
    executa({QStringLiteral("update ofertas set ativo=false"),
             QStringLiteral("update ofertas set ativo=true where dtf<") + hoje +
                 QStringLiteral(" or (dtf=") + hoje + QStringLiteral(" and hf<") + hora +
                 QStringLiteral(")"),
             QStringLiteral("delete from ofertas where ativo=true")});
}

void limpatudo()
{
    executa({QStringLiteral("delete from ofertas")});
}

bool localizabarra(Tabela *t, const QString &barra)
{
    t->close();
    t->setFilter(QString());
    t->setFiltered(false);
    // The bar code index stays set after the call, so produtos is left ordered by bar code.
    t->setIndexName(QStringLiteral("barra"));
    t->open();
    // An empty code finds nothing, but the table has still been reopened unfiltered.
    return !barra.isEmpty() && t->findKey({barra});
}

QString filtrobuscaprod(const QString &texto)
{
    return QStringLiteral("(TEXTSEARCH (") + literal(padraobusca(texto)) +
           QStringLiteral(" in produto))");
}

QString filtroprodutos(const QString &texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    const bool especial = t.contains(QLatin1Char('%')) || t.contains(QLatin1Char('_')) ||
                          t.contains(QLatin1Char('\\'));
    if (especial) {
        // The backslash is doubled first; done later, it would also double the backslashes just
        // put before % and _.
        t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
        t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    }
    // Example: "oleo 5_w" becomes '%oleo%5\_w%' escape '\', which matches "oleo" followed
    // somewhere later by "5_w" anywhere in a column.
    t.replace(QLatin1Char(' '), QLatin1Char('%'));
    const QString valor = literal(QString(QLatin1Char('%') + t + QLatin1Char('%'))) +
                          (especial ? QStringLiteral(" escape '\\'") : QString());
    QStringList termos;
    // One LIKE per column, ten columns, joined by or.
    for (const char *coluna : {"descricao", "aplicacao", "linha", "marca", "ref", "ref1", "ref2",
                               "ref3", "ref4", "barra"})
        termos << QLatin1Char('(') + QLatin1String(coluna) + QStringLiteral(" like ") + valor +
                      QLatin1Char(')');
    return termos.join(QStringLiteral(" or "));
}

QString filtrosemproduto()
{
    return QStringLiteral("codigo=-999999");
}

/*
 * Computes a financial balance from the current data and stores it as a day's row in the balance
 * table. calculabalanco adds up stock at cost and at sale price, open receivables and payables,
 * the cash total and the open agreement ficha. gravabalanco writes those figures inside a
 * transaction, either over the last row when it has the same date or as a new row, and returns the
 * row's key.
 */
#include "cashbook/ucalculobalanco.h"

#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/store/consulta.h"

#include <QSqlQuery>

using tesorel::store::Consulta;

namespace {

QList<double> somas(const QString &sql, std::initializer_list<const char *> campos)
{
    Consulta q(dm().dbdados, dm().catalogo());
    q.setSql(sql);
    q.open();
    QList<double> r;
    for (const char *c : campos)
        r << q.value(QString::fromLatin1(c)).toDouble();
    return r;
}

} // namespace

Tbalanco calculabalanco()
{
    Tbalanco b;
    // Every product, read as it comes: the catalogue may be large, and only three columns count.
    QSqlQuery q = dm().dbdados.exec(QStringLiteral("SELECT qtde, custo, venda FROM produtos"));
    // Every product row counts as an item, but only a positive quantity adds to the totals. For
    // example, qtde 3, custo 4.00 and venda 6.00 add 3 to qtde_produtos, 12 to estoquecusto and 18
    // to estoquevenda.
    while (q.next()) {
        b.qtde_itens += 1;
        const double qtde = arredondaabnt(q.value(0).toDouble(), 2);
        if (qtde <= 0)
            continue;
        b.qtde_produtos += qtde;
        b.estoquecusto += arredondaabnt(q.value(1).toDouble(), 2) * qtde;
        b.estoquevenda += arredondaabnt(q.value(2).toDouble(), 2) * qtde;
    }
    b.cr = somas(QStringLiteral("select sum(valor) total from cr where baixado<>true"), {"total"})
               .at(0);
    b.cp = somas(QStringLiteral("select sum(valor) total from cp where baixado<>true"), {"total"})
               .at(0);
    const auto caixa =
        somas(QStringLiteral("select sum(entrada) entrada,sum(saida) saida from caixa;"),
              {"entrada", "saida"});
    // The cash balance is total entradas minus total saidas, so 500 in and 200 out gives 300.
    b.caixa = caixa.at(0) - caixa.at(1);
    const auto ficha = somas(QStringLiteral("select sum(debito_liquido) debito,"
                                            "sum(credito_liquido) credito from ficha where "
                                            "baixado<>true;"),
                             {"debito", "credito"});
    // The agreement balance is the open net debits minus the open net credits.
    b.convenio = ficha.at(0) - ficha.at(1);
    return b;
}

qint64 gravabalanco(const Tbalanco &b, const QDate &dia)
{
    Tdm &d = dm();
    Tabela *t = d.tblbalanco;
    t->reabretoda();
    // The transaction begins after the table is reopened, so the last row read is the current one.
    tesorel::store::Transacao tr(d.dbdados);
    t->last();
    // When the last row in the table's order has the same date, it is overwritten, so computing
    // twice on one day leaves one row.
    if (t->recNo() > 0 && t->value(QStringLiteral("data")).toDate() == dia)
        t->edit();
    else
        t->append();
    t->setValue(QStringLiteral("data"), dia);
    const struct {
        const char *campo;
        double valor;
    } campos[] = {{"estoquecusto", b.estoquecusto},
                  {"estoquevenda", b.estoquevenda},
                  {"cr", b.cr},
                  {"cp", b.cp},
                  {"caixa", b.caixa},
                  {"convenio", b.convenio},
                  {"qtde_itens", b.qtde_itens},
                  {"qtde_produtos", b.qtde_produtos}};
    for (const auto &c : campos)
        t->setValue(QString::fromLatin1(c.campo), c.valor);
    t->post();
    tr.confirma();
    // The key is that of the row just posted, whether it was edited or appended.
    return t->currentKey();
}

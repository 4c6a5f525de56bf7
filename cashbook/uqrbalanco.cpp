/*
 * Builds two printed reports over the balance table. Tqrbalanco lays out the current row as
 * fourteen label-and-value lines in a single band. Tqrbalancos lists every row as eleven columns
 * on a landscape page through the report's data source.
 */
#include "cashbook/uqrbalanco.h"

#include "platform/store/tabela.h"

using tesorel::report::TextStyle;

Tqrbalanco::Tqrbalanco(tesorel::store::Tabela *b)
    : Trelatorio(QStringLiteral("Balanço de movimento"))
{
    // The texts as the table shows them (money, the derived figures), taken now: the report
    // prints this balance whatever the table does later.
    const struct {
        const char *rotulo;
        const char *campo;
    } linhas[] = {{"Valor de venda do estoque R$", "estoquevenda"},
                  {"Valor de custo do estoque R$", "estoquecusto"},
                  {"Valor em caixa R$", "caixa"},
                  {"Valor a Receber R$", "cr"},
                  {"Valor a pagar R$", "cp"},
                  {"Convênio R$", "convenio"},
                  {"Total com valor de venda do estoque R$", "totalvenda"},
                  {"Total com valor de custo do estoque R$", "totalcusto"},
                  {"Data em que o balanço foi apurado", "data"},
                  {"Quantidade de ítens cadastrados", "qtde_itens"},
                  {"Soma total de qtde em estoque", "qtde_produtos"},
                  {"Lucro bruto R$", "lucro"},
                  {"Margem sobre o lucro R$", "margem_lucro"},
                  {"Margem sobre o custo R$", "margem_custo"}};
    const double w = largura();
    constexpr double h = 7;
    // The band fits every line at 7 units plus 4 of margin: the fourteen lines give 4 + 98 = 102,
    // with the first line starting at y = 3.
    tesorel::report::Band &f = faixa(4 + h * std::size(linhas));
    double y = 3;
    for (const auto &l : linhas) {
        TextStyle r = TextStyle::right(10);
        r.bold();
        // Labels fill the left 60% of the width, right-aligned, so each ends just before its
        // value, which starts 4 units further right in a 45-unit box.
        f.label(QRectF(0, y, w * 0.6, h), QString::fromUtf8(l.rotulo), r);
        f.label(QRectF(w * 0.6 + 4, y, 45, h),
                b->recNo() > 0 ? b->text(QString::fromLatin1(l.campo)).trimmed() : QString(),
                TextStyle::right(10));
        y += h;
    }
}

Tqrbalancos::Tqrbalancos(tesorel::store::Tabela *b)
    : Trelatorio(QStringLiteral("Relação de balanços apurados"), QString(), [] {
        tesorel::report::PageSetup p;
        p.orientation = tesorel::report::Orientation::Landscape;
        return p;
    }())
{
    // Only Data gets a fixed width of 20; every other column passes 0 and is right-aligned.
    fonte(b)
        .coluna(QStringLiteral("Data"), QStringLiteral("data"), 20)
        .coluna(QStringLiteral("Est. Venda R$"), QStringLiteral("estoquevenda"), 0,
                Tformato::direita)
        .coluna(QStringLiteral("Est. Custo R$"), QStringLiteral("estoquecusto"), 0,
                Tformato::direita)
        .coluna(QStringLiteral("Receber R$"), QStringLiteral("cr"), 0, Tformato::direita)
        .coluna(QStringLiteral("Ct. Pagar R$"), QStringLiteral("cp"), 0, Tformato::direita)
        .coluna(QStringLiteral("Tot. Custo R$"), QStringLiteral("totalcusto"), 0, Tformato::direita)
        .coluna(QStringLiteral("Caixa R$"), QStringLiteral("caixa"), 0, Tformato::direita)
        .coluna(QStringLiteral("Tot. Venda R$"), QStringLiteral("totalvenda"), 0, Tformato::direita)
        .coluna(QStringLiteral("Ítens"), QStringLiteral("qtde_itens"), 0, Tformato::direita)
        .coluna(QStringLiteral("Estoque Qtde."), QStringLiteral("qtde_produtos"), 0,
                Tformato::direita)
        .coluna(QStringLiteral("Convênio R$"), QStringLiteral("convenio"), 0, Tformato::direita);
}

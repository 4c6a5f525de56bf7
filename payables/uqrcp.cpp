/*
 * Defines the four payables reports as column lists over a table or dataset, plus footer totals.
 * The totals come in already computed (Tsomascp, Tsomascpb, Ttotaiscccp or a plain number) and are
 * not summed from the printed rows. The two title lists use ::periodo for their period line, the
 * cost-centre report builds its own with dia, and the supplier summary has none.
 */
#include "payables/uqrcp.h"

#include "platform/store/tabela.h"

namespace {

QString dia(const QDate &d)
{
    // Formats a date as day/month/year for the cost-centre report's subtitle.
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Landscape: ten columns, two of them names.
tesorel::report::PageSetup deitada()
{
    tesorel::report::PageSetup p;
    p.orientation = tesorel::report::Orientation::Landscape;
    return p;
}

} // namespace

Tqrcp::Tqrcp(tesorel::store::Tabela *cp, const QDate &inicio, const QDate &fim,
             const Tsomascp &somas)
    : Trelatorio(QStringLiteral("Contas a Pagar"), ::periodo(inicio, fim), deitada())
{
    // The three footer figures come from somas, so they match the browser's totals for the same
    // condition rather than the rows printed.
    fonte(cp)
        .coluna(QStringLiteral("Código"), QStringLiteral("codigo"), 16, Tformato::direita)
        .coluna(QStringLiteral("Fornecedor"), QStringLiteral("nome"))
        .coluna(QStringLiteral("Data"), QStringLiteral("data"), 20)
        .coluna(QStringLiteral("Documento"), QStringLiteral("documento"), 28)
        .coluna(QStringLiteral("Vencimento"), QStringLiteral("vencimento"), 20)
        .coluna(QStringLiteral("Valor"), QStringLiteral("valor"), 24, Tformato::direita)
        .coluna(QStringLiteral("Juro"), QStringLiteral("juro"), 20, Tformato::direita)
        .coluna(QStringLiteral("Multa"), QStringLiteral("multa"), 20, Tformato::direita)
        .coluna(QStringLiteral("Total"), QStringLiteral("corrigido"), 24, Tformato::direita)
        .coluna(QStringLiteral("Descrição"), QStringLiteral("descricao"), 62)
        .total(QStringLiteral("Total nominal R$"), somas.valor)
        .total(QStringLiteral("Encargos R$"), somas.encargos())
        .total(QStringLiteral("Total corrigido R$"), somas.total());
}

Tqrcpb::Tqrcpb(tesorel::store::Tabela *cp, const QDate &inicio, const QDate &fim,
               const Tsomascpb &somas)
    : Trelatorio(QStringLiteral("Contas a Pagar Baixadas"), ::periodo(inicio, fim), deitada())
{
    // The Despesas total is pago minus valor, through encargos, and Total corrigido is the amount
    // paid.
    fonte(cp)
        .coluna(QStringLiteral("Código"), QStringLiteral("codigo"), 16, Tformato::direita)
        .coluna(QStringLiteral("Fornecedor"), QStringLiteral("nome"))
        .coluna(QStringLiteral("Data"), QStringLiteral("data"), 20)
        .coluna(QStringLiteral("Documento"), QStringLiteral("documento"), 28)
        .coluna(QStringLiteral("Valor"), QStringLiteral("valor"), 24, Tformato::direita)
        .coluna(QStringLiteral("Vencimento"), QStringLiteral("vencimento"), 20)
        .coluna(QStringLiteral("Dt.Pgto."), QStringLiteral("dtbaixa"), 20)
        .coluna(QStringLiteral("Vl.Pago R$"), QStringLiteral("vlpgto"), 24, Tformato::direita)
        .coluna(QStringLiteral("Despesas R$"), QStringLiteral("despesas"), 24, Tformato::direita)
        .total(QStringLiteral("Total nominal R$"), somas.valor)
        .total(QStringLiteral("Despesas R$"), somas.encargos())
        .total(QStringLiteral("Total corrigido R$"), somas.pago);
}

// The given total is printed as it comes, with no period line.
Tqrresumocp::Tqrresumocp(tesorel::store::Dataset *resumo, double total)
    : Trelatorio(QStringLiteral("Resumo de Débitos por Fornecedor"))
{
    fonte(resumo)
        .coluna(QStringLiteral("Código"), QStringLiteral("codigo"), 18, Tformato::direita)
        .coluna(QStringLiteral("Nome do Fornecedor"), QStringLiteral("nome"))
        .coluna(QStringLiteral("Valor R$"), QStringLiteral("total"), 30, Tformato::direita)
        .coluna(QStringLiteral("Telefone ( s )"), QStringLiteral("fone"), 50)
        .total(QStringLiteral("Total nominal R$"), total);
}

Tqrresumocpcc::Tqrresumocpcc(tesorel::store::Tabela *cc, const QDate &inicio, const QDate &fim,
                             const Ttotaiscccp &totais)
    : Trelatorio(QStringLiteral("Resumo de contas a pagar por centro de custo"),
                 QStringLiteral("Listagem dos Centros de Custos do periodo de ") + dia(inicio) +
                     QStringLiteral(" a ") + dia(fim))
{
    // Valor prints each centre's entrada, which holds whatever acumulacccp last wrote.
    fonte(cc)
        .coluna(QStringLiteral("Código"), QStringLiteral("codigo"), 20, Tformato::direita)
        .coluna(QStringLiteral("Descrição do Centro de Custo"), QStringLiteral("descricao"))
        .coluna(QStringLiteral("Valor R$"), QStringLiteral("entrada"), 40, Tformato::valor)
        .total(QStringLiteral("Custos R$"), totais.custos)
        .total(QStringLiteral("Despesas operacionais R$"), totais.despesas)
        .total(QStringLiteral("Total R$"), totais.total());
}

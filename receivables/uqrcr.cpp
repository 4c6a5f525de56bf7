/*
 * Defines the receivables lists as column layouts over a table or dataset passed in. The totals
 * arrive already computed and are printed as given, not summed from the rows. Tqrcr and Tqrcrb
 * share the first eight columns through colunasdotitulo and differ only in their last two columns
 * and their total captions, and both print in landscape.
 */
#include "receivables/uqrcr.h"

#include "platform/store/tabela.h"

namespace {

// Landscape: ten columns, the debtor's name the widest.
tesorel::report::PageSetup deitada()
{
    // Only the orientation is changed; the rest of the page setup keeps its defaults.
    tesorel::report::PageSetup p;
    p.orientation = tesorel::report::Orientation::Landscape;
    return p;
}

// The columns both title lists begin with.
void colunasdotitulo(Trelatorio &r)
{
    // Every column gets a width except the debtor's name; the amount columns are right-aligned.
    r.coluna(QStringLiteral("Código"), QStringLiteral("codigo"), 16, Tformato::direita)
        .coluna(QStringLiteral("Devedor"), QStringLiteral("nome"))
        .coluna(QStringLiteral("Data"), QStringLiteral("data"), 20)
        .coluna(QStringLiteral("Documento"), QStringLiteral("documento"), 28)
        .coluna(QStringLiteral("Vencimento"), QStringLiteral("vencimento"), 22)
        .coluna(QStringLiteral("Valor R$"), QStringLiteral("valor"), 24, Tformato::direita)
        .coluna(QStringLiteral("Juro R$"), QStringLiteral("juro"), 20, Tformato::direita)
        .coluna(QStringLiteral("Multa R$"), QStringLiteral("multa"), 20, Tformato::direita);
}

} // namespace

Tqrcr::Tqrcr(tesorel::store::Tabela *cr, const QString &titulo, const QString &periodo,
             double nominal, double encargos, double corrigido)
    : Trelatorio(titulo, periodo, deitada())
{
    fonte(cr);
    colunasdotitulo(*this);
    // Two open-title columns follow the shared eight: the corrected amount and the date of the
    // last computation.
    coluna(QStringLiteral("Corrigido R$"), QStringLiteral("corrigido"), 26, Tformato::direita)
        .coluna(QStringLiteral("Atualizado"), QStringLiteral("dtatualizacao"), 22)
        .total(QStringLiteral("Total nominal R$"), nominal)
        .total(QStringLiteral("Encargos R$"), encargos)
        .total(QStringLiteral("Total corrigido R$"), corrigido);
}

Tqrcrb::Tqrcrb(tesorel::store::Tabela *cr, const QString &periodo, double nominal, double encargos,
               double recebido)
    : Trelatorio(QStringLiteral("Títulos recebidos"), periodo, deitada())
{
    fonte(cr);
    colunasdotitulo(*this);
    // The settled-title columns replace those two: the amount received (vlpgto) and the settlement
    // date (dtbaixa).
    coluna(QStringLiteral("Recebido R$"), QStringLiteral("vlpgto"), 26, Tformato::direita)
        .coluna(QStringLiteral("Quitado em"), QStringLiteral("dtbaixa"), 22)
        .total(QStringLiteral("Total nominal R$"), nominal)
        .total(QStringLiteral("Encargos R$"), encargos)
        .total(QStringLiteral("Total recebido R$"), recebido);
}

Tqrresumocr::Tqrresumocr(tesorel::store::Dataset *devedores, double total)
    : Trelatorio(QStringLiteral("Resumo de Clientes Devedores"))
{
    // Here the value column uses Tformato::valor instead of the plain right alignment of the title
    // lists.
    fonte(devedores)
        .coluna(QStringLiteral("Código"), QStringLiteral("codigo"), 20, Tformato::direita)
        .coluna(QStringLiteral("Devedor"), QStringLiteral("nome"))
        .coluna(QStringLiteral("Telefone ( s )"), QStringLiteral("fone"), 50)
        .coluna(QStringLiteral("Valor R$"), QStringLiteral("total"), 30, Tformato::valor)
        .total(QStringLiteral("Total nominal R$"), total);
}

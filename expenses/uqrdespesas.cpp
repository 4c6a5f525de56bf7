/*
 * Builds the expense book's three printed reports on Trelatorio: each constructor gives title,
 * subtitle and page, then chains fonte with its columns and totals. The expense list reads through
 * Tfontedespesas, which adds a derived "centrodecusto" field, while the daily and cost-centre
 * reports use the datasets they are given as they stand. No report sums its rows; every total is a
 * figure passed in.
 */
#include "expenses/uqrdespesas.h"

#include "platform/report/dataset_source.h"
#include "platform/store/tabela.h"

namespace {

// Day, month and four-digit year, for the cost-centre subtitle.
QString dia(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The expenses with one more field, "centrodecusto": the cost centre's code and description.
class Tfontedespesas : public tesorel::report::DatasetSource {
public:
    using DatasetSource::DatasetSource;
    QString text(int row, const QString &field) const override
    {
        // Every other field goes straight to the dataset.
        if (field != QLatin1String("centrodecusto"))
            return DatasetSource::text(row, field);
        const QString codigo = DatasetSource::text(row, QStringLiteral("cc")).trimmed();
        const QString descricao = DatasetSource::text(row, QStringLiteral("desccc")).trimmed();
        // An empty code shows the description alone, which may itself be empty; a code without
        // description shows the code; both give e.g. "12 - Frota".
        if (codigo.isEmpty())
            return descricao;
        return descricao.isEmpty() ? codigo : codigo + QStringLiteral(" - ") + descricao;
    }
};

// Landscape: seven columns, two of them long texts.
tesorel::report::PageSetup deitada()
{
    tesorel::report::PageSetup p;
    p.orientation = tesorel::report::Orientation::Landscape;
    return p;
}

} // namespace

// Landscape, with the period line from periodo.
Tqrdespesas::Tqrdespesas(tesorel::store::Tabela *despesas, const QDate &inicio, const QDate &fim,
                         double total)
    : Trelatorio(QStringLiteral("Relação de despesas"), ::periodo(inicio, fim), deitada())
{
    // The description column is given no width; the total is the figure passed in, not summed from
    // the rows.
    fonte(std::make_shared<Tfontedespesas>(despesas))
        .coluna(QStringLiteral("Data"), QStringLiteral("data"), 20)
        .coluna(QStringLiteral("Descrição"), QStringLiteral("descricao"))
        .coluna(QStringLiteral("Documento"), QStringLiteral("documento"), 28)
        .coluna(QStringLiteral("Valor"), QStringLiteral("valor"), 26, Tformato::valor)
        .coluna(QStringLiteral("Forma de Pgto"), QStringLiteral("forma"), 30)
        .coluna(QStringLiteral("Tipo de lcto"), QStringLiteral("tipo"), 30)
        .coluna(QStringLiteral("Centro de Custo"), QStringLiteral("centrodecusto"), 68)
        .total(QStringLiteral("Total R$"), total);
}

Tqrresumodesp::Tqrresumodesp(tesorel::store::Dataset *resumo, const QDate &inicio, const QDate &fim,
                             double total)
    : Trelatorio(QStringLiteral("Resumo diário de despesas"), ::periodo(inicio, fim))
{
    // The dataset is used as passed, with no derived field.
    fonte(resumo)
        .coluna(QStringLiteral("Data"), QStringLiteral("data"), 30)
        .coluna(QStringLiteral("Dia da Semana"), QStringLiteral("descricao"))
        .coluna(QStringLiteral("Valor"), QStringLiteral("total"), 40, Tformato::valor)
        .total(QStringLiteral("Total R$"), total);
}

// The subtitle is spelled out from the two dates instead of using periodo.
Tqrcc::Tqrcc(tesorel::store::Tabela *cc, const QDate &inicio, const QDate &fim,
             const Ttotaiscc &totais)
    : Trelatorio(QStringLiteral("Resumo das despesas"),
                 QStringLiteral("Listagem dos Centros de Custos do periodo de ") + dia(inicio) +
                     QStringLiteral(" a ") + dia(fim))
{
    // Three totals from the totaiscc split, the last being their sum through total().
    fonte(cc)
        .coluna(QStringLiteral("Código"), QStringLiteral("codigo"), 20, Tformato::direita)
        .coluna(QStringLiteral("Descrição"), QStringLiteral("descricao"))
        .coluna(QStringLiteral("Valor"), QStringLiteral("saida"), 40, Tformato::valor)
        .total(QStringLiteral("Custos operacionais R$"), totais.custos)
        .total(QStringLiteral("Despesas operacionais R$"), totais.despesas)
        .total(QStringLiteral("Total das Despesas R$"), totais.total());
}

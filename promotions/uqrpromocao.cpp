/*
 * Lists the promotions. FonteOfertas wraps the table as a report source and answers two extra
 * fields, "inicio" and "fim", by joining a date with its time. Every other field passes straight
 * to DatasetSource. Tqrofertas gives that source to the report and declares the columns, with the
 * three prices formatted as values.
 */
#include "promotions/uqrpromocao.h"

#include "platform/report/dataset_source.h"
#include "platform/store/tabela.h"

namespace {

// The promotions with two more fields: "inicio" and "fim", each a date and its time.
class FonteOfertas : public tesorel::report::DatasetSource {
public:
    using DatasetSource::DatasetSource;
    QString text(int row, const QString &field) const override
    {
        if (field == QLatin1String("inicio"))
            return momento(row, QStringLiteral("dti"), QStringLiteral("hi"));
        if (field == QLatin1String("fim"))
            return momento(row, QStringLiteral("dtf"), QStringLiteral("hf"));
        return DatasetSource::text(row, field);
    }

private:
    QString momento(int row, const QString &data, const QString &hora) const
    {
        const QString r =
            DatasetSource::text(row, data) + QLatin1Char(' ') + DatasetSource::text(row, hora);
        // A row with only a date or only a time gives that part alone, with no stray space. A row
        // with neither gives an empty text.
        return r.trimmed();
    }
};

} // namespace

Tqrofertas::Tqrofertas(tesorel::store::Tabela *ofertas)
    : Trelatorio(QStringLiteral("Relação de Promoçoes"))
{
    fonte(std::make_shared<FonteOfertas>(ofertas))
        .coluna(QStringLiteral("Descrição do Produto"), QStringLiteral("descricao"))
        .coluna(QStringLiteral("Referência"), QStringLiteral("ref"), 22)
        .coluna(QStringLiteral("Custo R$"), QStringLiteral("custo"), 17, Tformato::valor)
        .coluna(QStringLiteral("Preço R$"), QStringLiteral("preco"), 17, Tformato::valor)
        .coluna(QStringLiteral("Promoção"), QStringLiteral("venda"), 17, Tformato::valor)
        .coluna(QStringLiteral("Início"), QStringLiteral("inicio"), 31)
        .coluna(QStringLiteral("Fim"), QStringLiteral("fim"), 31);
}

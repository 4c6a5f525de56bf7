/*
 * Registers calculated fields and display rules on the datasets and tables of several screens,
 * such as titles receivable and payable, products, payment forms, the balance, sale tickets, their
 * items and services. Each public function takes a dataset and adds lambdas that the dataset
 * evaluates per row (Linha): a value function for calculated fields, and a text function that
 * decides what the grid shows. The private helpers do the registering, so most fields are a
 * formula plus a money or quantity format. Code columns become text through lookup tables, and
 * codes that are not listed fall back to a default. The item fields read the sale table's current
 * rounding percentage, which calculoscupom defines.
 */
#include "data/uregras.h"

#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"

using tesorel::store::FieldType;

namespace regras {

namespace {

QString dinheiroDe(double v)
{
    return formatavalor(v);
}

// Field names here are ASCII literals, so a Latin-1 conversion is enough.
QString f(const char *nome)
{
    return QString::fromLatin1(nome);
}

// Registers a calculated field with its value function. An empty texto leaves the field without a
// display rule of its own.
void calculado(Dataset *ds, const char *nome, FieldType tipo,
               std::function<QVariant(const Linha &)> valor,
               std::function<QString(const Linha &)> texto)
{
    ds->addCalculated(f(nome), tipo, std::move(valor));
    if (texto)
        ds->setDisplayRule(f(nome), std::move(texto));
}

// A calculated number whose text is money.
void calculadoDinheiro(Dataset *ds, const char *nome, std::function<double(const Linha &)> valor)
{
    const QString campo = f(nome);
    ds->addCalculated(campo, FieldType::Float,
                      [valor](const Linha &l) { return QVariant(valor(l)); });
    ds->setDisplayRule(campo, [campo](const Linha &l) { return dinheiroDe(l.numero(campo)); });
}

// Finds the text for a numeric code by a linear search of the pairs, and the first match wins. A
// null code or a code with no pair gives outro; for example, tipodespesa gives "PAGAMENTOS" for 1
// and "Lcto.Manual" for null or 9. A value that does not convert to a number becomes 0 through
// toLongLong and then matches a 0 entry if there is one.
QString textoDoCodigo(const QVariant &codigo,
                      std::initializer_list<std::pair<int, const char *>> tabela,
                      const QString &outro)
{
    if (codigo.isNull())
        return outro;
    const qint64 c = codigo.toLongLong();
    for (const auto &p : tabela)
        if (p.first == c)
            return QString::fromUtf8(p.second);
    return outro;
}

} // namespace

// Only the text changes: each listed column keeps its stored number and is shown through
// formatavalor.
void dinheiro(Dataset *ds, std::initializer_list<const char *> fields)
{
    for (const char *n : fields) {
        const QString campo = f(n);
        ds->setDisplayRule(campo, [campo](const Linha &l) { return dinheiroDe(l.numero(campo)); });
    }
}

// A null column shows the money text of zero; any other value shows in the quantity format.
void quantidadeOuDinheiroZero(Dataset *ds, std::initializer_list<const char *> fields)
{
    for (const char *n : fields) {
        const QString campo = f(n);
        ds->setDisplayRule(campo, [campo](const Linha &l) {
            return l.nulo(campo) ? dinheiroDe(0) : formataqtde(l.numero(campo));
        });
    }
}

// Shows the column as the plain decimal digits of its integer value, without money formatting.
void inteiroOuZero(Dataset *ds, const char *field)
{
    const QString campo = f(field);
    ds->setDisplayRule(campo,
                       [campo](const Linha &l) { return QString::number(l.inteiro(campo)); });
}

// Balance of a row as entrada minus saida; for example, 150 and 40 give 110.
QVariant saldo(const Linha &l)
{
    return l.numero(QStringLiteral("entrada")) - l.numero(QStringLiteral("saida"));
}

void diferenca(Dataset *ds, const char *field)
{
    calculadoDinheiro(ds, field, [](const Linha &l) { return saldo(l).toDouble(); });
}

// Always reads the "data" column, whatever the field is named. An invalid date gives an empty
// string instead of a weekday; a valid one goes through its text form to diadasemana.
void diadasemanadadata(Dataset *ds, const char *field)
{
    ds->addCalculated(f(field), FieldType::Text, [](const Linha &l) {
        const QDate d = l.data(QStringLiteral("data"));
        return QVariant(d.isValid() ? diadasemana(datatexto(d)) : QString());
    });
}

// Joins street, number and complement. The comma is added only when a number or complement exists;
// for example, "Rua A", "10" and an empty complement give "Rua A, 10".
QString enderecocompleto(const Linha &l)
{
    const QString endereco = l.textoBruto(QStringLiteral("endereco"));
    const QString nro = l.textoBruto(QStringLiteral("nro"));
    const QString complemento = l.textoBruto(QStringLiteral("complemento"));
    QString r = endereco;
    if (!nro.isEmpty() || !complemento.isEmpty())
        r += QStringLiteral(", ");
    r += nro;
    if (!complemento.isEmpty())
        r += QLatin1Char(' ') + complemento;
    return r;
}

// An empty street or an empty number returns the street untouched; otherwise the street is trimmed
// and the number appended. For example, "Rua B" and "007" give "Rua B, 7".
QString endereconrocliente(const Linha &l)
{
    const QString endereco = l.textoBruto(QStringLiteral("endereco"));
    const QString numero = l.textoBruto(QStringLiteral("numero")).trimmed();
    if (endereco.isEmpty() || numero.isEmpty())
        return endereco;
    // The number is shown as a whole number (leading zeros dropped); one that is no number, such as
    // "S/N", is shown as typed rather than failing the whole list.
    bool ok = false;
    const qint64 n = numero.toLongLong(&ok);
    return endereco.trimmed() + QStringLiteral(", ") + (ok ? QString::number(n) : numero);
}

// Classe 0 and 1 name the kind of expense; anything else, null included, counts as a manual entry.
QString tipodespesa(const QVariant &classe)
{
    return textoDoCodigo(classe, {{0, "TAXAS E MULTAS"}, {1, "PAGAMENTOS"}},
                         QStringLiteral("Lcto.Manual"));
}

// Counts whole days past due. A reference on or before the due date, or either date invalid, gives
// 0; for example, a due date on the 10th and a reference on the 15th give 5.
int diasdeatraso(const QDate &vencimento, const QDate &referencia)
{
    if (!vencimento.isValid() || !referencia.isValid() || referencia <= vencimento)
        return 0;
    return int(vencimento.daysTo(referencia));
}

// Stock totals count only positive quantities, so a zero or negative qtde gives 0 instead of a
// negative value.
void calculosproduto(Tabela *t)
{
    calculadoDinheiro(t, "tcusto", [](const Linha &l) {
        const double q = l.numero(QStringLiteral("qtde"));
        return q > 0 ? q * l.numero(QStringLiteral("custo")) : 0.0;
    });
    calculadoDinheiro(t, "tvenda", [](const Linha &l) {
        const double q = l.numero(QStringLiteral("qtde"));
        return q > 0 ? q * l.numero(QStringLiteral("venda")) : 0.0;
    });
    // Shortage: 0 while qtde is above minimo, otherwise medio minus qtde. For example, with minimo
    // 5, medio 20 and qtde 3 the shortage is 17. If medio is below qtde the result is negative.
    calculado(
        t, "falta", FieldType::Float,
        [](const Linha &l) {
            const double q = l.numero(QStringLiteral("qtde"));
            return QVariant(q > l.numero(QStringLiteral("minimo"))
                                ? 0.0
                                : l.numero(QStringLiteral("medio")) - q);
        },
        [](const Linha &l) {
            const double q = l.numero(QStringLiteral("qtde"));
            if (q > l.numero(QStringLiteral("minimo")))
                return dinheiroDe(0);
            return formataqtde(l.numero(QStringLiteral("medio")) - q);
        });
}

// Events 2, 3, 4 and 6 share one text, and an unknown or null event reads as SOLVENCIA. An unknown
// NFC-e form reads as "Outro".
void calculosformas(Tabela *t)
{
    t->addCalculated(QStringLiteral("descevento"), FieldType::Text, [](const Linha &l) {
        return QVariant(textoDoCodigo(l.valor(QStringLiteral("evento")),
                                      {{0, "SOLVENCIA"},
                                       {1, "A REALIZAR"},
                                       {5, "VALE"},
                                       {7, "Convênio"},
                                       {2, "SEM AÇÃO - Nenhum"},
                                       {3, "SEM AÇÃO - Nenhum"},
                                       {4, "SEM AÇÃO - Nenhum"},
                                       {6, "SEM AÇÃO - Nenhum"}},
                                      QStringLiteral("SOLVENCIA")));
    });
    t->addCalculated(QStringLiteral("desc_forma_nfce"), FieldType::Text, [](const Linha &l) {
        return QVariant(textoDoCodigo(l.valor(QStringLiteral("forma_nfe_nfce")),
                                      {{0, "Dinheiro"},
                                       {1, "Cheque"},
                                       {2, "CartaoCredito"},
                                       {3, "CartaoDebito"},
                                       {4, "CreditoLoja"},
                                       {5, "ValeAlimentacao"},
                                       {6, "ValeRefeicao"},
                                       {7, "ValePresente"},
                                       {8, "ValeCombustivel"},
                                       {9, "DuplicataMercantil"}},
                                      QStringLiteral("Outro")));
    });
}

void calculoscr(Tabela *t)
{
    dinheiro(t, {"valor", "vlpgto", "juro", "multa", "jurop", "multap"});
    inteiroOuZero(t, "tolerancia");
    // Corrected value as valor plus multa plus juro; for example, 100, 2 and 1.5 give 103.5.
    calculadoDinheiro(t, "corrigido", [](const Linha &l) {
        return l.numero(QStringLiteral("valor")) + l.numero(QStringLiteral("multa")) +
               l.numero(QStringLiteral("juro"));
    });
    // A settled or cancelled title has no delay. Any other title counts days from its due date to
    // hoje(), so the value changes with the date the list is read.
    calculado(
        t, "atraso", FieldType::Integer,
        [](const Linha &l) {
            if (l.booleano(QStringLiteral("baixado")) || l.booleano(QStringLiteral("anulado")))
                return QVariant(0);
            return QVariant(diasdeatraso(l.data(QStringLiteral("vencimento")), hoje()));
        },
        [](const Linha &l) { return QString::number(l.inteiro(QStringLiteral("atraso"))); });
    // Delay at payment: counted up to dtbaixa when that date is valid, otherwise up to today,
    // whatever the status.
    calculado(
        t, "atrasop", FieldType::Integer,
        [](const Linha &l) {
            const QDate baixa = l.data(QStringLiteral("dtbaixa"));
            return QVariant(diasdeatraso(l.data(QStringLiteral("vencimento")),
                                         baixa.isValid() ? baixa : hoje()));
        },
        [](const Linha &l) { return QString::number(l.inteiro(QStringLiteral("atrasop"))); });
    // A null baixado leaves the status empty. baixado is tested before anulado, so a title flagged
    // both reads "Baixada".
    t->addCalculated(QStringLiteral("descstatus"), FieldType::Text, [](const Linha &l) {
        if (l.nulo(QStringLiteral("baixado")))
            return QVariant(QString());
        if (l.booleano(QStringLiteral("baixado")))
            return QVariant(QStringLiteral("Baixada"));
        return QVariant(l.booleano(QStringLiteral("anulado")) ? QStringLiteral("Anulada")
                                                              : QStringLiteral("Aberta"));
    });
    t->addCalculated(QStringLiteral("descconvenio"), FieldType::Text, [](const Linha &l) {
        return QVariant(textoDoCodigo(l.valor(QStringLiteral("tipo")),
                                      {{1, "Cheque"}, {2, "Informal"}},
                                      QStringLiteral("Título / Duplicata")));
    });
    // Uses the client number column nro_cli. An empty street gives empty text even when a number
    // exists.
    t->addCalculated(QStringLiteral("endereconro"), FieldType::Text, [](const Linha &l) {
        const QString endereco = l.textoBruto(QStringLiteral("endereco")).trimmed();
        const QString numero = l.textoBruto(QStringLiteral("nro_cli")).trimmed();
        if (endereco.isEmpty())
            return QVariant(QString());
        return QVariant(numero.isEmpty() ? endereco : endereco + QStringLiteral(", ") + numero);
    });
}

void calculoscp(Tabela *t)
{
    dinheiro(t, {"valor", "juro", "multa", "vlpgto"});
    calculadoDinheiro(t, "corrigido", [](const Linha &l) {
        return l.numero(QStringLiteral("valor")) + l.numero(QStringLiteral("multa")) +
               l.numero(QStringLiteral("juro"));
    });
    // Expenses as amount paid minus face value, so a payment below the face value gives a negative
    // number.
    calculadoDinheiro(t, "despesas", [](const Linha &l) {
        return l.numero(QStringLiteral("vlpgto")) - l.numero(QStringLiteral("valor"));
    });
    // An unknown or null tipo gives empty text.
    t->addCalculated(QStringLiteral("desctipo"), FieldType::Text, [](const Linha &l) {
        return QVariant(textoDoCodigo(
            l.valor(QStringLiteral("tipo")),
            {{0, "Título / Duplicata"}, {1, "Cheque"}, {2, "Informal"}, {3, "Vale / Contravale"}},
            QString()));
    });
}

// Every listed column, including the two counts, is shown with the money format.
void calculosbalanco(Tabela *t)
{
    dinheiro(t, {"estoquecusto", "estoquevenda", "cr", "cp", "caixa", "convenio", "qtde_itens",
                 "qtde_produtos"});
    auto n = [](const Linha &l, const char *c) { return l.numero(QString::fromLatin1(c)); };
    calculadoDinheiro(t, "lucro",
                      [n](const Linha &l) { return n(l, "estoquevenda") - n(l, "estoquecusto"); });
    // Both margins guard their divisor: a cost or sale of zero or less gives 0. For example, cost
    // 80 and sale 100 give margem_custo 25 and margem_lucro 20.
    calculadoDinheiro(t, "margem_custo", [n](const Linha &l) {
        const double custo = n(l, "estoquecusto");
        return custo > 0 ? (n(l, "estoquevenda") - custo) / custo * 100 : 0.0;
    });
    calculadoDinheiro(t, "margem_lucro", [n](const Linha &l) {
        const double venda = n(l, "estoquevenda");
        return venda > 0 ? (venda - n(l, "estoquecusto")) / venda * 100 : 0.0;
    });
    // The sale-side total adds convenio and the cost-side total does not; both subtract cp.
    calculadoDinheiro(t, "totalvenda", [n](const Linha &l) {
        return n(l, "estoquevenda") + n(l, "cr") + n(l, "convenio") + n(l, "caixa") - n(l, "cp");
    });
    calculadoDinheiro(t, "totalcusto", [n](const Linha &l) {
        return n(l, "estoquecusto") + n(l, "cr") + n(l, "caixa") - n(l, "cp");
    });
}

// Maps the PDV status code to its operation name. A null or unlisted code reads as INDEFINIDO.
void operacaopdv(Dataset *ds)
{
    ds->addCalculated(QStringLiteral("descricao_operacao"), FieldType::Text, [](const Linha &l) {
        return QVariant(textoDoCodigo(l.valor(QStringLiteral("status")),
                                      {{1, "Vendas"},
                                       {2, "Recebimento de conta"},
                                       {3, "Recebimento avulso"},
                                       {4, "Recebimento antecipado"},
                                       {5, "SUPRIMENTO"},
                                       {6, "TEF"},
                                       {7, "Recebimento de Convenio"},
                                       {9, "Antecipações de OS"},
                                       {20, "Troco"},
                                       {21, "SANGRIA"},
                                       {30, "Venda a prazo"}},
                                      QStringLiteral("INDEFINIDO")));
    });
}

void calculoscupom(Tabela *t)
{
    dinheiro(
        t, {"produtos", "servicos", "desconto", "encargos", "despesas", "total", "arredondamento"});
    auto n = [](const Linha &l, const char *c) { return l.numero(QString::fromLatin1(c)); };
    // The base is products minus discount. For example, produtos 100, desconto 10 and
    // arredondamento 0.9 give 1. A base of zero or less gives 0, shown as the money text of zero.
    calculado(
        t, "percentual_arredondamento", FieldType::Float,
        [n](const Linha &l) {
            const double base = n(l, "produtos") - n(l, "desconto");
            return QVariant(base > 0 ? n(l, "arredondamento") / base * 100 : 0.0);
        },
        [n](const Linha &l) {
            const double base = n(l, "produtos") - n(l, "desconto");
            return base > 0 ? formataqtde(n(l, "arredondamento") / base * 100) : dinheiroDe(0);
        });
    calculadoDinheiro(t, "percentual_desconto_total", [n](const Linha &l) {
        const double produtos = n(l, "produtos");
        return produtos > 0 ? (n(l, "desconto") + n(l, "arredondamento")) / produtos * 100 : 0.0;
    });
    // A negative sum of discount and rounding is shown as 0.
    calculadoDinheiro(t, "vl_descontos_geral", [n](const Linha &l) {
        const double v = n(l, "desconto") + n(l, "arredondamento");
        return v > 0 ? v : 0.0;
    });
    calculadoDinheiro(t, "vl_total_geral", [n](const Linha &l) {
        return n(l, "produtos") + n(l, "servicos") + n(l, "encargos") + n(l, "despesas") -
               n(l, "desconto") - n(l, "arredondamento");
    });
}

void calculositem(Tabela *itens, Tabela *venda)
{
    // R: the sale's rounding percentage as the sale shows it.
    auto r = [venda]() {
        try {
            return valordotexto(venda->text(QStringLiteral("percentual_arredondamento")));
        } catch (const Terro &) {
            return 0.0;
        }
    };
    auto n = [](const Linha &l, const char *c) { return l.numero(QString::fromLatin1(c)); };
    // Unit value after the item's percentage discount, valor minus valor times desconto/100.
    auto liquido = [n](const Linha &l) {
        const double valor = n(l, "valor");
        return valor - valor * n(l, "desconto") / 100;
    };
    auto quantidade = [](Dataset *ds, const char *nome, std::function<double(const Linha &)> v) {
        const QString campo = QString::fromLatin1(nome);
        ds->addCalculated(campo, FieldType::Float, [v](const Linha &l) { return QVariant(v(l)); });
        ds->setDisplayRule(campo, [campo](const Linha &l) { return formataqtde(l.numero(campo)); });
    };
    calculadoDinheiro(itens, "total", [n](const Linha &l) { return n(l, "qtde") * n(l, "valor"); });
    // Per unit, not multiplied by qtde.
    quantidade(itens, "vl_desconto_percentual",
               [n](const Linha &l) { return n(l, "desconto") / 100 * n(l, "valor"); });
    quantidade(itens, "vl_arredondamento",
               [r, liquido](const Linha &l) { return r() / 100 * liquido(l); });
    // Example: valor 10, desconto 10 and a rounding of 1 give liquido 9, vl_arredondamento 0.09
    // and a net unit value of 8.91. With qtde 2, total_liquido is 17.82 and vl_descontos_geral is
    // 20 minus 17.82, that is 2.18.
    quantidade(itens, "valor_liquido_unitario", [r, liquido](const Linha &l) {
        const double u = liquido(l);
        return u - u * r() / 100;
    });
    quantidade(itens, "total_liquido", [r, liquido, n](const Linha &l) {
        const double u = liquido(l);
        return (u - u * r() / 100) * n(l, "qtde");
    });
    quantidade(itens, "vl_descontos_geral", [r, liquido, n](const Linha &l) {
        const double u = liquido(l);
        return n(l, "valor") * n(l, "qtde") - n(l, "qtde") * (u - u * r() / 100);
    });
    calculadoDinheiro(itens, "saldo_qtde_venda",
                      [n](const Linha &l) { return n(l, "qtde") - n(l, "qtde_devolvida"); });
}

// "tempo" is listed with the money columns, so it is shown in the money format as well.
void calculosservico(Tabela *t)
{
    dinheiro(t, {"valor", "desconto", "vlliquido", "issqn", "tempo"});
    auto n = [](const Linha &l, const char *c) { return l.numero(QString::fromLatin1(c)); };
    calculadoDinheiro(t, "total_bruto",
                      [n](const Linha &l) { return n(l, "qtde") * n(l, "valor"); });
    // Example: valor 50, desconto 20 and qtde 3 give (50 − 10) × 3 = 120.
    calculadoDinheiro(t, "total_liquido", [n](const Linha &l) {
        const double valor = n(l, "valor");
        return (valor - valor * n(l, "desconto") / 100) * n(l, "qtde");
    });
}

} // namespace regras

// Describes a cash entry kind by a linear search of a fixed table. A null id, or a number missing
// from the table, reads as INDEFINIDO.
QString descricaotipocaixa(const QVariant &id)
{
    if (id.isNull())
        return QStringLiteral("INDEFINIDO");
    static const std::pair<int, const char *> tipos[] = {
        {1, "Lcto Manual"},
        {5, "Recto de Convênio"},
        {10, "DESPESAS"},
        {20, "Pgto Título"},
        {21, "Pgto Título - Parcela de compra a vista"},
        {30, "Recto Título - Retaguarda"},
        {31, "Recto Título - ECF"},
        {35, "Recto Parcela de OS"},
        {36, "Recto Parcela de venda em TA"},
        {37, "Recto antecipação em OS"},
        {40, "Recto antecipado - Vale compras - ECF"},
        {41, "Recto antecipado - Vale compras - TA"},
        {50, "Recebimentos diversos - Avulsos - ECF"},
        {51, "Recebimentos diversos - Avulsos - TA"},
        {60, "Venda por ECF"},
        {61, "Venda por TA"},
        {70, "Suprimento - ECF"},
        {71, "Suprimento - TA"},
        {80, "Sangria - ECF"},
        {81, "Sangria - TA"},
        {90, "Troco de recebimento antecipado - ECF"},
        {91, "Troco de vendas - ECF"},
        {92, "Troco de vendas - TA"},
        {93, "Troco de recebimento antecipado - TA"},
        {100, "Transferências de valor entre operador / conta"},
    };
    const qint64 c = id.toLongLong();
    for (const auto &p : tipos)
        if (p.first == c)
            return QString::fromUtf8(p.second);
    return QStringLiteral("INDEFINIDO");
}

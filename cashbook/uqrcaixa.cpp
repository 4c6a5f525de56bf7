/*
 * Builds the cash book's printed reports, each set up entirely in its constructor. Four of them
 * are column lists over a table, with totals the caller computes and passes in; only Tqrcaixa adds
 * a second section for future receivables and payables. Tqrresumo draws its bands by hand instead:
 * sums by kind read from a query, the caller's preformatted lines of sums by form, and five totals
 * derived from the opening balance, entries and exits. The subtitle comes from ::periodo, except
 * in Tqrresumo and Tqrresumocaixacc, which build their own period text.
 */
#include "cashbook/uqrcaixa.h"

#include "common/ufuncoes.h"
#include "platform/store/consulta.h"
#include "platform/store/tabela.h"

using tesorel::report::TextStyle;

namespace {

// Row height of the hand-drawn Tqrresumo rows; the band heights there are sized from it.
constexpr double linha = 4.5;

// Money text for the hand-drawn cells, with any surrounding padding from formatavalor trimmed off.
QString dinheiro(double v)
{
    return formatavalor(v).trimmed();
}

} // namespace

Tqrcaixa::Tqrcaixa(tesorel::store::Tabela *caixa, const QString &inicio, const QString &fim,
                   const Ttotaiscaixa &t)
    : Trelatorio(QStringLiteral("Relação do movimento do caixa"), ::periodo(inicio, fim))
{
    // The final balance appears twice: t.atual for the period and t.previsao under the future
    // section. Both arrive precomputed from the caller.
    fonte(caixa)
        .coluna(QStringLiteral("Data"), QStringLiteral("data"), 20)
        .coluna(QStringLiteral("Documento"), QStringLiteral("documento"), 26)
        .coluna(QStringLiteral("Descrição"), QStringLiteral("descricao"))
        .coluna(QStringLiteral("Entrada"), QStringLiteral("entrada"), 24, Tformato::valor)
        .coluna(QStringLiteral("Saída"), QStringLiteral("saida"), 24, Tformato::valor)
        .coluna(QStringLiteral("Orígem"), QStringLiteral("origem"), 18)
        .coluna(QStringLiteral("Forma"), QStringLiteral("forma"), 32)
        .total(QStringLiteral("Saldo inicial R$"), t.anterior)
        .total(QStringLiteral("Entrada R$"), t.entrada)
        .total(QStringLiteral("Saída R$"), t.saida)
        .total(QStringLiteral("Saldo do período R$"), t.saldo)
        .total(QStringLiteral("Saldo final R$"), t.atual)
        .secao(QStringLiteral("Realizações futuras"))
        .total(QStringLiteral("Créditos a receber R$"), t.receber)
        .total(QStringLiteral("Débitos R$"), t.pagar)
        .total(QStringLiteral("Saldo final R$"), t.previsao);
}

Tqrresumod::Tqrresumod(tesorel::store::Tabela *resumod, const QString &inicio, const QString &fim,
                       const Ttotaiscaixa &t)
    : Trelatorio(QStringLiteral("Resumo diário do movimento do caixa"), ::periodo(inicio, fim))
{
    // Uses the same totals as the movement list, minus the opening balance and the future section.
    fonte(resumod)
        .coluna(QStringLiteral("Data"), QStringLiteral("data"), 24)
        .coluna(QStringLiteral("Dia da semana"), QStringLiteral("dia"))
        .coluna(QStringLiteral("Entrada R$"), QStringLiteral("entrada"), 30, Tformato::valor)
        .coluna(QStringLiteral("Saída R$"), QStringLiteral("saida"), 30, Tformato::valor)
        .coluna(QStringLiteral("Saldo R$"), QStringLiteral("saldo"), 30, Tformato::valor)
        .coluna(QStringLiteral("Acumulado R$"), QStringLiteral("acumulado"), 30, Tformato::valor)
        .total(QStringLiteral("Entrada R$"), t.entrada)
        .total(QStringLiteral("Saída R$"), t.saida)
        .total(QStringLiteral("Saldo do período R$"), t.saldo)
        .total(QStringLiteral("Saldo final R$"), t.atual);
}

Tqrresumo::Tqrresumo(const QString &inicio, const QString &fim, tesorel::store::Consulta *porid,
                     const QStringList &formas, const Totais &t)
    : Trelatorio(QStringLiteral("Resumo do fechamento do caixa "),
                 QStringLiteral("Data Inicial.: ") + inicio + QStringLiteral("     Data Final.: ") +
                     fim)
{
    const double w = largura();
    const TextStyle secao = TextStyle::left(9.5).bold();

    // The sums by kind: a heading, the column titles and one line per kind.
    const int n = porid != nullptr && porid->isActive() ? porid->recordCount() : 0;
    // n is 0 when there is no query or it is not active, leaving only the heading and column
    // titles: 14 + 0 + 2 = 16 units. With 5 kinds the band is 14 + 22.5 + 2 = 38.5.
    tesorel::report::Band &tipos = faixa(14 + linha * n + 2);
    tipos.label(QRectF(0, 1, w, 6),
                QStringLiteral("Detalhamento da orígem dos valores lançados em caixa"), secao);
    TextStyle titulo = TextStyle::left(8);
    titulo.bold();
    TextStyle tituloDireita = TextStyle::right(8);
    tituloDireita.bold();
    const double wv = 34;
    // Two 34-unit value columns sit at the right edge: Saídas starts at w - 34 and Entradas 2
    // units further left at w - 70, while the description takes the rest. With w = 190, xs = 156
    // and xe = 120.
    const double xs = w - wv, xe = xs - wv - 2;
    tipos.label(QRectF(1, 8, xe - 2, linha), QStringLiteral("Descrição dos lançamentos"), titulo);
    tipos.label(QRectF(xe, 8, wv, linha), QStringLiteral("Entradas R$"), tituloDireita);
    tipos.label(QRectF(xs, 8, wv - 1, linha), QStringLiteral("Saídas R$"), tituloDireita);
    tipos.line(QPointF(0, 13), QPointF(w, 13));
    // Rows start just below the rule at 13, step by linha, and read the i-th query row by index.
    for (int i = 0; i < n; ++i) {
        const double y = 14 + linha * i;
        tipos.label(QRectF(1, y, xe - 2, linha), porid->rowText(i, u"descricao"),
                    TextStyle::left(8));
        tipos.label(QRectF(xe, y, wv, linha), dinheiro(porid->rowValue(i, u"entrada").toDouble()),
                    TextStyle::right(8));
        tipos.label(QRectF(xs, y, wv - 1, linha), dinheiro(porid->rowValue(i, u"saida").toDouble()),
                    TextStyle::right(8));
    }

    // The sums by form, as a block of fixed-width text.
    tesorel::report::Band &bloco = faixa(10 + 4 * formas.size() + 2);
    // The band is sized 10 + 4 per line + 2. Each line is drawn in monospace so the columns laid
    // out inside the strings stay aligned.
    bloco.label(QRectF(0, 1, w, 6),
                QStringLiteral("Resumo do movimento do caixa por formas de pagamento"), secao);
    for (int i = 0; i < formas.size(); ++i)
        bloco.label(QRectF(0, 8 + 4 * i, w, 4), formas.at(i), TextStyle::left(8).mono());

    // Five lines of 5 units below a 6-unit top, 31 in all, drawn from y = 3.
    tesorel::report::Band &totais = faixa(6 + 5 * 5);
    totais.line(QPointF(0, 1), QPointF(w, 1), 0.3);
    // Only the opening balance, entries and exits come in; the other two are derived here. Opening
    // 1 000, entries 500 and exits 200 give 300 for the period and 1 300 final.
    const struct {
        const char *rotulo;
        double valor;
    } linhas[] = {{"Saldo inicial R$", t.anterior},
                  {"Entradas no período R$", t.entrada},
                  {"Saídas no período R$", t.saida},
                  {"Saldo do período R$", t.entrada - t.saida},
                  {"Saldo final R$", t.anterior + t.entrada - t.saida}};
    double y = 3;
    for (const auto &l : linhas) {
        TextStyle r = TextStyle::right(9);
        r.bold();
        // Labels end 1 unit before the 44-unit value column at the right edge; both are
        // right-aligned and bold.
        totais.label(QRectF(0, y, w - 46, 5), QString::fromUtf8(l.rotulo), r);
        totais.label(QRectF(w - 45, y, 44, 5), dinheiro(l.valor), r);
        y += 5;
    }
}

Tqrresumogeral::Tqrresumogeral(tesorel::store::Tabela *contas, const QString &inicio,
                               const QString &fim, double entrada, double saida)
    : Trelatorio(QStringLiteral("Resumo de saldos dos caixas"), ::periodo(inicio, fim))
{
    // The overall balance is entries minus exits, with no opening balance added.
    fonte(contas)
        .coluna(QStringLiteral("Código"), QStringLiteral("codigo"), 18, Tformato::direita)
        .coluna(QStringLiteral("Descrição da Conta"), QStringLiteral("descricao"))
        .coluna(QStringLiteral("Entradas"), QStringLiteral("entrada"), 32, Tformato::valor)
        .coluna(QStringLiteral("Saídas"), QStringLiteral("saida"), 32, Tformato::valor)
        .coluna(QStringLiteral("Saldo R$"), QStringLiteral("saldo"), 32, Tformato::valor)
        .total(QStringLiteral("Entradas R$"), entrada)
        .total(QStringLiteral("Saidas R$"), saida)
        .total(QStringLiteral("Saldo Geral R$"), entrada - saida);
}

Tqrresumocaixacc::Tqrresumocaixacc(tesorel::store::Tabela *cc, const QString &inicio,
                                   const QString &fim, double operacionais, double despesas)
    : Trelatorio(QStringLiteral("Listagem dos Centros de Custos do periodo de ") + inicio +
                 QStringLiteral(" a ") + fim)
{
    // The last total adds operacionais and despesas; the Valor column reads the table's saida
    // field.
    fonte(cc)
        .coluna(QStringLiteral("Código"), QStringLiteral("codigo"), 18, Tformato::direita)
        .coluna(QStringLiteral("Descrição do Centro de Custo"), QStringLiteral("descricao"))
        .coluna(QStringLiteral("Entrada R$"), QStringLiteral("entrada"), 32, Tformato::valor)
        .coluna(QStringLiteral("Valor R$"), QStringLiteral("saida"), 32, Tformato::valor)
        .coluna(QStringLiteral("Saldo R$"), QStringLiteral("saldo"), 32, Tformato::valor)
        .total(QStringLiteral("Custos operacionais"), operacionais)
        .total(QStringLiteral("Despesas R$"), despesas)
        .total(QStringLiteral("Total R$"), operacionais + despesas);
}

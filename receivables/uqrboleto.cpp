/*
 * Lays out the bank collection slip as one detail band repeated per slip. Each slip becomes one
 * row of a line source, and every value on the band is a computed text that looks up the slip for
 * the current row in a shared copy of the list. The constructor draws the layout once, top to
 * bottom: the receipt block, an optional Pix block, a dotted cut line, and the compensation slip
 * ending in the ITF bar code. Small helpers format dates, amounts and the branch/account pair, and
 * instrucoesdoboleto builds the instructions text from the fine and interest percentages.
 */
#include "receivables/uqrboleto.h"

#include "common/ufuncoes.h"
#include "platform/bank/boleto.h"
#include "platform/report/source.h"

#include <memory>

using tesorel::report::Band;
using tesorel::report::Context;
using tesorel::report::Symbology;
using tesorel::report::TextStyle;

namespace {

// The caption style: the 6-point small print at the top of each box.
TextStyle rotulo()
{
    return TextStyle::left(6);
}

// The default style of a box's value, 8.5 points unless another size is given.
TextStyle valor(double pontos = 8.5)
{
    return TextStyle::left(pontos);
}

QString data(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Drops the blanks that formatavalor leaves around the number, so the amount sits against the edge
// of its box.
QString dinheiro(double v)
{
    return formatavalor(v).trimmed();
}

// An empty document gives empty text, so no bare "CPF/CNPJ:" caption follows the payer's name.
QString documentopessoa(const QString &d)
{
    return d.isEmpty() ? QString() : QStringLiteral("CPF/CNPJ: ") + d;
}

// Branch and account each get "-digit" only when that check digit is set. For example, branch 1234
// with digit 5 and account 6789 with no digit give "1234-5 / 6789".
QString agenciacodigo(const Tboleto &b)
{
    const tesorel::bank::Agreement &a = b.banco.acordo;
    QString ag =
        a.branch + (a.branchDigit.isEmpty() ? QString() : QLatin1Char('-') + a.branchDigit);
    QString ct =
        a.account + (a.accountDigit.isEmpty() ? QString() : QLatin1Char('-') + a.accountDigit);
    return ag + QStringLiteral(" / ") + ct;
}

// A box of the slip: its caption in small print on top, its value under it.
using Campo = std::function<QString(const Tboleto &)>;

} // namespace

// Each instruction goes on its own line: the fine when multap > 0, the interest when jurop > 0,
// then the bank's own text. The daily interest is the monthly rate over 30 days applied to the
// face value: a value of 300.00 with jurop 3 gives 300 * 3 / 100 / 30 = 0.30 a day. When none of
// these applies the result is empty.
QString instrucoesdoboleto(const Tboleto &b)
{
    QStringList l;
    if (b.multap > 0)
        l << QStringLiteral("Após o vencimento, multa de ") + formatavalor(b.multap).trimmed() +
                 QLatin1Char('%');
    if (b.jurop > 0)
        l << QStringLiteral("Após o vencimento, juros de ") + formatavalor(b.jurop).trimmed() +
                 QStringLiteral("% ao mês (R$ ") + dinheiro(b.valor * b.jurop / 100.0 / 30.0) +
                 QStringLiteral(" ao dia)");
    if (!b.banco.instrucoes.isEmpty())
        l << b.banco.instrucoes;
    return l.join(QLatin1Char('\n'));
}

Tqrboleto::Tqrboleto(const QList<Tboleto> &boletos)
    : Trelatorio(QStringLiteral("Boleto"))
{
    semcabecalho();
    QStringList linhas;
    for (const Tboleto &b : boletos)
        linhas << QString::number(b.titulo);
    fonte(std::make_shared<tesorel::report::LinesSource>(linhas));
    // The computed fields run when the report is printed, after the constructor returns, so they
    // hold a shared copy of the list and not a reference to the argument.
    auto lista = std::make_shared<const QList<Tboleto>>(boletos);
    // Wraps a field function into a text function for the current row; a row outside the list
    // gives empty text instead of an out-of-range access.
    auto de = [lista](Campo f) -> tesorel::report::TextFunction {
        return [lista, f](const Context &c) -> QString {
            return c.row >= 0 && c.row < lista->size() ? f(lista->at(c.row)) : QString();
        };
    };

    const double w = largura();
    Band &b = relatorio().detail();
    // Every slip gets one band of this height, and all the y positions below lie inside it.
    b.setHeight(276);

    // Draws a framed box with its caption in small print along the top and the computed value
    // filling the rest. The style defaults to valor().
    auto caixa = [&b, &de](double x, double y, double wd, double h, const QString &titulo, Campo f,
                           TextStyle estilo = valor()) {
        b.box(QRectF(x, y, wd, h), 0.15);
        b.label(QRectF(x + 1, y + 0.3, wd - 2, 2.8), titulo, rotulo());
        b.computed(QRectF(x + 1, y + 2.8, wd - 2, h - 3), de(std::move(f)), estilo);
    };
    // The header row used by both parts: the bank's name, its digit between two vertical rules,
    // the formatted typed line at the right, and a rule 8 below y under all of them.
    auto cabeca = [&b, &de, w](double y) {
        b.computed(QRectF(0, y, 55, 8), de([](const Tboleto &s) -> QString {
                       return tesorel::bank::bankName(s.banco.acordo.bank);
                   }),
                   TextStyle::left(10).bold());
        b.line(QPointF(56, y), QPointF(56, y + 8), 0.4);
        b.computed(QRectF(56, y, 22, 8), de([](const Tboleto &s) -> QString {
                       return tesorel::bank::bankDigit(s.banco.acordo.bank);
                   }),
                   TextStyle::centre(13).bold());
        b.line(QPointF(78, y), QPointF(78, y + 8), 0.4);
        b.computed(QRectF(80, y, w - 80, 8), de([](const Tboleto &s) -> QString {
                       return tesorel::bank::formatTypedLine(s.linhadigitavel);
                   }),
                   TextStyle::right(11).bold());
        b.line(QPointF(0, y + 8), QPointF(w, y + 8), 0.4);
    };

    // --- The payer's receipt ------------------------------------------------------------------
    double y = 0;
    cabeca(y);
    // Leaves 1 of space below the header's rule.
    y += 9;
    // The left boxes run up to d and the right-hand column is 50 wide, so the due date and amount
    // boxes line up in both parts.
    const double d = w - 50;
    caixa(0, y, d, 8, QStringLiteral("Beneficiário"), [](const Tboleto &s) -> QString {
        return s.banco.beneficiario + QStringLiteral("  CNPJ ") + s.banco.cnpj;
    });
    caixa(
        d, y, 50, 8, QStringLiteral("Vencimento"),
        [](const Tboleto &s) -> QString { return data(s.vencimento); }, TextStyle::right(9).bold());
    y += 8;
    caixa(0, y, 45, 8, QStringLiteral("Agência / Código do beneficiário"), &agenciacodigo);
    caixa(45, y, 45, 8, QStringLiteral("Nosso número"),
          [](const Tboleto &s) -> QString { return s.nossonumero; });
    caixa(90, y, d - 90, 8, QStringLiteral("Nº do documento"),
          [](const Tboleto &s) -> QString { return s.documento; });
    caixa(
        d, y, 50, 8, QStringLiteral("(=) Valor do documento"),
        [](const Tboleto &s) -> QString { return dinheiro(s.valor); }, TextStyle::right(9).bold());
    y += 8;
    caixa(0, y, w, 8, QStringLiteral("Pagador"), [](const Tboleto &s) -> QString {
        return s.pagador + QStringLiteral("  ") + documentopessoa(s.documentopagador);
    });
    y += 9;
    b.label(QRectF(0, y, w, 4), QStringLiteral("Recibo do Pagador"), TextStyle::right(7));
    y += 6;

    // --- Pix ------------------------------------------------------------------------------------
    if (!boletos.isEmpty() && !boletos.first().pix.isEmpty()) {
        // Whether the Pix block is drawn is decided from the first slip alone, and that choice
        // applies to every slip of the report.
        b.barcode(QRectF(0, y, 40, 40), Symbology::QrCode,
                  de([](const Tboleto &s) -> QString { return s.pix; }));
        b.label(QRectF(44, y + 10, w - 44, 6), QStringLiteral("Pague com Pix"),
                TextStyle::left(12).bold());
        b.computed(QRectF(44, y + 17, w - 44, 12), de([](const Tboleto &s) -> QString {
                       return QStringLiteral(
                                  "Leia o QR Code no aplicativo do seu banco: o valor de "
                                  "R$ ") +
                              dinheiro(s.valor) +
                              QStringLiteral(" já vem preenchido. Pago por Pix, este boleto não "
                                             "deve ser pago de novo.");
                   }),
                   TextStyle::left(9).wrap());
    }
    // The cut line and the compensation slip sit at fixed positions (112 and 120), so the slip's
    // place on the page is the same whether or not the Pix block was drawn.
    y = 112;
    // Dashes 2 long every 4, across the whole width.
    for (double x = 0; x < w; x += 4)
        b.line(QPointF(x, y), QPointF(x + 2, y), 0.15);
    b.label(QRectF(0, y + 0.5, w, 3), QStringLiteral("Corte na linha pontilhada"),
            TextStyle::right(6));

    // --- The compensation slip ----------------------------------------------------------------
    y = 120;
    cabeca(y);
    y += 9;
    // An empty payment place falls back to the standard wording.
    caixa(0, y, d, 8, QStringLiteral("Local de pagamento"), [](const Tboleto &s) -> QString {
        return s.banco.localpagamento.isEmpty()
                   ? QStringLiteral("Pagável em qualquer banco até o vencimento")
                   : s.banco.localpagamento;
    });
    caixa(
        d, y, 50, 8, QStringLiteral("Vencimento"),
        [](const Tboleto &s) -> QString { return data(s.vencimento); }, TextStyle::right(9).bold());
    y += 8;
    caixa(0, y, d, 8, QStringLiteral("Beneficiário"), [](const Tboleto &s) -> QString {
        return s.banco.beneficiario + QStringLiteral("  CNPJ ") + s.banco.cnpj;
    });
    caixa(d, y, 50, 8, QStringLiteral("Agência / Código do beneficiário"), &agenciacodigo,
          TextStyle::right(8.5));
    y += 8;
    // The row of five boxes splits the left width into fifths. Their widths of 1, 1.4, 0.8, 0.6
    // and 1.2 times c add up to 5c = d, so the row ends exactly where the right column begins.
    const double c = d / 5;
    caixa(0, y, c, 8, QStringLiteral("Data do documento"),
          [](const Tboleto &s) -> QString { return data(s.emissao); });
    caixa(c, y, c * 1.4, 8, QStringLiteral("Nº do documento"),
          [](const Tboleto &s) -> QString { return s.documento; });
    caixa(c * 2.4, y, c * 0.8, 8, QStringLiteral("Espécie doc."),
          [](const Tboleto &) -> QString { return QStringLiteral("DM"); });
    caixa(c * 3.2, y, c * 0.6, 8, QStringLiteral("Aceite"),
          [](const Tboleto &) -> QString { return QStringLiteral("N"); });
    caixa(c * 3.8, y, c * 1.2, 8, QStringLiteral("Data do processamento"),
          [](const Tboleto &s) -> QString { return data(s.processamento); });
    caixa(
        d, y, 50, 8, QStringLiteral("Nosso número"),
        [](const Tboleto &s) -> QString { return s.nossonumero; }, TextStyle::right(8.5));
    y += 8;
    // These boxes stay empty for the bank or the payer to fill in.
    caixa(0, y, c, 8, QStringLiteral("Uso do banco"),
          [](const Tboleto &) -> QString { return QString(); });
    caixa(c, y, c, 8, QStringLiteral("Carteira"),
          [](const Tboleto &s) -> QString { return s.banco.acordo.wallet; });
    caixa(c * 2, y, c, 8, QStringLiteral("Espécie"),
          [](const Tboleto &) -> QString { return QStringLiteral("R$"); });
    caixa(c * 3, y, c, 8, QStringLiteral("Quantidade"),
          [](const Tboleto &) -> QString { return QString(); });
    caixa(c * 4, y, c, 8, QStringLiteral("Valor"),
          [](const Tboleto &) -> QString { return QString(); });
    caixa(
        d, y, 50, 8, QStringLiteral("(=) Valor do documento"),
        [](const Tboleto &s) -> QString { return dinheiro(s.valor); }, TextStyle::right(9).bold());
    y += 8;
    // Top alignment makes the wrapped lines start just under the caption.
    TextStyle instrucoes = TextStyle::left(8).wrap();
    instrucoes.alignment = Qt::AlignLeft | Qt::AlignTop;
    caixa(
        0, y, d, 32, QStringLiteral("Instruções (texto de responsabilidade do beneficiário)"),
        [](const Tboleto &s) -> QString { return instrucoesdoboleto(s); }, instrucoes);
    const char *abaixo[] = {"(-) Desconto / Abatimento", "(+) Mora / Multa",
                            "(+) Outros acréscimos", "(=) Valor cobrado"};
    // Four boxes 8 high, stacked in the right column, match the 32 height of the instructions box
    // beside them.
    for (int i = 0; i < 4; ++i)
        caixa(d, y + i * 8, 50, 8, QString::fromUtf8(abaixo[i]),
              [](const Tboleto &) -> QString { return QString(); });
    y += 32;
    TextStyle pagador = TextStyle::left(8).wrap();
    pagador.alignment = Qt::AlignLeft | Qt::AlignTop;
    caixa(
        0, y, w, 16, QStringLiteral("Pagador"),
        [](const Tboleto &s) -> QString {
            // Three lines: name and document; address and district; postcode, city and state.
            return s.pagador + QStringLiteral("   ") + documentopessoa(s.documentopagador) +
                   QLatin1Char('\n') + s.endereco + QStringLiteral(" - ") + s.bairro +
                   QLatin1Char('\n') + s.cep + QStringLiteral(" - ") + s.cidade +
                   QStringLiteral(" - ") + s.uf;
        },
        pagador);
    // The 16 of the payer box plus 2 of space above the bar code.
    y += 18;
    // FEBRABAN's size: 103 mm by 13 mm, the narrow bar a quarter of a millimetre.
    b.barcode(QRectF(0, y, 103, 13), Symbology::Itf,
              de([](const Tboleto &s) -> QString { return s.codigobarras; }));
    // The authentication caption shares the bar code's row, at the right of the 103-wide bars.
    b.label(QRectF(w - 70, y, 70, 4),
            QStringLiteral("Autenticação mecânica - Ficha de Compensação"), TextStyle::right(7));
}

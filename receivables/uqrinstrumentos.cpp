/*
 * Prints the instruments of one receivables title (promissory note and duplicata) and the booklet
 * of a whole list, and also writes a title's history row. empresainstrumento reads the shop's
 * details and instrumentodotitulo reads the current title; both feed the promissory note and
 * duplicata constructors, which draw every value as a fixed label. The booklet instead binds its
 * fields to the rows of the table it is given, so each row prints one band with a stub and a
 * coupon. gravahistoricocr writes one history row in its own operation.
 */
#include "receivables/uqrinstrumentos.h"

#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "data/uoperacao.h"
#include "platform/core/terro.h"
#include "platform/report/dataset_source.h"
#include "platform/store/tabela.h"
#include "receivables/urecibocr.h"
#include "receivables/utitulocr.h"

using tesorel::report::Band;
using tesorel::report::Context;
using tesorel::report::TextStyle;
using tesorel::store::Tabela;

namespace {

TextStyle normal(double pontos = 9)
{
    return TextStyle::left(pontos);
}

TextStyle negrito(double pontos = 9)
{
    return TextStyle::left(pontos).bold();
}

// Wrapping text aligned to the top-left, so several lines start at the top of their rectangle.
TextStyle quebra(double pontos = 9)
{
    TextStyle s = TextStyle::left(pontos).wrap();
    s.alignment = Qt::AlignLeft | Qt::AlignTop;
    return s;
}

// A caption and its value beside it.
void par(Band &b, double x, double y, double wrotulo, double wvalor, const QString &rotulo,
         const QString &valor, double pontos = 9, double h = 4.5)
{
    // The caption is bold and its value starts right after it, at x + wrotulo. Both share the
    // point size and height, which default to 9 and 4.5.
    b.label(QRectF(x, y, wrotulo, h), rotulo, negrito(pontos));
    b.label(QRectF(x + wrotulo, y, wvalor, h), valor, normal(pontos));
}

tesorel::report::PageSetup carta()
{
    tesorel::report::PageSetup p;
    // The duplicata prints on Letter paper; the other instruments keep the default page.
    p.paper = tesorel::report::Paper::Letter;
    return p;
}

// One copy of the duplicata, from the band's top.
void duplicata(Band &b, double y0, double w, const Tinstrumento &t, const Tempresainstrumento &e)
{
    constexpr double h = 4;
    double y = y0;
    // Each copy is a box 124 high starting at y0. Copies at 0 and 131, with the cut line at 128,
    // fit in the 256 band of Tqrduplicata.
    b.box(QRectF(0, y0, w, 124), 0.3);
    y += 1.5;
    b.label(QRectF(2, y, w - 70, 5), e.fantasia, negrito(11));
    b.label(QRectF(w - 66, y, 30, 5), QStringLiteral("Data de Emissão :"), negrito(8));
    b.label(QRectF(w - 36, y, 34, 5), t.data, normal(9));
    y += 5;
    b.label(QRectF(2, y, w - 4, h), e.razao, normal(9));
    y += h;
    b.label(QRectF(2, y, w - 4, h),
            e.endereco + QStringLiteral(" - ") + e.bairro + QStringLiteral(" - CEP: ") + e.cep +
                QStringLiteral(" - ") + e.cidade + QStringLiteral(" - ") + e.uf,
            normal(8));
    y += h;
    b.label(QRectF(2, y, w - 4, h), e.telefone + QStringLiteral("   ") + e.email, normal(8));
    y += h;
    b.label(QRectF(2, y, w - 4, h),
            QStringLiteral("CNPJ nº ") + e.cnpj + QStringLiteral("     Inscrição Estadual nº ") +
                e.ie,
            normal(8));
    y += h + 1;

    // "DD MÊS DE <month> DE YYYY": the fixed-width text leaves the blanks where the month goes.
    const Tdatadaduplicata d = datadaduplicata(t.emissao);
    // One character of the fixed-width face is taken as 0.6 of the point size; 9 points is 9/72
    // inch, so 9 * 0.6 * 25.4 / 72 ≈ 1.905 mm.
    const double letra = 9 * 0.6 * 25.4 / 72; // a character of the fixed-width face at 9 points
    const double x0 = 14;
    b.label(QRectF(2, y, 12, 5), d.dia, negrito(9));
    // The month is placed 7 characters in, just after "MÊS DE ", with room for 36 characters; the
    // year goes 46 characters in, past the fixed text. At 9 points, 7 characters come to about
    // 13.3 mm.
    b.label(QRectF(x0, y, 46 * letra, 5),
            QStringLiteral("MÊS DE                                     DE"),
            TextStyle::left(9).mono());
    b.label(QRectF(x0 + 7 * letra, y, 36 * letra, 5), d.mes, negrito(9));
    b.label(QRectF(x0 + 46 * letra, y, 20, 5), d.ano, negrito(9));
    y += 6.5;

    // The table of documents, and the bank's box at its right.
    const double wt = w - 42;
    const QStringList titulos{QStringLiteral("N.FISCAL Nº"),  QStringLiteral("VALOR"),
                              QStringLiteral("FATURA Nº"),    QStringLiteral("VALOR"),
                              QStringLiteral("DUPLICATA Nº"), QStringLiteral("VENCIMENTO")};
    // The same document number and value fill the invoice, bill and duplicata columns.
    const QStringList valores{t.documento,       t.valor.trimmed(), t.documento,
                              t.valor.trimmed(), t.documento,       t.vencimento};
    // Six equal columns share wt = w - 42, which leaves room at the right for the 36-wide bank box
    // at w - 38.
    const double wc = wt / titulos.size();
    for (int i = 0; i < titulos.size(); ++i) {
        b.box(QRectF(2 + i * wc, y, wc, 11), 0.2);
        b.label(QRectF(3 + i * wc, y + 0.5, wc - 2, 4), titulos.at(i), TextStyle::centre(7).bold());
        b.label(QRectF(3 + i * wc, y + 5.5, wc - 2, 5), valores.at(i), TextStyle::centre(8));
    }
    b.box(QRectF(w - 38, y, 36, 20), 0.2);
    b.label(QRectF(w - 37, y + 1, 34, 4), QStringLiteral("Para uso da"), TextStyle::centre(7));
    b.label(QRectF(w - 37, y + 5, 34, 4), QStringLiteral("Instituição Financeira"),
            TextStyle::centre(7));
    y += 12;
    b.label(QRectF(2, y, 40, h), QStringLiteral("Descontos de "), normal(8));
    b.label(QRectF(42, y, 30, h), QStringLiteral("Até:"), normal(8));
    y += h;
    b.label(QRectF(2, y, 60, h), QStringLiteral("Condições especiais:"), normal(8));
    y += h + 2;

    // The drawee.
    const double meio = (w - 42) / 2 + 2;
    // The second column of the drawee's lines starts at meio, halfway across the table width plus
    // the 2 of margin.
    par(b, 2, y, 32, w - 34, QStringLiteral("NOME DO SACADO:"), t.nome, 8, h);
    y += h;
    par(b, 2, y, 34, meio - 36, QStringLiteral("ENDEREÇO..............:"), t.endereconro, 8, h);
    par(b, meio, y, 36, 40, QStringLiteral("CEP..........................:"), t.cep, 8, h);
    y += h;
    par(b, 2, y, 21, meio - 23, QStringLiteral("MUNICÍPIO:"), t.cidade, 8, h);
    par(b, meio, y, 8, 20, QStringLiteral("UF:"), t.uf, 8, h);
    y += h;
    par(b, 2, y, 34, meio - 36, QStringLiteral("PRAÇA DE PGTO....:"), t.cidade, 8, h);
    y += h;
    par(b, 2, y, 34, meio - 36, QStringLiteral("CNPJ/CIC Nº............:"), t.cnpj, 8, h);
    par(b, meio, y, 28, 50, QStringLiteral("INSC.EST./RG Nº:"), t.ie, 8, h);
    y += h + 1;

    b.box(QRectF(2, y, w - 4, 10), 0.2);
    b.label(QRectF(3, y + 0.5, 30, 4), QStringLiteral("Valor por extenso"), negrito(7));
    // The amount in words comes from the numeric nominal value, not from the displayed text, and
    // wraps within a 9-high area.
    b.label(QRectF(34, y + 0.5, w - 37, 9), valorextenso(t.nominal), quebra(8));
    y += 11;

    b.label(QRectF(2, y, w - 4, h),
            QStringLiteral("Por mercadorias fornecidas constantes das NOTAS FISCAIS relacionadas "
                           "acima"),
            normal(8));
    y += h;
    b.label(QRectF(2, y, w - 4, h),
            QStringLiteral("conforme duplicata de igual número, pagável à ") + e.razao, normal(8));
    y += h;
    b.label(QRectF(2, y, w - 4, h), QStringLiteral("ou a sua ordem na praça e vencimento acima."),
            normal(8));
    y += h + 1;
    b.label(QRectF(2, y, w - 4, h),
            QStringLiteral("Reconheço(emos) a exatidão desta duplicata de venda mercantil, na "
                           "importância acima "),
            normal(8));
    y += h;
    b.label(QRectF(2, y, w - 4, h), QStringLiteral("que pagarei(emos) à ") + e.razao, normal(8));
    y += h;
    b.label(QRectF(2, y, w - 4, h),
            QStringLiteral("ou a sua ordem na praça e vencimento acima indicado."), normal(8));
    y += h + 4;
    b.label(QRectF(2, y, 30, h), QStringLiteral("Data do aceite"), normal(8));
    b.label(QRectF(w - 90, y, 88, h), QStringLiteral("__________________________________"),
            TextStyle::centre(8));
    y += h;
    b.label(QRectF(2, y, 60, h), QStringLiteral("EM______/______/_________"), normal(8));
    b.label(QRectF(w - 90, y, 88, h), QStringLiteral("Assinatura do sacado"), TextStyle::centre(8));
}

// One half of a booklet band: the stub, or the coupon, which also carries the Pix QR code of an
// instalment still owed when the shop takes Pix.
void metade(Band &b, double x, double w, const Tempresainstrumento &e,
            const std::optional<Tpix> &pix = std::nullopt)
{
    constexpr double h = 4;
    // Builds a text function that reads the named column of the current row, trimmed.
    auto campo = [](const char *nome) {
        const QString n = QString::fromLatin1(nome);
        return [n](const Context &c) -> QString { return c.text(n).trimmed(); };
    };
    // The half is a box 62 high inside the band of 68 that Tqrcarne sets.
    b.box(QRectF(x, 1, w, 62), 0.2);
    b.label(QRectF(x + 1.5, 2, w - 3, 5), e.fantasia, negrito(10));
    double y = 8;
    b.label(QRectF(x + 1.5, y, 14, h), QStringLiteral("Cliente"), negrito(8));
    // The texts beside the QR code stop short of it.
    const double t = pix ? w - 31 : w;
    // With Pix, the texts narrow by 31 so they stop before the 26-wide code placed at w - 28.
    b.computed(
        QRectF(x + 15.5, y, t - 17, h),
        [](const Context &c) -> QString {
            return c.text(QStringLiteral("codigo")).trimmed() + QStringLiteral(" - ") +
                   c.text(QStringLiteral("nome")).trimmed();
        },
        normal(8));
    y += h;
    b.label(QRectF(x + 1.5, y, 20, h), QStringLiteral("Fatura Nr."), negrito(8));
    b.computed(QRectF(x + 21.5, y, t - 23, h), campo("documento"), normal(8));
    y += h;
    b.label(QRectF(x + 1.5, y, 20, h), QStringLiteral("Vencimento"), negrito(8));
    b.computed(QRectF(x + 21.5, y, t - 23, h), campo("vencimento"), normal(8));
    y += h;
    b.label(QRectF(x + 1.5, y, 20, h), QStringLiteral("Valor R$"), negrito(8));
    b.computed(QRectF(x + 21.5, y, t - 23, h), campo("valor"), normal(8));
    y += h + 0.5;
    b.label(QRectF(x + 1.5, y, t - 3, h),
            QStringLiteral("Encargos financeiros por atraso de pagamento"), negrito(7));
    y += h;
    b.computed(
        QRectF(x + 1.5, y, t - 3, h),
        [](const Context &c) -> QString {
            return QStringLiteral("Mora % ") + c.text(QStringLiteral("jurop")).trimmed() +
                   QStringLiteral("  Multa % ") + c.text(QStringLiteral("multap")).trimmed() +
                   QStringLiteral("  Tolerância ") +
                   c.text(QStringLiteral("tolerancia")).trimmed() + QStringLiteral(" dias");
        },
        normal(7));
    if (pix) {
        // A settled or voided title is owed no more: a code on its coupon would be paid again.
        tesorel::report::BarcodeOptions opcoes;
        // Marked optional, because the function below returns empty text for some rows.
        opcoes.optional = true;
        b.barcode(
            QRectF(x + w - 28, 7, 26, 26), tesorel::report::Symbology::QrCode,
            [p = *pix](const Context &c) -> QString {
                if (c.value(QStringLiteral("baixado")).toBool() ||
                    c.value(QStringLiteral("anulado")).toBool())
                    return {};
                // The amount and document passed to brcodepix are those of the row being printed.
                return brcodepix(p, c.value(QStringLiteral("valor")).toDouble(),
                                 c.text(QStringLiteral("documento")));
            },
            opcoes);
    }
    y += h + 1;
    // Blank on both sides of the bars, as wide as a reader needs to find where they begin.
    const double margem = std::min(8.0, w / 8);
    // The blank margin is 8, or w/8 when the half is narrower than 64, and the bars are at most 90
    // wide. For the 72-wide stub: margin 8, bars min(56, 90) = 56.
    b.barcode(QRectF(x + margem, y, std::min(w - 2 * margem, 90.0), 11),
              tesorel::report::Symbology::Code39, campo("documento"));
    y += 13;
    // The notes box runs from below the bar code down to the bottom of the half's box at 62.
    b.box(QRectF(x + 1.5, y, w - 3, 62 - y), 0.15);
    b.label(QRectF(x + 2.5, y + 0.5, w - 5, h), QStringLiteral("Observações / Informações"),
            normal(7));
}

} // namespace

// Closing and reopening the system table reads its values afresh before each instrument. Every
// text field is trimmed, and the logo comes from the working folder.
Tempresainstrumento empresainstrumento()
{
    Tdm &d = dm();
    Tabela *s = d.tblsistema;
    s->close();
    s->open();
    auto t = [s](const char *campo) { return s->text(QString::fromLatin1(campo)).trimmed(); };
    Tempresainstrumento e;
    e.fantasia = t("fantasia");
    e.razao = t("razao");
    e.endereco = t("endereco_completo");
    e.bairro = t("bairro");
    e.cidade = t("cidade");
    e.uf = t("uf");
    e.cep = t("cep");
    e.telefone = t("telefone");
    e.email = t("email");
    e.cnpj = t("cnpj");
    e.ie = t("ie");
    e.logo = tesorel::report::workingFolderLogo(d.pastaTrabalho());
    return e;
}

// Returns an empty Tinstrumento (nro 0) when the table is closed, at no record, or on a row with
// no customer code. Text fields are taken as displayed; emissao, vencimentodata and nominal are
// raw values, used for the dates and the amount in words.
Tinstrumento instrumentodotitulo(const Tabela *cr)
{
    Tinstrumento t;
    if (!cr->isActive() || cr->recNo() <= 0 || cr->value(QStringLiteral("codigo")).isNull())
        return t;
    auto tx = [cr](const char *campo) { return cr->text(QString::fromLatin1(campo)).trimmed(); };
    t.nro = cr->value(QStringLiteral("nro")).toLongLong();
    t.codigo = tx("codigo");
    t.nome = tx("nome");
    t.documento = tx("documento");
    t.data = tx("data");
    t.vencimento = tx("vencimento");
    t.valor = tx("valor");
    t.emissao = cr->value(QStringLiteral("data")).toDate();
    t.vencimentodata = cr->value(QStringLiteral("vencimento")).toDate();
    t.nominal = cr->value(QStringLiteral("valor")).toDouble();
    t.endereconro = tx("endereconro");
    t.bairro = tx("bairro");
    t.cidade = tx("cidade");
    t.uf = tx("uf");
    t.cep = tx("cep");
    t.cnpj = tx("cnpj");
    t.ie = tx("ie");
    return t;
}

// An invalid date gives empty text. Otherwise the result is the weekday, day number, month name
// and year, all in capitals.
QString dataporextenso(const QDate &data)
{
    if (!data.isValid())
        return {};
    return (diadasemana(datatexto(data)) + QStringLiteral(", ") + QString::number(data.day()) +
            QStringLiteral(" de ") + nomemes(data.month()) + QStringLiteral(" de ") +
            QString::number(data.year()))
        .toUpper();
}

// Reads the date as datatexto shows it: characters 0–1 are the day, 3–4 the month number (turned
// into its name), and 6–9 the year. Text shorter than 10 characters gives three empty parts.
Tdatadaduplicata datadaduplicata(const QDate &emissao)
{
    // From the date as shown: an empty date gives empty parts.
    const QString s = datatexto(emissao);
    if (s.size() < 10)
        return {};
    return {s.mid(0, 2), nomemes(s.mid(3, 2).toInt()), s.mid(6, 4)};
}

Tqrpromissoria::Tqrpromissoria(const Tinstrumento &t, const Tempresainstrumento &e)
    : Trelatorio(QStringLiteral("Promissória"))
{
    semcabecalho();
    const double w = largura();
    constexpr double h = 5;

    Band &topo = faixa(42);
    double x = 0;
    // With a logo, the header texts move 34 to the right, clearing the 30-wide picture.
    if (!e.logo.isNull()) {
        topo.picture(QRectF(0, 0, 30, 24), e.logo);
        x = 34;
    }
    topo.label(QRectF(x, 0, w - x, 7), e.fantasia, negrito(14));
    topo.label(QRectF(x, 7, w - x, h), e.razao, normal(10));
    par(topo, x, 12, 18, 100, QStringLiteral("Endereço"), e.endereco);
    par(topo, x + 120, 12, 13, w - x - 133, QStringLiteral("Bairro"), e.bairro);
    par(topo, x, 17, 18, 100, QStringLiteral("Cidade"), e.cidade);
    par(topo, x + 120, 17, 13, 20, QStringLiteral("UF"), e.uf);
    par(topo, x, 22, 18, w - x - 18, QStringLiteral("Fone(s)"), e.telefone);
    topo.line(QPointF(0, 29), QPointF(w, 29), 0.4);
    topo.label(QRectF(0, 31, w, 9), QStringLiteral("NOTA PROMISSÓRIA"),
               TextStyle::centre(16).bold());

    Band &corpo = faixa(120);
    double y = 2;
    par(corpo, 0, y, 38, 36, QStringLiteral("Data de emissão.:"), t.data, 10, h);
    par(corpo, 78, y, 21, 45, QStringLiteral("Número.:"), t.documento, 10, h);
    par(corpo, 140, y, 18, w - 158, QStringLiteral("Valor R$"), t.valor, 10, h);
    y += h + 2;
    par(corpo, 0, y, 29, 24, QStringLiteral("Vencimento.:"), t.vencimento, 10, h);
    corpo.label(QRectF(55, y, w - 55, h),
                QStringLiteral("(") + dataporextenso(t.vencimentodata) + QLatin1Char(')'),
                negrito(10));
    y += h + 4;
    corpo.label(QRectF(0, y, w, h),
                QStringLiteral("Que pagarei por esta única via de NOTA PROMISSÓRIA a ") + e.razao,
                normal(10));
    y += h;
    corpo.label(QRectF(0, y, w, h), QStringLiteral("CNPJ.: ") + e.cnpj, normal(10));
    y += h;
    corpo.label(QRectF(0, y, w, 2 * h),
                QStringLiteral("ou à sua ordem, a quantia nominal desta NOTA PROMISSÓRIA em moeda "
                               "corrente deste país, acrescido juros"),
                quebra(10));
    y += 2 * h;
    // The 12% a year interest and 2% fine are fixed wording, not the title's own rates.
    corpo.label(
        QRectF(0, y, w, h),
        QStringLiteral("de 12% a.a. e multa de 2% em caso de atraso, pagável na cidade de ") +
            e.cidade + QStringLiteral("  UF ") + e.uf,
        normal(10));
    y += h + 3;
    corpo.box(QRectF(0, y, w, 12), 0.2);
    corpo.label(QRectF(1.5, y + 1, w - 3, 10),
                QStringLiteral("(") + valorextenso(t.nominal) + QLatin1Char(')'), quebra(10));
    y += 16;

    corpo.label(QRectF(0, y, w, h), QStringLiteral("Emitente"), negrito(11));
    y += h + 1;
    par(corpo, 0, y, 46, w - 46, QStringLiteral("Nome / Razão Social.:"), t.nome, 10, h);
    y += h;
    par(corpo, 0, y, 46, w - 46, QStringLiteral("CPF / CNPJ.:"), t.cnpj, 10, h);
    y += h;
    par(corpo, 0, y, 46, w - 46, QStringLiteral("Endereço.:"), t.endereconro, 10, h);
    y += h;
    par(corpo, 0, y, 46, 70, QStringLiteral("Bairro.:"), t.bairro, 10, h);
    y += h;
    par(corpo, 0, y, 46, 70, QStringLiteral("Cidade.:"), t.cidade, 10, h);
    par(corpo, 120, y, 12, 20, QStringLiteral("UF.:"), t.uf, 10, h);
    y += h + 4;
    par(corpo, 0, y, 46, w - 46, QStringLiteral("Local de emissão.:"), e.cidade, 10, h);
    y += h + 14;
    corpo.label(
        QRectF(0, y, w, h),
        QStringLiteral(
            "______________________________________________________________________________"),
        TextStyle::centre(10));
    y += h;
    corpo.label(QRectF(0, y, w, h), QStringLiteral("Assinatura do emitente"),
                TextStyle::centre(10));
    // The body band starts at 120 and then shrinks to the last line plus 2.
    corpo.setHeight(y + h + 2);
}

Tqrduplicata::Tqrduplicata(const Tinstrumento &t, const Tempresainstrumento &e)
    : Trelatorio(QStringLiteral("Duplicata"), QString(), carta())
{
    semcabecalho();
    const double w = largura();
    // Two copies, a cut line between them.
    Band &b = faixa(256);
    // The same title and shop data are drawn twice.
    duplicata(b, 0, w, t, e);
    b.line(QPointF(0, 128), QPointF(w, 128), 0.1);
    duplicata(b, 131, w, t, e);
}

// Each row of cr prints one band 68 high. The 72-wide stub at the left never carries Pix; the
// coupon starts 4 further right and gets the Pix code when one is given.
Tqrcarne::Tqrcarne(Tabela *cr, const Tempresainstrumento &e, const std::optional<Tpix> &pix)
    : Trelatorio(QStringLiteral("Carnê"))
{
    semcabecalho();
    fonte(cr);
    const double w = largura();
    Band &b = relatorio().detail();
    b.setHeight(68);
    const double canhoto = 72;
    metade(b, 0, canhoto, e);
    metade(b, canhoto + 4, w - canhoto - 4, e, pix);
    // Where the stub is torn off, and where one band ends.
    for (double y = 2; y < 62; y += 3)
        b.line(QPointF(canhoto + 2, y), QPointF(canhoto + 2, y + 1.5), 0.15);
    // The thin rule at 66 marks where each band ends.
    b.line(QPointF(0, 66), QPointF(w, 66), 0.1);
}

// A blank text is refused with Terro before anything is written. Date and time both come from a
// single agora() reading, the author from the session, and the row is written by one Toperacao
// whose log name starts with "historico_cr_".
void gravahistoricocr(qint64 nro, const QString &texto)
{
    if (texto.trimmed().isEmpty())
        throw Terro(QStringLiteral("Falta digitar o histórico !!"));
    const QDateTime m = agora();
    Toperacao op(dm(), nomelog(QStringLiteral("historico_cr_")));
    op << comandohistoricocr(nro, texto, m.date(), m.time(), sessao().quemfez);
    op.executa();
}

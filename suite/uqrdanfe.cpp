/*
 * Builds the DANFE report from a parsed Tnfe. Each item becomes a map of already-formatted strings
 * that feeds the detail band, keyed by the same names the column table uses. Every sheet gets a
 * page header drawn by cabecalho. The recipient, bills, totals and carrier blocks drawn by
 * primeirapagina sit in the header of one group whose constant key gathers every row. A column
 * header repeats the item titles from the second sheet on, and the summary closes with the
 * additional data. The shared colunas()/largurade pair gives the title row, the first-sheet titles
 * and the detail cells the same x positions.
 */
#include "suite/uqrdanfe.h"

#include "common/ufuncoes.h"
#include "platform/report/source.h"

#include <QDate>
#include <QLocale>

using namespace tesorel::report;

namespace {

// Every text style built by estilo uses this family, so the whole DANFE prints in one typeface.
const QString serifa = QStringLiteral("DejaVu Serif");

// Callers chain bold() or wrap() onto the result; the default alignment is left and vertically
// centred.
TextStyle estilo(double pontos, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    TextStyle s(pontos, alinhamento);
    s.font.setFamily(serifa);
    return s;
}

// Section captions are bottom-aligned in their 3-unit strip, so they rest on the block drawn right
// below them.
TextStyle titulo()
{
    return estilo(5.5, Qt::AlignLeft | Qt::AlignBottom).bold();
}

// A framed field: its caption small in the top left corner, its value under it.
void campo(Band &b, double x, double y, double w, double h, const QString &legenda,
           const QString &valor, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter,
           bool negrito = false)
{
    b.box(QRectF(x, y, w, h));
    b.label(QRectF(x + 0.6, y + 0.3, w - 1.2, 2.4), legenda, estilo(4.8));
    TextStyle s = estilo(7, alinhamento);
    if (negrito)
        s.bold();
    // With the usual h of 7, the value is 4.2 tall and starts 2.5 below the top, just under the
    // 2.4-tall caption; the 0.6 inset on each side keeps text off the frame.
    b.label(QRectF(x + 0.6, y + 2.5, w - 1.2, h - 2.8), valor, s);
}

// Only the leading yyyy-MM-dd part of an ISO timestamp is read, and it comes out as dd/MM/yyyy; a
// missing or unparseable value gives an empty text.
QString data(const QString &momento)
{
    const QDate d = QDate::fromString(momento.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Characters 11 to 18 of an ISO timestamp are hh:mm:ss; a value shorter than 19 characters, such
// as a bare date, gives an empty text.
QString hora(const QString &momento)
{
    return momento.size() >= 19 ? momento.mid(11, 8) : QString();
}

// A CNPJ wins over a CPF; the CPF is used only when the CNPJ is empty, and both empty give an
// empty text.
QString documento(const QString &cnpj, const QString &cpf)
{
    if (!cnpj.isEmpty())
        return formatacnpj(cnpj);
    return cpf.isEmpty() ? QString() : formatacpf(cpf);
}

// An 8-character CEP is split 5-3, so "12345678" becomes "12345-678"; any other length is shown
// unchanged.
QString cep(const QString &c)
{
    return c.size() == 8 ? c.left(5) + QLatin1Char('-') + c.mid(5) : c;
}

// Number and complement are appended only when present; the street itself is not checked, so an
// empty street with number 10 gives ", 10".
QString endereco(const Tendereconfe &e)
{
    QString r = e.xLgr;
    if (!e.nro.isEmpty())
        r += QStringLiteral(", ") + e.nro;
    if (!e.xCpl.isEmpty())
        r += QStringLiteral(" - ") + e.xCpl;
    return r;
}

// An unknown code, the empty one included, is shown as it stands instead of being dropped.
QString modalidadefrete(const QString &m)
{
    static const QHash<QString, QString> nomes = {
        {QStringLiteral("0"), QStringLiteral("0 - Emitente")},
        {QStringLiteral("1"), QStringLiteral("1 - Destinatário")},
        {QStringLiteral("2"), QStringLiteral("2 - Terceiros")},
        {QStringLiteral("3"), QStringLiteral("3 - Próprio remetente")},
        {QStringLiteral("4"), QStringLiteral("4 - Próprio destinatário")},
        {QStringLiteral("9"), QStringLiteral("9 - Sem frete")},
    };
    return nomes.value(m, m);
}

// The stub is 14 tall, the cut line is at 15.5, and the emitter/DANFE/key row runs from 17 to 53.
// The two field rows below end at 67, which the header height of 69 set in Tqrdanfe has to cover.
void cabecalho(Band &b, const Tnfe &n, double largura)
{
    // Receipt stub.
    const double ns = 38;
    // The stub leaves the rightmost 38 units for the number and series box.
    b.box(QRectF(0, 0, largura - ns, 14));
    b.label(QRectF(1, 0.5, largura - ns - 2, 6),
            QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL "
                           "ELETRÔNICA INDICADA AO LADO")
                .arg(n.emit.xNome),
            estilo(5.5).wrap());
    campo(b, 0, 7, 40, 7, QStringLiteral("DATA DE RECEBIMENTO"), {});
    campo(b, 40, 7, largura - ns - 40, 7, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"),
          {});
    b.box(QRectF(largura - ns, 0, ns, 14));
    b.label(QRectF(largura - ns, 0.5, ns, 5), QStringLiteral("NF-e"),
            estilo(9, Qt::AlignCenter).bold());
    b.label(QRectF(largura - ns, 5, ns, 4), QStringLiteral("Nº ") + numeronfe(n.nNF),
            estilo(8, Qt::AlignCenter).bold());
    b.label(QRectF(largura - ns, 9, ns, 4), QStringLiteral("SÉRIE ") + n.serie,
            estilo(8, Qt::AlignCenter).bold());
    b.line(QPointF(0, 15.5), QPointF(largura, 15.5), 0.1);

    // Emitter, document, key.
    const double y = 17, h = 36;
    // The emitter and DANFE blocks are fixed at 80 and 36; the key block takes the rest, so a
    // largura of 200 leaves 84 for it.
    const double we = 80, wd = 36, wk = largura - we - wd;
    b.box(QRectF(0, y, we, h));
    b.label(QRectF(1, y + 1, we - 2, 10), n.emit.xNome, estilo(9, Qt::AlignCenter).bold().wrap());
    // Three lines: street, district and CEP, then city and UF with the phone only when there is
    // one.
    const QString linhas =
        endereco(n.emit.ender) + QLatin1Char('\n') + n.emit.ender.xBairro + QStringLiteral(" - ") +
        cep(n.emit.ender.CEP) + QLatin1Char('\n') + n.emit.ender.xMun + QStringLiteral(" - ") +
        n.emit.ender.UF +
        (n.emit.ender.fone.isEmpty() ? QString() : QStringLiteral("  Fone: ") + n.emit.ender.fone);
    b.label(QRectF(1, y + 12, we - 2, h - 13), linhas,
            estilo(7, Qt::AlignHCenter | Qt::AlignTop).wrap());

    const double xd = we;
    b.box(QRectF(xd, y, wd, h));
    b.label(QRectF(xd, y + 1, wd, 6), QStringLiteral("DANFE"), estilo(13, Qt::AlignCenter).bold());
    b.label(QRectF(xd + 1, y + 7, wd - 2, 7),
            QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL ELETRÔNICA"),
            estilo(6, Qt::AlignCenter).wrap());
    b.label(QRectF(xd + 2, y + 15, 20, 3), QStringLiteral("0 - ENTRADA"), estilo(6.5));
    b.label(QRectF(xd + 2, y + 18, 20, 3), QStringLiteral("1 - SAÍDA"), estilo(6.5));
    b.box(QRectF(xd + 25, y + 15, 7, 6));
    // The operation type is printed in the small box beside the "0 - ENTRADA / 1 - SAÍDA" legend.
    b.label(QRectF(xd + 25, y + 15, 7, 6), n.tpNF, estilo(11, Qt::AlignCenter).bold());
    b.label(QRectF(xd, y + 22, wd, 4.5), QStringLiteral("Nº ") + numeronfe(n.nNF),
            estilo(10, Qt::AlignCenter).bold());
    b.label(QRectF(xd, y + 26.5, wd, 4.5), QStringLiteral("SÉRIE ") + n.serie,
            estilo(10, Qt::AlignCenter).bold());
    b.pageNumber(QRectF(xd, y + 31, wd, 4.5), estilo(10, Qt::AlignCenter).bold(),
                 QStringLiteral("FOLHA %1/%2"));

    const double xk = we + wd;
    b.box(QRectF(xk, y, wk, h));
    // The key is copied so the lambda holds its own value and does not depend on the Tnfe
    // outliving the report.
    const QString chave = n.chave;
    b.barcode(QRectF(xk + 3, y + 1.5, wk - 6, 13), Symbology::Code128,
              [chave](const Context &) { return chave; });
    // The key caption box starts at y+16, just under the bar code area that ends at y+14.5.
    b.box(QRectF(xk, y + 16, wk, 9));
    b.label(QRectF(xk + 0.6, y + 16.3, wk - 1.2, 2.4), QStringLiteral("CHAVE DE ACESSO"),
            estilo(4.8));
    b.label(QRectF(xk + 0.6, y + 19, wk - 1.2, 5.5), chaveagrupada(n.chave),
            estilo(6.5, Qt::AlignCenter).bold());
    b.label(QRectF(xk + 1, y + 25.5, wk - 2, 10),
            QStringLiteral("Consulta de autenticidade no portal nacional da NF-e "
                           "www.nfe.fazenda.gov.br/portal ou no site da Sefaz Autorizadora"),
            estilo(7, Qt::AlignCenter).wrap());

    // Operation and protocol; the emitter's registrations.
    const double yo = y + h;
    campo(b, 0, yo, we + wd, 7, QStringLiteral("NATUREZA DA OPERAÇÃO"), n.natOp);
    // The receipt time is appended only when it exists, as " - dd/MM/yyyy hh:mm:ss" after the
    // protocol number.
    QString protocolo = n.nProt;
    if (!n.dhRecbto.isEmpty())
        protocolo += QStringLiteral(" - ") + data(n.dhRecbto) + QLatin1Char(' ') + hora(n.dhRecbto);
    // The protocol field starts at xk with width wk, so it lines up under the key block, while the
    // operation nature spans the emitter and DANFE blocks.
    campo(b, xk, yo, wk, 7, QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), protocolo,
          Qt::AlignCenter);
    // The last third is given largura - 2t, so any rounding left over goes to the CNPJ field.
    const double t = largura / 3;
    campo(b, 0, yo + 7, t, 7, QStringLiteral("INSCRIÇÃO ESTADUAL"), n.emit.IE);
    campo(b, t, yo + 7, t, 7, QStringLiteral("INSC. ESTADUAL DO SUBST. TRIBUT."), n.emit.IEST);
    campo(b, 2 * t, yo + 7, largura - 2 * t, 7, QStringLiteral("CNPJ"),
          documento(n.emit.CNPJ, n.emit.CPF));
}

// A column of the item table: its caption, the key of its value in each row map, a fixed width (0
// means it takes what the fixed ones leave), and whether its text is right-aligned.
struct Coluna {
    const char *titulo;
    const char *campo;
    double largura;
    bool direita;
};

// One static table serves the first-sheet titles, the repeated titles and the detail cells, so
// every row lines up with its caption.
const QList<Coluna> &colunas()
{
    static const QList<Coluna> c = {
        {"CÓDIGO", "cProd", 16, false},  {"DESCRIÇÃO DO PRODUTO / SERVIÇO", "xProd", 0, false},
        {"NCM/SH", "NCM", 12, false},    {"O/CST", "CST", 8, false},
        {"CFOP", "CFOP", 8, false},      {"UNID", "uCom", 8, false},
        {"QUANT", "qCom", 14, true},     {"V.UNITÁRIO", "vUnCom", 15, true},
        {"V.TOTAL", "vProd", 15, true},  {"BC ICMS", "vBC", 14, true},
        {"V.ICMS", "vICMS", 12, true},   {"V.IPI", "vIPI", 11, true},
        {"ALÍQ.ICMS", "pICMS", 8, true}, {"ALÍQ.IPI", "pIPI", 8, true},
    };
    return c;
}

// The fixed widths add up to 149, so with a largura of 200 the description column gets 51; the
// zero-width entry adds nothing to the sum.
double largurade(const Coluna &c, double largura)
{
    if (c.largura > 0)
        return c.largura;
    double fixas = 0;
    for (const Coluna &o : colunas())
        fixas += o.largura;
    return largura - fixas;
}

// Draws one 5-tall row of framed, bold, wrapped captions at height y.
void titulosprodutos(Band &b, double y, double largura)
{
    double x = 0;
    for (const Coluna &c : colunas()) {
        const double w = largurade(c, largura);
        b.box(QRectF(x, y, w, 5));
        b.label(QRectF(x + 0.3, y, w - 0.6, 5), QString::fromUtf8(c.titulo),
                estilo(4.8, Qt::AlignCenter).bold().wrap());
        x += w;
    }
}

// Lays the first-sheet blocks top to bottom and returns the height used, which becomes the group
// header's height. Rows are 7 tall, captions 3, and each block ends with an extra unit of spacing.
double primeirapagina(Band &b, const Tnfe &n, double largura)
{
    double y = 0;
    // The test-environment banner appears only when tpAmb is "2", and it pushes everything below
    // it down by 7.
    if (n.tpAmb == QLatin1String("2")) {
        b.label(QRectF(0, y, largura, 7),
                QStringLiteral("SEM VALOR FISCAL - EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"),
                estilo(11, Qt::AlignCenter).bold());
        y += 7;
    }
    // Recipient.
    b.label(QRectF(0, y, largura, 3), QStringLiteral("DESTINATÁRIO/REMETENTE"), titulo());
    y += 3;
    // The three date/time fields keep a fixed 30-unit column on the right; the other fields are
    // placed at offsets from xd, so with a largura of 200 the name field is 125 wide.
    const double wd = 30;
    const double xd = largura - wd;
    campo(b, 0, y, xd - 45, 7, QStringLiteral("NOME/RAZÃO SOCIAL"), n.dest.xNome);
    campo(b, xd - 45, y, 45, 7, QStringLiteral("CNPJ/CPF"), documento(n.dest.CNPJ, n.dest.CPF));
    campo(b, xd, y, wd, 7, QStringLiteral("DATA DA EMISSÃO"), data(n.dhEmi));
    y += 7;
    campo(b, 0, y, xd - 70, 7, QStringLiteral("ENDEREÇO"), endereco(n.dest.ender));
    campo(b, xd - 70, y, 45, 7, QStringLiteral("BAIRRO/DISTRITO"), n.dest.ender.xBairro);
    campo(b, xd - 25, y, 25, 7, QStringLiteral("CEP"), cep(n.dest.ender.CEP));
    campo(b, xd, y, wd, 7, QStringLiteral("DATA DA SAÍDA/ENTRADA"), data(n.dhSaiEnt));
    y += 7;
    campo(b, 0, y, xd - 105, 7, QStringLiteral("MUNICÍPIO"), n.dest.ender.xMun);
    campo(b, xd - 105, y, 35, 7, QStringLiteral("FONE/FAX"), n.dest.ender.fone);
    campo(b, xd - 70, y, 10, 7, QStringLiteral("UF"), n.dest.ender.UF);
    campo(b, xd - 60, y, 60, 7, QStringLiteral("INSCRIÇÃO ESTADUAL"), n.dest.IE);
    campo(b, xd, y, wd, 7, QStringLiteral("HORA DA SAÍDA/ENTRADA"), hora(n.dhSaiEnt));
    y += 8;

    // Bills.
    if (!n.nFat.isEmpty() || !n.duplicatas.isEmpty()) {
        b.label(QRectF(0, y, largura, 3), QStringLiteral("FATURA/DUPLICATAS"), titulo());
        y += 3;
        QString fatura;
        if (!n.nFat.isEmpty())
            fatura = QStringLiteral("Fatura %1  Valor original %2  Desconto %3  Valor líquido %4")
                         .arg(n.nFat, valornfe(n.vOrig), valornfe(n.vDescFat), valornfe(n.vLiq));
        b.box(QRectF(0, y, largura, 4));
        b.label(QRectF(1, y, largura - 2, 4), fatura, estilo(6.5));
        y += 4;
        const double wdup = largura / 5;
        // Five duplicates fit in a row, and a new row starts before each fifth one. For 7
        // duplicates, index 5 moves y by 7 and starts again at x 0, and the 7 after the loop adds
        // the second row's height.
        for (qsizetype i = 0; i < n.duplicatas.size(); ++i) {
            const Tduplicatanfe &d = n.duplicatas.at(i);
            const double x = (i % 5) * wdup;
            if (i > 0 && i % 5 == 0)
                y += 7;
            campo(b, x, y, wdup, 7, QStringLiteral("Nº ") + d.nDup,
                  QStringLiteral("Venc. %1  %2").arg(data(d.dVenc), valornfe(d.vDup)));
        }
        // The last row's height is added only if some duplicate was drawn; otherwise only the
        // invoice line and the spacing count.
        if (!n.duplicatas.isEmpty())
            y += 7;
        y += 1;
    }

    // Taxes.
    b.label(QRectF(0, y, largura, 3), QStringLiteral("CÁLCULO DO IMPOSTO"), titulo());
    y += 3;
    const Qt::Alignment d = Qt::AlignRight | Qt::AlignVCenter;
    // The first totals row has five fields and the second six; in each row the last field takes
    // largura minus the others, so rounding never leaves a gap.
    const double w5 = largura / 5, w6 = largura / 6;
    campo(b, 0, y, w5, 7, QStringLiteral("BASE DE CÁLCULO DO ICMS"), valornfe(n.vBC), d);
    campo(b, w5, y, w5, 7, QStringLiteral("VALOR DO ICMS"), valornfe(n.vICMS), d);
    campo(b, 2 * w5, y, w5, 7, QStringLiteral("BASE DE CÁLCULO DO ICMS ST"), valornfe(n.vBCST), d);
    campo(b, 3 * w5, y, w5, 7, QStringLiteral("VALOR DO ICMS ST"), valornfe(n.vST), d);
    campo(b, 4 * w5, y, largura - 4 * w5, 7, QStringLiteral("VALOR TOTAL DOS PRODUTOS"),
          valornfe(n.vProd), d);
    y += 7;
    campo(b, 0, y, w6, 7, QStringLiteral("VALOR DO FRETE"), valornfe(n.vFrete), d);
    campo(b, w6, y, w6, 7, QStringLiteral("VALOR DO SEGURO"), valornfe(n.vSeg), d);
    campo(b, 2 * w6, y, w6, 7, QStringLiteral("DESCONTO"), valornfe(n.vDesc), d);
    campo(b, 3 * w6, y, w6, 7, QStringLiteral("OUTRAS DESPESAS ACESSÓRIAS"), valornfe(n.vOutro), d);
    campo(b, 4 * w6, y, w6, 7, QStringLiteral("VALOR DO IPI"), valornfe(n.vIPI), d);
    // Only the invoice total is bold.
    campo(b, 5 * w6, y, largura - 5 * w6, 7, QStringLiteral("VALOR TOTAL DA NOTA"), valornfe(n.vNF),
          d, true);
    y += 8;

    // Carrier.
    b.label(QRectF(0, y, largura, 3), QStringLiteral("TRANSPORTADOR/VOLUMES TRANSPORTADOS"),
            titulo());
    y += 3;
    // The carrier rows use fixed x positions (70, 104, 126, 146, 156) whatever largura is; only
    // the last field stretches.
    campo(b, 0, y, 70, 7, QStringLiteral("RAZÃO SOCIAL"), n.transpNome);
    campo(b, 70, y, 34, 7, QStringLiteral("FRETE POR CONTA"), modalidadefrete(n.modFrete));
    campo(b, 104, y, 22, 7, QStringLiteral("CÓDIGO ANTT"), n.RNTC);
    campo(b, 126, y, 20, 7, QStringLiteral("PLACA DO VEÍCULO"), n.placa);
    campo(b, 146, y, 10, 7, QStringLiteral("UF"), n.placaUF);
    // Only a 14-character value is formatted as a CNPJ; a CPF or any other value is shown raw.
    campo(b, 156, y, largura - 156, 7, QStringLiteral("CNPJ/CPF"),
          n.transpCNPJ.size() == 14 ? formatacnpj(n.transpCNPJ) : n.transpCNPJ);
    y += 7;
    campo(b, 0, y, 104, 7, QStringLiteral("ENDEREÇO"), n.transpEnder);
    campo(b, 104, y, 42, 7, QStringLiteral("MUNICÍPIO"), n.transpMun);
    campo(b, 146, y, 10, 7, QStringLiteral("UF"), n.transpUF);
    campo(b, 156, y, largura - 156, 7, QStringLiteral("INSCRIÇÃO ESTADUAL"), n.transpIE);
    y += 7;
    const double w6v = largura / 6;
    campo(b, 0, y, w6v, 7, QStringLiteral("QUANTIDADE"), n.qVol, d);
    campo(b, w6v, y, w6v, 7, QStringLiteral("ESPÉCIE"), n.esp);
    campo(b, 2 * w6v, y, w6v, 7, QStringLiteral("MARCA"), n.marca);
    campo(b, 3 * w6v, y, w6v, 7, QStringLiteral("NUMERAÇÃO"), n.nVol);
    // Weights are shown with three decimals, the amounts elsewhere with two.
    campo(b, 4 * w6v, y, w6v, 7, QStringLiteral("PESO BRUTO"), valornfe(n.pesoB, 3), d);
    campo(b, 5 * w6v, y, largura - 5 * w6v, 7, QStringLiteral("PESO LÍQUIDO"), valornfe(n.pesoL, 3),
          d);
    y += 8;

    b.label(QRectF(0, y, largura, 3), QStringLiteral("DADOS DO PRODUTO/SERVIÇO"), titulo());
    y += 3;
    titulosprodutos(b, y, largura);
    // The 5 covers the title row that titulosprodutos just drew at y.
    return y + 5;
}

} // namespace

QString valornfe(const QString &valor, int casas)
{
    if (valor.trimmed().isEmpty())
        return {};
    bool ok = false;
    const double v = valor.trimmed().toDouble(&ok);
    if (!ok)
        return valor;
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', casas);
}

// The number is padded to 9 digits and split 3-3-3, so "123" becomes "000.000.123". Padding never
// cuts, so a 10-digit number keeps 4 digits in its first group.
QString numeronfe(const QString &nNF)
{
    const QString n = nNF.rightJustified(9, QLatin1Char('0'));
    return n.left(n.size() - 6) + QLatin1Char('.') + n.mid(n.size() - 6, 3) + QLatin1Char('.') +
           n.right(3);
}

Report Tqrdanfe(const Tnfe &n, const Tcomponentenfe &componente)
{
    PageSetup pagina;
    pagina.paper = Paper::A4;
    pagina.orientation = Orientation::Portrait;
    // A margin from the component is used only when it is positive; otherwise it is 5, as the top
    // and bottom always are.
    pagina.margins = QMarginsF(componente.margemEsquerda > 0 ? componente.margemEsquerda : 5, 5,
                               componente.margemDireita > 0 ? componente.margemDireita : 5, 5);
    Report r(pagina);
    r.setTitle(QStringLiteral("DANFE ") + n.chave);
    // Every band is laid out in this content width, after the margins.
    const double largura = r.contentSize().width();

    // Each row already holds display text, keyed by the Coluna::campo names, so the detail fields
    // only place strings.
    QList<QVariantMap> linhas;
    for (const Titemnfe &i : n.itens) {
        QVariantMap m;
        QString descricao = i.xProd;
        if (!i.infAdProd.isEmpty())
            descricao += QStringLiteral(" - ") + i.infAdProd;
        m.insert(QStringLiteral("cProd"), i.cProd);
        m.insert(QStringLiteral("xProd"), descricao);
        m.insert(QStringLiteral("NCM"), i.NCM);
        // The origin digit goes before the CST or CSOSN: "0" and "00" give "000", and "0" and
        // "102" give "0102".
        m.insert(QStringLiteral("CST"), QString(i.orig + i.CST));
        m.insert(QStringLiteral("CFOP"), i.CFOP);
        m.insert(QStringLiteral("uCom"), i.uCom);
        m.insert(QStringLiteral("qCom"), valornfe(i.qCom, 4));
        m.insert(QStringLiteral("vUnCom"), valornfe(i.vUnCom, 4));
        m.insert(QStringLiteral("vProd"), valornfe(i.vProd));
        m.insert(QStringLiteral("vBC"), valornfe(i.vBC));
        m.insert(QStringLiteral("vICMS"), valornfe(i.vICMS));
        m.insert(QStringLiteral("vIPI"), valornfe(i.vIPI));
        m.insert(QStringLiteral("pICMS"), valornfe(i.pICMS));
        m.insert(QStringLiteral("pIPI"), valornfe(i.pIPI));
        linhas << m;
    }
    r.setSource(std::make_shared<MapsSource>(linhas));

    Band &topo = r.pageHeader();
    cabecalho(topo, n, largura);
    // 69 leaves 2 units below the last field row of cabecalho, which ends at 67.
    topo.setHeight(69);

    // The blocks of the first sheet stand in a group that holds every item.
    Group g;
    // The key is the same for every row, so all items fall into this one group under its header.
    g.key = [](const Context &) { return QStringLiteral("nfe"); };
    // The header is exactly as tall as the blocks primeirapagina drew.
    g.header.setHeight(primeirapagina(g.header, n, largura));
    r.addGroup(std::move(g));

    // Later sheets repeat the item titles.
    Band &titulos = r.columnHeader();
    titulosprodutos(titulos, 0, largura);
    titulos.setHeight(5);
    // Hidden on the first sheet, where the group header already ends with the same titles.
    titulos.setVisibleWhen([](const Context &c) { return c.page > 1; });

    Band &item = r.detail();
    item.setHeight(4.5);
    // The cells take the same x walk as titulosprodutos, so each value sits under its caption.
    double x = 0;
    for (const Coluna &c : colunas()) {
        const double w = largurade(c, largura);
        item.box(QRectF(x, 0, w, 4.5), 0.1);
        // Each field shows the row map's value under the column's key.
        item.field(QRectF(x + 0.5, 0, w - 1, 4.5), QString::fromLatin1(c.campo),
                   estilo(5.5, c.direita ? Qt::AlignRight | Qt::AlignVCenter
                                         : Qt::AlignLeft | Qt::AlignVCenter));
        x += w;
    }

    Band &fim = r.summary();
    fim.label(QRectF(0, 1, largura, 3), QStringLiteral("DADOS ADICIONAIS"), titulo());
    // infAdFisco goes on a new line only when infCpl is not empty, so neither part starts with a
    // blank line.
    QString info = n.infCpl;
    if (!n.infAdFisco.isEmpty())
        info += (info.isEmpty() ? QString() : QStringLiteral("\n")) + n.infAdFisco;
    // The notes get 65% of the width and the space reserved for the tax authority the other 35%;
    // both boxes run from 4 to 32, inside the band height of 33.
    fim.box(QRectF(0, 4, largura * 0.65, 28));
    fim.label(QRectF(0.6, 4.3, largura * 0.65 - 1.2, 2.4),
              QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), estilo(4.8));
    fim.label(QRectF(0.6, 7, largura * 0.65 - 1.2, 24.5), info,
              estilo(6.5, Qt::AlignLeft | Qt::AlignTop).wrap());
    fim.box(QRectF(largura * 0.65, 4, largura * 0.35, 28));
    fim.label(QRectF(largura * 0.65 + 0.6, 4.3, largura * 0.35 - 1.2, 2.4),
              QStringLiteral("RESERVADO AO FISCO"), estilo(4.8));
    fim.setHeight(33);
    return r;
}

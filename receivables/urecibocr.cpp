/*
 * Builds the settlement receipt from a Trecibocr: 40- and 80-column versions for the terminal
 * printer share one body and the optional Pix proof, while memorecibo writes the memo with the
 * charge details that Tqrrecibocr lays out as report bands. The Pix helpers read the settings to
 * decide whether the shop's documents carry Pix at all and recognize Pix as a payment form.
 * cupomrecibo turns finished lines into printer bytes under the shop's heading.
 */
#include "receivables/urecibocr.h"

#include "common/uconfig.h"
#include "common/ufuncoes.h"
#include "common/upix.h"
#include "data/uescpos.h"
#include "platform/core/terro.h"
#include "platform/fiscal/pix.h"
#include "platform/rawprint/escpos.h"

#include <QRegularExpression>

using namespace tesorel::report;

namespace {

// Gives every date on the receipts one format.
QString data(const QDate &d)
{
    return datatexto(d);
}

// What is common to both widths: the lines from the description to the debtor.
QStringList corpo(const Trecibocr &r)
{
    // recebido goes in as the text its field showed, not formatted again; the list ends with an
    // empty line.
    return {QStringLiteral("Descricao..:") + r.descricao,
            QStringLiteral("Data.......:") + data(r.pagamento),
            QStringLiteral("Documento..:") + r.documento,
            QStringLiteral("Vencimento.:") + data(r.vencimento),
            QStringLiteral("Valor......:") + r.recebido,
            QStringLiteral(" "),
            QStringLiteral("Cliente devedor.:"),
            r.codigo + QStringLiteral(" - ") + r.nome,
            QString()};
}

// A Pix payment's proof, after the debtor, with a blank line after it.
QStringList comprovante(const Trecibocr &r)
{
    // For any other form there are no proof lines, so the receipt keeps its usual lines.
    if (r.pix.isEmpty())
        return {};
    return r.pix + QStringList{QString()};
}

} // namespace

// Frame: a rule of "=", the title, a rule of "-", a blank, the body and proof, the signature
// caption, four empty lines of room to sign, a closing rule and two empty lines.
QStringList recibo40(const Trecibocr &r)
{
    const QString traco(40, QLatin1Char('-'));
    QStringList l{QString(40, QLatin1Char('=')),
                  QStringLiteral("  R E C I B O   D E   P A G A M E N T O "), traco,
                  QStringLiteral(" ")};
    l << corpo(r) << comprovante(r);
    l << traco << QStringLiteral("Autenticacao, carimbo ou assinatura.");
    for (int i = 0; i < 4; ++i)
        l << QString();
    l << traco << QString() << QString();
    return l;
}

// Unlike the 40-column version, the signing room is lines of one space and the receipt ends with "
// \f", a form feed.
QStringList recibo80(const Trecibocr &r)
{
    const QString traco(80, QLatin1Char('-'));
    QStringList l{QString(80, QLatin1Char('=')),
                  QStringLiteral("* * *   > > >   -    R E C I B O   D E   P A G A M E N T O    "
                                 "-    < < <   * * *"),
                  traco, QStringLiteral(" ")};
    l << corpo(r) << comprovante(r);
    l << traco << QStringLiteral("Autenticação, carimbo ou assinatura.");
    for (int i = 0; i < 4; ++i)
        l << QStringLiteral(" ");
    l << traco << QStringLiteral(" \f");
    return l;
}

// A 15-space margin keeps the values of all lines in one column under the client line.
QStringList memorecibo(const Trecibocr &r)
{
    const QString margem(15, QLatin1Char(' '));
    QStringList l{QStringLiteral("   Cliente --> ") + r.codigo + QStringLiteral("  ") + r.nome,
                  QString(),
                  margem + QStringLiteral("Descricao..........: ") + r.descricao,
                  margem + QStringLiteral("Data do Documento..: ") + data(r.data),
                  margem + QStringLiteral("Documento..........: ") + r.documento,
                  margem + QStringLiteral("Vencimento.........: ") + data(r.vencimento),
                  margem + QStringLiteral("Valor nominal R$...: ") + formatavalor(r.valor),
                  margem + QStringLiteral("Data do pagamento..: ") + data(r.pagamento)};
    // The delay, interest, grace, fine and corrected value appear only when the title is late
    // today; otherwise the nominal value stands alone before the amount received.
    if (r.atraso > 0)
        l << margem + QStringLiteral("Atraso.............: ") + QString::number(r.atraso) +
                 QStringLiteral(" dias")
          << margem + QStringLiteral("Juros de mora R$...: ") + formatavalor(r.juro)
          << margem + QStringLiteral("Tolerancia.........: ") + QString::number(r.tolerancia) +
                 QStringLiteral(" dias")
          << margem + QStringLiteral("Valor da multa  R$.: ") + formatavalor(r.multa)
          << margem + QStringLiteral("Valor corrigido R$.: ") + formatavalor(r.corrigido);
    l << margem + QStringLiteral("Valor recebido R$..: ") + r.recebido
      << margem + QStringLiteral("Forma / Moeda......: ") + r.forma;
    // The Pix proof lines take the same margin.
    for (const QString &p : r.pix)
        l << margem + p;
    l << QString();
    return l;
}

// No key: an empty result, with neither code nor warning. A key with settings that configuracaopix
// refuses: no code, and aviso holds the Terro's message, so the failure reaches the user without
// an exception.
Tpixdocumento pixdocumento()
{
    Tpixdocumento d;
    if (configuracao(QStringLiteral("pix/chave"), {}).trimmed().isEmpty())
        return d;
    try {
        d.pix = configuracaopix();
    } catch (const Terro &e) {
        d.aviso = e.mensagem();
    }
    return d;
}

// Unlike pixdocumento, an error of brcodepix is left to the caller.
QString pixdotitulo(double valor, const QString &documento)
{
    if (configuracao(QStringLiteral("pix/chave"), {}).trimmed().isEmpty())
        return {};
    return brcodepix(valor, documento);
}

// The pattern is compiled once; \b requires the word on its own, so "PAGAMENTO PIX" matches but
// "PIXEL" does not.
bool formapix(const QString &forma)
{
    static const QRegularExpression palavra(QStringLiteral("\\bpix\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return palavra.match(forma).hasMatch();
}

QStringList comprovantepix(const Tpix &pix, const QString &documento)
{
    QStringList l{QStringLiteral("Pago com Pix"), QStringLiteral("Chave Pix: ") + pix.chave};
    // The identifier line is left out when no reference is derived from the document.
    const QString referencia = tesorel::fiscal::pixReference(documento);
    if (!referencia.isEmpty())
        l << QStringLiteral("Identificador: ") + referencia;
    return l;
}

QList<QByteArray> cupomrecibo(const QStringList &linhas, const QString &modelo)
{
    return tesorel::rawprint::receiptLines(empresarecibo(), modeloimpressora(modelo), true, linhas);
}

// Band heights and positions are in the report's units; the memo band is 5 per line plus 4, so 10
// lines make a band of 54, with text from y=2.
Tqrrecibocr::Tqrrecibocr(const QString &titulo, const QDate &emissao, const QStringList &memo)
    : Trelatorio(titulo)
{
    const double w = largura();
    const QString dia = datatexto(emissao);
    Band &emitido = faixa(8);
    emitido.label(QRectF(0, 1, 30, 5), QStringLiteral("Emitido em.:"), TextStyle::left(9).bold());
    emitido.label(QRectF(30, 1, 30, 5), dia, TextStyle::left(9));
    emitido.label(QRectF(70, 1, 12, 5), QStringLiteral("Hora:"), TextStyle::left(9).bold());
    // The time is filled in when the report prints, while the date is the one passed in.
    emitido.printTime(QRectF(82, 1, 30, 5), TextStyle::left(9));

    constexpr double linha = 5;
    Band &texto = faixa(linha * memo.size() + 4);
    double y = 2;
    for (const QString &l : memo) {
        texto.label(QRectF(0, y, w, linha), l, TextStyle::left(10).mono());
        y += linha;
    }

    Band &carimbo = faixa(40);
    // The stamp line spans the middle half of the width, with its caption just below it.
    carimbo.line(QPointF(w / 4, 30), QPointF(3 * w / 4, 30));
    carimbo.label(QRectF(0, 31, w, 5), QStringLiteral("Autenticação ou carimbo"),
                  TextStyle::centre(9));
}

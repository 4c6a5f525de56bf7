/*
 * Prints a cash receipt. The company heading is drawn by hand in the page header, followed by the
 * caller's text lines in monospace, optionally boxed, and a space for a stamp. Tqrrecibotransf is
 * the same receipt with a fixed title and the box always drawn.
 */
#include "cashbook/uqrrecibo.h"

using tesorel::report::Band;
using tesorel::report::TextStyle;

Tqrrecibocaixa::Tqrrecibocaixa(const tesorel::report::CompanyHeading &empresa,
                               const QString &titulo, const QString &data,
                               const QStringList &linhas, bool moldura)
    : Trelatorio(titulo)
{
    semcabecalho();
    const double w = largura();
    Band &c = relatorio().pageHeader();
    // The text shifts 33 units right to clear the 30-unit logo only when there is one; without a
    // logo it starts at 0.
    const double x0 = empresa.logo.isNull() ? 0 : 33;
    if (!empresa.logo.isNull())
        c.picture(QRectF(0, 0, 30, 24), empresa.logo);
    const double tw = w - x0;
    c.label(QRectF(x0, 0, tw, 7), empresa.fantasia, TextStyle::left(13).bold());
    c.label(QRectF(x0, 7, tw, 5), empresa.razao, TextStyle::left(9));
    c.label(QRectF(x0, 12, tw * 0.6, 4.5), QStringLiteral("Endereço: ") + empresa.endereco,
            TextStyle::left(8));
    c.label(QRectF(x0 + tw * 0.6, 12, tw * 0.4, 4.5), QStringLiteral("Bairro: ") + empresa.bairro,
            TextStyle::left(8));
    c.label(QRectF(x0, 16.5, tw * 0.6, 4.5), QStringLiteral("Cidade: ") + empresa.cidade,
            TextStyle::left(8));
    c.label(QRectF(x0 + tw * 0.6, 16.5, tw * 0.4, 4.5), QStringLiteral("UF: ") + empresa.uf,
            TextStyle::left(8));
    c.label(QRectF(x0, 21, tw, 4.5), QStringLiteral("Fone(s): ") + empresa.telefone,
            TextStyle::left(8));
    c.line(QPointF(0, 27), QPointF(w, 27), 0.3);
    c.label(QRectF(0, 29, w, 8), titulo, TextStyle::centre(13).bold());
    c.label(QRectF(0, 38, w / 2, 5), QStringLiteral("Emitido em.: ") + data, TextStyle::left(9));
    c.label(QRectF(w / 2, 38, 14, 5), QStringLiteral("Hora:"), TextStyle::right(9));
    c.printTime(QRectF(w / 2 + 15, 38, 30, 5), TextStyle::left(9));
    // 46 covers everything down to the date and time line, which ends at 43.
    c.setHeight(46);

    const double alturaLinha = 5;
    // 4 units above, 5 per line and 4 below. The box starts at y = 1 and is 2 units shorter: 3
    // lines give a 23-unit band and a 19-unit box.
    Band &texto = faixa(4 + alturaLinha * linhas.size() + 4);
    if (moldura)
        texto.box(QRectF(0, 1, w, 2 + alturaLinha * linhas.size() + 2));
    for (int i = 0; i < linhas.size(); ++i)
        texto.label(QRectF(4, 3 + alturaLinha * i, w - 8, alturaLinha), linhas.at(i),
                    TextStyle::left(10).mono());
    // The caption sits at y = 12, leaving the space above it blank for an authentication or stamp.
    faixa(20).label(QRectF(0, 12, w, 6), QStringLiteral("Autenticação ou carimbo"),
                    TextStyle::left(9));
}

Tqrrecibotransf::Tqrrecibotransf(const tesorel::report::CompanyHeading &empresa,
                                 const QString &data, const QStringList &linhas)
    : Tqrrecibocaixa(empresa, QStringLiteral("RECIBO DE TRANSFERENCIA DE VALORES"), data, linhas,
                     true)
{
}

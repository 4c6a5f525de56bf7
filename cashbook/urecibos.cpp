/*
 * Turns the receipts into printer bytes and into the lines of their page forms, from Trecibotransf
 * or Trecibolivre plus the company data that empresadocaixa reads. Every text line passes through
 * cp into code page 1252. Printer control bytes are kept in separate constants and placed around
 * chosen lines. The 40- and 80-column builders return one byte array per line with no line ending,
 * and arquivorecibo joins such a list with CR LF. textorecibotransf gives the same twelve middle
 * lines to both transfer layouts.
 */
#include "cashbook/urecibos.h"

#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/text/cp1252.h"

using tesorel::text::toCp1252;

namespace {

QByteArray cp(const QString &texto)
{
    return toCp1252(texto);
}

// QByteArray(n, c) repeats c n times, so repete('-', 40) is a rule of 40 dashes.
QByteArray repete(char c, int n)
{
    return QByteArray(n, c);
}

const QByteArray largoLiga("\x0e");
const QByteArray largoDesliga("\x12");
const QByteArray comprimidoLiga("\x0f");
const QByteArray comprimidoDesliga("\x12");

} // namespace

// The table is closed and reopened before it is read. The five fields come from its current row,
// in the order of Tempresarecibo's members.
Tempresarecibo empresadocaixa()
{
    Tabela *s = dm().tblsistema;
    s->close();
    s->open();
    auto t = [s](const char *campo) { return s->text(QString::fromLatin1(campo)); };
    return {t("fantasia"), t("razao"), t("endereco"), t("telefone"), t("email")};
}

// Twelve lines: the description; date, document and amount under their labels; the amount through
// valorextenso in parentheses; two one-space lines; then the source and the destination operator
// under their labels, with an empty line between.
QStringList textorecibotransf(const Trecibotransf &r)
{
    return {r.descricao,
            QStringLiteral("Data.......:") + r.data,
            QStringLiteral("Documento..:") + r.documento,
            QStringLiteral("Valor......:") + r.valor,
            QLatin1Char('(') + valorextenso(r.quantia) + QLatin1Char(')'),
            QStringLiteral(" "),
            QStringLiteral(" "),
            QStringLiteral("Saida de valor de"),
            r.saida,
            QString(),
            QStringLiteral("Entrada do valor para"),
            r.entrada};
}

QList<QByteArray> recibotransf40(const Tempresarecibo &e, const Trecibotransf &r,
                                 const QByteArray &ativacomprimido,
                                 const QByteArray &desativacomprimido)
{
    auto comprimido = [&](const QString &texto) -> QByteArray {
        return ativacomprimido + cp(centraliza(texto, 60)) + desativacomprimido;
    };
    QList<QByteArray> l;
    l << cp(centraliza(e.fantasia, 40)) << comprimido(e.endereco)
      << comprimido(QStringLiteral("Fone(s)") + e.telefone)
      << comprimido(QStringLiteral("E-Mail ") + e.email) << repete('=', 40)
      << QByteArray("         RECIBO DE TRANSFERENCIA        ") << repete('-', 40) << " ";
    for (const QString &linha : textorecibotransf(r))
        l << cp(linha);
    l << repete('-', 40) << "Autenticacao, carimbo ou assinatura.";
    for (int i = 0; i < 7; ++i)
        l << QByteArray();
    l << repete('-', 40);
    for (int i = 0; i < 8; ++i)
        l << QByteArray();
    return l;
}

// Same order as the 40-column receipt, but with 80-column rules and the address lines centred to
// 80 with no condensed codes. The name and the title are wrapped in largoLiga and largoDesliga,
// and the last line is a single byte in place of the eight blank lines.
QList<QByteArray> recibotransf80(const Tempresarecibo &e, const Trecibotransf &r)
{
    QList<QByteArray> l;
    l << largoLiga + cp(centraliza(e.fantasia, 40)) + largoDesliga << cp(centraliza(e.endereco, 80))
      << cp(centraliza(QStringLiteral("Fone(s)") + e.telefone, 80))
      << cp(centraliza(QStringLiteral("E-Mail ") + e.email, 80)) << repete('=', 80)
      << largoLiga + QByteArray("         RECIBO DE TRANSFERENCIA        ") + largoDesliga
      << repete('-', 80) << " ";
    for (const QString &linha : textorecibotransf(r))
        l << cp(linha);
    l << repete('-', 80) << "Autenticacao, carimbo ou assinatura.";
    for (int i = 0; i < 7; ++i)
        l << QByteArray();
    l << repete('-', 80) << QByteArray("\x0c");
    return l;
}

// The company lines are centred to 60 inside comprimidoLiga and comprimidoDesliga. The payment
// data follows, then the company's razao and the description. After three blank lines for the
// signature comes the payee's name, closed by a rule and eight blank lines.
QList<QByteArray> recibolivre40(const Tempresarecibo &e, const Trecibolivre &r)
{
    auto comprimido = [](const QString &texto) -> QByteArray {
        return comprimidoLiga + cp(centraliza(texto, 60)) + comprimidoDesliga;
    };
    QList<QByteArray> l;
    l << cp(centraliza(e.fantasia, 40)) << comprimido(e.endereco)
      << comprimido(QStringLiteral("Fone(s)") + e.telefone)
      << comprimido(QStringLiteral("E-Mail ") + e.email) << repete('=', 40)
      << "  R E C I B O   D E   P A G A M E N T O " << repete('-', 40) << " "
      << cp(QStringLiteral("Data.......:") + r.data)
      << cp(QStringLiteral("Documento..:") + r.documento)
      << cp(QStringLiteral("Valor......:") + r.valor)
      << cp(QLatin1Char('(') + valorextenso(r.quantia) + QLatin1Char(')')) << " "
      << " "
      << "Recebi ( emos ) de " << cp(e.razao) << "o valor acima descrito referente a"
      << cp(r.descricao) << repete('-', 40)
      << cp(QStringLiteral("Autenticação, carimbo ou assinatura."));
    for (int i = 0; i < 3; ++i)
        l << QByteArray();
    l << cp(r.nome) << repete('-', 40);
    for (int i = 0; i < 8; ++i)
        l << QByteArray();
    return l;
}

// Unlike the 40-column layout, the address lines here are not centred. Only the payee's name goes
// between the condensed codes, centred to 80.
QList<QByteArray> recibolivre80(const Tempresarecibo &e, const Trecibolivre &r)
{
    QList<QByteArray> l;
    l << cp(centraliza(e.fantasia, 40)) << cp(e.endereco)
      << cp(QStringLiteral("Fone(s)") + e.telefone) << cp(QStringLiteral("E-Mail ") + e.email)
      << repete('=', 80)
      << "* * *   > > >   -    R E C I B O   D E   P A G A M E N T O    -    < < <   * * *"
      << repete('-', 80) << " " << cp(QStringLiteral("Data.......:") + r.data)
      << cp(QStringLiteral("Documento..:") + r.documento)
      << cp(QStringLiteral("Valor......:") + r.valor)
      << cp(QLatin1Char('(') + valorextenso(r.quantia) + QLatin1Char(')')) << " "
      << "Recebi ( emos ) de " << cp(e.razao) << "o valor acima descrito referente a"
      << cp(r.descricao) << repete('-', 80) << "Autenticacao, carimbo ou assinatura.";
    for (int i = 0; i < 3; ++i)
        l << QByteArray();
    l << comprimidoLiga + cp(centraliza(r.nome, 80)) + comprimidoDesliga << repete('-', 80);
    for (int i = 0; i < 8; ++i)
        l << QByteArray();
    return l;
}

// The page form's lines: two one-space lines; the data and the amount through valorextenso; two
// empty lines; the receipt sentence with the company's razao and the description ending in a
// period; two empty lines; a 50-underscore signature rule and the payee's name.
QStringList textorecibolivre(const Tempresarecibo &e, const Trecibolivre &r)
{
    return {QStringLiteral(" "),
            QStringLiteral(" "),
            QStringLiteral("Data.......: ") + r.data,
            QStringLiteral("Documento..: ") + r.documento,
            QStringLiteral("Valor R$...: ") + r.valor,
            QStringLiteral("      (") + valorextenso(r.quantia) + QLatin1Char(')'),
            QString(),
            QString(),
            QStringLiteral("          Recebi(emos) de ") + e.razao,
            QStringLiteral("o valor acima descrito referente a "),
            r.descricao + QLatin1Char('.'),
            QString(),
            QString(),
            QString(50, QLatin1Char('_')),
            QStringLiteral("Ass.:") + r.nome};
}

// Every line, the last one included, gets CR LF: {"A", ""} gives "A\r\n\r\n", and an empty list
// gives an empty array.
QByteArray arquivorecibo(const QList<QByteArray> &linhas)
{
    QByteArray r;
    for (const QByteArray &l : linhas)
        r += l + "\r\n";
    return r;
}

#include "platform/rawprint/escpos.h"

#include "platform/text/cp1252.h"

namespace tesorel::rawprint {

namespace {

// The shop's centring of fixed-width documents (the shared functions' centraliza): pad both sides
// with n blanks and cut n characters around the middle, so a text of exactly n characters comes out
// shifted one place to the right and a longer one loses characters on both sides. Kept here because
// this library sits below the shared functions.
QString centred(const QString &text, int n)
{
    if (n <= 0)
        return {};
    const QString blanks(n, QLatin1Char(' '));
    const QString s = blanks + text + blanks;
    const qsizetype start = s.size() / 2 - n / 2; // counted from 1
    return s.mid(start - 1, n);
}

QByteArray bytes(const QString &text)
{
    return text::toCp1252(text);
}

} // namespace

QByteArray comandoescpos(const QString &comando)
{
    QByteArray out;
    int value = 0;
    bool pending = false;
    bool tooBig = false;
    auto endNumber = [&] {
        if (pending && !tooBig)
            out.append(static_cast<char>(static_cast<unsigned char>(value)));
        value = 0;
        pending = false;
        tooBig = false;
    };
    for (QChar c : comando) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            pending = true;
            // Stop counting once past a byte: a long run of digits must not overflow.
            if (!tooBig) {
                value = value * 10 + (c.unicode() - u'0');
                tooBig = value > 255;
            }
        } else if (c == QLatin1Char('#')) {
            endNumber();
        }
    }
    endNumber();
    return out;
}

int printerWidth(const std::optional<PrinterModel> &model)
{
    if (!model || model->largura <= 0)
        return defaultPrinterWidth;
    return model->largura;
}

QList<QByteArray> receiptLines(const ReceiptCompany &company,
                               const std::optional<PrinterModel> &model, bool withHeading,
                               const QStringList &lines)
{
    const PrinterModel m = model.value_or(PrinterModel{});
    const int w = printerWidth(model);
    const QByteArray rule(w, '=');

    QList<QByteArray> out;
    if (!m.inicializar.isEmpty())
        out << m.inicializar;
    if (withHeading) {
        if (company.fantasia.trimmed().size() > w / 2)
            out << m.ativaNegrito + bytes(centred(company.fantasia, w)) + m.desativaNegrito;
        else
            out << m.ativaExpandido + bytes(centred(company.fantasia, w / 2)) + m.desativaExpandido;
        if (!company.razao.isEmpty())
            out << m.ativaNegrito + bytes(centred(company.razao, w)) + m.desativaNegrito;
        out << bytes(centred(company.endereco_completo, w));
        out << bytes(centred(company.bairro, w));
        out << bytes(centred(QString(company.cidade + u' ' + company.uf), w));
        if (!company.telefone.isEmpty())
            out << bytes(centred(QString(u"Fone(s)" + company.telefone), w));
        out << bytes(QString(u"CNPJ " + company.cnpj + u" I.E. " + company.ie));
        out << rule;
    }
    for (const QString &l : lines)
        out << bytes(l);
    out << rule;
    for (int i = 0; i < m.avanco; ++i)
        out << QByteArray(" ");
    if (!m.guilhotina.isEmpty())
        out << m.guilhotina;
    if (!m.gaveta.isEmpty())
        out << m.gaveta;
    return out;
}

QByteArray terminalJob(const QList<QByteArray> &lines)
{
    QByteArray out;
    for (const QByteArray &l : lines)
        out += l + "\r\n";
    return out;
}

QByteArray terminalJob(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += text::toCp1252(l) + "\r\n";
    return out;
}

} // namespace tesorel::rawprint

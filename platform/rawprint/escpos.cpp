#include "platform/rawprint/escpos.h"

#include "platform/text/cp1252.h"

#include <algorithm>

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

QByteArray qrCodeCommand(const QByteArray &data, int moduleDots)
{
    if (data.isEmpty() || data.size() > 7089)
        return {};
    auto gs = [](std::initializer_list<int> codes) {
        QByteArray b("\x1d(k");
        for (int c : codes)
            b.append(static_cast<char>(c));
        return b;
    };
    const int stored = int(data.size()) + 3;
    QByteArray out("\x1b\x61\x01");                             // centre
    out += gs({4, 0, 49, 65, 50, 0});                           // model 2
    out += gs({3, 0, 49, 67, std::clamp(moduleDots, 1, 16)});   // module size
    out += gs({3, 0, 49, 69, 49});                              // error correction M
    out += gs({stored % 256, stored / 256, 49, 80, 48}) + data; // store the data
    out += gs({3, 0, 49, 81, 48});                              // print it
    out += QByteArray("\x1b\x61\x00", 3);                       // back to the left
    return out;
}

QByteArray qrCode(const std::optional<PrinterModel> &model, const QByteArray &data)
{
    return model && model->qrcode ? qrCodeCommand(data) : QByteArray();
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

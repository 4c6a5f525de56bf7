/*
 * Reads ESC/POS command strings, widths and line feeds from the workstation's printer models in
 * "iescpos". Each public function first calls localizaescpos(), which reopens the table and moves
 * it onto the model's row. The helpers then read fields from whichever row is current, so they
 * give correct values only right after a successful locate. An empty model text makes the lookup
 * reopen "path" and use its default model. Both tables are left reopened and positioned
 * afterwards, and other code reading them sees that.
 */
#include "data/uescpos.h"

#include "data/udm.h"
#include "platform/core/terro.h"

using tesorel::rawprint::comandoescpos;

namespace {

// The fields of the printer model on which localizaescpos() stopped.
QByteArray comandoAtual(const char *campo)
{
    // The stored text goes through comandoescpos to become the bytes that are sent.
    return comandoescpos(dm().tbliescpos->text(QString::fromLatin1(campo)));
}

int avancoAtual()
{
    const QString avanco = dm().tbliescpos->text(QStringLiteral("avanco"));
    bool ok = false;
    // Text that does not convert, such as an empty field or "3a", throws instead of meaning zero.
    const int n = avanco.toInt(&ok);
    if (!ok)
        throw Terro(QStringLiteral("'%1' não é um valor inteiro válido").arg(avanco));
    return n;
}

int larguraAtual()
{
    const qint64 largura = dm().tbliescpos->value(QStringLiteral("largura")).toLongLong();
    // A null, zero or negative width, which toLongLong gives as 0 or less, falls back to
    // defaultPrinterWidth.
    return largura > 0 ? int(largura) : tesorel::rawprint::defaultPrinterWidth;
}

QByteArray comando(const QString &modelo, const char *campo)
{
    // No bytes when the model is not found, so the caller sends nothing.
    return localizaescpos(modelo) ? comandoAtual(campo) : QByteArray();
}

} // namespace

bool localizaescpos(const QString &modelo)
{
    Tdm &d = dm();
    QString codigo = modelo;
    // "path" is reopened so that a default model changed since it was last read is seen.
    if (codigo.isEmpty()) {
        d.tblpath->close();
        d.tblpath->open();
        codigo = d.tblpath->text(QStringLiteral("TA_Impressora_modelo"));
    }
    bool ok = false;
    // For example, " 3 " gives 3; "0", "-2" or "abc" return false before "iescpos" is touched.
    const qint64 n = codigo.trimmed().toLongLong(&ok);
    if (!ok || n <= 0)
        return false;
    // Reopened so that the locate searches the table's current rows.
    d.tbliescpos->close();
    d.tbliescpos->open();
    return d.tbliescpos->locate(QStringLiteral("codigo"), n);
}

QByteArray comandogaveta(const QString &m)
{
    return comando(m, "gaveta");
}
QByteArray comandoguilhotina(const QString &m)
{
    return comando(m, "guilhotina");
}
QByteArray comandoinicializar(const QString &m)
{
    return comando(m, "inicializar");
}
QByteArray ativacomprimido(const QString &m)
{
    return comando(m, "ativa_comprimido");
}
QByteArray desativacomprimido(const QString &m)
{
    return comando(m, "desativa_comprimido");
}
QByteArray ativanegrito(const QString &m)
{
    return comando(m, "ativa_negrito");
}
QByteArray desativanegrito(const QString &m)
{
    return comando(m, "desativa_negrito");
}
QByteArray ativaexpandido(const QString &m)
{
    return comando(m, "ativa_expandido");
}
QByteArray desativaexpandido(const QString &m)
{
    return comando(m, "desativa_expandido");
}

QByteArray comandoqrcode(const QString &modelo, const QByteArray &dados)
{
    // Only whether the model's "qrcode" field is blank matters; its contents are not used.
    if (!localizaescpos(modelo) ||
        dm().tbliescpos->text(QStringLiteral("qrcode")).trimmed().isEmpty())
        return {};
    return tesorel::rawprint::qrCodeCommand(dados);
}

int linhasavanco(const QString &modelo)
{
    // Can throw through avancoAtual() when the model's avanco is not an integer.
    return localizaescpos(modelo) ? avancoAtual() : 0;
}

int larguraimpressora(const QString &modelo)
{
    return localizaescpos(modelo) ? larguraAtual() : tesorel::rawprint::defaultPrinterWidth;
}

std::optional<tesorel::rawprint::PrinterModel> modeloimpressora(const QString &modelo)
{
    if (!localizaescpos(modelo))
        return std::nullopt;
    // All fields are read from the row of the single locate above; an invalid avanco throws and
    // loses the whole model.
    tesorel::rawprint::PrinterModel m;
    m.inicializar = comandoAtual("inicializar");
    m.guilhotina = comandoAtual("guilhotina");
    m.gaveta = comandoAtual("gaveta");
    m.ativaNegrito = comandoAtual("ativa_negrito");
    m.desativaNegrito = comandoAtual("desativa_negrito");
    m.ativaExpandido = comandoAtual("ativa_expandido");
    m.desativaExpandido = comandoAtual("desativa_expandido");
    m.largura = larguraAtual();
    m.avanco = avancoAtual();
    m.qrcode = !dm().tbliescpos->text(QStringLiteral("qrcode")).trimmed().isEmpty();
    return m;
}

tesorel::rawprint::ReceiptCompany empresarecibo()
{
    Tabela *s = dm().tblsistema;
    // Reopened so that the heading shows the current company data.
    s->close();
    s->open();
    auto t = [s](const char *campo) { return s->text(QString::fromLatin1(campo)); };
    return {t("fantasia"), t("razao"),  t("endereco_completo"),
            t("bairro"),   t("cidade"), t("uf"),
            t("telefone"), t("cnpj"),   t("ie")};
}

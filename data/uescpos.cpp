#include "data/uescpos.h"

#include "data/udm.h"
#include "platform/core/terro.h"

using tesorel::rawprint::comandoescpos;

namespace {

QByteArray comando(const QString &modelo, const char *campo)
{
    if (!localizaescpos(modelo))
        return {};
    return comandoescpos(dm().tbliescpos->text(QString::fromLatin1(campo)));
}

} // namespace

bool localizaescpos(const QString &modelo)
{
    Tdm &d = dm();
    QString codigo = modelo;
    if (codigo.isEmpty()) {
        d.tblpath->close();
        d.tblpath->open();
        codigo = d.tblpath->text(QStringLiteral("TA_Impressora_modelo"));
    }
    bool ok = false;
    const qint64 n = codigo.trimmed().toLongLong(&ok);
    if (!ok || n <= 0)
        return false;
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

int linhasavanco(const QString &modelo)
{
    if (!localizaescpos(modelo))
        return 0;
    const QString avanco = dm().tbliescpos->text(QStringLiteral("avanco"));
    bool ok = false;
    const int n = avanco.toInt(&ok);
    if (!ok)
        throw Terro(QStringLiteral("'%1' não é um valor inteiro válido").arg(avanco));
    return n;
}

int larguraimpressora(const QString &modelo)
{
    if (!localizaescpos(modelo))
        return tesorel::rawprint::defaultPrinterWidth;
    const qint64 largura = dm().tbliescpos->value(QStringLiteral("largura")).toLongLong();
    return largura > 0 ? int(largura) : tesorel::rawprint::defaultPrinterWidth;
}

std::optional<tesorel::rawprint::PrinterModel> modeloimpressora(const QString &modelo)
{
    if (!localizaescpos(modelo))
        return std::nullopt;
    tesorel::rawprint::PrinterModel m;
    m.inicializar = comandoinicializar(modelo);
    m.guilhotina = comandoguilhotina(modelo);
    m.gaveta = comandogaveta(modelo);
    m.ativaNegrito = ativanegrito(modelo);
    m.desativaNegrito = desativanegrito(modelo);
    m.ativaExpandido = ativaexpandido(modelo);
    m.desativaExpandido = desativaexpandido(modelo);
    m.largura = larguraimpressora(modelo);
    m.avanco = linhasavanco(modelo);
    return m;
}

tesorel::rawprint::ReceiptCompany empresarecibo()
{
    Tabela *s = dm().tblsistema;
    s->close();
    s->open();
    auto t = [s](const char *campo) { return s->text(QString::fromLatin1(campo)); };
    return {t("fantasia"), t("razao"),  t("endereco_completo"),
            t("bairro"),   t("cidade"), t("uf"),
            t("telefone"), t("cnpj"),   t("ie")};
}

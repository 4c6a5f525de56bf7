/*
 * Builds the Pix BR Code payload for a title from the Pix settings. configuracaopix reads
 * pix/chave, pix/nome and pix/cidade, validates them, and throws Terro naming the first one
 * missing or wrong. brcodepix fills a PixCode from those settings and asks pixPayload for the
 * text.
 */
#include "common/upix.h"

#include "common/uconfig.h"
#include "platform/core/terro.h"
#include "platform/fiscal/pix.h"

#include <cmath>

using namespace tesorel::fiscal;

namespace {

[[noreturn]] void recusa(const QString &porque)
{
    throw Terro(QStringLiteral("Pix não configurado: %1 (tesorel.ini, seção [pix]).").arg(porque));
}

} // namespace

Tpix configuracaopix()
{
    Tpix p;
    const QString chave = configuracao(QStringLiteral("pix/chave"), {}).trimmed();
    if (chave.isEmpty())
        recusa(QStringLiteral("falta a chave Pix (pix/chave)"));
    p.chave = normalizePixKey(chave);
    const QString erro = pixKeyError(p.chave);
    if (!erro.isEmpty())
        recusa(erro);
    p.nome = pixText(configuracao(QStringLiteral("pix/nome"), {}), 25);
    if (p.nome.isEmpty())
        recusa(QStringLiteral("falta o nome do recebedor (pix/nome)"));
    p.cidade = pixText(configuracao(QStringLiteral("pix/cidade"), {}), 15);
    if (p.cidade.isEmpty())
        recusa(QStringLiteral("falta a cidade do recebedor (pix/cidade)"));
    return p;
}

QString brcodepix(double valor, const QString &documento)
{
    // This check comes before configuracaopix, so a NaN or infinite amount is refused without
    // reading the settings.
    if (!std::isfinite(valor))
        throw Terro(QStringLiteral("Valor inválido para o Pix."));
    return brcodepix(configuracaopix(), valor, documento);
}

QString brcodepix(const Tpix &p, double valor, const QString &documento)
{
    if (!std::isfinite(valor))
        throw Terro(QStringLiteral("Valor inválido para o Pix."));
    PixCode c;
    c.key = p.chave;
    c.merchantName = p.nome;
    c.merchantCity = p.cidade;
    c.txid = pixReference(documento);
    // Rounds to the nearest centavo, so 10.13, held as 1012.9999… centavos, gives 1013. An amount
    // of zero or less leaves centavos unset, so the payload carries no amount.
    const qint64 centavos = std::llround(valor * 100);
    if (centavos > 0)
        c.centavos = centavos;
    QString erro;
    const QString payload = pixPayload(c, &erro);
    if (payload.isEmpty())
        throw Terro(erro);
    return payload;
}

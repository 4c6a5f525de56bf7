#include "common/uvalores.h"

#include "platform/core/terro.h"

#include <algorithm>
#include <cmath>
#include <limits>

QString mensagemvalorinvalido()
{
    return QStringLiteral("Valor inválido !");
}

QString mensagemvalorzero()
{
    return QStringLiteral("O valor deve ser maior que zero !");
}

QString mensagemvalornegativo()
{
    return QStringLiteral("O valor não pode ser negativo !");
}

QString mensagemvalorcentavos()
{
    return QStringLiteral("O valor tem mais de duas casas decimais !");
}

QString mensagemvalorlimite()
{
    return QStringLiteral("Valor acima do limite de 9.999.999.999.999,99 !");
}

std::optional<QString> valorrecusado(double valor, Tsinal sinal)
{
    if (!std::isfinite(valor))
        return mensagemvalorinvalido();
    if (std::fabs(valor) > valormaximo)
        return mensagemvalorlimite();
    // Whole centavos, give or take what a double makes of a typed "10,13".
    const double centavos = valor * 100.0;
    const double folga =
        std::max(1e-4, 8 * std::numeric_limits<double>::epsilon() * std::fabs(centavos));
    if (std::fabs(centavos - std::round(centavos)) > folga)
        return mensagemvalorcentavos();
    if (sinal == Tsinal::positivo && valor <= 0)
        return valor == 0 ? mensagemvalorzero() : mensagemvalornegativo();
    if (sinal == Tsinal::naonegativo && valor < 0)
        return mensagemvalornegativo();
    return std::nullopt;
}

void conferevalor(double valor, Tsinal sinal)
{
    if (const auto m = valorrecusado(valor, sinal))
        throw Terro(*m);
}

std::optional<QString> datarecusada(const QDate &data, const QString &mensagem)
{
    if (!data.isValid() || data.year() < 1900 || data.year() > 2199)
        return mensagem;
    return std::nullopt;
}

void conferedata(const QDate &data, const QString &mensagem)
{
    if (const auto m = datarecusada(data, mensagem))
        throw Terro(*m);
}

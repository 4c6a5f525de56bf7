/*
 * Decides whether a double or a typed text is an amount of money, and whether a date is one the
 * program keeps. valorrecusado applies its checks in a fixed order: number, limit, whole centavos,
 * then sign. valordigitado parses the text into digit groups, checks the thousands groups, and
 * ends with that same valorrecusado.
 */
#include "common/uvalores.h"

#include "common/ufuncoes.h"
#include "platform/core/terro.h"

#include <QStringList>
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
    // The tolerance grows with the amount, so the rounding error of large products is not taken
    // for a fraction. Example: 10.13 gives 1012.9999999999999, within 1e-4, and is accepted.
    // 10.135 gives 1013.5 and is refused.
    const double folga =
        std::max(1e-4, 8 * std::numeric_limits<double>::epsilon() * std::fabs(centavos));
    if (std::fabs(centavos - std::round(centavos)) > folga)
        return mensagemvalorcentavos();
    // The sign is checked last, so -0,005 gets the centavos message. With positivo, zero gets its
    // own message.
    if (sinal == Tsinal::positivo && valor <= 0)
        return valor == 0 ? mensagemvalorzero() : mensagemvalornegativo();
    if (sinal == Tsinal::naonegativo && valor < 0)
        return mensagemvalornegativo();
    return std::nullopt;
}

namespace {

bool separador(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char('.');
}

} // namespace

Tvalordigitado valordigitado(const QString &texto, Tsinal sinal, bool arredonda)
{
    Tvalordigitado r;
    // Blanks of any kind (a pasted "R$\u00a01.234,56") only separate.
    QString t;
    for (QChar c : texto)
        if (!c.isSpace())
            t += c;
    // A blank text is judged as 0, so with positivo it gets the "maior que zero" message.
    if (t.isEmpty()) {
        if (const auto m = valorrecusado(0, sinal))
            r.recusa = *m;
        else
            r.valor = 0.0;
        return r;
    }
    bool negativo = false;
    qsizetype i = 0;
    // Takes a single minus, either before or after "R$", so "-R$10" and "R$-10" are both negative.
    // In "--10" the second minus stops the digit loop and the text is refused.
    auto sinalmenos = [&] {
        if (!negativo && i < t.size() && t.at(i) == QLatin1Char('-')) {
            negativo = true;
            ++i;
        }
    };
    sinalmenos();
    if (t.mid(i, 2).compare(QLatin1String("R$"), Qt::CaseInsensitive) == 0)
        i += 2;
    sinalmenos();
    // Digits in groups between separators, nothing else.
    QStringList grupos{QString()};
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            grupos.last() += c;
        else if (separador(c))
            grupos << QString();
        else
            break;
    }
    bool digitos = false;
    for (const QString &g : std::as_const(grupos))
        digitos = digitos || !g.isEmpty();
    bool valido = i == t.size() && digitos;
    QString inteiro = grupos.first();
    QString decimais;
    if (valido && grupos.size() > 1) {
        decimais = grupos.last();
        // Thousands: the first group of one to three digits, the others of three.
        const qsizetype milhares = grupos.size() - 1;
        // With two or more separators, the first group must hold one to three digits and each
        // middle group exactly three. So "1234.567,8" and "1.23,45" are refused, while ",5" is
        // 0,5.
        if (milhares > 1 && (inteiro.isEmpty() || inteiro.size() > 3))
            valido = false;
        for (qsizetype g = 1; valido && g < milhares; ++g) {
            valido = grupos.at(g).size() == 3;
            inteiro += grupos.at(g);
        }
    }
    if (!valido) {
        r.recusa = mensagemvalorinvalido();
        return r;
    }
    // Past thirteen integer digits the amount is above the limit, however a double reads it.
    while (inteiro.size() > 1 && inteiro.startsWith(QLatin1Char('0')))
        inteiro.remove(0, 1);
    if (inteiro.size() > 13) {
        r.recusa = mensagemvalorlimite();
        return r;
    }
    bool ok = false;
    double v = QString((inteiro.isEmpty() ? QStringLiteral("0") : inteiro) + QLatin1Char('.') +
                       (decimais.isEmpty() ? QStringLiteral("0") : decimais))
                   .toDouble(&ok);
    if (!ok) {
        r.recusa = mensagemvalorinvalido();
        return r;
    }
    if (negativo)
        v = -v;
    // The rounding comes before valorrecusado, so "1,005" is rounded instead of being refused for
    // its third decimal.
    if (arredonda)
        v = arredondaabnt(v, 2);
    if (const auto m = valorrecusado(v, sinal)) {
        r.recusa = *m;
        return r;
    }
    // "-0,00" negates to -0.0, which is stored as 0.0.
    r.valor = v == 0 ? 0.0 : v; // never "-0"
    return r;
}

void conferevalor(double valor, Tsinal sinal)
{
    if (const auto m = valorrecusado(valor, sinal))
        throw Terro(*m);
}

std::optional<QString> datarecusada(const QDate &data, const QString &mensagem)
{
    // The caller's message is returned for an invalid date and for any year outside 1900 to 2199.
    if (!data.isValid() || data.year() < 1900 || data.year() > 2199)
        return mensagem;
    return std::nullopt;
}

void conferedata(const QDate &data, const QString &mensagem)
{
    if (const auto m = datarecusada(data, mensagem))
        throw Terro(*m);
}

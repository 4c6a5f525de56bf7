#pragma once

// What a money operation accepts as an amount or a date, whoever calls it: the logic refuses what
// is not money or not a date itself, and the windows refuse the same texts with the same messages
// before they ask anything.
#include <QDate>
#include <QString>
#include <optional>

// The largest amount kept to the centavo: a double holds every centavo up to here and no further.
inline constexpr double valormaximo = 9999999999999.99;

enum class Tsinal {
    positivo,    // above 0: what is received, paid or moved
    naonegativo, // 0 allowed: a discount, a credit limit
    qualquer,    // either sign: a correction
};

// Why the amount is refused, or nothing when it is money: a number, within the limit, in whole
// centavos, of the sign asked.
std::optional<QString> valorrecusado(double valor, Tsinal sinal = Tsinal::positivo);
// Throws Terro with that message.
void conferevalor(double valor, Tsinal sinal = Tsinal::positivo);

// Why the date is refused (`mensagem`), or nothing: a real calendar date of the years the
// program keeps (1900 to 2199); a written NULL would leave a row without its date.
std::optional<QString> datarecusada(const QDate &data, const QString &mensagem);
void conferedata(const QDate &data, const QString &mensagem);

// An amount as a person types or pastes it: "1.234,56", "1234,56", "R$ 1.234,56", "-10,00". A
// point counts as a comma (the keypad's); with more than one separator every one but the last
// separates thousands, in groups of three, so "1.500" is 1,50 and "1.234.567" has three decimals.
// Blank is 0. `valor` is set when the text is an amount `valorrecusado` accepts with that sign
// (with `arredonda`, decimals past the centavo are rounded instead of refused: the rates shown as
// money text); otherwise `recusa` says why, with the shared messages.
struct Tvalordigitado {
    std::optional<double> valor;
    QString recusa;
};
Tvalordigitado valordigitado(const QString &texto, Tsinal sinal = Tsinal::qualquer,
                             bool arredonda = false);

// Messages shared by the windows and the operations.
QString mensagemvalorinvalido();
QString mensagemvalorzero();
QString mensagemvalornegativo();
QString mensagemvalorcentavos();
QString mensagemvalorlimite();

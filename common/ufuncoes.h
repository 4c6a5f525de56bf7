#pragma once

// The functions every window shares: money, quantity and rate texts; dates; fixed-width text for
// printed documents; documents; files; the workstation. Brazilian formats throughout, whatever the
// machine's locale: decimal comma, thousands point, dates as dd/mm/yyyy.

#include "platform/core/terro.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

// --- Money, quantity and rate texts -------------------------------------------------------------

// ABNT NBR 5891 rounding to `casas` decimals, as the shop's receipts have always done it (with a
// tolerance of 0.00001 for the "exactly half" case).
double arredondaabnt(double valor, int casas);

// formatavalor, formatataxa and numerosql throw Terro for a value that is no number (NaN,
// infinity).
// Right-aligned in 14 characters, or wider when the number needs it: never a digit or the sign
// dropped.
QString formatavalor(double valor); // "###,###,##0.00"
QString formataqtde(double valor);  // "##,###,##0.000"
QString formatataxa(double valor);  // "###,###,##0.00000"
QString formatatextovalor(const QString &texto);
QString numerosql(double valor); // 1234.5 -> "1234.50000"; never an exponent
// Dates and times in statements: 'yyyy-mm-dd' and 'hh:mm:ss' with their quotes; null when invalid.
QString datasql(const QDate &data);
QString horasql(const QTime &hora);

// Digits, "," and "-" of the text read as a number with a decimal comma; "" is 0.
// Throws Terro when what is left is no number ("abc", "1-2").
double valordotexto(const QString &texto);
// The same rule for a window that only tests a text: no value instead of the error.
std::optional<double> valordotextoopcional(const QString &texto);

// --- Truth, dates and times ---------------------------------------------------------------------

bool textoverdadeiro(const QString &texto);

// dd/mm/yyyy (also d/m/yy and d/m, as typed); nullopt when the text is no date.
std::optional<QDate> textoparadata(const QString &texto);
std::optional<QTime> textoparahora(const QString &texto);
QString datatexto(const QDate &data); // dd/mm/yyyy, empty for an invalid date

bool datavalida(const QString &texto);
bool horavalida(const QString &texto);
QString primeirodiames();
QString ultimodiames();
QString diadasemana(const QString &data); // empty when the text is no date
QString nomemes(int mes);

// --- Fixed-width text ---------------------------------------------------------------------------

QString espacos(int n);
QString alinhadireita(const QString &texto, int n);
QString alinhaesquerda(const QString &texto, int n);
QString centraliza(const QString &texto, int n);
QString zeros(qint64 numero, int n);
// An item of a list of codes, "001 LOJA": the code's last three digits, zero-padded, a blank and
// the description.
QString itemdecodigo(qint64 codigo, const QString &descricao);
// The code an item of such a list starts with; -1 when it starts with no number.
int codigodalista(const QString &item);

template<typename T> T escolhe(bool condicao, const T &seVerdadeiro, const T &seFalso)
{
    return condicao ? seVerdadeiro : seFalso;
}

// --- Digits and documents -----------------------------------------------------------------------

QString apenasdigitos(const QString &texto);
bool enumero(const QString &texto);
bool validadocumento(const QString &texto);
bool validagtin(const QString &texto);
QString digitoean13(const QString &dozedigitos);
QString formatacnpj(const QString &cnpj);
QString formatacpf(const QString &cpf);
// A CPF or CNPJ written any way, as the look-ups send it: an alphanumeric CNPJ keeps its letters
// (upper case, "12ABC34501DE35"); anything else keeps its digits.
QString chavedocumento(const QString &texto);
// A postcode as the register keeps it, "99999-999", from its 8 digits written any way
// ("01.310-100", "01310100"); any other text comes back as it is.
QString formatacep(const QString &cep);
QString formataie(const QString &ie, const QString &uf);
QString semacentos(const QString &texto);
// Throws Terro for a value that is no number or lies past the 64-bit count of centavos.
QString valorextenso(double valor);

// --- Files --------------------------------------------------------------------------------------

QString pastatrabalho(); // the folder the program was started in
QString pastatemp();     // "temp" under the working folder

// Appends the line and CR LF to the file of that name in "temp" (the trace of an operation's
// script).
void gravalog(const QString &linha, const QString &arquivo);
QString lerarquivobruto(const QString &caminho);
qint64 tamanhoarquivo(const QString &caminho); // -1 when the file cannot be opened
QString lertextoarquivo(const QString &caminho);
bool gravatextoarquivo(const QString &texto, const QString &caminho);

// --- The workstation ----------------------------------------------------------------------------

QString nomecomputador();
QString ipcomputador(); // throws Terro when the computer's own name has no IPv4 address
void liberamemoria();
QString versaoprograma();

#pragma once

#include <QString>
#include <QStringView>

// Brazilian document numbers: CPF, CNPJ (numeric and the alphanumeric form issued since July 2026),
// CEP and GTIN. Written from the public rules; no number is looked up anywhere.
namespace tesorel::fiscal {

// 11 digits exactly (no mask); repeated-digit sequences, which are never issued, are refused.
bool isValidCpf(QStringView digits);
// The nine digits of a CPF, or the twelve characters of a CNPJ, followed by their check digits.
QString completeCpf(QStringView nine);
QString completeCnpj(QStringView twelve);

// 14 characters exactly (no mask): twelve of 0-9/A-Z then two check digits; each character is
// valued as its code minus 48, so a numeric CNPJ keeps its digits. Lower-case letters are refused
// here: callers upper-case typed text first (normalizeCnpj).
bool isValidCnpj(QStringView cnpj);

// Typed CNPJ text without its mask characters (".", "/", "-", blanks), letters upper-cased.
// Empty when anything else is in it or the length is not 14.
QString normalizeCnpj(QStringView text);

// "99.999.999/9999-99" over 14 characters (digits or letters); any other length comes back
// unchanged.
QString formatCnpj(QStringView cnpj);
// "999.999.999-99" over 11 digits; any other length comes back unchanged.
QString formatCpf(QStringView digits);

// 8 digits once "-" and "." are removed.
bool isValidCep(QStringView text);

// GTIN-8, -12, -13 or -14 with the right GS1 check digit; digits only.
bool isValidGtin(QStringView digits);
// GS1 check digit of the digits given (the code without its check digit); -1 if not all digits.
// An empty string is no code either: -1.
int gtinCheckDigit(QStringView digitsWithoutCheck);

} // namespace tesorel::fiscal

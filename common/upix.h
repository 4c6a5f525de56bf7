#pragma once

#include <QString>

// The shop's Pix receiving account, from the settings file "tesorel.ini" of the working folder (or
// the environment, as every setting): pix/chave, pix/nome (the name the payer's bank shows) and
// pix/cidade.
struct Tpix {
    QString chave;  // as the payload carries it (a CPF without its mask, ...)
    QString nome;   // folded to ASCII and cut to 25
    QString cidade; // folded to ASCII and cut to 15
};

// Throws Terro saying which setting is missing or wrong.
Tpix configuracaopix();

// The static BR Code for an amount (not positive: the payer types it) with a title's document as
// reference; throws Terro when the settings are missing or wrong.
QString brcodepix(double valor, const QString &documento);
// The same with settings already read.
QString brcodepix(const Tpix &pix, double valor, const QString &documento);

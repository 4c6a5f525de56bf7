#pragma once

#include "platform/rawprint/escpos.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The printer models of the workstation ("iescpos"): the commands and widths the plain-text
// documents are printed with. An empty model text means the workstation's default model
// ("path".TA_Impressora_modelo).

// Makes the model current in "iescpos"; false when the code is not a positive number or no such
// model exists.
bool localizaescpos(const QString &modelo);

QByteArray comandogaveta(const QString &modelo);
QByteArray comandoguilhotina(const QString &modelo);
QByteArray comandoinicializar(const QString &modelo);
QByteArray ativacomprimido(const QString &modelo);
QByteArray desativacomprimido(const QString &modelo);
QByteArray ativanegrito(const QString &modelo);
QByteArray desativanegrito(const QString &modelo);
QByteArray ativaexpandido(const QString &modelo);
QByteArray desativaexpandido(const QString &modelo);

// The QR code of the data (a Pix BR Code) when the model prints them (its "qrcode" is filled in);
// no bytes otherwise, and the caller prints the text instead.
QByteArray comandoqrcode(const QString &modelo, const QByteArray &dados);

// Blank lines before the cut: 0 without a model. Throws Terro when the model's `avanco` is empty.
int linhasavanco(const QString &modelo);
// Characters per line: 40 without a model or when its width is not positive.
int larguraimpressora(const QString &modelo);

// The model's commands and widths, or nothing when there is no such model.
std::optional<tesorel::rawprint::PrinterModel> modeloimpressora(const QString &modelo);
// The company heading of receipts, from "sistema" (reopened).
tesorel::rawprint::ReceiptCompany empresarecibo();

#pragma once

// The settlement receipt ("RECIBO DE PAGAMENTO"), printed before the settlement is written: the
// body lines of the 40- and 80-column receipts for the terminal printer, and the memo of the
// receipt report.
#include "app/urelatorio.h"
#include "common/upix.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct Trecibocr {
    QString codigo;
    QString nome;
    QString descricao;
    QString documento;
    QDate data;
    QDate vencimento;
    QDate pagamento;
    double valor = 0;
    QString recebido; // the amount received as its field shows it
    int atraso = 0;   // days late today
    double juro = 0;  // stored
    double multa = 0; //
    int tolerancia = 0;
    double corrigido = 0;
    QString forma;
    QStringList pix; // a Pix payment's proof (comprovantepix); empty for any other form
};

QStringList recibo40(const Trecibocr &r);
QStringList recibo80(const Trecibocr &r);
// The memo of the receipt report; the charge lines only for a title late today.
QStringList memorecibo(const Trecibocr &r);

// Pix on the shop's documents. No key set: none, the documents as they always were. Settings
// that make codes: `pix`. Settings there but wrong: no code either, and `aviso` says why, for the
// user to be told on every print that goes without it.
struct Tpixdocumento {
    std::optional<Tpix> pix;
    QString aviso;
};
Tpixdocumento pixdocumento();

// The shop's static Pix BR Code for an amount, the title's document as its reference; empty when
// the shop has no Pix key (pix/chave). Throws Terro when the Pix settings are there but wrong.
QString pixdotitulo(double valor, const QString &documento);

// Whether the form of payment is Pix ("PIX", "Pix", "PAGAMENTO PIX"): the word on its own.
bool formapix(const QString &forma);
// What a receipt of a Pix payment carries as proof: the key the money went to and the reference
// the payer's bank shows. Never a code to scan: a receipt asks for no money.
QStringList comprovantepix(const Tpix &pix, const QString &documento);

// The terminal receipt as the printer gets it (see receiptLines).
QList<QByteArray> cupomrecibo(const QStringList &linhas, const QString &modelo);

// The receipt report: the company heading, the title, "Emitido em.:" with the date and the time
// it is printed, the memo lines and the space for the stamp.
class Tqrrecibocr : public Trelatorio {
public:
    Tqrrecibocr(const QString &titulo, const QDate &emissao, const QStringList &memo);
};

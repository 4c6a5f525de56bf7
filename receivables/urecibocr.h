#pragma once

// The settlement receipt ("RECIBO DE PAGAMENTO"), printed before the settlement is written: the
// body lines of the 40- and 80-column receipts for the terminal printer, and the memo of the
// receipt report.
#include "app/urelatorio.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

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
};

QStringList recibo40(const Trecibocr &r);
QStringList recibo80(const Trecibocr &r);
// The memo of the receipt report; the charge lines only for a title late today.
QStringList memorecibo(const Trecibocr &r);

// The shop's static Pix BR Code for an amount, the title's document as its reference; empty when
// the shop has no Pix key (pix/chave), so that its documents stay as they always were. Throws Terro
// when the Pix settings are there but wrong.
QString pixdotitulo(double valor, const QString &documento);

// The terminal receipt as the printer gets it (see receiptLines), with the Pix QR code under the
// lines when there is a payload and the model has a QR command. Without one the payload is left
// out: text that long cannot be copied off paper, nor typed by the payer.
QList<QByteArray> cupomrecibo(const QStringList &linhas, const QString &modelo, const QString &pix);

// The receipt report: the company heading, the title, "Emitido em.:" with the date and the time
// it is printed, the memo lines, the Pix QR code when there is a payload, and the space for the
// stamp.
class Tqrrecibocr : public Trelatorio {
public:
    Tqrrecibocr(const QString &titulo, const QDate &emissao, const QStringList &memo,
                const QString &pix = QString());
};

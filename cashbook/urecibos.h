#pragma once

// The plain-text receipts of the cash book, byte for byte as the shop's printers get them (code
// page 1252, each line ended by CR LF): the transfer receipt and the free receipt of an outflow,
// in 40 and 80 columns; and the text of their page forms.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the receipts print of the company ("sistema").
struct Tempresarecibo {
    QString fantasia;
    QString razao;
    QString endereco;
    QString telefone;
    QString email;
};
Tempresarecibo empresadocaixa(); // from "sistema", reopened

// A transfer's receipt: what the window shows, as shown.
struct Trecibotransf {
    QString descricao;
    QString data; // as typed
    QString documento;
    QString valor; // the amount box as shown (money text)
    double quantia = 0;
    QString saida;   // source operator: code + " " + name
    QString entrada; // destination operator
};

// Condensed print of the workstation's printer model (empty without one) wraps the company lines
// of the 40-column transfer receipt.
QList<QByteArray> recibotransf40(const Tempresarecibo &e, const Trecibotransf &r,
                                 const QByteArray &ativacomprimido,
                                 const QByteArray &desativacomprimido);
QList<QByteArray> recibotransf80(const Tempresarecibo &e, const Trecibotransf &r);
// Lines 9 to 20 of the text receipt: the framed text of the page receipt.
QStringList textorecibotransf(const Trecibotransf &r);

// A free receipt of a payment the shop made.
struct Trecibolivre {
    QString data;
    QString documento;
    QString valor; // as shown
    double quantia = 0;
    QString descricao;
    QString nome; // who received the money
};

QList<QByteArray> recibolivre40(const Tempresarecibo &e, const Trecibolivre &r);
QList<QByteArray> recibolivre80(const Tempresarecibo &e, const Trecibolivre &r);
// The memo lines of the page receipt.
QStringList textorecibolivre(const Tempresarecibo &e, const Trecibolivre &r);

// The file's bytes: every line and CR LF.
QByteArray arquivorecibo(const QList<QByteArray> &linhas);

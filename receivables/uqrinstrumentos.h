#pragma once

// The credit instruments of a receivable title: the promissory note, the duplicata and the payment
// booklet, filled from the title, its customer and the company.
#include "app/urelatorio.h"
#include "common/upix.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <optional>

namespace tesorel::store {
class Tabela;
}

// The company as the instruments print it ("sistema", reopened; "logo.bmp" of the working folder).
struct Tempresainstrumento {
    QString fantasia, razao, endereco, bairro, cidade, uf, cep, telefone, email, cnpj, ie;
    QImage logo;
};
Tempresainstrumento empresainstrumento();

// A title and its customer, as the browser shows them.
struct Tinstrumento {
    qint64 nro = 0;
    QString codigo, nome, documento;
    QString data, vencimento, valor; // as shown: dd/mm/yyyy and money
    QDate emissao, vencimentodata;
    double nominal = 0;
    QString endereconro, bairro, cidade, uf, cep, cnpj, ie; // the customer's
};
// The current title of the list; nro 0 and an empty code when there is none.
Tinstrumento instrumentodotitulo(const tesorel::store::Tabela *cr);

// The date as the Brazilian long date writes it, in capitals, whatever the machine's language:
// "TERÇA-FEIRA, 5 DE MARÇO DE 2024".
QString dataporextenso(const QDate &data);

// The duplicata's date line: the day in two digits, the month's name, the year.
struct Tdatadaduplicata {
    QString dia, mes, ano;
};
Tdatadaduplicata datadaduplicata(const QDate &emissao);

// "NOTA PROMISSÓRIA" on A4.
class Tqrpromissoria : public Trelatorio {
public:
    Tqrpromissoria(const Tinstrumento &t, const Tempresainstrumento &e);
};

// The duplicata, two identical copies on a Letter page.
class Tqrduplicata : public Trelatorio {
public:
    Tqrduplicata(const Tinstrumento &t, const Tempresainstrumento &e);
};

// The payment booklet: one band per title of the list, from its first row, each a stub and a
// coupon with the document's Code 39 bar code; with the shop's Pix settings (pixdocumento), the
// coupon of an open title also with the Pix QR code of its amount.
class Tqrcarne : public Trelatorio {
public:
    Tqrcarne(tesorel::store::Tabela *cr, const Tempresainstrumento &e,
             const std::optional<Tpix> &pix = std::nullopt);
};

// What the history of a printed instrument says.
inline const QString historicopromissoria = QStringLiteral("IMPRESSÃO PROMISSÓRIA");
inline const QString historicoduplicata = QStringLiteral("IMPRESSÃO DE DUPLICATA");

// Appends a line to the title's history, today, now, by whoever is signed in, in an operation of
// its own. Throws Terro ("Falta digitar o histórico !!") for a blank text, or Terro/ErroBanco when
// the database refuses it: nothing written.
void gravahistoricocr(qint64 nro, const QString &texto);

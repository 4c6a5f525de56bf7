#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace tesorel::store {
class Tabela;
}

// The rules of the promotions that need no screen: writing and removing promotions, finding a
// product by its bar code, and the conditions of the product search.

// A promotion as the entry window gives it.
struct Tpromocao {
    qint64 codigo = 0; // the product
    QString ref;       // the product's reference, as shown
    double venda = 0;  // the promotional price
    QDate dti;
    QTime hi;
    QDate dtf;
    QTime hf;
};

// Writes the promotion in one transaction, `ativo` false. A new one first removes every promotion
// of its product; an altered one is the current row of `ofertas`, and any other promotion of the
// product it now names goes too, so that the point of sale never finds two prices for one product.
// Throws Terro (nothing written) when the database refuses it or the row was changed elsewhere.
void gravapromocao(tesorel::store::Tabela *ofertas, const Tpromocao &p, bool novo);

// The current promotion of `ofertas`, removed in one transaction.
void apagapromocao(tesorel::store::Tabela *ofertas);

// Removes, in one transaction, every promotion that ended before that moment: its end date is
// past, or it is today and its end time is earlier. The others are marked not active. A promotion
// with no end date never ends; one with no end time lasts to the end of its last day.
void limpavencidas(const QDateTime &agora);
// Every promotion, in one transaction.
void limpatudo();

// `produtos`, with no filter, on the product whose bar code is exactly the text (index "barra");
// false when there is none.
bool localizabarra(tesorel::store::Tabela *produtos, const QString &barra);

// The product search by word, when no product begins with the typed text: the text's word pattern
// searched in the product's memo.
QString filtrobuscaprod(const QString &texto);

// The filter of "F10 - Filtrar": the products whose description, application, line, brand,
// references or bar code contain the text, its inner blanks standing for any characters. "%", "_"
// and "\" typed are searched as themselves; empty when the text is.
QString filtroprodutos(const QString &texto);

// What the window leaves on `produtos` when the search is cancelled: no product.
QString filtrosemproduto();

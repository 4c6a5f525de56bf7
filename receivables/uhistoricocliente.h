#pragma once

// The customer history: every sale of a customer with its items and services, and every title of
// the customer with what was received and what is open, as lines of fixed-width text printed one
// a row.
#include "app/urelatorio.h"

#include <QString>
#include <QStringList>

namespace tesorel::store {
class Tabela;
}

// The lines of the history of the customer with that code: the sales not cancelled, in their
// order, then the titles in the order the receivables list has now, with their sums.
QStringList linhashistoricocliente(qint64 codigo);

// "Histórico de cliente": the lines of the list table, one a row, under the company heading.
class Tqrhistoricocliente : public Trelatorio {
public:
    Tqrhistoricocliente(tesorel::store::Tabela *lista, const QString &titulo);
};

// Finds the customer by its code and fills the list table of Tdmr with its history; the report's
// title ("HISTÓRICO DE CLIENTE - " + code + " " + name) goes to `titulo`. False, nothing filled,
// when there is no such customer. The customer table's filter, order and row are kept; the
// receivables list is not touched.
bool preparahistoricocliente(qint64 codigo, QString *titulo);

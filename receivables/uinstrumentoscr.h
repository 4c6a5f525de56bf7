#pragma once

// What the receivables browser prints around a title: the customer history, and the promissory
// note, duplicata and booklet, each to the preview or the printer as the workstation says.
#include <QtGlobal>

class QWidget;
namespace tesorel::store {
class Tabela;
}

// The customer history in the preview; false, nothing shown, when there is no such customer.
bool historicocliente(qint64 codigo);

// For the current title of the list; a printed note or duplicata goes into its history.
void imprimepromissoria(tesorel::store::Tabela *cr);
void imprimeduplicata(tesorel::store::Tabela *cr);
// Every title of the list, from its first row.
void imprimecarne(tesorel::store::Tabela *cr);

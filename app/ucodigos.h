#pragma once

// The lists of codes of every window (cost centres, accounts): one item per row, "001 LOJA"
// (itemdecodigo and codigodalista, common/ufuncoes.h), and a list that drops down when the user
// goes into it.
#include <QString>

class QComboBox;
namespace tesorel::store {
class Tabela;
}

// One item per row of the table (its "codigo" and "descricao"), in the order it is open in.
void preenchecodigos(QComboBox *lista, tesorel::store::Tabela *tabela);
// The last item whose code is that one; -1 when none.
int itemdocodigo(const QComboBox *lista, qint64 codigo);
// Makes that item the current one; false (the list as it was) when there is none.
bool selecionacodigo(QComboBox *lista, qint64 codigo);
// Every row of the table, read afresh without filter and in its key's order, with that code's item
// current (the first item when none has it).
void listacodigos(QComboBox *lista, tesorel::store::Tabela *tabela, qint64 codigo);

// The list drops down when the user goes into the box (by the keyboard or a focus move of the
// window); in the dropped list, Enter takes the highlighted item and then acts as Enter in the box,
// and the function keys close the list and reach the box.
void abreaoentrar(QComboBox *lista);

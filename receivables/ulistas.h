#pragma once

// What the receivables windows share about their lists of codes (cost centres, accounts): items
// made of the code in three digits, a blank and the description, and a list that drops down when
// the user goes into it.
#include <QString>

class QComboBox;
namespace tesorel::store {
class Tabela;
}

// "001 LOJA": the code's last three digits, zero-padded, a blank and the description.
QString itemdecodigo(qint64 codigo, const QString &descricao);
// The code an item starts with; -1 when it starts with no number.
int codigodalista(const QString &item);

// One item per row of the table (its "codigo" and "descricao"), in the order it is open in.
void preenchecodigos(QComboBox *lista, tesorel::store::Tabela *tabela);
// The last item whose code is that one; -1 when none.
int itemdocodigo(const QComboBox *lista, qint64 codigo);

// The list drops down when the user goes into the box (by the keyboard or a focus move of the
// window); in the dropped list, Enter takes the highlighted item and then acts as Enter in the box,
// and the function keys close the list and reach the box.
void abreaoentrar(QComboBox *lista);

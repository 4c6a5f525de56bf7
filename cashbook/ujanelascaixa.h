#pragma once

// What the cash book's windows share: the operator boxes and the text receipts' printing.
#include "app/uformulario.h"

#include <QByteArray>
#include <QList>

class QLineEdit;

// An employee code box with its name beside it: "0" or the "..." open the employee lookup, a code
// is looked up with localizafuncionario.
Tregracodigo regrafuncionario(QWidget *janela, QLineEdit *codigo, QLineEdit *nome);

// Writes the receipt into "temp.txt" of the working folder (replaced each time) and sends the file
// to the document printer. What went wrong is said to the user; false then.
bool imprimetexto(const QList<QByteArray> &linhas);

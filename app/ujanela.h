#pragma once

// The pieces every window is laid out with, one of each: a button captioned with its key, the
// window's heading, a control with its caption in a form's grid, controls side by side and a
// total box the user only reads.
#include "platform/ui/campo.h"

#include <QDate>
#include <QString>
#include <initializer_list>
#include <utility>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// A button that never takes the keyboard nor answers Enter by itself: the window's keys do.
QPushButton *botao(QWidget *pai, const QString &texto, const char *nome, const QString &dica = {});
// The window's heading: its caption, large and bold.
QLabel *cabecalho(QWidget *pai, const QString &texto);
// The control with its caption above it, in one cell of a form's grid (over `colunas` columns).
void poe(QGridLayout *grade, QWidget *pai, const QString &rotulo, QWidget *w, int linha,
         int coluna, int colunas = 1);
// Controls side by side in one cell, each with its stretch.
QWidget *lado(QWidget *pai, std::initializer_list<std::pair<QWidget *, int>> controles);
// A total or figure the user only reads: right-aligned, never focused; at most `largura` pixels
// wide when given.
QLineEdit *caixatotal(QWidget *pai, const char *nome, int largura = 0);

// The period of a browser's filter ("F10 - Filtragem"): two date boxes, named edtdti and edtdtf,
// whose empty or invalid text reads as the first and the last day of this month, and is written
// so when the box is left.
struct Tperiodo {
    tesorel::ui::Campo *edtdti = nullptr;
    tesorel::ui::Campo *edtdtf = nullptr;

    void cria(QWidget *pai);
    QDate inicio() const;
    QDate fim() const;
    // Both boxes written as the dates they read as.
    void valida();
    // This month.
    void mes();
};

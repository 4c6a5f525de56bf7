#pragma once

#include <QDialog>

class QPushButton;

// "Forma de impressão": how a receipt is printed. F2 the report, F3 the 40-column mini printer,
// F5 the 80-column dot-matrix printer; Esc prints nothing.
class Tfrmformaimpressao : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmformaimpressao(QWidget *parent = nullptr);

    enum { nenhuma = -1, windows = 0, colunas40 = 1, colunas80 = 2 };
    int escolha = nenhuma;

    QPushButton *btwindows, *bt40, *bt80, *btvolta;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void escolhe(int forma);
};

// The form chosen; -1 when the window was left with Esc.
int formaimpressao(QWidget *pai);

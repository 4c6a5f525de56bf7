#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The attention window with a box of text lines under its two message lines.
class Tfrmalerta2 : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmalerta2(QWidget *parent = nullptr);

    int tipo = 0;
    bool confirmar = false;

    QLabel *alerta1;
    QLabel *alerta2;
    QPlainTextEdit *obs;
    QPushButton *btok;
    QPushButton *btcancela;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

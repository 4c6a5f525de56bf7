#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Alerta": the stored note of the party current in "cliente", shown when the party is chosen.
class Tfrmavisocli : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmavisocli(QWidget *parent = nullptr);

    QLineEdit *edtcodigo;
    QLineEdit *edtnome;
    QPlainTextEdit *memo;
    QPushButton *btvolta;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

class QLabel;
class QPushButton;
class QFrame;

// The attention window every message of the program goes through.
class Tfrmalerta : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmalerta(QWidget *parent = nullptr, int larguraTela = -1);

    int tipo = 0;    // 0 message, 1 confirmation, 2 or more: Esc only
    int escolha = 0; // 1 when the user confirmed

    QFrame *painel;
    QLabel *alerta1;
    QLabel *alerta2;
    QPushButton *btok;
    QPushButton *btcancela;

    static constexpr int larguraNormal = 1253;
    static constexpr int larguraPequena = 990;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void btokClick();
    void btcancelaClick();
};

// The window a dialog opened now belongs to: the modal one on top, else the active one.
QWidget *janelaativa();

// Shows the text (kind 0: a message; kind 1: a confirmation) and answers whether it was confirmed.
bool exibealerta(const QString &texto, int tipo);

// Two lines; with `linhas`, a box of text lines under them (Tfrmalerta2).
bool exibealerta2(const QString &linha1, const QString &linha2,
                  const std::optional<QStringList> &linhas, int tipo);

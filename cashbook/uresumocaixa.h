#pragma once

#include "app/uformulario.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace tesorel::ui {
class Grade;
}

// "Resumo de caixa": the rows of the cash book's condition summed by form of payment and by kind
// of entry, for every workstation or one.
class Tfrmresumocaixa : public Tformulario {
    Q_OBJECT
public:
    Tfrmresumocaixa(const QString &condicao, const QString &inicio, const QString &fim,
                    double anterior, QWidget *parent = nullptr);

    QLabel *lbtitulo;
    QComboBox *cbterminal;
    tesorel::ui::Grade *dbgridformas, *dbgridtipos;
    QLineEdit *edtinicio, *edtfim, *edtanterior, *edtentradas, *edtsaidas, *edtmovimento, *edtfinal;
    QPushButton *btfiltrar, *btimprime, *btvolta;

    // Sums for the terminal chosen.
    void calcula();
    void imprime();

protected:
    void abre() override;
    bool teclafuncao(int key, Qt::KeyboardModifiers mods) override;
    void esc() override;
    void done(int r) override;

private:
    QString m_condicao;
    double m_anterior;
    double m_entradas = 0, m_saidas = 0;
};

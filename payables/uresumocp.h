#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
namespace tesorel::ui {
class Grade;
}

// "Resumo de débitos por fornecedor": what is still owed to each supplier, and the sum of it.
class Tfrmresumocp : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmresumocp(QWidget *parent = nullptr);

    tesorel::ui::Grade *dbgrid;
    QLineEdit *edttotal;
    QPushButton *btimprime, *btexporta, *btvolta;

    double total() const { return m_total; }
    void imprime();

private:
    double m_total = 0;
};

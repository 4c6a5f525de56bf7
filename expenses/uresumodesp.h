#pragma once

#include <QDate>
#include <QDialog>

class QLineEdit;
class QPushButton;
namespace tesorel::ui {
class Grade;
}

// "Resumo diário de Despesas": the total of each day of the browser's expenses.
class Tfrmresumodesp : public QDialog {
    Q_OBJECT
public:
    // condicao: the browser's condition; total: the browser's total, shown as it is.
    Tfrmresumodesp(QWidget *parent, const QString &condicao, const QDate &inicio, const QDate &fim,
                   double total);

    tesorel::ui::Grade *dbgrid;
    QLineEdit *edttotal;
    QPushButton *btimprime, *btexporta, *btvolta;

    void imprime();

private:
    QDate m_inicio, m_fim;
    double m_total;
};

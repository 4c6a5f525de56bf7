#pragma once

#include "receivables/uaging.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The aging of receivables or of payables: the date and the bands typed by the user, the sums per
// party in a grid, to the preview, a PDF file or a CSV file.
class Tfrmaging : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmaging(Tcarteira carteira, QWidget *parent = nullptr);

    QLineEdit *edtdata, *edtfaixas;
    QTableView *grade;
    QPushButton *btcalcula, *btimprime, *btpdf, *btcsv, *btvolta;

    const Taging &aging() const { return m_aging; }
    QStandardItemModel *modelo() const { return m_modelo; }

    bool calcula(); // false when the date or the bands were refused (said to the user)
    void imprime();
    void gravapdf();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Tcarteira m_carteira;
    Taging m_aging;
    QStandardItemModel *m_modelo;
};

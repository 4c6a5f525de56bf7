#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
namespace tesorel::ui {
class Grade;
class HeaderLayoutKeeper;
} // namespace tesorel::ui

// "Pesquisa em Serviços": picks a service of "servicos"; the choice is the table's current row.
class Tfrmbuscaserv : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbuscaserv(QWidget *parent = nullptr);

    tesorel::ui::Grade *dbgridserv;
    QLineEdit *edtbusca;
    QRadioButton *rgordem[3];
    QPushButton *btok, *btvolta;

    void buscatexto(const QString &texto);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool teclaDaGrade(QKeyEvent *event);
    void ordena(int ordem);
    void volta();

    bool m_aberta = false;
    tesorel::ui::HeaderLayoutKeeper *m_layout = nullptr;
};

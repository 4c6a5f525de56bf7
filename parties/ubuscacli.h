#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace tesorel::ui {
class Grade;
class HeaderLayoutKeeper;
} // namespace tesorel::ui

// "Pesquisa no Cadastro de Clientes": picks a party of "cliente"; the choice is the table's current
// row when the window closes (no row when it was left with Esc).
class Tfrmbuscacli : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbuscacli(QWidget *parent = nullptr);

    QString filtro; // the caller's restriction, e.g. "cliente=true"

    tesorel::ui::Grade *dbgridforn;
    QLineEdit *edtbusca;
    QRadioButton *rgcCodigo, *rgcNome, *rgcCnpj;
    QPushButton *btok, *btvolta, *btnovo, *btalterar, *bthistorico, *btfiltrar, *btdesfiltra;
    QList<QLineEdit *> detalhes; // codigo, nome, fantasia, endereco, numero, bairro, cep, cidade,
                                 // uf, fone, email, cnpj, ie

    // The search text changed: position by name, or filter by words.
    void buscatexto(const QString &texto);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void abre();
    bool teclaDaGrade(QKeyEvent *event);
    void ordena(int ordem);
    void mostraDetalhes();
    void btokClick();
    void btvoltaClick();
    void abrecadastro(bool novo);
    void btfiltrarClick();
    void btdesfiltraClick();

    bool m_aberta = false;
    tesorel::ui::HeaderLayoutKeeper *m_layout = nullptr;
};

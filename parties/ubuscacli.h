#pragma once

#include "app/ubusca.h"

namespace tesorel::ui {
class Campo;
}

// "Pesquisa no Cadastro de Clientes": picks a party of "cliente"; the choice is the table's current
// row when the window closes (no row when it was left with Esc).
class Tfrmbuscacli : public Tjanelabusca {
    Q_OBJECT
public:
    explicit Tfrmbuscacli(QWidget *parent = nullptr);

    QString filtro; // the caller's restriction, e.g. "cliente=true"

    tesorel::ui::Grade *dbgridforn;
    QPushButton *btnovo, *btalterar, *bthistorico, *btfiltrar, *btdesfiltra;
    QList<tesorel::ui::Campo *> detalhes; // codigo, nome, fantasia, endereco, numero, bairro,
                                          // cep, cidade, uf, fone, email, cnpj, ie

protected:
    void abre() override;
    void cancela() override;
    void escolhe() override;

private:
    void mostraDetalhes();
    void abrecadastro(bool novo);
    void btfiltrarClick();
    void btdesfiltraClick();
};

#pragma once

// The state tax authority's register of a CNPJ: the query window and the call that fills a
// partner's record from it.
#include "app/uformulario.h"
#include "suite/uwebservice.h"

class QPushButton;

class Tfrmbuscacnpjsefaz : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmbuscacnpjsefaz(QWidget *parent = nullptr);

    Campo *edtcnpj, *edtuf;
    Campo *edtnome, *edtfantasia, *edtcep, *edtendereco, *edtnumero, *edtcomplemento, *edtbairro,
        *edtcidade, *edtie;
    QPushButton *btbuscacnpj, *btok, *btcancela;

    void btbuscacnpjClick();
    void btokClick();
    void btcancelaClick();

protected:
    void abre() override;
    void esc() override;

private:
    QList<Campo *> respostas() const;
};

// Opens the window with the CNPJ and UF given; afterwards the record holds its boxes, and
// `consultou` says whether a name came back.
TCadastro_cliente consultacnpjsefaz(const QString &cnpj, const QString &uf);

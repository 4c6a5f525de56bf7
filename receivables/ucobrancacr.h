#pragma once

// The windows of bank collection: the slips printed from the receivables list, the agreements
// with the banks and what is done with each (remittance, return, slips as PDF), an agreement's
// form, and the preview of a return before it settles anything.
#include "app/uformulario.h"
#include "app/unavegador.h"
#include "receivables/ucobranca.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

// F8 in the receivables list: the slips of the marked titles, or of the current one, printed.
void imprimeboletos(tesorel::store::Tabela *titulos);

// "Cobrança bancária": the agreements, over the receivables list it was opened from (its marked
// titles are what a remittance sends and what the PDF holds).
class Tfrmcobranca : public Tnavegador {
    Q_OBJECT
public:
    Tfrmcobranca(tesorel::store::Tabela *titulos, QWidget *parent = nullptr);

    Tlista *dbgridbancos;
    QPushButton *btnovo, *btaltera, *btremessa, *btretorno, *btpdf, *btvolta;
    QCheckBox *cbreenvia; // "Reenviar os já enviados"

    void novo();
    void altera();
    void remessa();
    void retorno();
    void boletospdf();

protected:
    void abre() override;

private:
    tesorel::store::Tabela *m_titulos;
};

class Tfrmedtbanco : public Tformulario {
    Q_OBJECT
public:
    Tfrmedtbanco(const Tbanco &banco, QWidget *parent = nullptr);

    Campo *edtdescricao, *edtagencia, *edtagenciadv, *edtconta, *edtcontadv, *edtconvenio,
        *edtcarteira, *edtvariacao, *edtbeneficiario, *edtcnpj, *edtlocal, *edtinstrucoes,
        *edtpasta, *edtproximo;
    QComboBox *cbbanco, *cbconta;
    QPushButton *btsalvar, *btvolta;

    void btsalvarClick();

protected:
    void abre() override;

private:
    Tbanco m_banco;
};

// What a return will do, line by line; F2 settles.
class Tfrmretorno : public Tformulario {
    Q_OBJECT
public:
    Tfrmretorno(const Tprevia &previa, QWidget *parent = nullptr);

    QTableWidget *gridlinhas;
    QLabel *lbresumo;
    QPushButton *btquita, *btvolta;
    int quitados = -1; // how many the confirmation settled; -1 when not confirmed

    void btquitaClick();

protected:
    bool teclafuncao(int key, Qt::KeyboardModifiers mods) override;

private:
    Tprevia m_previa;
};

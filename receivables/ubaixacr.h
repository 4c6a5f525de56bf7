#pragma once

#include "app/uformulario.h"
#include "receivables/uquitacaocr.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
namespace tesorel::store {
class Tabela;
}
namespace tesorel::ui {
class Memo;
}

// "Quitação de título a receber": settles the title that is the current row of "cr". Its charges
// are computed to the payment date and stored when it opens and on F7.
class Tfrmbaixacr : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmbaixacr(QWidget *parent = nullptr);

    Campo *edtdata, *edtcodigo, *edtnome, *edtdocumento, *edtdescricao, *edtvalor, *edtvencimento,
        *edtmultap, *edtjurosp, *edttolerancia, *edtatraso, *edtvljuros, *edtvlmulta,
        *edtvlcorrigido, *edtdtatualiza, *edtdtpgto, *edtforma, *edtsaldo;
    Tcampovalor *edtpgto;
    QComboBox *cbtipocr, *cbcc, *cbtipo;
    QCheckBox *cbnovo;
    tesorel::ui::Memo *edtobs;
    QPushButton *btatualiza, *btok, *btvolta;
    // The Pix QR code of the amount being paid; hidden when the shop has no Pix key, the reason
    // when its Pix settings are wrong.
    QLabel *lblpix;
    // The BR Code the QR code shows now; empty when none is shown.
    QString pix() const { return m_pix; }

    void btatualizaClick(); // "F7 - Atualizar cálculo"
    void btokClick();       // "&Quitar"

protected:
    void abre() override;
    bool teclafuncao(int key, Qt::KeyboardModifiers mods) override;
    void esc() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mostratitulo(); // the title's fields as "cr" holds them now
    void edtdtpgtoExit();
    void calculasaldo();
    void escolheforma();
    QDate datapagamento();
    bool imprimerecibo(); // true when a receipt was printed
    void atualizapix();

    Tquitacao m_titulo;
    QString m_pix;
};

// The bulk settlement of the marked titles of a list: the total asked to be confirmed, the form
// of payment chosen in the list of forms, then every marked open title settled.
void quitacaoemmassa(QWidget *pai, tesorel::store::Tabela *lista);

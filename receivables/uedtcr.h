#pragma once

#include "data/uoperacao.h"

#include "app/uformulario.h"

class QComboBox;
class QPushButton;
namespace tesorel::ui {
class Memo;
}
struct Ttitulocr;

// "Edição de contas a receber": creates a receivable title, or edits the open title that is the
// current row of "cr", showing its charges as of today.
class Tfrmedtcr : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmedtcr(QWidget *parent = nullptr);

    bool novo = true;

    Campo *edtdata, *edtcodigo, *edtdoc, *edtnome, *edtdescricao, *edtcod_representante,
        *edtnome_representante, *edtforma, *edtvenc, *edttolerancia, *edtvljuros, *edtvlmulta,
        *edtatraso, *edtvlcorrigido;
    Tcampovalor *edtvalor, *edtjuro, *edtmulta;
    QComboBox *cbtipo, *cbcc;
    tesorel::ui::Memo *edtobs;
    QPushButton *btbuscacli, *btbuscarepresentante, *btsalvar, *btvolta;

    void btsalvarClick();
    void btbuscacliClick();
    void btbuscarepresentanteClick();

protected:
    void abre() override;
    bool teclafuncao(int key, Qt::KeyboardModifiers mods) override;
    void esc() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void saida();   // the rules of leaving a field
    void calcula(); // days late, interest, fine and corrected value as of today
    void edtcodigoEnter();
    void edtcod_representanteEnter();
    void escolheforma();
    bool buscacliente();
    void falha();
    Ttitulocr titulo() const;

    // The codes in the boxes, when they differ from the ones last looked up, are looked up now;
    // false (refused, box emptied) when one is not registered.
    bool conferecodigos();

    // An edited title's number and movement numbers, kept from the opening, and the title as read.
    qint64 m_nro = 0;
    QVariant m_movimento, m_movimentocaixa, m_abatimento;
    Tlida m_lido;
    QString m_codigoconfirmado, m_representanteconfirmado;
};

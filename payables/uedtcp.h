#pragma once

#include "data/uoperacao.h"

#include "app/uformulario.h"

#include <QVariant>

class QComboBox;
class QPushButton;
namespace tesorel::ui {
class Memo;
}
struct Ttitulocp;

// "Edição de Contas a pagar": creates a payable title, or edits the title that is the current row
// of "cp".
class Tfrmedtcp : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmedtcp(QWidget *parent = nullptr);

    bool novo = true;
    qint64 nrosalvo = 0; // the title the save wrote; 0 while none

    Campo *edtdata, *edtcodigo, *edtdoc, *edtdescricao, *edtcc, *edtvenc, *edtnome, *edtdesccc;
    Tcampovalor *edtvalor, *edtjuro, *edtmulta;
    QComboBox *cbtipo;
    tesorel::ui::Memo *edtobs;
    QPushButton *btbuscaforn, *btbuscacc, *btsalvar, *btvolta;

    void btsalvarClick();
    void btbuscafornClick();
    void btbuscaccClick();

protected:
    void abre() override;
    bool teclafuncao(int key, Qt::KeyboardModifiers mods) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void saida(); // the rules of leaving a box
    void edtcodigoEnter();
    void edtccEnter();
    bool buscafornecedor();
    bool localizafornecedor(const QString &texto);
    Tregracodigo regracc();
    Ttitulocp titulo() const;

    // The supplier box's text when a supplier was last found for it: any other text is a search
    // still to be made.
    QString m_fornecedor;
    qint64 m_nro = 0;
    QVariant m_movimento, m_movimentocaixa;
    Tlida m_lido;           // an edited bill as read
    QString m_ccconfirmado; // the cost centre last looked up
};

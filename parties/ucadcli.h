#pragma once

#include "parties/uclientes.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
namespace tesorel::ui {
class Campo;
class Grade;
class HeaderLayoutKeeper;
} // namespace tesorel::ui

// "Cadastro de Cliente / Fornecedor": creates or edits one party, its contacts and its note.
class Tfrmcadcli : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcadcli(QWidget *parent = nullptr);

    bool novo = true;
    bool novocontato = false;

    using Campo = tesorel::ui::Campo;
    Campo *edtbuscacnpj, *edtcodigo, *edtidcli, *edtnome, *edtfantasia, *edtcep, *edtendereco,
        *edtnumero, *edtcomplemento, *edtbairro, *edtcidade, *edtuf, *edtcnpj, *edtie, *edtfone,
        *edtcontato, *edtemail, *edtemailnfe, *edtemail_cobranca, *edtreferencia, *edtpagina,
        *edtdtcad, *edtdtnascim, *edtpai, *edtmae, *edtconjuge, *edtnaturalidade, *edtservico,
        *edtdescserv, *edtvalor, *edtlimite, *edtcod_representante, *edtnome_representante;
    QCheckBox *cbserv, *cblimite, *cbbloqueio, *cbcliente, *cbfornece, *cbalerta;
    QPlainTextEdit *edtobs;
    QPushButton *btbuscacli, *btbuscacnpj, *btbuscacnpjrfb, *btbuscacep, *btbuscacidade,
        *btbuscaserv, *btbuscarepresentante, *btsalva, *btcancela;

    QTabWidget *pgc;
    QWidget *tabcontatos, *tabedicao;
    tesorel::ui::Grade *dbgridcontatos;
    QPushButton *btnovo, *btaltera, *btapaga, *Btsalvacontato, *btcancelacontato;
    Campo *edtnomecontato, *edtdescricaocontato, *edtfonecontato, *edtemailcontato;

    void btbuscacliClick(); // the CPF/CNPJ search
    void btbuscacepClick();
    void btbuscacidadeClick();
    void btbuscaservClick();
    void btbuscarepresentanteClick();
    void btsalvaClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void abre();
    void preenche(); // every box from the current "cliente" row
    Tdadoscli dados() const;
    bool teclaComum(int key, Qt::KeyboardModifiers mods);
    void move(QWidget *de, int passo);
    void saida(Campo *c);
    void saidacnpj();
    void saidaie();
    void enterCidade();
    void enterServico();
    void enterRepresentante();
    void mostraContatos();
    void editaContato(bool novoContato);
    void salvaContato();
    void apagaContato();

    bool m_aberta = false;
    QList<QWidget *> m_ordem;
    tesorel::ui::HeaderLayoutKeeper *m_layout = nullptr;
};

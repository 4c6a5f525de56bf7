#pragma once

#include "app/uformulario.h"
#include "parties/uclientes.h"

class QCheckBox;
class QPushButton;
class QTabWidget;
class QWidget;
namespace tesorel::ui {
class Grade;
class HeaderLayoutKeeper;
class Memo;
} // namespace tesorel::ui

// "Cadastro de Cliente / Fornecedor": creates or edits one party, its contacts, its pictures and
// its note.
class Tfrmcadcli : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmcadcli(QWidget *parent = nullptr);

    bool novo = true;
    bool novocontato = false;
    // The code of the party the last save wrote; 0 while nothing was saved.
    qint64 codigosalvo = 0;

    Campo *edtbuscacnpj, *edtcodigo, *edtidcli, *edtnome, *edtfantasia, *edtcep, *edtendereco,
        *edtnumero, *edtcomplemento, *edtbairro, *edtcidade, *edtuf, *edtcnpj, *edtie, *edtfone,
        *edtcontato, *edtemail, *edtemailnfe, *edtemail_cobranca, *edtreferencia, *edtpagina,
        *edtdtcad, *edtdtnascim, *edtpai, *edtmae, *edtconjuge, *edtnaturalidade, *edtservico,
        *edtdescserv, *edtvalor, *edtcod_representante, *edtnome_representante;
    Tcampovalor *edtlimite;
    QCheckBox *cbserv, *cblimite, *cbbloqueio, *cbcliente, *cbfornece, *cbalerta;
    tesorel::ui::Memo *edtobs;
    QPushButton *btbuscacli, *btbuscacnpj, *btbuscacnpjrfb, *btbuscacep, *btbuscacidade,
        *btbuscaserv, *btbuscarepresentante, *btsalva, *btcancela;

    QTabWidget *pgc;
    QWidget *tabcontatos, *tabedicao, *tabimagens;
    tesorel::ui::Grade *dbgridcontatos;
    QPushButton *btnovo, *btaltera, *btapaga, *Btsalvacontato, *btcancelacontato;
    Campo *edtnomecontato, *edtdescricaocontato, *edtfonecontato, *edtemailcontato;

    // The party's pictures.
    tesorel::ui::Grade *dbgridimagens;
    QPushButton *btnovaimagem, *btverimagem, *bteditaimagem, *btapagaimagem, *btexportaimagem;
    void btnovaimagemClick();
    void btverimagemClick();
    void bteditaimagemClick();
    void btapagaimagemClick();
    void btexportaimagemClick();

    void btbuscacliClick();     // the CPF/CNPJ search
    void btbuscacnpjClick();    // the state tax authority's register
    void btbuscacnpjrfbClick(); // the federal revenue's
    void btbuscacepClick();
    void btbuscacidadeClick();
    void btbuscaservClick();
    void btbuscarepresentanteClick();
    void btsalvaClick();

protected:
    void abre() override;
    bool teclafuncao(int key, Qt::KeyboardModifiers mods) override;
    void setVisible(bool visivel) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void preenche(); // every box from the current "cliente" row
    Tdadoscli dados() const;
    void saida(Campo *c);
    void saidacnpj();
    void saidaie();
    bool iedeempresa() const; // a company's registration is in the box
    bool ievalida();          // it fits the state in the box (then written in its mask)
    // A company's registration checked against the state in its box, once there is one; false
    // (said, the focus on the registration to mend) when it does not fit.
    bool confereie();
    void avisacortados(const QStringList &cortados);
    void enterCidade();
    void enterServico();
    void enterRepresentante();
    Tregracodigo regraservico();
    Tregracodigo regrarepresentante();
    void mostraContatos();
    void editaContato(bool novoContato);
    void salvaContato();
    void apagaContato();
    void mostraImagens();
    bool temimagem() const; // a current picture row
    void cabeNaTela();

    // Whose note the memo shows (empty: none), and whether the user wrote in it since.
    QString m_notaDe;
    Tlida m_lido;     // the party as the window read it,
    QString m_lidode; // and its code
    bool m_notaDigitada = false;
    bool m_carregandoNota = false;
    bool m_medida = false;
    tesorel::ui::HeaderLayoutKeeper *m_layout = nullptr;
};

#pragma once

// The federal revenue's public registration of a CNPJ: the query window, with the service's
// captcha when it has one, and the call that fills a partner's record from it.
#include "app/uformulario.h"
#include "suite/uwebservice.h"

class QLabel;
class QListWidget;
class QPushButton;

class Tfrmconsultacnpjcaptcha : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmconsultacnpjcaptcha(QWidget *parent = nullptr);

    Campo *edtcnpj, *edtcaptcha;
    QLabel *Imagem;
    QPushButton *SpeedButton1, *ButBuscar, *btok, *btcancela;
    Campo *EditTipo, *EditRazaoSocial, *EditPorte, *EditAbertura, *EditFantasia, *EditEndereco,
        *EditNumero, *EditComplemento, *EditBairro, *EditCidade, *EditUF, *EditCEP, *EditSituacao,
        *EditCNAE1, *EditEmail, *EditTelefone;
    QListWidget *ListCNAE2;

    void SpeedButton1Click(); // a new captcha
    void ButBuscarClick();
    void btokClick();
    void btcancelaClick();

protected:
    void abre() override;
    void esc() override;

private:
    QList<Campo *> respostas() const;
    QString m_sessao;
    bool m_exigecaptcha = true;
};

// Opens the window with the CNPJ given; afterwards the record holds its boxes, and `consultou`
// says whether a legal name came back.
TCadastro_cliente consultacnpjrfb(const QString &cnpj);

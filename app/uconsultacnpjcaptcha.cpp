/*
 * Query window for a CNPJ's public registration. On the first show abre fetches a captcha and its
 * session; the query then sends the CNPJ, the typed captcha and that session, and the answer fills
 * read-only boxes. Confirmar requires a legal name to have come back, while Cancelar and Esc empty
 * the boxes first. consultacnpjrfb runs the window modally and builds the partner's record from
 * whatever the boxes hold when it closes, so a cancel gives a record with consultou false.
 */
#include "app/uconsultacnpjcaptcha.h"

#include "app/ualerta.h"
#include "common/ufuncoes.h"
#include "platform/core/terro.h"
#include "suite/uconsultarfb.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmconsultacnpjcaptcha::Tfrmconsultacnpjcaptcha(QWidget *parent)
    : Tformulario(parent)
{
    setObjectName(QStringLiteral("frmconsultacnpjcaptcha"));
    setWindowTitle(QStringLiteral("Consulta CNPJ"));

    // Its mask's signs, digits, and the letters of an alphanumeric CNPJ (kept in capitals).
    edtcnpj = campotexto("edtcnpj", 18);
    edtcnpj->setAceitos(QStringLiteral(
        "0123456789./-ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    edtcaptcha = campotexto("edtcaptcha", 20);
    Imagem = new QLabel(this);
    Imagem->setObjectName(QStringLiteral("Imagem"));
    Imagem->setMinimumSize(180, 50);
    Imagem->setAlignment(Qt::AlignCenter);
    SpeedButton1 = new QPushButton(QStringLiteral("Nova CAPTCHA"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    ButBuscar = new QPushButton(QStringLiteral("Consultar"), this);
    ButBuscar->setObjectName(QStringLiteral("ButBuscar"));
    btok = new QPushButton(QStringLiteral("Confirmar"), this);
    btok->setObjectName(QStringLiteral("btok"));
    btcancela = new QPushButton(QStringLiteral("ESC - Cancelar"), this);
    btcancela->setObjectName(QStringLiteral("btcancela"));
    EditTipo = campoleitura("EditTipo");
    EditRazaoSocial = campoleitura("EditRazaoSocial");
    EditPorte = campoleitura("EditPorte");
    EditAbertura = campoleitura("EditAbertura");
    EditFantasia = campoleitura("EditFantasia");
    EditEndereco = campoleitura("EditEndereco");
    EditNumero = campoleitura("EditNumero");
    EditComplemento = campoleitura("EditComplemento");
    EditBairro = campoleitura("EditBairro");
    EditCidade = campoleitura("EditCidade");
    EditUF = campoleitura("EditUF");
    EditCEP = campoleitura("EditCEP");
    EditSituacao = campoleitura("EditSituacao");
    EditCNAE1 = campoleitura("EditCNAE1");
    ListCNAE2 = new QListWidget(this);
    ListCNAE2->setObjectName(QStringLiteral("ListCNAE2"));
    ListCNAE2->setFocusPolicy(Qt::NoFocus);
    EditEmail = campoleitura("EditEmail");
    EditTelefone = campoleitura("EditTelefone");

    auto *busca = new QGridLayout;
    busca->addWidget(new QLabel(QStringLiteral("Digite o CNPJ:"), this), 0, 0);
    busca->addWidget(edtcnpj, 0, 1);
    // The image spans both rows, beside the CNPJ and the captcha.
    busca->addWidget(Imagem, 0, 2, 2, 1);
    busca->addWidget(SpeedButton1, 0, 3);
    busca->addWidget(new QLabel(QStringLiteral("Digite o Captcha"), this), 1, 0);
    busca->addWidget(edtcaptcha, 1, 1);
    busca->addWidget(ButBuscar, 1, 3);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tipo de Empresa"), EditTipo);
    form->addRow(QStringLiteral("Razão Social"), EditRazaoSocial);
    form->addRow(QStringLiteral("Porte"), EditPorte);
    form->addRow(QStringLiteral("Abertura"), EditAbertura);
    form->addRow(QStringLiteral("Fantasia"), EditFantasia);
    form->addRow(QStringLiteral("Endereço:"), EditEndereco);
    form->addRow(QStringLiteral("Número"), EditNumero);
    form->addRow(QStringLiteral("Complemento"), EditComplemento);
    form->addRow(QStringLiteral("Bairro"), EditBairro);
    form->addRow(QStringLiteral("Cidade"), EditCidade);
    form->addRow(QStringLiteral("UF"), EditUF);
    form->addRow(QStringLiteral("CEP"), EditCEP);
    form->addRow(QStringLiteral("Situação"), EditSituacao);
    form->addRow(QStringLiteral("CNAE Principal"), EditCNAE1);
    form->addRow(QStringLiteral("CNAE Secundário(s)"), ListCNAE2);
    form->addRow(QStringLiteral("Endereço Eletrônico"), EditEmail);
    form->addRow(QStringLiteral("Telefone"), EditTelefone);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btok);
    botoes->addWidget(btcancela);
    auto *moldura = new QVBoxLayout(this);
    moldura->addLayout(busca);
    moldura->addLayout(form);
    moldura->addLayout(botoes);
    resize(720, 640);

    // Only the two typed boxes are in the focus chain; the answers are read-only.
    cadeia->adiciona({edtcnpj, edtcaptcha});
    // A service that asks no captcha runs the query from the CNPJ itself.
    cadeia->aoEnter(edtcnpj, [this] {
        if (m_exigecaptcha)
            tesorel::ui::CadeiaFoco::vai(edtcaptcha);
        else
            ButBuscarClick();
    });
    cadeia->aoEnter(edtcaptcha, [this] { ButBuscarClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfrmconsultacnpjcaptcha::SpeedButton1Click);
    connect(ButBuscar, &QPushButton::clicked, this, &Tfrmconsultacnpjcaptcha::ButBuscarClick);
    connect(btok, &QPushButton::clicked, this, &Tfrmconsultacnpjcaptcha::btokClick);
    connect(btcancela, &QPushButton::clicked, this, &Tfrmconsultacnpjcaptcha::btcancelaClick);
}

QList<tesorel::ui::Campo *> Tfrmconsultacnpjcaptcha::respostas() const
{
    // Every answer box except ListCNAE2, which btcancelaClick clears on its own.
    return {EditTipo,     EditRazaoSocial, EditPorte,  EditAbertura, EditFantasia, EditEndereco,
            EditNumero,   EditComplemento, EditBairro, EditCidade,   EditUF,       EditCEP,
            EditSituacao, EditCNAE1,       EditEmail,  EditTelefone};
}

void Tfrmconsultacnpjcaptcha::abre()
{
    // Runs once, on the first show, so the window opens with a captcha already fetched.
    SpeedButton1Click();
}

void Tfrmconsultacnpjcaptcha::esc()
{
    btcancelaClick();
}

void Tfrmconsultacnpjcaptcha::SpeedButton1Click()
{
    // The old captcha, picture and session go first, so a failed fetch leaves none of them.
    // m_exigecaptcha then keeps its last value, which is true before any fetch.
    edtcaptcha->clear();
    Imagem->clear();
    m_sessao.clear();
    try {
        const Tcaptcha c = captcharfb();
        m_exigecaptcha = c.exigido;
        m_sessao = c.sessao;
        QPixmap figura;
        // The picture is shown only when a captcha is asked for and its bytes load as an image;
        // otherwise the label stays empty.
        if (c.exigido && figura.loadFromData(c.png))
            Imagem->setPixmap(figura);
        // Without a captcha there is nothing to type or renew, so both are disabled, and Enter in
        // the CNPJ then runs the query.
        edtcaptcha->setEnabled(c.exigido);
        SpeedButton1->setEnabled(c.exigido);
    } catch (const Terro &e) {
        exibealerta(e.mensagem(), 0);
    }
    // Reached on success and on failure alike.
    tesorel::ui::CadeiaFoco::vai(edtcnpj);
}

void Tfrmconsultacnpjcaptcha::ButBuscarClick()
{
    const QString cnpj = edtcnpj->text().trimmed();
    const QString captcha = edtcaptcha->text().trimmed();
    // Nothing is said for an empty or invalid CNPJ or a missing required captcha; the query simply
    // does not run.
    if (cnpj.isEmpty() || !validadocumento(cnpj) || (m_exigecaptcha && captcha.isEmpty()))
        return;
    try {
        const Trespostarfb r = consultarfb(cnpj, captcha, m_sessao);
        // An answer that is not ok leaves the boxes as they were, with no message.
        if (!r.ok)
            return;
        EditTipo->setText(r.tipo);
        EditRazaoSocial->setText(r.razaosocial);
        EditPorte->setText(r.porte);
        // An invalid date shows an empty box instead of a date text.
        EditAbertura->setText(
            r.abertura.isValid() ? r.abertura.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        EditFantasia->setText(r.fantasia);
        EditEndereco->setText(r.endereco);
        EditNumero->setText(r.numero);
        EditComplemento->setText(r.complemento);
        EditBairro->setText(r.bairro);
        EditCidade->setText(r.cidade);
        EditUF->setText(r.uf);
        EditCEP->setText(r.cep);
        EditSituacao->setText(r.situacao);
        EditCNAE1->setText(r.cnae1);
        // Cleared first so the activities of an earlier query do not pile up.
        ListCNAE2->clear();
        ListCNAE2->addItems(r.cnae2);
        EditEmail->setText(r.email);
        EditTelefone->setText(r.telefone);
    } catch (const Terro &e) {
        // On an error the boxes keep the previous answer.
        exibealerta(e.mensagem(), 0);
    }
}

void Tfrmconsultacnpjcaptcha::btokClick()
{
    // The legal name is the sign that a query filled the boxes.
    if (EditRazaoSocial->text().trimmed().isEmpty()) {
        recusa(QStringLiteral("Não foi realizada nenhuma consulta !"));
        return;
    }
    accept();
}

void Tfrmconsultacnpjcaptcha::btcancelaClick()
{
    // Emptying the boxes before rejecting is what gives consultacnpjrfb an empty name and
    // consultou false.
    for (Campo *c : respostas())
        c->clear();
    ListCNAE2->clear();
    reject();
}

TCadastro_cliente consultacnpjrfb(const QString &cnpj)
{
    Tfrmconsultacnpjcaptcha f(janelaativa());
    const QString chave = chavedocumento(cnpj);
    // A 14-character key is shown formatted; any other length is shown as chavedocumento returned
    // it.
    f.edtcnpj->setText(chave.size() == 14 ? formatacnpj(chave) : chave);
    // exec's result is not read. The record comes from the boxes, which Confirmar leaves filled
    // and Cancelar or Esc leave empty.
    f.exec();
    TCadastro_cliente r;
    r.nome = f.EditRazaoSocial->text().trimmed();
    r.consultou = !r.nome.isEmpty();
    // The CNPJ is the box's text as the user left it, not the key.
    r.cnpj = f.edtcnpj->text().trimmed();
    r.fantasia = f.EditFantasia->text().trimmed();
    r.endereco = f.EditEndereco->text().trimmed();
    r.numero = f.EditNumero->text().trimmed();
    r.complemento = f.EditComplemento->text().trimmed();
    r.bairro = f.EditBairro->text().trimmed();
    r.cep = f.EditCEP->text().trimmed();
    r.cidade = f.EditCidade->text().trimmed();
    r.uf = f.EditUF->text().trimmed();
    r.fone = f.EditTelefone->text().trimmed();
    r.email = f.EditEmail->text().trimmed();
    return r;
}

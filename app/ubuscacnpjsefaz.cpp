/*
 * Looks up a company's registration at SEFAZ by CNPJ and state, and shows the returned name and
 * address for confirmation. consultacnpjsefaz opens the form with the CNPJ and state filled in.
 * The user runs the query with Consultar or Enter on the state field, and btbuscacnpjClick checks
 * the input, configures the NF-e component and fills the read-only fields from the first
 * registration returned. After exec, consultacnpjsefaz reads the fields whatever the outcome;
 * cancelling clears them first, so a cancelled lookup gives consultou false.
 */
#include "app/ubuscacnpjsefaz.h"

#include "app/ualerta.h"
#include "common/ufuncoes.h"
#include "platform/core/terro.h"
#include "suite/ucadastrosefaz.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmbuscacnpjsefaz::Tfrmbuscacnpjsefaz(QWidget *parent)
    : Tformulario(parent)
{
    setObjectName(QStringLiteral("frmbuscacnpjsefaz"));
    setWindowTitle(QStringLiteral("Consulta CNPJ na SEFAZ"));

    // Digits, and the letters of an alphanumeric CNPJ (typed in either case, kept in capitals).
    edtcnpj = campotexto("edtcnpj", 20);
    edtcnpj->setAceitos(QStringLiteral(
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The state takes two letters in either case; the query and the result use it upper-cased or
    // trimmed.
    edtuf = campotexto("edtuf", 2);
    edtuf->setAceitos(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    btbuscacnpj = new QPushButton(QStringLiteral("Consultar"), this);
    btbuscacnpj->setObjectName(QStringLiteral("btbuscacnpj"));
    edtnome = campoleitura("edtnome");
    edtfantasia = campoleitura("edtfantasia");
    edtcep = campoleitura("edtcep");
    edtendereco = campoleitura("edtendereco");
    edtnumero = campoleitura("edtnumero");
    edtcomplemento = campoleitura("edtcomplemento");
    edtbairro = campoleitura("edtbairro");
    edtcidade = campoleitura("edtcidade");
    edtie = campoleitura("edtie");
    btok = new QPushButton(QStringLiteral("Confirmar"), this);
    btok->setObjectName(QStringLiteral("btok"));
    btcancela = new QPushButton(QStringLiteral("ESC - Cancelar"), this);
    btcancela->setObjectName(QStringLiteral("btcancela"));

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("CNPJ"), this));
    topo->addWidget(edtcnpj, 1);
    topo->addWidget(new QLabel(QStringLiteral("UF"), this));
    edtuf->setMaximumWidth(50);
    topo->addWidget(edtuf);
    topo->addWidget(btbuscacnpj);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nome"), edtnome);
    form->addRow(QStringLiteral("Nome fantasia / Apelido"), edtfantasia);
    form->addRow(QStringLiteral("CEP"), edtcep);
    form->addRow(QStringLiteral("Endereço"), edtendereco);
    form->addRow(QStringLiteral("Número"), edtnumero);
    form->addRow(QStringLiteral("Complemento"), edtcomplemento);
    form->addRow(QStringLiteral("Bairro"), edtbairro);
    form->addRow(QStringLiteral("Cidade"), edtcidade);
    form->addRow(QStringLiteral("RG/Insc.Estadual"), edtie);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btok);
    botoes->addWidget(btcancela);
    auto *moldura = new QVBoxLayout(this);
    moldura->addLayout(topo);
    moldura->addLayout(form);
    moldura->addLayout(botoes);
    resize(640, 380);

    // Only CNPJ and UF are in the focus chain; Enter on UF runs the query directly.
    cadeia->adiciona({edtcnpj, edtuf});
    cadeia->aoEnter(edtuf, [this] { btbuscacnpjClick(); });
    connect(btbuscacnpj, &QPushButton::clicked, this, &Tfrmbuscacnpjsefaz::btbuscacnpjClick);
    connect(btok, &QPushButton::clicked, this, &Tfrmbuscacnpjsefaz::btokClick);
    connect(btcancela, &QPushButton::clicked, this, &Tfrmbuscacnpjsefaz::btcancelaClick);
}

QList<tesorel::ui::Campo *> Tfrmbuscacnpjsefaz::respostas() const
{
    // These nine answer fields are cleared together on a failed query or on cancel.
    return {edtnome,        edtfantasia, edtcep,    edtendereco, edtnumero,
            edtcomplemento, edtbairro,   edtcidade, edtie};
}

void Tfrmbuscacnpjsefaz::abre()
{
    tesorel::ui::CadeiaFoco::vai(edtcnpj);
}

void Tfrmbuscacnpjsefaz::esc()
{
    btcancelaClick();
}

void Tfrmbuscacnpjsefaz::btbuscacnpjClick()
{
    const QString cnpj = edtcnpj->text().trimmed();
    const QString uf = edtuf->text().trimmed().toUpper();
    // Both values are required before the CNPJ is checked; on a refusal the focus goes back to the
    // CNPJ.
    if (cnpj.isEmpty() || uf.isEmpty()) {
        recusa(QStringLiteral("Falta dados para efetuar a consulta !"));
        tesorel::ui::CadeiaFoco::vai(edtcnpj);
        return;
    }
    if (!validadocumento(cnpj)) {
        recusa(QStringLiteral("O CNPJ digitado é inválido !"));
        tesorel::ui::CadeiaFoco::vai(edtcnpj);
        return;
    }
    try {
        configuranfe();
        // configuranfe runs before componentenfe is passed to the query, and the CNPJ is sent in
        // the form chavedocumento gives.
        const Tretconscad r = consultacadastro(componentenfe(), uf, chavedocumento(cnpj));
        // An answer with no registration returns quietly and leaves the fields as they were,
        // including an earlier answer's.
        if (r.cadastros.isEmpty())
            return;
        // When several registrations come back, only the first is used.
        const Tinfcad &c = r.cadastros.first();
        edtnome->setText(c.xNome);
        edtfantasia->setText(c.xFant);
        // The postcode keeps its leading zero (a number would drop it).
        edtcep->setText(c.CEP);
        edtendereco->setText(c.xLgr);
        edtnumero->setText(c.nro);
        edtcomplemento->setText(c.xCpl);
        edtbairro->setText(c.xBairro);
        edtcidade->setText(c.xMun);
        edtie->setText(c.IE);
    } catch (const Terro &e) {
        // The error text goes into the alert's box, and earlier answers are cleared so Confirmar
        // cannot accept them after the failure.
        QApplication::beep();
        exibealerta2(QStringLiteral("Não foi possível consultar o CNPJ na SEFAZ !"),
                     QStringLiteral("* * *"), QStringList{e.mensagem()}, 0);
        for (Campo *c : respostas())
            c->clear();
    }
}

void Tfrmbuscacnpjsefaz::btokClick()
{
    // A filled name is the sign of a successful query; without it, Confirmar refuses and focus
    // returns to the CNPJ.
    if (edtnome->text().trimmed().isEmpty()) {
        recusa(QStringLiteral("Não foi realizada nenhuma consulta !"));
        tesorel::ui::CadeiaFoco::vai(edtcnpj);
        return;
    }
    accept();
}

void Tfrmbuscacnpjsefaz::btcancelaClick()
{
    for (Campo *c : respostas())
        c->clear();
    // The state is cleared too, so a cancelled lookup also returns an empty uf.
    edtuf->clear();
    reject();
}

TCadastro_cliente consultacnpjsefaz(const QString &cnpj, const QString &uf)
{
    // exec returns whether the lookup was confirmed or cancelled; the fields are read in both
    // cases.
    Tfrmbuscacnpjsefaz f(janelaativa());
    f.edtcnpj->setText(chavedocumento(cnpj));
    f.edtuf->setText(uf.trimmed().toUpper());
    f.exec();
    TCadastro_cliente r;
    r.nome = f.edtnome->text().trimmed();
    r.consultou = !r.nome.isEmpty();
    const QString chave = chavedocumento(f.edtcnpj->text());
    // A 14-character key is formatted by formatacnpj; a key of any other length is returned as
    // typed, trimmed.
    r.cnpj = chave.size() == 14 ? formatacnpj(chave) : f.edtcnpj->text().trimmed();
    r.ie = f.edtie->text().trimmed();
    r.fantasia = f.edtfantasia->text().trimmed();
    r.endereco = f.edtendereco->text().trimmed();
    r.numero = f.edtnumero->text().trimmed();
    r.complemento = f.edtcomplemento->text().trimmed();
    r.bairro = f.edtbairro->text().trimmed();
    r.cep = f.edtcep->text().trimmed();
    r.cidade = f.edtcidade->text().trimmed();
    r.uf = f.edtuf->text().trimmed();
    return r;
}

/*
 * A form that creates a promotion or alters the current one of the offers table. Of the product
 * boxes, only the reference takes input. A product comes from the search window or from a bar code
 * typed there, and a non-empty code box marks that one is chosen. The focus chain runs reference,
 * promotional price, start date and time, end date and time, and Enter on the end time saves.
 * Leaving a date or time box replaces invalid text with a default, and saving replays those rules
 * before handing a Tpromocao to gravapromocao.
 */
#include "promotions/uedtpromocao.h"

#include "app/ujanela.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "promotions/ubuscaprod.h"
#include "promotions/uofertas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using tesorel::ui::CadeiaFoco;

namespace {

QString dinheiro(const QVariant &v)
{
    // A value that does not convert to a number, a null one included, converts to 0 and shows as
    // formatavalor(0).
    return formatavalor(v.toDouble());
}

QString hora(const QTime &t)
{
    // Seconds are kept, matching the 99:99:99 mask of the time boxes.
    return t.toString(QStringLiteral("hh:mm:ss"));
}

// Used both when the form opens and when the end time box is left invalid, so a promotion runs to
// the last second of its end day.
const QString fimdodia = QStringLiteral("23:59:59");

} // namespace

Tfrmedtpromocao::Tfrmedtpromocao(QWidget *parent)
    : Tformulario(parent)
{
    setObjectName(QStringLiteral("frmedtpromocao"));
    setWindowTitle(QStringLiteral("Programação de promoções"));
    lbcabecalho = cabecalho(this, QStringLiteral("Programação de promoções"));

    const auto &ofertas = dm().tblofertas->definition();
    edtcodigo = campoleitura("edtcodigo");
    edtref = campotexto("edtref", ofertas, "ref");
    edtdescricao = campoleitura("edtdescricao");
    edtmarca = campoleitura("edtmarca");
    edtun = campoleitura("edtun");
    edtcusto = campoleitura("edtcusto");
    edtpreco = campoleitura("edtpreco");
    // The code and both prices are right-aligned, as numbers.
    for (Campo *c : {edtcodigo, edtcusto, edtpreco})
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A promotion at no price would give the goods away at the point of sale.
    edtvenda = campovalor("edtvenda");
    edtdti = campodata("edtdti");
    edtdtf = campodata("edtdtf");
    // Times over their mask, as dates are.
    auto campohora = [this](const char *nome) {
        // A date box reused for times: campodata's behaviour is kept and only the mask changes to
        // three pairs of digits.
        Campo *c = campodata(nome);
        c->setInputMask(QStringLiteral("99:99:99"));
        return c;
    };
    edthi = campohora("edthi");
    edthf = campohora("edthf");

    btbusca = new QPushButton(QStringLiteral("..."), this);
    btbusca->setObjectName(QStringLiteral("btbusca"));
    btbusca->setFixedWidth(32);
    btsalvar = new QPushButton(QStringLiteral("&Salvar"), this);
    btsalvar->setObjectName(QStringLiteral("btsalvar"));
    btvolta = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btvolta->setObjectName(QStringLiteral("btvolta"));
    // The buttons never take the focus and are never default. Enter in a box goes to the focus
    // chain rather than pressing a button, and a click leaves the focus where it was.
    for (QPushButton *b : {btbusca, btsalvar, btvolta}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    btsalvar->setMinimumHeight(34);
    btvolta->setMinimumHeight(34);
    connect(btbusca, &QPushButton::clicked, this, &Tfrmedtpromocao::btbuscaClick);
    connect(btsalvar, &QPushButton::clicked, this, &Tfrmedtpromocao::btsalvarClick);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmedtpromocao::reject);

    auto *grade = new QGridLayout;
    grade->setVerticalSpacing(2);
    // Each field gets its caption above it in a small vertical box placed at (linha, coluna) and
    // spanning largura grid columns.
    auto rotulo = [this, grade](const char *texto, int linha, int coluna, QWidget *w,
                                int largura = 1) {
        auto *v = new QVBoxLayout;
        v->setSpacing(1);
        v->addWidget(new QLabel(QString::fromUtf8(texto), this));
        v->addWidget(w);
        grade->addLayout(v, linha, coluna, 1, largura);
    };
    // The reference box and the search button share one cell span; the box stretches and the
    // button stays 32 pixels wide.
    auto *referencia = new QWidget(this);
    auto *lr = new QHBoxLayout(referencia);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->addWidget(edtref, 1);
    lr->addWidget(btbusca);
    rotulo("Código", 0, 0, edtcodigo);
    rotulo("Referência", 0, 1, referencia, 2);
    rotulo("Descrição do produto", 1, 0, edtdescricao, 4);
    rotulo("Marca / Fábrica", 2, 0, edtmarca, 3);
    rotulo("UN", 2, 3, edtun);
    rotulo("Custo R$", 3, 0, edtcusto);
    rotulo("Preço R$", 3, 1, edtpreco);
    rotulo("Promoção R$", 3, 2, edtvenda);
    rotulo("Data início", 4, 0, edtdti);
    rotulo("Hora início", 4, 1, edthi);
    rotulo("Data fim", 4, 2, edtdtf);
    rotulo("Hora fim", 4, 3, edthf);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btsalvar);
    botoes->addWidget(btvolta);
    auto *corpo = new QVBoxLayout(this);
    corpo->addWidget(lbcabecalho);
    corpo->addLayout(grade);
    corpo->addStretch();
    corpo->addLayout(botoes);
    resize(720, 360);

    // Only the boxes that take input are in the chain; the read-only product boxes are skipped.
    cadeia->adiciona({edtref, edtvenda, edtdti, edthi, edtdtf, edthf});
    cadeia->aoEnter(edtref, [this] { edtrefEnter(); });
    cadeia->aoEnter(edthf, [this] { btsalvarClick(); });
    // A reference typed over the chosen product's names no product until it is looked up.
    connect(edtref, &Campo::textEdited, edtcodigo, &Campo::clear);
    // On leaving, an invalid start date becomes today and an invalid end date tomorrow; valid text
    // is left as typed.
    connect(edtdti, &Campo::saida, this, [this] {
        if (!datavalida(edtdti->text()))
            edtdti->setText(datatexto(hoje()));
    });
    connect(edtdtf, &Campo::saida, this, [this] {
        if (!datavalida(edtdtf->text()))
            edtdtf->setText(datatexto(hoje().addDays(1)));
    });
    // An invalid start time becomes the current time to the second, an invalid end time fimdodia.
    connect(edthi, &Campo::saida, this, [this] {
        if (!horavalida(edthi->text()))
            edthi->setText(hora(agora().time()));
    });
    connect(edthf, &Campo::saida, this, [this] {
        if (!horavalida(edthf->text()))
            edthf->setText(fimdodia);
    });
}

void Tfrmedtpromocao::abre()
{
    // Defaults come first, so a new promotion starts today at this moment and ends tomorrow at
    // 23:59:59, with zero prices; an altered one overwrites them all below.
    edtdti->setText(datatexto(hoje()));
    edtdtf->setText(datatexto(hoje().addDays(1)));
    edthi->setText(hora(agora().time()));
    edthf->setText(fimdodia);
    edtvenda->setText(formatavalor(0));
    edtcusto->setText(formatavalor(0));
    edtpreco->setText(formatavalor(0));
    Tabela *t = dm().tblofertas;
    // Altering with a closed table or no current row keeps the defaults and an empty product, as
    // for a new promotion.
    if (altera && t->isActive() && t->recNo() > 0) {
        edtcodigo->setText(t->value(u"codigo").toString());
        edtref->setText(t->text(u"ref").trimmed());
        edtdescricao->setText(t->text(u"descricao").trimmed());
        edtun->setText(t->text(u"un").trimmed());
        edtmarca->setText(t->text(u"marca").trimmed());
        edtcusto->setText(dinheiro(t->value(u"custo")));
        edtpreco->setText(dinheiro(t->value(u"preco")));
        edtvenda->setText(dinheiro(t->value(u"venda")));
        edtdti->setText(datatexto(t->value(u"dti").toDate()));
        edthi->setText(hora(t->value(u"hi").toTime()));
        edtdtf->setText(datatexto(t->value(u"dtf").toDate()));
        edthf->setText(hora(t->value(u"hf").toTime()));
    }
    CadeiaFoco::vai(edtref);
}

bool Tfrmedtpromocao::buscaproduto()
{
    Tfrmbuscaprod busca(this);
    // Both conditions must hold: a cancelled search leaves a filter matching no product, so the
    // recNo() test fails even if the dialog were accepted.
    return busca.exec() == QDialog::Accepted && dm().tblprodutos->recNo() > 0;
}

void Tfrmedtpromocao::preenche()
{
    Tabela *p = dm().tblprodutos;
    edtcodigo->setText(p->value(u"codigo").toString());
    // edtcodigo was filled with setText, which does not emit textEdited, so setting the reference
    // does not clear the code again.
    edtref->setText(p->text(u"ref").trimmed());
    edtdescricao->setText(p->text(u"descricao").trimmed());
    edtun->setText(p->text(u"un").trimmed());
    edtmarca->setText(p->text(u"marca").trimmed());
    edtcusto->setText(dinheiro(p->value(u"custo")));
    // The normal price and the promotional price both start from the product's sale price.
    edtpreco->setText(dinheiro(p->value(u"venda")));
    edtvenda->setText(dinheiro(p->value(u"venda")));
}

void Tfrmedtpromocao::limpaproduto()
{
    for (Campo *c : {edtcodigo, edtref, edtdescricao, edtmarca, edtun})
        c->clear();
    // The element type is written out because edtvenda is a Tcampovalor*, and a braced list of
    // differing pointer types cannot be deduced as an initializer_list.
    for (Campo *c : std::initializer_list<Campo *>{edtcusto, edtpreco, edtvenda})
        c->setText(formatavalor(0));
}

void Tfrmedtpromocao::edtrefEnter()
{
    // The box still names the chosen product (nothing typed since): on to the price. Looked up
    // again as a bar code, a reference would not be found and the product would be lost.
    if (!edtcodigo->text().isEmpty()) {
        CadeiaFoco::vai(edtvenda);
        return;
    }
    const QString texto = edtref->text().trimmed();
    // An empty reference opens the search window instead of a lookup.
    if (texto.isEmpty()) {
        // A cancelled search changes nothing and says nothing.
        if (buscaproduto()) {
            preenche();
            CadeiaFoco::vai(edtvenda);
        } else {
            CadeiaFoco::vai(edtref);
        }
        return;
    }
    // The text is taken as a bar code; whatever the result, localizabarra leaves produtos
    // unfiltered on its bar code index.
    if (localizabarra(dm().tblprodutos, texto)) {
        preenche();
        CadeiaFoco::vai(edtvenda);
        return;
    }
    // Nothing found: the message is shown, the product boxes are cleared and the focus stays on
    // the reference.
    recusa(QStringLiteral("O cadastro solicitado não foi encontrado !"));
    limpaproduto();
    CadeiaFoco::vai(edtref);
}

void Tfrmedtpromocao::btbuscaClick()
{
    // Unlike Enter on the reference, the button moves no focus, and a cancelled search leaves the
    // boxes as they were.
    if (buscaproduto())
        preenche();
}

void Tfrmedtpromocao::normaliza()
{
    // Emitting saida runs the leaving rules on all four boxes even when the focus never left them,
    // as when Enter on the end time saves straight from it.
    for (Campo *c : {edtdti, edthi, edtdtf, edthf})
        Q_EMIT c->saida();
}

void Tfrmedtpromocao::btsalvarClick()
{
    normaliza();
    // An empty code means no product was chosen, or the reference was typed over since.
    if (edtcodigo->text().isEmpty()) {
        recusa(QStringLiteral("Falta dados para gravar a programação !"));
        CadeiaFoco::vai(edtref);
        return;
    }
    const auto venda = edtvenda->confere();
    // With no value from confere, the method returns and the form stays open.
    if (!venda)
        return;
    // The checked value is written back, so the box shows the price as saved.
    edtvenda->setValor(*venda);
    Tpromocao p;
    p.codigo = edtcodigo->text().toLongLong();
    p.ref = edtref->text().trimmed();
    p.venda = *venda;
    // These fallbacks match the leaving rules that normaliza has just applied.
    p.dti = textoparadata(edtdti->text()).value_or(hoje());
    p.hi = textoparahora(edthi->text()).value_or(agora().time());
    p.dtf = textoparadata(edtdtf->text()).value_or(hoje().addDays(1));
    p.hf = textoparahora(edthf->text()).value_or(QTime(23, 59, 59));
    try {
        // novo is !altera: a new promotion is appended, an altered one edits the current row of
        // ofertas.
        gravapromocao(dm().tblofertas, p, !altera);
    } catch (const Terro &e) {
        // A refused write leaves the form open with its boxes as typed.
        recusa(e.mensagem());
        return;
    }
    accept();
}

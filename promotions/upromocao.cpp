/*
 * A browser for the offers table: a list with a read-only panel for the current promotion, kept in
 * step by the table's currentChanged and reset signals. Insert and Enter open the edit form,
 * Delete removes a promotion, F2 and F3 clear ended or all promotions, and F5 and F6 print a list
 * or a poster of the current one. Changing actions run through protege, which hands them to
 * executa with the list and turns a Terro into a message and a refreshed list. abre opens the
 * table and done closes it.
 */
#include "promotions/upromocao.h"

#include "app/uformulario.h"
#include "app/uimpressao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "promotions/uedtpromocao.h"
#include "promotions/uofertas.h"
#include "promotions/uqrcartaza4retrato.h"
#include "promotions/uqrpromocao.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using tesorel::ui::Campo;

Tfrmpromocao::Tfrmpromocao(QWidget *parent)
    : Tnavegador(QStringLiteral("Programação de promoções"),
                 QStringLiteral("Programação de promoções"), parent)
{
    setObjectName(QStringLiteral("frmpromocao"));
    QWidget *p = adicionapagina(QStringLiteral("Promoções"));
    Tabela *t = dm().tblofertas;
    lista = crialista(p, t,
                      {{QStringLiteral("ref"), QStringLiteral("Referência"), 110},
                       {QStringLiteral("descricao"), QStringLiteral("Descrição"), 360},
                       {QStringLiteral("un"), QStringLiteral("UN"), 40},
                       {QStringLiteral("marca"), QStringLiteral("Marca"), 150},
                       {QStringLiteral("custo"), QStringLiteral("Custo R$"), 100},
                       {QStringLiteral("preco"), QStringLiteral("Preço R$"), 100},
                       {QStringLiteral("venda"), QStringLiteral("Promoção R$"), 100}},
                      QStringLiteral("gridofertas.cnf"));

    auto *painel = new QGridLayout;
    painel->setVerticalSpacing(2);
    auto caixa = [this, painel](const char *nome, const char *rotulo, int linha, int coluna,
                                int largura = 1) {
        auto *c = new Campo(this);
        c->setObjectName(QLatin1String(nome));
        // Every panel box is read-only; the panel only shows the current row.
        tesorel::ui::comoleitura(c);
        auto *v = new QVBoxLayout;
        v->setSpacing(1);
        v->addWidget(new QLabel(QString::fromUtf8(rotulo), this));
        v->addWidget(c);
        painel->addLayout(v, linha, coluna, 1, largura);
        return c;
    };
    edtref = caixa("edtref", "Referência", 0, 0);
    edtdescricao = caixa("edtdescricao", "Descrição do produto", 0, 1, 4);
    edtun = caixa("edtun", "UN", 0, 5);
    edtmarca = caixa("edtmarca", "Marca / Fábrica", 1, 0, 2);
    edtpreco = caixa("edtpreco", "Venda R$", 1, 2);
    edtvenda = caixa("edtvenda", "Promoção R$", 1, 3);
    edtcusto = caixa("edtcusto", "Custo R$", 1, 4);
    edtdti = caixa("edtdti", "Data início", 2, 0);
    edthi = caixa("edthi", "Hora início", 2, 1);
    edtdtf = caixa("edtdtf", "Data fim", 2, 2);
    edthf = caixa("edthf", "Hora fim", 2, 3);
    for (Campo *c : {edtpreco, edtvenda, edtcusto})
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The page's layout must be a QVBoxLayout: otherwise the cast gives null, and the next line
    // uses the result.
    auto *corpo = qobject_cast<QVBoxLayout *>(p->layout());
    // The list takes the spare height; the panel and the buttons keep their own.
    corpo->setStretchFactor(lista, 1);
    corpo->addLayout(painel);

    btnovo = botao(lista, QStringLiteral("INS - Novo"), "btnovo", Qt::Key_Insert,
                   [this] { abreedicao(false); });
    btaltera = botao(lista, QStringLiteral("ENTER - Alterar"), "btaltera", Qt::Key_Return,
                     [this] { abreedicao(true); });
    btapaga = botao(lista, QStringLiteral("DEL - Apagar"), "btapaga", Qt::Key_Delete,
                    [this] { btapagaClick(); });
    btlimpavencidas = botao(lista, QStringLiteral("F2 - Limpar vencidas"), "btlimpavencidas",
                            Qt::Key_F2, [this] { btlimpavencidasClick(); });
    btlimpatudo = botao(lista, QStringLiteral("F3 - Limpar tudo"), "btlimpatudo", Qt::Key_F3,
                        [this] { btlimpatudoClick(); });
    btlistagem = botao(lista, QStringLiteral("F5 - Listagem"), "btlistagem", Qt::Key_F5,
                       [this] { imprimelista(Tqrofertas(dm().tblofertas)); });
    btcartaz = botao(lista, QStringLiteral("F6 - Cartaz A4"), "btcartaz", Qt::Key_F6,
                     [this] { btcartazClick(); });
    btvolta = botao(lista, QStringLiteral("ESC - Voltar"), "btvolta", 0, [this] { reject(); });
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b :
         {btnovo, btaltera, btapaga, btlimpavencidas, btlimpatudo, btlistagem, btcartaz, btvolta}) {
        b->setMinimumHeight(34);
        botoes->addWidget(b);
    }
    corpo->addLayout(botoes);

    // Both signals refill the panel, so it follows row moves as well as reloads.
    connect(t, &tesorel::store::Dataset::currentChanged, this, &Tfrmpromocao::mostradetalhes);
    connect(t, &tesorel::store::Dataset::reset, this, &Tfrmpromocao::mostradetalhes);
}

void Tfrmpromocao::abre()
{
    Tabela *t = dm().tblofertas;
    t->reabretoda();
    t->first();
    // The panel is filled directly as well, not left to the signals alone.
    mostradetalhes();
    lista->grade->setFocus();
}

void Tfrmpromocao::done(int resultado)
{
    // The base class ends the dialog first; the table is closed afterwards, and abre reopens it
    // next time.
    Tnavegador::done(resultado);
    dm().tblofertas->close();
}

void Tfrmpromocao::mostradetalhes()
{
    Tabela *t = dm().tblofertas;
    // With no active table or no current row, every box is emptied.
    const bool linha = t->isActive() && t->recNo() > 0;
    auto texto = [t, linha](const char *campo) {
        // Values show as the table's own text for the field, trimmed, not through formatavalor.
        return linha ? t->text(QString::fromLatin1(campo)).trimmed() : QString();
    };
    edtref->setText(texto("ref"));
    edtdescricao->setText(texto("descricao"));
    edtun->setText(texto("un"));
    edtmarca->setText(texto("marca"));
    edtpreco->setText(texto("preco"));
    edtvenda->setText(texto("venda"));
    edtcusto->setText(texto("custo"));
    edtdti->setText(texto("dti"));
    edthi->setText(texto("hi"));
    edtdtf->setText(texto("dtf"));
    edthf->setText(texto("hf"));
}

void Tfrmpromocao::protege(const std::function<void()> &acao, bool mantemposicao)
{
    try {
        executa(lista, acao, mantemposicao);
    } catch (const Terro &e) {
        recusa(e.mensagem());
        atualiza(lista);
    }
}

void Tfrmpromocao::abreedicao(bool altera)
{
    // Altering needs a current row; a new promotion does not.
    if (altera && dm().tblofertas->recNo() <= 0) {
        recusa(QStringLiteral("Não há ítem para alterar !"));
        return;
    }
    // A new promotion stays current when the list comes back; an altered one is where it was.
    protege(
        [this, altera] {
            Tfrmedtpromocao f(this);
            f.altera = altera;
            // The form's result is not checked: protege's executa runs whether the form was
            // accepted or not.
            f.exec();
        },
        altera);
    // The grid gets the focus back once the form and the list refresh are done.
    lista->grade->setFocus();
}

void Tfrmpromocao::btapagaClick()
{
    if (dm().tblofertas->recNo() <= 0) {
        recusa(QStringLiteral("Não há ítem para excluir !"));
        return;
    }
    // Nothing is removed unless the user confirms.
    if (!confirma(QStringLiteral("O ítem selecionado será excluído ?!")))
        return;
    protege([] { apagapromocao(dm().tblofertas); });
}

void Tfrmpromocao::btlimpavencidasClick()
{
    // The current time is read when the action runs, the list position is not kept, and the first
    // row becomes current afterwards.
    protege([] { limpavencidas(agora()); }, false);
    dm().tblofertas->first();
    lista->grade->setFocus();
}

void Tfrmpromocao::btlimpatudoClick()
{
    if (!confirma(QStringLiteral("As promoções serão eliminadas ?!")))
        return;
    // After confirmation every promotion is deleted, then the first row is made current.
    protege([] { limpatudo(); }, false);
    dm().tblofertas->first();
}

void Tfrmpromocao::btcartazClick()
{
    Tabela *t = dm().tblofertas;
    if (t->recNo() <= 0) {
        // With no current row there is only a beep, with no message, unlike the other actions.
        QApplication::beep();
        return;
    }
    // The poster is built from the current offer with a background taken from the working folder,
    // and sent to the preview.
    imprimerelatorio(Tqrcartaz_a4_retrato(cartazdaoferta(t), fundocartaz(dm().pastaTrabalho())),
                     Tdestino::visualizacao);
}

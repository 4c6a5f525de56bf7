/*
 * The editing dialog for one receivable title. abre fills it with today's dates and the rates in
 * tblsistema, then with the current row of tblcr when the title is not new. Every field left runs
 * saida, which tidies the boxes and has calcula show the delay, interest, fine and corrected value
 * as of today. btsalvarClick checks the values, the dates and the two codes, builds a Ttitulocr
 * through titulo() and hands it to gravacr. The customer and representative codes are each
 * compared with the last confirmed value, so saving looks up only a code whose text changed since.
 */
#include "receivables/uedtcr.h"

#include "app/ujanela.h"
#include "app/ualerta.h"
#include "app/ubuscas.h"
#include "app/usenha.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "parties/ubuscacli.h"
#include "parties/ufiltrocli.h"
#include "platform/ui/formulario.h"
#include "receivables/uencargos.h"
#include "app/ucodigos.h"
#include "receivables/unotacr.h"
#include "receivables/utitulocr.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using tesorel::ui::CadeiaFoco;
using tesorel::ui::Caixa;
using tesorel::ui::Campo;
using tesorel::ui::rotulado;

namespace {



// Reads a box's text as a number. An empty or unreadable text counts as 0, so titulo() stores zero
// charges instead of failing.
double valorde(const Campo *c)
{
    return valordotextoopcional(c->text()).value_or(0);
}

// What the charges are worked out on while a box still holds a text it refuses.
double valorde(const Tcampovalor *c)
{
    // A box holding a refused text gives no value and counts as 0 here. btsalvarClick runs confere
    // on these boxes before it saves.
    return c->valor().value_or(0);
}

} // namespace

Tfrmedtcr::Tfrmedtcr(QWidget *parent)
    : Tformulario(parent)
{
    setObjectName(QStringLiteral("frmedtcr"));
    setWindowTitle(QStringLiteral("Edição de contas a receber"));
    // The table's definition is passed to the text boxes bound to its columns.
    const tesorel::store::TableDef &cr = dm().tblcr->definition();

    edtdata = campodata("edtdata");
    edtcodigo = campotexto("edtcodigo", 20);
    btbuscacli = botao(this, QStringLiteral("..."), "btbuscacli");
    edtdoc = campotexto("edtdoc", cr, "documento", Caixa::Maiusculas, 20);
    edtnome = campoleitura("edtnome");
    edtdescricao = campotexto("edtdescricao", cr, "descricao", Caixa::Maiusculas, 60);
    edtcod_representante = campocodigo("edtcod_representante", 9);
    btbuscarepresentante = botao(this, QStringLiteral("..."), "btbuscarepresentante");
    edtnome_representante = campoleitura("edtnome_representante");
    edtforma = campotexto("edtforma", cr, "forma_pgto");
    // Chosen from the list, never typed: any printable key opens it.
    edtforma->setReadOnly(true);
    // Routes this box's key presses through eventFilter, which opens the payment-form lookup.
    edtforma->installEventFilter(this);
    cbtipo = new QComboBox(this);
    cbtipo->setObjectName(QStringLiteral("cbtipo"));
    cbtipo->addItems({QStringLiteral("Título / Duplicata"), QStringLiteral("Cheque"),
                      QStringLiteral("Informal")});
    edtvalor = campovalor("edtvalor");
    edtvenc = campodata("edtvenc");
    edtjuro = campopercentual("edtjuro");
    edtmulta = campopercentual("edtmulta");
    edttolerancia = campocodigo("edttolerancia", 2);
    edtvljuros = campoleitura("edtvljuros");
    edtvlmulta = campoleitura("edtvlmulta");
    edtatraso = campoleitura("edtatraso");
    edtvlcorrigido = campoleitura("edtvlcorrigido");
    // The four computed boxes are read-only and aligned right, like the amounts they show.
    for (Campo *c : {edtvljuros, edtvlmulta, edtatraso, edtvlcorrigido})
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbcc = new QComboBox(this);
    cbcc->setObjectName(QStringLiteral("cbcc"));
    edtobs = new tesorel::ui::Memo(this);
    edtobs->setObjectName(QStringLiteral("edtobs"));
    btsalvar = botao(this, QStringLiteral("&Salvar"), "btsalvar");
    btvolta = botao(this, QStringLiteral("ESC - Voltar"), "btvolta");
    for (QPushButton *b : {btbuscacli, btbuscarepresentante})
        b->setFixedWidth(36);
    edtcod_representante->setMaximumWidth(90);

    auto *titulo = cabecalho(this, QStringLiteral("Edição de Título a Receber"));

    auto *grade = new QGridLayout;
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(4);
    for (int c = 0; c < 4; ++c)
        grade->setColumnStretch(c, 1);
    poe(grade, this, QStringLiteral("Data"), edtdata, 0, 0);
    poe(grade, this, QStringLiteral("Cliente (F3 - Consulta)"), lado(this, {{edtcodigo, 1}, {btbuscacli, 0}}), 0,
        1);
    poe(grade, this, QStringLiteral("Documento"), edtdoc, 0, 2);
    poe(grade, this, QStringLiteral("Nome / Razão social do cliente"), edtnome, 1, 0, 4);
    poe(grade, this, QStringLiteral("Descrição "), edtdescricao, 2, 0, 2);
    poe(grade, this, QStringLiteral("Representante / Responsável"),
        lado(this,
             {{edtcod_representante, 0}, {btbuscarepresentante, 0}, {edtnome_representante, 1}}),
        2, 2, 2);
    poe(grade, this, QStringLiteral("Forma de pgto do movimento"), edtforma, 3, 0);
    poe(grade, this, QStringLiteral("Tipo de título"), cbtipo, 3, 1);
    poe(grade, this, QStringLiteral("Valor nominal R$"), edtvalor, 3, 2);
    poe(grade, this, QStringLiteral("Vencimento"), edtvenc, 3, 3);
    poe(grade, this, QStringLiteral("Juros de mora %"), edtjuro, 4, 0);
    poe(grade, this, QStringLiteral("Multa %"), edtmulta, 4, 1);
    poe(grade, this, QStringLiteral("Tolerância em dias"), edttolerancia, 4, 2);
    poe(grade, this, QStringLiteral("Centro de custo"), cbcc, 4, 3);
    poe(grade, this, QStringLiteral("Valor dos juros R$"), edtvljuros, 5, 0);
    poe(grade, this, QStringLiteral("Valor da multa R$"), edtvlmulta, 5, 1);
    poe(grade, this, QStringLiteral("Atraso em dias"), edtatraso, 5, 2);
    poe(grade, this, QStringLiteral("Valor corrigido R$"), edtvlcorrigido, 5, 3);
    edtobs->setMinimumHeight(80);
    grade->addWidget(rotulado(this, QStringLiteral("F2 - Informações complementares"), edtobs), 6,
                     0, 1, 4);
    grade->setRowStretch(6, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton *b : {btsalvar, btvolta}) {
        b->setMinimumSize(150, 32);
        botoes->addWidget(b);
    }
    auto *moldura = new QVBoxLayout(this);
    moldura->addWidget(titulo);
    moldura->addLayout(grade, 1);
    moldura->addLayout(botoes);
    resize(900, 520);

    // --- Keys
    // -------------------------------------------------------------------------------------
    cadeia->adiciona({edtdata, edtcodigo, edtdoc, edtdescricao, edtcod_representante, edtforma,
                      cbtipo, edtvalor, edtvenc, edtjuro, edtmulta, edttolerancia, cbcc});
    // Enter on either code resolves it before focus moves on. Enter in the grace days saves at
    // once. Enter on the cost centre jumps to the note, which is not in the chain.
    cadeia->aoEnter(edtcodigo, [this] { edtcodigoEnter(); });
    cadeia->aoEnter(edtcod_representante, [this] { edtcod_representanteEnter(); });
    cadeia->aoEnter(edttolerancia, [this] { btsalvarClick(); });
    cadeia->aoEnter(cbcc, [this] { CadeiaFoco::vai(edtobs); });
    // Leaving any of these fields runs saida, so dates, amounts and charges are normalised while
    // the user moves through the form.
    for (Campo *c :
         std::initializer_list<Campo *>{edtdata, edtcodigo, edtdescricao, edtvalor, edtvenc,
                                        edtjuro, edtmulta, edttolerancia, edtforma, edtdoc})
        connect(c, &Campo::saida, this, &Tfrmedtcr::saida);
    // These combos open their list as soon as focus enters them.
    abreaoentrar(cbtipo);
    abreaoentrar(cbcc);

    connect(btbuscacli, &QPushButton::clicked, this, &Tfrmedtcr::btbuscacliClick);
    connect(btbuscarepresentante, &QPushButton::clicked, this,
            &Tfrmedtcr::btbuscarepresentanteClick);
    connect(btsalvar, &QPushButton::clicked, this, &Tfrmedtcr::btsalvarClick);
    // Voltar closes the dialog without writing anything.
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
}

// --- Opening ------------------------------------------------------------------------------------

void Tfrmedtcr::abre()
{
    Tdm &d = dm();
    Tabela *cc = d.tblcc;
    // Reopens tblcc with no filter and no index, so the combo lists every cost centre whatever
    // state another screen left it in.
    cc->close();
    cc->setFilter(QString());
    cc->setFiltered(false);
    cc->setIndexName(QString());
    cc->open();
    preenchecodigos(cbcc, cc);
    // A new title starts on the first cost centre and the first title type.
    cbcc->setCurrentIndex(0);
    cbtipo->setCurrentIndex(0);

    Tabela *s = d.tblsistema;
    // tblsistema is reopened so the default rates and grace days are read afresh.
    s->close();
    s->open();
    edtdata->setText(datatexto(hoje()));
    edtvenc->setText(datatexto(hoje()));
    edtvalor->setText(formatavalor(0));
    edtjuro->setText(s->text(QStringLiteral("mora")));
    edtmulta->setText(s->text(QStringLiteral("multa")));
    edttolerancia->setText(s->text(QStringLiteral("tolerancia")));
    edtcod_representante->clear();
    edtnome_representante->clear();

    // When editing, every box is overwritten from the current row of tblcr, which the caller must
    // have positioned on the title.
    if (!novo) {
        Tabela *t = d.tblcr;
        auto texto = [t](const char *campo) { return t->text(QString::fromLatin1(campo)); };
        m_nro = t->value(QStringLiteral("nro")).toLongLong();
        m_movimento = t->value(QStringLiteral("movimento"));
        m_movimentocaixa = t->value(QStringLiteral("movimentocaixa"));
        m_abatimento = t->value(QStringLiteral("vl_abatimento"));
        // Keeps the columns as they were read. titulo() passes them on to gravacr with the title.
        m_lido = lida(t, colunasdaedicaocr());
        edtdata->setText(texto("data"));
        edtcodigo->setText(texto("codigo"));
        edtnome->setText(texto("nome"));
        edtdoc->setText(texto("documento"));
        edtdescricao->setText(texto("descricao"));
        edtforma->setText(texto("forma_pgto"));
        edtcod_representante->setText(texto("codigo_func_responsavel"));
        edtnome_representante->setText(texto("nome_responsavel"));
        // The stored codes count as confirmed, so saving an untouched title does not look them up
        // again.
        m_codigoconfirmado = edtcodigo->text().trimmed();
        m_representanteconfirmado = edtcod_representante->text().trimmed();
        const int tipo = int(t->value(QStringLiteral("tipo")).toLongLong());
        // A stored type outside the combo's range falls back to the first item.
        cbtipo->setCurrentIndex(tipo >= 0 && tipo < cbtipo->count() ? tipo : 0);
        edtvalor->setText(texto("valor"));
        edtvenc->setText(texto("vencimento"));
        edttolerancia->setText(texto("tolerancia"));
        edtjuro->setText(texto("jurop"));
        edtmulta->setText(texto("multap"));
        // The note is read separately, by the title's number.
        edtobs->setPlainText(lenotacr(m_nro));
        if (!t->isNull(QStringLiteral("cc")))
            cbcc->setCurrentIndex(
                qMax(0, itemdocodigo(cbcc, t->value(QStringLiteral("cc")).toLongLong())));
    }
    // Recalculates so the charge boxes match the values just loaded.
    calcula();
    CadeiaFoco::vai(edtdata);
}

// --- Leaving the fields -------------------------------------------------------------------------

void Tfrmedtcr::saida()
{
    // A date box holding an invalid date is reset to today.
    for (Campo *c : {edtdata, edtvenc})
        if (!datavalida(c->text()))
            c->setText(datatexto(hoje()));
    // Only amounts that parse are rewritten through setValor. A refused text stays as typed for
    // confere to catch at save.
    for (Tcampovalor *c : {edtvalor, edtjuro, edtmulta})
        if (const auto v = c->valor())
            c->setValor(*v);
    // An emptied grace-days box takes the system default again, reread from tblsistema.
    if (edttolerancia->text().trimmed().isEmpty()) {
        Tabela *s = dm().tblsistema;
        s->close();
        s->open();
        edttolerancia->setText(s->text(QStringLiteral("tolerancia")));
    }
    calcula();
}

void Tfrmedtcr::calcula()
{
    // The nominal value is rounded to two places with arredondaabnt before the charges are worked
    // out on it.
    const double valor = arredondaabnt(valorde(edtvalor), 2);
    // An unreadable date becomes a null QDate, which is passed on to iniciodosencargos as it is.
    const QDate vencimento = textoparadata(edtvenc->text()).value_or(QDate());
    const QDate emissao = textoparadata(edtdata->text()).value_or(QDate());
    const Tencargos e = encargos(Tcalculo::entrada, valor, valorde(edtjuro), valorde(edtmulta),
                                 int(edttolerancia->text().trimmed().toLongLong()),
                                 iniciodosencargos(vencimento, emissao, m_abatimento), hoje());
    edtatraso->setText(QString::number(e.dias));
    edtvljuros->setText(formatavalor(e.juro));
    edtvlmulta->setText(formatavalor(e.multa));
    // Corrected value is nominal plus fine plus interest. For example, 100.00 with a 2.00 fine and
    // 0.50 interest shows 102.50.
    edtvlcorrigido->setText(formatavalor(valor + e.multa + e.juro));
}

// --- Keys ---------------------------------------------------------------------------------------

bool Tfrmedtcr::teclafuncao(int key, Qt::KeyboardModifiers)
{
    // The representative's box and the note keep the function keys. Returning false lets the key
    // go on to them.
    QWidget *foco = focusWidget();
    if (foco == edtcod_representante || foco == edtobs)
        return false;
    switch (key) {
    case Qt::Key_F2:
        CadeiaFoco::vai(edtobs);
        return true;
    case Qt::Key_F3:
        btbuscacliClick();
        return true;
    default:
        return false;
    }
}

void Tfrmedtcr::esc()
{
    // The representative's box and the note keep Esc to themselves.
    QWidget *foco = focusWidget();
    if (foco == edtcod_representante || foco == edtobs)
        return;
    reject();
}

bool Tfrmedtcr::eventFilter(QObject *watched, QEvent *event)
{
    // A printable key without Ctrl or Alt opens the lookup and is swallowed. Tab, arrows, Enter
    // and shortcuts reach the base filter as usual.
    if (watched == edtforma && event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        const QString texto = e->text();
        if (!texto.isEmpty() && texto.at(0).isPrint() &&
            !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            escolheforma();
            return true;
        }
    }
    return Tformulario::eventFilter(watched, event);
}

void Tfrmedtcr::escolheforma()
{
    Tfrmbuscaforma f(this);
    f.exec();
    Tabela *t = dm().tblformas;
    // The box takes the description from the row tblformas is on after the lookup. With the table
    // closed or on no row, the box is emptied.
    edtforma->setText(t->isActive() && t->recNo() > 0 ? t->text(QStringLiteral("descricao"))
                                                      : QString());
    CadeiaFoco::vai(edtforma);
}

// --- The customer and the representative --------------------------------------------------------

bool Tfrmedtcr::buscacliente()
{
    Tfrmbuscacli f(this);
    // The lookup shows customers only.
    f.filtro = QStringLiteral("cliente=true");
    f.exec();
    Tabela *t = dm().tblcliente;
    // A choice counts only when the dialog was accepted and the table is on a real row.
    const bool escolheu = f.result() == QDialog::Accepted && t->isActive() && t->recNo() > 0;
    if (escolheu) {
        edtcodigo->setText(t->text(QStringLiteral("codigo")));
        edtnome->setText(t->text(QStringLiteral("nome")));
        m_codigoconfirmado = edtcodigo->text().trimmed();
    }
    // The filter is switched off whatever the outcome, so tblcliente is not left filtered for
    // other screens.
    t->setFiltered(false);
    return escolheu;
}

void Tfrmedtcr::btbuscacliClick()
{
    // From the button, the outcome does not move focus.
    buscacliente();
}

void Tfrmedtcr::edtcodigoEnter()
{
    const QString texto = edtcodigo->text().trimmed();
    if (texto.isEmpty()) {
        // A lookup left with Esc changes nothing and says nothing.
        if (buscacliente())
            CadeiaFoco::vai(edtdoc);
        else
            CadeiaFoco::vai(edtcodigo);
        return;
    }
    Tabela *t = dm().tblcliente;
    // On a match, the customer's code and name are read from the current row of tblcliente.
    const bool achou = localizacliente(texto);
    if (achou) {
        edtcodigo->setText(t->text(QStringLiteral("codigo")));
        edtnome->setText(t->text(QStringLiteral("nome")));
        m_codigoconfirmado = edtcodigo->text().trimmed();
    }
    t->setFiltered(false);
    if (achou) {
        CadeiaFoco::vai(edtdoc);
        return;
    }
    // A code that is not found is refused and both boxes are emptied. The confirmed code is
    // cleared too, so a later save looks the code up again.
    recusa(QStringLiteral("O cadastro solicitado não foi encontrado !"));
    edtcodigo->clear();
    edtnome->clear();
    m_codigoconfirmado.clear();
    CadeiaFoco::vai(edtcodigo);
}

// Called while saving. It looks up only codes whose text differs from the confirmed one, and moves
// focus to the box it refuses before returning false.
bool Tfrmedtcr::conferecodigos()
{
    const QString codigo = edtcodigo->text().trimmed();
    if (!codigo.isEmpty() && codigo != m_codigoconfirmado) {
        Tabela *t = dm().tblcliente;
        const bool achou = localizacliente(codigo);
        if (achou) {
            edtcodigo->setText(t->text(QStringLiteral("codigo")));
            edtnome->setText(t->text(QStringLiteral("nome")));
            m_codigoconfirmado = edtcodigo->text().trimmed();
        }
        t->setFiltered(false);
        if (!achou) {
            recusa(QStringLiteral("O cadastro solicitado não foi encontrado !"));
            edtcodigo->clear();
            edtnome->clear();
            CadeiaFoco::vai(edtcodigo);
            return false;
        }
    }
    const QString representante = edtcod_representante->text().trimmed();
    // A representative of "0" is taken as it stands, with no lookup.
    if (!representante.isEmpty() && representante != m_representanteconfirmado &&
        representante != QLatin1String("0")) {
        // The rule ties the lookup, its message and the clearing and filling of both
        // representative boxes together.
        const Tregracodigo regra =
            regrarepresentante(this, edtcod_representante, edtnome_representante);
        if (!regra.localiza(representante)) {
            recusa(regra.mensagem);
            regra.limpa();
            CadeiaFoco::vai(edtcod_representante);
            return false;
        }
        regra.preenche();
        m_representanteconfirmado = edtcod_representante->text().trimmed();
    }
    return true;
}

void Tfrmedtcr::btbuscarepresentanteClick()
{
    // The code is confirmed only when the lookup reports a choice.
    if (buscacodigo(regrarepresentante(this, edtcod_representante, edtnome_representante)))
        m_representanteconfirmado = edtcod_representante->text().trimmed();
}

void Tfrmedtcr::edtcod_representanteEnter()
{
    // Every outcome except cancel records the box's text as confirmed and moves on to the payment
    // form. An empty box also clears the name. Cancel leaves focus where it is.
    switch (resolvecodigo(edtcod_representante,
                          regrarepresentante(this, edtcod_representante, edtnome_representante))) {
    case Tcodigo::vazio:
        edtnome_representante->clear();
        [[fallthrough]];
    case Tcodigo::achou:
    case Tcodigo::naoachou:
        m_representanteconfirmado = edtcod_representante->text().trimmed();
        CadeiaFoco::vai(edtforma);
        break;
    case Tcodigo::cancelou:
        break;
    }
}

// --- Saving -------------------------------------------------------------------------------------

void Tfrmedtcr::falha()
{
    // Focus returns to the customer code, the first field whose absence this message covers.
    recusa(QStringLiteral("Está faltando dados para salvar o registro !"));
    CadeiaFoco::vai(edtcodigo);
}

Ttitulocr Tfrmedtcr::titulo() const
{
    Ttitulocr t;
    t.nro = m_nro;
    // titulo() may throw Terro. btsalvarClick catches it, shows its message and returns focus to
    // the customer code.
    t.codigo = inteirodotexto(edtcodigo->text());
    t.nome = edtnome->text();
    // An unreadable date becomes today. saida has already reset invalid dates before save calls
    // this.
    t.data = textoparadata(edtdata->text()).value_or(hoje());
    t.descricao = edtdescricao->text();
    t.documento = edtdoc->text();
    t.vencimento = textoparadata(edtvenc->text()).value_or(hoje());
    t.valor = valorde(edtvalor);
    // The interest and fine are read from the computed boxes, so what is stored is what calcula
    // last showed.
    t.juro = valorde(edtvljuros);
    t.multa = valorde(edtvlmulta);
    t.jurop = valorde(edtjuro);
    t.multap = valorde(edtmulta);
    t.tolerancia = int(inteirodotexto(edttolerancia->text()));
    t.tipo = cbtipo->currentIndex();
    // The cost centre is set only when the combo's text gives a code of 0 or more.
    if (const int cc = codigodalista(cbcc->currentText()); cc >= 0)
        t.cc = cc;
    t.forma_pgto = edtforma->text();
    // An empty representative box leaves the title's representative unset.
    if (!edtcod_representante->text().trimmed().isEmpty())
        t.representante = inteirodotexto(edtcod_representante->text());
    t.movimento = m_movimento;
    t.movimentocaixa = m_movimentocaixa;
    t.obs = textodanota(edtobs->toPlainText());
    t.lido = m_lido;
    return t;
}

void Tfrmedtcr::btsalvarClick()
{
    // What is stored is what the screen shows: the charges follow the rates and dates as they
    // stand, even when the last field typed in was not left (Enter in the grace days saves).
    for (Tcampovalor *c : {edtvalor, edtjuro, edtmulta})
        if (!c->confere())
            return;
    // Normalises the boxes and recalculates the charges before anything is checked or read.
    saida();
    if (edtcodigo->text().trimmed().isEmpty() || edtvalor->text().trimmed().isEmpty()) {
        falha();
        return;
    }
    // Customer and representative codes typed but never confirmed are looked up here. A failed
    // lookup stops the save.
    if (!conferecodigos())
        return;
    const QDate data = textoparadata(edtdata->text()).value_or(hoje());
    const QDate vencimento = textoparadata(edtvenc->text()).value_or(hoje());
    // Dates outside the allowed range need permission 153. If it is refused or cancelled, the
    // missing-data message is shown.
    if (datasforadoprazo(data, vencimento, hoje()) && !pedesenha(153, true)) {
        falha();
        return;
    }
    Ttitulocr t;
    try {
        t = titulo();
    } catch (const Terro &e) {
        recusa(e.mensagem());
        CadeiaFoco::vai(edtcodigo);
        return;
    }
    QStringList avisos;
    try {
        avisos = gravacr(t, novo);
    } catch (const Tconflito &e) {
        // Another workstation settled, voided or changed it: the browser shows it as it is now.
        QApplication::beep();
        exibealerta2(QStringLiteral("O título não foi gravado !"), e.mensagem(), std::nullopt, 0);
        // Rejecting closes the dialog without the accepted result.
        reject();
        return;
    } catch (const Terro &e) {
        // Nothing was written: the window stays as the user left it, to try again.
        QApplication::beep();
        exibealerta2(QStringLiteral("O título não foi gravado !"), e.mensagem(), std::nullopt, 0);
        return;
    }
    // Warnings from gravacr are shown one after another before the dialog closes as accepted.
    for (const QString &a : std::as_const(avisos))
        recusa(a);
    accept();
}

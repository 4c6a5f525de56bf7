/*
 * An entry window for one expense. abre fills the account list from tblcontas and takes defaults
 * from tblsistema. When novo is false, it also loads the current row of tbldespesas and keeps its
 * nro, movimento, movimentocaixa and read state (m_lido). btsalvarClick checks value, date,
 * required fields and cost centre, builds a Tdespesa for gravadespesa, then reopens tbldespesas on
 * the saved row. The cost centre field runs through the Tregracodigo from regracc, which Enter,
 * the search button and the save check share. novo must be set before the window opens.
 */
#include "expenses/uedtdesp.h"

#include "app/ucodigos.h"
#include "app/ujanela.h"
#include "app/ualerta.h"
#include "app/ubuscas.h"
#include "app/usenha.h"
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "expenses/ugravadesp.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"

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

// Texts that go into statements: neither quote is typed.
const QString aspas = QStringLiteral("\"'");


// The list's item of the code, else the one given.
void selecionacodigo(QComboBox *cb, qint64 codigo, int senao)
{
    // The code is parsed from each item's text and the first match wins. With no match the index
    // senao is selected, so -1 clears the box.
    for (int i = 0; i < cb->count(); ++i)
        if (codigodalista(cb->itemText(i)) == codigo) {
            cb->setCurrentIndex(i);
            return;
        }
    cb->setCurrentIndex(senao);
}

} // namespace

Tfrmedtdesp::Tfrmedtdesp(QWidget *parent)
    : Tformulario(parent)
{
    setObjectName(QStringLiteral("frmedtdesp"));
    setWindowTitle(QStringLiteral("Edição de Despesas"));

    const tesorel::store::TableDef &desp = dm().tbldespesas->definition();
    edtdata = campodata("edtdata");
    edtdescricao = campotexto("edtdescricao", desp, "descricao");
    edtdoc = campotexto("edtdoc", desp, "documento");
    // Zero has the window's own message.
    edtvalor = campovalor("edtvalor", Tsinal::naonegativo);
    edtcc = campocodigo("edtcc", 9);
    edtdesccc = campoleitura("edtdesccc");
    edtforma = campotexto("edtforma", 13, Caixa::Livre);
    for (Campo *c : {edtdescricao, edtdoc, edtforma})
        c->setRecusados(aspas);
    btbuscacc = botao(this, QStringLiteral("..."), "btbuscacc");
    btbuscacc->setFixedWidth(36);
    edtobs = new tesorel::ui::Memo(this);
    edtobs->setObjectName(QStringLiteral("edtobs"));
    // Lets eventFilter catch Esc in the notes.
    edtobs->installEventFilter(this);
    cbtipo = new QComboBox(this);
    cbtipo->setObjectName(QStringLiteral("cbtipo"));
    btsalvar = botao(this, QStringLiteral("&Salvar"), "btsalvar");
    btvolta = botao(this, QStringLiteral("ESC - Voltar"), "btvolta");

    auto *moldura = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Edição de lançamento de Despesas"), this);
    titulo->setStyleSheet(QStringLiteral(
        "background: #1f4f8a; color: white; font-weight: bold; font-size: 13pt; padding: 5px;"));
    moldura->addWidget(titulo);
    auto *grade = new QGridLayout;
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(4);
    edtdata->setMaximumWidth(110);
    edtcc->setMaximumWidth(90);
    grade->addWidget(rotulado(this, QStringLiteral("Data"), edtdata), 0, 0);
    grade->addWidget(rotulado(this, QStringLiteral("Descrição "), edtdescricao), 0, 1, 1, 3);
    grade->addWidget(rotulado(this, QStringLiteral("Documento"), edtdoc), 1, 0, 1, 2);
    grade->addWidget(rotulado(this, QStringLiteral("Valor"), edtvalor), 1, 2);
    auto *cc = new QWidget(this);
    auto *lcc = new QHBoxLayout(cc);
    lcc->setContentsMargins(0, 0, 0, 0);
    lcc->addWidget(edtcc);
    lcc->addWidget(btbuscacc);
    lcc->addWidget(edtdesccc, 1);
    grade->addWidget(rotulado(this, QStringLiteral("Centro de custo"), cc), 2, 0, 1, 4);
    grade->addWidget(rotulado(this, QStringLiteral("F5 - Forma de Pagamento"), edtforma), 3, 0, 1,
                     2);
    grade->addWidget(rotulado(this, QStringLiteral("F3 - Caixa conta "), cbtipo), 3, 2, 1, 2);
    grade->addWidget(rotulado(this, QStringLiteral("F2 - Informações complementares"), edtobs), 4,
                     0, 1, 4);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    moldura->addLayout(grade, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btsalvar);
    botoes->addWidget(btvolta);
    moldura->addLayout(botoes);
    resize(720, 440);

    // Enter goes forward, except in the cost centre (its code is looked up) and in the form of
    // payment (which saves).
    cadeia->adiciona({edtdata, edtdescricao, edtdoc, edtvalor, edtcc, edtforma, cbtipo});
    cadeia->aoEnter(edtcc, [this] { edtccEnter(); });
    cadeia->aoEnter(edtforma, [this] { btsalvarClick(); });
    // Down from the form of payment reaches the notes, as the tab order has it.
    connect(edtforma, &Campo::abaixo, this, [this] { CadeiaFoco::vai(edtobs); });
    // The notes are outside the Enter chain; tab, Down from the form of payment, or F2 reaches
    // them.
    setTabOrder(edtforma, edtobs);
    setTabOrder(edtobs, cbtipo);

    connect(edtdata, &Campo::saida, this, [this] {
        // Text that textoparadata cannot read is replaced by today's date when the field is left.
        if (!textoparadata(edtdata->text()))
            edtdata->setText(datatexto(hoje()));
    });
    connect(btsalvar, &QPushButton::clicked, this, [this] { btsalvarClick(); });
    connect(btvolta, &QPushButton::clicked, this, [this] { reject(); });
    connect(btbuscacc, &QPushButton::clicked, this, [this] { btbuscaccClick(); });
}

void Tfrmedtdesp::abre()
{
    Tdm &d = dm();
    Tabela *contas = d.tblcontas;
    // tblcontas is reopened with no filter or index so every account is listed.
    contas->close();
    contas->setFilter(QString());
    contas->setFiltered(false);
    contas->setIndexName(QString());
    contas->open();
    cbtipo->clear();
    for (contas->first(); !contas->eof(); contas->next())
        cbtipo->addItem(itemdecodigo(contas->value(QStringLiteral("codigo")).toLongLong(),
                                   contas->text(QStringLiteral("descricao")).trimmed()));
    // Reopened so the defaults below are read fresh.
    d.tblsistema->close();
    d.tblsistema->open();
    // Selects the system's cash account, or the first account when it is not listed.
    selecionacodigo(cbtipo, d.tblsistema->value(QStringLiteral("contacaixa")).toLongLong(), 0);

    edtdata->setText(datatexto(hoje()));
    edtvalor->setText(formatavalor(0));
    edtforma->setText(QStringLiteral("DINHEIRO"));
    const qint64 ccpadrao = d.tblsistema->value(QStringLiteral("ccdespesas")).toLongLong();
    // A default of 0 or below leaves the field empty, so a save is refused until a cost centre is
    // given.
    edtcc->setText(ccpadrao > 0 ? QString::number(ccpadrao) : QString());
    edtdesccc->setText(d.tblsistema->text(QStringLiteral("desccdespesas")).trimmed());

    // On alteration, the row's values replace the defaults just set.
    if (!novo) {
        Tabela *t = d.tbldespesas;
        auto texto = [t](const char *campo) {
            return t->text(QString::fromLatin1(campo)).trimmed();
        };
        m_nro = t->value(QStringLiteral("nro")).toLongLong();
        m_movimento = qRound64(t->value(QStringLiteral("movimento")).toDouble());
        m_movimentocaixa = qRound64(t->value(QStringLiteral("movimentocaixa")).toDouble());
        // The row as read, handed to gravadespesa with the save.
        m_lido = lida(t, colunasdadespesa());
        edtdata->setText(datatexto(t->value(QStringLiteral("data")).toDate()));
        edtdescricao->setText(texto("descricao"));
        // A null cc leaves the field empty rather than showing the column's text.
        edtcc->setText(t->isNull(u"cc") ? QString() : texto("cc"));
        edtdesccc->setText(texto("desccc"));
        edtdoc->setText(texto("documento"));
        edtvalor->setText(formatavalor(t->value(QStringLiteral("valor")).toDouble()));
        edtforma->setText(texto("forma"));
        edtobs->setPlainText(notadesp(m_nro));
        selecionacodigo(cbtipo, t->value(QStringLiteral("conta")).toLongLong(),
                        cbtipo->currentIndex());
    }
    CadeiaFoco::vai(edtdata);
}

bool Tfrmedtdesp::teclafuncao(int key, Qt::KeyboardModifiers)
{
    // F2 goes to the notes, F3 opens the account list and F5 searches forms of payment; other keys
    // return false.
    switch (key) {
    case Qt::Key_F2:
        edtobs->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_F3:
        abreconta();
        return true;
    case Qt::Key_F5:
        buscaforma();
        return true;
    default:
        return false;
    }
}

bool Tfrmedtdesp::eventFilter(QObject *watched, QEvent *event)
{
    // Esc in the notes goes back to the form of payment rather than closing the window.
    if (watched == edtobs && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        CadeiaFoco::vai(edtforma);
        return true;
    }
    return Tformulario::eventFilter(watched, event);
}

void Tfrmedtdesp::abreconta()
{
    cbtipo->setFocus(Qt::OtherFocusReason);
    // The popup opens only when there is an account to show.
    if (cbtipo->count() > 0)
        cbtipo->showPopup();
}

void Tfrmedtdesp::buscaforma()
{
    Tfrmbuscaforma busca(this);
    busca.exec();
    // Reads the current row of tblformas after the search; an empty description leaves the field
    // as it was.
    const QString forma = dm().tblformas->text(QStringLiteral("descricao")).trimmed();
    if (!forma.isEmpty())
        edtforma->setText(forma);
}

Tregracodigo Tfrmedtdesp::regracc()
{
    Tregracodigo r;
    // A search counts as chosen when tblcc's current row has a code afterwards.
    r.busca = [this] {
        Tfrmbuscacc busca(this);
        busca.exec();
        return !dm().tblcc->text(QStringLiteral("codigo")).isEmpty();
    };
    // tblcc is reopened unfiltered and searched by number, so text that does not convert reads as
    // code 0.
    r.localiza = [](const QString &codigo) {
        Tabela *t = dm().tblcc;
        t->close();
        t->setFilter(QString());
        t->setFiltered(false);
        t->setIndexName(QString());
        t->open();
        return t->locate(QStringLiteral("codigo"), codigo.toLongLong());
    };
    // Copies the code and description of the located row, then turns off the table's filter.
    r.preenche = [this] {
        Tabela *t = dm().tblcc;
        edtcc->setText(t->text(QStringLiteral("codigo")).trimmed());
        edtdesccc->setText(t->text(QStringLiteral("descricao")).trimmed());
        t->setFiltered(false);
    };
    r.limpa = [this] {
        edtcc->clear();
        edtdesccc->clear();
    };
    return r;
}

void Tfrmedtdesp::edtccEnter()
{
    // An empty field opens the search: a choice moves on to the form of payment, and a cancel
    // stays on the code.
    if (edtcc->text().trimmed().isEmpty()) {
        if (buscacodigo(regracc()))
            CadeiaFoco::vai(edtforma);
        else
            CadeiaFoco::vai(edtcc);
        return;
    }
    // A typed code is resolved. Found moves on and not found stays; any other outcome leaves focus
    // where resolvecodigo put it.
    switch (resolvecodigo(edtcc, regracc())) {
    case Tcodigo::achou:
        CadeiaFoco::vai(edtforma);
        break;
    case Tcodigo::naoachou:
        CadeiaFoco::vai(edtcc);
        break;
    default:
        break;
    }
}

void Tfrmedtdesp::btbuscaccClick()
{
    // Focus moves only when a cost centre was chosen.
    if (buscacodigo(regracc()))
        CadeiaFoco::vai(edtforma);
}

void Tfrmedtdesp::btsalvarClick()
{
    const auto lido = edtvalor->confere();
    // An unreadable value ends the save with nothing changed.
    if (!lido)
        return;
    const double valor = *lido;
    // The field is rewritten with the value as read.
    edtvalor->setValor(valor);
    // An unreadable date becomes today's and is shown as saved.
    const QDate data = textoparadata(edtdata->text()).value_or(hoje());
    edtdata->setText(datatexto(data));
    // Permission 1010 is asked only when the date falls outside the allowed range; the
    // short-circuit skips the password otherwise.
    if (dataforadoprazo(data, hoje()) && !pedesenha(1010, sessao().pedirsenha)) {
        recusa(QStringLiteral("Data inválida para lançamento !"));
        CadeiaFoco::vai(edtvalor);
        return;
    }
    const QString cc = edtcc->text().trimmed();
    // No account listed: the money would leave no account.
    if (valor <= 0 || cc.isEmpty() || cbtipo->currentIndex() < 0) {
        recusa(QStringLiteral("Falta dados para salvar o registro !"));
        CadeiaFoco::vai(edtvalor);
        return;
    }
    // A cost centre typed and never confirmed is looked up now: a code that names none is not
    // written.
    {
        const Tregracodigo regra = regracc();
        if (!regra.localiza(cc)) {
            recusa(regra.mensagem);
            regra.limpa();
            CadeiaFoco::vai(edtcc);
            return;
        }
        // Rewrites the code and description from the cost centre found.
        regra.preenche();
    }

    Tdespesa d;
    // On alteration these name the row being changed; on a new expense they are 0.
    d.nro = m_nro;
    d.movimento = m_movimento;
    d.movimentocaixa = m_movimentocaixa;
    d.data = data;
    d.descricao = edtdescricao->text();
    d.documento = edtdoc->text();
    d.valor = valor;
    d.forma = edtforma->text();
    d.conta = codigodalista(cbtipo->currentText());
    d.cc = cc.toLongLong();
    d.obs = edtobs->toPlainText();
    d.lido = m_lido;
    QStringList avisos;
    try {
        // nrosalvo takes the number gravadespesa returns, which is the row located at the end.
        nrosalvo = gravadespesa(d, novo, &avisos);
    } catch (const Tconflito &e) {
        // Changed or deleted at another workstation: the list shows it as it is now.
        recusa(e.mensagem());
        reject();
        return;
    } catch (const Terro &e) {
        // Nothing was written: the window stays, with what the user typed.
        recusa(e.mensagem());
        return;
    }
    // Keeps the numbers gravadespesa left in d.
    m_nro = d.nro;
    m_movimento = d.movimento;
    m_movimentocaixa = d.movimentocaixa;
    // Warnings come after a completed save, each as its own message.
    for (const QString &aviso : std::as_const(avisos))
        recusa(aviso);

    Tabela *t = dm().tbldespesas;
    // Reopened and moved to the saved expense, so it is current when the window closes.
    t->close();
    t->open();
    t->locate(QStringLiteral("nro"), nrosalvo);
    accept();
}

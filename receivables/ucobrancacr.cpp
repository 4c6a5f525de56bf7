/*
 * A bank-collection window lists the agreements of dm().tblbancos and launches remittances, return
 * files and PDF slips from the selected one, always over the marked titles of the receivables list
 * it was given (m_titulos). Tfrmedtbanco edits one agreement: it writes it with gravabanco and may
 * then seed its "nosso número" counter. A return is handled in two steps. previaretorno reads and
 * matches the file without writing anything. Tfrmretorno shows that preview, and only its F2
 * action calls processaretorno to settle. Failures come back as Terro and are shown with recusa,
 * leaving the window as it was.
 */
#include "receivables/ucobrancacr.h"

#include "app/ualerta.h"
#include "app/ucodigos.h"
#include "app/uimpressao.h"
#include "app/ujanela.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/core/terro.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/formulario.h"
#include "receivables/uqrboleto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

using tesorel::store::ColunaGrade;
using tesorel::store::Tabela;
using tesorel::ui::CadeiaFoco;
using tesorel::ui::Caixa;
using tesorel::ui::rotulado;
namespace bank = tesorel::bank;

namespace {

// The keys of a grid in a form: Enter runs the action, the function keys and Esc are the window's,
// the arrows stay the grid's own (in the focus chain, Down would leave it).
class TeclasDaGrade : public QObject {
public:
    // The parent owns the filter, so it is destroyed with the grid it is installed on.
    TeclasDaGrade(QObject *pai, std::function<bool(QKeyEvent *)> acao)
        : QObject(pai)
        , m_acao(std::move(acao))
    {
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only key presses reach the action. A true result swallows the key so the grid never sees
        // it, while unclaimed keys and every other event go on to the default handling.
        if (e->type() == QEvent::KeyPress && m_acao(static_cast<QKeyEvent *>(e)))
            return true;
        return QObject::eventFilter(o, e);
    }

private:
    // Returns true when it handled the key.
    std::function<bool(QKeyEvent *)> m_acao;
};

// Field names are plain ASCII, but the titles carry accents ("Código", "Descrição"), so they are
// decoded as UTF-8.
ColunaGrade col(const char *campo, const char *titulo, int largura)
{
    return {QString::fromLatin1(campo), QString::fromUtf8(titulo), largura};
}

QString dinheiro(double v)
{
    // Trimmed so the amount sits directly after "R$ " in the messages and cells.
    return formatavalor(v).trimmed();
}

} // namespace

void imprimeboletos(Tabela *titulos)
{
    QList<Tboleto> b;
    try {
        // One title that cannot have a slip refuses the whole print, and nothing is printed. By
        // the header, titles without a current slip get one issued here with a newly drawn number.
        b = boletosdalista(titulos);
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return;
    }
    imprimerelatorio(Tqrboleto(b));
}

// --- The agreements -----------------------------------------------------------------------------

Tfrmcobranca::Tfrmcobranca(Tabela *titulos, QWidget *parent)
    : Tnavegador(QStringLiteral("Cobrança bancária"),
                 QStringLiteral("Cobrança bancária - convênios, remessas e retornos"), parent)
    , m_titulos(titulos)
{
    setObjectName(QStringLiteral("frmcobranca"));
    // The grid of agreements shows both counters, so the user sees the last number drawn and the
    // last remittance.
    QWidget *p = adicionapagina(QStringLiteral("Convênios"));
    dbgridbancos =
        crialista(p, dm().tblbancos,
                  {col("codigo", "Código", 60), col("descricao", "Descrição", 200),
                   col("banco", "Banco", 60), col("agencia", "Agência", 70),
                   col("contacorrente", "Conta", 100), col("convenio", "Convênio", 100),
                   col("carteira", "Carteira", 70), col("descconta", "Conta do caixa", 160),
                   col("ultimo_nosso_numero", "Último nosso número", 130),
                   col("ultima_remessa", "Última remessa", 110)},
                  QStringLiteral("gridbancos.cnf"));
    // Each button is bound to its key on the grid, and Enter edits the current agreement.
    btaltera = botao(dbgridbancos, QStringLiteral("ENTER - Alterar"), "btaltera", Qt::Key_Return,
                     [this] { altera(); });
    btnovo = botao(dbgridbancos, QStringLiteral("INS - Novo"), "btnovo", Qt::Key_Insert,
                   [this] { novo(); });
    btremessa = botao(dbgridbancos, QStringLiteral("F3 - Gerar remessa"), "btremessa", Qt::Key_F3,
                      [this] { remessa(); });
    btretorno = botao(dbgridbancos, QStringLiteral("F4 - Ler retorno"), "btretorno", Qt::Key_F4,
                      [this] { retorno(); });
    btpdf = botao(dbgridbancos, QStringLiteral("F6 - Boletos em PDF"), "btpdf", Qt::Key_F6,
                  [this] { boletospdf(); });
    btvolta =
        botao(dbgridbancos, QStringLiteral("ESC - Voltar"), "btvolta", 0, [this] { reject(); });
    // NoFocus keeps the checkbox out of the keyboard path, so Enter and the function keys stay on
    // the grid. Only remessa reads it.
    cbreenvia = new QCheckBox(QStringLiteral("Reenviar na remessa os boletos já enviados"), p);
    cbreenvia->setObjectName(QStringLiteral("cbreenvia"));
    cbreenvia->setFocusPolicy(Qt::NoFocus);
    auto *b = new QHBoxLayout;
    for (QPushButton *x : {btaltera, btnovo, btremessa, btretorno, btpdf})
        b->addWidget(x);
    b->addStretch(1);
    b->addWidget(btvolta);
    // This relies on the page from adicionapagina having a QVBoxLayout, which receives the hint,
    // the checkbox and the button row under the grid.
    auto *corpo = static_cast<QVBoxLayout *>(p->layout());
    corpo->addWidget(new QLabel(QStringLiteral("A remessa e os boletos em PDF levam os títulos "
                                               "marcados na lista de contas a receber."),
                                p));
    corpo->addWidget(cbreenvia);
    corpo->addLayout(b);
    resize(1000, 480);
}

void Tfrmcobranca::abre()
{
    Tabela *t = dm().tblbancos;
    // Closing and reopening reloads the rows, so the counters shown are current when the window
    // opens.
    t->close();
    t->open();
    // Focus goes to the grid so its keys work at once.
    dbgridbancos->grade->setFocus();
}

void Tfrmcobranca::novo()
{
    // A default Tbanco has codigo 0, which makes gravabanco insert a new agreement. The form
    // starts on Itaú with wallet 109.
    Tbanco b;
    b.acordo.wallet = QStringLiteral("109");
    b.acordo.bank = bank::Bank::Itau;
    Tfrmedtbanco f(b, this);
    if (f.exec() == QDialog::Accepted)
        atualiza(dbgridbancos);
}

void Tfrmcobranca::altera()
{
    Tabela *t = dm().tblbancos;
    // recNo below 1 means there is no current row, even in a table that has rows.
    if (t->recordCount() == 0 || t->recNo() < 1) {
        recusa(QStringLiteral("Não há convênio para alterar !"));
        return;
    }
    try {
        // The agreement is read again from the store rather than from the grid row, so the dialog
        // gets the whole Tbanco. bancocobranca throws Terro when the agreement no longer exists.
        Tfrmedtbanco f(bancocobranca(t->value(QStringLiteral("codigo")).toLongLong()), this);
        if (f.exec() == QDialog::Accepted)
            atualiza(dbgridbancos);
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
}

void Tfrmcobranca::remessa()
{
    Tabela *t = dm().tblbancos;
    // codigo stays 0 without a current row. .existe passes that to acao along with the refusal
    // text and the question.
    const qint64 codigo = t->recordCount() > 0 && t->recNo() > 0
                              ? t->value(QStringLiteral("codigo")).toLongLong()
                              : 0;
    acao(dbgridbancos,
         {.existe = codigo != 0,
          .semlinha = QStringLiteral("Cadastre o convênio do banco antes da remessa !"),
          .pergunta = QStringLiteral("Gerar a remessa dos boletos dos títulos marcados ?!")},
         [&] {
             // The lambda runs in this call, so capturing codigo by reference is fine. With the
             // checkbox set, slips already sent go out again.
             const Tremessa r = geraremessa(codigo, m_titulos, cbreenvia->isChecked());
             // The note about titles left out is added only when semboleto is above 0. Example: 2
             // marked titles without a slip of this agreement add "(2 título(s) marcado(s) sem
             // boleto deste convênio ficaram de fora)".
             exibealerta(QStringLiteral("Remessa nº %1 gravada em %2: %3 boleto(s), R$ %4")
                                 .arg(r.numero)
                                 .arg(r.arquivo)
                                 .arg(r.titulos)
                                 .arg(dinheiro(r.valor)) +
                             (r.semboleto > 0
                                  ? QStringLiteral(" (%1 título(s) marcado(s) sem boleto deste "
                                                   "convênio ficaram de fora)")
                                        .arg(r.semboleto)
                                  : QString()) +
                             QStringLiteral(" !"),
                         0);
         });
}

void Tfrmcobranca::retorno()
{
    const QString arquivo = tesorel::ui::fileDialogs().escolhearquivoabrir(
        QString(), QStringLiteral("Arquivos de retorno|*.RET;*.ret;*.TXT;*.txt|Todos|*"), this);
    // An empty name means the user cancelled the file dialog.
    if (arquivo.isEmpty())
        return;
    Tprevia p;
    try {
        // The preview writes nothing. A refused file, or a dialog closed with ESC, leaves the
        // store untouched.
        p = previaretorno(arquivo);
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return;
    }
    Tfrmretorno f(p, this);
    f.exec();
    // The grid is refreshed however the dialog ended.
    atualiza(dbgridbancos);
}

void Tfrmcobranca::boletospdf()
{
    QList<Tboleto> b;
    try {
        // The slips are collected before asking for a file name, so a refusal comes before the
        // save dialog.
        b = boletosdalista(m_titulos);
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return;
    }
    QString arquivo = tesorel::ui::fileDialogs().escolhearquivosalvar(
        QStringLiteral("boletos.pdf"), QStringLiteral("Arquivos PDF|*.PDF"), this);
    if (arquivo.isEmpty())
        return;
    // The extension check ignores case. "boletos" becomes "boletos.pdf", while "boletos.PDF" is
    // kept as it is.
    if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        arquivo += QLatin1String(".pdf");
    const tesorel::report::OutputResult r = gravarelatoriopdf(Tqrboleto(b), arquivo);
    // A failed write shows the writer's error, and no success alert follows.
    if (!r.ok) {
        recusa(r.error);
        return;
    }
    exibealerta(QStringLiteral("%1 boleto(s) gravado(s) em %2 !").arg(b.size()).arg(arquivo), 0);
}

// --- An agreement -------------------------------------------------------------------------------

Tfrmedtbanco::Tfrmedtbanco(const Tbanco &banco, QWidget *parent)
    : Tformulario(parent)
    , m_banco(banco)
{
    setObjectName(QStringLiteral("frmedtbanco"));
    setWindowTitle(QStringLiteral("Convênio de cobrança"));
    edtdescricao = campotexto("edtdescricao", 40);
    cbbanco = new QComboBox(this);
    cbbanco->setObjectName(QStringLiteral("cbbanco"));
    // Only these three banks are offered. Each item's data is int(Bank), which abre finds with
    // findData and btsalvarClick casts back.
    for (bank::Bank b : {bank::Bank::BancoDoBrasil, bank::Bank::Bradesco, bank::Bank::Itau})
        cbbanco->addItem(bank::bankCode(b) + QStringLiteral(" - ") + bank::bankName(b), int(b));
    edtagencia = campocodigo("edtagencia", 5);
    edtagenciadv = campotexto("edtagenciadv", 1);
    edtconta = campocodigo("edtconta", 12);
    edtcontadv = campotexto("edtcontadv", 1);
    edtconvenio = campocodigo("edtconvenio", 20);
    edtcarteira = campocodigo("edtcarteira", 3);
    edtvariacao = campocodigo("edtvariacao", 3);
    cbconta = new QComboBox(this);
    cbconta->setObjectName(QStringLiteral("cbconta"));
    edtbeneficiario = campotexto("edtbeneficiario", 60);
    edtcnpj = campotexto("edtcnpj", 20);
    edtlocal = campotexto("edtlocal", 80, Caixa::Livre);
    edtinstrucoes = campotexto("edtinstrucoes", 200, Caixa::Livre);
    edtpasta = campotexto("edtpasta", 200, Caixa::Livre);
    edtproximo = campocodigo("edtproximo", 11);
    const QString aspas = QStringLiteral("\"'");
    // The quote characters are refused in the free-text fields and the digit fields.
    for (Campo *c : {edtdescricao, edtbeneficiario, edtcnpj, edtlocal, edtinstrucoes, edtpasta,
                     edtagenciadv, edtcontadv})
        c->setRecusados(aspas);
    btsalvar = botao(this, QStringLiteral("&Salvar"), "btsalvar");
    btvolta = botao(this, QStringLiteral("ESC - Voltar"), "btvolta");
    connect(btsalvar, &QPushButton::clicked, this, &Tfrmedtbanco::btsalvarClick);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmedtbanco::reject);

    auto *g = new QGridLayout;
    g->addWidget(rotulado(this, QStringLiteral("Descrição"), edtdescricao), 0, 0, 1, 3);
    g->addWidget(rotulado(this, QStringLiteral("Banco"), cbbanco), 0, 3, 1, 3);
    g->addWidget(rotulado(this, QStringLiteral("Agência"), edtagencia), 1, 0);
    g->addWidget(rotulado(this, QStringLiteral("Dígito"), edtagenciadv), 1, 1);
    g->addWidget(rotulado(this, QStringLiteral("Conta corrente"), edtconta), 1, 2);
    g->addWidget(rotulado(this, QStringLiteral("Dígito"), edtcontadv), 1, 3);
    g->addWidget(rotulado(this, QStringLiteral("Convênio / código da empresa"), edtconvenio), 1, 4);
    g->addWidget(rotulado(this, QStringLiteral("Carteira"), edtcarteira), 2, 0);
    g->addWidget(rotulado(this, QStringLiteral("Variação (BB)"), edtvariacao), 2, 1);
    g->addWidget(rotulado(this, QStringLiteral("Conta do caixa"), cbconta), 2, 2, 1, 2);
    g->addWidget(rotulado(this, QStringLiteral("Próximo nosso número"), edtproximo), 2, 4);
    g->addWidget(rotulado(this, QStringLiteral("Beneficiário (vazio: a razão social da empresa)"),
                          edtbeneficiario),
                 3, 0, 1, 4);
    g->addWidget(rotulado(this, QStringLiteral("CNPJ"), edtcnpj), 3, 4);
    g->addWidget(rotulado(this, QStringLiteral("Local de pagamento"), edtlocal), 4, 0, 1, 5);
    g->addWidget(rotulado(this, QStringLiteral("Instruções do boleto"), edtinstrucoes), 5, 0, 1, 5);
    g->addWidget(rotulado(this, QStringLiteral("Pasta dos arquivos de remessa"), edtpasta), 6, 0, 1,
                 5);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btsalvar);
    botoes->addWidget(btvolta);
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(botoes);
    resize(760, 380);
    // The focus chain follows the grid's reading order. Enter on the last field, the remittance
    // folder, saves the form.
    cadeia->adiciona({edtdescricao, cbbanco, edtagencia, edtagenciadv, edtconta, edtcontadv,
                      edtconvenio, edtcarteira, edtvariacao, cbconta, edtproximo, edtbeneficiario,
                      edtcnpj, edtlocal, edtinstrucoes, edtpasta});
    cadeia->aoEnter(edtpasta, [this] { btsalvarClick(); });
}

void Tfrmedtbanco::abre()
{
    // Fills the cash-account list and selects the agreement's account, or code 0 when it has none.
    listacodigos(cbconta, dm().tblcontas, m_banco.conta.value_or(0));
    const tesorel::bank::Agreement &a = m_banco.acordo;
    cbbanco->setCurrentIndex(cbbanco->findData(int(a.bank)));
    edtdescricao->setText(m_banco.descricao);
    edtagencia->setText(a.branch);
    edtagenciadv->setText(a.branchDigit);
    edtconta->setText(a.account);
    edtcontadv->setText(a.accountDigit);
    edtconvenio->setText(a.agreement);
    edtcarteira->setText(a.wallet);
    edtvariacao->setText(a.variation);
    edtbeneficiario->setText(m_banco.beneficiario);
    edtcnpj->setText(m_banco.cnpj);
    edtlocal->setText(m_banco.localpagamento);
    edtinstrucoes->setText(m_banco.instrucoes);
    // edtproximo is never filled, so the counter changes only when the user types a number.
    edtpasta->setText(m_banco.pastaremessa);
    CadeiaFoco::vai(edtdescricao);
}

void Tfrmedtbanco::btsalvarClick()
{
    // Starting from m_banco carries over codigo (0 for a new agreement) and anything the form does
    // not show.
    Tbanco b = m_banco;
    b.descricao = edtdescricao->text();
    b.acordo.bank = bank::Bank(cbbanco->currentData().toInt());
    b.acordo.branch = edtagencia->text().trimmed();
    b.acordo.branchDigit = edtagenciadv->text().trimmed();
    b.acordo.account = edtconta->text().trimmed();
    b.acordo.accountDigit = edtcontadv->text().trimmed();
    b.acordo.agreement = edtconvenio->text().trimmed();
    b.acordo.wallet = edtcarteira->text().trimmed();
    b.acordo.variation = edtvariacao->text().trimmed();
    // With no account selected (index -1) the agreement gets none. Otherwise the code is taken
    // from the item's text by codigodalista.
    b.conta = cbconta->currentIndex() >= 0
                  ? std::optional<qint64>(codigodalista(cbconta->currentText()))
                  : std::nullopt;
    b.beneficiario = edtbeneficiario->text().trimmed();
    b.cnpj = edtcnpj->text().trimmed();
    b.localpagamento = edtlocal->text().trimmed();
    b.instrucoes = edtinstrucoes->text().trimmed();
    b.pastaremessa = edtpasta->text().trimmed();
    try {
        // The agreement is written first so a new one has its code before its counter is seeded.
        const qint64 codigo = gravabanco(b);
        // Empty or non-numeric text gives 0 and leaves the counter alone. By the header, a value
        // below numbers already drawn never brings them back. A Terro here keeps the dialog open,
        // but the agreement is already written.
        if (const qint64 proximo = edtproximo->text().trimmed().toLongLong(); proximo > 0)
            iniciananossonumero(codigo, proximo);
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return;
    }
    accept();
}

// --- A return's preview -------------------------------------------------------------------------

Tfrmretorno::Tfrmretorno(const Tprevia &previa, QWidget *parent)
    : Tformulario(parent)
    , m_previa(previa)
{
    setObjectName(QStringLiteral("frmretorno"));
    setWindowTitle(QStringLiteral("Retorno de cobrança"));
    lbresumo = new QLabel(this);
    lbresumo->setObjectName(QStringLiteral("lbresumo"));
    lbresumo->setWordWrap(true);
    // Example: 3 lines to settle totalling 1234.5 read "... 3 título(s) a quitar, R$ " and then
    // that amount as formatavalor writes it.
    QString resumo = QStringLiteral("%1 - %2 - arquivo nº %3 de %4: %5 título(s) a quitar, R$ %6.")
                         .arg(bank::bankName(previa.banco.acordo.bank), previa.banco.descricao)
                         .arg(previa.retorno.fileNumber)
                         .arg(previa.retorno.generated.toString(QStringLiteral("dd/MM/yyyy")))
                         .arg(previa.aquitar)
                         .arg(dinheiro(previa.total));
    // A file processed before says so and gives the date, since settling it again would find
    // nothing new.
    if (previa.lidoem.isValid())
        resumo += QStringLiteral(" Este arquivo já foi processado em ") +
                  previa.lidoem.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('.');
    lbresumo->setText(resumo);

    // What each line will do first: the bank's reason of a refusal is what the user reads.
    const QStringList titulos = {
        QStringLiteral("Situação"),  QStringLiteral("Observação"),   QStringLiteral("Título"),
        QStringLiteral("Pagador"),   QStringLiteral("Nosso número"), QStringLiteral("Valor R$"),
        QStringLiteral("Pago R$"),   QStringLiteral("Juros R$"),     QStringLiteral("Tarifa R$"),
        QStringLiteral("Pagamento"), QStringLiteral("Crédito")};
    // One row per line of the return and one column per title below.
    gridlinhas = new QTableWidget(int(previa.linhas.size()), int(titulos.size()), this);
    gridlinhas->setObjectName(QStringLiteral("gridlinhas"));
    gridlinhas->setHorizontalHeaderLabels(titulos);
    gridlinhas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridlinhas->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridlinhas->verticalHeader()->hide();
    auto data = [](const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    for (int i = 0; i < previa.linhas.size(); ++i) {
        const Tlinharetorno &l = previa.linhas.at(i);
        const bank::ReturnEntry &e = l.entrada;
        // The bank's amounts are in cents, so they are divided by 100: nominal 15050 shows as
        // 150.50. The payer is the title's name when a slip matched, otherwise the name the bank
        // sent.
        const QStringList celulas = {textoefeito(l.efeito),
                                     l.texto,
                                     l.titulo ? QString::number(l.titulo) : QString(),
                                     l.nome.isEmpty() ? e.payerName : l.nome,
                                     e.ourNumber,
                                     dinheiro(e.nominal / 100.0),
                                     dinheiro(e.paid / 100.0),
                                     dinheiro(e.interest / 100.0),
                                     dinheiro(e.fee / 100.0),
                                     data(e.occurred),
                                     data(e.credited_on)};
        for (int c = 0; c < celulas.size(); ++c) {
            auto *item = new QTableWidgetItem(celulas.at(c));
            // Columns 5 to 8 are the four money columns, aligned right.
            if (c >= 5 && c <= 8)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Green marks lines that will settle a title, and red marks refusals and numbers with
            // no slip. Every other effect keeps the default colour.
            if (l.efeito == Tefeito::quitar)
                item->setForeground(QColor(0, 110, 0));
            else if (l.efeito == Tefeito::recusado || l.efeito == Tefeito::semtitulo)
                item->setForeground(QColor(190, 0, 0));
            gridlinhas->setItem(i, c, item);
        }
    }
    gridlinhas->resizeColumnsToContents();
    btquita = botao(this, QStringLiteral("F2 - Quitar os títulos pagos"), "btquita");
    btvolta = botao(this, QStringLiteral("ESC - Voltar"), "btvolta");
    connect(btquita, &QPushButton::clicked, this, &Tfrmretorno::btquitaClick);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmretorno::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btquita);
    botoes->addStretch();
    botoes->addWidget(btvolta);
    auto *v = new QVBoxLayout(this);
    v->addWidget(lbresumo);
    v->addWidget(gridlinhas, 1);
    v->addLayout(botoes);
    resize(1100, 520);
    // On the grid, Esc runs esc() and F2 settles. Every other key, the arrows included, stays with
    // the grid because teclafuncao returns false for it.
    gridlinhas->installEventFilter(new TeclasDaGrade(gridlinhas, [this](QKeyEvent *e) {
        if (e->key() == Qt::Key_Escape) {
            esc();
            return true;
        }
        return teclafuncao(e->key(), e->modifiers());
    }));
}

bool Tfrmretorno::teclafuncao(int key, Qt::KeyboardModifiers)
{
    // Only F2 is claimed, and modifiers are ignored.
    if (key != Qt::Key_F2)
        return false;
    btquitaClick();
    return true;
}

void Tfrmretorno::btquitaClick()
{
    // Confirmation is asked only when something will be settled. With nothing to settle,
    // processaretorno is still called to record the slips' outcomes and the file.
    if (m_previa.aquitar > 0 &&
        !confirma(QStringLiteral("Quitar %1 título(s) pago(s) no valor de R$ %2 ?!")
                      .arg(m_previa.aquitar)
                      .arg(dinheiro(m_previa.total))))
        return;
    try {
        // processaretorno works from the stored preview. Per the header, it throws Tconflito
        // without writing when another workstation changed any of these titles since the file was
        // read.
        quitados = processaretorno(m_previa);
    } catch (const Terro &e) {
        recusa(e.mensagem());
        // After a failure the dialog closes with reject, so a new attempt reads the file again
        // into a fresh preview.
        reject();
        return;
    }
    // With nothing new, the alert repeats the earlier processing date when the file was read
    // before.
    if (quitados == 0)
        exibealerta(QStringLiteral("Nenhum título novo a quitar neste retorno") +
                        (m_previa.lidoem.isValid()
                             ? QStringLiteral(": ele já foi processado em ") +
                                   m_previa.lidoem.toString(QStringLiteral("dd/MM/yyyy"))
                             : QString()) +
                        QStringLiteral(" !"),
                    0);
    else
        exibealerta(QStringLiteral("%1 título(s) quitado(s) pelo retorno !").arg(quitados), 0);
    accept();
}

/*
 * Shows the cash book rows of a given condition summed by form of payment and by kind of entry,
 * with the period's entries, outflows and balances. abre fills the terminal list and calls
 * calcula, which asks resumoformas for the sums of the chosen terminal and writes the figures; the
 * two grids show dm().qrresumocaixa and dm().qrsomaidcaixa. imprime prints the figures kept by the
 * last successful calcula. done closes both queries when the window ends.
 */
#include "cashbook/uresumocaixa.h"

#include "app/ucodigos.h"
#include "app/ujanela.h"
#include "app/uimpressao.h"
#include "cashbook/uedtcaixa.h"
#include "cashbook/uqrcaixa.h"
#include "cashbook/uresumos.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grade.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using tesorel::ui::CadeiaFoco;

namespace {



const QString titulo = QStringLiteral("Resumo do movimento de caixa");

} // namespace

// The condition and the previous balance are kept for every calcula; the two dates are only shown
// and printed.
Tfrmresumocaixa::Tfrmresumocaixa(const QString &condicao, const QString &inicio, const QString &fim,
                                 double anterior, QWidget *parent)
    : Tformulario(parent)
    , m_condicao(condicao)
    , m_anterior(anterior)
{
    setObjectName(QStringLiteral("frmresumocaixa"));
    setWindowTitle(QStringLiteral("Resumo de caixa"));
    lbtitulo = new QLabel(titulo, this);
    lbtitulo->setObjectName(QStringLiteral("lbtitulo"));
    QFont f = lbtitulo->font();
    f.setPointSize(f.pointSize() + 5);
    f.setBold(true);
    lbtitulo->setFont(f);

    cbterminal = new QComboBox(this);
    cbterminal->setObjectName(QStringLiteral("cbterminal"));
    abreaoentrar(cbterminal);
    btfiltrar = botao(this, QStringLiteral("Filtrar"), "btfiltrar");
    btimprime = botao(this, QStringLiteral("F5 - Imprimir"), "btimprime");
    btvolta = botao(this, QStringLiteral("ESC - Voltar"), "btvolta");
    connect(btfiltrar, &QPushButton::clicked, this, &Tfrmresumocaixa::calcula);
    connect(btimprime, &QPushButton::clicked, this, &Tfrmresumocaixa::imprime);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmresumocaixa::reject);

    dbgridformas = new tesorel::ui::Grade(this);
    dbgridformas->setObjectName(QStringLiteral("dbgridformas"));
    dbgridformas->setDataset(dm().qrresumocaixa,
                             {{QStringLiteral("forma"), QStringLiteral("Forma / Moeda"), 160},
                              {QStringLiteral("entrada"), QStringLiteral("Entrada R$"), 110},
                              {QStringLiteral("saida"), QStringLiteral("Saída R$"), 110},
                              {QStringLiteral("total"), QStringLiteral("Valor R$"), 110}});
    dbgridtipos = new tesorel::ui::Grade(this);
    dbgridtipos->setObjectName(QStringLiteral("dbgridtipos"));
    dbgridtipos->setDataset(dm().qrsomaidcaixa,
                            {{QStringLiteral("descricao"), QStringLiteral("Descrição"), 260},
                             {QStringLiteral("entrada"), QStringLiteral("Entrada"), 110},
                             {QStringLiteral("saida"), QStringLiteral("Saída"), 110}});
    // The grids take no focus, so the focus chain holds only the terminal list, where Enter
    // recalculates.
    for (tesorel::ui::Grade *g : {dbgridformas, dbgridtipos})
        g->setFocusPolicy(Qt::NoFocus);

    // The date boxes are set once here; the other total boxes are written by calcula.
    edtinicio = caixatotal(this, "edtinicio");
    edtinicio->setText(inicio);
    edtfim = caixatotal(this, "edtfim");
    edtfim->setText(fim);
    edtanterior = caixatotal(this, "edtanterior");
    edtentradas = caixatotal(this, "edtentradas");
    edtsaidas = caixatotal(this, "edtsaidas");
    edtmovimento = caixatotal(this, "edtmovimento");
    edtfinal = caixatotal(this, "edtfinal");
    auto *figuras = new QFormLayout;
    figuras->addRow(QStringLiteral("Data de início"), edtinicio);
    figuras->addRow(QStringLiteral("Data final"), edtfim);
    figuras->addRow(QStringLiteral("Saldo anterior R$"), edtanterior);
    figuras->addRow(QStringLiteral("Entradas no período R$"), edtentradas);
    figuras->addRow(QStringLiteral("Saídas no período R$"), edtsaidas);
    figuras->addRow(QStringLiteral("Saldo do movimento no período R$"), edtmovimento);
    figuras->addRow(QStringLiteral("Saldo final R$"), edtfinal);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("F2 - Terminal"), this));
    topo->addWidget(cbterminal, 1);
    topo->addWidget(btfiltrar);
    auto *g = new QGridLayout;
    g->addWidget(dbgridformas, 0, 0);
    g->addLayout(figuras, 0, 1);
    g->addWidget(dbgridtipos, 1, 0, 1, 2);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btimprime);
    botoes->addStretch();
    botoes->addWidget(btvolta);
    auto *v = new QVBoxLayout(this);
    v->addWidget(lbtitulo);
    v->addLayout(topo);
    v->addLayout(g, 1);
    v->addLayout(botoes);
    resize(860, 600);

    cadeia->adiciona(cbterminal);
    cadeia->aoEnter(cbterminal, [this] { calcula(); });
}

void Tfrmresumocaixa::abre()
{
    cbterminal->clear();
    cbterminal->addItem(QStringLiteral("Todos"));
    cbterminal->addItems(terminaiscaixa(m_condicao));
    cbterminal->setCurrentIndex(0);
    calcula();
}

void Tfrmresumocaixa::calcula()
{
    // The title turns into a red notice and pending events are processed with user input excluded,
    // so the notice is painted before the query runs without any keystrokes being handled
    // meanwhile.
    lbtitulo->setText(QStringLiteral("CALCULANDO..."));
    lbtitulo->setStyleSheet(QStringLiteral("color: red;"));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Index 0 passes an empty string to resumoformas; any other index passes the terminal's text.
    const QString terminal = cbterminal->currentIndex() > 0 ? cbterminal->currentText() : QString();
    try {
        const Tmovimento m = resumoformas(m_condicao, terminal);
        m_entradas = m.entrada;
        m_saidas = m.saida;
    } catch (const Terro &e) {
        lbtitulo->setText(titulo);
        lbtitulo->setStyleSheet(QString());
        recusa(e.mensagem());
        return;
    }
    edtanterior->setText(formatavalor(m_anterior));
    edtentradas->setText(formatavalor(m_entradas));
    edtsaidas->setText(formatavalor(m_saidas));
    // Movement is entries minus outflows, and the final balance is the previous balance plus the
    // movement. With 100 before, 250 in and 80 out, the movement is 170 and the final balance 270.
    edtmovimento->setText(formatavalor(m_entradas - m_saidas));
    edtfinal->setText(formatavalor(m_anterior + m_entradas - m_saidas));
    lbtitulo->setText(titulo);
    lbtitulo->setStyleSheet(QString());
}

void Tfrmresumocaixa::imprime()
{
    // The print uses the sums of the last successful calcula. These belong to that run's terminal
    // even if the list has been changed since without recalculating.
    Tqrresumo::Totais t;
    t.anterior = m_anterior;
    t.entrada = m_entradas;
    t.saida = m_saidas;
    imprimerelatorio(
        Tqrresumo(edtinicio->text(), edtfim->text(), dm().qrsomaidcaixa, textoformas(), t));
}

// F2 moves to the terminal list and F5 prints; any other key returns false.
bool Tfrmresumocaixa::teclafuncao(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_F2) {
        CadeiaFoco::vai(cbterminal);
        return true;
    }
    if (key == Qt::Key_F5) {
        imprime();
        return true;
    }
    return false;
}

void Tfrmresumocaixa::esc()
{
    reject();
}

// Both summary queries are closed whichever way the window ends, before the base form finishes.
void Tfrmresumocaixa::done(int r)
{
    dm().qrresumocaixa->close();
    dm().qrsomaidcaixa->close();
    Tformulario::done(r);
}

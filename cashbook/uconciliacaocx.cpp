/*
 * A bank reconciliation dialog built on Tformulario. It shows three grids fed by conciliacao: the
 * period's statement lines with their status, the cash rows left without a line, and the per-day
 * sums with their difference. Every action (import, confirm one or all suggestions, manual match,
 * posting to the cash book, undo) calls the matching function from uconciliacao. It shows any
 * Terro message with recusa and then calls atualiza, which rereads everything into m_dados. The
 * actions read the current line through the rid stored in column 0 of gridextrato, and they read
 * suggestions and statuses from m_dados as of the last refresh. Function keys reach teclafuncao
 * both from the form and from inside the grids.
 */
#include "cashbook/uconciliacaocx.h"

#include "app/ualerta.h"
#include "app/ucodigos.h"
#include "app/ujanela.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "data/uoperacao.h"
#include "platform/core/terro.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/formulario.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

using tesorel::ui::CadeiaFoco;
using tesorel::ui::rotulado;

namespace {

// The keys of a grid in a form: Enter runs the action, the function keys and Esc are the window's,
// the arrows stay the grid's own (in the focus chain, Down would leave it).
class TeclasDaGrade : public QObject {
public:
    TeclasDaGrade(QObject *pai, std::function<bool(QKeyEvent *)> acao)
        : QObject(pai)
        , m_acao(std::move(acao))
    {
    }

protected:
    // A key press is consumed when the action returns true. Every other event, and unhandled keys,
    // go on to the grid's normal handling.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && m_acao(static_cast<QKeyEvent *>(e)))
            return true;
        return QObject::eventFilter(o, e);
    }

private:
    std::function<bool(QKeyEvent *)> m_acao;
};

QString dinheiro(double v)
{
    // The formatted amount is stripped of surrounding spaces so it fits the cells and the totals
    // text.
    return formatavalor(v).trimmed();
}

QString textodata(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Read-only grids that select one whole row at a time, with no row header and the last column
// stretched. The column count follows the number of titles.
QTableWidget *grade(QWidget *pai, const char *nome, const QStringList &titulos)
{
    auto *g = new QTableWidget(0, int(titulos.size()), pai);
    g->setObjectName(QLatin1String(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Each call creates a new item, replacing whatever the cell held. An invalid colour, the default,
// leaves the text colour unchanged.
void celula(QTableWidget *g, int linha, int coluna, const QString &texto, bool direita = false,
            const QColor &cor = QColor())
{
    auto *i = new QTableWidgetItem(texto);
    if (direita)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (cor.isValid())
        i->setForeground(cor);
    g->setItem(linha, coluna, i);
}

} // namespace

Tfrmconciliacao::Tfrmconciliacao(QWidget *parent)
    : Tformulario(parent)
{
    setObjectName(QStringLiteral("frmconciliacao"));
    setWindowTitle(QStringLiteral("Conciliação bancária"));
    cbconta = new QComboBox(this);
    cbconta->setObjectName(QStringLiteral("cbconta"));
    cbcc = new QComboBox(this);
    cbcc->setObjectName(QStringLiteral("cbcc"));
    periodo.cria(this);
    gridextrato = grade(this, "gridextrato",
                        {QStringLiteral("Data"), QStringLiteral("Descrição no extrato"),
                         QStringLiteral("Documento"), QStringLiteral("Valor R$"),
                         QStringLiteral("Situação"), QStringLiteral("Lançamento no caixa")});
    gridcaixa = grade(this, "gridcaixa",
                      {QStringLiteral("Nº"), QStringLiteral("Data"), QStringLiteral("Descrição"),
                       QStringLiteral("Documento"), QStringLiteral("Valor R$")});
    griddias = grade(this, "griddias",
                     {QStringLiteral("Data"), QStringLiteral("Extrato R$"),
                      QStringLiteral("Caixa R$"), QStringLiteral("Diferença R$")});
    lbtotais = new QLabel(this);
    lbtotais->setObjectName(QStringLiteral("lbtotais"));
    // Connects each button's click to a member action. btvolta is made apart because it goes
    // straight to reject.
    auto botao = [this](const QString &texto, const char *nome, void (Tfrmconciliacao::*acao)()) {
        QPushButton *b = ::botao(this, texto, nome);
        connect(b, &QPushButton::clicked, this, acao);
        return b;
    };
    btimporta =
        botao(QStringLiteral("F2 - Importar extrato"), "btimporta", &Tfrmconciliacao::importa);
    btatualiza = botao(QStringLiteral("F5 - Atualizar"), "btatualiza", &Tfrmconciliacao::atualiza);
    btconfirma = botao(QStringLiteral("ENTER - Confirmar sugestão"), "btconfirma",
                       &Tfrmconciliacao::confirma);
    bttodas = botao(QStringLiteral("F3 - Confirmar todas as sugestões"), "bttodas",
                    &Tfrmconciliacao::todas);
    btconcilia = botao(QStringLiteral("F4 - Conciliar com o lançamento escolhido"), "btconcilia",
                       &Tfrmconciliacao::conciliamanual);
    btlanca = botao(QStringLiteral("F6 - Lançar no caixa"), "btlanca", &Tfrmconciliacao::lanca);
    btdesfaz =
        botao(QStringLiteral("F7 - Desfazer conciliação"), "btdesfaz", &Tfrmconciliacao::desfaz);
    btvolta = ::botao(this, QStringLiteral("ESC - Voltar"), "btvolta");
    connect(btvolta, &QPushButton::clicked, this, &Tfrmconciliacao::reject);

    auto *filtro = new QHBoxLayout;
    filtro->addWidget(rotulado(this, QStringLiteral("Conta"), cbconta), 2);
    filtro->addWidget(rotulado(this, QStringLiteral("Data início"), periodo.edtdti));
    filtro->addWidget(rotulado(this, QStringLiteral("Data final"), periodo.edtdtf));
    filtro->addWidget(rotulado(this, QStringLiteral("Centro de custo dos lançamentos"), cbcc), 2);
    filtro->addWidget(btimporta);
    filtro->addWidget(btatualiza);
    auto *lados = new QSplitter(Qt::Horizontal, this);
    auto *esquerda = new QWidget(lados);
    auto *ve = new QVBoxLayout(esquerda);
    ve->setContentsMargins(0, 0, 0, 0);
    ve->addWidget(new QLabel(QStringLiteral("Extrato do banco"), esquerda));
    ve->addWidget(gridextrato);
    auto *direita = new QWidget(lados);
    auto *vd = new QVBoxLayout(direita);
    vd->setContentsMargins(0, 0, 0, 0);
    vd->addWidget(new QLabel(QStringLiteral("Lançamentos do caixa sem linha no extrato"), direita));
    vd->addWidget(gridcaixa, 2);
    vd->addWidget(new QLabel(QStringLiteral("Diferença por dia"), direita));
    vd->addWidget(griddias, 1);
    lados->addWidget(esquerda);
    lados->addWidget(direita);
    lados->setStretchFactor(0, 3);
    lados->setStretchFactor(1, 2);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btconfirma, bttodas, btconcilia, btlanca, btdesfaz})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(btvolta);
    auto *v = new QVBoxLayout(this);
    v->addLayout(filtro);
    v->addWidget(lados, 1);
    v->addWidget(lbtotais);
    v->addLayout(botoes);
    resize(1280, 680);

    // Only the filter fields are in the focus chain. The grids get their keys through the filter
    // below, which keeps the arrows inside them.
    cadeia->adiciona({cbconta, periodo.edtdti, periodo.edtdtf, cbcc});
    for (QTableWidget *g : {gridextrato, gridcaixa})
        g->installEventFilter(new TeclasDaGrade(g, [this, g](QKeyEvent *e) {
            if (e->key() == Qt::Key_Escape) {
                esc();
                return true;
            }
            // Enter confirms only in the statement grid. In the cash grid, Enter falls through to
            // teclafuncao, which returns false for it, so the grid handles it.
            if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && g == gridextrato) {
                confirma();
                return true;
            }
            return teclafuncao(e->key(), e->modifiers());
        }));
    // Enter on the final date reloads and moves the focus to the statement grid.
    cadeia->aoEnter(periodo.edtdtf, [this] {
        atualiza();
        gridextrato->setFocus();
    });
    // activated fires on the user's choice, not on the programmatic fill in abre, which calls
    // atualiza itself.
    connect(cbconta, &QComboBox::activated, this, [this] { atualiza(); });
}

void Tfrmconciliacao::abre()
{
    Tdm &d = dm();
    // Reopening reloads the table so the defaults read below are current.
    d.tblsistema->close();
    d.tblsistema->open();
    qint64 escolhida = d.tblsistema->value(QStringLiteral("contacaixa")).toLongLong();
    // The account of the statements imported last is the likeliest one wanted.
    d.qru->setSql(QStringLiteral("select conta from tesorel_extrato order by rid desc"));
    d.qru->open();
    if (!d.qru->eof())
        escolhida = d.qru->value(QStringLiteral("conta")).toLongLong();
    d.qru->close();
    listacodigos(cbconta, d.tblcontas, escolhida);
    listacodigos(cbcc, d.tblcc, d.tblsistema->value(QStringLiteral("cccaixa")).toLongLong());
    periodo.mes();
    atualiza();
    CadeiaFoco::vai(gridextrato);
}

qint64 Tfrmconciliacao::conta() const
{
    // The account code is taken from the combo's text by codigodalista.
    return codigodalista(cbconta->currentText());
}

// Modifiers are ignored. Returns true only for the keys it acts on, which lets the grid filter
// pass other keys on.
bool Tfrmconciliacao::teclafuncao(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_F2:
        importa();
        return true;
    case Qt::Key_F3:
        todas();
        return true;
    case Qt::Key_F4:
        conciliamanual();
        return true;
    case Qt::Key_F5:
        atualiza();
        return true;
    case Qt::Key_F6:
        lanca();
        return true;
    case Qt::Key_F7:
        desfaz();
        return true;
    default:
        return false;
    }
}

void Tfrmconciliacao::importa()
{
    if (cbconta->currentIndex() < 0) {
        recusa(QStringLiteral("Escolha a conta do extrato !"));
        return;
    }
    const QString arquivo = tesorel::ui::fileDialogs().escolhearquivoabrir(
        QString(), QStringLiteral("Extratos (OFX, CSV)|*.ofx;*.OFX;*.csv;*.CSV|Todos|*"), this);
    // An empty name means the dialog was cancelled.
    if (arquivo.isEmpty())
        return;
    try {
        const Timportacao r = importaextrato(conta(), arquivo);
        exibealerta(QStringLiteral("%1 linha(s) nova(s) importada(s); %2 já importada(s) antes ou "
                                   "repetida(s) no arquivo !")
                        .arg(r.novas)
                        .arg(r.repetidas),
                    0);
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    // Refreshes even after a refused file.
    atualiza();
}

void Tfrmconciliacao::atualiza()
{
    if (cbconta->currentIndex() < 0)
        return;
    // Validates the period before its dates are read for the query.
    periodo.valida();
    // Remembers the current line's rid so the same line is selected again after the reload. If
    // that line is gone, the first row is selected.
    const qint64 antes = linhaatual();
    m_dados = conciliacao(conta(), periodo.inicio(), periodo.fim());
    // Pointers into m_dados.caixa, valid only until m_dados is replaced. They are used within this
    // call alone.
    QHash<qint64, const Tregistrocaixa *> rows;
    for (const Tregistrocaixa &r : m_dados.caixa)
        rows.insert(r.nro, &r);
    gridextrato->setRowCount(int(m_dados.extrato.size()));
    int voltar = 0;
    for (int i = 0; i < m_dados.extrato.size(); ++i) {
        const Tlinhaextrato &l = m_dados.extrato.at(i);
        if (l.rid == antes)
            voltar = i;
        QString situacao, lancamento;
        QColor cor;
        qint64 nro = 0;
        // Reconciled is green, suggested is blue, and a line with neither is red.
        if (l.caixa) {
            situacao = QStringLiteral("Conciliado");
            nro = *l.caixa;
            cor = QColor(0, 110, 0);
        } else if (const Tpar *p = sugestao(l.rid)) {
            situacao =
                p->documento ? QStringLiteral("Sugerido (documento)") : QStringLiteral("Sugerido");
            nro = p->caixa;
            cor = QColor(0, 0, 170);
        } else {
            situacao = QStringLiteral("Sem lançamento");
            cor = QColor(190, 0, 0);
        }
        if (nro != 0) {
            // A reconciled row dated outside the period widened by folga is not in m_dados.caixa,
            // so only its number is shown.
            const Tregistrocaixa *r = rows.value(nro);
            lancamento = QStringLiteral("Nº ") + QString::number(nro) +
                         (r != nullptr ? QStringLiteral(" de ") + textodata(r->data) +
                                             QStringLiteral(" - ") + r->descricao
                                       : QString());
        }
        celula(gridextrato, i, 0, textodata(l.data));
        celula(gridextrato, i, 1, l.descricao);
        celula(gridextrato, i, 2, l.documento);
        celula(gridextrato, i, 3, dinheiro(l.valor), true,
               l.valor < 0 ? QColor(190, 0, 0) : QColor());
        celula(gridextrato, i, 4, situacao, false, cor);
        celula(gridextrato, i, 5, lancamento);
        gridextrato->item(i, 0)->setData(Qt::UserRole, l.rid);
    }
    gridcaixa->setRowCount(int(m_dados.caixasobra.size()));
    for (int i = 0; i < m_dados.caixasobra.size(); ++i) {
        // Every id in caixasobra comes from m_dados.caixa, so the lookup finds it.
        const Tregistrocaixa *r = rows.value(m_dados.caixasobra.at(i));
        celula(gridcaixa, i, 0, QString::number(r->nro), true);
        celula(gridcaixa, i, 1, textodata(r->data));
        celula(gridcaixa, i, 2, r->descricao);
        celula(gridcaixa, i, 3, r->documento);
        celula(gridcaixa, i, 4, dinheiro(r->valor), true);
    }
    griddias->setRowCount(int(m_dados.dias.size()));
    for (int i = 0; i < m_dados.dias.size(); ++i) {
        const Tdiaconciliacao &d = m_dados.dias.at(i);
        // Any difference from half a cent up is shown in red: 0.004 is not flagged, but 0.005 is.
        const bool difere = qAbs(d.diferenca()) >= 0.005;
        celula(griddias, i, 0, textodata(d.data));
        celula(griddias, i, 1, dinheiro(d.extrato), true);
        celula(griddias, i, 2, dinheiro(d.caixa), true);
        celula(griddias, i, 3, dinheiro(d.diferenca()), true,
               difere ? QColor(190, 0, 0) : QColor());
    }
    for (QTableWidget *g : {gridextrato, gridcaixa, griddias})
        g->resizeColumnsToContents();
    lbtotais->setText(QStringLiteral("Extrato R$ %1   Caixa R$ %2   Diferença R$ %3   —   %4 "
                                     "sugestão(ões), %5 linha(s) sem lançamento, %6 lançamento(s) "
                                     "sem linha")
                          .arg(dinheiro(m_dados.totalextrato), dinheiro(m_dados.totalcaixa),
                               dinheiro(m_dados.totalextrato - m_dados.totalcaixa))
                          .arg(m_dados.sugestoes.size())
                          .arg(m_dados.extratosobra.size())
                          .arg(m_dados.caixasobra.size()));
    if (gridextrato->rowCount() > 0)
        gridextrato->setCurrentCell(voltar, 0);
}

qint64 Tfrmconciliacao::linhaatual() const
{
    const int r = gridextrato->currentRow();
    // Returns 0 when no line is current, and callers treat 0 as no line.
    if (r < 0 || gridextrato->item(r, 0) == nullptr)
        return 0;
    return gridextrato->item(r, 0)->data(Qt::UserRole).toLongLong();
}

const Tpar *Tfrmconciliacao::sugestao(qint64 linha) const
{
    // Linear search over the last refresh. The returned pointer is into m_dados and becomes
    // invalid at the next atualiza, so confirma uses it before refreshing.
    for (const Tpar &p : m_dados.sugestoes)
        if (p.extrato == linha)
            return &p;
    return nullptr;
}

void Tfrmconciliacao::confirma()
{
    const Tpar *p = sugestao(linhaatual());
    if (p == nullptr) {
        recusa(QStringLiteral("Esta linha não tem lançamento sugerido: escolha o lançamento "
                              "(F4) ou lance no caixa (F6) !"));
        return;
    }
    try {
        concilia(p->extrato, p->caixa);
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    atualiza();
}

void Tfrmconciliacao::todas()
{
    if (m_dados.sugestoes.isEmpty()) {
        recusa(QStringLiteral("Não há sugestões a confirmar !"));
        return;
    }
    if (!::confirma(QStringLiteral("Confirmar as %1 sugestões de conciliação ?!")
                        .arg(m_dados.sugestoes.size())))
        return;
    // Works on a copy, so the loop does not depend on m_dados. Each concilia runs its own
    // operation, so pairs confirmed before a failure stay confirmed and the loop stops at that
    // failure.
    const QList<Tpar> pares = m_dados.sugestoes;
    try {
        for (const Tpar &p : pares)
            concilia(p.extrato, p.caixa);
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    atualiza();
}

void Tfrmconciliacao::conciliamanual()
{
    const qint64 l = linhaatual();
    const int r = gridcaixa->currentRow();
    if (l == 0 || r < 0) {
        recusa(QStringLiteral("Escolha a linha do extrato e, ao lado, o lançamento do caixa !"));
        return;
    }
    try {
        // The row's number is read back from the text of the cash grid's first column.
        concilia(l, gridcaixa->item(r, 0)->text().toLongLong());
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    atualiza();
}

void Tfrmconciliacao::lanca()
{
    const qint64 l = linhaatual();
    if (l == 0)
        return;
    // Checked against the last refresh; lancaextrato checks the database again.
    for (const Tlinhaextrato &x : m_dados.extrato)
        if (x.rid == l && x.caixa) {
            recusa(QStringLiteral("Esta linha do extrato já está conciliada !"));
            return;
        }
    if (cbcc->currentIndex() < 0) {
        recusa(QStringLiteral("Escolha o centro de custo do lançamento !"));
        return;
    }
    try {
        // Every entry made here gets this form, whether the amount is in or out.
        lancaextrato(l, codigodalista(cbcc->currentText()), QStringLiteral("DEBITO EM CONTA"));
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    atualiza();
}

void Tfrmconciliacao::desfaz()
{
    const qint64 l = linhaatual();
    bool conciliada = false;
    // The status comes from m_dados, as of the last refresh.
    for (const Tlinhaextrato &x : m_dados.extrato)
        conciliada = conciliada || (x.rid == l && x.caixa);
    if (!conciliada) {
        recusa(QStringLiteral("Esta linha não está conciliada !"));
        return;
    }
    if (!::confirma(QStringLiteral("Desfazer a conciliação desta linha ?!")))
        return;
    try {
        desconcilia(l);
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    atualiza();
}

/*
 * Implements the browser dialog: pages in a tab widget, lists that each wrap a grid over a table,
 * buttons bound to keys per list, totals recomputed after actions, and row marks kept in a table
 * field. Keys typed in a grid go through teclaDaLista in a fixed order: the window's tecla
 * override, then Esc, bound buttons, mark keys, F12 and finally the general search. Actions run
 * through executa, which records the current row with Tposicao, refreshes the table, returns to
 * that row and then recomputes the totals. abre runs on the first show only, and page changes
 * reapply the search only after that.
 */
#include "app/unavegador.h"

#include "app/ujanela.h"
#include "app/ubusca.h"
#include "app/uexportacsv.h"
#include "app/uformulario.h"
#include "app/uimpressao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/store/consulta.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "platform/ui/header_layout.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using tesorel::store::ColunaGrade;
using tesorel::store::Tabela;

// --- Position -----------------------------------------------------------------------------------

Tposicao::Tposicao(Tabela *t)
    : m_tabela(t)
{
    // With an inactive table or no current row (recNo at or below zero), both keys stay -1 and
    // volta then does nothing.
    if (!t->isActive() || t->recNo() <= 0)
        return;
    m_chave = t->currentKey();
    // Only a row already read: a large search is not read further for this.
    if (t->recNo() < t->loadedCount()) {
        const QVariant v = t->rowValue(t->recNo(), t->definition().key);
        if (!v.isNull())
            m_seguinte = v.toLongLong();
    }
}

void Tposicao::volta() const
{
    Tabela *t = m_tabela;
    if (!t->isActive())
        return;
    // Tried in order: the same key, then the following row's key, then the last row. For example,
    // after the final row is deleted there is no following key, the first lookup misses, and
    // last() is used.
    if (m_chave >= 0 && t->gotoKey(m_chave))
        return;
    if (m_seguinte >= 0 && t->gotoKey(m_seguinte))
        return;
    if (m_chave >= 0)
        t->last();
}

// --- A list -------------------------------------------------------------------------------------

Tlista::Tlista(Tabela *tabela, QList<ColunaGrade> colunas, const QString &arquivolayout,
               QWidget *janela, QWidget *parent)
    : QWidget(parent)
    , m_tabela(tabela)
{
    m_rotulo = new QLabel(this);
    edtbusca = new tesorel::ui::Campo(this);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    tesorel::ui::comoleitura(edtbusca);
    grade = new tesorel::ui::Grade(this);
    grade->setDataset(tabela, std::move(colunas));
    // Without a layout file no keeper is made, and guardacolunas stays null.
    guardacolunas =
        arquivolayout.isEmpty()
            ? nullptr
            : new tesorel::ui::HeaderLayoutKeeper(grade->horizontalHeader(), arquivolayout, janela);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto *busca = new QHBoxLayout;
    busca->addWidget(m_rotulo);
    busca->addWidget(edtbusca, 1);
    l->addLayout(busca);
    l->addWidget(grade, 1);
    // The label and the search box start hidden until mostrabusca shows them.
    m_rotulo->hide();
    edtbusca->hide();
}

void Tlista::mostrabusca(const QString &rotulo)
{
    m_rotulo->setText(rotulo);
    m_rotulo->show();
    edtbusca->show();
}

// --- The browser --------------------------------------------------------------------------------

Tnavegador::Tnavegador(const QString &titulo, const QString &cabecalho, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(titulo);
    setModal(true);
    resize(1100, 650);
    lbcabecalho = ::cabecalho(this, cabecalho);
    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    // The tab bar starts hidden; adicionapagina shows it once there is a second page.
    paginas->tabBar()->hide();
    connect(paginas, &QTabWidget::currentChanged, this, &Tnavegador::paginaMostrada);
    m_corpo = new QVBoxLayout(this);
    m_corpo->addWidget(lbcabecalho);
    m_corpo->addWidget(paginas, 1);
}

QWidget *Tnavegador::adicionapagina(const QString &titulo)
{
    auto *p = new QWidget(paginas);
    new QVBoxLayout(p);
    paginas->addTab(p, titulo);
    // Shown only with two or more pages, so a single-page browser shows no tabs.
    paginas->tabBar()->setVisible(paginas->count() > 1);
    return p;
}

Tlista *Tnavegador::crialista(QWidget *pagina, Tabela *tabela, QList<ColunaGrade> colunas,
                              const QString &arquivolayout)
{
    auto *lista = new Tlista(tabela, std::move(colunas), arquivolayout, this, pagina);
    // The list is added only when the page has a layout, as pages from adicionapagina do;
    // otherwise the caller places it.
    if (pagina->layout() != nullptr)
        pagina->layout()->addWidget(lista);
    m_listas << lista;
    connect(lista->grade, &tesorel::ui::Grade::tecla, this,
            [this, lista](QKeyEvent *e, bool *tratada) { *tratada = teclaDaLista(lista, e); });
    connect(lista->grade, &tesorel::ui::Grade::ativada, this, [this, lista] {
        // Activating a row presses the list's Return button when one is bound and enabled.
        if (QPushButton *b = m_teclas.value(lista).value(Qt::Key_Return); b && b->isEnabled())
            b->click();
    });
    return lista;
}

Tlista *Tnavegador::listaatual() const
{
    const QWidget *pagina = paginas->currentWidget();
    // Returns the first list, in creation order, that sits inside the shown page.
    for (Tlista *l : m_listas)
        if (pagina != nullptr && pagina->isAncestorOf(l))
            return l;
    return nullptr;
}

QPushButton *Tnavegador::botao(Tlista *lista, const QString &texto, const char *nome, int tecla,
                               std::function<void()> acao)
{
    auto *b = new QPushButton(texto, this);
    b->setObjectName(QLatin1String(nome));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, std::move(acao));
    if (tecla != 0)
        m_teclas[lista].insert(tecla == Qt::Key_Enter ? int(Qt::Key_Return) : tecla, b);
    return b;
}

QPushButton *Tnavegador::botaocsv(Tlista *lista)
{
    return botao(lista, QStringLiteral("Exportar CSV (Excel )"), "btexportar", 0,
                 [this, lista] { exportacsv(lista); });
}

void Tnavegador::adicionatotal(QLineEdit *caixa, std::function<double()> valor)
{
    caixa->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The getter is wrapped so that text is produced at totaliza time: amounts through
    // formatavalor, counts as plain numbers.
    m_totais.append({caixa, [valor = std::move(valor)] { return formatavalor(valor()); }});
}

void Tnavegador::adicionacontagem(QLineEdit *caixa, std::function<qint64()> valor)
{
    caixa->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_totais.append({caixa, [valor = std::move(valor)] { return QString::number(valor()); }});
}

void Tnavegador::usamarcas(Tlista *lista, const QString &campo)
{
    m_marcas.insert(lista, campo);
}

void Tnavegador::setBuscageral(const QString &texto)
{
    // Stored even when no list is shown, so paginaMostrada applies it when a page with a list
    // appears.
    m_busca = texto;
    if (Tlista *l = listaatual()) {
        l->edtbusca->setText(texto);
        aplicabusca(l, texto);
    }
}

void Tnavegador::paginaMostrada()
{
    // Page changes made while the window is being built, before abre has run, are ignored.
    if (!m_aberto)
        return;
    if (Tlista *l = listaatual()) {
        l->edtbusca->setText(m_busca);
        aplicabusca(l, m_busca);
        l->grade->setFocus();
    }
}

void Tnavegador::done(int resultado)
{
    // The base closes the dialog first; only then is the keyboard handed to the window below.
    QDialog::done(resultado);
    devolveofoco(this);
}

// --- Actions ------------------------------------------------------------------------------------

void Tnavegador::executa(Tlista *lista, const std::function<void()> &acao, bool mantemposicao)
{
    Tabela *t = lista->tabela();
    // The position is taken before the action, so it names the row that was current when the user
    // acted.
    const Tposicao antes(t);
    acao();
    // An inactive table is neither refreshed nor repositioned, but the totals are still
    // recomputed.
    if (t->isActive()) {
        t->refresh();
        if (mantemposicao)
            antes.volta();
    }
    totaliza();
}

bool Tnavegador::acao(Tlista *lista, const Texige &exige, const std::function<void()> &faz,
                      bool mantemposicao)
{
    // The checks run in the order Texige documents, and each one that fails stops before confirma
    // or the action.
    if (!exige.existe) {
        recusa(exige.semlinha);
        return false;
    }
    if (!exige.recusa.isEmpty()) {
        recusa(exige.recusa);
        return false;
    }
    if (exige.autorizado && !exige.autorizado()) {
        recusa(exige.semacesso);
        return false;
    }
    if (!exige.pergunta.isEmpty() && !confirma(exige.pergunta))
        return false;
    // feito is cleared only when faz throws Terro. executa still refreshes the table and
    // recomputes the totals in that case.
    bool feito = true;
    executa(
        lista,
        [&] {
            try {
                faz();
            } catch (const Terro &e) {
                feito = false;
                recusa(e.mensagem());
            }
        },
        mantemposicao);
    return feito;
}

void Tnavegador::atualiza(Tlista *lista)
{
    executa(lista, [] {});
}

void Tnavegador::ordena(Tlista *lista, const QString &indice)
{
    ordenamantendo(lista->tabela(), indice);
}

void Tnavegador::marca(Tlista *lista)
{
    Tabela *t = lista->tabela();
    const QString campo = m_marcas.value(lista);
    // Does nothing when the list has no mark field or no row is current.
    if (campo.isEmpty() || !t->isActive() || t->recNo() <= 0)
        return;
    {
        // The single row's flag is edited and posted, and confirma is called after post. Totals
        // follow, but the table is not refreshed the way executa does it.
        tesorel::store::Transacao tr(t->database());
        t->edit();
        t->setValue(campo, !t->value(campo).toBool());
        t->post();
        tr.confirma();
    }
    totaliza();
}

void Tnavegador::marcatudo(Tlista *lista, bool marcado)
{
    Tabela *t = lista->tabela();
    const QString campo = m_marcas.value(lista);
    if (campo.isEmpty() || !t->isActive())
        return;
    // Every row of the list's condition, not only those on the screen.
    QString sql = QStringLiteral("update ") + t->tableName() + QStringLiteral(" set ") + campo +
                  (marcado ? QStringLiteral("=true") : QStringLiteral("=false"));
    if (t->filtered() && !t->filter().trimmed().isEmpty())
        sql += QStringLiteral(" where ") + t->filter();
    // Run through executa, so the list is read again with its row kept and the totals are
    // recomputed.
    executa(lista, [&] { tesorel::store::executaScript(t->database(), dm().catalogo(), {sql}); });
}

qint64 Tnavegador::contamarcados(Tlista *lista) const
{
    Tabela *t = lista->tabela();
    // Falls back to the field "marca" when usamarcas was not called for this list, while marca and
    // marcatudo do nothing in that case.
    const QString campo = m_marcas.value(lista, QStringLiteral("marca"));
    if (!t->isActive())
        return 0;
    QString sql = QStringLiteral("select count(") + campo + QStringLiteral(") qtde from ") +
                  t->tableName() + QStringLiteral(" where ") + campo + QStringLiteral("=true");
    // The filter is wrapped in parentheses so that an OR inside it cannot widen the marked
    // condition.
    if (t->filtered() && !t->filter().trimmed().isEmpty())
        sql += QStringLiteral(" and (") + t->filter() + QLatin1Char(')');
    tesorel::store::Consulta q(t->database(), dm().catalogo());
    q.setSql(sql);
    q.open();
    return q.value(QStringLiteral("qtde")).toLongLong();
}

void Tnavegador::totaliza()
{
    for (const Total &t : std::as_const(m_totais))
        t.caixa->setText(t.texto());
}

void Tnavegador::exportacsv(Tlista *lista)
{
    ::exportacsv(lista->grade);
}

bool Tnavegador::imprimelista(const Trelatorio &relatorio)
{
    return imprimerelatorio(relatorio);
}

CorLinha Tnavegador::corpelovencimento(const QDate &vencimento)
{
    CorLinha c;
    // An invalid date keeps the default CorLinha.
    if (!vencimento.isValid())
        return c;
    const QDate h = hoje();
    // Past dates are red, today is blue, and later dates keep the default colour (an invalid
    // QColor).
    c.texto = vencimento < h ? QColor(Qt::red) : vencimento == h ? QColor(Qt::blue) : QColor();
    return c;
}

// --- Keys ---------------------------------------------------------------------------------------

bool Tnavegador::tecla(Tlista *, QKeyEvent *)
{
    return false;
}

void Tnavegador::aplicabusca(Tlista *, const QString &) {}

void Tnavegador::esc(Tlista *)
{
    reject();
}

bool Tnavegador::teclaDaLista(Tlista *lista, QKeyEvent *e)
{
    if (tecla(lista, e))
        return true;
    // Keypad Enter is read as Return so that it finds the same bound button.
    const int k = e->key() == Qt::Key_Enter ? int(Qt::Key_Return) : e->key();
    if (k == Qt::Key_Escape) {
        esc(lista);
        return true;
    }
    // A bound button answers only when there is no modifier other than the keypad one. The key is
    // consumed even when the button is disabled.
    if (QPushButton *b = m_teclas.value(lista).value(k);
        b != nullptr && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (b->isEnabled())
            b->click();
        return true;
    }
    // Mark keys work only on lists given to usamarcas, and they are matched by the typed text, so
    // the keypad's *, + and - work too.
    if (m_marcas.contains(lista)) {
        const QString t = e->text();
        if (t == QLatin1String("*")) {
            marca(lista);
            return true;
        }
        if (t == QLatin1String("+") || t == QLatin1String("-")) {
            marcatudo(lista, t == QLatin1String("+"));
            return true;
        }
    }
    if (k == Qt::Key_F12) {
        setBuscageral(QString());
        return true;
    }
    // textodabusca gives the search as this key would change it, or nothing for a key that does
    // not edit it. The search is applied only when it actually changes, but the key is consumed
    // either way.
    if (const auto texto = textodabusca(e, m_busca)) {
        if (*texto != m_busca)
            setBuscageral(*texto);
        return true;
    }
    return false;
}

void Tnavegador::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_aberto guards abre so that a window shown again after a dialog does not reload.
    if (!m_aberto) {
        m_aberto = true;
        abre();
    }
}

void Tnavegador::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc outside a grid goes to esc with the current list, which is null on a page without
        // lists.
        esc(listaatual());
        return;
    }
    // Return and Enter are swallowed here so that QDialog never presses a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // never a default button
    QDialog::keyPressEvent(event);
}

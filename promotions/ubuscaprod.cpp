/*
 * A product search window over the products table. The constructor lays out the main grid with
 * three key-chosen orderings, a grid of similar products under it and an F10 filter button; abre
 * reopens both tables unfiltered and binds their columns. Keys reach teclaDaBusca, which turns
 * them into a search text for procura: a product whose ordering column begins with it becomes
 * current, else a word search filters the table. The choice is the products table's current row at
 * closing, so escolhesimilar moves that row before accepting and cancela filters the table down to
 * no product.
 */
#include "promotions/ubuscaprod.h"

#include "app/uaviso.h"
#include "data/udm.h"
#include "platform/ui/campo.h"
#include "platform/ui/grade.h"
#include "platform/ui/header_layout.h"
#include "promotions/uofertas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using tesorel::store::ColunaGrade;

Tfrmbuscaprod::Tfrmbuscaprod(QWidget *parent)
    : Tjanelabusca(QStringLiteral("Pesquisa de produtos"),
                   QStringLiteral("Pesquisa no cadastro de produtos"),
                   QStringLiteral("Procurar por (F12 - Limpar )"), parent)
{
    setObjectName(QStringLiteral("frmbuscaprod"));
    resize(1150, 720);
    // dbgridprod is the base window's own grid (dbgrid) under a second name; both pointers name
    // the same widget.
    dbgridprod = dbgrid;
    dbgridprod->setObjectName(QStringLiteral("dbgridprod"));
    ordenacao(dm().tblprodutos,
              {{QStringLiteral("F7 - Referência"), QStringLiteral("ref")},
               {QStringLiteral("F8 - Descrição"), QStringLiteral("descricao")},
               {QStringLiteral("F9 - Marca"), QStringLiteral("marca")}},
              1);

    auto *similares = new QVBoxLayout;
    similares->setSpacing(2);
    lbsimilares = new QLabel(QStringLiteral("F2 - FPRODUTOS SIMILARES"), this);
    dbgridsimilar = new tesorel::ui::Grade(this);
    dbgridsimilar->setObjectName(QStringLiteral("dbgridsimilar"));
    dbgridsimilar->setMinimumHeight(150);
    dbgridsimilar->setMaximumHeight(190);
    similares->addWidget(lbsimilares);
    similares->addWidget(dbgridsimilar);
    abaixo(similares);
    connect(dbgridsimilar, &tesorel::ui::Grade::ativada, this, &Tfrmbuscaprod::escolhesimilar);
    // Esc in the similar grid only sends the focus back to the product grid; marking the key
    // handled keeps other handlers from acting on it too.
    connect(dbgridsimilar, &tesorel::ui::Grade::tecla, this, [this](QKeyEvent *e, bool *tratada) {
        if (e->key() == Qt::Key_Escape) {
            dbgridprod->setFocus();
            *tratada = true;
        }
    });

    btfiltrar = botao(QStringLiteral("F10 - Filtrar"), "btfiltrar", Qt::Key_F10,
                      [this] { btfiltrarClick(); });

    // Both layouts come back as soon as the grids have their columns.
    guardalayout(QStringLiteral("gridbuscaprodcad.cnf"));
    // Parented to the window, so it lives as long as the window; the similar grid's header layout
    // is kept under its own file name, apart from the main grid's.
    new tesorel::ui::HeaderLayoutKeeper(dbgridsimilar->horizontalHeader(),
                                        QStringLiteral("gridbuscaprodsimcad.cnf"), this);
}

void Tfrmbuscaprod::abre()
{
    Tabela *t = dm().tblprodutos;
    // The table is closed before the filter and order change and reopened after, so a search left
    // from an earlier opening is dropped and the first product becomes current.
    t->close();
    t->setFilter(QString());
    t->setFiltered(false);
    // ordematual() can be negative; it is clamped to 0 so ordena never gets a negative index.
    ordena(std::max(0, ordematual()));
    t->open();
    t->first();
    // The custo column is titled with asterisks instead of a name.
    mostraTabela(
        t, {{QStringLiteral("codigo"), QStringLiteral("Código"), 70},
            {QStringLiteral("qtde"), QStringLiteral("Qtde"), 80},
            {QStringLiteral("ref"), QStringLiteral("Referência"), 110},
            {QStringLiteral("descricao"), QStringLiteral("Descrição da aplicação do produto"), 330},
            {QStringLiteral("venda"), QStringLiteral("Preço R$"), 90},
            {QStringLiteral("marca"), QStringLiteral("Fábrica/Marca"), 130},
            {QStringLiteral("prateleira"), QStringLiteral("Prateleira"), 80},
            {QStringLiteral("box"), QStringLiteral("Box"), 60},
            {QStringLiteral("custo"), QStringLiteral("* * *"), 80},
            {QStringLiteral("barra"), QStringLiteral("Cod. Barras"), 120},
            {QStringLiteral("un"), QStringLiteral("UN"), 40},
            {QStringLiteral("linha"), QStringLiteral("Linha"), 120},
            {QStringLiteral("ref1"), QStringLiteral("Ref. 1"), 90},
            {QStringLiteral("ref2"), QStringLiteral("Ref. 2"), 90},
            {QStringLiteral("ref3"), QStringLiteral("Ref. 3"), 90},
            {QStringLiteral("ref4"), QStringLiteral("Ref. 4"), 90}});
    Tabela *s = dm().tblsimilares;
    // The similar table is only reopened here; no filter or order is set on it in this window.
    s->close();
    s->open();
    dbgridsimilar->setDataset(s, {{QStringLiteral("codigo"), QStringLiteral("Código"), 70},
                                  {QStringLiteral("qtde"), QStringLiteral("Qtde"), 100},
                                  {QStringLiteral("ref"), QStringLiteral("Referência"), 110},
                                  {QStringLiteral("descricao"), QStringLiteral("Descrição"), 330},
                                  {QStringLiteral("venda"), QStringLiteral("Preço R$"), 90},
                                  {QStringLiteral("marca"), QStringLiteral("Fábrica/Marca"), 130},
                                  {QStringLiteral("prateleira"), QStringLiteral("Prateleira"), 80},
                                  {QStringLiteral("box"), QStringLiteral("Box"), 60},
                                  {QStringLiteral("barra"), QStringLiteral("Cod. Barras"), 120}});
    dbgridprod->setFocus();
}

void Tfrmbuscaprod::procura(const QString &texto)
{
    // The box is set here too, so calls from outside, and F12's empty text, keep it in step with
    // the search.
    edtbusca->setText(texto);
    Tabela *t = dm().tblprodutos;
    // An empty text drops any word filter and leaves the current row where it is.
    if (texto.isEmpty()) {
        t->setFilter(QString());
        t->setFiltered(false);
        return;
    }
    // A prefix match only moves the current row within whatever filter is active; no filter is set
    // or removed.
    if (t->findPrefix(texto))
        return;
    const QString filtro = filtrobuscaprod(texto);
    if (t->filtered() && t->filter() == filtro)
        return; // a text that only grew a blank gives the same pattern
    // A new search shows its first product: keeping the one current before would mean counting
    // every product found ahead of it, on every key.
    t->disableControls();
    const auto avisa = qScopeGuard([t] { t->enableControls(); });
    t->close();
    t->setFilter(filtro);
    t->setFiltered(true);
    t->open();
}

bool Tfrmbuscaprod::teclaDaBusca(QKeyEvent *event)
{
    // F12 and F2 are taken before the text is looked at, so they never reach the search box.
    switch (event->key()) {
    case Qt::Key_F12:
        procura(QString());
        return true;
    case Qt::Key_F2:
        dbgridsimilar->setFocus();
        return true;
    default:
        break;
    }
    const QString atual = edtbusca->text();
    // textodabusca yields the search text after this key, or no value when the key does not edit
    // it; false then leaves the key to other handlers.
    const auto texto = textodabusca(event, atual);
    if (!texto)
        return false;
    // An unchanged text starts no search, nor does a text ending in a double quote, though the key
    // still counts as handled.
    if (*texto != atual && !texto->endsWith(QLatin1Char('"')))
        procura(*texto);
    return true;
}

void Tfrmbuscaprod::btfiltrarClick()
{
    Tabela *t = dm().tblprodutos;
    // Unlike procura, this builds a LIKE condition over many columns from the box as it stands; an
    // empty condition clears the filter instead.
    const QString filtro = filtroprodutos(edtbusca->text());
    if (filtro.isEmpty()) {
        t->setFilter(QString());
        t->setFiltered(false);
        return;
    }
    Tfrmaviso *aviso = Tfrmaviso::mostra(QStringLiteral("Aplicando Filtragem"),
                                         QStringLiteral("Aguarde !!!"), QString(), this);
    // The guard closes the notice however the method ends, an exception from setting the filter
    // included.
    const auto fecha = qScopeGuard([aviso] { aviso->close(); });
    t->setFilter(filtro);
    t->setFiltered(true);
    t->first(); // the rows are found while the notice shows
}

void Tfrmbuscaprod::escolhesimilar()
{
    Tabela *s = dm().tblsimilares;
    // With no active similar table or no current row, the activation does nothing and the window
    // stays open.
    if (!s->isActive() || s->recNo() <= 0)
        return;
    const qint64 codigo = s->currentKey();
    Tabela *t = dm().tblprodutos;
    // The similar product may be outside what the search shows.
    if (!t->gotoKey(codigo)) {
        t->setFilter(QString());
        t->setFiltered(false);
        // The result of this second gotoKey is not checked: the window accepts whichever row is
        // current afterwards.
        t->gotoKey(codigo);
    }
    accept();
}

void Tfrmbuscaprod::cancela()
{
    Tabela *t = dm().tblprodutos;
    // The filter left here matches no product, so the caller's recNo() check finds no current row
    // after a cancelled search.
    t->setFilter(filtrosemproduto());
    t->setFiltered(true);
}

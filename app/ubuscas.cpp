/*
 * Four modal lookups over the data module's tables. Each abre prepares its table's filter and
 * index and hands it to the grid with its columns. Each cancela leaves the table filtered, so the
 * caller's read of the current row goes through that condition. The local-table abre methods set
 * their filter afresh, replacing the one cancela left; the online city list is not refiltered in
 * abre. The employee and city lookups also take keys typed over the grid into the search line.
 */
#include "app/ubuscas.h"

#include "data/udm.h"
#include "data/udmr.h"
#include "platform/store/database.h"
#include "platform/ui/campo.h"
#include "platform/ui/grade.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

using tesorel::store::literal;

namespace {

void filtra(Tabela *t, const QString &condicao)
{
    t->setFilter(condicao);
    t->setFiltered(true);
}

} // namespace

// --- Forms of payment ---------------------------------------------------------------------------

Tfrmbuscaforma::Tfrmbuscaforma(QWidget *parent)
    : Tjanelabusca(QStringLiteral("Formas de Pagamento"), QStringLiteral("Formas de Pagamento"),
                   QString(), parent)
{
    setObjectName(QStringLiteral("frmbuscaforma"));
}

void Tfrmbuscaforma::abre()
{
    Tabela *t = dm().tblformas;
    // The table is closed before the filter changes and reopened after, so the grid gets only rows
    // with a description.
    t->close();
    t->setFilter(QStringLiteral("descricao<>null"));
    t->setFiltered(true);
    t->open();
    mostraTabela(t, todosOsCampos(t));
}

void Tfrmbuscaforma::cancela()
{
    // The table stays filtered after a cancel until the next abre replaces this condition.
    filtra(dm().tblformas, QStringLiteral("descricao='!!!!!!!!!!'"));
}

// --- Cost centres ------------------------------------------------------------------------------

Tfrmbuscacc::Tfrmbuscacc(QWidget *parent)
    : Tjanelabusca(QStringLiteral("Pesquisa em Centros de Custo"),
                   QStringLiteral("Centros de Custo"), QString(), parent)
{
    setObjectName(QStringLiteral("frmbuscacc"));
}

void Tfrmbuscacc::abre()
{
    Tabela *t = dm().tblcc;
    t->close();
    // Any leftover filter, including the one cancela set, is dropped, and rows come in description
    // order.
    t->setFilter(QString());
    t->setFiltered(false);
    t->setIndexName(QStringLiteral("descricao"));
    t->open();
    mostraTabela(t, todosOsCampos(t));
}

void Tfrmbuscacc::cancela()
{
    filtra(dm().tblcc, QStringLiteral("codigo=-999"));
}

// --- Employees ---------------------------------------------------------------------------------

Tfrmbuscafunc::Tfrmbuscafunc(QWidget *parent)
    : Tjanelabusca(QStringLiteral("Cadastro de Funcionários"),
                   QStringLiteral("Funcionários / Operadores"), QStringLiteral("Procurar por"),
                   parent)
{
    setObjectName(QStringLiteral("frmbuscafunc"));
}

void Tfrmbuscafunc::abre()
{
    Tabela *t = dm().tblfuncion;
    t->close();
    t->setIndexName(QStringLiteral("nome"));
    t->setFilter(QString());
    t->setFiltered(false);
    t->open();
    mostraTabela(t, {{QStringLiteral("codigo"), QStringLiteral("Código"), 80},
                     {QStringLiteral("nome"), QStringLiteral("Nome"), 0}});
}

void Tfrmbuscafunc::cancela()
{
    filtra(dm().tblfuncion, QStringLiteral("codigo<0"));
}

bool Tfrmbuscafunc::teclaDaBusca(QKeyEvent *event)
{
    // An empty result means the key is not for the search line, so false lets the grid handle it.
    // An unchanged text means there is nothing to do.
    const auto texto = textodabusca(event, edtbusca->text());
    if (!texto)
        return false;
    QString busca = *texto;
    if (busca == edtbusca->text())
        return true;
    edtbusca->setText(busca);
    // With "MAR" matching and "MARX" matching nobody, typing X leaves "MAR" and beeps. Only the
    // last character is dropped, since the text before it had matched.
    if (!busca.isEmpty() && !dm().tblfuncion->findPrefix(busca)) {
        // The search line never holds a prefix that matches nobody.
        busca.chop(1);
        edtbusca->setText(busca);
        QApplication::beep();
    }
    return true;
}

// --- Cities ------------------------------------------------------------------------------------

Tfrmbuscacidades::Tfrmbuscacidades(QWidget *parent)
    : Tjanelabusca(QStringLiteral("Pesquisa na tabela de cidades"), QStringLiteral("Cidades"),
                   QStringLiteral("Procurar por:"), parent)
{
    setObjectName(QStringLiteral("frmbuscacidades"));
}

Tabela *Tfrmbuscacidades::tabela() const
{
    // abre and cancela choose by the same flag, so changing online while the window is open splits
    // them across two tables.
    return online ? dmr().cdscidades : dm().tblcidades;
}

void Tfrmbuscacidades::abre()
{
    // The online list is neither closed nor refiltered: its rows are taken as loaded, sorted by
    // city and put on the first. Its key column is codigo, not id.
    if (online) {
        Tabela *t = dmr().cdscidades;
        t->setIndexName(QStringLiteral("cidade"));
        t->first();
        mostraTabela(t, {{QStringLiteral("codigo"), QStringLiteral("Código"), 90},
                         {QStringLiteral("cidade"), QStringLiteral("Cidade"), 0},
                         {QStringLiteral("uf"), QStringLiteral("UF"), 50}});
        return;
    }
    Tabela *t = dm().tblcidades;
    t->close();
    t->setFilter(QString());
    t->setFiltered(false);
    // The caller's filtro goes on after the reset, so it is the only condition when the table
    // opens.
    if (!filtro.isEmpty())
        filtra(t, filtro);
    t->setIndexName(QStringLiteral("cidade"));
    t->open();
    t->first();
    mostraTabela(t, {{QStringLiteral("id"), QStringLiteral("Código"), 90},
                     {QStringLiteral("cidade"), QStringLiteral("Cidade"), 0},
                     {QStringLiteral("uf"), QStringLiteral("UF"), 50}});
}

void Tfrmbuscacidades::cancela()
{
    filtra(tabela(), online ? QStringLiteral("codigo=-999") : QStringLiteral("id='xxxxxx'"));
}

bool Tfrmbuscacidades::teclaDaBusca(QKeyEvent *event)
{
    QString busca = edtbusca->text();
    if (event->key() == Qt::Key_Backspace) {
        if (busca.isEmpty())
            return true;
        busca.chop(1);
    } else {
        const QString t = event->text();
        if (t.size() != 1 || !t.at(0).isPrint())
            return false; // Enter, arrows and the like are the grid's
        // The names are kept without accents: an accented letter is taken as its plain one.
        const QString dobrado = dobraacentos(t);
        // A key that folds to other than one character yields a null character, which is no
        // letter, so only a literal space still gets through.
        const QChar c = dobrado.size() == 1 ? dobrado.at(0) : QChar();
        const bool letra = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        if (!letra && t.at(0) != QLatin1Char(' '))
            return true; // digits and the rest are ignored
        busca += letra ? c : QLatin1Char(' ');
    }
    edtbusca->setText(busca);
    procura();
    return true;
}

void Tfrmbuscacidades::procura()
{
    Tabela *t = tabela();
    const QString busca = edtbusca->text();
    if (busca.isEmpty()) {
        t->setFiltered(false); // this also drops the caller's filter
        return;
    }
    // A prefix match only moves the current row and keeps whatever filter the last miss left, so
    // the prefix is sought within it.
    if (t->findPrefix(busca))
        return;
    // On a miss, online filters by substring: "PAULO" becomes cidade like '%PAULO%', with literal
    // quoting the pattern. The local table uses textsearch on the city column.
    if (online)
        filtra(t, QStringLiteral("cidade like ") +
                      literal(QString(QLatin1Char('%') + busca + QLatin1Char('%'))));
    else
        filtra(t, QStringLiteral("textsearch(") + literal(busca) + QStringLiteral(" in cidade)"));
}

/*
 * Tjanelabusca is the base of the lookup windows. Its constructor lays out the header, the
 * optional search line, the grid and the buttons. A subclass adds a table with mostraTabela, a
 * search rule with buscapor, order options with ordenacao, buttons with botao and panels with
 * abaixo, and does its opening work in abre, run at the first show. Keys from the grid's tecla
 * signal go to teclaDaGrade, which tries Esc, button keys, F7 onward and search text in that
 * order, then teclaDaBusca. textodabusca, aplicabusca and ordenamantendo hold the search and order
 * rules for other windows to share.
 */
#include "app/ubusca.h"

#include "app/ujanela.h"
#include "platform/store/tabela.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grade.h"
#include "platform/ui/header_layout.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using tesorel::store::ColunaGrade;
using tesorel::store::Tabela;

Tjanelabusca::Tjanelabusca(const QString &titulo, const QString &cabecalho,
                           const QString &rotuloBusca, QWidget *parent)
    : QDialog(parent)
    , edtbusca(nullptr)
{
    setWindowTitle(titulo);
    setModal(true);
    resize(720, 480);

    lbcabecalho = ::cabecalho(this, cabecalho);

    dbgrid = new tesorel::ui::Grade(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    connect(dbgrid, &tesorel::ui::Grade::ativada, this, &Tjanelabusca::escolhe);
    // teclaDaGrade's answer is written back through tratada, so the grid learns whether the window
    // took the key.
    connect(dbgrid, &tesorel::ui::Grade::tecla, this,
            [this](QKeyEvent *e, bool *tratada) { *tratada = teclaDaGrade(e); });

    btok = new QPushButton(QStringLiteral("ENTER - Ok"), this);
    btok->setObjectName(QStringLiteral("btok"));
    btvolta = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btvolta->setObjectName(QStringLiteral("btvolta"));
    for (QPushButton *b : {btok, btvolta}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMinimumHeight(34);
    }
    connect(btok, &QPushButton::clicked, this, &Tjanelabusca::escolhe);
    connect(btvolta, &QPushButton::clicked, this, &Tjanelabusca::volta);

    m_corpo = new QVBoxLayout(this);
    m_corpo->addWidget(lbcabecalho);
    m_topo = new QHBoxLayout;
    if (!rotuloBusca.isEmpty()) {
        auto *linha = new QVBoxLayout;
        linha->setSpacing(2);
        linha->addWidget(new QLabel(rotuloBusca, this));
        edtbusca = new tesorel::ui::Campo(this);
        edtbusca->setObjectName(QStringLiteral("edtbusca"));
        tesorel::ui::comoleitura(edtbusca);
        linha->addWidget(edtbusca);
        linha->addStretch();
        m_topo->addLayout(linha, 1);
    }
    m_corpo->addLayout(m_topo);
    m_corpo->addWidget(dbgrid, 1);
    // Marks the place right after the grid, so abaixo inserts panels between the grid and the
    // buttons.
    m_posicaoAbaixo = m_corpo->count();
    m_botoes = new QHBoxLayout;
    m_botoes->addStretch();
    m_botoes->addWidget(btok);
    m_botoes->addWidget(btvolta);
    m_corpo->addLayout(m_botoes);
}

QList<ColunaGrade> Tjanelabusca::todosOsCampos(Tabela *t)
{
    QList<ColunaGrade> r;
    for (const QString &campo : t->fieldNames())
        r.append({campo, campo, 0});
    return r;
}

void Tjanelabusca::mostraTabela(Tabela *t, QList<ColunaGrade> colunas)
{
    dbgrid->setDataset(t, std::move(colunas));
    dbgrid->setFocus();
}

void Tjanelabusca::buscapor(Tabela *t, std::function<QString(const QString &)> filtroDe)
{
    m_tabelaBusca = t;
    m_filtroDe = std::move(filtroDe);
}

void Tjanelabusca::buscatexto(const QString &texto)
{
    if (edtbusca != nullptr)
        edtbusca->setText(texto);
    if (m_tabelaBusca != nullptr)
        aplicabusca(m_tabelaBusca, texto, m_filtroDe);
}

void Tjanelabusca::ordenacao(Tabela *t, const QList<std::pair<QString, QString>> &opcoes,
                             int inicial)
{
    m_tabelaOrdem = t;
    auto *grupo = new QGroupBox(QStringLiteral("Ordenação"), this);
    grupo->setObjectName(QStringLiteral("rgordem"));
    auto *l = new QHBoxLayout(grupo);
    for (int i = 0; i < opcoes.size(); ++i) {
        auto *r = new QRadioButton(opcoes.at(i).first, grupo);
        r->setFocusPolicy(Qt::NoFocus);
        l->addWidget(r);
        // i is captured by value, so each radio button orders by its own position in opcoes.
        connect(r, &QRadioButton::clicked, this, [this, i] { ordena(i); });
        m_ordens << r;
        m_indices << opcoes.at(i).second;
    }
    // An out-of-range initial value, such as -1, leaves no option checked; ordematual then returns
    // -1.
    if (inicial >= 0 && inicial < m_ordens.size())
        m_ordens.at(inicial)->setChecked(true);
    m_topo->addWidget(grupo);
}

int Tjanelabusca::ordematual() const
{
    for (int i = 0; i < m_ordens.size(); ++i)
        if (m_ordens.at(i)->isChecked())
            return i;
    return -1;
}

void Tjanelabusca::ordena(int i)
{
    if (m_tabelaOrdem == nullptr || i < 0 || i >= m_indices.size())
        return;
    m_ordens.at(i)->setChecked(true);
    // Example: with options ("Código", "") and ("Nome", "nome"), F8 gives i = 1, checks "Nome" and
    // switches the table to index "nome".
    ordenamantendo(m_tabelaOrdem, m_indices.at(i));
}

void Tjanelabusca::guardalayout(const QString &arquivo)
{
    // Only the first call creates the keeper; later calls, even with another file, change nothing.
    if (m_layout == nullptr)
        m_layout = new tesorel::ui::HeaderLayoutKeeper(dbgrid->horizontalHeader(), arquivo, this);
}

QPushButton *Tjanelabusca::botao(const QString &texto, const char *nome, int tecla,
                                 std::function<void()> acao)
{
    auto *b = new QPushButton(texto, this);
    b->setObjectName(QLatin1String(nome));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setMinimumHeight(34);
    connect(b, &QPushButton::clicked, this, std::move(acao));
    m_botoes->addWidget(b);
    // A zero key makes a button reachable only by mouse; a key given twice maps to the later
    // button.
    if (tecla != 0)
        m_teclas.insert(tecla, b);
    return b;
}

void Tjanelabusca::abaixo(QLayout *layout)
{
    // The post-increment moves the insertion point past each new layout, so panels stack in call
    // order above the buttons.
    m_corpo->insertLayout(m_posicaoAbaixo++, layout);
}

void Tjanelabusca::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_aberta keeps abre to the first show; hiding and showing the window again does not rerun
    // it.
    if (!m_aberta) {
        m_aberta = true;
        abre();
    }
}

bool Tjanelabusca::teclaDaGrade(QKeyEvent *event)
{
    const int k = event->key();
    if (k == Qt::Key_Escape) {
        volta();
        return true;
    }
    // A button key counts only without modifiers, and it is taken even when the button is
    // disabled, so nothing else acts on it.
    if (QPushButton *b = m_teclas.value(k); b != nullptr && event->modifiers() == Qt::NoModifier) {
        if (b->isEnabled())
            b->click();
        return true;
    }
    // Example: with three options, F7, F8 and F9 choose 0, 1 and 2; F10 is not taken here.
    if (!m_ordens.isEmpty() && k >= Qt::Key_F7 && k < Qt::Key_F7 + m_ordens.size()) {
        ordena(k - Qt::Key_F7);
        return true;
    }
    // Search keys count only once buscapor has given a table; without one, every such key falls
    // through to teclaDaBusca.
    if (m_tabelaBusca != nullptr) {
        if (k == Qt::Key_F12) {
            buscatexto(QString());
            return true;
        }
        const QString atual = edtbusca != nullptr ? edtbusca->text() : QString();
        // A search key is taken even when the text stays the same, such as Backspace on empty
        // text, but then no search runs.
        if (const auto texto = textodabusca(event, atual)) {
            if (*texto != atual)
                buscatexto(*texto);
            return true;
        }
    }
    return teclaDaBusca(event);
}

void Tjanelabusca::keyPressEvent(QKeyEvent *event)
{
    // Enter always chooses, before any key handling of the grid's or the subclass's.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        escolhe();
        return;
    }
    if (teclaDaGrade(event))
        return;
    QDialog::keyPressEvent(event);
}

void Tjanelabusca::escolhe()
{
    accept();
}

void Tjanelabusca::volta()
{
    // cancela runs before reject, so a subclass changes its table while the window is still open.
    cancela();
    reject();
}

namespace {

// Letters the word search reads as letters: the Latin ones with their accents (not × and ÷).
bool letraLatina(QChar c)
{
    const char16_t u = c.unicode();
    // The range spans Latin-1 Supplement and Latin Extended-A and -B; isLetter drops the
    // non-letters inside it.
    return u >= 0x00C0 && u <= 0x024F && u != 0x00D7 && u != 0x00F7 && c.isLetter();
}

} // namespace

std::optional<QString> textodabusca(const QKeyEvent *event, const QString &atual)
{
    // Backspace is checked before the modifiers, so Ctrl+Backspace also deletes; empty text stays
    // empty.
    if (event->key() == Qt::Key_Backspace)
        return atual.isEmpty() ? atual : atual.chopped(1);
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return std::nullopt;
    const QString t = event->text();
    // Keys giving no character or several characters, such as arrows or composed input, are not
    // search keys.
    if (t.size() != 1)
        return std::nullopt;
    const QChar c = t.at(0);
    // Codes 32 to 122 run from the blank to "z"; "{" (123) and Tab (9) are refused, while "é"
    // typed after "JOS" gives "JOSÉ".
    if ((c.unicode() < 32 || c.unicode() > 122) && !letraLatina(c))
        return std::nullopt;
    return atual + t.toUpper();
}

QString dobraacentos(const QString &texto)
{
    // Form D splits "ã" into "a" and a combining tilde; dropping the non-spacing marks leaves "a",
    // which is upper-cased to "A".
    const QString decomposto = texto.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(decomposto.size());
    for (QChar c : decomposto)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.toUpper();
    return r;
}

void aplicabusca(Tabela *t, const QString &texto,
                 const std::function<QString(const QString &)> &filtroDe)
{
    // Empty text removes the filter entirely, so every row comes back.
    if (texto.isEmpty()) {
        t->setFilter(QString());
        t->setFiltered(false);
        return;
    }
    // A name beginning with the text only moves the current row and keeps any filter already in
    // place.
    if (t->findPrefix(texto))
        return;
    // A text that only grew a blank gives the same pattern: the rows in hand are the answer.
    const QString filtro = filtroDe(texto);
    if (t->filtered() && t->filter() == filtro)
        return;
    t->setFilter(filtro);
    t->setFiltered(true);
}

void ordenamantendo(Tabela *t, const QString &indice)
{
    // The key is taken before the index changes; a negative key (no current row) skips the
    // repositioning.
    const qint64 atual = t->currentKey();
    t->setIndexName(indice);
    if (atual >= 0)
        t->gotoKey(atual);
}

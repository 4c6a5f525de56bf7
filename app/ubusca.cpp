#include "app/ubusca.h"

#include "platform/store/tabela.h"
#include "platform/ui/grade.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

    lbcabecalho = new QLabel(cabecalho, this);
    QFont f = lbcabecalho->font();
    f.setPointSize(f.pointSize() + 5);
    f.setBold(true);
    lbcabecalho->setFont(f);

    dbgrid = new tesorel::ui::Grade(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    connect(dbgrid, &tesorel::ui::Grade::ativada, this, &Tjanelabusca::escolhe);
    connect(dbgrid, &tesorel::ui::Grade::tecla, this, [this](QKeyEvent *e, bool *tratada) {
        if (e->key() == Qt::Key_Escape) {
            volta();
            *tratada = true;
        } else {
            *tratada = teclaDaBusca(e);
        }
    });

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

    auto *l = new QVBoxLayout(this);
    l->addWidget(lbcabecalho);
    if (!rotuloBusca.isEmpty()) {
        auto *linha = new QHBoxLayout;
        linha->addWidget(new QLabel(rotuloBusca, this));
        edtbusca = new QLineEdit(this);
        edtbusca->setObjectName(QStringLiteral("edtbusca"));
        edtbusca->setReadOnly(true);
        edtbusca->setFocusPolicy(Qt::NoFocus);
        linha->addWidget(edtbusca, 1);
        l->addLayout(linha);
    }
    l->addWidget(dbgrid, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btok);
    botoes->addWidget(btvolta);
    l->addLayout(botoes);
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

void Tjanelabusca::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_aberta) {
        m_aberta = true;
        abre();
    }
}

void Tjanelabusca::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        volta();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        escolhe();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tjanelabusca::escolhe()
{
    accept();
}

void Tjanelabusca::volta()
{
    cancela();
    reject();
}

std::optional<QString> textodabusca(const QKeyEvent *event, const QString &atual)
{
    if (event->key() == Qt::Key_Backspace)
        return atual.isEmpty() ? atual : atual.chopped(1);
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return std::nullopt;
    const QString t = event->text();
    if (t.size() != 1 || t.at(0).unicode() < 32 || t.at(0).unicode() > 122)
        return std::nullopt;
    return atual + t.toUpper();
}

void aplicabusca(Tabela *t, const QString &texto,
                 const std::function<QString(const QString &)> &filtroDe)
{
    if (texto.isEmpty()) {
        t->setFilter(QString());
        t->setFiltered(false);
        return;
    }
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
    const qint64 atual = t->currentKey();
    t->setIndexName(indice);
    if (atual >= 0)
        t->gotoKey(atual);
}

#include "parties/ubuscaserv.h"

#include "app/ubusca.h"
#include "data/udm.h"
#include "parties/uclientes.h"
#include "platform/ui/grade.h"
#include "platform/ui/header_layout.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tfrmbuscaserv::Tfrmbuscaserv(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmbuscaserv"));
    setWindowTitle(QStringLiteral("Pesquisa em Serviços"));
    setModal(true);
    resize(820, 520);

    auto *cabecalho = new QLabel(QStringLiteral("Pesquisa no cadastro de serviços"), this);
    QFont f = cabecalho->font();
    f.setPointSize(f.pointSize() + 5);
    f.setBold(true);
    cabecalho->setFont(f);

    edtbusca = new QLineEdit(this);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    edtbusca->setEnabled(false);
    auto *ordem = new QGroupBox(QStringLiteral("Ordenação"), this);
    auto *lo = new QHBoxLayout(ordem);
    static const char *const textos[3] = {"F7 - Código", "F8 - Descrição", "F9 - Grupo / Subgrupo"};
    for (int i = 0; i < 3; ++i) {
        rgordem[i] = new QRadioButton(QString::fromUtf8(textos[i]), ordem);
        rgordem[i]->setFocusPolicy(Qt::NoFocus);
        lo->addWidget(rgordem[i]);
        connect(rgordem[i], &QRadioButton::clicked, this, [this, i] { ordena(i); });
    }
    rgordem[1]->setChecked(true);

    dbgridserv = new tesorel::ui::Grade(this);
    dbgridserv->setObjectName(QStringLiteral("dbgridserv"));
    connect(dbgridserv, &tesorel::ui::Grade::ativada, this, &QDialog::accept);
    connect(dbgridserv, &tesorel::ui::Grade::tecla, this,
            [this](QKeyEvent *e, bool *tratada) { *tratada = teclaDaGrade(e); });

    btok = new QPushButton(QStringLiteral("ENTER - Ok"), this);
    btvolta = new QPushButton(QStringLiteral("Voltar"), this);
    btok->setObjectName(QStringLiteral("btok"));
    btvolta->setObjectName(QStringLiteral("btvolta"));
    for (QPushButton *b : {btok, btvolta}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    connect(btok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmbuscaserv::volta);

    auto *topo = new QHBoxLayout;
    auto *busca = new QVBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Procurar por:"), this));
    busca->addWidget(edtbusca);
    topo->addLayout(busca, 1);
    topo->addWidget(ordem);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btok);
    botoes->addWidget(btvolta);
    auto *l = new QVBoxLayout(this);
    l->addWidget(cabecalho);
    l->addLayout(topo);
    l->addWidget(dbgridserv, 1);
    l->addLayout(botoes);
}

void Tfrmbuscaserv::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_aberta)
        return;
    m_aberta = true;
    Tabela *t = dm().tblservicos;
    t->close();
    t->setFilter(QString());
    t->setFiltered(false);
    t->setIndexName(QStringLiteral("descricao"));
    t->open();
    dbgridserv->setDataset(
        t, {{QStringLiteral("codigo"), QStringLiteral("Código"), 80},
            {QStringLiteral("descricao"), QStringLiteral("Descrição do Serviço"), 280},
            {QStringLiteral("valor"), QStringLiteral("Valor R$"), 110},
            {QStringLiteral("grupo"), QStringLiteral("Grupo"), 140},
            {QStringLiteral("subgrupo"), QStringLiteral("Subgrupo"), 140}});
    m_layout = new tesorel::ui::HeaderLayoutKeeper(dbgridserv->horizontalHeader(),
                                                   QStringLiteral("gridbuscaservf.cnf"), this);
    dbgridserv->setFocus();
}

void Tfrmbuscaserv::buscatexto(const QString &texto)
{
    edtbusca->setText(texto);
    aplicabusca(dm().tblservicos, texto,
                [](const QString &s) { return filtrobuscaserv(padraobusca(s)); });
}

bool Tfrmbuscaserv::teclaDaGrade(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        volta();
        return true;
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F9: {
        const int o = event->key() - Qt::Key_F7;
        rgordem[o]->setChecked(true);
        ordena(o);
        return true;
    }
    case Qt::Key_F12:
        buscatexto(QString());
        return true;
    default:
        break;
    }
    if (const auto texto = textodabusca(event, edtbusca->text())) {
        if (*texto != edtbusca->text())
            buscatexto(*texto);
        return true;
    }
    return false;
}

void Tfrmbuscaserv::keyPressEvent(QKeyEvent *event)
{
    if (teclaDaGrade(event))
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrmbuscaserv::ordena(int ordem)
{
    static const char *const indices[] = {"", "descricao", "grupo"};
    ordenamantendo(dm().tblservicos, QString::fromLatin1(indices[ordem]));
}

void Tfrmbuscaserv::volta()
{
    Tabela *t = dm().tblservicos;
    t->setFilter(QStringLiteral("codigo=-9999"));
    t->setFiltered(true);
    reject();
}

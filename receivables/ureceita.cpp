/*
 * Shows a sale read-only: header fields filled from the current row of tblcupom, a grid of its
 * rows from tblcupom1 and a grid of its financial rows from tblcupom2. abremovimento reopens
 * tblcupom, finds the sale by number, opens the two detail tables, runs the window modally and
 * closes them once the window is gone. The window's abre fills the header from whatever row
 * tblcupom stands on, so positioning must come first. The helpers in the anonymous namespace build
 * grid columns and labelled read-only fields.
 */
#include "receivables/ureceita.h"

#include "app/uformulario.h"
#include "data/udm.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using tesorel::store::ColunaGrade;
using tesorel::store::Tabela;
using tesorel::ui::Campo;

namespace {

// The field name is taken as Latin-1 and the title as UTF-8, so titles may carry accents.
ColunaGrade col(const char *campo, const char *titulo, int largura = 0)
{
    return {QString::fromLatin1(campo), QString::fromUtf8(titulo), largura};
}

// Each field gets an object name and is made read-only by comoleitura; placing it in a layout is
// left to the caller.
Campo *leitura(QWidget *pai, const char *nome)
{
    auto *c = new Campo(pai);
    c->setObjectName(QLatin1String(nome));
    tesorel::ui::comoleitura(c);
    return c;
}

// Puts a caption above a row of widgets. With two or more widgets, the first is capped at 80
// pixels and gets no stretch, while the rest stretch: {edtcodigo, edtnome} keeps the code narrow
// and lets the name fill the row.
QWidget *rotulado(QWidget *pai, const QString &rotulo, std::initializer_list<QWidget *> ws)
{
    auto *c = new QWidget(pai);
    auto *v = new QVBoxLayout(c);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    v->addWidget(new QLabel(rotulo, c));
    auto *h = new QHBoxLayout;
    h->setSpacing(4);
    // A lone widget is never capped, so single fields such as "Data" take the whole cell.
    bool primeiro = ws.size() > 1;
    for (QWidget *w : ws) {
        h->addWidget(w, primeiro ? 0 : 1);
        if (primeiro)
            w->setMaximumWidth(80);
        primeiro = false;
    }
    v->addLayout(h);
    return c;
}

} // namespace

Tfrmreceita::Tfrmreceita(QWidget *parent)
    : Tnavegador(QStringLiteral("Movimento financeiro e venda"),
                 QStringLiteral("Movimento financeiro e vendas"), parent)
{
    setObjectName(QStringLiteral("frmreceita"));
    Tdm &d = dm();
    QWidget *p = adicionapagina(QStringLiteral("Venda"));
    // The cast relies on the page made by adicionapagina having a QVBoxLayout.
    auto *corpo = static_cast<QVBoxLayout *>(p->layout());
    edtnumero = leitura(p, "edtnumero");
    edtdata = leitura(p, "edtdata");
    edthora = leitura(p, "edthora");
    edtcodigo = leitura(p, "edtcodigo");
    edtnome = leitura(p, "edtnome");
    edttotal = leitura(p, "edttotal");
    edttotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtvendedor = leitura(p, "edtvendedor");
    edtnomevendedor = leitura(p, "edtnomevendedor");
    edtterminal = leitura(p, "edtterminal");
    edtatendente = leitura(p, "edtatendente");
    edtnomeatendente = leitura(p, "edtnomeatendente");

    // The first row holds four single fields; the name rows span two or four of those columns.
    auto *g = new QGridLayout;
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(4);
    g->addWidget(rotulado(p, QStringLiteral("Número"), {edtnumero}), 0, 0);
    g->addWidget(rotulado(p, QStringLiteral("Data"), {edtdata}), 0, 1);
    g->addWidget(rotulado(p, QStringLiteral("Hora"), {edthora}), 0, 2);
    g->addWidget(rotulado(p, QStringLiteral("Total R$"), {edttotal}), 0, 3);
    g->addWidget(rotulado(p, QStringLiteral("Cliente"), {edtcodigo, edtnome}), 1, 0, 1, 4);
    g->addWidget(rotulado(p, QStringLiteral("Vendedor que realizou a venda"),
                          {edtvendedor, edtnomevendedor}),
                 2, 0, 1, 2);
    g->addWidget(
        rotulado(p, QStringLiteral("Atendente da venda"), {edtatendente, edtnomeatendente}), 2, 2,
        1, 2);
    g->addWidget(rotulado(p, QStringLiteral("Terminal de emissão"), {edtterminal}), 3, 0, 1, 2);
    corpo->addLayout(g);

    corpo->addWidget(new QLabel(QStringLiteral("Registros / Produto do movimento"), p));
    dbgriditens = crialista(
        p, d.tblcupom1,
        {col("ref", "Referência", 100), col("descricao", "Descrição", 260), col("un", "UN", 40),
         col("classe", "Marca / Fábrica", 120), col("qtde", "Qtde", 70),
         col("valor", "Venda R$", 90), col("vl_desconto_percentual", "Desconto R$", 90),
         col("valor_liquido_unitario", "Líquido Un.R$", 100),
         col("total_liquido", "Total Líquido R$", 110), col("venda", "Preço R$", 90),
         col("atendente", "Atendente", 70), col("codigo_vendedor", "Vendedor", 70),
         col("nome_vendedor", "Nome do Vendedor", 160), col("barra", "Cod.Barras", 120),
         col("custo", "Custo R$", 90)},
        QString());
    // Stretch factors 3 and 1 give the rows grid three times the spare height of the financial
    // grid.
    corpo->setStretchFactor(dbgriditens, 3);
    corpo->addWidget(new QLabel(QStringLiteral("Financeiro do movimento"), p));
    dbgridfinanceiro =
        crialista(p, d.tblcupom2,
                  {col("dup", "Doc. Nro.", 120), col("venc", "Vencimento", 90),
                   col("valor", "Valor R$", 100), col("forma", "Forma / Moeda", 140)},
                  QString());
    corpo->setStretchFactor(dbgridfinanceiro, 1);

    btvolta = new QPushButton(QStringLiteral("ESC - Voltar"), p);
    btvolta->setObjectName(QStringLiteral("btvolta"));
    btvolta->setAutoDefault(false);
    // The button never takes focus and never becomes the default, so it is pressed by clicking.
    btvolta->setFocusPolicy(Qt::NoFocus);
    btvolta->setMinimumSize(150, 30);
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(btvolta);
    corpo->addLayout(b);
    // reject ends the dialog, which makes exec in abremovimento return.
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
    resize(1100, 680);
}

// Every header field is read trimmed from the current row of tblcupom.
void Tfrmreceita::abre()
{
    Tabela *v = dm().tblcupom;
    auto tx = [v](const char *campo) { return v->text(QString::fromLatin1(campo)).trimmed(); };
    edtnumero->setText(tx("numero"));
    edtdata->setText(tx("data"));
    edthora->setText(tx("hora"));
    edtcodigo->setText(tx("codigo"));
    edtnome->setText(tx("nome"));
    edttotal->setText(tx("total"));
    edtvendedor->setText(tx("vendedor"));
    edtnomevendedor->setText(tx("nomevendedor"));
    edtterminal->setText(tx("terminal"));
    edtatendente->setText(tx("atendente"));
    edtnomeatendente->setText(tx("nomeatendente"));
    dbgriditens->grade->setFocus();
}

// A null or blank sale number is refused with a message; a number that is not found returns
// without a word.
void abremovimento(QWidget *pai, const QVariant &cupom)
{
    if (cupom.isNull() || cupom.toString().trimmed().isEmpty()) {
        recusa(QStringLiteral("Este tíutulo não está vinculado a um movimento de venda !"));
        return;
    }
    Tdm &d = dm();
    Tabela *v = d.tblcupom;
    // The table is reopened whole so that locate finds the sale whatever filter it had.
    v->reabretoda();
    if (!v->locate(QStringLiteral("numero"), cupom.toLongLong()))
        return;
    d.tblcupom1->open();
    d.tblcupom2->open();
    {
        Tfrmreceita f(pai);
        f.exec();
    }
    d.tblcupom1->close();
    d.tblcupom2->close();
}

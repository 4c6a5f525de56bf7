/*
 * A browser window listing the cash rows, expenses and receivable titles linked to one title by
 * its movement numbers. The constructor lays out three lists over dm's tblcaixa2, tbldespesas3 and
 * tblcr2. abre filters and opens those tables with the condition built by condicao. done closes
 * them and clears their filters, so the shared tables are left closed and unfiltered. Both numbers
 * are fixed at construction.
 */
#include "receivables/ulancamentos.h"

#include "data/udm.h"
#include "platform/core/terro.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using tesorel::store::ColunaGrade;
using tesorel::store::Tabela;

namespace {

// A grid column made from a Latin-1 field name and a UTF-8 caption. A zero width is passed on as
// given.
ColunaGrade col(const char *campo, const char *titulo, int largura = 0)
{
    return {QString::fromLatin1(campo), QString::fromUtf8(titulo), largura};
}

QLabel *titulo(QWidget *pai, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The value is read as a double and truncated to a whole number, so 12.0 gives "12" and 12.7 also
// gives "12".
QString numero(const QVariant &v)
{
    return QString::number(qint64(v.toDouble()));
}

} // namespace

Tfrmlancamentos::Tfrmlancamentos(const QVariant &movimento, const QVariant &movimentocaixa,
                                 QWidget *parent)
    : Tnavegador(QStringLiteral("Lançamentos  relacionados"),
                 QStringLiteral("Lançamentos relacionados"), parent)
    , m_movimento(movimento)
    , m_movimentocaixa(movimentocaixa)
{
    setObjectName(QStringLiteral("frmlancamentos"));
    Tdm &d = dm();
    QWidget *p = adicionapagina(QStringLiteral("Lançamentos"));
    // The cast relies on the page from adicionapagina having a vertical box layout.
    auto *corpo = static_cast<QVBoxLayout *>(p->layout());

    corpo->addWidget(titulo(p, QStringLiteral("MOVIMENTO DO CAIXA")));
    // The table is only bound to its list here; abre filters and opens it.
    dbgridcaixa = crialista(p, d.tblcaixa2,
                            {col("data", "Data", 80), col("descricao", "Descrição", 220),
                             col("documento", "Documento", 110), col("entrada", "Entrada", 90),
                             col("saida", "Saída", 90), col("forma", "Forma / Moeda", 100),
                             col("status", "Status", 60), col("origem", "Orígem", 60),
                             col("hora", "Hora", 70), col("terminal", "Terminal", 90),
                             col("caixa", "Conta do caixa", 60), col("operador", "Operador", 60),
                             col("nome", "Nome do operador / Usuário", 160), col("cc", "C.C.", 40),
                             col("desccc", "Centro de Custo", 140), col("id", "Tipo", 40),
                             col("descricao_id", "Classificação do Lcto", 200)},
                            QString());
    corpo->addWidget(titulo(p, QStringLiteral("LANÇAMENTOS EM DESPESAS")));
    dbgriddespesas = crialista(p, d.tbldespesas3,
                               {col("data", "Data", 80), col("descricao", "Descrição", 220),
                                col("documento", "Documento", 110), col("valor", "Valor", 90),
                                col("cc", "C.C.", 40), col("desccc", "Centro de Custo", 140),
                                col("forma", "Forma", 100)},
                               QString());
    corpo->addWidget(titulo(p, QStringLiteral("LANÇAMENTOS EM CONTAS A RECEBER")));
    dbgridcr = crialista(
        p, d.tblcr2,
        {col("forma_pgto", "Forma Orig.", 90), col("data", "Data", 80),
         col("documento", "Documento", 110), col("vencimento", "Vencimento", 80),
         col("valor", "Valor", 90), col("vlpgto", "Vl.Pgto R$", 90), col("dtbaixa", "Dt.Pgto", 80),
         col("nome", "Nome do Cliente", 240), col("codigo", "Código", 60),
         col("juro", "Juro R$", 80), col("multa", "Multa R$", 80),
         col("descricao", "Descrição do Título", 200), col("dtatualizacao", "Dt.Cálculo", 80),
         col("jurop", "Juro %", 60), col("multap", "Multa %", 60),
         col("nosso_numero", "Nosso Numero", 90), col("remessa_numero", "Nro. Rem.", 70),
         col("tipo", "Tipo", 40), col("cupom", "Receita Nr.", 70)},
        QString());
    // The labels sit over their lists: each list went in after its label.
    for (Tlista *l : {dbgridcaixa, dbgriddespesas, dbgridcr})
        corpo->setStretchFactor(l, 1);

    btvolta = new QPushButton(QStringLiteral("ESC - Voltar"), p);
    btvolta->setObjectName(QStringLiteral("btvolta"));
    btvolta->setAutoDefault(false);
    btvolta->setFocusPolicy(Qt::NoFocus);
    btvolta->setMinimumSize(150, 30);
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(btvolta);
    corpo->addLayout(b);
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
    resize(1100, 680);
}

QString Tfrmlancamentos::condicao(const QVariant &movimento, const QVariant &movimentocaixa)
{
    QStringList partes;
    // Each number that is present adds one test. With both, a row matching either number is shown,
    // as in "movimento=7 or movimentocaixa=9". Two nulls give an empty condition.
    if (!movimento.isNull())
        partes << QStringLiteral("movimento=") + numero(movimento);
    if (!movimentocaixa.isNull())
        partes << QStringLiteral("movimentocaixa=") + numero(movimentocaixa);
    return partes.join(QStringLiteral(" or "));
}

void Tfrmlancamentos::abre()
{
    // A title written by hand belongs to no movement: there is nothing to relate.
    if (!m_movimento.isNull() && qint64(m_movimento.toDouble()) == 0) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    const QString c = condicao(m_movimento, m_movimentocaixa);
    Tdm &d = dm();
    for (Tabela *t : {d.tblcaixa2, d.tbldespesas3, d.tblcr2}) {
        // Each table is closed first, so it shows no rows from an earlier use when the condition
        // is empty or fails.
        t->close();
        if (c.isEmpty())
            continue; // nothing to look for: the list stays empty
        try {
            // The index, the filter and the filtered flag are all set before open, so the table
            // opens already restricted.
            t->setIndexName(QStringLiteral("data"));
            t->setFilter(c);
            t->setFiltered(true);
            t->open();
            t->first();
        } catch (const Terro &) {
            t->close(); // a condition that cannot be applied leaves its list empty
        }
    }
    // Focus goes to the cash list even when that list stayed empty.
    dbgridcaixa->grade->setFocus();
}

void Tfrmlancamentos::done(int r)
{
    Tdm &d = dm();
    // Each table is closed before its filter is cleared, and both happen before the navigator
    // finishes closing.
    for (Tabela *t : {d.tblcaixa2, d.tbldespesas3, d.tblcr2}) {
        t->close();
        t->setFilter(QString());
        t->setFiltered(false);
    }
    Tnavegador::done(r);
}

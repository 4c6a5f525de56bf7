/*
 * Builds a browser window of cost centres over a period. It shows read-only start and end dates, a
 * list of the cc table with the columns the caller passes, and under it three totals for operating
 * costs, expenses and their sum. Each total is registered with a function that computes it. abre
 * reopens the table, runs calcula and then totaliza. The buttons print the list on F5, export it
 * under the caller's label and go back.
 */
#include "app/uresumocc.h"

#include "app/ujanela.h"
#include "app/uformulario.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/core/terro.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using tesorel::store::Tabela;

namespace {


} // namespace

Tfrmresumocc::Tfrmresumocc(const QString &caption, const QString &heading, const char *nome,
                           QWidget *parent, const QDate &inicio, const QDate &fim,
                           QList<tesorel::store::ColunaGrade> colunas, const QString &rotulocsv)
    : Tnavegador(caption, heading, parent)
    , m_inicio(inicio)
    , m_fim(fim)
{
    setObjectName(QLatin1String(nome));
    resize(760, 600);
    QWidget *p = adicionapagina(QStringLiteral("Centros de custo"));
    // The page made by adicionapagina must have a QVBoxLayout, since the static_cast does not
    // check it.
    auto *corpo = static_cast<QVBoxLayout *>(p->layout());

    edtdti = new tesorel::ui::Campo(p);
    edtdti->setObjectName(QStringLiteral("edtdti"));
    edtdtf = new tesorel::ui::Campo(p);
    edtdtf->setObjectName(QStringLiteral("edtdtf"));
    // Both dates are display only: the period is fixed by the constructor's inicio and fim.
    for (tesorel::ui::Campo *c : {edtdti, edtdtf}) {
        tesorel::ui::comoleitura(c);
        c->setMaximumWidth(110);
    }
    edtdti->setText(datatexto(inicio));
    edtdtf->setText(datatexto(fim));
    auto *datas = new QHBoxLayout;
    datas->addWidget(new QLabel(QStringLiteral("Data início"), p));
    datas->addWidget(edtdti);
    datas->addWidget(new QLabel(QStringLiteral("Data final"), p));
    datas->addWidget(edtdtf);
    datas->addStretch(1);
    corpo->addLayout(datas);

    lista = crialista(p, dm().tblcc, std::move(colunas), QString());
    corpo->setStretchFactor(lista, 1);

    edtcusto = caixatotal(p, "edtcusto", 180);
    edtdespesas = caixatotal(p, "edtdespesas", 180);
    edttotal = caixatotal(p, "edttotal", 180);
    auto *figuras = new QGridLayout;
    figuras->setColumnStretch(0, 1);
    int linha = 0;
    for (auto [rotulo, caixa] :
         {std::pair{"Custos operacionais", edtcusto}, std::pair{"Despesas R$", edtdespesas},
          std::pair{"Total R$", edttotal}}) {
        figuras->addWidget(new QLabel(QString::fromUtf8(rotulo), p), linha, 1, Qt::AlignRight);
        figuras->addWidget(caixa, linha, 2);
        ++linha;
    }
    corpo->addLayout(figuras);
    // Each box is paired with a function rather than a figure, so its value is worked out when the
    // totals are taken, and the third box stays the sum of the other two.
    adicionatotal(edtcusto, [this] { return custos(); });
    adicionatotal(edtdespesas, [this] { return despesas(); });
    adicionatotal(edttotal, [this] { return custos() + despesas(); });

    btimprime = botao(lista, QStringLiteral("F5 - Listagem"), "btimprime", Qt::Key_F5,
                      [this] { imprime(); });
    // Key 0 binds no function key to this button.
    btvolta = botao(lista, QStringLiteral("ESC - Voltar"), "btvolta", 0, [this] { reject(); });
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btimprime);
    botoes->addWidget(botao(lista, rotulocsv, "btexportar", 0, [this] { exportacsv(lista); }));
    botoes->addStretch(1);
    botoes->addWidget(btvolta);
    corpo->addLayout(botoes);
}

void Tfrmresumocc::abre()
{
    Tabela *cc = dm().tblcc;
    cc->close();
    // Filter and index are cleared before opening, so the list shows every cost centre with no
    // index order.
    cc->setFilter(QString());
    cc->setFiltered(false);
    cc->setIndexName(QString());
    try {
        cc->open();
        calcula();
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    totaliza();
    lista->grade->setFocus();
}

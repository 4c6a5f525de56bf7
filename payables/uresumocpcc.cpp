#include "payables/uresumocpcc.h"

#include "app/uformulario.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "payables/uqrcp.h"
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

QLineEdit *figura(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMaximumWidth(180);
    return e;
}

} // namespace

Tfrmresumocpcc::Tfrmresumocpcc(QWidget *parent, const QDate &inicio, const QDate &fim)
    : Tnavegador(QStringLiteral("Resumo de contas a pagar por centro de custo"),
                 QStringLiteral("Resumo de contas a pagar p/ Centro de Custo"), parent)
    , m_inicio(inicio)
    , m_fim(fim)
{
    setObjectName(QStringLiteral("frmresumocpcc"));
    resize(760, 600);
    QWidget *p = adicionapagina(QStringLiteral("Centros de custo"));
    auto *corpo = static_cast<QVBoxLayout *>(p->layout());

    edtdti = new tesorel::ui::Campo(p);
    edtdti->setObjectName(QStringLiteral("edtdti"));
    edtdtf = new tesorel::ui::Campo(p);
    edtdtf->setObjectName(QStringLiteral("edtdtf"));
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

    lista = crialista(
        p, dm().tblcc,
        {{QStringLiteral("codigo"), QStringLiteral("Código"), 60},
         {QStringLiteral("descricao"), QStringLiteral("Descrição do Centro de Custo"), 300},
         {QStringLiteral("entrada"), QStringLiteral("Valor R$"), 130}},
        QString());
    corpo->setStretchFactor(lista, 1);

    edtcusto = figura(p, "edtcusto");
    edtdespesas = figura(p, "edtdespesas");
    edttotal = figura(p, "edttotal");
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
    adicionatotal(edtcusto, [this] { return m_totais.custos; });
    adicionatotal(edtdespesas, [this] { return m_totais.despesas; });
    adicionatotal(edttotal, [this] { return m_totais.total(); });

    btimprime = botao(lista, QStringLiteral("F5 - Listagem"), "btimprime", Qt::Key_F5,
                      [this] { imprime(); });
    btvolta = botao(lista, QStringLiteral("ESC - Voltar"), "btvolta", 0, [this] { reject(); });
    auto *btexporta = botao(lista, QStringLiteral("Exportar CSV (Excel)"), "btexportar", 0,
                            [this] { exportacsv(lista); });
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btimprime);
    botoes->addWidget(btexporta);
    botoes->addStretch(1);
    botoes->addWidget(btvolta);
    corpo->addLayout(botoes);
}

void Tfrmresumocpcc::abre()
{
    Tabela *cc = dm().tblcc;
    cc->close();
    cc->setFilter(QString());
    cc->setFiltered(false);
    cc->setIndexName(QString());
    try {
        cc->open();
        m_totais = totaiscccp();
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    totaliza();
    lista->grade->setFocus();
}

void Tfrmresumocpcc::imprime()
{
    imprimelista(Tqrresumocpcc(dm().tblcc, m_inicio, m_fim, m_totais));
}

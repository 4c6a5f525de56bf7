/*
 * Gives the cost-centre summary its titles, grid columns and export label on Tfrmresumocc, and
 * prints the cost-centre table as Tqrcc with the totals that calcula read.
 */
#include "expenses/uresumodcc.h"

#include "data/udm.h"
#include "expenses/uqrdespesas.h"

Tfrmresumodcc::Tfrmresumodcc(QWidget *parent, const QDate &inicio, const QDate &fim)
    : Tfrmresumocc(
          QStringLiteral("Resumo de despesas por centro de custo"),
          QStringLiteral("Resumo de despesas p/ Centro de Custo"), "frmresumodcc", parent, inicio,
          fim,
          {{QStringLiteral("codigo"), QStringLiteral("Código"), 60},
           {QStringLiteral("descricao"), QStringLiteral("Descrição do Centro de Custo"), 300},
           {QStringLiteral("desc_tipo_cc"), QStringLiteral("Tipo de CC"), 100},
           {QStringLiteral("saida"), QStringLiteral("Valor R$"), 130}},
          QStringLiteral("Exportar CSV (Excel )"))
{
}

void Tfrmresumodcc::imprime()
{
    // m_totais holds what the last calcula read; before any it is all zeros.
    imprimelista(Tqrcc(dm().tblcc, m_inicio, m_fim, m_totais));
}

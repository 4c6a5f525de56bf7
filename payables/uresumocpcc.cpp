/*
 * Summarises payables by cost centre: the base dialog gets this window's titles, grid columns and
 * export caption, while this class supplies the totals and the printout.
 */
#include "payables/uresumocpcc.h"

#include "data/udm.h"
#include "payables/uqrcp.h"

Tfrmresumocpcc::Tfrmresumocpcc(QWidget *parent, const QDate &inicio, const QDate &fim)
    : Tfrmresumocc(
          QStringLiteral("Resumo de contas a pagar por centro de custo"),
          QStringLiteral("Resumo de contas a pagar p/ Centro de Custo"), "frmresumocpcc", parent,
          inicio, fim,
          {{QStringLiteral("codigo"), QStringLiteral("Código"), 60},
           {QStringLiteral("descricao"), QStringLiteral("Descrição do Centro de Custo"), 300},
           {QStringLiteral("entrada"), QStringLiteral("Valor R$"), 130}},
          QStringLiteral("Exportar CSV (Excel)"))
{
}

void Tfrmresumocpcc::imprime()
{
    // Prints the totals that calcula stored last.
    imprimelista(Tqrresumocpcc(dm().tblcc, m_inicio, m_fim, m_totais));
}

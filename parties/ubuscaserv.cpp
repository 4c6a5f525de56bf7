/*
 * Builds the service search window over the services table, with the choice left as that table's
 * current row. The constructor sets up the grid, the text search and three sort keys. abre reopens
 * the table unfiltered in description order and shows five columns. cancela filters the table on a
 * fixed code, so the caller that reads the current row does not take the row the user stood on.
 */
#include "parties/ubuscaserv.h"

#include "data/udm.h"
#include "parties/uclientes.h"
#include "platform/ui/grade.h"

#include <QPushButton>

Tfrmbuscaserv::Tfrmbuscaserv(QWidget *parent)
    : Tjanelabusca(QStringLiteral("Pesquisa em Serviços"),
                   QStringLiteral("Pesquisa no cadastro de serviços"),
                   QStringLiteral("Procurar por:"), parent)
{
    setObjectName(QStringLiteral("frmbuscaserv"));
    resize(820, 520);
    dbgridserv = dbgrid;
    dbgridserv->setObjectName(QStringLiteral("dbgridserv"));
    btvolta->setText(QStringLiteral("Voltar"));

    Tabela *t = dm().tblservicos;
    // Each typed text goes through padraobusca before filtrobuscaserv turns it into the filter for
    // the services table.
    buscapor(t, [](const QString &s) { return filtrobuscaserv(padraobusca(s)); });
    // An empty index name is the same one the code look-ups elsewhere set before locating by
    // codigo.
    ordenacao(t,
              {{QStringLiteral("F7 - Código"), QString()},
               {QStringLiteral("F8 - Descrição"), QStringLiteral("descricao")},
               {QStringLiteral("F9 - Grupo / Subgrupo"), QStringLiteral("grupo")}},
              1);
}

void Tfrmbuscaserv::abre()
{
    Tabela *t = dm().tblservicos;
    // Closed before the filter, the filtered flag and the index change, then reopened, so a filter
    // left by cancela or by another window does not carry into a new search.
    t->close();
    t->setFilter(QString());
    t->setFiltered(false);
    t->setIndexName(QStringLiteral("descricao"));
    t->open();
    mostraTabela(t, {{QStringLiteral("codigo"), QStringLiteral("Código"), 80},
                     {QStringLiteral("descricao"), QStringLiteral("Descrição do Serviço"), 280},
                     {QStringLiteral("valor"), QStringLiteral("Valor R$"), 110},
                     {QStringLiteral("grupo"), QStringLiteral("Grupo"), 140},
                     {QStringLiteral("subgrupo"), QStringLiteral("Subgrupo"), 140}});
    guardalayout(QStringLiteral("gridbuscaservf.cnf"));
}

void Tfrmbuscaserv::cancela()
{
    Tabela *t = dm().tblservicos;
    // The table stays filtered on this code after a cancel, and abre clears that filter on the
    // next opening.
    t->setFilter(QStringLiteral("codigo=-9999"));
    t->setFiltered(true);
}

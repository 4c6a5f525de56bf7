/*
 * Customer search window on Tjanelabusca over dm().tblcliente. The constructor wires the search,
 * three orderings, a read-only detail panel and the action buttons; abre opens the table under the
 * caller's filtro ordered by name and keeps the panel in step with the current row. escolhe
 * accepts with the current row as the choice, while cancela filters the table so no row is left.
 * abrecadastro runs the record window and then puts back the table's filter, order and position.
 */
#include "parties/ubuscacli.h"

#include "app/uavisocli.h"
#include "app/uformulario.h"
#include "app/umenu.h"
#include "app/usenha.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "parties/ucadcli.h"
#include "parties/uclientes.h"
#include "parties/ufiltrocli.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grade.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmbuscacli::Tfrmbuscacli(QWidget *parent)
    : Tjanelabusca(QStringLiteral("Pesquisa no Cadastro de Clientes"),
                   QStringLiteral("Pesquisa no cadastro de Clientes / Fornecedores"),
                   QStringLiteral("Procurar por (F12 - Limpar )"), parent)
{
    setObjectName(QStringLiteral("frmbuscacli"));
    resize(1100, 680);
    dbgridforn = dbgrid;
    dbgridforn->setObjectName(QStringLiteral("dbgridforn"));

    Tabela *t = dm().tblcliente;
    // Each typed text goes through padraobusca, then filtrobuscacli, to make the table's search
    // filter.
    buscapor(t, [](const QString &s) { return filtrobuscacli(padraobusca(s)); });
    // Item 1, Nome, is the starting order; F7 Código uses an empty index name.
    ordenacao(t,
              {{QStringLiteral("F7 - Código"), QString()},
               {QStringLiteral("F8 - Nome"), QStringLiteral("nome")},
               {QStringLiteral("F9 - CPF / CNPJ"), QStringLiteral("cnpj")}},
              1);

    // Read-only boxes with the current party.
    auto *painel = new QGridLayout;
    painel->setVerticalSpacing(2);
    // Row, column and span in a four-column grid; the order must match campos in mostraDetalhes,
    // which fills detalhes by position.
    const struct {
        const char *rotulo;
        int linha, coluna, largura;
    } caixas[] = {{"Código", 0, 0, 1},   {"Nome", 0, 1, 3},   {"Nome fantasia", 1, 0, 2},
                  {"Endereço", 1, 2, 1}, {"Número", 1, 3, 1}, {"Bairro", 2, 0, 1},
                  {"CEP", 2, 1, 1},      {"Cidade", 2, 2, 1}, {"UF", 2, 3, 1},
                  {"Telefone", 3, 0, 1}, {"E-mail", 3, 1, 1}, {"CPF / CNPJ", 3, 2, 1},
                  {"RG / I.E.", 3, 3, 1}};
    for (const auto &c : caixas) {
        auto *e = new tesorel::ui::Campo(this);
        tesorel::ui::comoleitura(e);
        auto *v = new QVBoxLayout;
        v->setSpacing(1);
        v->addWidget(new QLabel(QString::fromUtf8(c.rotulo), this));
        v->addWidget(e);
        painel->addLayout(v, c.linha, c.coluna, 1, c.largura);
        detalhes << e;
    }
    abaixo(painel);

    btnovo = botao(QStringLiteral("INS - Novo"), "btnovo", Qt::Key_Insert,
                   [this] { abrecadastro(true); });
    btalterar = botao(QStringLiteral("F2 - Alterar"), "btalterar", Qt::Key_F2,
                      [this] { abrecadastro(false); });
    // The customer history report belongs to the receivables, above this window: offered only
    // when they are built in.
    bthistorico = botao(QStringLiteral("F3 - Historico"), "bthistorico", Qt::Key_F3, [this] {
        // With the table closed or no current row the code is empty, and the leading "0" makes it
        // parse as 0.
        const QString codigo = dm().tblcliente->isActive() && dm().tblcliente->recNo() > 0
                                   ? dm().tblcliente->text(QStringLiteral("codigo"))
                                   : QString();
        ganchohistoricocliente().chama(this, QString(QLatin1Char('0') + codigo).toLongLong());
    });
    // Without a registered hook the button stays disabled.
    bthistorico->setEnabled(ganchohistoricocliente().registrado());
    btfiltrar = botao(QStringLiteral("F10 - Filtragem"), "btfiltrar", Qt::Key_F10,
                      [this] { btfiltrarClick(); });
    btdesfiltra = botao(QStringLiteral("F11 - Desfiltrar"), "btdesfiltra", Qt::Key_F11,
                        [this] { btdesfiltraClick(); });
}

void Tfrmbuscacli::abre()
{
    Tabela *t = dm().tblcliente;
    t->close();
    t->setFilter(filtro);
    // Filtered only when filtro has text, so an empty filtro lists every party.
    t->setFiltered(!filtro.isEmpty());
    t->setIndexName(QStringLiteral("nome"));
    t->open();
    t->first();
    mostraTabela(t, {{QStringLiteral("codigo"), QStringLiteral("Código"), 80},
                     {QStringLiteral("nome"), QStringLiteral("Nome do Cliente"), 340},
                     {QStringLiteral("fantasia"), QStringLiteral("Nome Fantasia"), 220},
                     {QStringLiteral("fone"), QStringLiteral("Telefone(s)"), 150},
                     {QStringLiteral("cnpj"), QStringLiteral("CPF / CNPJ"), 150}});
    guardalayout(QStringLiteral("gridbuscaclita.cnf"));
    connect(t, &tesorel::store::Dataset::currentChanged, this, &Tfrmbuscacli::mostraDetalhes);
    mostraDetalhes();
}

void Tfrmbuscacli::mostraDetalhes()
{
    Tabela *t = dm().tblcliente;
    static const char *const campos[] = {"codigo", "nome", "fantasia", "endereco", "numero",
                                         "bairro", "cep",  "cidade",   "uf",       "fone",
                                         "email",  "cnpj", "ie"};
    // Filled by index, so detalhes and campos must keep the same length and order; with no current
    // row every box is blanked.
    for (int i = 0; i < detalhes.size(); ++i)
        detalhes.at(i)->setText(
            t->isActive() && t->recNo() > 0 ? t->text(QString::fromLatin1(campos[i])) : QString());
}

void Tfrmbuscacli::escolhe()
{
    Tabela *t = dm().tblcliente;
    // The alert window shows only when the current party has alerta set; the choice is accepted
    // either way.
    if (t->recNo() > 0 && textoverdadeiro(t->text(QStringLiteral("alerta")))) {
        Tfrmavisocli aviso(this);
        aviso.exec();
    }
    accept();
}

void Tfrmbuscacli::cancela()
{
    Tabela *t = dm().tblcliente;
    // With codigo<0 as the filter, the caller finds no chosen row after Esc.
    t->setFilter(QStringLiteral("codigo<0"));
    t->setFiltered(true);
}

void Tfrmbuscacli::abrecadastro(bool novo)
{
    // Without access 200 the user is refused and the table is left untouched.
    if (!temacesso(200)) {
        recusa(QStringLiteral("Usuário não autorizado a realizar a a operação !"));
        return;
    }
    Tabela *t = dm().tblcliente;
    // Altering needs a current row; a new record does not.
    if (!novo && t->recNo() <= 0)
        return;
    // Taken before the record window, which leaves the table with another order and filter.
    const QString filtroAntes = t->filter();
    const bool filtradoAntes = t->filtered();
    const QString indice = t->indexName();
    const qint64 antes = t->currentKey();
    qint64 salvo = 0;
    {
        Tfrmcadcli cad(this);
        cad.novo = novo;
        cad.exec();
        salvo = cad.codigosalvo;
    }
    // The record window leaves the table with no order and no filter. After a save the list is
    // the caller's again (its restriction, not a search typed before) on the saved party when it
    // belongs there; with nothing saved the list is as it was.
    t->close();
    if (salvo > 0) {
        if (edtbusca != nullptr)
            edtbusca->clear();
        t->setFilter(filtro);
        t->setFiltered(!filtro.isEmpty());
    } else {
        t->setFilter(filtroAntes);
        t->setFiltered(filtradoAntes);
    }
    t->setIndexName(indice);
    t->open();
    // Goes to the saved party, else to the row current before; a negative key, or one the filter
    // now hides, falls back to the first row.
    const qint64 alvo = salvo > 0 ? salvo : antes;
    if (alvo < 0 || !t->gotoKey(alvo))
        t->first();
    dbgridforn->setFocus();
}

void Tfrmbuscacli::btfiltrarClick()
{
    Tfrmfiltro f(this);
    f.exec();
    dbgridforn->setFocus();
}

void Tfrmbuscacli::btdesfiltraClick()
{
    Tabela *t = dm().tblcliente;
    // Clears every filter, the caller's filtro included; abre or a save puts filtro back.
    t->setFilter(QString());
    t->setFiltered(false);
}

/*
 * Tests the receivables browser Tfrmcr against a fresh SQLite environment whose clock is pinned to
 * dia0, seeded with five titles of three customers, an administrator and a cashier. Each test
 * opens the window, drives it with keys sent to its grids and fields, and answers its modal
 * dialogs through answers queued before the key that raises them, since a modal dialog blocks
 * until answered. Results are read back two ways: from the database by SQL, and from dm().tblcr,
 * whose rows and cursor are the ones the browser shows. The session asks passwords, so actions the
 * current user lacks a code for go through a password prompt first.
 */
#include "app/usenha.h"
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/grade.h"
#include "platform/ui/header_layout.h"
#include "receivables/ucr.h"
#include "receivables/ujanelaaging.h"
#include "tests/support/ambiente.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <gtest/gtest.h>

using tesorel::store::Tabela;

namespace {

// The pinned clock's date: title 1 fell due ten days earlier, title 5 falls due on this day and
// title 4 a month later, so "this month" in the filter tests is May 2024.
const QDate dia0(2024, 5, 20);

using teste::ativa;

// The administrator holds the receivables' codes, the cashier none. Passwords are asked.
class JanelaCr : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops any answers or records a previous test left in the dialog queue, so they cannot be
        // consumed here.
        teste::limpaDialogos();
        // Pinned at 10:00 on dia0 so overdue days and month boundaries are fixed; TearDown
        // releases it.
        fixarelogio(QDateTime(dia0, QTime(10, 0)));
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        amb->executa(QStringLiteral(
            "insert into sistema (fantasia,filial,movimento,CR_Numero_sequencial,contacaixa) "
            "values ('LOJA',1,100,50,1)"));
        amb->executa(QStringLiteral(
            "insert into funcion (codigo,nome,codenome,senha) values (1,'ADM','ADM','1'),"
            "(2,'CAIXA','CAIXA','2')"));
        // Only employee 1 gets codes 150, 151, 152 and 154; employee 2 has none, so making the
        // cashier the user turns actions into refusals.
        amb->executa(QStringLiteral(
            "insert into acessos (codigo,acesso) values (1,150),(1,151),(1,152),(1,154)"));
        amb->executa(QStringLiteral(
            "insert into cliente (codigo,nome,fone,cliente,fornecedor,alerta) values "
            "(10,'JOAO DA SILVA','3333-1111',true,false,false),"
            "(11,'MARIA SOUZA','3333-2222',true,false,false),"
            "(12,'JOAO PEDRO',null,true,false,false)"));
        // 1 open and late, 2 settled, 3 voided, 4 open and due later, 5 open of another JOAO.
        amb->executa(QStringLiteral(
            "insert into cr (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,multa,"
            "jurop,multap,tolerancia,tipo,movimento,movimentocaixa,baixado,anulado,marca,dtbaixa,"
            "vlpgto) values "
            "(1,10,'JOAO DA SILVA','2024-04-01','VENDA 1','D1','2024-05-10',100,1,2,3,2,5,0,10,11,"
            "false,false,false,null,null),"
            "(2,10,'JOAO DA SILVA','2024-04-01','VENDA 2','D2','2024-05-01',50,0,0,3,2,5,0,20,20,"
            "true,false,false,'2024-05-02',50),"
            "(3,11,'MARIA SOUZA','2024-04-01','VENDA 3','D3','2024-05-15',70,0,0,3,2,5,0,30,31,"
            "false,true,false,null,null),"
            "(4,11,'MARIA SOUZA','2024-04-01','VENDA 4','D4','2024-06-20',80,0,0,3,2,5,0,40,41,"
            "false,false,false,null,null),"
            "(5,12,'JOAO PEDRO','2024-04-01','VENDA 5','D5','2024-05-20',30,0,0,3,2,5,0,50,51,"
            "false,false,false,null,null)"));
        // The cash entry of settled title 2; the reversal test expects this row to be gone
        // afterwards.
        amb->executa(QStringLiteral(
            "insert into caixa (nro,data,descricao,documento,entrada,movimento,movimentocaixa,id,"
            "origem) values (1,'2024-05-02','RECTO','D2',50,20,20,30,'CR')"));
        amb->executa(QStringLiteral("insert into formas (codigo,descricao) values (1,'DINHEIRO')"));
        amb->cria();
        // Reset first so no session state leaks between tests, then passwords are demanded and
        // employee 1 is the user.
        sessao() = Tsessao();
        sessao().pedirsenha = true;
        sessao().quementrou = 1;
        sessao().quem = 1;
        sessao().quemfez = 1;
    }
    void TearDown() override
    {
        soltarelogio();
    }

    QVariant valor(const QString &sql) { return amb->banco().scalar(sql); }
    int conta(const QString &sql) { return valor(sql).toInt(); }

    // Reads the rows in the order the browser holds them, so an expectation checks the filter and
    // the sort together.
    static QList<int> titulos()
    {
        QList<int> r;
        Tabela *t = dm().tblcr;
        for (int i = 0; i < t->recordCount(); ++i)
            r << t->rowValue(i, QStringLiteral("nro")).toInt();
        return r;
    }
    // ASSERT_TRUE inside a helper returns only from the helper, not from the calling test, so a
    // missing title lets the test go on with the cursor where it was.
    static void vai(int nro) { ASSERT_TRUE(dm().tblcr->locate(QStringLiteral("nro"), nro)); }
    // History rows of one title, in the order they were written (rid).
    QStringList historicos(int nro)
    {
        QStringList r;
        QSqlQuery q = amb->banco().exec(
            QStringLiteral("select descricao from cr1 where numero=%1 order by rid").arg(nro));
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

// F3 opens on the open titles of every date, by due date, with their totals; no layout file:
// the default columns.
TEST_F(JanelaCr, OpensOnTheOpenTitlesWithTheirTotals)
{
    Tfrmcr f;
    ativa(&f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Contas a Receber"));
    EXPECT_TRUE(f.entrou);
    EXPECT_EQ(f.paginas->currentIndex(), int(Tfrmcr::paginatitulos));
    EXPECT_EQ(f.edtdti->text(), QStringLiteral("01/01/1800"));
    EXPECT_EQ(f.edtdtf->text(), QStringLiteral("31/12/2099"));
    EXPECT_EQ(f.cbtipo->currentText(), QStringLiteral("Tudo"));
    // Open titles by due date: 1 (10/05), 5 (20/05), 4 (20/06); 2 is settled and 3 voided.
    EXPECT_EQ(titulos(), (QList<int>{1, 5, 4}));
    // Nominal 100 + 30 + 80 = 210; the charges 3 are title 1's juro 1 plus multa 2, giving the
    // total 213.
    EXPECT_EQ(f.edtnominal->text(), formatavalor(210));
    EXPECT_EQ(f.edtencargos->text(), formatavalor(3));
    EXPECT_EQ(f.edttotal->text(), formatavalor(213));
    EXPECT_EQ(f.edtmarcados->text(), QStringLiteral("0"));
    EXPECT_EQ(f.btbaixa->text(), QStringLiteral("F6 - Baixar"));

    const QHeaderView *h = f.dbgridcr->grade->horizontalHeader();
    // With no saved layout the grid must show its default 22 columns, all visible.
    ASSERT_FALSE(QFile::exists(QStringLiteral("gridcr.cnf")));
    const QStringList nomes = tesorel::ui::headerColumnNames(h);
    EXPECT_EQ(nomes.size(), 22);
    EXPECT_EQ(nomes.value(0), QStringLiteral("Forma Orig."));
    EXPECT_EQ(nomes.value(10), QStringLiteral("Vl Vorrigido R$"));
    EXPECT_EQ(nomes.value(21), QStringLiteral("Nome do Representante"));
    for (int i = 0; i < h->count(); ++i)
        EXPECT_FALSE(h->isSectionHidden(i)) << i;

    // Marks: "*" on one, the count follows; "+" marks every listed title, "-" none.
    teste::enviaTeclas(f.dbgridcr->grade, {Qt::Key_Asterisk});
    EXPECT_EQ(f.edtmarcados->text(), QStringLiteral("1"));
    // "+" marks all three listed titles in the database; "-" then clears them and the counter.
    teste::digita(f.dbgridcr->grade, QStringLiteral("+"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where marca=1")), 3);
    teste::digita(f.dbgridcr->grade, QStringLiteral("-"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where marca=1")), 0);
    EXPECT_EQ(f.edtmarcados->text(), QStringLiteral("0"));
    // Closing writes the column layout file and closes the shared title table.
    f.close();
    EXPECT_TRUE(QFile::exists(QStringLiteral("gridcr.cnf")));
    EXPECT_FALSE(dm().tblcr->isActive());
}

// F6 on a settled title refuses on the titles page; on the settled page it reverses it.
TEST_F(JanelaCr, F6RefusesASettledTitleOnThePageOfTitlesAndReversesItOnItsOwn)
{
    Tfrmcr f;
    ativa(&f);
    // Button 3 of the status group lists all five titles, settled and voided included.
    f.rgstatus->button(3)->click(); // "Todos"
    EXPECT_EQ(titulos().size(), 5);
    vai(2);
    // The button's label follows the current row; on a settled title it offers the reversal.
    EXPECT_EQ(f.btbaixa->text(), QStringLiteral("F6 - Estornar"));
    // Return is queued before F6 so it dismisses the refusal message.
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_F6);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("Não é possível executar a operação !")});
    EXPECT_EQ(conta(QStringLiteral("select baixado from cr where nro=2")), 1);

    teste::limpaDialogos();
    // Switching to the settled page sets status_operacional to 2 and lists only title 2.
    f.paginas->setCurrentIndex(Tfrmcr::paginabaixados);
    EXPECT_EQ(f.status_operacional, 2);
    EXPECT_EQ(titulos(), QList<int>{2});
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.DBGridcrb->grade, Qt::Key_F6);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O título seleciona será estornado ?!")});
    EXPECT_EQ(conta(QStringLiteral("select baixado from cr where nro=2")), 0);
    // The reversal removes the cash entry seeded in SetUp and writes one history row.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);
    EXPECT_EQ(historicos(2), QStringList{QStringLiteral("ESTORNO DO TÍTULO")});
    EXPECT_TRUE(titulos().isEmpty());

    // Nothing left on the page: said, nothing done. Esc goes back to the titles.
    teste::limpaDialogos();
    // With the page empty, F6 only reports that there is nothing to reverse.
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.DBGridcrb->grade, Qt::Key_F6);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("Não existe título para estornar !")});
    // Esc on the settled page returns to the titles page instead of closing the window.
    teste::enviaTecla(f.DBGridcrb->grade, Qt::Key_Escape);
    EXPECT_EQ(f.paginas->currentIndex(), int(Tfrmcr::paginatitulos));
    EXPECT_TRUE(f.isVisible());
}

// Voiding writes a history row; reactivating by F6 on the titles page writes none, on the voided
// page "REATIVAÇÃO DE TÍTULO ANULADO".
TEST_F(JanelaCr, VoidingAndTheTwoReactivations)
{
    Tfrmcr f;
    ativa(&f);
    f.rgstatus->button(3)->click();
    vai(4);
    teste::respondeTeclas({Qt::Key_Return});
    // F9 voids title 4 after its confirmation and records it in the history.
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_F9);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O título selecionado será anulado ?!")});
    EXPECT_EQ(conta(QStringLiteral("select anulado from cr where nro=4")), 1);
    EXPECT_EQ(historicos(4), QStringList{QStringLiteral("ANULAÇÃO DO TÍTULO")});
    EXPECT_EQ(dm().tblcr->value(QStringLiteral("nro")).toInt(), 4); // the list keeps its row
    EXPECT_EQ(f.btbaixa->text(), QStringLiteral("F6 - Reativar"));

    teste::limpaDialogos();
    // Two answers: one dismisses the refusal of the second F9, one confirms the reactivation by
    // F6.
    teste::respondeTeclas({Qt::Key_Return});
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_F9); // voided already
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_F6);
    EXPECT_EQ(teste::mensagensVistas(),
              (QStringList{QStringLiteral("Este título não pode ser anulado !"),
                           QStringLiteral("O título selecionado será reativado ?!")}));
    EXPECT_EQ(conta(QStringLiteral("select anulado from cr where nro=4")), 0);
    // Reactivating from the titles page leaves the history at its single voiding row.
    EXPECT_EQ(historicos(4).size(), 1);

    // Voiding again adds a second ANULAÇÃO row, so the voided page lists titles 3 and 4.
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_F9);
    f.paginas->setCurrentIndex(Tfrmcr::paginaanulados);
    EXPECT_EQ(titulos(), (QList<int>{3, 4}));
    vai(4);
    teste::limpaDialogos();
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.DBGridcra->grade, Qt::Key_F6);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O título selecionado será reativado ?!")});
    EXPECT_EQ(historicos(4), (QStringList{QStringLiteral("ANULAÇÃO DO TÍTULO"),
                                          QStringLiteral("ANULAÇÃO DO TÍTULO"),
                                          QStringLiteral("REATIVAÇÃO DE TÍTULO ANULADO")}));
    // Once reactivated, title 4 leaves the voided list.
    EXPECT_EQ(titulos(), QList<int>{3});
}

// The rules before each action, in their order; the cashier is asked a password for the codes.
TEST_F(JanelaCr, EditDeleteAndSettleAskTheirRulesAndCodes)
{
    Tfrmcr f;
    ativa(&f);
    f.rgstatus->button(3)->click();
    // Title 2 is settled, so Return (edit) and Delete are both refused, in that order.
    vai(2);
    teste::respondeTeclas({Qt::Key_Return});
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_Return);
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_Delete);
    EXPECT_EQ(teste::mensagensVistas(),
              (QStringList{QStringLiteral("Este título não pode ser alterado !"),
                           QStringLiteral("Este título não pode ser excluído !")}));

    teste::limpaDialogos();
    // The cashier holds no codes, so each action asks a password first.
    sessao().quementrou = 2;
    vai(1);
    // For each key, Escape refuses the password and Return dismisses the message that follows, so
    // the refusals land at positions 1, 3 and 5 of the seen messages.
    for (int tecla : {Qt::Key_Delete, Qt::Key_F6, Qt::Key_F9}) {
        teste::respondeTeclas({Qt::Key_Escape}); // the password, refused
        teste::respondeTeclas({Qt::Key_Return});
        teste::enviaTecla(f.dbgridcr->grade, tecla);
    }
    EXPECT_EQ(teste::mensagensVistas().value(1), QStringLiteral("(154) não autorizado !"));
    EXPECT_EQ(teste::mensagensVistas().value(3),
              QStringLiteral("Usuário não autorizado a realizar a operação !!"));
    EXPECT_EQ(teste::mensagensVistas().value(5), QStringLiteral("Não autorizado ! (151)"));
    // The refused F9 leaves title 3 as the only voided one.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where anulado=1")), 1);

    // The administrator deletes it after the question; the history stays.
    teste::limpaDialogos();
    sessao().quementrou = 1;
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_Delete);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O ítem selecionado será excluído ?!")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=1")), 0);
    EXPECT_EQ(f.edtnominal->text(), formatavalor(50 + 70 + 80 + 30)); // "Todos"

    // Nothing listed: no title to settle.
    teste::limpaDialogos();
    // A customer code nobody has lists no titles, and F6 then says there is nothing to settle.
    f.edtcodigo->setText(QStringLiteral("999"));
    f.btaplicaClick();
    EXPECT_TRUE(titulos().isEmpty());
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_F6);
    EXPECT_EQ(teste::mensagensVistas(), QStringList{QStringLiteral("Não há título para quitar !")});
}

// Typing on a titles grid searches the names word by word; the debtors' page searches its own.
TEST_F(JanelaCr, NameSearchesOfTheTitlesAndOfTheDebtors)
{
    Tfrmcr f;
    ativa(&f);
    // The typed text is upper-cased and each word gets a trailing wildcard inside the search added
    // to the base filter.
    teste::digita(f.dbgridcr->grade, QStringLiteral("joao silva"));
    EXPECT_EQ(f.dbgridcr->edtbusca->text(), QStringLiteral("JOAO SILVA"));
    EXPECT_EQ(dm().tblcr->filter(),
              f.filtro_cr + QStringLiteral(" and textsearch('%JOAO* SILVA*%'in nome)"));
    // Only title 1 has both words among the open titles; JOAO PEDRO lacks SILVA.
    EXPECT_EQ(titulos(), QList<int>{1});
    // F12 drops the search and restores filtro_cr, bringing back the three open titles.
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_F12);
    EXPECT_EQ(dm().tblcr->filter(), f.filtro_cr);
    EXPECT_EQ(titulos().size(), 3);
    // A new search typed afterwards stays applied: only title 4 is open for MARIA.
    teste::digita(f.dbgridcr->grade, QStringLiteral("maria")); // left in force
    EXPECT_EQ(titulos(), QList<int>{4});

    f.paginas->setCurrentIndex(Tfrmcr::paginadevedores);
    // Three debtors, 100 + (70 + 80) + 30 = 280: MARIA's voided title 3 counts, JOAO DA SILVA's
    // settled title 2 does not.
    EXPECT_EQ(dm().qrresumocr->recordCount(), 3); // voided titles count as owed
    EXPECT_EQ(f.edttotaldevedores->text(), formatavalor(100 + 150 + 30));
    teste::digita(f.dbgriddevedores, QStringLiteral("joao silva"));
    // The debtors' search rewrites the summary query with a like pattern instead of a filter.
    EXPECT_TRUE(dm().qrresumocr->sql().contains(QStringLiteral("like '%JOAO%SILVA%'")));
    EXPECT_EQ(dm().qrresumocr->recordCount(), 1);
    EXPECT_EQ(f.edttotaldevedores->text(), formatavalor(100));

    // Enter takes the debtor to the filter and lists his titles, whatever name was typed before.
    teste::enviaTecla(f.dbgriddevedores, Qt::Key_Return);
    EXPECT_EQ(f.edtcodigo->text(), QStringLiteral("10"));
    EXPECT_EQ(f.edtnome->text(), QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(f.paginas->currentIndex(), int(Tfrmcr::paginatitulos));
    EXPECT_TRUE(f.dbgridcr->edtbusca->text().isEmpty());
    EXPECT_EQ(titulos(), QList<int>{1});
    // Closing the window puts the summary's query back to the data module's own statement.
    f.close();
    // The summary's statement is the data module's again.
    EXPECT_FALSE(dm().qrresumocr->sql().contains(QStringLiteral("JOAO")));
}

// Marked titles are settled together by F6, in one form of payment; the cursor stays on the
// unmarked title it was on, and stays there when a single settlement is given up.
TEST_F(JanelaCr, F6SettlesTheMarkedTitlesTogether)
{
    // Title 6 is added open and unmarked so one title remains after the settlement besides title
    // 4.
    amb->executa(QStringLiteral(
        "insert into cr (nro,codigo,nome,data,descricao,documento,vencimento,valor,baixado,anulado,"
        "marca) values (6,11,'MARIA SOUZA','2024-04-01','VENDA 6','D6','2024-07-01',60,false,"
        "false,false)"));
    Tfrmcr f;
    ativa(&f);
    // Titles 5 and 1 are marked, then the cursor is left on title 4, which is not.
    vai(5);
    teste::enviaTeclas(f.dbgridcr->grade, {Qt::Key_Asterisk});
    vai(1);
    teste::enviaTeclas(f.dbgridcr->grade, {Qt::Key_Asterisk});
    EXPECT_EQ(f.edtmarcados->text(), QStringLiteral("2"));
    vai(4);
    teste::respondeTeclas({Qt::Key_Return}); // the total
    teste::respondeTeclas({Qt::Key_Return}); // "DINHEIRO"
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_F6);
    // The two messages are the mass-settlement total and the form-of-payment choice.
    ASSERT_EQ(teste::mensagensVistas().size(), 2);
    EXPECT_TRUE(teste::mensagensVistas().value(0).startsWith(
        QStringLiteral("Quitação de títulos em massa no valor de R$ ")));
    // Three settled: titles 1 and 5 now, plus title 2 from SetUp.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where baixado=1")), 3);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where marca=1")), 2); // as they were
    // One cash entry per settled title, both in the chosen form.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where forma='DINHEIRO'")), 2);
    // Titles 4 and 6 remain, in due-date order (20/06, 01/07), and the cursor stays on 4.
    EXPECT_EQ(titulos(), (QList<int>{4, 6}));
    EXPECT_EQ(dm().tblcr->value(QStringLiteral("nro")).toInt(), 4);
    EXPECT_EQ(f.edtnominal->text(), formatavalor(80 + 60));
    // The counter counts marks among open titles only, and both marks sit on settled ones.
    EXPECT_EQ(f.edtmarcados->text(), QStringLiteral("0")); // none open

    // One title, no mark: its settlement window; Esc there settles nothing.
    teste::limpaDialogos();
    // Escape in the single-title settlement window leaves title 4 open and still current.
    teste::respondeTeclas({Qt::Key_Escape});
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_F6);
    ASSERT_EQ(teste::dialogosVistos().size(), 1);
    EXPECT_EQ(teste::dialogosVistos().value(0).classe, QStringLiteral("Tfrmbaixacr"));
    EXPECT_EQ(conta(QStringLiteral("select baixado from cr where nro=4")), 0);
    EXPECT_EQ(dm().tblcr->value(QStringLiteral("nro")).toInt(), 4);
}

// The filter page: the customer by code, a refused one cleared; a date that is none becomes the
// month's first or last day; "Limpar (Desfiltrar)" lists this month's titles of the first kind.
TEST_F(JanelaCr, TheFilterPageFindsTheCustomerAndMendsItsDates)
{
    Tfrmcr f;
    ativa(&f);
    // The filter page sets status_operacional to 0.
    f.paginas->setCurrentIndex(Tfrmcr::paginafiltro);
    EXPECT_EQ(f.status_operacional, 0);
    f.edtcodigo->setFocus();
    // An unknown code is reported and cleared.
    teste::digita(f.edtcodigo, QStringLiteral("999"));
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.edtcodigo, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O cadastro não foi encontrado !")});
    EXPECT_TRUE(f.edtcodigo->text().isEmpty());
    teste::digita(f.edtcodigo, QStringLiteral("10"));
    teste::enviaTecla(f.edtcodigo, Qt::Key_Return);
    EXPECT_EQ(f.edtnome->text(), QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(f.focusWidget(), f.edtdoc);

    // An impossible start and an empty end are mended on leaving: 01/05/2024 and 31/05/2024, the
    // bounds of the pinned month.
    f.edtdti->setText(QStringLiteral("31/02/2024"));
    f.edtdtf->setText(QString());
    f.edtdti->setFocus();
    teste::enviaTecla(f.edtdti, Qt::Key_Down);
    EXPECT_EQ(f.focusWidget(), f.edtdtf);
    EXPECT_EQ(f.edtdti->text(), QStringLiteral("01/05/2024"));
    teste::enviaTecla(f.edtdtf, Qt::Key_Up);
    EXPECT_EQ(f.edtdtf->text(), QStringLiteral("31/05/2024"));

    f.btaplica->click();
    EXPECT_EQ(f.paginas->currentIndex(), int(Tfrmcr::paginatitulos));
    // Customer 10 due in May, open: only title 1.
    EXPECT_EQ(titulos(), QList<int>{1});

    // Title 5 becomes tipo 1, so the first-kind filter set by Limpar excludes it.
    amb->executa(QStringLiteral("update cr set tipo=1 where nro=5"));
    f.edtdti->setText(QStringLiteral("01/01/2024"));
    f.edtdoc->setText(QStringLiteral("D"));
    // Limpar resets both dates to this month, empties the customer and sets the first kind,
    // ignoring the start date and document typed before.
    f.btlimpa->click();
    EXPECT_EQ(f.edtdti->text(), QStringLiteral("01/05/2024"));
    EXPECT_EQ(f.edtdtf->text(), QStringLiteral("31/05/2024"));
    EXPECT_TRUE(f.edtcodigo->text().isEmpty());
    EXPECT_TRUE(f.edtnome->text().isEmpty());
    EXPECT_EQ(f.cbtipo->currentText(), QStringLiteral("Título / Duplicata"));
    EXPECT_EQ(titulos(), QList<int>{1}); // 4 is due in June, 5 is a cheque now
}

// F5 prints the list of the page shown, to the preview when the workstation asks for it.
TEST_F(JanelaCr, F5PrintsTheListOfEachPage)
{
    // The workstation's preview setting makes F5 open a print preview instead of printing.
    amb->local().exec(QStringLiteral("UPDATE path SET preview=1"));
    Tfrmcr f;
    ativa(&f);
    QStringList vistos;
    // Queues a handler that records a preview's title and closes whatever dialog appears with
    // Escape; it is queued again before each F5.
    const auto previa = [&vistos] {
        teste::responde([&vistos](QWidget *w) {
            if (qobject_cast<QPrintPreviewDialog *>(w) != nullptr)
                vistos << w->windowTitle();
            teste::enviaTecla(w, Qt::Key_Escape);
        });
    };
    const struct {
        int pagina;
        QWidget *grade;
    } paginas[] = {{Tfrmcr::paginatitulos, f.dbgridcr->grade},
                   {Tfrmcr::paginabaixados, f.DBGridcrb->grade},
                   {Tfrmcr::paginaanulados, f.DBGridcra->grade},
                   {Tfrmcr::paginadevedores, f.dbgriddevedores}};
    for (const auto &p : paginas) {
        f.paginas->setCurrentIndex(p.pagina);
        previa();
        teste::enviaTecla(p.grade, Qt::Key_F5);
    }
    EXPECT_EQ(vistos,
              (QStringList{QStringLiteral("Contas a receber"), QStringLiteral("Títulos recebidos"),
                           QStringLiteral("Relação de títulos a receber anulados"),
                           QStringLiteral("Resumo de Clientes Devedores")}));
}

TEST_F(JanelaCr, F4OpensTheAgingOfTheOpenTitles)
{
    Tfrmcr f;
    ativa(&f);
    QString titulo, total;
    // Runs while the aging window is modal: computes it and reads the bottom-right cell of its
    // model as the grand total.
    teste::responde([&](QWidget *w) {
        auto *a = qobject_cast<Tfrmaging *>(w);
        ASSERT_NE(a, nullptr);
        titulo = a->windowTitle();
        ASSERT_TRUE(a->calcula());
        const QStandardItemModel *m = a->modelo();
        total = m->item(m->rowCount() - 1, m->columnCount() - 1)->text();
        teste::enviaTecla(a, Qt::Key_Escape);
    });
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_F4);
    EXPECT_EQ(titulo, QStringLiteral("Aging de contas a receber"));
    // 210,00 is the nominal total of open titles 1, 5 and 4.
    EXPECT_EQ(total, QStringLiteral("210,00")); // the browser's nominal total
}

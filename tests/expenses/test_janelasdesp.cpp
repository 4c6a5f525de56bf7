/*
 * Drives the expense windows with simulated keys and clicks against a SQLite database seeded for
 * each test, and checks both what the widgets show and the rows written to despesas and caixa. The
 * fixture fixes the clock at 20 May 2024, seeds accounts, cost centres, payment forms, employees
 * and access codes, and logs the administrator in with passwords required. Modal dialogs and
 * messages are answered by keys or callbacks queued with the teste helpers before the action that
 * opens them. TearDown checks that every queued answer was used. maio() adds a fixed set of
 * expenses, and each test calls amb->cria() after its own seeding.
 */
#include "app/usenha.h"
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "expenses/udespesas.h"
#include "expenses/uedtdesp.h"
#include "expenses/ugravadesp.h"
#include "expenses/uresumodcc.h"
#include "expenses/uresumodesp.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grade.h"
#include "tests/support/ambiente.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using tesorel::store::Tabela;

namespace {

// SetUp fixes the clock at 9:00 on this day, so defaults such as the entry date 20/05/2024 and the
// browser period 01/05 to 31/05 follow from it.
const QDate hojeFixo(2024, 5, 20);

// Shows the window and makes it the active one, so keys sent by the teste helpers reach its focus
// widget.
void ativa(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
}

// The administrator holds the expense codes; the cashier none of them. Passwords are asked.
class JanelasDesp : public ::testing::Test {
protected:
    // sistema sets the cash account to 2 and the default cost centre to 3. Cost centre 3 has custo
    // false and 4 has custo true. Only employee 1 holds access codes 1000, 1001 and 1010.
    void SetUp() override
    {
        // Drops answers and records left by an earlier test before anything can open a dialog.
        teste::limpaDialogos();
        fixarelogio(QDateTime(hojeFixo, QTime(9, 0)));
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        amb->executa(QStringLiteral(
            "insert into sistema (fantasia,movimento,contacaixa,ccdespesas,filial) values "
            "('LOJA',0,2,3,1)"));
        amb->executa(QStringLiteral(
            "insert into contas (codigo,descricao) values (1,'CAIXA LOJA'),(2,'BANCO')"));
        amb->executa(QStringLiteral("insert into cc (codigo,descricao,custo) values "
                                    "(3,'ALUGUEL',false),(4,'UTILIDADES',true)"));
        amb->executa(QStringLiteral("insert into formas (codigo,descricao) values (1,'PIX')"));
        amb->executa(QStringLiteral(
            "insert into funcion (codigo,nome,codenome,senha) values (1,'ADM','ADM','1'),"
            "(2,'CAIXA','CAIXA','2')"));
        amb->executa(QStringLiteral(
            "insert into acessos (codigo,acesso) values (1,1000),(1,1001),(1,1010)"));
        // The session is reset, then set to the administrator; tests switch quementrou to 2 to act
        // as the cashier.
        sessao() = Tsessao();
        sessao().pedirsenha = true;
        sessao().quementrou = 1;
        sessao().quem = 1;
    }
    void TearDown() override
    {
        // A leftover answer means a dialog the test expected never opened.
        EXPECT_EQ(teste::respostasPendentes(), 0);
        soltarelogio();
    }

    // Both run a single-value query; conta turns it into an integer for counts and codes, and
    // valor keeps the QVariant for text and amounts.
    qint64 conta(const QString &sql) { return amb->banco().scalar(sql).toLongLong(); }
    QVariant valor(const QString &sql) { return amb->banco().scalar(sql); }

    // The May expenses: one by hand with its cash row and note, a payment of a payable, an empty
    // one, and one of April.
    void maio()
    {
        // Rows 1 and 4 have classe 2 and row 3 has classe 1. The May total is 100+50+0 = 150; row
        // 6 is dated in April and stays out of the month. Row 4's zero amount makes its alteration
        // and deletion refused.
        amb->executa(QStringLiteral(
            "insert into despesas (nro,data,descricao,valor,classe,cc,conta,movimento,"
            "movimentocaixa) values (1,'2024-05-02','ALUGUEL',100,2,3,1,1,2),"
            "(3,'2024-05-03','PGTO FORNECEDOR',50,1,4,1,3,3),"
            "(4,'2024-05-05','VAZIA',0,2,3,1,4,5),(6,'2024-04-30','ABRIL',70,2,3,1,6,7)"));
        // Cash rows match expenses 1 and 3 by movimento. Row 9 has movimento 0, so deleting
        // expense 1 takes the count from 3 to 2 and no lower.
        amb->executa(QStringLiteral(
            "insert into caixa (nro,data,descricao,saida,movimento,movimentocaixa,id) values "
            "(1,'2024-05-02','ALUGUEL',100,1,2,10),(3,'2024-05-03','PGTO',50,3,3,20),"
            "(9,'2024-05-03','VENDA',0,0,0,60)"));
        // Sets the sistema counter to 10, above every movimento used in the rows above.
        amb->executa(QStringLiteral("update sistema set movimento=10"));
        // The note of expense 1 is a text file under the data folder, named after its nro; the
        // alteration and browser tests expect this text back.
        ASSERT_TRUE(gravatextoarquivo(QStringLiteral("NOTA DO ALUGUEL"),
                                      amb->dados() + QStringLiteral("/documentos/obsdesp_1.txt")));
    }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

TEST_F(JanelasDesp, ANewExpenseIsTypedAndSavedWithItsCashRow)
{
    amb->cria();
    Tfrmedtdesp f;
    ativa(&f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Edição de Despesas"));
    EXPECT_EQ(f.focusWidget(), f.edtdata);
    // The default date comes from the fixed clock, the cost centre from sistema.ccdespesas (3) and
    // the account from sistema.contacaixa (2). The payment form starts as DINHEIRO, although
    // formas lists only PIX.
    EXPECT_EQ(f.edtdata->text(), QStringLiteral("20/05/2024"));
    EXPECT_EQ(f.edtvalor->text(), formatavalor(0));
    EXPECT_EQ(f.edtforma->text(), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(f.edtcc->text(), QStringLiteral("3"));
    EXPECT_EQ(f.edtdesccc->text(), QStringLiteral("ALUGUEL"));
    EXPECT_EQ(f.cbtipo->currentText(), QStringLiteral("002 BANCO"));

    // Return moves on field by field: date, description, document, amount, cost centre, payment
    // form. Return on the payment form saves.
    teste::enviaTecla(&f, Qt::Key_Return);
    teste::digita(&f, QStringLiteral("luz d'água \"x\""));
    EXPECT_EQ(f.edtdescricao->text(), QStringLiteral("LUZ DÁGUA X")); // neither quote
    teste::enviaTecla(&f, Qt::Key_Return);
    teste::digita(&f, QStringLiteral("nf-9"));
    teste::enviaTecla(&f, Qt::Key_Return);
    // Typed as "12.5" and shown as "12,5"; leaving the field reformats it as formatavalor(12.5).
    teste::digita(&f, QStringLiteral("12.5"));
    EXPECT_EQ(f.edtvalor->text(), QStringLiteral("12,5")); // the keypad's point
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.edtvalor->text(), formatavalor(12.5));
    EXPECT_EQ(f.focusWidget(), f.edtcc);
    teste::digita(&f, QStringLiteral("4"));
    teste::enviaTecla(&f, Qt::Key_Return); // looked up
    EXPECT_EQ(f.edtdesccc->text(), QStringLiteral("UTILIDADES"));
    EXPECT_EQ(f.focusWidget(), f.edtforma);
    teste::enviaTecla(&f, Qt::Key_Return); // saves

    // The save ran without any message or dialog and took nro 1 in the empty table.
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(teste::dialogosVistos().isEmpty());
    EXPECT_EQ(f.nrosalvo, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT descricao FROM despesas")).toString(),
              QStringLiteral("LUZ DÁGUA X"));
    EXPECT_EQ(valor(QStringLiteral("SELECT documento FROM despesas")).toString(),
              QStringLiteral("NF-9"));
    // The cash row has the same nro, the amount as saida, the cbtipo account (2) as caixa and the
    // confirmed cost centre 4.
    EXPECT_EQ(conta(QStringLiteral(
                  "SELECT count(*) FROM caixa WHERE nro=1 AND saida=12.5 AND caixa=2 AND cc=4")),
              1);
    // After the save, the shared table is left on the new record.
    EXPECT_EQ(dm().tbldespesas->value(QStringLiteral("nro")).toLongLong(), 1);
}

// Each refused save shows one message, answered by the queued Return, and puts the focus on the
// field that is missing.
TEST_F(JanelasDesp, RefusalsAndTheCostCentreCode)
{
    amb->cria();
    Tfrmedtdesp f;
    ativa(&f);
    // No amount.
    teste::respondeTeclas({Qt::Key_Return});
    f.btsalvar->click();
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("Falta dados para salvar o registro !")});
    EXPECT_EQ(f.focusWidget(), f.edtvalor);

    // A code of no cost centre: said, emptied, the focus stays.
    teste::limpaDialogos();
    teste::digita(&f, QStringLiteral("25"));
    teste::enviaTecla(&f, Qt::Key_Return);
    // selectAll makes 99 replace the default 3 instead of being appended to it.
    f.edtcc->selectAll();
    teste::digita(&f, QStringLiteral("99"));
    teste::respondeTeclas({Qt::Key_Return});
    // Return on the cost centre looks the code up; no cost centre 99 exists, so the message
    // follows.
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O cadastro solicitado não foi encontrado !")});
    EXPECT_EQ(f.edtcc->text(), QString());
    EXPECT_EQ(f.focusWidget(), f.edtcc);

    // An empty cost centre opens its lookup; a cancelled one changes nothing and says nothing.
    teste::limpaDialogos();
    teste::respondeTeclas({Qt::Key_Escape});
    teste::enviaTecla(&f, Qt::Key_Return);
    // With the field empty, Return opens the cost-centre lookup instead of looking up a code.
    EXPECT_EQ(teste::dialogosVistos().value(0).classe, QStringLiteral("Tfrmbuscacc"));
    EXPECT_EQ(teste::mensagensVistas().size(), 1);
    EXPECT_EQ(f.edtcc->text(), QString());
    teste::limpaDialogos();
    teste::respondeTeclas({Qt::Key_Return});
    f.btsalvar->click();
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("Falta dados para salvar o registro !")});

    // A code typed but never confirmed is saved as typed.
    f.edtcc->setFocus();
    teste::digita(&f, QStringLiteral("4"));
    f.btsalvar->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(conta(QStringLiteral("SELECT cc FROM despesas")), 4);
    EXPECT_EQ(conta(QStringLiteral("SELECT cc FROM caixa")), 4);
}

// The cashier lacks code 1010. A date up to 30 days either side of 20/05 saves at once. At 31 days
// the window asks for the password of code 1010, and a refused password blocks the save.
TEST_F(JanelasDesp, ADateMoreThanThirtyDaysAwayAsksForCode1010)
{
    amb->cria();
    sessao().quementrou = 2;
    struct Caso {
        int dias;
        bool pede;
    };
    for (const Caso c : {Caso{-30, false}, Caso{30, false}, Caso{31, true}, Caso{-31, true}}) {
        SCOPED_TRACE(c.dias);
        teste::limpaDialogos();
        // Counted for each case, since the cases that save add one row each.
        const qint64 antes = conta(QStringLiteral("SELECT count(*) FROM despesas"));
        Tfrmedtdesp f;
        ativa(&f);
        f.edtdata->setText(datatexto(hojeFixo.addDays(c.dias)));
        f.edtvalor->setText(QStringLiteral("5,00"));
        int pedido = 0;
        if (c.pede) {
            // Records the access code the password window asks for, or -1 if another window opens
            // first, and refuses with Escape. The queued Return then answers the message that
            // follows.
            teste::responde([&pedido](QWidget *w) {
                pedido = qobject_cast<Tfrmsenha *>(w) ? static_cast<Tfrmsenha *>(w)->acesso : -1;
                teste::enviaTecla(w, Qt::Key_Escape);
            });
            teste::respondeTeclas({Qt::Key_Return});
        }
        f.btsalvar->click();
        if (c.pede) {
            EXPECT_EQ(pedido, 1010);
            // The invalid-date message is the second of the save; index 1 skips the one shown
            // before it.
            EXPECT_EQ(teste::mensagensVistas().value(1),
                      QStringLiteral("Data inválida para lançamento !"));
            EXPECT_EQ(f.focusWidget(), f.edtvalor);
            EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM despesas")), antes);
        } else {
            EXPECT_TRUE(teste::dialogosVistos().isEmpty());
            EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM despesas")), antes + 1);
        }
    }
}

TEST_F(JanelasDesp, LookupsAndNotesKeepWhatIsTyped)
{
    amb->cria();
    Tfrmedtdesp f;
    ativa(&f);
    f.edtvalor->setFocus();
    teste::digita(&f, QStringLiteral("7,5"));
    // F5 from the amount opens the payment-form lookup; Return takes PIX, its only row.
    teste::respondeTeclas({Qt::Key_Return}); // the only form listed
    teste::enviaTecla(&f, Qt::Key_F5);
    EXPECT_EQ(teste::dialogosVistos().value(0).classe, QStringLiteral("Tfrmbuscaforma"));
    EXPECT_EQ(f.edtforma->text(), QStringLiteral("PIX"));
    // The lookup leaves the typed amount as it was.
    EXPECT_EQ(valordotexto(f.edtvalor->text()), 7.5);

    // Down moves from the first row to UTILIDADES, so code 4 is taken. Focus then moves to the
    // payment form, as after a typed code.
    teste::respondeTeclas({Qt::Key_Down, Qt::Key_Return}); // by description: UTILIDADES
    f.btbuscacc->click();
    EXPECT_EQ(f.edtcc->text(), QStringLiteral("4"));
    EXPECT_EQ(f.edtdesccc->text(), QStringLiteral("UTILIDADES"));
    EXPECT_EQ(valordotexto(f.edtvalor->text()), 7.5);
    EXPECT_EQ(f.focusWidget(), f.edtforma);

    // F2 to the notes; Esc there goes back to the form of payment, not out of the window.
    teste::enviaTecla(&f, Qt::Key_F2);
    EXPECT_EQ(f.focusWidget(), f.edtobs);
    teste::digita(&f, QStringLiteral("Conta de junho"));
    teste::enviaTecla(&f, Qt::Key_Escape);
    EXPECT_EQ(f.focusWidget(), f.edtforma);
    EXPECT_TRUE(f.isVisible());
    teste::enviaTecla(&f, Qt::Key_Return);
    ASSERT_EQ(f.result(), QDialog::Accepted);
    // notadesp reads back the note saved under the new number. Its case is kept, unlike the
    // description.
    EXPECT_EQ(notadesp(f.nrosalvo), QStringLiteral("Conta de junho"));

    // Esc in a box closes without saving.
    Tfrmedtdesp g;
    ativa(&g);
    teste::enviaTecla(&g, Qt::Key_Escape);
    EXPECT_EQ(g.result(), QDialog::Rejected);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM despesas")), 1);
}

// With novo false the window loads the current record of dm().tbldespesas, so the table is opened
// and located before the window is shown.
TEST_F(JanelasDesp, AlteringLoadsTheExpenseAndItsNote)
{
    maio();
    amb->cria();
    Tabela *t = dm().tbldespesas;
    t->open();
    ASSERT_TRUE(t->locate(QStringLiteral("nro"), 1));
    Tfrmedtdesp f;
    f.novo = false;
    ativa(&f);
    EXPECT_EQ(f.edtdata->text(), QStringLiteral("02/05/2024"));
    EXPECT_EQ(f.edtdescricao->text(), QStringLiteral("ALUGUEL"));
    EXPECT_EQ(f.edtvalor->text(), formatavalor(100));
    EXPECT_EQ(f.edtcc->text(), QStringLiteral("3"));
    EXPECT_EQ(f.edtdesccc->text(), QStringLiteral("ALUGUEL"));
    // The account shown is the expense's own (1), not the sistema default 2.
    EXPECT_EQ(f.cbtipo->currentText(), QStringLiteral("001 CAIXA LOJA"));
    EXPECT_EQ(f.edtobs->toPlainText(), QStringLiteral("NOTA DO ALUGUEL"));
    f.edtvalor->setText(QStringLiteral("120,00"));
    f.btsalvar->click();
    ASSERT_EQ(f.result(), QDialog::Accepted);
    // The change updates the existing cash row of movimento 1 to 120 instead of adding a row, and
    // the table still holds 3 rows.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE movimento=1")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT saida FROM caixa WHERE movimento=1")).toDouble(), 120);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa")), 3);
}

TEST_F(JanelasDesp, TheBrowserListsTheMonthAndItsNoteFollowsTheCursor)
{
    maio();
    amb->cria();
    Tfrmdespesas n;
    ativa(&n);
    EXPECT_EQ(n.windowTitle(), QStringLiteral("Controle de Despesas"));
    // The period defaults to the whole month of the fixed date.
    EXPECT_EQ(n.edtdti->text(), QStringLiteral("01/05/2024"));
    EXPECT_EQ(n.edtdtf->text(), QStringLiteral("31/05/2024"));
    // Item 0 stands for all cost centres; after it come the codes padded to three digits, with
    // UTILIDADES at index 2.
    EXPECT_EQ(n.cbcc->itemText(0), QStringLiteral("000 - Tudo"));
    EXPECT_EQ(n.cbcc->itemText(2), QStringLiteral("004 UTILIDADES"));
    // 100 + 50 + 0 from May; April's 70 is outside the period.
    EXPECT_EQ(n.edttotal->text(), formatavalor(150));
    EXPECT_EQ(n.focusWidget(), n.lista->grade);
    // The note panel flag is on while the browser is open, and the panel shows the note of the
    // current row, expense 1.
    EXPECT_TRUE(dm().mostra_obs_desp);
    EXPECT_EQ(n.edt_obs->toPlainText(), QStringLiteral("NOTA DO ALUGUEL"));
    // Down moves to expense 3, which has no note file, so the panel empties.
    teste::enviaTecla(n.lista->grade, Qt::Key_Down);
    EXPECT_EQ(dm().tbldespesas->value(QStringLiteral("nro")).toLongLong(), 3);
    EXPECT_EQ(n.edt_obs->toPlainText(), QString());

    // The kind "by hand" and a cost centre, then F11 clears the kind.
    n.cbtipo->setCurrentIndex(2);
    n.btaplica->click();
    EXPECT_EQ(n.edttotal->text(), formatavalor(100));
    n.cbcc->setCurrentIndex(2);
    n.btaplica->click();
    EXPECT_EQ(n.edttotal->text(), formatavalor(0));
    n.cbcc->setCurrentIndex(0);
    // F11 clears the kind; with the cost centre back at all, the total returns to 150.
    teste::enviaTecla(n.lista->grade, Qt::Key_F11);
    EXPECT_EQ(n.cbtipo->currentIndex(), -1);
    EXPECT_EQ(n.edttotal->text(), formatavalor(150));

    // F10 to the filter; a date that is no date becomes the month's end; Esc back to the grid.
    teste::enviaTecla(n.lista->grade, Qt::Key_F10);
    EXPECT_EQ(n.focusWidget(), n.edtdti);
    teste::enviaTecla(&n, Qt::Key_Return);
    // On Return an unreadable end date is replaced by the last day of the current month.
    n.edtdtf->setText(QStringLiteral("99/99/9999"));
    teste::enviaTecla(&n, Qt::Key_Return);
    EXPECT_EQ(n.edtdtf->text(), QStringLiteral("31/05/2024"));
    teste::enviaTecla(&n, Qt::Key_Escape);
    EXPECT_EQ(n.focusWidget(), n.lista->grade);
    EXPECT_TRUE(n.isVisible());

    n.close();
    // Closing the browser turns the note panel flag off.
    EXPECT_FALSE(dm().mostra_obs_desp);
}

TEST_F(JanelasDesp, AlterationAndDeletionRules)
{
    maio();
    amb->cria();
    Tfrmdespesas n;
    ativa(&n);
    Tabela *t = dm().tbldespesas;
    // ASSERT inside a lambda returns only from the lambda; a failed locate still fails the test.
    auto vai = [t](qint64 nro) { ASSERT_TRUE(t->locate(QStringLiteral("nro"), nro)); };
    struct Caso {
        qint64 nro;
        const char *altera;
        const char *apaga;
    };
    // Expense 3 (classe 1) is refused both actions, and expense 4 (amount 0) counts as no entry.
    // Each message uses one queued Return.
    for (const Caso &c :
         {Caso{3, "Lançamento não pode ser alterado !", "Lançamento não pode ser excluído !"},
          Caso{4, "Não existe lançamento para alterar !",
               "Não existe lançamento para excluir !"}}) {
        SCOPED_TRACE(c.nro);
        teste::limpaDialogos();
        vai(c.nro);
        teste::respondeTeclas({Qt::Key_Return});
        teste::respondeTeclas({Qt::Key_Return});
        // Return on the grid asks to alter the row, Delete asks to delete it.
        teste::enviaTecla(n.lista->grade, Qt::Key_Return);
        teste::enviaTecla(n.lista->grade, Qt::Key_Delete);
        EXPECT_EQ(teste::mensagensVistas(),
                  (QStringList{QString::fromUtf8(c.altera), QString::fromUtf8(c.apaga)}));
    }

    // The cashier lacks 1001: a password is asked, and refused.
    teste::limpaDialogos();
    sessao().quementrou = 2;
    // Escape refuses the password window that Delete opens for the cashier; the queued Return
    // answers the refusal, the second message.
    vai(1);
    teste::respondeTeclas({Qt::Key_Escape});
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(n.lista->grade, Qt::Key_Delete);
    EXPECT_EQ(teste::mensagensVistas().value(1), QStringLiteral("Não autorizado !! (1001)"));

    // The administrator deletes it with its cash row, after the question.
    teste::limpaDialogos();
    sessao().quementrou = 1;
    // The administrator holds 1001, so no password is asked; the one Return confirms the question.
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(n.lista->grade, Qt::Key_Delete);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O lançamento selecionado será excluído ?!")});
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM despesas WHERE nro=1")), 0);
    // The cash row of expense 1 goes and the sale row stays. The total falls to 50 + 0.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa")), 2);
    EXPECT_EQ(n.edttotal->text(), formatavalor(50));

    // INS opens the entry window; the note panel rests while it is open.
    bool mostrando = true;
    QString janela;
    teste::responde([&](QWidget *w) {
        mostrando = dm().mostra_obs_desp;
        janela = w->windowTitle();
        teste::enviaTecla(w, Qt::Key_Escape);
    });
    teste::enviaTecla(n.lista->grade, Qt::Key_Insert);
    EXPECT_EQ(janela, QStringLiteral("Edição de Despesas"));
    EXPECT_FALSE(mostrando);
    EXPECT_TRUE(dm().mostra_obs_desp);
}

TEST_F(JanelasDesp, SummariesOfTheListedExpenses)
{
    maio();
    amb->cria();
    Tfrmdespesas n;
    ativa(&n);

    int dias = 0;
    QString total, semana;
    bool mostrando = true;
    // Reads the summary by day while it is open, then closes it with Escape.
    teste::responde([&](QWidget *w) {
        auto *r = qobject_cast<Tfrmresumodesp *>(w);
        ASSERT_NE(r, nullptr);
        mostrando = dm().mostra_obs_desp;
        dias = r->dbgrid->model()->rowCount();
        semana = r->dbgrid->model()->index(0, 1).data().toString();
        total = r->edttotal->text();
        teste::enviaTecla(r->dbgrid, Qt::Key_Escape);
    });
    teste::enviaTecla(n.lista->grade, Qt::Key_F2);
    // Expenses fall on three May days, the 2nd, 3rd and 5th. Column 1 of the first row holds the
    // weekday of the 2nd.
    EXPECT_EQ(dias, 3);
    EXPECT_EQ(semana, diadasemana(QStringLiteral("02/05/2024")));
    EXPECT_EQ(total, formatavalor(150));
    EXPECT_FALSE(mostrando);

    QString custos, despesas, todas, centro;
    teste::responde([&](QWidget *w) {
        auto *r = qobject_cast<Tfrmresumodcc *>(w);
        ASSERT_NE(r, nullptr);
        custos = r->edtcusto->text();
        despesas = r->edtdespesas->text();
        todas = r->edttotal->text();
        centro = r->lista->grade->model()->index(1, 2).data().toString();
        teste::enviaTecla(r->lista->grade, Qt::Key_Escape);
    });
    teste::enviaTecla(n.lista->grade, Qt::Key_F6);
    // Cost centre 3 (custo false) counts in edtcusto and 4 (custo true) in edtdespesas, and the
    // grand total still sums both.
    EXPECT_EQ(custos, formatavalor(100));  // ALUGUEL, not operational
    EXPECT_EQ(despesas, formatavalor(50)); // UTILIDADES, operational
    EXPECT_EQ(todas, formatavalor(150));
    EXPECT_EQ(centro, QStringLiteral("Operacional"));
}

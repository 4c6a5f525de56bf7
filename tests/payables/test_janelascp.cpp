/*
 * Drives the payables windows through keys and clicks as a user would, against a database seeded
 * afresh for each test, and checks both what the windows show and the rows they leave behind. The
 * fixture fixes the clock on 15 March 2024, seeds a shop, suppliers, employees, access codes and
 * five titles, and sets the session to the administrator with passwords required. Modal dialogs
 * are answered by queuing handlers or keys with the test support helpers before the key or click
 * that opens them, and TearDown checks that every queued answer was used. Each test calls
 * amb->cria() after any extra seeding and before building a window, then reads results back
 * through the fixture's scalar helpers.
 */
#include "app/usenha.h"
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "payables/ubaixacp.h"
#include "payables/ucp.h"
#include "payables/ucpb.h"
#include "payables/uedtcp.h"
#include "payables/ulistacp.h"
#include "payables/uqrcp.h"
#include "payables/uresumocp.h"
#include "payables/uresumocpcc.h"
#include "payables/utitulocp.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grade.h"
#include "receivables/ujanelaaging.h"
#include "tests/support/ambiente.h"
#include "data/uoperacao.h"
#include "tests/support/modal.h"
#include "tests/support/pdf.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <gtest/gtest.h>

using tesorel::store::Tabela;

namespace {

// The fixed today used by the clock in SetUp; every date the tests expect, such as 15/03/2024 in
// the entry and payment windows or the 1 to 31 March range of settled titles, is derived from it.
const QDate dia0(2024, 3, 15);

// Shows the window and makes it the active one, so keys sent by the tests reach its focus widget
// and focusWidget() reports the window's own choice.
void ativa(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
}

// A shop whose movement counter stands at 40; the administrator holds the payables' codes, the
// cashier none; passwords are asked. Open titles:
//   1  DISTRIBUIDORA SUL 100,00 + juro 2,00 + multa 1,00, due yesterday, cc 5, with a note;
//   2  TRANSPORTES NORTE  50,00, due today, cc 7;
//   4  TRANSPORTES NORTE  30,00, due in April, cc 6 (a cost);
// settled: 3 on 2 March for 210,00 (its cash row and two expenses), 5 on 28 February.
class JanelasCp : public ::testing::Test {
protected:
    // Clears answers left by a previous test first, so this test's queue of dialog responses
    // starts empty.
    void SetUp() override
    {
        teste::limpaDialogos();
        // Nine o'clock on dia0; released in TearDown.
        fixarelogio(QDateTime(dia0, QTime(9, 0)));
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        // The movement counter starts at 40, so the first number drawn by a save or a payment is
        // 41. Cash account 1 and cost centre 5 are the defaults the entry and payment windows
        // show, and cost centre 6 is where a payment books charges above the nominal value, as the
        // payment test shows with 10,00 on cc 6.
        amb->executa(QStringLiteral(
            "insert into sistema (fantasia,razao,movimento,contacaixa,cccaixa,ccfinanceiras,"
            "filial) values ('LOJA','LOJA LTDA',40,1,5,6,1)"));
        amb->executa(QStringLiteral(
            "insert into contas (codigo,descricao) values (1,'CAIXA LOJA'),(2,'BANCO')"));
        // The custo flag is true only for centre 6; the cost-centre summary puts centre 6's 30,00
        // in one total and centres 5 and 7 in the other.
        amb->executa(QStringLiteral("insert into cc (codigo,descricao,custo) values "
                                    "(5,'COMPRAS',false),(6,'FINANCEIRAS',true),"
                                    "(7,'FRETES',false)"));
        amb->executa(QStringLiteral("insert into formas (codigo,descricao) values (1,'PIX')"));
        amb->executa(QStringLiteral(
            "insert into cliente (codigo,nome,fone,fornecedor) values "
            "(10,'DISTRIBUIDORA SUL','(41) 3333-0000',true),(11,'TRANSPORTES NORTE','',true)"));
        // Employee 1, code name ADM with password 1, is the login senha() types; employee 2 has no
        // access rows.
        amb->executa(QStringLiteral(
            "insert into funcion (codigo,nome,codenome,senha) values (1,'ADM','ADM','1'),"
            "(2,'CAIXA','CAIXA','2')"));
        // Codes 250 to 253 belong to employee 1 alone, so switching quementrou to 2 makes the
        // windows ask for a password for 251, 252 or 253.
        amb->executa(QStringLiteral("insert into acessos (codigo,acesso) values "
                                    "(1,250),(1,251),(1,252),(1,253)"));
        // Title 1 carries its own movement numbers 7 and 8, which an alteration keeps and a
        // payment reuses for its cash and expense rows; titles 2 and 4 have none.
        amb->executa(QStringLiteral(
            "insert into cp (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,"
            "multa,baixado,tipo,movimento,movimentocaixa,cc) values "
            "(1,10,'DISTRIBUIDORA SUL','2024-03-01','MERCADORIAS','NF 100','2024-03-14',100,2,1,"
            "false,1,7,8,5),"
            "(2,11,'TRANSPORTES NORTE','2024-03-01','FRETE','CTE 5','2024-03-15',50,0,0,false,0,"
            "null,null,7),"
            "(4,11,'TRANSPORTES NORTE','2024-03-02','FRETE ABRIL','CTE 6','2024-04-20',30,0,0,"
            "false,0,null,null,6)"));
        // Title 3's payment is tied to its cash row and two expense rows by movimentocaixa 9,
        // which the reversal deletes by; title 5 was settled in February and falls outside the
        // March range of the settled window.
        amb->executa(QStringLiteral(
            "insert into cp (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,"
            "multa,baixado,dtbaixa,vlpgto,tipo,movimento,movimentocaixa,cc) values "
            "(3,10,'DISTRIBUIDORA SUL','2024-02-01','MERCADORIAS','NF 90','2024-03-01',200,0,0,"
            "true,'2024-03-02',210,0,9,9,5),"
            "(5,10,'DISTRIBUIDORA SUL','2024-02-01','FEVEREIRO','NF 80','2024-02-20',70,0,0,"
            "true,'2024-02-28',70,0,12,12,5)"));
        amb->executa(QStringLiteral(
            "insert into caixa (nro,data,descricao,documento,saida,movimento,movimentocaixa,id,"
            "origem) values (20,'2024-03-02','PGTO MERCADORIAS','NF 90',210,9,9,20,'CP')"));
        // Nominal 200 in class 1 on cc 5 and charges 10 in class 0 on cc 6 add to the 210 paid,
        // the same split a payment of title 1 writes.
        amb->executa(QStringLiteral(
            "insert into despesas (nro,data,descricao,documento,valor,movimento,movimentocaixa,"
            "classe,cc) values (21,'2024-03-02','PGTO MERCADORIAS','NF 90',200,9,9,1,5),"
            "(22,'2024-03-02','DESPESAS PGTO DISTRIBUIDORA SUL','NF 90',10,9,9,0,6)"));
        // The documents folder must exist before the note is written; obscp_1.txt is read back as
        // title 1's note by the entry and payment windows, and is the only obs file the declined
        // payment leaves.
        QDir().mkpath(amb->dados() + QStringLiteral("/documentos"));
        EXPECT_TRUE(gravatextoarquivo(QStringLiteral("NOTA DO TÍTULO"),
                                      amb->dados() + QStringLiteral("/documentos/obscp_1.txt")));
        // Reset before each test so a quementrou switch to the cashier in one test does not carry
        // into the next.
        sessao() = Tsessao();
        sessao().pedirsenha = true;
        sessao().quementrou = 1;
        sessao().quem = 1;
    }
    void TearDown() override
    {
        // A leftover answer means a dialog the test expected never appeared.
        EXPECT_EQ(teste::respostasPendentes(), 0);
        soltarelogio();
    }

    // Both helpers run a single-value query on the test database; conta reads it as an integer for
    // counts and numbers.
    qint64 conta(const QString &sql) { return amb->banco().scalar(sql).toLongLong(); }
    QVariant valor(const QString &sql) { return amb->banco().scalar(sql); }
    // The shop's movement counter: 40 until something draws a number.
    qint64 movimento() { return conta(QStringLiteral("SELECT movimento FROM sistema")); }
    QStringList arquivos(const QString &pasta, const QString &filtro)
    {
        // Only files matching the wildcard, used to see whether a payment left temporary or note
        // files.
        return QDir(pasta).entryList({filtro}, QDir::Files);
    }

    // The title of that number current in "cp", as the browser leaves it.
    void posiciona(qint64 nro)
    {
        // Closing and reopening makes the table read the rows seeded by SQL before locating the
        // title, which the windows then load from as the current row; the test fails if the number
        // is not listed.
        Tabela *cp = dm().tblcp;
        cp->close();
        cp->open();
        ASSERT_TRUE(cp->locate(QStringLiteral("nro"), nro));
    }

    // The password window's answer: granted by the administrator, or left with Esc. The access
    // codes asked for are kept in `pedidos`.
    void senha(bool concede)
    {
        // Queued for the next modal window: records the access code asked for, then logs in as
        // employee 1 or presses Escape. One call answers one prompt, so a case expecting two
        // prompts calls it twice.
        teste::responde([this, concede](QWidget *w) {
            auto *s = qobject_cast<Tfrmsenha *>(w);
            ASSERT_NE(s, nullptr);
            pedidos << s->acesso;
            if (concede) {
                s->edtuser->setText(QStringLiteral("ADM"));
                s->edtsenha->setText(QStringLiteral("1"));
                s->btok->click();
            } else {
                teste::enviaTecla(w, Qt::Key_Escape);
            }
        });
    }

    // Built per test with SQLite, so every test starts from the seeded rows.
    std::unique_ptr<teste::Ambiente> amb;
    // Access codes the password prompts asked for, in order; the looping test clears it per case.
    QList<int> pedidos;
};

} // namespace

// --- Entry --------------------------------------------------------------------------------------

TEST_F(JanelasCp, ANewTitleIsTypedWithTheKeyboardAndNumberedByTheMovementCounter)
{
    // A new window opens on today for both the issue and due dates, with the default cost centre 5
    // taken from the sistema row.
    amb->cria();
    Tfrmedtcp f;
    ativa(&f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Edição de Contas a pagar"));
    EXPECT_EQ(f.focusWidget(), f.edtdata);
    EXPECT_EQ(f.edtdata->text(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(f.edtvenc->text(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(f.edtcc->text(), QStringLiteral("5"));
    EXPECT_EQ(f.edtdesccc->text(), QStringLiteral("COMPRAS"));
    EXPECT_EQ(f.cbtipo->currentText(), QStringLiteral("Título / Duplicata"));

    // Enter walks the fields in a fixed order: date, supplier code, document, description, type,
    // cost centre, amount, due date, interest and fine.
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.edtcodigo);
    // A code followed by Enter is looked up: supplier 10 fills the name and the focus moves on to
    // the document.
    teste::digita(&f, QStringLiteral("10"));
    teste::enviaTecla(&f, Qt::Key_Return); // looked up
    EXPECT_EQ(f.edtnome->text(), QStringLiteral("DISTRIBUIDORA SUL"));
    EXPECT_EQ(f.focusWidget(), f.edtdoc);
    teste::digita(&f, QStringLiteral("nf 7"));
    teste::enviaTecla(&f, Qt::Key_Return);
    // Typed in lower case with an apostrophe; the saved description is upper case with the quote
    // intact.
    teste::digita(&f, QStringLiteral("peças d'água"));
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.cbtipo);
    // Down moves the combo from index 0 to 1, "Cheque", which is saved as tipo 1.
    teste::enviaTecla(&f, Qt::Key_Down); // the list's own choice
    EXPECT_EQ(f.cbtipo->currentText(), QStringLiteral("Cheque"));
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.edtcc);
    f.edtcc->selectAll();
    teste::digita(&f, QStringLiteral("7"));
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.edtdesccc->text(), QStringLiteral("FRETES"));
    EXPECT_EQ(f.focusWidget(), f.edtvalor);
    f.edtvalor->selectAll();
    // A typed point shows as a decimal comma at once; Enter then reformats to the full currency
    // form, so 1500,5 becomes formatavalor(1500.5).
    teste::digita(&f, QStringLiteral("1500.5"));
    EXPECT_EQ(f.edtvalor->text(), QStringLiteral("1500,5"));
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.edtvalor->text(), formatavalor(1500.5));
    EXPECT_EQ(f.focusWidget(), f.edtvenc);
    teste::enviaTecla(&f, Qt::Key_Return);
    f.edtjuro->selectAll();
    teste::digita(&f, QStringLiteral("2"));
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.edtmulta);
    // F2 jumps to the note; Escape inside the note only returns to the fine, so the window stays
    // open and the note text is kept for saving.
    teste::enviaTecla(&f, Qt::Key_F2);
    EXPECT_EQ(f.focusWidget(), f.edtobs);
    teste::digita(&f, QStringLiteral("Entregue às 9h"));
    teste::enviaTecla(&f, Qt::Key_Escape); // back to the fine, not out of the window
    EXPECT_EQ(f.focusWidget(), f.edtmulta);
    EXPECT_TRUE(f.isVisible());
    // No question is asked because both dates are today, inside the normal period.
    teste::enviaTecla(&f, Qt::Key_Return); // saves

    ASSERT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(teste::dialogosVistos().isEmpty());
    // Counter 40 plus one: the same 41 becomes the title number, movement and cash movement, and
    // the counter is left at 41.
    EXPECT_EQ(f.nrosalvo, 41);
    EXPECT_EQ(movimento(), 41);
    EXPECT_EQ(
        conta(QStringLiteral(
            "SELECT count(*) FROM cp WHERE nro=41 AND movimento=41 AND movimentocaixa=41 "
            "AND codigo=10 AND valor=1500.5 AND juro=2 AND cc=7 AND tipo=1 AND baixado=false")),
        1);
    EXPECT_EQ(valor(QStringLiteral("SELECT descricao FROM cp WHERE nro=41")).toString(),
              QStringLiteral("PEÇAS D'ÁGUA"));
    // The note is stored apart from the cp row and read back by the title's number.
    EXPECT_EQ(lenotacp(41), QStringLiteral("Entregue às 9h"));
    // After saving, the shared cp table is positioned on the new title.
    EXPECT_EQ(dm().tblcp->value(QStringLiteral("nro")).toLongLong(), 41);
}

TEST_F(JanelasCp, TheEntryRefusesWhatItCannotSave)
{
    amb->cria();
    Tfrmedtcp f;
    ativa(&f);
    // A supplier that is not there: said, emptied, the focus stays.
    f.edtcodigo->setFocus();
    // The Enter for the not-found message is queued before the Enter that triggers the lookup; the
    // box is then emptied and keeps the focus.
    teste::digita(&f, QStringLiteral("999"));
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O cadastro solicitado não foi encontrado !")});
    EXPECT_EQ(f.edtcodigo->text(), QString());
    EXPECT_EQ(f.focusWidget(), f.edtcodigo);

    // A supplier and no amount.
    teste::limpaDialogos();
    // Supplier 11 resolves, but with no amount the save is refused and the focus goes back to the
    // first field, the date.
    teste::digita(&f, QStringLiteral("11"));
    teste::enviaTecla(&f, Qt::Key_Return);
    teste::respondeTeclas({Qt::Key_Return});
    f.btsalvar->click();
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("Falta dados para salvar o registro !")});
    EXPECT_EQ(f.focusWidget(), f.edtdata);

    // A search text typed but never looked up is looked up on saving, never written as a code.
    teste::limpaDialogos();
    // Text put straight into the code box skips the Enter lookup; saving looks it up first and, as
    // 3333 is not a supplier, writes nothing and draws no number, leaving 5 titles and counter 40.
    f.edtvalor->setText(QStringLiteral("5,00"));
    f.edtcodigo->setText(QStringLiteral("3333"));
    teste::respondeTeclas({Qt::Key_Return});
    f.btsalvar->click();
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O cadastro solicitado não foi encontrado !")});
    EXPECT_EQ(f.focusWidget(), f.edtcodigo);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp")), 5);
    EXPECT_EQ(movimento(), 40);

    // Esc leaves without saving.
    f.edtcodigo->setText(QStringLiteral("11"));
    // Escape rejects the dialog even with a valid code in the box.
    teste::enviaTecla(&f, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp")), 5);
}

TEST_F(JanelasCp, DatesOutOfTheNormalPeriodAskForCode251IssueDateFirst)
{
    amb->cria();
    // The cashier has no access rows, so any date outside the period asks for a password.
    sessao().quementrou = 2;
    struct Caso {
        int emissao, vencimento; // days from today
        QList<bool> respostas;   // the password prompts' answers, in order
        bool grava;
    };
    // As the cases show, an issue date 30 days back and a due date 360 ahead pass with no prompt,
    // while an issue 31 days either side, or a due date 361 ahead or 31 back, asks for 251. The
    // issue date is checked first; refusing it ends the save, so the due date is asked only after
    // the issue date is granted, as the fourth case does with two prompts.
    const Caso casos[] = {
        {-30, 360, {}, true},
        {-31, 0, {false}, false},
        {31, 361, {false}, false}, // the due date is not looked at
        {-31, 361, {true, false}, false},
        {0, -31, {true}, true},
        {-31, 361, {true, true}, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.emissao << " " << c.vencimento);
        teste::limpaDialogos();
        pedidos.clear();
        const qint64 antes = conta(QStringLiteral("SELECT count(*) FROM cp"));
        Tfrmedtcp f;
        ativa(&f);
        // Fields are filled directly, skipping the Enter lookups; saving resolves supplier 10
        // itself.
        f.edtdata->setText(datatexto(dia0.addDays(c.emissao)));
        f.edtvenc->setText(datatexto(dia0.addDays(c.vencimento)));
        f.edtcodigo->setText(QStringLiteral("10"));
        f.edtvalor->setText(QStringLiteral("5,00"));
        // One queued answer per expected prompt; a refused case also queues the Enter for the
        // out-of-period message.
        for (bool r : c.respostas)
            senha(r);
        if (!c.grava)
            teste::respondeTeclas({Qt::Key_Return});
        f.btsalvar->click();
        // Every prompt asks for 251, whether it concerns the issue or the due date.
        EXPECT_EQ(pedidos, QList<int>(c.respostas.size(), 251));
        if (c.grava) {
            EXPECT_EQ(f.result(), QDialog::Accepted);
            EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp")), antes + 1);
        } else {
            EXPECT_EQ(teste::mensagensVistas().last(),
                      QStringLiteral("A data está fora do período normal !"));
            // The focus returns to the issue date even when it was the due date that was refused.
            EXPECT_EQ(f.focusWidget(), f.edtdata);
            EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp")), antes);
        }
    }
}

TEST_F(JanelasCp, AlteringLoadsTheTitleAndKeepsItsNumbers)
{
    amb->cria();
    // posiciona makes title 1 current; with novo false the window shows that row's fields instead
    // of starting blank.
    posiciona(1);
    Tfrmedtcp f;
    f.novo = false;
    ativa(&f);
    EXPECT_EQ(f.edtdata->text(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(f.edtcodigo->text(), QStringLiteral("10"));
    EXPECT_EQ(f.edtnome->text(), QStringLiteral("DISTRIBUIDORA SUL"));
    EXPECT_EQ(f.edtdoc->text(), QStringLiteral("NF 100"));
    EXPECT_EQ(f.edtvalor->text(), formatavalor(100));
    EXPECT_EQ(f.edtjuro->text(), formatavalor(2));
    EXPECT_EQ(f.edtvenc->text(), QStringLiteral("14/03/2024"));
    EXPECT_EQ(f.edtdesccc->text(), QStringLiteral("COMPRAS"));
    EXPECT_EQ(f.cbtipo->currentText(), QStringLiteral("Cheque"));
    // Read from the obscp_1.txt written in SetUp.
    EXPECT_EQ(f.edtobs->toPlainText(), QStringLiteral("NOTA DO TÍTULO"));
    // Only the amount and the cost centre change; the saved row must keep movements 7 and 8 and
    // tipo 1, and the counter stays at 40 because an alteration draws no number.
    f.edtvalor->setText(QStringLiteral("120"));
    f.edtcc->setText(QString()); // an empty cost centre saves 0
    f.btsalvar->click();
    ASSERT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp WHERE nro=1 AND valor=120 AND "
                                   "movimento=7 AND movimentocaixa=8 AND cc=0 AND tipo=1")),
              1);
    EXPECT_EQ(movimento(), 40);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp")), 5);
}

// --- Payment ------------------------------------------------------------------------------------

TEST_F(JanelasCp, ThePaymentOpensWithTheCorrectedValueAndPaysFromTheKeyboard)
{
    amb->cria();
    posiciona(1);
    Tfrmbaixacp f;
    ativa(&f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Quitação de títulos a pagar"));
    EXPECT_EQ(f.focusWidget(), f.edtdtpgto);
    EXPECT_EQ(f.edtdtpgto->text(), QStringLiteral("15/03/2024"));
    // Title 1 is 100,00 nominal with 2,00 interest and 1,00 fine, so the corrected value and the
    // proposed payment are 103,00, and the balance field shows the 3,00 above nominal.
    EXPECT_EQ(f.edtvlcorrigido->text(), formatavalor(103));
    EXPECT_EQ(f.edtpgto->text(), formatavalor(103));
    EXPECT_EQ(f.edtsaldo->text(), formatavalor(3));
    EXPECT_EQ(f.edtforma->text(), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(f.cbtipocp->currentText(), QStringLiteral("Cheque"));
    // The lists show codes padded to three digits before the description; the defaults are cash
    // account 1 and the title's own centre 5.
    EXPECT_EQ(f.cbtipo->currentText(), QStringLiteral("001 CAIXA LOJA"));
    EXPECT_EQ(f.cbcc->currentText(), QStringLiteral("005 COMPRAS"));
    EXPECT_EQ(f.edtobs->toPlainText(), QStringLiteral("NOTA DO TÍTULO"));
    // registro holds the number of the title being paid.
    EXPECT_EQ(f.registro, 1);

    // 110,00 typed: the charges follow on leaving the box.
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.edtpgto);
    f.edtpgto->selectAll();
    teste::digita(&f, QStringLiteral("110"));
    teste::enviaTecla(&f, Qt::Key_Return);
    // With 110,00 paid, the part above the nominal 100,00 is 10,00 once Enter leaves the box.
    EXPECT_EQ(f.edtsaldo->text(), formatavalor(10));
    EXPECT_EQ(f.focusWidget(), f.edtforma);
    // F5 chooses the form of payment; F3 and F6 go to the lists.
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(&f, Qt::Key_F5);
    EXPECT_EQ(f.edtforma->text(), QStringLiteral("PIX"));
    teste::enviaTecla(&f, Qt::Key_F6);
    EXPECT_EQ(f.focusWidget(), f.cbcc);
    teste::enviaTecla(&f, Qt::Key_F3);
    EXPECT_EQ(f.focusWidget(), f.cbtipo);
    // The popup that F3 opens is closed before choosing index 1, account 2, which the cash row
    // records as caixa=2.
    f.cbtipo->hidePopup();
    f.cbtipo->setCurrentIndex(1);
    f.edtforma->setFocus();

    teste::limpaDialogos();
    teste::respondeTeclas({Qt::Key_Return}); // yes
    // The confirmation quotes the amount typed, not the corrected one.
    teste::enviaTecla(&f, Qt::Key_Return);   // Enter in the form of payment pays
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O título selecionado será quitado por R$ 110,00 !?")});
    ASSERT_EQ(f.result(), QDialog::Accepted);
    // M and MC the title's own, then N1, N2 and N3.
    EXPECT_EQ(f.pago.caixa, 41);
    EXPECT_EQ(conta(QStringLiteral(
                  "SELECT count(*) FROM caixa WHERE nro=41 AND saida=110 AND forma='PIX' AND "
                  "caixa=2 AND cc=5 AND id=20 AND origem='CP' AND movimentocaixa=8")),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM despesas WHERE movimentocaixa=8 AND "
                                   "((classe=1 AND valor=100 AND cc=5) OR "
                                   "(classe=0 AND valor=10 AND cc=6))")),
              2);
    // dtbaixa is today from the fixed clock.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp WHERE nro=1 AND baixado=true AND "
                                   "vlpgto=110 AND dtbaixa='2024-03-15'")),
              1);
}

TEST_F(JanelasCp, APaymentRefusedOrDeclinedWritesNothing)
{
    amb->cria();
    posiciona(1);
    Tfrmbaixacp f;
    ativa(&f);
    // Folders checked after the declined payment: no baixa_cp_ file may appear in temp and no note
    // beyond title 1's in documentos.
    const QString temp = amb->pasta() + QStringLiteral("/temp");
    const QString documentos = amb->dados() + QStringLiteral("/documentos");

    // Zero is refused before any question.
    f.edtpgto->setText(QStringLiteral("0"));
    // The zero message is answered, but the window stays open and no confirmation is asked.
    teste::respondeTeclas({Qt::Key_Return});
    f.btok->click();
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("Não é possível quitar um título com valor zero !")});
    EXPECT_TRUE(f.isVisible());

    // "No": no number drawn, no file, the window stays.
    teste::limpaDialogos();
    f.edtpgto->setText(QStringLiteral("103"));
    // Escape answers no to the confirmation.
    teste::respondeTeclas({Qt::Key_Escape});
    f.btok->click();
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O título selecionado será quitado por R$ 103,00 !?")});
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(movimento(), 40);
    EXPECT_EQ(arquivos(temp, QStringLiteral("baixa_cp_*")), QStringList());
    EXPECT_EQ(arquivos(documentos, QStringLiteral("obs*")),
              QStringList{QStringLiteral("obscp_1.txt")});

    // Esc in the note goes back to the form of payment; Esc there leaves, the row kept.
    teste::enviaTecla(&f, Qt::Key_F2);
    EXPECT_EQ(f.focusWidget(), f.edtobs);
    teste::enviaTecla(&f, Qt::Key_Escape);
    EXPECT_EQ(f.focusWidget(), f.edtforma);
    teste::enviaTecla(&f, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // After Escape the shared table is still on title 1, and only the two seeded settled titles
    // and the one seeded cash row exist.
    EXPECT_EQ(dm().tblcp->value(QStringLiteral("nro")).toLongLong(), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp WHERE baixado=true")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa")), 1);
}

// --- Browser ------------------------------------------------------------------------------------

TEST_F(JanelasCp, TheBrowserListsTheOpenTitlesWithTheirColoursTotalsAndOrders)
{
    // The default filter spans 1800 to 2099 with every type, so all three open titles are listed,
    // title 1 first and current.
    amb->cria();
    Tfrmcp n;
    ativa(&n);
    EXPECT_EQ(n.windowTitle(), QStringLiteral("Controle de Contas a Pagar"));
    EXPECT_EQ(n.edtdti->text(), QStringLiteral("01/01/1800"));
    EXPECT_EQ(n.edtdtf->text(), QStringLiteral("31/12/2099"));
    EXPECT_EQ(n.cbtipo->currentText(), QStringLiteral("Tudo"));
    EXPECT_EQ(n.focusWidget(), n.lista->grade);
    QAbstractItemModel *m = n.lista->grade->model();
    ASSERT_EQ(m->rowCount(), 3);
    auto nro = [&] { return dm().tblcp->value(QStringLiteral("nro")).toLongLong(); };
    EXPECT_EQ(nro(), 1);
    // Foreground colours: red for title 1, due yesterday; blue for title 2, due today; none for
    // title 4, due in April.
    EXPECT_EQ(m->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(m->index(2, 0).data(Qt::ForegroundRole).isValid());
    // Column 6 shows the corrected 103,00; the totals are 100+50+30 = 180 nominal, 2+1 = 3 charges
    // and 183 in all.
    EXPECT_EQ(m->index(0, 6).data().toString(), formatavalor(103));
    EXPECT_EQ(n.edtnominal->text(), formatavalor(180));
    EXPECT_EQ(n.edtjuros->text(), formatavalor(3));
    EXPECT_EQ(n.edttotal->text(), formatavalor(183));

    // F8 by document keeps the row; N by number.
    teste::enviaTecla(n.lista->grade, Qt::Key_Down);
    EXPECT_EQ(nro(), 2);
    // ordenacao ids are 0 for the starting order restored by F7, 1 for document by F8 and 3 for
    // number by N; reordering keeps title 2 current, now the first row under document order.
    teste::enviaTecla(n.lista->grade, Qt::Key_F8);
    EXPECT_EQ(n.ordenacao->checkedId(), 1);
    EXPECT_EQ(nro(), 2);
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("CTE 5"));
    teste::enviaTecla(n.lista->grade, Qt::Key_N);
    EXPECT_EQ(n.ordenacao->checkedId(), 3);
    teste::enviaTecla(n.lista->grade, Qt::Key_F7);
    EXPECT_EQ(n.ordenacao->checkedId(), 0);
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("NF 100"));

    // F10 to the filter; a supplier typed and resolved; "Aplicar" lists and totals its titles.
    teste::enviaTecla(n.lista->grade, Qt::Key_F10);
    EXPECT_EQ(n.focusWidget(), n.edtdti);
    teste::enviaTecla(&n, Qt::Key_Return);
    teste::enviaTecla(&n, Qt::Key_Return);
    EXPECT_EQ(n.focusWidget(), n.edtfornecedor);
    teste::digita(&n, QStringLiteral("11"));
    teste::enviaTecla(&n, Qt::Key_Return);
    EXPECT_EQ(n.edtnomefornecedor->text(), QStringLiteral("TRANSPORTES NORTE"));
    EXPECT_EQ(n.focusWidget(), n.edtdoc);
    // Supplier 11 has titles 2 and 4, 50 + 30 = 80, and applying returns the focus to the grid.
    n.btaplica->click();
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(n.edtnominal->text(), formatavalor(80));
    EXPECT_EQ(n.focusWidget(), n.lista->grade);
    // Esc in the filter goes back to the grid.
    teste::enviaTecla(n.lista->grade, Qt::Key_F10);
    // Escape in the filter only returns to the grid; the next Escape, in the grid, closes the
    // browser.
    teste::enviaTecla(&n, Qt::Key_Escape);
    EXPECT_EQ(n.focusWidget(), n.lista->grade);
    EXPECT_TRUE(n.isVisible());
    teste::enviaTecla(n.lista->grade, Qt::Key_Escape);
    EXPECT_FALSE(n.isVisible());
}

// A ten-digit amount shows whole in the grid, the totals and the list report, where every figure
// stays within its column.
TEST_F(JanelasCp, TenDigitAmountsShowWholeInTheGridTheTotalsAndTheReport)
{
    amb->executa(QStringLiteral("update cp set valor=1500000000 where nro=4"));
    amb->cria();
    Tfrmcp n;
    ativa(&n);
    QAbstractItemModel *m = n.lista->grade->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(2, 6).data().toString(), QStringLiteral("1.500.000.000,00"));
    EXPECT_EQ(n.edtnominal->text(), QStringLiteral("1.500.000.150,00"));
    EXPECT_EQ(n.edttotal->text(), QStringLiteral("1.500.000.153,00"));

    // Report written to the working directory from the cp table under the default condition, with
    // today as both dates.
    const QString pdf = QDir::current().filePath(QStringLiteral("contas.pdf"));
    ASSERT_TRUE(gravarelatoriopdf(Tqrcp(dm().tblcp, dia0, dia0, somascp(condicaocp({}))), pdf).ok);
    // The words and their boxes as the reader finds them (clipped text is still found, whole).
    const QString caixas = teste::ferramenta(QStringLiteral("pdftotext"),
                                             {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Matches each word box pdftotext reports for the three large figures; group 3 tells the
    // title's value, 000, from the totals 150 and 153.
    const QRegularExpression palavra(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>"
                       "1\\.500\\.000\\.(000|150|153),00</word>"));
    int vistas = 0;
    for (auto it = palavra.globalMatch(caixas); it.hasNext();) {
        const auto p = it.next();
        const double largura = p.captured(2).toDouble() - p.captured(1).toDouble();
        // The title's columns are 24 mm wide, the figures of the totals 45 mm.
        const double coluna = p.captured(3) == QLatin1String("000") ? 24 : 45;
        // Millimetres to points: 24 mm is 24/25.4*72 ≈ 68,0 pt and 45 mm ≈ 127,6 pt; each figure's
        // box must fit its column.
        EXPECT_LE(largura, coluna / 25.4 * 72) << p.captured(0).toStdString();
        ++vistas;
    }
    EXPECT_EQ(vistas, 4); // its value and total, the nominal and corrected totals
}

TEST_F(JanelasCp, TheBrowsersRefusals)
{
    amb->cria();
    Tfrmcp n;
    ativa(&n);
    // The cashier lacks 252 and 253: a password is asked, and refused.
    sessao().quementrou = 2;
    senha(false);
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(n.lista->grade, Qt::Key_F6);
    senha(false);
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(n.lista->grade, Qt::Key_Delete);
    EXPECT_EQ(pedidos, (QList<int>{252, 253}));
    EXPECT_EQ(teste::mensagensVistas().filter(QStringLiteral("Não autorizado")),
              (QStringList{QStringLiteral("(252) Não autorizado !"),
                           QStringLiteral("(253) Não autorizado !")}));
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp WHERE baixado=false")), 3);

    // A title another workstation paid since the list was read is neither paid nor altered
    // again: the browser says so, no window opens, and the list shows it as it is now.
    sessao().quementrou = 1;
    teste::limpaDialogos();
    // For F6 and then Return, the current title is settled directly in the database first, leaving
    // the browser's row stale; each key shows the conflict message, opens no window and moves off
    // that row, and the counter stays 40.
    Tabela *t = dm().tblcp;
    for (int tecla : {Qt::Key_F6, Qt::Key_Return}) {
        const qint64 nro = t->value(QStringLiteral("nro")).toLongLong();
        amb->executa(QStringLiteral("update cp set baixado=true,dtbaixa='2024-03-15',vlpgto=1 "
                                    "where nro=") +
                     QString::number(nro));
        teste::respondeTeclas({Qt::Key_Return});
        teste::enviaTecla(n.lista->grade, tecla);
        EXPECT_NE(t->value(QStringLiteral("nro")).toLongLong(), nro);
    }
    EXPECT_EQ(teste::mensagensVistas(), QStringList(2, conflitoconta()));
    EXPECT_EQ(movimento(), 40);
    teste::limpaDialogos();

    // With no title listed, each action says so.
    n.edtdoc->setText(QStringLiteral("ZZZ"));
    n.btaplica->click();
    EXPECT_EQ(n.lista->grade->model()->rowCount(), 0);
    EXPECT_EQ(n.edttotal->text(), formatavalor(0));
    // Three Enters queued, one for each message from Return, Delete and F6, in that order.
    for (int i = 0; i < 3; ++i)
        teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(n.lista->grade, Qt::Key_Return);
    teste::enviaTecla(n.lista->grade, Qt::Key_Delete);
    teste::enviaTecla(n.lista->grade, Qt::Key_F6);
    EXPECT_EQ(teste::mensagensVistas(),
              (QStringList{QStringLiteral("Não existe título para alterar !"),
                           QStringLiteral("Não existe título para excluir !"),
                           QStringLiteral("Não existe título para baixar !")}));
}

TEST_F(JanelasCp, EnteringPayingAndDeletingFromTheBrowser)
{
    amb->cria();
    Tfrmcp n;
    ativa(&n);
    // INS: the new title is listed, current, and counted.
    teste::responde([](QWidget *w) {
        auto *f = qobject_cast<Tfrmedtcp *>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->novo);
        f->edtcodigo->setText(QStringLiteral("11"));
        f->edtvalor->setText(QStringLiteral("20"));
        f->btsalvar->click();
    });
    teste::enviaTecla(n.lista->grade, Qt::Key_Insert);
    EXPECT_EQ(dm().tblcp->value(QStringLiteral("nro")).toLongLong(), 41);
    EXPECT_EQ(n.edtnominal->text(), formatavalor(200));

    // F6 on the first title: paid as it opens; it leaves the list and the totals.
    n.lista->tabela()->first();
    teste::responde([](QWidget *w) {
        auto *f = qobject_cast<Tfrmbaixacp *>(w);
        ASSERT_NE(f, nullptr);
        teste::respondeTeclas({Qt::Key_Return});
        f->btok->click();
    });
    teste::enviaTecla(n.lista->grade, Qt::Key_F6);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp WHERE nro=1 AND baixado=true")), 1);
    EXPECT_EQ(n.lista->grade->model()->rowCount(), 3);
    EXPECT_EQ(n.edtnominal->text(), formatavalor(100));
    EXPECT_EQ(n.edtjuros->text(), formatavalor(0));

    // DEL after the question deletes the title alone.
    const qint64 apagado = dm().tblcp->value(QStringLiteral("nro")).toLongLong();
    teste::limpaDialogos();
    teste::respondeTeclas({Qt::Key_Escape}); // no
    teste::enviaTecla(n.lista->grade, Qt::Key_Delete);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp")), 6);
    teste::respondeTeclas({Qt::Key_Return}); // yes
    teste::enviaTecla(n.lista->grade, Qt::Key_Delete);
    EXPECT_EQ(teste::mensagensVistas(),
              (QStringList{QStringLiteral("O título selecionado será excluído ?!"),
                           QStringLiteral("O título selecionado será excluído ?!")}));
    EXPECT_EQ(
        conta(QStringLiteral("SELECT count(*) FROM cp WHERE nro=") + QString::number(apagado)), 0);
    EXPECT_EQ(n.lista->grade->model()->rowCount(), 2);
}

// --- Settled titles and summaries ---------------------------------------------------------------

TEST_F(JanelasCp, TheSettledTitlesOfTheMonthAndTheReversalFromTheBrowser)
{
    amb->cria();
    Tfrmcp n;
    ativa(&n);
    // Document order, then one row down; the condition is kept to check that it survives the
    // settled window.
    n.ordenapor(1);
    teste::enviaTecla(n.lista->grade, Qt::Key_Down);
    const QString condicao = n.condicao();

    QString inicio, fim, nominal, encargos, pago;
    int linhas = -1, depois = -1;
    QStringList perguntas;
    // Records the settled window's figures before acting, reverses its single listed title with
    // F6, then tries F6 again on the empty list.
    teste::responde([&](QWidget *w) {
        auto *b = qobject_cast<Tfrmcpb *>(w);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->windowTitle(), QStringLiteral("Contas a Pagar Baixadas"));
        inicio = b->edtdti->text();
        fim = b->edtdtf->text();
        linhas = b->lista->grade->model()->rowCount();
        nominal = b->edtnominal->text();
        encargos = b->edtjuros->text();
        pago = b->edttotal->text();
        teste::respondeTeclas({Qt::Key_Return}); // yes
        teste::enviaTecla(b->lista->grade, Qt::Key_F6);
        depois = b->lista->grade->model()->rowCount();
        // With nothing left listed the reversal says so.
        teste::respondeTeclas({Qt::Key_Return});
        teste::enviaTecla(b->lista->grade, Qt::Key_F6);
        perguntas = teste::mensagensVistas();
        teste::enviaTecla(b->lista->grade, Qt::Key_Escape);
    });
    // B opens the settled window for the current month of the fixed clock.
    teste::enviaTecla(n.lista->grade, Qt::Key_B);
    // Opened on 15 March: 1 to 31 March, the title settled on 2 March and not the February one.
    EXPECT_EQ(inicio, QStringLiteral("01/03/2024"));
    EXPECT_EQ(fim, QStringLiteral("31/03/2024"));
    EXPECT_EQ(linhas, 1);
    // Title 3: nominal 200,00 and paid 210,00, so 10,00 charges.
    EXPECT_EQ(nominal, formatavalor(200));
    EXPECT_EQ(encargos, formatavalor(10));
    EXPECT_EQ(pago, formatavalor(210));
    EXPECT_EQ(depois, 0);
    EXPECT_EQ(perguntas.mid(1), // after the window's own heading
              (QStringList{QStringLiteral("O título selecionado será estornado !?"),
                           QStringLiteral("Nãqo existe título para estornar !")}));
    // The reversal: the title open again, its payment's rows gone.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp WHERE nro=3 AND baixado=false AND "
                                   "dtbaixa IS NULL AND vlpgto IS NULL")),
              1);
    // The reversal deleted by the title's cash movement 9: the cash row and both expense rows.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE movimentocaixa=9")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM despesas WHERE movimentocaixa=9")), 0);

    // The browser's own filter, order and row come back; the reopened title is listed.
    Tabela *t = dm().tblcp;
    EXPECT_EQ(n.condicao(), condicao);
    EXPECT_EQ(t->indexName(), QStringLiteral("documento"));
    EXPECT_EQ(t->value(QStringLiteral("nro")).toLongLong(), 1); // NF 100 after CTE 5 and CTE 6
    // Titles 1, 2, 4 and the reopened 3: 100+50+30+200 = 380.
    EXPECT_EQ(n.lista->grade->model()->rowCount(), 4);
    EXPECT_EQ(n.edtnominal->text(), formatavalor(380));
    EXPECT_EQ(n.focusWidget(), n.lista->grade);
}

TEST_F(JanelasCp, SummariesByCostCentreTwiceAndBySupplier)
{
    amb->cria();
    Tfrmcp n;
    ativa(&n);
    // Opened twice with C, so the second opening must give the same figures as the first.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        QString custos, despesas, total, frete, inicio;
        // Reads the totals and the amount in column 2 of the row whose column 0 is centre 7, then
        // closes with Escape.
        teste::responde([&](QWidget *w) {
            auto *r = qobject_cast<Tfrmresumocpcc *>(w);
            ASSERT_NE(r, nullptr);
            custos = r->edtcusto->text();
            despesas = r->edtdespesas->text();
            total = r->edttotal->text();
            inicio = r->edtdti->text();
            QAbstractItemModel *m = r->lista->grade->model();
            for (int i = 0; i < m->rowCount(); ++i)
                if (m->index(i, 0).data().toString() == QStringLiteral("7"))
                    frete = m->index(i, 2).data().toString();
            teste::enviaTecla(r->lista->grade, Qt::Key_Escape);
        });
        // Centres 5 and 7 hold 100 and 50, centre 6 holds 30; the start date follows the browser's
        // 1800.
        teste::enviaTecla(n.lista->grade, Qt::Key_C);
        EXPECT_EQ(inicio, QStringLiteral("01/01/1800"));
        EXPECT_EQ(custos, formatavalor(150));  // COMPRAS and FRETES
        EXPECT_EQ(despesas, formatavalor(30)); // FINANCEIRAS
        EXPECT_EQ(total, formatavalor(180));
        EXPECT_EQ(frete, formatavalor(50));
    }

    QStringList nomes;
    QString total;
    // Rows are read as name=amount from columns 1 and 3 and sorted, so the check does not depend
    // on the grid's order: nominal 100 for supplier 10 and 50 + 30 for supplier 11.
    teste::responde([&](QWidget *w) {
        auto *r = qobject_cast<Tfrmresumocp *>(w);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->windowTitle(), QStringLiteral("Resumo de débitos por fornecedor"));
        QAbstractItemModel *m = r->dbgrid->model();
        for (int i = 0; i < m->rowCount(); ++i)
            nomes << m->index(i, 1).data().toString() + QLatin1Char('=') +
                         m->index(i, 3).data().toString();
        total = r->edttotal->text();
        teste::enviaTecla(r->dbgrid, Qt::Key_Escape);
    });
    teste::enviaTecla(n.lista->grade, Qt::Key_R);
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("DISTRIBUIDORA SUL=") + formatavalor(100),
                                  QStringLiteral("TRANSPORTES NORTE=") + formatavalor(80)}));
    EXPECT_EQ(total, formatavalor(180));
}

TEST_F(JanelasCp, TheAgingOpensFromTheBrowserWithTheOpenTitles)
{
    amb->cria();
    Tfrmcp n;
    ativa(&n);
    QStringList linhas;
    // Each row joins the code, the name, five amount columns and a total; the last row has no code
    // and carries the column totals.
    teste::responde([&](QWidget *w) {
        auto *a = qobject_cast<Tfrmaging *>(w);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->windowTitle(), QStringLiteral("Aging de contas a pagar"));
        teste::enviaTecla(a, Qt::Key_Return); // the date, then the bands: Enter calculates
        teste::enviaTecla(a, Qt::Key_Return);
        const QAbstractItemModel *m = a->modelo();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList t;
            for (int c = 0; c < m->columnCount(); ++c)
                t << m->index(r, c).data().toString();
            linhas << t.join(QLatin1Char('|'));
        }
        teste::enviaTecla(a, Qt::Key_Escape);
    });
    // Supplier 10's 100,00, due yesterday, falls in the fourth column, while supplier 11's 50,00
    // due today and 30,00 due in April both fall in the third; amounts are nominal, without title
    // 1's 3,00 charges.
    teste::enviaTecla(n.lista->grade, Qt::Key_A);
    EXPECT_EQ(linhas.join(QLatin1Char('\n')),
              QStringLiteral("10|DISTRIBUIDORA SUL|0,00|100,00|0,00|0,00|0,00|100,00\n"
                             "11|TRANSPORTES NORTE|80,00|0,00|0,00|0,00|0,00|80,00\n"
                             "|TOTAL|80,00|100,00|0,00|0,00|0,00|180,00"));
}

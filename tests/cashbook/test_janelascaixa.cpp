// The cash book's windows as a user drives them: the entry form, the browser and its jobs, the
// transfer and the free receipt with their printers, the summaries and the balance.
#include "app/umenu.h"
#include "app/usenha.h"
#include "app/usessao.h"
#include "cashbook/ubalanco.h"
#include "cashbook/ucaixa.h"
#include "cashbook/uedtbalanco.h"
#include "cashbook/uedtcaixa.h"
#include "cashbook/uprevisaocaixa.h"
#include "cashbook/urecibo.h"
#include "cashbook/urecibos.h"
#include "cashbook/uresumocaixa.h"
#include "cashbook/uresumocaixacc.h"
#include "cashbook/uresumod.h"
#include "cashbook/uresumogeral.h"
#include "cashbook/utransfere.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "platform/ui/campo.h"
#include "platform/ui/grade.h"
#include "tests/cashbook/livroprevisao.h"
#include "tests/support/ambiente.h"
#include "tests/support/escuta.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

TESOREL_MODULO(cashbook);

namespace {

// The fixed working day: SetUp pins the clock to 10:00 on it, so new entries default to
// 20/05/2024, empty filters take 01/05/2024 to 31/05/2024, and the 31-days-back and 30-days-ahead
// cases are counted from it.
const QDate dia(2024, 5, 20);

// Showing the window alone is not enough: it is also made the application's active window, so the
// key events sent by the helpers reach it and the focusWidget() checks see the focus the window
// sets when it shows.
void ativa(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
}

class JanelasCaixa : public ::testing::Test {
protected:
    // Each test gets a new SQLite environment with the clock pinned and the same seed rows. In the
    // cash book, rows 1 and 2 are inflows of 100 and 50. Rows 3 and 4 are the two sides of a 30
    // transfer that share id 100 and movimento 3 and have no cost centre. Row 5 is an outflow of
    // 20 to centre 3. Row 6 is an opening of 10 on 30 April, just before the month under test.
    void SetUp() override
    {
        // Starts with no scripted dialog answers and no dialogs recorded as seen, before anything
        // here can open one.
        teste::limpaDialogos();
        fixarelogio(QDateTime(dia, QTime(10, 0)));
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        // The new entries saved below are numbered 101 and 102 after movimento 100. contacaixa 9
        // names an account absent from contas, so the entry form cannot list it. cccaixa 2 is the
        // cost centre a new entry gets.
        amb->executa(QStringLiteral(
            "insert into sistema (fantasia,razao,endereco,telefone,email,movimento,contacaixa,"
            "cccaixa,filial) values ('LOJA TESOREL','TESOREL COMÉRCIO LTDA','RUA DAS FLORES, "
            "100','(41) 3333-0000','loja@tesorel.com.br',100,9,2,1)"));
        amb->executa(QStringLiteral("insert into contas (codigo,descricao) values "
                                    "(1,'CAIXA'),(2,'BANCO')"));
        amb->executa(QStringLiteral("insert into cc (codigo,descricao,custo) values "
                                    "(1,'VENDAS',false),(2,'CAIXA',false),(3,'ALUGUEL',true)"));
        amb->executa(QStringLiteral("insert into funcion (codigo,nome,codenome,senha) values "
                                    "(1,'ADM','ADM','1'),(2,'CAIXA','CAIXA','2'),"
                                    "(5,'JOAO','JOAO','5'),(7,'MARIA','MARIA','7')"));
        // Only user 1 has access codes. 1110, which a back-dated entry asks for, is not among
        // them, and user 2 has none at all.
        amb->executa(QStringLiteral("insert into acessos (codigo,acesso) values "
                                    "(1,1100),(1,1111),(1,1112),(1,221)"));
        amb->executa(QStringLiteral("insert into formas (codigo,descricao) values "
                                    "(1,'DINHEIRO'),(2,'PIX')"));
        amb->executa(QStringLiteral("insert into cliente (codigo,nome,cliente,fornecedor) values "
                                    "(10,'JOSÉ DA SILVA',false,true)"));
        amb->executa(QStringLiteral(
            "insert into caixa (nro,data,descricao,documento,entrada,saida,forma,id,caixa,cc,"
            "terminal,movimento,movimentocaixa) values "
            "(1,'2024-05-02','SUPRIMENTO','S1',100,0,'DINHEIRO',1,1,2,'CAIXA01',1,2),"
            "(2,'2024-05-03','RECTO TITULO','51',50,0,'PIX',30,1,1,'CAIXA02',2,2),"
            "(3,'2024-05-04','DEPOSITO','D1',0,30,'DINHEIRO',100,1,null,'CAIXA01',3,3),"
            "(4,'2024-05-04','DEPOSITO','D1',30,0,'DINHEIRO',100,2,null,'CAIXA01',3,3),"
            "(5,'2024-05-05','PAGAMENTO FRETE','NF 9',0,20,'DINHEIRO',1,1,3,'CAIXA01',5,6),"
            "(6,'2024-04-30','ABERTURA','',10,0,'DINHEIRO',1,1,2,'CAIXA01',7,8)"));
        amb->cria();
        // Resets the session so each test starts as user 1 in both quem and quementrou. The
        // refusal case later switches quementrou alone to 2.
        sessao() = Tsessao();
        sessao().quementrou = sessao().quem = 1;
    }
    void TearDown() override
    {
        // Every answer queued with responde or respondeTeclas must have been used by a dialog. A
        // leftover answer means a prompt the test expected never appeared.
        EXPECT_EQ(teste::respostasPendentes(), 0);
        // Undoes the fixarelogio of SetUp.
        soltarelogio();
    }

    Database &banco() { return amb->banco(); }
    // Returns the first column of the first row as an int. QVariant::toInt gives 0 for a null
    // result.
    int conta(const QString &sql) { return banco().scalar(sql).toInt(); }
    // The document printer of the workstation: a listener of the test.
    void impressora(const teste::Escuta &e)
    {
        // Points the workstation's porta_etiquetadora at the listener's local port. Receipts
        // printed as raw text then arrive in Escuta, where recebe() returns them one copy at a
        // time.
        amb->local().exec(QStringLiteral("UPDATE path SET porta_etiquetadora=?"),
                          {QStringLiteral("socket://127.0.0.1:%1").arg(e.porta())});
    }

    std::unique_ptr<teste::Ambiente> amb;
};

template<typename T> T *como(QWidget *w)
{
    // On a class mismatch this records a non-fatal failure naming the class actually seen (or
    // "null") and returns nullptr, so a wrong dialog is reported by name.
    T *t = qobject_cast<T *>(w);
    EXPECT_NE(t, nullptr) << (w ? w->metaObject()->className() : "null");
    return t;
}

} // namespace

TEST_F(JanelasCaixa, NewEntryTypedAndSaved)
{
    // A new form opens on the date with the pinned day, the form DINHEIRO, the first listed
    // account and cost centre 2 from cccaixa.
    Tfrmedtcaixa f;
    ativa(&f);
    EXPECT_EQ(f.focusWidget(), f.edtdata);
    EXPECT_EQ(f.edtdata->text(), QStringLiteral("20/05/2024"));
    EXPECT_EQ(f.edtforma->text(), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(f.cbtipo->currentText(), QStringLiteral("001 CAIXA")); // account 9 is not listed
    EXPECT_EQ(f.cbcc->currentText(), QStringLiteral("002 CAIXA"));
    // Index 1 is 002 BANCO, which comes after 001 CAIXA. It is the account later checked as
    // caixa=2.
    f.cbtipo->setCurrentIndex(1);

    f.edtdescricao->setFocus();
    teste::digita(f.edtdescricao, QStringLiteral("troco d'\"água"));
    EXPECT_EQ(f.edtdescricao->text(), QStringLiteral("TROCO DÁGUA")); // both quotes refused
    f.edtentrada->setFocus();
    // The decimal point typed shows as a comma. Return then reformats the amount through
    // formatavalor and moves focus to the outflow field.
    teste::digita(f.edtentrada, QStringLiteral("12.5"));
    EXPECT_EQ(f.edtentrada->text(), QStringLiteral("12,5"));
    teste::enviaTecla(f.edtentrada, Qt::Key_Return);
    EXPECT_EQ(f.edtentrada->text(), formatavalor(12.5));
    EXPECT_EQ(f.focusWidget(), f.edtsaida);

    // F5: the form chosen in the lookup, nothing else touched.
    teste::respondeTeclas({Qt::Key_Down, Qt::Key_Return});
    teste::enviaTecla(f.edtsaida, Qt::Key_F5);
    EXPECT_EQ(f.edtforma->text(), QStringLiteral("PIX"));
    EXPECT_EQ(f.edtentrada->text(), formatavalor(12.5));
    EXPECT_EQ(f.cbtipo->currentText(), QStringLiteral("002 BANCO"));
    EXPECT_EQ(f.cbcc->currentText(), QStringLiteral("002 CAIXA"));
    EXPECT_EQ(f.edtdata->text(), QStringLiteral("20/05/2024"));

    // Forgets the dialogs seen so far, so the empty mensagensVistas check covers only the save.
    teste::limpaDialogos();
    f.btsalvar->click();
    EXPECT_TRUE(teste::mensagensVistas().isEmpty());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // 101 comes after movimento 100 in sistema.
    EXPECT_EQ(f.nrosalvo, 101);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE nro=101 AND entrada=12.5 AND "
                                   "forma='PIX' AND caixa=2 AND cc=2 AND operador=1 AND "
                                   "descricao='TROCO DÁGUA'")),
              1);
    // The log name carries the pinned clock, 2024-05-20 10:00:00. Its line holds the amounts with
    // five decimals.
    QFile log(pastatemp() + QStringLiteral("/edicao_caixa_2024-05-20-10-00-00.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(",12.50000,0.00000,'PIX',"));
}

// What is typed is what is stored: the thousands point read as such, ten digits whole.
TEST_F(JanelasCaixa, AmountsTypedAsWrittenAreStoredWhole)
{
    const struct {
        const char *digitado;
        bool entrada;
        double valor;
        const char *mostrado;
    } casos[] = {{"1500000000", true, 1500000000, "1.500.000.000,00"},
                 {"1.234,56", false, 1234.56, "      1.234,56"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        // Each case gets a new form, and clearing first makes the isEmpty check apply to that case
        // alone.
        teste::limpaDialogos();
        Tfrmedtcaixa f;
        ativa(&f);
        Tcampovalor *caixa = c.entrada ? f.edtentrada : f.edtsaida;
        tesorel::ui::CadeiaFoco::vai(caixa);
        teste::digita(caixa, QString::fromLatin1(c.digitado));
        teste::enviaTecla(caixa, Qt::Key_Return);
        EXPECT_EQ(caixa->text(), QString::fromLatin1(c.mostrado));
        f.btsalvar->click();
        EXPECT_TRUE(teste::mensagensVistas().isEmpty());
        ASSERT_EQ(f.result(), QDialog::Accepted);
        // Reads back the column matching the field typed into, for the nro this form just saved.
        EXPECT_DOUBLE_EQ(
            banco()
                .scalar(QStringLiteral("SELECT %1 FROM caixa WHERE nro=%2")
                            .arg(c.entrada ? QStringLiteral("entrada") : QStringLiteral("saida"))
                            .arg(f.nrosalvo))
                .toDouble(),
            c.valor);
    }
}

TEST_F(JanelasCaixa, EntryRefusalsAndThePeriodPassword)
{
    // The row count before any save, compared after the refused back-dated save.
    const int antes = conta(QStringLiteral("SELECT count(*) FROM caixa"));
    {
        // Both amounts 0: refused, back to the date.
        Tfrmedtcaixa f;
        ativa(&f);
        f.edtdescricao->setFocus();
        // Answers the "Falta dados" message. Focus then has to leave the description for the date
        // field.
        teste::respondeTeclas({Qt::Key_Return});
        f.btsalvar->click();
        EXPECT_EQ(teste::mensagensVistas(),
                  QStringList{QStringLiteral("Falta dados para salvar o lançamento !")});
        EXPECT_EQ(f.focusWidget(), f.edtdata);
        EXPECT_TRUE(f.isVisible());
    }
    {
        // 31 days back asks for 1110; refused, nothing is written and the window stays.
        teste::limpaDialogos();
        Tfrmedtcaixa f;
        ativa(&f);
        // 31 days before 20/05/2024 is 19/04/2024. Saving that date asks for access 1110, which
        // user 1 lacks.
        f.edtdata->setText(datatexto(dia.addDays(-31)));
        f.edtsaida->setText(formatavalor(5));
        int pedido = 0;
        // The first queued answer records which access the password dialog asks for and escapes
        // it. The Return queued after it answers the out-of-period message.
        teste::responde([&pedido](QWidget *w) {
            pedido = como<Tfrmsenha>(w)->acesso;
            teste::enviaTecla(w, Qt::Key_Escape);
        });
        teste::respondeTeclas({Qt::Key_Return});
        f.btsalvar->click();
        EXPECT_EQ(pedido, 1110);
        EXPECT_EQ(teste::mensagensVistas().last(),
                  QStringLiteral("A data do lançamento está fora do período !"));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa")), antes);

        // 30 days ahead: no password.
        teste::limpaDialogos();
        // This is the same window, still holding the outflow of 5. 20/05 plus 30 days is
        // 19/06/2024, and it saves without any dialog.
        f.edtdata->setText(datatexto(dia.addDays(30)));
        f.btsalvar->click();
        EXPECT_TRUE(teste::dialogosVistos().isEmpty());
        EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE data='2024-06-19'")), 1);
    }
}

TEST_F(JanelasCaixa, TheMenuKeyOpensTheCashBook)
{
    tesorel_registra_cashbook();
    // Registration maps F7 to a module whose access is 1100 and whose window is the cash browser.
    const Tmodulo *m = moduloregistrado(Qt::Key_F7);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->acesso, 1100);
    std::unique_ptr<QDialog> janela(m->janela(nullptr));
    EXPECT_NE(qobject_cast<Tfrmcaixa *>(janela.get()), nullptr);
    // Puts a null window with access 0 back on F7, so the registration made here does not reach
    // later tests.
    registramodulo(Qt::Key_F7, 0, nullptr);
}

TEST_F(JanelasCaixa, TotalsWithEmptyDatesTakeTheMonth)
{
    Tfrmcaixa n;
    ativa(&n);
    EXPECT_EQ(n.lista->tabela()->recNo(), 1);
    EXPECT_FALSE(n.lista->tabela()->filtered()); // empty fields: every row
    EXPECT_EQ(n.cbtipo->itemText(0), QStringLiteral("000 Todos"));
    EXPECT_EQ(n.saldoatual->text(), formatavalor(0));

    // The May totals work out as follows. Inflows on rows 1, 2 and 4 are 100+50+30 = 180, shown as
    // debito. Outflows on rows 3 and 5 are 30+20 = 50, shown as credito. 180−50 = 130, and adding
    // row 6's 10 from 30 April gives 140.
    n.bttotais->click();
    EXPECT_TRUE(teste::mensagensVistas().isEmpty());
    EXPECT_EQ(n.edtdti->text(), QStringLiteral("01/05/2024"));
    EXPECT_EQ(n.edtdtf->text(), QStringLiteral("31/05/2024"));
    EXPECT_EQ(n.lista->tabela()->recordCount(), 5); // the list follows the dates
    EXPECT_EQ(n.saldoanterior->text(), formatavalor(10));
    EXPECT_EQ(n.debito->text(), formatavalor(180));
    EXPECT_EQ(n.credito->text(), formatavalor(50));
    EXPECT_EQ(n.saldo->text(), formatavalor(130));
    EXPECT_EQ(n.saldoatual->text(), formatavalor(140));
    EXPECT_EQ(n.edtsaldofuturo->text(), formatavalor(140));

    // An account: only its rows; the previous balance stays the whole book's.
    n.cbtipo->setCurrentIndex(2);
    n.btaplicar->click();
    EXPECT_EQ(n.lista->tabela()->recordCount(), 1);
    n.bttotais->click();
    EXPECT_EQ(n.saldoanterior->text(), formatavalor(10));
    EXPECT_EQ(n.debito->text(), formatavalor(30));

    // Leaving a filter field with a wrong date puts the month's bound back.
    n.edtdti->setFocus();
    // 31/02 is not a date, so Return puts back the month's first day instead of keeping the text.
    n.edtdti->setText(QStringLiteral("31/02/2024"));
    teste::enviaTecla(n.edtdti, Qt::Key_Return);
    EXPECT_EQ(n.edtdti->text(), QStringLiteral("01/05/2024"));
    teste::enviaTecla(n.edtdtf, Qt::Key_Escape);
    EXPECT_EQ(n.focusWidget(), n.lista->grade);
}

TEST_F(JanelasCaixa, DailySummaryWithEmptyDatesTakesTheMonth)
{
    Tfrmcaixa n;
    ativa(&n);
    int dias = -1;
    // The handler counts the rows of the summary that F6 opens and closes it with Escape.
    teste::responde([&dias](QWidget *w) {
        dias = como<Tfrmresumod>(w)->lista->grade->model()->rowCount();
        teste::enviaTecla(w, Qt::Key_Escape);
    });
    // With both dates empty, F6 first fills them with the month's bounds, then opens the summary
    // without any refusal.
    teste::enviaTecla(n.lista->grade, Qt::Key_F6);
    EXPECT_EQ(teste::dialogosVistos().size(), 1); // the summary itself, no refusal
    EXPECT_EQ(n.edtdti->text(), QStringLiteral("01/05/2024"));
    EXPECT_EQ(n.edtdtf->text(), QStringLiteral("31/05/2024"));
    EXPECT_EQ(dias, 4); // 2, 3, 4 and 5 May; not 30 April
}

TEST_F(JanelasCaixa, AlterDeleteAndTheirRefusals)
{
    Tfrmcaixa n;
    ativa(&n);
    Tabela *t = n.lista->tabela();
    auto *g = n.lista->grade;

    // A settlement's row cannot be altered here.
    t->gotoKey(2);
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(g, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("Não é possível alterar o lançamento !")});

    // A manual entry: the entry window with its row, saved as an alteration; the row stays.
    t->gotoKey(1);
    QString descricao;
    // Inside the entry window the handler reads the prefilled description, changes it and saves.
    // Afterwards the browser's current row shows the alteration.
    teste::responde([&descricao](QWidget *w) {
        auto *e = como<Tfrmedtcaixa>(w);
        descricao = e->edtdescricao->text();
        e->edtdescricao->setText(QStringLiteral("SUPRIMENTO DE TROCO"));
        e->btsalvar->click();
    });
    teste::enviaTecla(g, Qt::Key_Return);
    EXPECT_EQ(descricao, QStringLiteral("SUPRIMENTO"));
    EXPECT_EQ(t->currentKey(), 1);
    EXPECT_EQ(t->text(QStringLiteral("status")), QStringLiteral("ALTERAÇÃO"));
    EXPECT_EQ(t->text(QStringLiteral("descricao")), QStringLiteral("SUPRIMENTO DE TROCO"));

    // Deleting a transfer's row takes both; the next row becomes current.
    teste::limpaDialogos();
    // Rows 3 and 4 share id 100 and movimento 3. Delete on row 4 asks first, the Return confirms,
    // and both rows go.
    t->gotoKey(4);
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(g, Qt::Key_Delete);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O item selecionado será excluído ?!")});
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE nro IN (3,4)")), 0);
    EXPECT_EQ(t->currentKey(), 5);

    // Another user, without the codes: the password is asked, then the refusal.
    sessao().quementrou = 2;
    for (const auto &[tecla, recusa] :
         {std::pair{int(Qt::Key_Delete), QStringLiteral("(1111) Não autorizado !")},
          std::pair{int(Qt::Key_Return), QStringLiteral("(1112) Não autorizado !")},
          std::pair{int(Qt::Key_F3),
                    QStringLiteral("Usuário não autorizado a realizar a operação !!")}}) {
        teste::limpaDialogos();
        teste::respondeTeclas({Qt::Key_Escape});
        teste::respondeTeclas({Qt::Key_Return});
        teste::enviaTecla(g, tecla);
        EXPECT_EQ(teste::mensagensVistas().last(), recusa);
    }
    // Row 5, current through the whole loop, survives the refused delete.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE nro=5")), 1);

    // F2 on a row with no outflow.
    teste::limpaDialogos();
    // Row 2 has entrada 50 and saida 0, so it cannot give a receipt.
    t->gotoKey(2);
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(g, Qt::Key_F2);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("Lançamento inadequado para impressão de recibo !")});
}

// "A - Abrir movimento": the sale behind a row, through the window receivables registers.
TEST_F(JanelasCaixa, TheSaleBehindARow)
{
    // Links row 2 to sale 77, which has one payment line of 50 by PIX.
    amb->executa(
        QStringLiteral("insert into cupom (numero,data,total) values (77,'2024-05-03',50)"));
    amb->executa(QStringLiteral("insert into cupom2 (numero,valor,forma) values (77,50,'PIX')"));
    amb->executa(QStringLiteral("update caixa set cupom=77 where nro=2"));
    {
        Tfrmcaixa n; // nobody offers the sale window: the button is off
        ativa(&n);
        EXPECT_FALSE(n.btabrir->isEnabled());
    }
    QStringList vistas;
    // The hook records the sale number and the payment line count that the data module holds at
    // the moment it is called.
    ganchovenda().registra([&vistas](QWidget *) {
        Tdm &d = dm();
        vistas << d.tblcupom->text(QStringLiteral("numero")) + QLatin1Char('/') +
                      QString::number(d.tblcupom2->recordCount());
    });
    Tfrmcaixa n;
    ativa(&n);
    EXPECT_TRUE(n.btabrir->isEnabled());
    // Row 1 has no cupom, so A reaches the hook only for row 2 and the list ends with a single
    // entry.
    n.lista->tabela()->gotoKey(1); // no sale: nothing opens
    teste::enviaTecla(n.lista->grade, Qt::Key_A);
    n.lista->tabela()->gotoKey(2);
    teste::enviaTecla(n.lista->grade, Qt::Key_A);
    // Clears the hook before the checks, so no later window finds it registered.
    ganchovenda().registra(nullptr);
    EXPECT_EQ(vistas, QStringList{QStringLiteral("77/1")});
    // After the hook returns, the sale table is closed again and the browser stays on row 2.
    EXPECT_FALSE(dm().tblcupom->isActive());
    EXPECT_EQ(n.lista->tabela()->currentKey(), 2);
}

TEST_F(JanelasCaixa, SummaryWindowsShowTheirFigures)
{
    Tfrmcaixa n;
    ativa(&n);
    n.edtdti->setText(QStringLiteral("01/05/2024"));
    n.edtdtf->setText(QStringLiteral("31/05/2024"));
    // The document filter "NF" narrows the list to row 5 (NF 9).
    n.edtdoc->setText(QStringLiteral("NF"));
    n.btaplicar->click();
    auto *g = n.lista->grade;

    // Daily: one line per day of the period.
    int dias = -1;
    QString acumulado;
    teste::responde([&](QWidget *w) {
        auto *r = como<Tfrmresumod>(w);
        dias = r->lista->grade->model()->rowCount();
        acumulado = r->lista->tabela()->text(QStringLiteral("acumulado"));
        teste::enviaTecla(r->lista->grade, Qt::Key_Escape);
    });
    teste::enviaTecla(g, Qt::Key_F6);
    // F6 still counts the four days of May, although the list shows only the NF row. An acumulado
    // of 100 matches 2 May's inflow alone, without the 10 of 30 April.
    EXPECT_EQ(dias, 4);
    EXPECT_EQ(acumulado, formatavalor(100));
    // Its printed footer copies the totals panel, computed for the list as it stands ("NF").
    EXPECT_EQ(n.saldoanterior->text(), formatavalor(10));
    // 20 is row 5's outflow, the only row in the NF list.
    EXPECT_EQ(n.credito->text(), formatavalor(20));

    // By form and kind: the document field is emptied first; one terminal restricts.
    QStringList terminais;
    QString entradas, entradasCaixa02, anterior;
    // Inside the summary the handler lists the terminals, reads the whole period, filters on index
    // 2 (CAIXA02) and goes back.
    teste::responde([&](QWidget *w) {
        auto *r = como<Tfrmresumocaixa>(w);
        for (int i = 0; i < r->cbterminal->count(); ++i)
            terminais << r->cbterminal->itemText(i);
        entradas = r->edtentradas->text();
        anterior = r->edtanterior->text();
        r->cbterminal->setCurrentIndex(2);
        r->btfiltrar->click();
        entradasCaixa02 = r->edtentradas->text();
        r->btvolta->click();
    });
    // F7 empties the document field first, so the summary covers all of May: inflows of 180.
    // CAIXA02's only row is row 2, with 50.
    teste::enviaTecla(g, Qt::Key_F7);
    EXPECT_EQ(n.edtdoc->text(), QString());
    EXPECT_EQ(terminais, (QStringList{QStringLiteral("Todos"), QStringLiteral("CAIXA01"),
                                      QStringLiteral("CAIXA02")}));
    EXPECT_EQ(entradas, formatavalor(180));
    EXPECT_EQ(anterior, formatavalor(10)); // never computed by hand: still the whole book's
    EXPECT_EQ(entradasCaixa02, formatavalor(50));

    // By account and by cost centre.
    QString saldoContas;
    teste::responde([&](QWidget *w) {
        saldoContas = como<Tfrmresumogeral>(w)->edtsaldo->text();
        w->close();
    });
    teste::enviaTecla(g, Qt::Key_F9);
    // By account: 180 − 50 = 130 over May.
    EXPECT_EQ(saldoContas, formatavalor(130));
    QString operacionais, despesas;
    teste::responde([&](QWidget *w) {
        auto *r = como<Tfrmresumocaixacc>(w);
        operacionais = r->edtoperacionais->text();
        despesas = r->edtdespesas->text();
        w->close();
    });
    teste::enviaTecla(g, Qt::Key_F11);
    EXPECT_EQ(operacionais, formatavalor(150)); // centres 1 and 2; the transfer has none
    // Row 5's outflow of 20 goes to centre 3, the only one with custo true, and shows as negative.
    EXPECT_EQ(despesas, formatavalor(-20));
}

TEST_F(JanelasCaixa, TransferWithTwoTextReceipts)
{
    teste::Escuta escuta;
    // Sends the text receipts of this transfer to the listener.
    impressora(escuta);
    Tfrmtransferencia t;
    ativa(&t);
    EXPECT_TRUE(t.rbwindows->isChecked());
    EXPECT_EQ(t.cbtiposaida->currentText(), QStringLiteral("001 CAIXA"));
    t.edtdescricao->setText(QStringLiteral("DEPOSITO"));
    t.edtvalor->setText(formatavalor(100));
    // No operators yet: nothing happens, nothing is said.
    t.btsalvar->click();
    EXPECT_TRUE(teste::dialogosVistos().isEmpty());

    // Index 1 is the receiving account, later checked as caixa=2 on the inflow row.
    t.cbtipoentrada->setCurrentIndex(1);
    t.edtfuncsaida->setFocus();
    // Code 5 exists, so Return fills JOAO and moves focus to the destination account.
    teste::digita(t.edtfuncsaida, QStringLiteral("5"));
    teste::enviaTecla(t.edtfuncsaida, Qt::Key_Return);
    EXPECT_EQ(t.edtnomefuncsaida->text(), QStringLiteral("JOAO"));
    EXPECT_EQ(t.focusWidget(), t.cbtipoentrada);
    t.edtfuncentrada->setFocus();
    // Code 8 is not among 1, 2, 5 and 7. The queued Return answers the not-found message, and the
    // field is cleared.
    teste::digita(t.edtfuncentrada, QStringLiteral("8"));
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(t.edtfuncentrada, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas().last(),
              QStringLiteral("O cadastro solicitado não foi encontrado !"));
    EXPECT_EQ(t.edtfuncentrada->text(), QString());
    // "...": the lookup fills the destination's code and name.
    teste::responde([](QWidget *w) {
        // In the lookup grid, typing MAR reaches MARIA and Return picks code 7.
        teste::digita(w->findChild<tesorel::ui::Grade *>(), QStringLiteral("MAR"));
        teste::enviaTecla(w->findChild<tesorel::ui::Grade *>(), Qt::Key_Return);
    });
    t.btbuscaentrada->click();
    EXPECT_EQ(t.edtfuncentrada->text(), QStringLiteral("7"));
    EXPECT_EQ(t.edtnomefuncentrada->text(), QStringLiteral("MARIA"));
    EXPECT_EQ(t.edtvalor->text(), formatavalor(100));

    // F7 in the operator field selects the 40-column receipt.
    teste::enviaTecla(t.edtfuncentrada, Qt::Key_F7);
    EXPECT_TRUE(t.rb40->isChecked());
    teste::limpaDialogos();
    teste::respondeTeclas({Qt::Key_Return}); // the transfer
    teste::respondeTeclas({Qt::Key_Return}); // another copy
    teste::respondeTeclas({Qt::Key_Escape}); // no more
    t.btsalvar->click();
    EXPECT_EQ(
        teste::mensagensVistas(),
        (QStringList{QStringLiteral("Será realizada uma transferência de valor de R$ 100,00 !"),
                     QStringLiteral("Imprimir outro comprovante ?!"),
                     QStringLiteral("Imprimir outro comprovante ?!")}));
    // Both sides share id 100 and movimento 101. nro 101 is the outflow from account 1 by operator
    // 5, and nro 102 is the inflow to account 2 by operator 7.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE id=100 AND movimento=101 AND "
                                   "((nro=101 AND saida=100 AND caixa=1 AND operador=5) OR "
                                   "(nro=102 AND entrada=100 AND caixa=2 AND operador=7))")),
              2);
    // Two copies are expected: the first after confirming the transfer, and one more for the
    // single yes. Each copy carries the destination line and the amount in words.
    for (int copia = 0; copia < 2; ++copia) {
        const auto recebido = escuta.recebe(10000);
        ASSERT_TRUE(recebido.has_value()) << copia;
        EXPECT_TRUE(recebido->contains("RECIBO DE TRANSFERENCIA"));
        EXPECT_TRUE(recebido->contains("\r\n7 MARIA\r\n"));
        EXPECT_TRUE(recebido->contains("(cem Reais)"));
    }
    // Nothing more arrives within 300 ms after the Escape.
    EXPECT_FALSE(escuta.recebe(300).has_value());
}

TEST_F(JanelasCaixa, FreeReceiptOfAnOutflow)
{
    teste::Escuta escuta;
    impressora(escuta);
    Tfrmcaixa n;
    ativa(&n);
    // Row 5, an outflow of 20, is current when the receipt opens with the browser as parent. The
    // date, description, document and amount come from that row.
    n.lista->tabela()->gotoKey(5);
    Tfrmrecibo r(&n);
    ativa(&r);
    EXPECT_EQ(r.edtdata->text(), QStringLiteral("05/05/2024"));
    EXPECT_EQ(r.edtdescricao->text(), QStringLiteral("PAGAMENTO FRETE"));
    EXPECT_EQ(r.edtdoc->text(), QStringLiteral("NF 9"));
    EXPECT_EQ(r.edtvalor->text(), formatavalor(20));

    r.edtcodigo->setFocus();
    // Customer 10 exists, so Return fills the name and moves focus to the document field.
    teste::digita(r.edtcodigo, QStringLiteral("10"));
    teste::enviaTecla(r.edtcodigo, Qt::Key_Return);
    EXPECT_EQ(r.edtnome->text(), QStringLiteral("JOSÉ DA SILVA"));
    EXPECT_EQ(r.focusWidget(), r.edtdoc);

    // 80 columns; yes twice to "Imprimir novamente ?!": three copies.
    teste::enviaTecla(r.edtdoc, Qt::Key_F5);
    EXPECT_TRUE(r.rb80->isChecked());
    // Return in the description prints the first copy. Two yes answers to reprint and then Escape
    // make three copies in all.
    teste::respondeTeclas({Qt::Key_Return});
    teste::respondeTeclas({Qt::Key_Return});
    teste::respondeTeclas({Qt::Key_Escape});
    r.edtdescricao->setFocus();
    teste::enviaTecla(r.edtdescricao, Qt::Key_Return);
    // The expected bytes are built from the same receipt functions with the row's values and the
    // company data, and each copy must match them byte for byte.
    Trecibolivre esperado;
    esperado.data = QStringLiteral("05/05/2024");
    esperado.documento = QStringLiteral("NF 9");
    esperado.quantia = 20;
    esperado.valor = formatavalor(20);
    esperado.descricao = QStringLiteral("PAGAMENTO FRETE");
    esperado.nome = QStringLiteral("JOSÉ DA SILVA");
    const QByteArray bytes = arquivorecibo(recibolivre80(empresadocaixa(), esperado));
    for (int copia = 0; copia < 3; ++copia) {
        const auto recebido = escuta.recebe(10000);
        ASSERT_TRUE(recebido.has_value()) << copia;
        EXPECT_EQ(*recebido, bytes);
    }
    EXPECT_TRUE(r.isVisible());                                        // it prints and stays open
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa")), 6); // nothing written

    // The page form goes to the preview when the workstation says so.
    amb->local().exec(QStringLiteral("UPDATE path SET preview=1"));
    QString titulo;
    teste::responde([&titulo](QWidget *w) {
        titulo = QString::fromLatin1(w->metaObject()->className());
        teste::enviaTecla(w, Qt::Key_Escape);
    });
    teste::enviaTecla(r.edtdescricao, Qt::Key_F2);
    r.btsalvar->click();
    EXPECT_EQ(titulo, QStringLiteral("QPrintPreviewDialog"));
}

TEST_F(JanelasCaixa, BalanceComputedTwiceKeepsOneRow)
{
    // Product 1 has stock 2 at cost 10 and price 15: cost 20, sales 30, profit 10. The margins are
    // 10/30 = 33,33 and 10/20 = 50,00. Counting product 2's −1 would give a profit of 7, so the
    // shown figures match product 1 alone.
    amb->executa(QStringLiteral("insert into produtos (codigo,qtde,custo,venda) values "
                                "(1,2,10,15),(2,-1,5,8)"));
    Tfrmbalanco b;
    ativa(&b);
    QStringList vistos;
    // Insert runs twice on the same day. Both calculations show the same figures, and the table
    // keeps one row.
    for (int vez = 0; vez < 2; ++vez) {
        teste::responde([&vistos](QWidget *w) {
            auto *e = como<Tfrmedtbalanco>(w);
            vistos << e->edtlucro->text() + QLatin1Char('/') + e->edtmargemlucro->text() +
                          QLatin1Char('/') + e->edtmargemcusto->text() + QLatin1Char('/') +
                          e->edtdata->text();
            teste::enviaTecla(w, Qt::Key_Escape);
        });
        teste::enviaTecla(b.lista->grade, Qt::Key_Insert);
    }
    EXPECT_EQ(vistos, QStringList(2, QStringLiteral("10,00/33,33/50,00/20/05/2024")));
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM balanco")), 1);
    EXPECT_EQ(b.lbcabecalho->text(), QStringLiteral("Balanço Financeiro"));

    // Return confirms the deletion question that Delete asks.
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(b.lista->grade, Qt::Key_Delete);
    EXPECT_EQ(teste::mensagensVistas().last(),
              QStringLiteral("O balanço selecionado será excluído !"));
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM balanco")), 0);
    teste::enviaTecla(b.lista->grade, Qt::Key_Delete); // nothing selected: nothing asked
    EXPECT_EQ(teste::respostasPendentes(), 0);
}

namespace {

// The forecast window over the small book whose balances were worked out by hand.
class JanelaPrevisao : public ::testing::Test {
protected:
    void SetUp() override
    {
        teste::limpaDialogos();
        // The environment and its hand-worked balances come from livroprevisao, and
        // teste::totalprevisto gives the expected total for each day.
        amb = teste::livroprevisao(tesorel::store::Engine::SQLite);
        amb->cria();
        sessao() = Tsessao();
        sessao().quementrou = sessao().quem = 1;
    }
    void TearDown() override { soltarelogio(); }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

TEST_F(JanelaPrevisao, F4DoCaixaDesenhaOsSaldosOMenorPontoEOsTitulosDoDiaClicado)
{
    Tfrmcaixa n;
    ativa(&n);
    QList<QPointF> total, menor;
    QStringList series, titulos, rotulos;
    teste::responde([&](QWidget *w) {
        auto *f = como<Tfrmprevisao>(w);
        // Sets a 10-day horizon and recalculates before the chart is read.
        f->edtdias->setValue(10);
        f->btcalcula->click();
        for (QAbstractSeries *s : f->grafico->chart()->series())
            series << s->name();
        // serie(-1) is the total line, and menor() holds the lowest point.
        total = f->serie(-1)->points();
        menor = f->menor()->points();
        // A click on the total line at the 21st: the large payable is behind it.
        QChart *c = f->grafico->chart();
        // The second point (21/05) is mapped from chart values to a chart position, then to the
        // scene, then to viewport coordinates for the click.
        const QPointF cena = c->mapToScene(c->mapToPosition(total.at(1), f->serie(-1)));
        QTest::mouseClick(f->grafico->viewport(), Qt::LeftButton, {},
                          f->grafico->mapFromScene(cena));
        rotulos << f->lblmenor->text() << f->lbldia->text();
        for (int i = 0; i < f->grdtitulos->rowCount(); ++i)
            titulos << f->grdtitulos->item(i, 0)->text() + QLatin1Char(' ') +
                           f->grdtitulos->item(i, 3)->text() + QLatin1Char(' ') +
                           f->grdtitulos->item(i, 5)->text() + QLatin1Char(' ') +
                           f->grdtitulos->item(i, 6)->text();
        teste::enviaTecla(w, Qt::Key_Escape);
    });
    teste::enviaTecla(n.lista->grade, Qt::Key_F4);
    ASSERT_EQ(teste::dialogosVistos().size(), 1);

    EXPECT_EQ(series, (QStringList{QStringLiteral("CAIXA"), QStringLiteral("BANCO"),
                                   QStringLiteral("Total"), QStringLiteral("Menor saldo")}));
    const QList<double> esperado = teste::totalprevisto();
    ASSERT_EQ(total.size(), esperado.size());
    for (int i = 0; i < total.size(); ++i) {
        // x holds milliseconds since the epoch, one point per day counted from diaprevisao.
        EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(qint64(total.at(i).x())).date(),
                  teste::diaprevisao.addDays(i));
        EXPECT_EQ(total.at(i).y(), esperado.at(i)) << i;
    }
    ASSERT_EQ(menor.size(), 1);
    // The lowest point is the sixth one, 25/05/2024, at 50,00 as the label says.
    EXPECT_EQ(menor.at(0), total.at(5));
    EXPECT_EQ(rotulos, (QStringList{QStringLiteral("Menor saldo: 50,00 em 25/05/2024"),
                                    QStringLiteral("Títulos de 21/05/2024 - saldo previsto R$ "
                                                   "100,00")}));
    // The clicked day has one title: a payable of −1.500,00 to FORNECEDOR on CAIXA, read from
    // columns 0, 3, 5 and 6.
    EXPECT_EQ(titulos, QStringList{QStringLiteral("Pagar FORNECEDOR -1.500,00 CAIXA")});
}

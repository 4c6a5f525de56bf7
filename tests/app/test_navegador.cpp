/*
 * Drives a browser window built on Tnavegador through key presses, queued dialog answers and
 * direct calls, over a few titles in the cr table, once per storage engine. Tnavteste builds two
 * pages over dm().tblcr: the first has a total, a count of marks and two buttons, and it records
 * how often its opening and search hooks run. The Navegador fixture pins the clock and fills the
 * database before each test, so every window opens on the same five titles. The tests check marks
 * and totals, guarded actions, row colours, a lost connection, search and order, the saved column
 * layout, CSV export and a PDF report.
 */
#include "app/unavegador.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "platform/report/output.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/header_layout.h"
#include "tests/support/ambiente.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using tesorel::store::Engine;
using tesorel::store::Linha;
using tesorel::store::Tabela;

namespace {

// The due dates in cr sit around this day: the 15th is before it, the 20th is on it, and the 30th
// and June 1st are after it. That gives the colour test each of its cases.
const QDate hojeFixo(2024, 5, 20);

// A browser as a module writes one: open titles of "cr" by due date, their totals, marks, a
// search by name, a second page over the same table.
class Tnavteste : public Tnavegador {
public:
    Tnavteste()
        : Tnavegador(QStringLiteral("Teste"), QStringLiteral("Títulos"), nullptr)
    {
        // Page two is a second list over the same table. It is there to see the general search
        // carried across pages.
        QWidget *p1 = adicionapagina(QStringLiteral("Relação de títulos"));
        // The last argument names the file the column layout is kept in. LayoutCsvAndTheListReport
        // resizes a column and expects the next window to read it back from that file.
        lista = crialista(p1, dm().tblcr,
                          {{QStringLiteral("vencimento"), QStringLiteral("Vencimento"), 90},
                           {QStringLiteral("nome"), QStringLiteral("Nome do Cliente"), 200},
                           {QStringLiteral("valor"), QStringLiteral("Valor"), 90}},
                          QStringLiteral("gridteste.cnf"));
        lista->mostrabusca(QStringLiteral("Procurar por ( Nome do Cliente ) F12 - Limpar"));
        // The callback starts from the due-date colours and overrides only the background for a
        // marked row. A marked row keeps its red or blue text, which
        // RowColoursFollowDueDateAndMark checks on row 0.
        lista->grade->setCores([](const Linha &l) {
            CorLinha c = corpelovencimento(l.data(u"vencimento"));
            if (l.booleano(u"marca"))
                c.fundo = QColor(0x87, 0xCE, 0xEB);
            return c;
        });
        // The tests expect "*" to mark the current row, "+" to mark every listed row and "-" to
        // unmark them all.
        usamarcas(lista);
        edtnominal = new QLineEdit(p1);
        edtmarcados = new QLineEdit(p1);
        p1->layout()->addWidget(edtnominal);
        p1->layout()->addWidget(edtmarcados);
        // The sum runs over the table as filtered, so the settled title is left out: 100 + 50 +
        // 25.5 + 10 = 185.5.
        adicionatotal(edtnominal, [this] { return lista->tabela()->sum(QStringLiteral("valor")); });
        adicionacontagem(edtmarcados, [this] { return contamarcados(lista); });
        // The lambda itself only deletes. The first test still expects the total to drop and the
        // next row to become current afterwards, with executa running it.
        btapaga = botao(lista, QStringLiteral("DEL - Apagar"), "btapaga", Qt::Key_Delete, [this] {
            executa(lista, [this] {
                Tabela *t = lista->tabela();
                // The row number is pasted into the SQL as the text read from the current row.
                dm().qru->setSql(QStringLiteral("delete from cr where nro=") +
                                 t->text(QStringLiteral("nro")));
                dm().qru->execSql();
            });
        });
        // Return only counts presses, so a test can see that the key reached this button.
        btaltera = botao(lista, QStringLiteral("ENTER - Alterar"), "btaltera", Qt::Key_Return,
                         [this] { ++alteracoes; });
        p1->layout()->addWidget(btapaga);
        p1->layout()->addWidget(botaocsv(lista));

        QWidget *p2 = adicionapagina(QStringLiteral("Outra página"));
        lista2 = crialista(p2, dm().tblcr, {{QStringLiteral("nome"), QStringLiteral("Nome"), 0}},
                           QString());
        lista2->mostrabusca(QStringLiteral("Procurar por"));
    }

    Tlista *lista, *lista2;
    QLineEdit *edtnominal, *edtmarcados;
    QPushButton *btapaga, *btaltera;
    // Counts calls to abre. The first test shows, hides and shows the window again and still
    // expects 1.
    int aberturas = 0;
    int alteracoes = 0;
    // Every text aplicabusca received, in order. abre passes the empty one.
    QStringList buscas;

protected:
    // The filter is set before the table is reopened on the vencimento index. The list therefore
    // opens in due-date order without settled titles, and the totals are then refreshed.
    void abre() override
    {
        ++aberturas;
        aplicabusca(lista, QString());
        Tabela *t = dm().tblcr;
        t->close();
        t->setIndexName(QStringLiteral("vencimento"));
        t->open();
        totaliza();
    }
    // Every search keeps baixado<>true and adds a name prefix match when there is text. For
    // example, "JOÃO" gives "baixado<>true and textsearch('JOÃO*' in nome)", which leaves only
    // ELISA JOÃO.
    void aplicabusca(Tlista *l, const QString &texto) override
    {
        buscas << texto;
        Tabela *t = l->tabela();
        QString condicao = QStringLiteral("baixado<>true");
        if (!texto.isEmpty())
            condicao += QStringLiteral(" and textsearch('") + texto + QStringLiteral("*' in nome)");
        t->setFilter(condicao);
        t->setFiltered(true);
    }
};

// Each test runs once for every engine listed in the instantiation at the end.
class Navegador : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // Clears the record of dialogs seen, so mensagensVistas lists only this test's messages.
        teste::limpaDialogos();
        fixarelogio(QDateTime(hojeFixo, QTime(10, 0)));
        amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*amb);
        // The PDF report is expected to carry this company name, "LOJA TESTE", in its heading.
        amb->executa(QStringLiteral("insert into sistema (filial,fantasia,razao,cidade,uf) values "
                                    "(1,'LOJA TESTE','LOJA TESTE LTDA','CAMPINAS','SP')"));
        // nro 4 is settled, so no list shows it. The four open titles total 185.5 and, in due-date
        // order, read ANA, BRUNO, CARLA, ELISA.
        amb->executa(QStringLiteral(
            "insert into cr (nro,codigo,nome,vencimento,valor,baixado,anulado,marca) values "
            "(1,10,'ANA SOUZA','2024-05-15',100,false,false,false),"
            "(2,11,'BRUNO LIMA','2024-05-20',50,false,false,false),"
            "(3,12,'CARLA DIAS','2024-05-30',25.5,false,false,false),"
            "(4,13,'DANIEL ALVES','2024-05-10',1000,true,false,false),"
            "(5,14,'ELISA JOÃO','2024-06-01',10,false,false,false)"));
        amb->cria();
    }
    void TearDown() override
    {
        soltarelogio();
    }

    std::unique_ptr<teste::Ambiente> amb;
};

// tblcr is the table the first grid shows, so its name field tells which row is current.
QString nomeAtual()
{
    return dm().tblcr->text(QStringLiteral("nome"));
}

} // namespace

TEST_P(Navegador, MarksAndTotalsComeFromTheDatabaseAfterEveryAction)
{
    Tnavteste n;
    n.show();
    EXPECT_EQ(n.aberturas, 1);
    n.hide();
    n.show(); // coming back after a dialog: the opening work does not run again
    EXPECT_EQ(n.aberturas, 1);
    EXPECT_FALSE(n.paginas->tabBar()->isHidden());
    EXPECT_EQ(n.edtnominal->text(), formatavalor(185.5)); // the settled title is not listed
    EXPECT_EQ(n.edtmarcados->text(), QStringLiteral("0"));

    // Marks ANA SOUZA, the first row in due-date order.
    QTest::keyClick(n.lista->grade, Qt::Key_Asterisk, Qt::NoModifier);
    EXPECT_EQ(n.edtmarcados->text(), QStringLiteral("1"));
    EXPECT_EQ(nomeAtual(), QStringLiteral("ANA SOUZA")); // the row stays current
    teste::digita(n.lista->grade, QStringLiteral("+"));
    // "+" marks all four listed titles.
    EXPECT_EQ(n.edtmarcados->text(), QStringLiteral("4"));
    EXPECT_EQ(
        amb->banco().scalar(QStringLiteral("SELECT count(*) FROM cr WHERE marca=true")).toInt(),
        4); // every listed row, on the screen or not; the settled one is not listed
    teste::digita(n.lista->grade, QStringLiteral("-"));
    EXPECT_EQ(n.edtmarcados->text(), QStringLiteral("0"));
    EXPECT_EQ(n.buscas, QStringList{QString()}); // "*", "+", "-" are no search

    // Deleting through an action: the totals follow, the row after the deleted one is current.
    n.lista->tabela()->setRecNo(2);
    EXPECT_EQ(nomeAtual(), QStringLiteral("BRUNO LIMA"));
    // Record 2 is BRUNO LIMA (50). After the delete the total is 185.5 - 50 = 135.5, and CARLA
    // takes his place.
    teste::enviaTecla(n.lista->grade, Qt::Key_Delete);
    EXPECT_EQ(n.edtnominal->text(), formatavalor(135.5));
    EXPECT_EQ(nomeAtual(), QStringLiteral("CARLA DIAS"));
    // The last row in due-date order is ELISA JOÃO (10).
    n.lista->tabela()->last();
    teste::enviaTecla(n.lista->grade, Qt::Key_Delete); // the last row: the new last one
    EXPECT_EQ(nomeAtual(), QStringLiteral("CARLA DIAS"));

    // Enter and a double click press "ENTER - Alterar"; a disabled button's key does nothing.
    teste::enviaTecla(n.lista->grade, Qt::Key_Return);
    // Enter pressed the Alterar button once.
    EXPECT_EQ(n.alteracoes, 1);
    n.btapaga->setEnabled(false);
    teste::enviaTecla(n.lista->grade, Qt::Key_Delete);
    // The disabled button's Delete does nothing. The total stays at 135.5 - 10 = 125.5, after
    // ELISA's 10 was removed above.
    EXPECT_EQ(n.edtnominal->text(), formatavalor(125.5));
}

// A guarded action asks in order (a row, its state, the access, the question) and says only the
// first that fails; the refusal its work throws is said once and the list read again.
TEST_P(Navegador, AGuardedActionStopsAtTheFirstCheckThatFails)
{
    Tnavteste n;
    n.show();
    int feitas = 0;
    bool autorizado = false;
    // Every check is filled here: a row must exist, no state refusal is set, access reads the
    // local flag, and a question is asked. Each failing case below changes one field from this.
    const Tnavegador::Texige todas{.existe = true,
                                   .semlinha = QStringLiteral("sem linha"),
                                   .recusa = QString(),
                                   .autorizado = [&] { return autorizado; },
                                   .semacesso = QStringLiteral("sem acesso"),
                                   .pergunta = QStringLiteral("confirma ?!")};
    auto faz = [&] { ++feitas; };
    // With existe false the expected message is semlinha, and the state refusal is not reached.
    // Setting existe true next lets "estado" be the message shown.
    Tnavegador::Texige e = todas;
    e.existe = false;
    e.recusa = QStringLiteral("estado");
    // Each refusal shows one message box, which Return answers.
    teste::respondeTeclas({Qt::Key_Return});
    EXPECT_FALSE(n.acao(n.lista, e, faz));
    e.existe = true;
    teste::respondeTeclas({Qt::Key_Return});
    EXPECT_FALSE(n.acao(n.lista, e, faz));
    teste::respondeTeclas({Qt::Key_Return});
    // With autorizado false, the access check fails with semacesso.
    EXPECT_FALSE(n.acao(n.lista, todas, faz));
    autorizado = true;
    teste::respondeTeclas({Qt::Key_Escape}); // "no" to the question
    EXPECT_FALSE(n.acao(n.lista, todas, faz));
    EXPECT_EQ(teste::mensagensVistas(),
              (QStringList{QStringLiteral("sem linha"), QStringLiteral("estado"),
                           QStringLiteral("sem acesso"), QStringLiteral("confirma ?!")}));
    EXPECT_EQ(feitas, 0);

    // Clears the seen messages, so the next list starts with this call's question.
    teste::limpaDialogos();
    teste::respondeTeclas({Qt::Key_Return});
    EXPECT_TRUE(n.acao(n.lista, todas, faz));
    EXPECT_EQ(feitas, 1);
    // The work's refusal, once; the list reads the database again.
    amb->executa(QStringLiteral("update cr set valor=200 where nro=1"));
    teste::respondeTeclas({Qt::Key_Return});
    // With an empty Texige nothing is asked. Only the thrown Terro's text is shown, once, and acao
    // returns false.
    EXPECT_FALSE(n.acao(n.lista, {}, [] { throw Terro(QStringLiteral("recusado")); }));
    EXPECT_EQ(teste::mensagensVistas(),
              (QStringList{QStringLiteral("confirma ?!"), QStringLiteral("recusado")}));
    EXPECT_EQ(n.edtnominal->text(), formatavalor(285.5));
}

TEST_P(Navegador, RowColoursFollowDueDateAndMark)
{
    Tnavteste n;
    n.show();
    QTest::keyClick(n.lista->grade, Qt::Key_Asterisk, Qt::NoModifier); // marks ANA SOUZA
    const QAbstractItemModel *m = n.lista->grade->model();
    // Column 1 is the name. In due-date order the rows are ANA (15th), BRUNO (20th) and CARLA
    // (30th), against hojeFixo, the 20th.
    auto cor = [m](int linha, int papel) { return m->index(linha, 1).data(papel).value<QColor>(); };
    EXPECT_EQ(cor(0, Qt::ForegroundRole), QColor(Qt::red));          // due before today
    EXPECT_EQ(cor(1, Qt::ForegroundRole), QColor(Qt::blue));         // due today
    EXPECT_FALSE(m->index(2, 1).data(Qt::ForegroundRole).isValid()); // later
    EXPECT_EQ(cor(0, Qt::BackgroundRole), QColor(0x87, 0xCE, 0xEB));
    EXPECT_FALSE(m->index(1, 1).data(Qt::BackgroundRole).isValid());
}

// The server's connection lost under an open browser: the key that met it brings the message
// (what the program's error box shows), and the next key does its work over a new connection.
TEST_P(Navegador, AfterALostConnectionTheNextKeyWorks)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "a server's connection only";
    Tnavteste n;
    n.show();
    // Ends the server-side session of dbdados while the window is open.
    teste::derrubaSessao(dm().dbdados);
    // The key that meets the dropped session throws ConexaoPerdida out of keyClick. Reaching
    // ADD_FAILURE means it did not throw.
    try {
        QTest::keyClick(n.lista->grade, Qt::Key_Asterisk, Qt::NoModifier);
        ADD_FAILURE() << "no error";
    } catch (const tesorel::store::ConexaoPerdida &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QStringLiteral("A conexão com o servidor do banco de dados foi perdida")))
            << e.what();
    }
    // The failed key marked nothing. This key marks ANA, and the database then holds exactly one
    // mark.
    QTest::keyClick(n.lista->grade, Qt::Key_Asterisk, Qt::NoModifier);
    EXPECT_EQ(n.edtmarcados->text(), QStringLiteral("1"));
    EXPECT_EQ(
        amb->banco().scalar(QStringLiteral("SELECT count(*) FROM cr WHERE marca=true")).toInt(), 1);
    // Deletes ANA (100) over the new connection: 185.5 - 100 = 85.5.
    teste::enviaTecla(n.lista->grade, Qt::Key_Delete);
    EXPECT_EQ(n.edtnominal->text(), formatavalor(85.5));
}

TEST_P(Navegador, TheGeneralSearchFollowsThePagesAndTheRowStaysThroughANewOrder)
{
    Tnavteste n;
    n.show();
    // Record 3 in due-date order is CARLA. In name order (ANA, BRUNO, CARLA, ELISA) she is record
    // 3 as well.
    n.lista->tabela()->setRecNo(3);
    EXPECT_EQ(nomeAtual(), QStringLiteral("CARLA DIAS"));
    n.ordena(n.lista, QStringLiteral("nome"));
    EXPECT_EQ(nomeAtual(), QStringLiteral("CARLA DIAS"));
    EXPECT_EQ(n.lista->tabela()->recNo(), 3);
    n.atualiza(n.lista);
    EXPECT_EQ(nomeAtual(), QStringLiteral("CARLA DIAS"));

    // Letters typed in the grid go to the general search, upper-cased.
    teste::digita(n.lista->grade, QStringLiteral("joão"));
    EXPECT_EQ(n.buscageral(), QStringLiteral("JOÃO"));
    EXPECT_EQ(n.lista->edtbusca->text(), QStringLiteral("JOÃO"));
    EXPECT_EQ(n.lista->tabela()->recordCount(), 1);
    EXPECT_EQ(nomeAtual(), QStringLiteral("ELISA JOÃO"));

    // Switching pages carries the search to page two's box and applies it there, as the last entry
    // of buscas shows.
    n.paginas->setCurrentIndex(1);
    EXPECT_EQ(n.listaatual(), n.lista2);
    EXPECT_EQ(n.lista2->edtbusca->text(), QStringLiteral("JOÃO"));
    EXPECT_EQ(n.buscas.last(), QStringLiteral("JOÃO"));
    teste::enviaTecla(n.lista2->grade, Qt::Key_Backspace);
    EXPECT_EQ(n.lista2->edtbusca->text(), QStringLiteral("JOÃ"));
    // F12 clears the search, and page one's list goes back to all four open titles.
    teste::enviaTecla(n.lista2->grade, Qt::Key_F12);
    EXPECT_EQ(n.buscageral(), QString());
    EXPECT_EQ(n.lista->tabela()->recordCount(), 4);

    // Escape closes the window as rejected.
    teste::enviaTecla(n.lista2->grade, Qt::Key_Escape);
    EXPECT_EQ(n.result(), QDialog::Rejected);
}

TEST_P(Navegador, LayoutCsvAndTheListReport)
{
    {
        Tnavteste n;
        n.show();
        // The next window is expected to find this width of 333 again, after close writes the
        // layout.
        n.lista->grade->horizontalHeader()->resizeSection(1, 333);
        // CSV: the file the user names, with the grid's rows.
        const QString csv = QDir::current().filePath(QStringLiteral("titulos"));
        // The file dialog is answered with a path that has no extension. The written file is
        // expected with ".csv" added.
        teste::responde([csv](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(d, nullptr);
            auto *nome = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            nome->setFocus();
            nome->setText(csv);
            QTest::keyClick(nome, Qt::Key_Return);
        });
        teste::respondeTeclas({Qt::Key_Return}); // "Os dados foram exportados para ..."
        n.findChild<QPushButton *>(QStringLiteral("btexportar"))->click();
        QFile f(csv + QStringLiteral(".csv"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray conteudo = f.readAll();
        // The header comes from the column titles, separated by ";" with a trailing ";" and CRLF.
        // The filter keeps DANIEL ALVES out of the file.
        EXPECT_TRUE(conteudo.startsWith("Vencimento;Nome do Cliente;Valor;\r\n"));
        EXPECT_TRUE(conteudo.contains("BRUNO LIMA;"));
        EXPECT_FALSE(conteudo.contains("DANIEL ALVES"));
        n.close(); // the layout is written
    }
    // A second window, opened after the first one is destroyed at the closing brace.
    Tnavteste n;
    n.show();
    EXPECT_TRUE(n.lista->guardacolunas->restoredFromFile());
    EXPECT_EQ(n.lista->grade->horizontalHeader()->sectionSize(1), 333);

    Trelatorio l(QStringLiteral("Contas a receber"),
                 QStringLiteral("Do período de 01/05/2024 a 31/05/2024"));
    // The total is read back from the on-screen box, so the PDF's "185,50" is the same figure as
    // edtnominal.
    l.fonte(n.lista->tabela())
        .coluna(QStringLiteral("Nome"), QStringLiteral("nome"))
        .coluna(QStringLiteral("Valor"), QStringLiteral("valor"), 30, Tformato::direita)
        .total(QStringLiteral("Total nominal R$"), valordotexto(n.edtnominal->text()));
    const QString pdf = QDir::current().filePath(QStringLiteral("lista.pdf"));
    const auto r = gravarelatoriopdf(l, pdf);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The PDF's text is checked only where pdftotext can run. The file itself was already required
    // to be written.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is missing (scripts/deps --test)";
    QProcess p;
    // "-layout" keeps the lines together, and "-" sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *esperado : {"LOJA TESTE", "Contas a receber", "Do período de 01/05/2024",
                                 "ANA SOUZA", "ELISA JOÃO", "Total nominal R$", "185,50"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_FALSE(texto.contains(QStringLiteral("DANIEL ALVES")));
}

// ambosMotores supplies the engines, and nomeMotor names each instance.
INSTANTIATE_TEST_SUITE_P(Motores, Navegador, teste::ambosMotores(), teste::nomeMotor);

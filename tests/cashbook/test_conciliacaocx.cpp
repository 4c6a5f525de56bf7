// The reconciliation window driven by keys: a statement imported through the open dialog, a
// suggestion confirmed with Enter, a bank fee made into a cash entry with F6.
#include "app/usessao.h"
#include "cashbook/uconciliacaocx.h"
#include "common/relogio.h"
#include "tests/support/ambiente.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Fixture on SQLite only, with one account, one cost centre and one cash row, so the statement's
// lines have a single row to be matched against.
class JanelaConciliacao : public ::testing::Test {
protected:
    void SetUp() override
    {
        teste::limpaDialogos();
        // The clock is fixed here and released in TearDown.
        fixarelogio(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        // contacaixa 1 and cccaixa 2 are what the F6 entry is checked against at the end: caixa=1
        // and cc=2.
        amb->executa(QStringLiteral("insert into sistema (filial,movimento,contacaixa,cccaixa) "
                                    "values (1,500,1,2)"));
        amb->executa(QStringLiteral("insert into contas (codigo,descricao) values (1,'ITAU')"));
        amb->executa(QStringLiteral("insert into cc (codigo,descricao) values (2,'BANCOS')"));
        // Row 10 carries document '123', which is why the first statement line shows as suggested
        // by document.
        amb->executa(QStringLiteral(
            "insert into caixa (nro,data,descricao,documento,entrada,saida,caixa,id) values "
            "(10,'2026-12-15','DEPOSITO','123',150,0,1,1)"));
        amb->cria();
        sessao() = Tsessao();
        sessao().quem = 7;
    }
    void TearDown() override
    {
        teste::limpaDialogos();
        soltarelogio();
    }
    int conta(const QString &sql) { return amb->banco().scalar(sql).toInt(); }
    std::unique_ptr<teste::Ambiente> amb;
};

// Column 4 of the statement grid holds the status text of that line.
QString situacao(const Tfrmconciliacao &f, int linha)
{
    return f.gridextrato->item(linha, 4)->text();
}

} // namespace

TEST_F(JanelaConciliacao, ImportConfirmAndMakeAnEntryByKeys)
{
    Tfrmconciliacao f;
    f.show();
    QApplication::setActiveWindow(&f);
    EXPECT_EQ(f.cbconta->currentText(), QStringLiteral("001 ITAU"));
    EXPECT_EQ(f.gridextrato->rowCount(), 0);

    // The answers are queued before F2 is sent: the file path plus Return for the open dialog,
    // then Return for the message that follows.
    teste::respondeTexto(qEnvironmentVariable("TESOREL_FONTES") +
                             QStringLiteral("/tests/platform/extratos/itau_sgml_cp1252.ofx"),
                         {Qt::Key_Return});
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.gridextrato, Qt::Key_F2);
    // value(1) is the second message seen; if fewer were shown it yields an empty string and the
    // check fails without crashing.
    EXPECT_EQ(teste::mensagensVistas().value(1),
              QStringLiteral("4 linha(s) nova(s) importada(s); 1 já importada(s) antes ou "
                             "repetida(s) no arquivo !"));
    // The file has five lines, but the fee appears twice in it, so four rows are shown.
    ASSERT_EQ(f.gridextrato->rowCount(), 4);
    EXPECT_EQ(situacao(f, 0), QStringLiteral("Sugerido (documento)"));
    EXPECT_EQ(situacao(f, 1), QStringLiteral("Sem lançamento"));

    // Focus and current cell are set first so that Return confirms row 0.
    f.gridextrato->setFocus();
    f.gridextrato->setCurrentCell(0, 0);
    teste::enviaTecla(f.gridextrato, Qt::Key_Return);
    EXPECT_EQ(situacao(f, 0), QStringLiteral("Conciliado"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tesorel_extrato where caixa=10")), 1);

    // Down stays in the statement: the fee, made into an entry of the cost centre chosen.
    teste::enviaTecla(f.gridextrato, Qt::Key_Down);
    EXPECT_EQ(f.gridextrato->currentRow(), 1);
    teste::enviaTecla(f.gridextrato, Qt::Key_F6);
    EXPECT_EQ(situacao(f, 1), QStringLiteral("Conciliado"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where saida=12.5 and caixa=1 and "
                                   "cc=2 and id=1")),
              1);
    // The two remaining lines have no cash row in this book, so no suggestion is left.
    EXPECT_TRUE(f.lbtotais->text().contains(QStringLiteral("0 sugestão(ões), 2 linha(s) sem "
                                                           "lançamento")))
        << f.lbtotais->text().toStdString();
}

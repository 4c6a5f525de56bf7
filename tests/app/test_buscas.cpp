/*
 * Tests the search dialogs for forms of payment, cost centres, employees and cities against an
 * SQLite environment filled in SetUp. Each dialog positions or filters a table of dm() (or of
 * dmr() for the online city list) as keys reach its grid. The tests then read that table, since it
 * is what the caller gets. Typing into the grid builds the search line edtbusca, which keeps
 * letters only and uppercases them.
 */
#include "app/ubuscas.h"
#include "platform/ui/campo.h"
#include "platform/ui/grade.h"
#include "tests/support/ambiente.h"
#include "tests/support/modal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class Buscas : public ::testing::Test {
protected:
    void SetUp() override
    {
        teste::limpaDialogos();
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        // Payment form 2 has no description, so the dialog lists only two forms.
        amb->executa(QStringLiteral(
            "insert into formas (codigo,descricao) values (1,'DINHEIRO'),(2,null),(3,'CHEQUE')"));
        amb->executa(QStringLiteral(
            "insert into cc (codigo,descricao) values (1,'VENDAS'),(2,'ADMINISTRACAO')"));
        amb->executa(QStringLiteral(
            "insert into funcion (codigo,nome) values (1,'ANA'),(2,'BRUNO'),(3,'BEATRIZ')"));
        // Three of the cities are in SP, so the caller's filter uf='SP' leaves three rows. SANTO
        // ANDRE sorts before SANTOS because a space comes before "S".
        amb->executa(QStringLiteral(
            "insert into cidades (id,uf,codigo,cidade) values ('3550308','SP',1,'SAO PAULO'),"
            "('3548500','SP',2,'SANTOS'),('4314902','RS',3,'PORTO ALEGRE'),('3304557','RJ',4,'RIO "
            "DE JANEIRO'),"
            "('2611606','PE',5,'RECIFE'),('3547809','SP',6,'SANTO ANDRE')"));
        amb->cria();
    }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

TEST_F(Buscas, FormOfPaymentChosenOrCancelled)
{
    {
        Tfrmbuscaforma f;
        f.show();
        EXPECT_EQ(dm().tblformas->recordCount(), 2); // the one with no description is left out
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Formas de Pagamento"));
        // Rows come in code order, DINHEIRO then CHEQUE, so one Down makes CHEQUE current before
        // Return accepts.
        teste::enviaTecla(f.dbgrid, Qt::Key_Down);
        teste::enviaTecla(f.dbgrid, Qt::Key_Return);
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(dm().tblformas->text(QStringLiteral("descricao")), QStringLiteral("CHEQUE"));
    }
    {
        Tfrmbuscaforma f;
        f.show();
        teste::enviaTecla(f.dbgrid, Qt::Key_Escape);
        EXPECT_EQ(f.result(), QDialog::Rejected);
        // Esc leaves the table empty, so a caller reading descricao after a cancel gets an empty
        // string rather than whatever row was current.
        EXPECT_EQ(dm().tblformas->recordCount(), 0);
        EXPECT_EQ(dm().tblformas->text(QStringLiteral("descricao")), QString());
    }
}

TEST_F(Buscas, CostCentresByDescriptionAndTheirCancel)
{
    Tfrmbuscacc f;
    f.show();
    // In description order, ADMINISTRACAO (code 2) comes before VENDAS (code 1) and opens as the
    // current row, with the focus in the grid.
    EXPECT_EQ(dm().tblcc->text(QStringLiteral("descricao")), QStringLiteral("ADMINISTRACAO"));
    EXPECT_EQ(f.focusWidget(), f.dbgrid);
    f.btvolta->click();
    // Cancelling sets a filter that no code matches.
    EXPECT_EQ(dm().tblcc->filter(), QStringLiteral("codigo=-999"));
    EXPECT_EQ(dm().tblcc->recordCount(), 0);
}

TEST_F(Buscas, EmployeeSearchLineNeverHoldsAPrefixThatMatchesNobody)
{
    Tfrmbuscafunc f;
    f.show();
    // The letter is uppercased, and "B" lands on BEATRIZ, which sorts before BRUNO.
    teste::digita(f.dbgrid, QStringLiteral("b"));
    EXPECT_EQ(f.edtbusca->text(), QStringLiteral("B"));
    EXPECT_EQ(dm().tblfuncion->text(QStringLiteral("nome")), QStringLiteral("BEATRIZ"));
    teste::digita(f.dbgrid, QStringLiteral("r"));
    EXPECT_EQ(dm().tblfuncion->text(QStringLiteral("nome")), QStringLiteral("BRUNO"));
    teste::digita(f.dbgrid, QStringLiteral("x")); // "BRX" matches nobody
    // The letter that matches nobody is dropped, so BRUNO stays current.
    EXPECT_EQ(f.edtbusca->text(), QStringLiteral("BR"));
    // Backspace removes one letter from the search line.
    teste::enviaTecla(f.dbgrid, Qt::Key_Backspace);
    EXPECT_EQ(f.edtbusca->text(), QStringLiteral("B"));
    teste::enviaTecla(f.dbgrid, Qt::Key_Escape);
    EXPECT_EQ(dm().tblfuncion->recordCount(), 0);
}

TEST_F(Buscas, CitySearchPrefixThenWordsAndTheCallersFilter)
{
    Tfrmbuscacidades f;
    f.filtro = QStringLiteral("uf='SP'");
    f.show();
    // The caller's filter applies as soon as the dialog opens.
    EXPECT_EQ(dm().tblcidades->recordCount(), 3);
    teste::digita(f.dbgrid, QStringLiteral("san"));
    // "SAN" is a prefix of both SANTO ANDRE and SANTOS, and the first in name order is chosen.
    EXPECT_EQ(dm().tblcidades->text(QStringLiteral("cidade")), QStringLiteral("SANTO ANDRE"));
    EXPECT_EQ(dm().tblcidades->recordCount(), 3); // found by prefix: nothing else changes
    teste::enviaTecla(f.dbgrid, Qt::Key_Backspace);
    teste::enviaTecla(f.dbgrid, Qt::Key_Backspace);
    teste::enviaTecla(f.dbgrid, Qt::Key_Backspace);
    EXPECT_EQ(dm().tblcidades->recordCount(),
              6); // empty line: no filter at all, not even the caller's
    teste::digita(f.dbgrid, QStringLiteral("pa12ulo")); // digits are ignored
    EXPECT_EQ(f.edtbusca->text(), QStringLiteral("PAULO"));
    EXPECT_EQ(dm().tblcidades->recordCount(), 1); // found inside a name: filtered by word
    EXPECT_EQ(dm().tblcidades->text(QStringLiteral("cidade")), QStringLiteral("SAO PAULO"));
    for (int i = 0; i < 5; ++i)
        teste::enviaTecla(f.dbgrid, Qt::Key_Backspace);
    teste::digita(f.dbgrid, QStringLiteral("são")); // the names are kept without accents
    EXPECT_EQ(f.edtbusca->text(), QStringLiteral("SAO"));
    teste::enviaTecla(f.dbgrid, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // 3550308 is SAO PAULO's id in SetUp.
    EXPECT_EQ(dm().tblcidades->text(QStringLiteral("id")), QStringLiteral("3550308"));
}

TEST_F(Buscas, OnlineCityListAndItsCancel)
{
    Tdmr &r = dmr();
    // The online list is filled here by hand, so no server is needed.
    for (const auto &[codigo, cidade] : {std::pair{1, "CURITIBA"}, std::pair{2, "LONDRINA"}}) {
        r.cdscidades->append();
        r.cdscidades->setValue(QStringLiteral("codigo"), codigo);
        r.cdscidades->setValue(QStringLiteral("cidade"), QString::fromLatin1(cidade));
        r.cdscidades->post();
    }
    Tfrmbuscacidades f;
    f.online = true;
    f.show();
    teste::digita(f.dbgrid, QStringLiteral("drin"));
    // "DRIN" is inside LONDRINA, not at its start, so the list is filtered by word down to one
    // row.
    EXPECT_EQ(r.cdscidades->recordCount(), 1);
    EXPECT_EQ(r.cdscidades->text(QStringLiteral("cidade")), QStringLiteral("LONDRINA"));
    teste::enviaTecla(f.dbgrid, Qt::Key_Escape);
    // The online list is cancelled the same way as the local tables.
    EXPECT_EQ(r.cdscidades->filter(), QStringLiteral("codigo=-999"));
    EXPECT_EQ(r.cdscidades->recordCount(), 0);
}

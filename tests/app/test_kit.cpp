// The kit's small pieces every window shares: the filter period and the lists of codes.
#include "app/ucodigos.h"
#include "app/ujanela.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "tests/support/ambiente.h"

#include <QComboBox>
#include <QWidget>
#include <gtest/gtest.h>

using tesorel::store::Engine;

namespace {

void sai(tesorel::ui::Campo *c)
{
    Q_EMIT c->saida();
}

} // namespace

// An empty or invalid date reads as this month's first or last day, and is written so when the box
// is left; a date typed short is written whole.
TEST(Kit, TheFilterPeriodReadsAsThisMonthWhereItHoldsNoDate)
{
    fixarelogio(QDateTime(QDate(2024, 2, 10), QTime(9, 0)));
    QWidget pai;
    Tperiodo p;
    p.cria(&pai);
    EXPECT_EQ(p.edtdti->objectName(), QStringLiteral("edtdti"));
    EXPECT_EQ(p.inicio(), QDate(2024, 2, 1));
    EXPECT_EQ(p.fim(), QDate(2024, 2, 29));
    p.edtdti->setText(QStringLiteral("31/02/2024"));
    sai(p.edtdti);
    EXPECT_EQ(p.edtdti->text(), QStringLiteral("01/02/2024"));
    p.edtdti->setText(QStringLiteral("5/1/24"));
    p.edtdtf->setText(QString());
    p.valida();
    EXPECT_EQ(p.edtdti->text(), QStringLiteral("05/01/2024"));
    EXPECT_EQ(p.edtdtf->text(), QStringLiteral("29/02/2024"));
    p.edtdtf->setText(QStringLiteral("01/01/2099"));
    p.mes();
    EXPECT_EQ(p.fim(), QDate(2024, 2, 29));
    soltarelogio();
}

// "001 DESCRIÇÃO": the code's last three digits; an item that starts with no number holds no code
// (-1), "000" holds code 0.
TEST(Kit, AListOfCodesKnowsTheCodeOfEachItem)
{
    EXPECT_EQ(itemdecodigo(7, QStringLiteral("CAIXA")), QStringLiteral("007 CAIXA"));
    EXPECT_EQ(itemdecodigo(1234, QStringLiteral("X")), QStringLiteral("234 X"));
    const struct {
        const char *item;
        int codigo;
    } casos[] = {{"042 BANCO", 42}, {"000 - Tudo", 0}, {"", -1}, {"Todos", -1}, {"7 X", -1}};
    for (const auto &c : casos)
        EXPECT_EQ(codigodalista(QString::fromUtf8(c.item)), c.codigo) << c.item;
}

// Filled from the table afresh (its filter and order dropped), the code's item current, else the
// first; selecting a code no item has leaves the list as it was.
TEST(Kit, AListOfCodesIsFilledFromItsTableAndSelectsByCode)
{
    teste::Ambiente amb(Engine::SQLite);
    amb.executa(QStringLiteral("insert into contas (codigo,descricao) values (3,'BANCO'),"
                               "(1,'CAIXA'),(12,'COFRE')"));
    Tdm &d = amb.cria();
    d.tblcontas->setFilter(QStringLiteral("codigo=12"));
    d.tblcontas->setFiltered(true);
    d.tblcontas->open();
    QComboBox lista;
    listacodigos(&lista, d.tblcontas, 3);
    ASSERT_EQ(lista.count(), 3);
    EXPECT_EQ(lista.itemText(0), QStringLiteral("001 CAIXA"));
    EXPECT_EQ(lista.currentText(), QStringLiteral("003 BANCO"));
    EXPECT_FALSE(selecionacodigo(&lista, 99));
    EXPECT_EQ(lista.currentText(), QStringLiteral("003 BANCO"));
    EXPECT_TRUE(selecionacodigo(&lista, 12));
    EXPECT_EQ(lista.currentText(), QStringLiteral("012 COFRE"));
    listacodigos(&lista, d.tblcontas, 99);
    EXPECT_EQ(lista.currentIndex(), 0);
}

/*
 * Tests of the aging report, which sorts open receivable or payable titles into bands of days late
 * as of a date, one row per customer and a totals row. A fixture fills a database whose titles
 * fall on the edges of each default band, and the tests trace those amounts through the computed
 * grid, through bands typed by the user, through a PDF read back as text and through the window's
 * CSV export. A separate test checks the band parser's refusal messages. The clock is fixed first
 * in each case, so "today" is always the fixture's date.
 */
#include "common/relogio.h"
#include "data/udm.h"
#include "platform/core/terro.h"
#include "platform/ui/csv_export.h"
#include "receivables/uaging.h"
#include "receivables/ujanelaaging.h"
#include "tests/support/ambiente.h"
#include "tests/support/modal.h"
#include "tests/support/pdf.h"

#include <QDir>
#include <QLineEdit>
#include <QStandardItemModel>
#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

// 2024 is a leap year, so February has 29 days: a title due 14/02 is 15 + 15 = 30 days late on
// this date, and one due 16/12/2023 is 15 + 31 + 29 + 15 = 90.
const QDate dia0(2024, 3, 15);

// Open on 15/03/2024, days late in brackets:
//   ANA   (10): 100,00 due that day [0], 10,00 [1], 20,00 [30], 40,00 [31];
//   BRUNO (11):  80,00 [90], 160,00 [91], and 5,00 [14] settled only on 20/03 (open on the date).
// Out: BRUNO's 200,00 settled on 10/03, ANA's 300,00 voided, ANA's 700,00 issued on 16/03.
// Payables: CARLOS (20) 50,00 due 16/03 [-1], 70,00 due 01/01 [74]; 90,00 paid on 01/03 (out).
class Aging : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // Fixed before the environment is built, so anything reading the clock during setup sees
        // the same date as the tests.
        fixarelogio(QDateTime(dia0, QTime(9, 0)));
        amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*amb);
        amb->executa(QStringLiteral("insert into sistema (fantasia,razao,filial) values "
                                    "('LOJA TESTE','LOJA TESTE LTDA',1)"));
        amb->executa(QStringLiteral(
            "insert into cliente (codigo,nome,cliente,fornecedor) values "
            "(10,'ANA',true,false),(11,'BRUNO',true,false),(20,'CARLOS',false,true)"));
        // Title 7 was settled on 20/03, after the date, so on 15/03 it still counts as open at 14
        // days late; title 8 was settled before the date, title 9 is voided and title 10 is issued
        // after it, so none of the three counts on 15/03.
        amb->executa(QStringLiteral(
            "insert into cr (nro,codigo,nome,data,vencimento,valor,baixado,anulado,dtbaixa) values "
            "(1,10,'ANA','2024-01-01','2024-03-15',100,false,false,null),"
            "(2,10,'ANA','2024-01-01','2024-03-14',10,false,false,null),"
            "(3,10,'ANA','2024-01-01','2024-02-14',20,false,false,null),"
            "(4,10,'ANA','2024-01-01','2024-02-13',40,false,false,null),"
            "(5,11,'BRUNO','2023-10-01','2023-12-16',80,false,false,null),"
            "(6,11,'BRUNO','2023-10-01','2023-12-15',160,false,false,null),"
            "(7,11,'BRUNO','2024-01-01','2024-03-01',5,true,false,'2024-03-20'),"
            "(8,11,'BRUNO','2024-01-01','2024-03-01',200,true,false,'2024-03-10'),"
            "(9,10,'ANA','2024-01-01','2024-03-01',300,false,true,null),"
            "(10,10,'ANA','2024-03-16','2024-03-01',700,false,false,null)"));
        amb->executa(QStringLiteral(
            "insert into cp (nro,codigo,nome,data,vencimento,valor,baixado,dtbaixa) values "
            "(1,20,'CARLOS','2024-01-01','2024-03-16',50,false,null),"
            "(2,20,'CARLOS','2024-01-01','2024-01-01',70,false,null),"
            "(3,20,'CARLOS','2024-01-01','2024-01-01',90,true,'2024-03-01')"));
        amb->cria();
    }

    std::unique_ptr<teste::Ambiente> amb;
};

struct Esperado {
    qint64 codigo;
    QList<double> valores;
    double total;
};

// Size is asserted, not expected, so that a wrong count stops the case before the loop reads past
// the end of either list; band values are compared as exact lists, the row total with a tolerance.
void confere(const Taging &a, const QList<Esperado> &linhas, const QList<double> &totais)
{
    ASSERT_EQ(a.linhas.size(), linhas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.linhas.at(i).codigo, linhas.at(i).codigo);
        EXPECT_EQ(a.linhas.at(i).valores, linhas.at(i).valores);
        EXPECT_DOUBLE_EQ(a.linhas.at(i).total, linhas.at(i).total);
    }
    EXPECT_EQ(a.totais, totais);
}

TEST_P(Aging, TitlesLandInTheirBandsAndEditedBandsMoveThem)
{
    // A customer renamed between titles is shown by the name on the latest title counted.
    amb->executa(QStringLiteral("update cr set nome='ANA MARIA' where nro=4"));
    // ANA: 100 due today (0 days) is not yet due; 10 (1 day) + 20 (30 days) = 30 in 1-30; 40 (31
    // days) in 31-60. BRUNO: 5 (14 days) in 1-30, 80 (90) in 61-90, 160 (91) above 90. The grand
    // total is 170 + 245 = 415.
    const Taging r = calculaaging(Tcarteira::receber, dia0, faixaspadrao());
    EXPECT_EQ(r.colunas().join(u'|'),
              QStringLiteral("A vencer|1 a 30 dias|31 a 60 dias|61 a 90 dias|Acima de 90 dias"));
    confere(r, {{10, {100, 30, 40, 0, 0}, 170}, {11, {0, 5, 0, 80, 160}, 245}},
            {100, 35, 40, 80, 160});
    EXPECT_DOUBLE_EQ(r.total, 415);
    EXPECT_EQ(r.linhas.at(0).nome, QStringLiteral("ANA MARIA"));

    // Bands may be separated by a newline as well as ';', with surrounding spaces ignored. Here 1
    // and 14 days fall in 1-15, 30, 31 and 90 fall in 16-90, and 91 falls in 91+.
    const Tleiturafaixas editadas = lefaixas(QStringLiteral("1-15;16-90\n 91+"));
    ASSERT_TRUE(editadas.erro.isEmpty()) << editadas.erro.toStdString();
    confere(calculaaging(Tcarteira::receber, dia0, editadas.faixas),
            {{10, {100, 10, 60, 0}, 170}, {11, {0, 5, 80, 160}, 245}}, {100, 15, 140, 160});

    // A day later everything ages by one (the title due on the date is late, 30 becomes 31, 90
    // becomes 91) and ANA's title issued on 16/03 comes in, 15 days late.
    const Taging depois = calculaaging(Tcarteira::receber, dia0.addDays(1), faixaspadrao());
    // On 16/03 ANA's 1-30 band holds 100 (1 day) + 10 (2) + 700 (15) = 810, and 20 (31) + 40 (32)
    // = 60 move to 31-60. BRUNO's 80 (91) joins 160 (92) above 90. Title 7 is still open and now
    // 15 days late.
    confere(depois, {{10, {0, 810, 60, 0, 0}, 870}, {11, {0, 5, 0, 0, 240}, 245}},
            {0, 815, 60, 0, 240});
    EXPECT_EQ(depois.linhas.at(0).nome, QStringLiteral("ANA"));

    // CARLOS: 50 due 16/03 is one day ahead, so not yet due; 70 due 01/01 is 31 + 29 + 14 = 74
    // days late, so it lands in 61-90; the 90 paid on 01/03 is left out.
    confere(calculaaging(Tcarteira::pagar, dia0, faixaspadrao()), {{20, {50, 0, 0, 70, 0}, 120}},
            {50, 0, 0, 70, 0});
    // A band list whose last band has an end is refused with an exception, so titles later than
    // its end could never be left out silently.
    EXPECT_THROW(calculaaging(Tcarteira::pagar, dia0, {{1, 30}}), Terro);
}

TEST_P(Aging, ReportReadBackFromPdf)
{
    // Written in the working directory, then read back page by page; simplified() collapses the
    // runs of spaces between cells, so each row can be matched as single-spaced text.
    const QString pdf = QDir::current().filePath(QStringLiteral("aging.pdf"));
    const auto r =
        gravarelatoriopdf(Tqraging(calculaaging(Tcarteira::receber, dia0, faixaspadrao())), pdf);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString texto = teste::paginasDoPdf(pdf).join(QLatin1Char('\n')).simplified();
    for (const char *esperado :
         {"LOJA TESTE", "Aging de contas a receber", "Posição em 15/03/2024",
          "Código Cliente A vencer 1 a 30 dias 31 a 60 dias 61 a 90 dias Acima de 90 dias Total",
          "10 ANA 100,00 30,00 40,00 0,00 0,00 170,00",
          "11 BRUNO 0,00 5,00 0,00 80,00 160,00 245,00",
          "TOTAL 100,00 35,00 40,00 80,00 160,00 415,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n"
                                                                 << texto.toStdString();
}

// Every Aging case runs once for each database engine that ambosMotores yields.
INSTANTIATE_TEST_SUITE_P(Motores, Aging, teste::ambosMotores(), teste::nomeMotor);

TEST(FaixasAging, RefusedEditsSayWhy)
{
    struct Caso {
        const char *texto;
        const char *erro;
    };
    // Each refused text must yield exactly this message and an empty band list, so a caller never
    // gets a partial list to work with.
    const Caso casos[] = {
        {"1-30; 20-60; 61+", "As faixas 1-30 e 20-60 se sobrepõem."},
        {"1+; 10+", "As faixas 1+ e 10+ se sobrepõem."},
        {"1-30; 61-90; 31-60; 91+", "As faixas estão fora de ordem: 31-60 vem depois de 61-90."},
        {"1-30; 40+", "Os dias de 31 a 39 não estão em nenhuma faixa."},
        {"1-30; 31-60", "A última faixa deve ficar sem fim (como 61+), para incluir os títulos "
                        "mais atrasados."},
        {"0-30; 31+", "A primeira faixa deve começar em 1 dia de atraso (até 0 dias o título "
                      "está a vencer)."},
        {"1-30; 60-31; 61+", "A faixa 60-31 termina antes de começar."},
        {"1-30; trinta", "Faixa inválida: \"trinta\". Escreva início-fim (como 1-30) e, na "
                         "última, início+ (como 91+)."},
        {" ; ", "Informe ao menos uma faixa, como 1+."},
        {"1-2;3-4;5-6;7-8;9-10;11-12;13+", "No máximo 6 faixas cabem no relatório."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const Tleiturafaixas r = lefaixas(QString::fromUtf8(c.texto));
        EXPECT_EQ(r.erro, QString::fromUtf8(c.erro));
        EXPECT_TRUE(r.faixas.isEmpty());
    }
    // Spaces inside a band and ',' as a separator are accepted; an open last band "31+" is read as
    // the end -1.
    const Tleiturafaixas ok = lefaixas(QStringLiteral(" 1 - 7 , 8-30;31+ "));
    EXPECT_EQ(ok.faixas, (QList<Tfaixa>{{1, 7}, {8, 30}, {31, -1}}));
    // The text written for the default bands reads back as the same bands.
    EXPECT_EQ(lefaixas(textofaixas(faixaspadrao())).faixas, faixaspadrao());
}

// The window: a refused edit is said and keeps the last result; the grid, which is what the CSV
// export writes, holds the sums.
TEST(JanelaAging, RefusesBadBandsAndExportsTheGrid)
{
    teste::limpaDialogos();
    fixarelogio(QDateTime(dia0, QTime(9, 0)));
    // The window case uses SQLite only; no cliente rows are inserted, so the supplier name shown
    // comes from the cp rows.
    teste::Ambiente amb(Engine::SQLite);
    amb.executa(QStringLiteral("insert into sistema (fantasia,razao,filial) values "
                               "('LOJA','LOJA LTDA',1)"));
    amb.executa(
        QStringLiteral("insert into cp (nro,codigo,nome,data,vencimento,valor,baixado) values "
                       "(1,20,'CONCEIÇÃO','2024-01-01','2024-03-16',50,false),"
                       "(2,20,'CONCEIÇÃO','2024-01-01','2024-01-01',1070.5,false)"));
    amb.cria();

    // Opened over payables; the date field starts at the fixed clock's date.
    Tfrmaging j(Tcarteira::pagar);
    EXPECT_EQ(j.edtdata->text(), QStringLiteral("15/03/2024"));
    ASSERT_TRUE(j.calcula());
    // The hex escape is closed by splitting the literal, because 'd' is itself a hex digit and
    // would otherwise extend the escape. Each row ends in ';' and CRLF, and amounts carry a
    // thousands point and a decimal comma: 1.070,50 is 74 days late, so it falls in 61-90.
    EXPECT_EQ(tesorel::ui::csvContent(*j.modelo()),
              QByteArray("C\xF3"
                         "digo;Fornecedor;A vencer;1 a 30 dias;31 a 60 dias;61 a 90 dias;"
                         "Acima de 90 dias;Total;\r\n"
                         "20;CONCEI\xC7\xC3O;50,00;0,00;0,00;1.070,50;0,00;1.120,50;\r\n"
                         ";TOTAL;50,00;0,00;0,00;1.070,50;0,00;1.120,50;\r\n"));

    // The answer queued for the error message dismisses it, so calcula() can return false without
    // blocking.
    j.edtfaixas->setText(QStringLiteral("1-30; 20+"));
    teste::respondeTeclas({Qt::Key_Return});
    EXPECT_FALSE(j.calcula());
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("As faixas 1-30 e 20+ se sobrepõem.")});
    // A refused edit leaves the previous result and its default bands in place.
    EXPECT_EQ(j.aging().faixas, faixaspadrao());

    j.edtfaixas->setText(QStringLiteral("1-80;81+"));
    // With bands 1-80 and 81+, the 74-day title moves to column 3, the first band after code, name
    // and not yet due; the field is rewritten in normalized form, with "; " between bands.
    ASSERT_TRUE(j.calcula());
    EXPECT_EQ(j.modelo()->item(0, 3)->text(), QStringLiteral("1.070,50"));
    EXPECT_EQ(j.edtfaixas->text(), QStringLiteral("1-80; 81+"));
}

} // namespace

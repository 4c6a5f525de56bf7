// The cash book's printed reports, read back from their PDF files.
#include "cashbook/uqrbalanco.h"
#include "cashbook/uqrcaixa.h"
#include "cashbook/uqrrecibo.h"
#include "cashbook/uresumos.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "tests/support/ambiente.h"
#include "tests/support/pdf.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Each test runs on SQLite with the clock fixed at 2024-05-20 10:00, which gives the emission date
// and the 10:00:00 time the receipt test looks for.
class RelatoriosCaixa : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixarelogio(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        // The company row supplies the names, district and city printed in the headers; the cash
        // rows, 1234,50 in by DINHEIRO and 20 out by PIX from DESPESAS, feed the listing and the
        // closing summary.
        amb->executa(QStringLiteral("insert into sistema (fantasia,razao,endereco,bairro,cidade,"
                                    "uf,telefone) values ('LOJA TESOREL','TESOREL COMÉRCIO LTDA',"
                                    "'RUA DAS FLORES','CENTRO','CURITIBA','PR','(41) 3333-0000')"));
        amb->executa(QStringLiteral(
            "insert into caixa (nro,data,descricao,documento,entrada,saida,forma,origem,id) "
            "values (1,'2024-05-02','SUPRIMENTO','S1',1234.5,0,'DINHEIRO','CAIXA',1),"
            "(2,'2024-05-03','FRETE','NF 9',0,20,'PIX','DESPESAS',10)"));
        amb->cria();
    }
    void TearDown() override { soltarelogio(); }

    QString pdf(const char *nome) const { return QDir(amb->pasta()).filePath(QLatin1String(nome)); }
    // Writes the report as a PDF in the environment's folder, fails the test if the writer reports
    // an error, and returns the text of every page joined by newlines, so phrases can be looked
    // for across pages.
    QString texto(const Trelatorio &r, const char *nome)
    {
        const auto saida = gravarelatoriopdf(r, pdf(nome));
        EXPECT_TRUE(saida.ok) << saida.error.toStdString();
        return teste::paginasDoPdf(pdf(nome)).join(QLatin1Char('\n'));
    }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

TEST_F(RelatoriosCaixa, ListingCarriesTheTotalsPanel)
{
    Tabela *t = dm().tblcaixa;
    t->open();
    // The totals are typed by hand but consistent: saldo 1214,50 is 1234,50 in less 20 out, atual
    // 1224,50 adds the 10 before the period, and previsao 1524,50 adds 500 receivable and takes
    // off 200 payable.
    Ttotaiscaixa tot;
    tot.anterior = 10;
    tot.entrada = 1234.5;
    tot.saida = 20;
    tot.saldo = 1214.5;
    tot.atual = 1224.5;
    tot.receber = 500;
    tot.pagar = 200;
    tot.previsao = 1524.5;
    const QString s = texto(
        Tqrcaixa(t, QStringLiteral("01/05/2024"), QStringLiteral("31/05/2024"), tot), "caixa.pdf");
    for (const char *esperado :
         {"Relação do movimento do caixa", "Do período de 01/05/2024 a 31/05/2024", "SUPRIMENTO",
          "1.234,50", "DESPESAS", "Saldo inicial R$", "Saldo do período R$", "1.214,50",
          "Realizações futuras", "Créditos a receber R$", "500,00", "1.524,50"})
        EXPECT_TRUE(s.contains(QString::fromUtf8(esperado))) << esperado;
}

TEST_F(RelatoriosCaixa, ClosingSummaryWithItsTextBlock)
{
    // resumoformas runs, with both arguments empty, before textoformas is read for the summary's
    // text block.
    resumoformas(QString(), QString());
    Tqrresumo::Totais tot;
    tot.anterior = 100;
    tot.entrada = 1234.5;
    tot.saida = 20;
    // The expected 1.314,50 is the 100 before the period plus 1234,50 in less 20 out.
    const QString s = texto(Tqrresumo(QStringLiteral("01/05/2024"), QStringLiteral("31/05/2024"),
                                      dm().qrsomaidcaixa, textoformas(), tot),
                            "resumo.pdf");
    for (const char *esperado :
         {"Resumo do fechamento do caixa", "Data Inicial.: 01/05/2024", "Data Final.: 31/05/2024",
          "Detalhamento da orígem dos valores lançados em caixa", "Lcto Manual", "DESPESAS",
          "Resumo do movimento do caixa por formas de pagamento", "Forma / Moeda",
          "====================", "Saldo do período R$", "1.314,50"})
        EXPECT_TRUE(s.contains(QString::fromUtf8(esperado))) << esperado;
    // The block keeps its columns: the form, then its three amounts.
    EXPECT_TRUE(
        s.contains(QRegularExpression(QStringLiteral("DINHEIRO +1.234,50 +0,00 +1.234,50"))));
}

TEST_F(RelatoriosCaixa, PageReceiptAndBalance)
{
    const QString r = texto(
        Tqrrecibotransf(empresarelatorio(), QStringLiteral("20/05/2024"),
                        {QStringLiteral("DEPOSITO"), QStringLiteral("Valor......:        100,00")}),
        "recibo.pdf");
    // Bairro and Cidade in the expected text are the values seeded into sistema; the hour is the
    // fixed clock's.
    for (const char *esperado :
         {"LOJA TESOREL", "TESOREL COMÉRCIO LTDA", "Bairro: CENTRO", "Cidade: CURITIBA",
          "RECIBO DE TRANSFERENCIA DE VALORES", "Emitido em.: 20/05/2024", "Hora:", "10:00:00",
          "DEPOSITO", "Autenticação ou carimbo"})
        EXPECT_TRUE(r.contains(QString::fromUtf8(esperado))) << esperado;

    // The balance report is built from this one row; its date must show in the PDF next to the
    // totals and the margin the report works out.
    amb->executa(QStringLiteral("insert into balanco (numero,data,estoquecusto,estoquevenda,cr,"
                                "cp,caixa,convenio) values (1,'2024-05-20',20,30,100,40,50,5)"));
    Tabela *b = dm().tblbalanco;
    b->open();
    const QString s = texto(Tqrbalanco(b), "balanco.pdf");
    for (const char *esperado : {"Balanço de movimento", "Margem sobre o lucro R$", "33,33",
                                 "145,00", "130,00", "20/05/2024"})
        EXPECT_TRUE(s.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_EQ(teste::imagensDoPdf(pdf("balanco.pdf")), 0); // no logo.bmp: no picture
}

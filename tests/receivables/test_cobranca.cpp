// Bank collection on both engines: slips numbered by their agreement, printed and read back by a
// bar-code reader, remittances that send each slip once, and returns that settle each title once.
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "platform/bank/cnab240.h"
#include "platform/core/terro.h"
#include "receivables/ucobranca.h"
#include "receivables/uqrboleto.h"
#include "receivables/urecibocr.h"
#include "tests/receivables/retornoitau.h"
#include "tests/support/ambiente.h"
#include "tests/support/pdf.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace tesorel::store;
namespace bank = tesorel::bank;

namespace {

using teste::retornoitau;

// Clock date fixed for every test; slip numbering, return read dates and the lidoem check later
// compare against it.
const QDate dia0(2026, 12, 15);

class Cobranca : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // Fixes the clock at 10:00 on dia0 before the environment is built, so every date the code
        // stamps during a test is predictable; TearDown releases it.
        fixarelogio(QDateTime(dia0, QTime(10, 0, 0)));
        amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*amb);
        // The system row sets contacaixa to account 3, while the titles below sit on account 1;
        // the return test checks that settlements land on account 1, the agreement's, not on this
        // cash account.
        amb->executa(QStringLiteral(
            "insert into sistema (razao,cnpj,filial,movimento,CR_Numero_sequencial,contacaixa) "
            "values ('LOJA EXEMPLO LTDA','12.345.678/0001-95',1,100,50,3)"));
        amb->executa(QStringLiteral("insert into contas (codigo,descricao) values (1,'ITAU'),"
                                    "(3,'CAIXA LOJA')"));
        amb->executa(QStringLiteral(
            "insert into cliente (codigo,nome,cnpj,endereco,numero,bairro,cidade,uf,cep) values "
            "(10,'JOSÉ DA CONCEIÇÃO','111.444.777-35','RUA DAS FLORES','10','CENTRO',"
            "'PONTA GROSSA','PR','84010-000')"));
        // 1 to 4 open on the bank's account, 5 settled.
        amb->executa(QStringLiteral(
            "insert into cr (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,multa,"
            "jurop,multap,tolerancia,tipo,baixado,anulado,conta,cc,marca) values "
            "(1,10,'JOSÉ DA CONCEIÇÃO','2026-12-01','VENDA 1','5101000000014','2027-01-10',150.5,"
            "0,0,3,2,0,0,false,false,1,2,true),"
            "(2,10,'JOSÉ DA CONCEIÇÃO','2026-12-01','VENDA 2','5101000000021','2027-01-10',200,0,0,"
            "3,2,0,0,false,false,1,2,true),"
            "(3,10,'JOSÉ DA CONCEIÇÃO','2026-12-01','VENDA 3','5101000000038','2027-01-10',99.9,0,"
            "0,0,0,0,0,false,false,1,2,true),"
            "(4,10,'JOSÉ DA CONCEIÇÃO','2026-12-01','VENDA 4','5101000000045','2027-01-10',10,0,0,"
            "0,0,0,0,false,false,1,2,true),"
            "(5,10,'JOSÉ DA CONCEIÇÃO','2026-12-01','VENDA 5','5101000000052','2027-01-10',10,0,0,"
            "0,0,0,0,true,false,1,2,false)"));
        // The schema and data are committed only here, after all inserts; gravabanco and every
        // call below need the built environment.
        amb->cria();
        sessao() = Tsessao();
        sessao().quemfez = 4;
        // The agreement's fields are positional: bank, agency "0057", account "12345", digit "7",
        // wallet "109", the rest left empty; the slip number format "109/..." in the first test
        // comes from this wallet.
        Tbanco b;
        b.descricao = QStringLiteral("ITAU COBRANCA");
        b.conta = 1;
        b.acordo = {bank::Bank::Itau,
                    QStringLiteral("0057"),
                    {},
                    QStringLiteral("12345"),
                    QStringLiteral("7"),
                    {},
                    QStringLiteral("109"),
                    {}};
        // Remittance files are written under the test's own folder, so each run starts with no
        // earlier remittance on disk.
        b.pastaremessa = QDir(amb->pasta()).filePath(QStringLiteral("remessas"));
        // Keeps the agreement's key; iniciananossonumero, geraremessa and the return preview's
        // bank code are all checked against it.
        banco = gravabanco(b);
    }
    void TearDown() override { soltarelogio(); }

    QVariant valor(const QString &sql) { return amb->banco().scalar(sql); }
    int conta(const QString &sql) { return valor(sql).toInt(); }
    // Reopens the shared receivables table with only unsettled titles, so title 5 never reaches a
    // remittance; the marca column then decides which of the rest are picked.
    Tabela *lista()
    {
        Tabela *cr = dm().tblcr;
        cr->close();
        cr->setFilter(QStringLiteral("baixado<>true"));
        cr->setFiltered(true);
        cr->open();
        return cr;
    }
    // Writes the return bytes to a file in the test folder and hands back its path, since the
    // preview reads returns from a file; different names keep the bad files of the last test
    // apart.
    QString gravaretorno(const QByteArray &a, const QString &nome = QStringLiteral("RET.RET"))
    {
        const QString f = QDir(amb->pasta()).filePath(nome);
        QFile q(f);
        EXPECT_TRUE(q.open(QIODevice::WriteOnly));
        q.write(a);
        return f;
    }

    std::unique_ptr<teste::Ambiente> amb;
    qint64 banco = 0;
};

} // namespace

// Each title's slip takes the next number of its agreement once: printed again, it is the same
// slip; changed before it went to the bank, it is issued anew; changed after, it is refused.
TEST_P(Cobranca, SlipsTakeTheirAgreementsNumbersOnce)
{
    // First slip of a fresh agreement: it takes sequence 1, and the check digit at the end is
    // taken from the result itself rather than computed here.
    const Tboleto a = boletodotitulo(1);
    EXPECT_EQ(a.sequencia, 1);
    EXPECT_EQ(a.nossonumero, QStringLiteral("109/00000001-") + a.nossonumero.right(1));
    EXPECT_EQ(bank::barcodeFromTypedLine(a.linhadigitavel), a.codigobarras);
    // Positions 10 to 19 of the 44-digit bar code hold the amount in cents, zero-padded: 150.50
    // becomes 15050, written "0000015050".
    EXPECT_EQ(a.codigobarras.mid(9, 10), QStringLiteral("0000015050"));
    EXPECT_EQ(a.pagador, QStringLiteral("JOSÉ DA CONCEIÇÃO"));
    EXPECT_EQ(a.banco.beneficiario, QStringLiteral("LOJA EXEMPLO LTDA"));
    EXPECT_EQ(boletodotitulo(2).sequencia, 2);
    // Asking again for an unchanged title returns the stored slip with the same bar code, and no
    // third row is created, as the count of 2 shows.
    EXPECT_EQ(boletodotitulo(1).codigobarras, a.codigobarras);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tesorel_boletos")), 2);
    EXPECT_EQ(conta(QStringLiteral("select nosso_numero from cr where nro=2")), 2);

    // Changing the value of a slip not yet sent issues it anew with the next number, 3, and
    // replaces the old row, so title 1 still has one slip.
    amb->executa(QStringLiteral("update cr set valor=151 where nro=1"));
    EXPECT_EQ(boletodotitulo(1).sequencia, 3);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tesorel_boletos where titulo=1")), 1);

    // Title 5 was inserted already settled, so no slip can be made for it.
    EXPECT_THROW(boletodotitulo(5), Terro); // settled

    // A number the bank already has never comes again, whatever is asked.
    iniciananossonumero(banco, 500);
    EXPECT_EQ(boletodotitulo(3).sequencia, 500);
    iniciananossonumero(banco, 10);
    EXPECT_EQ(boletodotitulo(4).sequencia, 501);

    // Marking title 2's slip as sent with remittance 1 and then moving its due date must fail with
    // the "already sent" message instead of reissuing it.
    amb->executa(QStringLiteral("update tesorel_boletos set remessa=1,situacao='ENVIADO' where "
                                "titulo=2"));
    amb->executa(QStringLiteral("update cr set vencimento='2027-02-10' where nro=2"));
    try {
        boletodotitulo(2);
        ADD_FAILURE() << "a slip at the bank was issued again";
    } catch (const Terro &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("já foi enviado ao banco")));
    }
}

// The printed slip: the typed line and the captions a payer looks for, the bar code a reader
// decodes into the 44 digits, and with the shop's Pix key the QR code of the amount.
TEST_P(Cobranca, PrintedSlipsReadBackWithABarCodeReader)
{
    // Its destructor removes the three Pix variables even when an ASSERT below leaves the test
    // early, so no later test sees a Pix key.
    struct Limpa {
        ~Limpa()
        {
            for (const char *v : {"TESOREL_PIX_CHAVE", "TESOREL_PIX_NOME", "TESOREL_PIX_CIDADE"})
                qunsetenv(v);
        }
    } limpa;
    qputenv("TESOREL_PIX_CHAVE", "loja@example.com");
    qputenv("TESOREL_PIX_NOME", "LOJA EXEMPLO");
    qputenv("TESOREL_PIX_CIDADE", "PONTA GROSSA");
    const QList<Tboleto> b = {boletodotitulo(1), boletodotitulo(3)};
    // The slip's Pix payload must equal what pixdotitulo builds from the amount and the title's
    // document.
    EXPECT_EQ(b.at(0).pix, pixdotitulo(150.5, QStringLiteral("5101000000014")));
    const QString pdf = QDir(amb->pasta()).filePath(QStringLiteral("boletos.pdf"));
    // One page per slip, two slips, so two pages are expected.
    const auto r = gravarelatoriopdf(Tqrboleto(b), pdf);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.pages, 2);
    const QStringList paginas = teste::paginasDoPdf(pdf);
    ASSERT_EQ(paginas.size(), 2);
    // simplified() collapses the line breaks and runs of spaces the PDF text extraction produces,
    // so captions split across lines still match.
    const QString p1 = paginas.at(0).simplified();
    // "341-7" is the bank code with its digit on the slip, and the 3,00% interest caption comes
    // from title 1's jurop of 3.
    for (const QString &t :
         {bank::formatTypedLine(b.at(0).linhadigitavel), QStringLiteral("Ficha de Compensação"),
          QStringLiteral("Recibo do Pagador"), QStringLiteral("341-7"), QStringLiteral("150,50"),
          QStringLiteral("10/01/2027"), b.at(0).nossonumero, QStringLiteral("Pague com Pix"),
          QStringLiteral("juros de 3,00% ao mês")})
        EXPECT_TRUE(p1.contains(t)) << t.toStdString() << "\n" << p1.toStdString();

    const QString prefixo = QDir(amb->pasta()).filePath(QStringLiteral("boleto"));
    // Each page is rendered to a 300 dpi grey PNG so zbarimg can decode both the bar code and the
    // QR code from the image.
    teste::ferramenta(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                       QStringLiteral("-gray"), pdf, prefixo});
    // A set drops the order of pages and codes; the check then requires exactly the two bar codes
    // and two Pix payloads, nothing more and nothing less.
    QSet<QString> lidos;
    for (const QString &img :
         QDir(amb->pasta()).entryList({QStringLiteral("boleto*.png")}, QDir::Files, QDir::Name))
        for (const QString &l : teste::ferramenta(QStringLiteral("zbarimg"),
                                                  {QStringLiteral("-q"), QStringLiteral("--raw"),
                                                   QDir(amb->pasta()).filePath(img)})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lidos << l.trimmed();
    EXPECT_EQ(lidos, (QSet<QString>{b.at(0).codigobarras, b.at(1).codigobarras, b.at(0).pix,
                                    b.at(1).pix}));
}

// The marked titles' slips of the agreement go once, numbered by its counter; a marked title
// without a slip stays out and is counted; asked again, nothing goes unless a resend is asked.
TEST_P(Cobranca, ARemittanceSendsEachSlipOnce)
{
    // Only titles 1 and 2 get slips; 3 and 4 stay marked but slipless, giving semboleto of 2.
    boletodotitulo(1);
    boletodotitulo(2);
    const Tremessa r = geraremessa(banco, lista());
    EXPECT_EQ(r.numero, 1);
    EXPECT_EQ(r.titulos, 2);
    EXPECT_EQ(r.semboleto, 2); // titles 3 and 4
    // Total of the two slips sent: 150.50 plus 200.00 gives 350.50.
    EXPECT_DOUBLE_EQ(r.valor, 350.5);
    QFile f(r.arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << r.arquivo.toStdString();
    const QByteArray conteudo = f.readAll();
    // The written file is parsed back by the bank library, so the check covers the bytes on disk,
    // not only the returned summary.
    const auto lida = bank::readRemittance(conteudo);
    ASSERT_TRUE(lida);
    EXPECT_EQ(lida->fileNumber, 1);
    ASSERT_EQ(lida->titles.size(), 2);
    // The title number travels in the company-use field, the amount in cents (15050), and the
    // payer's CPF without its punctuation.
    EXPECT_EQ(lida->titles.at(0).companyUse, QStringLiteral("1"));
    EXPECT_EQ(lida->titles.at(0).centavos, 15050);
    EXPECT_EQ(lida->titles.at(0).payer.document, QStringLiteral("11144477735"));
    EXPECT_EQ(lida->titles.at(1).sequence, 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tesorel_boletos where remessa=1 and "
                                   "situacao='ENVIADO'")),
              2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where remessa_numero=1")), 2);
    // The stored copy of remittance 1 must be byte for byte the file on disk; Latin-1 turns the
    // stored text back into those bytes.
    EXPECT_EQ(valor(QStringLiteral("select conteudo from tesorel_remessas where numero=1"))
                  .toString()
                  .toLatin1(),
              conteudo);

    // With both slips already sent, a second remittance without the resend flag has nothing to
    // send and throws; with the flag it goes out as file 2.
    EXPECT_THROW(geraremessa(banco, lista()), Terro);
    EXPECT_EQ(geraremessa(banco, lista(), true).numero, 2);
    // A slip the bank refused goes again with the next file.
    amb->executa(QStringLiteral("update tesorel_boletos set situacao='RECUSADO' where titulo=2"));
    // Only title 2's refused slip goes in file 3; title 1's sent slip does not.
    const Tremessa r3 = geraremessa(banco, lista());
    EXPECT_EQ(r3.numero, 3);
    EXPECT_EQ(r3.titulos, 1);
}

// A return: one title paid with interest, one paid short, one refused, one number no slip has.
// The preview says what each will do; confirmed, the paid ones are settled as the bulk settlement
// settles, on the bank's account and the dates paid; read again, nothing new is settled, even
// after one of them was reversed by hand.
TEST_P(Cobranca, AReturnSettlesEachPaidTitleOnce)
{
    const Tboleto b1 = boletodotitulo(1), b2 = boletodotitulo(2), b3 = boletodotitulo(3);
    geraremessa(banco, lista());
    // Eight digits from position 23 of the bar code are used as the slip's number in the return
    // lines.
    auto nosso = [](const Tboleto &b) { return b.codigobarras.mid(22, 8).toLatin1(); };
    // Lines: title 1 paid 150.50 plus 1.20 interest, credited 151.70; title 2 of 200.00 paid
    // 150.00; title 3 refused with the reason code whose text is checked below; and a number no
    // slip has.
    const QString arquivo = gravaretorno(retornoitau({
        {"06", nosso(b1), 15050, 120, 15170, ""},
        {"06", nosso(b2), 20000, 0, 15000, ""},
        {"03", nosso(b3), 9990, 0, 0, "48"},
        {"06", "00009999", 1000, 0, 1000, ""},
    }));
    const Tprevia p = previaretorno(arquivo);
    EXPECT_EQ(p.banco.codigo, banco);
    // A file never read before has no read date.
    EXPECT_FALSE(p.lidoem.isValid());
    ASSERT_EQ(p.linhas.size(), 4);
    EXPECT_EQ(p.linhas.at(0).efeito, Tefeito::quitar);
    EXPECT_EQ(p.linhas.at(0).titulo, 1);
    EXPECT_DOUBLE_EQ(p.linhas.at(0).valor, 151.7);
    EXPECT_EQ(p.linhas.at(1).efeito, Tefeito::quitar);
    EXPECT_TRUE(
        p.linhas.at(1).texto.startsWith(QStringLiteral("Pago a menor: R$ 150,00 de R$ 200,00")))
        << p.linhas.at(1).texto.toStdString();
    EXPECT_EQ(p.linhas.at(2).efeito, Tefeito::recusado);
    EXPECT_TRUE(p.linhas.at(2).texto.contains(QStringLiteral("CEP inválido")));
    EXPECT_EQ(p.linhas.at(3).efeito, Tefeito::semtitulo);
    EXPECT_EQ(p.aquitar, 2);
    // Sum of what will be settled: 151.70 plus 150.00 gives 301.70.
    EXPECT_DOUBLE_EQ(p.total, 301.7);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0); // a preview writes nothing

    EXPECT_EQ(processaretorno(p), 2);
    // Ordering by document puts title 1's entry first, matching the pairs in the loop.
    QSqlQuery c = amb->banco().exec(QStringLiteral(
        "select data,descricao,documento,entrada,forma,id,origem,caixa,cc,movimentocaixa,nro from "
        "caixa order by documento"));
    for (const auto &[doc, entrada] : {std::pair{QStringLiteral("5101000000014"), 151.7},
                                       std::pair{QStringLiteral("5101000000021"), 150.0}}) {
        ASSERT_TRUE(c.next());
        // The cash entry takes one date from the return and the title's settlement date a
        // different one, checked against dtbaixa below.
        EXPECT_EQ(c.value(0).toDate(),
                  QDate(2026, 12, 17)); // the day the money reached the account
        EXPECT_EQ(c.value(1).toString(), QStringLiteral("RECTO TÍTULO JOSÉ DA CONCEIÇÃO"));
        EXPECT_EQ(c.value(2).toString(), doc);
        EXPECT_DOUBLE_EQ(c.value(3).toDouble(), entrada);
        EXPECT_EQ(c.value(4).toString(), QStringLiteral("BOLETO"));
        EXPECT_EQ(c.value(5).toInt(), 30);
        EXPECT_EQ(c.value(6).toString(), QStringLiteral("CR"));
        // Both entries go to account 1 and cost center 2, copied from the titles, not to the
        // system's cash account 3.
        EXPECT_EQ(c.value(7).toInt(), 1);
        EXPECT_EQ(c.value(8).toInt(), 2);
        // movimentocaixa equals nro, so each cash entry points back to the title it settles.
        EXPECT_EQ(c.value(9).toLongLong(), c.value(10).toLongLong());
    }
    EXPECT_FALSE(c.next());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro in (1,2) and baixado=true "
                                   "and dtbaixa='2026-12-16'")),
              2);
    // Title 2 is closed with the 150.00 actually paid, not its 200.00 value.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select vlpgto from cr where nro=2")).toDouble(), 150);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=3 and baixado=false")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr1 where descricao='QUITAÇÃO PELO "
                                   "RETORNO DO BANCO'")),
              2);
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from tesorel_operacoes where tipo='quitacao_cr'")),
        2);
    EXPECT_EQ(
        valor(QStringLiteral("select situacao from tesorel_boletos where titulo=3")).toString(),
        QStringLiteral("RECUSADO"));

    // Read again, after title 1 was reopened by hand: nothing is paid twice.
    amb->executa(QStringLiteral("update cr set baixado=false where nro=1"));
    const Tprevia outra = previaretorno(arquivo);
    // The second preview reports the fixed clock's date as the day the file was first processed.
    EXPECT_EQ(outra.lidoem, dia0);
    EXPECT_EQ(outra.aquitar, 0);
    EXPECT_EQ(outra.linhas.at(0).efeito, Tefeito::processado);
    EXPECT_EQ(outra.linhas.at(1).efeito, Tefeito::processado);
    EXPECT_EQ(processaretorno(outra), 0);
    // Still only the two entries of the first processing.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 2);
}

// Between the preview and the confirmation another workstation settled one of the titles: the
// whole file is refused and nothing is written; and files that are no return change nothing.
TEST_P(Cobranca, AReturnRacedOrBadWritesNothing)
{
    const Tboleto b1 = boletodotitulo(1), b2 = boletodotitulo(2);
    auto nosso = [](const Tboleto &b) { return b.codigobarras.mid(22, 8).toLatin1(); };
    // Both lines pay in full, so the preview wants to settle both titles.
    const Tprevia p = previaretorno(gravaretorno(retornoitau(
        {{"06", nosso(b1), 15050, 0, 15050, ""}, {"06", nosso(b2), 20000, 0, 20000, ""}})));
    ASSERT_EQ(p.aquitar, 2);
    // Settling title 2 outside the preview simulates another workstation; processing must notice
    // the change and refuse the whole file.
    amb->executa(QStringLiteral("update cr set baixado=true where nro=2"));
    EXPECT_THROW(processaretorno(p), Tconflito);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);
    // Title 1, valid on its own, stays open too, and no slip was marked paid, so nothing from the
    // file was kept.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=1 and baixado=false")), 1);
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from tesorel_boletos where situacao='LIQUIDADO'")),
        0);

    QByteArray curta = retornoitau({{"06", nosso(b1), 15050, 0, 15050, ""}});
    // Removing one byte breaks the fixed record layout, and the preview must reject the file.
    curta.remove(300, 1);
    EXPECT_THROW(previaretorno(gravaretorno(curta, QStringLiteral("CURTA.RET"))), Terro);
    QByteArray outraconta = retornoitau({{"06", nosso(b1), 15050, 0, 15050, ""}});
    // Overwriting 12 bytes at offset 58 puts in an account no agreement has, so no agreement
    // matches the file.
    outraconta.replace(58, 12, "000000099999");
    try {
        previaretorno(gravaretorno(outraconta, QStringLiteral("OUTRA.RET")));
        ADD_FAILURE() << "a return of another account was read";
    } catch (const Terro &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("nenhum convênio")))
            << e.mensagem().toStdString();
    }
    // Neither rejected file left a record in tesorel_retornos.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tesorel_retornos")), 0);
}

// Runs every test above once per storage engine, named by nomeMotor.
INSTANTIATE_TEST_SUITE_P(Motores, Cobranca, teste::ambosMotores(), teste::nomeMotor);

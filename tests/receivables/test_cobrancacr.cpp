// The collection windows driven by keys: an agreement typed into its form, the marked titles'
// slips saved as PDF and read back by a bar-code reader, a return previewed and confirmed.
#include "app/usessao.h"
#include "common/relogio.h"
#include "receivables/ucobrancacr.h"
#include "tests/receivables/retornoitau.h"
#include "tests/support/ambiente.h"
#include "tests/support/modal.h"
#include "tests/support/pdf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

const QDate dia0(2026, 12, 15);

class JanelaCobranca : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops any dialog answers left queued by an earlier test, before and after each test.
        teste::limpaDialogos();
        fixarelogio(QDateTime(dia0, QTime(10, 0)));
        // The window tests run on the SQLite engine only.
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        amb->executa(QStringLiteral(
            "insert into sistema (razao,cnpj,filial,movimento,CR_Numero_sequencial,contacaixa) "
            "values ('LOJA EXEMPLO LTDA','12.345.678/0001-95',1,100,50,1)"));
        amb->executa(QStringLiteral("insert into contas (codigo,descricao) values (1,'ITAU')"));
        amb->executa(QStringLiteral("insert into cliente (codigo,nome,cidade,uf) values "
                                    "(10,'ANA','PONTA GROSSA','PR')"));
        // Titles 1 and 2 are marked and go into the F6 print; title 3 is not marked and stays out.
        amb->executa(QStringLiteral(
            "insert into cr (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,multa,"
            "baixado,anulado,conta,marca) values "
            "(1,10,'ANA','2026-12-01','VENDA 1','5101000000014','2027-01-10',100,0,0,false,false,"
            "1,true),"
            "(2,10,'ANA','2026-12-01','VENDA 2','5101000000021','2027-02-10',250.75,0,0,false,"
            "false,1,true),"
            "(3,10,'ANA','2026-12-01','VENDA 3','5101000000038','2027-03-10',30,0,0,false,false,"
            "1,false)"));
        amb->cria();
        sessao() = Tsessao();
        sessao().quemfez = 1;
        // The window receives the whole receivables table, unfiltered.
        lista = dm().tblcr;
        lista->close();
        lista->open();
    }
    void TearDown() override
    {
        teste::limpaDialogos();
        soltarelogio();
    }
    int conta(const QString &sql) { return amb->banco().scalar(sql).toInt(); }
    QString caminho(const QString &nome) { return QDir(amb->pasta()).filePath(nome); }

    // The agreement typed into its form, box by box, as a user goes through it with Enter.
    void cadastra(Tfrmcobranca &f)
    {
        // The answer is queued before Insert is sent because the form opens modally and blocks; it
        // types the description, then for each value presses Enter to reach the next box and types
        // it, with empty strings leaving a box blank.
        teste::responde([](QWidget *w) {
            teste::digita(w, QStringLiteral("ITAU COBRANCA"));
            // The last value, 100, is the first slip number; the agreement stores 99 as the last
            // used, as the check below shows.
            for (const char *t : {"", "0057", "", "12345", "7", "", "109", "", "", "100"}) {
                teste::enviaTecla(w, Qt::Key_Return);
                teste::digita(w, QString::fromLatin1(t));
            }
            for (int i = 0; i < 6; ++i)
                teste::enviaTecla(w, Qt::Key_Return); // the last box's Enter saves
        });
        teste::enviaTecla(f.dbgridbancos->grade, Qt::Key_Insert);
    }

    std::unique_ptr<teste::Ambiente> amb;
    tesorel::store::Tabela *lista = nullptr;
};

} // namespace

TEST_F(JanelaCobranca, AnAgreementTypedThenItsSlipsAsPdfAndAReturnConfirmed)
{
    Tfrmcobranca f(lista);
    f.show();
    QApplication::setActiveWindow(&f);
    cadastra(f);
    // No queued answer was left unused, so the form really opened and consumed it.
    ASSERT_EQ(teste::respostasPendentes(), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tesorel_bancos where banco='341' and "
                                   "agencia='0057' and contacorrente='12345' and carteira='109' "
                                   "and conta=1 and ultimo_nosso_numero=99")),
              1)
        << teste::mensagensVistas().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dm().tblbancos->recordCount(), 1);

    // F6: the two marked titles' slips, numbered 100 and 101, into the file named.
    const QString pdf = caminho(QStringLiteral("boletos.pdf"));
    // The file dialog gets the PDF path, then Enter answers the message that follows the print.
    teste::respondeTexto(pdf, {Qt::Key_Return});
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.dbgridbancos->grade, Qt::Key_F6);
    ASSERT_TRUE(QFile::exists(pdf))
        << teste::mensagensVistas().join(QLatin1Char('|')).toStdString();
    teste::ferramenta(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                       QStringLiteral("-gray"), pdf, caminho(QStringLiteral("pag"))});
    QSet<QString> lidos;
    for (const QString &img :
         QDir(amb->pasta()).entryList({QStringLiteral("pag*.png")}, QDir::Files, QDir::Name))
        for (const QString &l :
             teste::ferramenta(QStringLiteral("zbarimg"),
                               {QStringLiteral("-q"), QStringLiteral("--raw"), caminho(img)})
                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lidos << l.trimmed();
    QSet<QString> gravados;
    for (const QVariant &v : {amb->banco().scalar(QStringLiteral(
                                  "select codigo_barras from tesorel_boletos where titulo=1")),
                              amb->banco().scalar(QStringLiteral(
                                  "select codigo_barras from tesorel_boletos where titulo=2"))})
        gravados << v.toString();
    // The codes read from the pages must be exactly the bar codes stored for titles 1 and 2.
    EXPECT_EQ(lidos, gravados);
    EXPECT_EQ(conta(QStringLiteral("select nosso_numero from tesorel_boletos where titulo=2")),
              101);

    // F4: the bank's return read, previewed, and F2 settles title 2 after the confirmation.
    const QByteArray nosso = QByteArray("00000101");
    const QString ret = caminho(QStringLiteral("RETORNO.RET"));
    QFile q(ret);
    ASSERT_TRUE(q.open(QIODevice::WriteOnly));
    q.write(teste::retornoitau({{"06", nosso, 25075, 0, 25075, ""}}));
    q.close();
    teste::limpaDialogos();
    teste::respondeTexto(ret, {Qt::Key_Return});
    QString situacao;
    // The preview window's answer reads the first row's status cell before F2 confirms; the two
    // Enters then answer the confirmation and the closing message.
    teste::responde([&situacao](QWidget *w) {
        situacao = w->findChild<QTableWidget *>(QStringLiteral("gridlinhas"))->item(0, 0)->text();
        teste::enviaTecla(w, Qt::Key_F2);
    });
    teste::respondeTeclas({Qt::Key_Return}); // yes, settle
    teste::respondeTeclas({Qt::Key_Return}); // settled
    teste::enviaTecla(f.dbgridbancos->grade, Qt::Key_F4);
    EXPECT_EQ(situacao, QStringLiteral("Será quitado"));
    // mid(1) skips the first message seen, and the rest must come in this order: preview summary,
    // confirmation, result.
    EXPECT_EQ(teste::mensagensVistas().mid(1), // after the open dialog's
              (QStringList{QStringLiteral("Itaú Unibanco S.A. - ITAU COBRANCA - arquivo nº 31 de "
                                          "16/12/2026: 1 título(s) a quitar, R$ 250,75."),
                           QStringLiteral("Quitar 1 título(s) pago(s) no valor de R$ 250,75 ?!"),
                           QStringLiteral("1 título(s) quitado(s) pelo retorno !")}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=2 and baixado=1")), 1);
    // One cash entry, paid by slip, on account 1, which here is also the system's cash account.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where forma='BOLETO' and caixa=1")),
              1);
}

/*
 * Tests of the window that settles one receivable title, and of the receipts it prints. A fixture
 * fixes the clock, fills the company settings, accounts, cost centres, forms of payment and two
 * titles of 100 (one due yesterday, one due in ten days), plus a terminal printer model. Each case
 * opens the window over one title, sends keys or clicks, and queues the answers that modal dialogs
 * will receive in order. It then checks the rows written to cr, cr1 and caixa, or the bytes that a
 * local socket listener captures as the printer. Pix settings come from environment variables, set
 * only for the length of a case.
 */
#include "app/uimpressao.h"
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "platform/fiscal/pix.h"
#include "platform/rawprint/escpos.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "receivables/ubaixacr.h"
#include "receivables/unotacr.h"
#include "receivables/urecibocr.h"
#include "tests/support/ambiente.h"
#include "tests/support/escuta.h"
#include "tests/support/modal.h"
#include "tests/support/pdf.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using tesorel::ui::Campo;

namespace {

const QDate dia0(2024, 5, 20);

// Focus checks such as focusWidget() only behave as in use once the window is shown and active.
void ativa(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
}

QString texto(const Campo *c)
{
    return c->text().trimmed();
}

class BaixaCr : public ::testing::Test {
protected:
    void SetUp() override
    {
        teste::limpaDialogos();
        fixarelogio(QDateTime(dia0, QTime(15, 45, 30)));
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        // contacaixa 3 is the account proposed for the cash entry, CR_Numero_sequencial 50
        // precedes the number 51 given to a balance title, and mora 3, multa 2 and tolerancia 5
        // are the company's charges.
        amb->executa(QStringLiteral(
            "insert into sistema (fantasia,razao,endereco,nro,bairro,cidade,uf,telefone,cnpj,ie,"
            "filial,movimento,CR_Numero_sequencial,contacaixa,mora,multa,tolerancia) values "
            "('LOJA TESOREL','TESOREL COMERCIO LTDA','RUA DAS FLORES','10','CENTRO','CURITIBA',"
            "'PR','(41) 3333-4444','11.222.333/0001-81','1234567850',1,100,50,3,3,2,5)"));
        amb->executa(QStringLiteral("insert into contas (codigo,descricao) values (1,'CAIXA'),"
                                    "(3,'BANCO')"));
        amb->executa(QStringLiteral("insert into cc (codigo,descricao) values (1,'LOJA'),"
                                    "(2,'OFICINA')"));
        amb->executa(QStringLiteral(
            "insert into formas (codigo,descricao) values (1,'DINHEIRO'),(2,'PIX')"));
        // 1: due yesterday at 3 % a month and a fine of 2 %; 2: due in ten days.
        amb->executa(
            QStringLiteral(
                "insert into cr (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,"
                "multa,jurop,multap,tolerancia,tipo,movimento,movimentocaixa,cc,baixado,anulado) "
                "values (1,10,'ANA DA SILVA','2024-04-01','VENDA 1','5101000000014',") +
            datasql(dia0.addDays(-1)) +
            QStringLiteral(",100,0,0,3,2,5,1,10,11,2,false,false),(2,10,'ANA DA SILVA',"
                           "'2024-04-01','VENDA 2','5101000000021',") +
            datasql(dia0.addDays(10)) + QStringLiteral(",100,0,0,3,2,5,0,12,13,1,false,false)"));
        // The terminal printer model with codigo 1, which the cases reference by setting the
        // workstation's model to "1".
        amb->local().exec(QStringLiteral(
            "INSERT INTO iescpos (codigo,descricao,inicializar,ativa_negrito,desativa_negrito,"
            "ativa_expandido,desativa_expandido,guilhotina,gaveta,largura,avanco) VALUES "
            "(1,'EPSON TM-T20','27#64','27#69#1','27#69#0','27#33#32','27#33#0','29#86#66#0',"
            "'27#112#0#50#250',48,2)"));
        amb->cria();
        // The session is reset so that no user state from a previous case carries over; quemfez
        // names the user recorded on the writes.
        sessao() = Tsessao();
        sessao().quemfez = 1;
    }
    void TearDown() override
    {
        // Every queued answer must have been consumed; a leftover one means a dialog the case
        // expected never appeared.
        EXPECT_EQ(teste::respostasPendentes(), 0);
        soltarelogio();
    }

    QVariant valor(const QString &sql) { return amb->banco().scalar(sql); }
    int conta(const QString &sql) { return valor(sql).toInt(); }

    // Points the workstation's 80 mm printer at the listener's local port, so that printed bytes
    // can be read back with recebe().
    void impressora(const teste::Escuta &e, const QString &modelo = QString())
    {
        amb->local().exec(
            QStringLiteral("UPDATE path SET TA_Nome_Impressora_80mm=?, TA_Impressora_modelo=?"),
            {QStringLiteral("socket://127.0.0.1:%1").arg(e.porta()), modelo});
    }

    // The settlement window over that title, as the browser opens it.
    std::unique_ptr<Tfrmbaixacr> quita(qint64 nro)
    {
        // Reopened and positioned on the title, because the window reads the table's current
        // record as it is built.
        Tabela *cr = dm().tblcr;
        cr->close();
        cr->open();
        EXPECT_TRUE(cr->locate(QStringLiteral("nro"), nro));
        auto f = std::make_unique<Tfrmbaixacr>();
        ativa(f.get());
        return f;
    }

    // The receipt of title 1 paid today: 100 plus 0,10 of interest and 2,00 of fine gives 102,10,
    // with 1 day late.
    static Trecibocr recibo()
    {
        Trecibocr r;
        r.codigo = QStringLiteral("10");
        r.nome = QStringLiteral("ANA DA SILVA");
        r.descricao = QStringLiteral("VENDA 1");
        r.documento = QStringLiteral("5101000000014");
        r.data = QDate(2024, 4, 1);
        r.vencimento = QDate(2024, 5, 19);
        r.pagamento = dia0;
        r.valor = 100;
        r.recebido = formatavalor(102.1);
        r.atraso = 1;
        r.juro = 0.1;
        r.multa = 2;
        r.tolerancia = 5;
        r.corrigido = 102.1;
        r.forma = QStringLiteral("DINHEIRO");
        return r;
    }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

// A title due yesterday: one day of interest and the whole fine, stored as of today, even when
// the window is then left with Esc.
TEST_F(BaixaCr, OpeningStoresTheChargesOfTodayEvenAfterEsc)
{
    // Title 1 is 1 day late: interest 100 × 3 % / 30 × 1 = 0,10, fine 2 % of 100 = 2,00, and the
    // corrected value 102,10 is proposed in full with no balance left.
    auto f = quita(1);
    EXPECT_EQ(f->focusWidget(), f->edtdtpgto);
    EXPECT_EQ(f->edtdtpgto->text(), datatexto(dia0));
    EXPECT_EQ(texto(f->edtatraso), QStringLiteral("1"));
    EXPECT_EQ(texto(f->edtvljuros), QStringLiteral("0,10"));
    EXPECT_EQ(texto(f->edtvlmulta), QStringLiteral("2,00"));
    EXPECT_EQ(texto(f->edtvlcorrigido), QStringLiteral("102,10"));
    EXPECT_EQ(f->edtdtatualiza->text(), datatexto(dia0));
    EXPECT_EQ(texto(f->edtpgto), QStringLiteral("102,10"));
    EXPECT_EQ(texto(f->edtsaldo), QStringLiteral("0,00"));
    EXPECT_EQ(f->edtforma->text(), QStringLiteral("DINHEIRO"));
    // The account comes from contacaixa 3 in sistema; the cost centre (2) and the title type
    // (index 1) come from title 1's own row.
    EXPECT_EQ(f->cbtipo->currentText(), QStringLiteral("003 BANCO")); // the company's account
    EXPECT_EQ(f->cbcc->currentText(), QStringLiteral("002 OFICINA"));
    EXPECT_EQ(f->cbtipocr->currentIndex(), 1);

    // Esc rejects the dialog, yet the charges computed on opening are already in cr with today's
    // update date, and nothing is written to caixa.
    teste::enviaTecla(f->edtdtpgto, Qt::Key_Escape);
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_NEAR(valor(QStringLiteral("select juro from cr where nro=1")).toDouble(), 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select multa from cr where nro=1")).toDouble(), 2);
    EXPECT_EQ(valor(QStringLiteral("select dtatualizacao from cr where nro=1")).toDate(), dia0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);
}

// Paid on its due date: the nominal value is proposed; F7 stores no charges as of that date.
TEST_F(BaixaCr, PayingOnTheDueDateProposesTheNominalValue)
{
    auto f = quita(1);
    // Moving the payment date back to the due date (19/05) drops the delay to 0, so only the
    // nominal value is proposed; the fine stored on opening stays until F7.
    f->edtdtpgto->setText(datatexto(dia0.addDays(-1)));
    teste::enviaTecla(f->edtdtpgto, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->edtpgto);
    EXPECT_EQ(texto(f->edtpgto), QStringLiteral("100,00"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select multa from cr where nro=1")).toDouble(), 2);

    // F7 writes the charges as of the typed date, here none, and moves the update date to 19/05.
    teste::enviaTecla(f->edtpgto, Qt::Key_F7);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select juro+multa from cr where nro=1")).toDouble(), 0);
    EXPECT_EQ(valor(QStringLiteral("select dtatualizacao from cr where nro=1")).toDate(),
              dia0.addDays(-1));
    EXPECT_EQ(texto(f->edtvlcorrigido), QStringLiteral("100,00"));
    EXPECT_EQ(texto(f->edtvlmulta), QStringLiteral("0,00"));
}

// Part of the value, from the keyboard, with a title for the balance; "no" to the question first.
TEST_F(BaixaCr, APartialPaymentWithABalanceTitle)
{
    // Title 2 is not due yet, so its corrected value is the nominal 100; paying 60 leaves 40.
    auto f = quita(2);
    teste::enviaTecla(f->edtdtpgto, Qt::Key_Return);
    teste::digita(f->edtpgto, QStringLiteral("60"));
    teste::enviaTecla(f->edtpgto, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->edtforma);
    EXPECT_EQ(texto(f->edtpgto), QStringLiteral("60,00"));
    EXPECT_EQ(texto(f->edtsaldo), QStringLiteral("40,00"));
    // F3 ticks the box that creates a new title for the balance.
    teste::enviaTecla(f->edtforma, Qt::Key_F3);
    EXPECT_TRUE(f->cbnovo->isChecked());

    // Esc answers "no" to the confirmation, so the dialog is not accepted and no cr1 row is
    // written.
    teste::respondeTeclas({Qt::Key_Escape});
    teste::enviaTecla(f->edtforma, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O título será quitado por R$ 60,00 ?!")});
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr1")), 0);

    // A form of payment from the list replaces the one typed.
    teste::respondeTeclas({Qt::Key_Down, Qt::Key_Return});
    // F5 opens the list of forms; Down then Return picks the second form, PIX.
    teste::enviaTecla(f->edtforma, Qt::Key_F5);
    EXPECT_EQ(f->edtforma->text(), QStringLiteral("PIX"));

    // "Yes" to the confirmation, then Esc on the print-form dialog (Tfrmformaimpressao) to skip
    // the receipt.
    teste::respondeTeclas({Qt::Key_Return}); // yes
    teste::respondeTeclas({Qt::Key_Escape}); // no receipt
    teste::enviaTecla(f->edtforma, Qt::Key_Return);
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(teste::dialogosVistos().last().classe, QStringLiteral("Tfrmformaimpressao"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select vlpgto from cr where nro=2")).toDouble(), 60);
    EXPECT_EQ(valor(QStringLiteral("select forma_pgto from cr where nro=2")).toString(),
              QStringLiteral("PIX"));
    // The cash entry goes to account 3 with title 2's cost centre 1, and the 40 balance becomes
    // title 51, on which the browser's table is left.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select entrada from caixa")).toDouble(), 60);
    EXPECT_EQ(conta(QStringLiteral("select caixa from caixa")), 3);
    EXPECT_EQ(conta(QStringLiteral("select cc from caixa")), 1);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select valor from cr where nro=51")).toDouble(), 40);
    EXPECT_EQ(dm().tblcr->value(QStringLiteral("nro")).toInt(), 51);
}

// An amount typed with its thousands point is the amount settled, and the question says it; a
// text that is no amount is refused before the question, and settles nothing.
TEST_F(BaixaCr, TheAmountTypedIsTheAmountAskedAboutAndSettled)
{
    auto f = quita(2);
    teste::enviaTecla(f->edtdtpgto, Qt::Key_Return);
    // A text that is not an amount stops btokClick at the "invalid value" message, before the
    // confirmation; the text and the focus stay in the field for correction.
    teste::digita(f->edtpgto, QStringLiteral("abc"));
    teste::respondeTeclas({Qt::Key_Return});
    f->btokClick();
    EXPECT_EQ(teste::mensagensVistas(), QStringList{QStringLiteral("Valor inválido !")});
    EXPECT_EQ(f->edtpgto->text(), QStringLiteral("abc"));
    EXPECT_EQ(f->focusWidget(), f->edtpgto);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);

    teste::limpaDialogos();
    f->edtpgto->selectAll();
    // 1.234,56 is above the corrected 100, so the balance shows 0 and the confirmation repeats the
    // amount with its thousands point.
    teste::digita(f->edtpgto, QStringLiteral("1.234,56"));
    teste::enviaTecla(f->edtpgto, Qt::Key_Return);
    EXPECT_EQ(texto(f->edtpgto), QStringLiteral("1.234,56"));
    EXPECT_EQ(texto(f->edtsaldo), QStringLiteral("0,00"));
    teste::respondeTeclas({Qt::Key_Return}); // yes
    teste::respondeTeclas({Qt::Key_Escape}); // no receipt
    teste::enviaTecla(f->edtforma, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas().value(0),
              QStringLiteral("O título será quitado por R$ 1.234,56 ?!"));
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select vlpgto from cr where nro=2")).toDouble(),
                     1234.56);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select entrada from caixa")).toDouble(), 1234.56);
}

// A payment above the corrected value leaves no balance, whatever the balance showed before: no
// title is born for a customer who paid more.
TEST_F(BaixaCr, AnOverpaymentLeavesNoBalance)
{
    auto f = quita(2);
    f->edtpgto->setFocus();
    teste::digita(f->edtpgto, QStringLiteral("60"));
    teste::enviaTecla(f->edtpgto, Qt::Key_Return);
    EXPECT_EQ(texto(f->edtsaldo), QStringLiteral("40,00"));
    f->edtpgto->setFocus();
    teste::digita(f->edtpgto, QStringLiteral("120"));
    teste::enviaTecla(f->edtpgto, Qt::Key_Return);
    EXPECT_EQ(texto(f->edtsaldo), QStringLiteral("0,00"));
    // The balance box is ticked on purpose: with the payment of 120 above 100, no balance title is
    // created anyway, so cr keeps its two rows.
    f->cbnovo->setChecked(true);
    teste::respondeTeclas({Qt::Key_Return});
    teste::respondeTeclas({Qt::Key_Escape});
    f->btok->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr")), 2);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select vlpgto from cr where nro=2")).toDouble(), 120);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select entrada from caixa")).toDouble(), 120);
}

// The receipt goes out before the rows: three copies on the 40-column printer; then the database
// refuses the settlement, and the user is told that the receipt is void.
TEST_F(BaixaCr, AReceiptPrintedForASettlementThatFailsIsSaidToBeVoid)
{
    // The listener must be up before the printer is pointed at it, or the receipt bytes would be
    // lost.
    teste::Escuta escuta;
    ASSERT_TRUE(escuta.ativa());
    impressora(escuta);
    // A caixa row written before the settlement; after the failure it is the only caixa row left.
    amb->executa(QStringLiteral("insert into caixa (nro,descricao) values (101,'OUTRA')"));
    auto f = quita(1);
    // Six dialogs in order: the confirmation, the print form (F3 for 40 columns), "print again"
    // twice with yes, a third time with Esc, then the failure message.
    teste::respondeTeclas({Qt::Key_Return}); // yes
    teste::respondeTeclas({Qt::Key_F3});     // 40 columns
    teste::respondeTeclas({Qt::Key_Return}); // again
    teste::respondeTeclas({Qt::Key_Return}); // again
    teste::respondeTeclas({Qt::Key_Escape}); // enough
    teste::respondeTeclas({Qt::Key_Return}); // the failure
    f->btokClick();
    const auto vistos = teste::dialogosVistos();
    ASSERT_EQ(vistos.size(), 6);
    EXPECT_EQ(vistos.at(2).textos.value(0), QStringLiteral("Imprimir novamente ?!"));
    EXPECT_EQ(vistos.at(5).textos.value(0), QStringLiteral("A quitação não foi gravada !"));
    EXPECT_EQ(vistos.at(5).textos.value(1),
              QStringLiteral("O recibo impresso não tem validade: descarte-o."));
    // One receipt a copy: the first print and the two reprints.
    for (int i = 0; i < 3; ++i) {
        const auto bytes = escuta.recebe(5000);
        ASSERT_TRUE(bytes.has_value()) << i;
        EXPECT_TRUE(bytes->contains("R E C I B O   D E   P A G A M E N T O"));
        EXPECT_TRUE(bytes->contains("Valor......:        102,10"));
    }
    // After the failure the window stays open, title 1 is still unsettled and neither cr1 nor
    // caixa gained a row.
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=1 and baixado=false")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr1")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 1);
}

// The terminal receipts as the printer gets them, with the workstation's model and without one.
TEST_F(BaixaCr, ReceiptBytes)
{
    // Each receipt width printed with no workstation model and with model 1, compared with the
    // matching file under TESOREL_FONTES.
    const struct {
        const char *arquivo;
        bool oitenta;
        const char *modelo;
    } casos[] = {{"recibo40.txt", false, ""},
                 {"recibo40_modelo.txt", false, "1"},
                 {"recibo80.txt", true, ""},
                 {"recibo80_modelo.txt", true, "1"}};
    for (const auto &c : casos) {
        teste::Escuta escuta;
        impressora(escuta, QString::fromLatin1(c.modelo));
        const Trecibocr r = recibo();
        ASSERT_TRUE(
            imprimecupom(c.oitenta ? recibo80(r) : recibo40(r), QString(), QString(), true));
        const auto bytes = escuta.recebe(5000);
        ASSERT_TRUE(bytes.has_value());
        QFile esperado(qEnvironmentVariable("TESOREL_FONTES") +
                       QStringLiteral("/tests/receivables/recibos/") +
                       QString::fromLatin1(c.arquivo));
        ASSERT_TRUE(esperado.open(QIODevice::ReadOnly)) << c.arquivo;
        const QByteArray e = esperado.readAll();
        // On a mismatch, the received bytes are written to the system temporary folder, and the
        // failure message gives that path.
        if (*bytes != e) {
            // Kept where it outlives the test's folders, to be compared by eye.
            QFile f(QDir::temp().filePath(QString::fromLatin1(c.arquivo)));
            if (f.open(QIODevice::WriteOnly))
                f.write(*bytes);
            ADD_FAILURE() << c.arquivo << " differs; got " << f.fileName().toStdString();
        }
    }
}

// The report form: the charge lines only for a title late today.
TEST_F(BaixaCr, WindowsReceiptShowsTheChargesOnlyWhenLate)
{
    // A title late today gets five more lines (16 against 11) in the report form; the last line is
    // always empty.
    for (const bool atrasado : {true, false}) {
        Trecibocr r = recibo();
        r.atraso = atrasado ? 1 : 0;
        const QStringList memo = memorecibo(r);
        EXPECT_EQ(memo.size(), atrasado ? 16 : 11);
        EXPECT_EQ(memo.value(0), QStringLiteral("   Cliente --> 10  ANA DA SILVA"));
        EXPECT_EQ(memo.last(), QString());
        const QString pdf = QDir::current().filePath(QStringLiteral("recibo.pdf"));
        ASSERT_TRUE(
            gravarelatoriopdf(
                Tqrrecibocr(QStringLiteral("RECIBO DE PAGAMENTO DE TÍTULO"), dia0, memo), pdf)
                .ok);
        const QString t = teste::paginasDoPdf(pdf).join(QString());
        for (const char *e :
             {"LOJA TESOREL", "RECIBO DE PAGAMENTO DE TÍTULO", "Emitido em.:", "20/05/2024",
              "Hora:", "15:45:30", "Valor recebido R$..:", "Forma / Moeda......: DINHEIRO",
              "Autenticação ou carimbo"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e;
        EXPECT_EQ(t.contains(QStringLiteral("Juros de mora R$...:")), atrasado);
        EXPECT_EQ(t.contains(QStringLiteral("Atraso.............: 1 dias")), atrasado);
    }
}

namespace {

// The shop's Pix account while a test runs.
struct ComPix {
    // Sets the shop's Pix key, name and city in the environment; the key can be replaced to test a
    // wrong one.
    explicit ComPix(const char *chave = "loja@example.com")
    {
        qputenv("TESOREL_PIX_CHAVE", chave);
        qputenv("TESOREL_PIX_NOME", "LOJA TESOREL");
        qputenv("TESOREL_PIX_CIDADE", "CURITIBA");
    }
    // Unset on destruction, so the following cases run without Pix settings.
    ~ComPix()
    {
        for (const char *v : {"TESOREL_PIX_CHAVE", "TESOREL_PIX_NOME", "TESOREL_PIX_CIDADE"})
            qunsetenv(v);
    }
};

// What a reader finds in a picture, one symbol a line.
QStringList lequadro(const QString &png)
{
    // Runs zbarimg quietly with raw output over the image, so the list holds the decoded contents
    // and nothing else.
    return teste::ferramenta(QStringLiteral("zbarimg"),
                             {QStringLiteral("-q"), QStringLiteral("--raw"), png})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// A receipt asks for no more money: with the shop's Pix settings and a printer that prints QR
// codes, a cash payment's receipt is the receipt as always; a Pix payment's carries its proof as
// text (the key paid and the reference), never a code to scan.
TEST_F(BaixaCr, AReceiptCarriesNoCodeToPayAgain)
{
    ComPix pix;
    // Gives printer model 1 a QR command, so that a QR code could be printed if the receipt code
    // asked for one.
    amb->local().exec(QStringLiteral("UPDATE iescpos SET qrcode='29#40#107' WHERE codigo=1"));
    const QByteArray qr("\x1d(k"); // the QR code's commands
    for (const bool oitenta : {false, true}) {
        SCOPED_TRACE(oitenta);
        QFile arquivo(qEnvironmentVariable("TESOREL_FONTES") +
                      QStringLiteral("/tests/receivables/recibos/") +
                      (oitenta ? QStringLiteral("recibo80_modelo.txt")
                               : QStringLiteral("recibo40_modelo.txt")));
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        // The cash receipt must stay byte for byte the same as the model file, even with Pix
        // settings present.
        const QByteArray comum = arquivo.readAll();
        Trecibocr r = recibo();
        for (const bool compix : {false, true}) {
            r.forma = compix ? QStringLiteral("PIX") : QStringLiteral("DINHEIRO");
            // The proof is built from the Pix settings and the title's document, which becomes the
            // identifier printed.
            r.pix = compix ? comprovantepix(configuracaopix(), r.documento) : QStringList();
            teste::Escuta escuta;
            impressora(escuta, QStringLiteral("1"));
            ASSERT_TRUE(imprimeterminal(cupomrecibo(oitenta ? recibo80(r) : recibo40(r), QString()),
                                        QString()));
            const auto bytes = escuta.recebe(5000);
            ASSERT_TRUE(bytes.has_value());
            EXPECT_FALSE(bytes->contains(qr));
            EXPECT_FALSE(bytes->contains("Pague"));
            if (!compix) {
                EXPECT_EQ(*bytes, comum);
                continue;
            }
            // The proof after the debtor, before the stamp.
            const QByteArray prova = "Pago com Pix\r\nChave Pix: loja@example.com\r\n"
                                     "Identificador: 5101000000014\r\n\r\n";
            // The proof lines sit between the debtor line and the stamp line.
            EXPECT_LT(bytes->indexOf("10 - ANA DA SILVA"), bytes->indexOf(prova));
            EXPECT_LT(bytes->indexOf(prova), bytes->indexOf("carimbo ou assinatura"));
        }
    }
    Trecibocr r = recibo();
    r.forma = QStringLiteral("PIX");
    r.pix = comprovantepix(configuracaopix(), r.documento);
    const QStringList memo = memorecibo(r);
    // In the report form the proof takes the last four lines, indented, followed by the empty
    // closing line.
    EXPECT_EQ(
        memo.mid(memo.size() - 4),
        (QStringList{QStringLiteral("               Pago com Pix"),
                     QStringLiteral("               Chave Pix: loja@example.com"),
                     QStringLiteral("               Identificador: 5101000000014"), QString()}));
}

// The window's QR code follows the amount typed; none without Pix settings, and the reason when
// they are wrong.
TEST_F(BaixaCr, WindowQrCodeFollowsTheAmount)
{
    {
        // Without Pix settings there is no payload and the QR label stays hidden.
        auto f = quita(2);
        EXPECT_TRUE(f->pix().isEmpty());
        EXPECT_FALSE(f->lblpix->isVisible());
        f->reject();
    }
    {
        // A wrong key shows the label with the reason in place of a code.
        ComPix errado("not a key");
        auto f = quita(2);
        EXPECT_TRUE(f->pix().isEmpty());
        EXPECT_TRUE(f->lblpix->isVisible());
        EXPECT_TRUE(f->lblpix->text().startsWith(QStringLiteral("Pix não configurado")));
        f->reject();
    }
    ComPix pix;
    auto f = quita(2);
    // The payload follows the proposed 100,00 (10000 cents); typing 55,50 changes it to 5550, with
    // the title's document as txid.
    EXPECT_EQ(tesorel::fiscal::parsePix(f->pix())->centavos, 10000);
    f->edtpgto->setText(QStringLiteral("55,50"));
    const auto lido = tesorel::fiscal::parsePix(f->pix());
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->centavos, 5550);
    EXPECT_EQ(lido->txid, QStringLiteral("5101000000021"));
    EXPECT_EQ(f->pix(), pixdotitulo(55.5, QStringLiteral("5101000000021")));
    const QString png = QDir::current().filePath(QStringLiteral("janelapix.png"));
    // The label's picture decodes to exactly the payload held by the window.
    ASSERT_TRUE(f->lblpix->pixmap().save(png));
    EXPECT_EQ(lequadro(png), QStringList{f->pix()});
    // An empty amount clears the payload and hides the label.
    f->edtpgto->setText(QString());
    EXPECT_TRUE(f->pix().isEmpty());
    EXPECT_FALSE(f->lblpix->isVisible());
    f->reject();
}

// Settling prints no code to pay again: paid in cash, none; paid by Pix, the proof; with the Pix
// key mistyped, the receipt prints without the proof and the user is told why.
TEST_F(BaixaCr, SettlingPrintsTheProofOfAPixPaymentNeverACode)
{
    // Model 1 can print QR codes here, so a missing code comes from the receipt and not from the
    // printer.
    amb->local().exec(QStringLiteral("UPDATE iescpos SET qrcode='29#40#107' WHERE codigo=1"));
    const QByteArray qr("\x1d(k");
    const struct {
        qint64 titulo;
        const char *chave;
        const char *forma;
        const char *aviso; // the notice before the receipt
        const char *prova; // on the receipt
    } casos[] = {
        {1, "loja@example.com", "DINHEIRO", nullptr, nullptr},
        {2, "loja@example.com", "PIX", nullptr, "Chave Pix: loja@example.com"},
        {3, "not a key", "PAGAMENTO PIX", "Pix não configurado", nullptr},
    };
    // Title 3 is due 01/06, so, like title 2, it is settled at its nominal value.
    amb->executa(QStringLiteral(
        "insert into cr (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,multa,"
        "jurop,multap,tolerancia,tipo,baixado,anulado) values (3,10,'ANA DA SILVA','2024-04-01',"
        "'VENDA 3','5101000000038','2024-06-01',100,0,0,3,2,5,0,false,false)"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.forma);
        teste::limpaDialogos();
        // Constructed inside the loop, so each case gets its own key and the settings are unset
        // again at the end of the iteration.
        ComPix pix(c.chave);
        teste::Escuta escuta;
        ASSERT_TRUE(escuta.ativa());
        impressora(escuta, QStringLiteral("1"));
        auto f = quita(c.titulo);
        f->edtforma->setText(QString::fromLatin1(c.forma));
        teste::respondeTeclas({Qt::Key_Return}); // yes
        teste::respondeTeclas({Qt::Key_F3});     // 40 columns
        // Only the wrong-key case has the Pix warning before the receipt, which takes one more
        // answer.
        if (c.aviso)
            teste::respondeTeclas({Qt::Key_Return});
        teste::respondeTeclas({Qt::Key_Escape}); // once is enough
        f->btokClick();
        EXPECT_EQ(f->result(), QDialog::Accepted);
        if (c.aviso) {
            // Index 2 is the warning, after the confirmation and the print form.
            EXPECT_TRUE(teste::mensagensVistas().value(2).startsWith(QString::fromUtf8(c.aviso)));
            EXPECT_TRUE(teste::mensagensVistas().value(2).endsWith(
                QStringLiteral("O recibo sai sem os dados do Pix !")));
        }
        const auto bytes = escuta.recebe(5000);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_FALSE(bytes->contains(qr));
        // "Pix" appears in the bytes only when the proof is printed, so cash and the wrong-key
        // case carry no Pix text at all.
        EXPECT_EQ(bytes->contains("Pix"), c.prova != nullptr);
        if (c.prova) {
            EXPECT_TRUE(bytes->contains(c.prova));
        }
    }
}

TEST_F(BaixaCr, BulkSettlementAsksTheTotalAndTheForm)
{
    // Every title is marked; both are counted at 100, which gives the 200,00 total asked about.
    amb->executa(QStringLiteral("update cr set marca=true"));
    Tabela *cr = dm().tblcr;
    cr->open();
    QWidget pai;
    // The first Return confirms the total and the second picks the first form, DINHEIRO, so each
    // marked title gets its own caixa row.
    teste::respondeTeclas({Qt::Key_Return}); // the total
    teste::respondeTeclas({Qt::Key_Return}); // the first form
    quitacaoemmassa(&pai, cr);
    EXPECT_EQ(teste::mensagensVistas().value(0),
              QStringLiteral("Quitação de títulos em massa no valor de R$ 200,00. Confirma ?!"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where forma='DINHEIRO'")), 2);

    // Nothing open is marked any more: said, nothing written.
    teste::limpaDialogos();
    // The titles settled above are no longer open, so the second run ends at the script failure,
    // its third message, and caixa keeps its two rows.
    teste::respondeTeclas({Qt::Key_Return});
    teste::respondeTeclas({Qt::Key_Return});
    teste::respondeTeclas({Qt::Key_Return});
    quitacaoemmassa(&pai, cr);
    EXPECT_EQ(teste::mensagensVistas().value(2),
              QStringLiteral("Não foi possível executar o script para quitação. Contacte o "
                             "suporte QEL relatando este inconveniente !"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 2);
}

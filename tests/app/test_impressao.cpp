#include "app/uimpressao.h"
#include "common/ufuncoes.h"
#include "data/uescpos.h"
#include "tests/support/ambiente.h"
#include "tests/support/escuta.h"
#include "tests/support/modal.h"
#include "tests/support/pdf.h"

#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <gtest/gtest.h>

namespace {

class Impressao : public ::testing::Test {
protected:
    void SetUp() override
    {
        teste::limpaDialogos();
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        amb->executa(QStringLiteral(
            "insert into sistema (fantasia,razao,endereco,nro,bairro,cidade,uf,telefone,cnpj,ie) "
            "values "
            "('LOJA DE MATERIAIS TESOREL','TESOREL COMERCIO LTDA','RUA A','12','CENTRO','CURITIBA',"
            "'PR','(41) 3333-0000','11.222.333/0001-81','1234567850')"));
        // Commands are stored as decimal byte values separated by "#", as the expected bytes below
        // show. Model 2 has empty commands, a width of 0 and no feed count, so the fallbacks get
        // tested.
        amb->local().exec(QStringLiteral(
            "INSERT INTO iescpos (codigo,descricao,inicializar,ativa_negrito,desativa_negrito,"
            "ativa_expandido,desativa_expandido,guilhotina,gaveta,largura,avanco) VALUES "
            "(1,'EPSON TM-T20','27#64','27#69#1','27#69#0','27#33#32','27#33#0','29#86#66#0',"
            "'27#112#0#50#250',40,2), (2,'SEM AVANCO','','','','','','','',0,NULL)"));
        // With this, an empty model code resolves to model 1.
        amb->local().exec(QStringLiteral("UPDATE path SET TA_Impressora_modelo=1"));
        amb->cria();
    }

    static QString impressora(const teste::Escuta &e)
    {
        // Points the printing code at the listener, so whatever is printed arrives there.
        return QStringLiteral("socket://127.0.0.1:%1").arg(e.porta());
    }

    std::unique_ptr<teste::Ambiente> amb;
};

// The default printer of the test, as CUPS reads it from the environment; put back when done.
class ImpressoraPadrao {
public:
    // Saves whether LPDEST was set, and its value, before overwriting it. The destructor can then
    // restore the earlier state exactly, unsetting the variable if it had not been set.
    explicit ImpressoraPadrao(const QString &nome)
        : m_anterior(qgetenv("LPDEST"))
        , m_tinha(qEnvironmentVariableIsSet("LPDEST"))
    {
        qputenv("LPDEST", nome.toLocal8Bit());
    }
    ~ImpressoraPadrao()
    {
        if (m_tinha)
            qputenv("LPDEST", m_anterior);
        else
            qunsetenv("LPDEST");
    }

private:
    QByteArray m_anterior;
    bool m_tinha;
};

Trelatorio relatorioDeTeste()
{
    Trelatorio r(QStringLiteral("Relação de teste"));
    r.fonte(std::make_shared<tesorel::report::LinesSource>(
                QStringList{QStringLiteral("PRIMEIRA LINHA"), QStringLiteral("SEGUNDA LINHA")}))
        .coluna(QStringLiteral("Linha"), QStringLiteral("linha"));
    return r;
}

// Answers the next preview with Esc after noting its caption and the pages it shows.
void respondePrevia(QString *titulo, int *paginas)
{
    // Esc goes to whatever dialog comes, so a message box shown instead of the preview still
    // closes and the test cannot hang.
    teste::responde([titulo, paginas](QWidget *w) {
        if (qobject_cast<QPrintPreviewDialog *>(w) != nullptr) {
            *titulo = w->windowTitle();
            auto *v = w->findChild<QPrintPreviewWidget *>();
            // updatePreview runs before pageCount so that the count reflects the rendered report.
            v->updatePreview();
            *paginas = v->pageCount();
        }
        teste::enviaTecla(w, Qt::Key_Escape);
    });
}

QByteArray linha(const QByteArray &b)
{
    return b + "\r\n";
}
QByteArray cp(const QString &s)
{
    // Latin-1 gives one byte per character, so "º" becomes the single byte 0xBA expected below.
    return s.toLatin1();
}

} // namespace

TEST_F(Impressao, ModelCommandsAndWidthsComeFromTheWorkstationTable)
{
    // An empty code means the workstation's default model from path, set to 1 in SetUp.
    EXPECT_TRUE(localizaescpos(QString())); // the default model of "path"
    EXPECT_EQ(comandoinicializar(QString()), QByteArray("\x1b@"));
    EXPECT_EQ(comandogaveta(QStringLiteral("1")), QByteArray("\x1bp\x00\x32\xfa", 5));
    EXPECT_EQ(larguraimpressora(QStringLiteral("1")), 40);
    EXPECT_EQ(linhasavanco(QStringLiteral("1")), 2);
    // Code 0, a non-numeric code and an unknown code are all treated as not found.
    EXPECT_FALSE(localizaescpos(QStringLiteral("0")));
    EXPECT_FALSE(localizaescpos(QStringLiteral("abc")));
    EXPECT_FALSE(localizaescpos(QStringLiteral("9")));
    EXPECT_EQ(comandogaveta(QStringLiteral("9")), QByteArray());
    EXPECT_EQ(linhasavanco(QStringLiteral("9")), 0);
    // An unknown model falls back to width 40, no feed lines and no gaveta command.
    EXPECT_EQ(larguraimpressora(QStringLiteral("9")), 40);
    EXPECT_EQ(larguraimpressora(QStringLiteral("2")), 40);  // width not positive
    EXPECT_THROW(linhasavanco(QStringLiteral("2")), Terro); // empty feed count
}

TEST_F(Impressao, QrCodeOnlyForAModelThatPrintsThem)
{
    amb->local().exec(QStringLiteral("UPDATE iescpos SET qrcode='29#40#107' WHERE codigo=1"));
    // The bytes expected are qrCodeCommand's for the content, and the model then reports qrcode
    // true.
    EXPECT_EQ(comandoqrcode(QStringLiteral("1"), "PIX"), tesorel::rawprint::qrCodeCommand("PIX"));
    ASSERT_TRUE(modeloimpressora(QStringLiteral("1")));
    EXPECT_TRUE(modeloimpressora(QStringLiteral("1"))->qrcode);
    // Model 2 has no qrcode value and model 9 does not exist, so both give no command.
    EXPECT_TRUE(comandoqrcode(QStringLiteral("2"), "PIX").isEmpty());
    EXPECT_TRUE(comandoqrcode(QStringLiteral("9"), "PIX").isEmpty());
}

TEST_F(Impressao, ReceiptReachesThePrinterByteForByte)
{
    teste::Escuta escuta;
    ASSERT_TRUE(escuta.ativa());
    ASSERT_TRUE(imprimecupom({QStringLiteral("RECIBO Nº 7"), QStringLiteral("VALOR: 10,00")},
                             impressora(escuta), QString(), true));
    // recebe answers an empty optional when nothing arrives in time.
    const auto recebido = escuta.recebe(10000);
    ASSERT_TRUE(recebido.has_value());
    const QByteArray negrito("\x1b"
                             "E\x01"),
        fimNegrito("\x1b"
                   "E\x00",
                   3);
    QByteArray esperado;
    // Each line ends with CR LF, and the job opens with model 1's inicializar command.
    esperado += linha("\x1b@");
    // The two names from sistema go in bold and centred in the model's 40 columns. The address,
    // district, city and phone lines are centred too.
    esperado += linha(negrito + cp(centraliza(QStringLiteral("LOJA DE MATERIAIS TESOREL"), 40)) +
                      fimNegrito);
    esperado +=
        linha(negrito + cp(centraliza(QStringLiteral("TESOREL COMERCIO LTDA"), 40)) + fimNegrito);
    esperado += linha(cp(centraliza(QStringLiteral("RUA A, 12"), 40)));
    esperado += linha(cp(centraliza(QStringLiteral("CENTRO"), 40)));
    esperado += linha(cp(centraliza(QStringLiteral("CURITIBA PR"), 40)));
    esperado += linha(cp(centraliza(QStringLiteral("Fone(s)(41) 3333-0000"), 40)));
    // The CNPJ and I.E. line goes as it is, without centring.
    esperado += linha("CNPJ 11.222.333/0001-81 I.E. 1234567850");
    esperado += linha(QByteArray(40, '='));
    esperado += linha("RECIBO N\xba 7");
    esperado += linha("VALOR: 10,00");
    esperado += linha(QByteArray(40, '='));
    // Two lines holding a single space match the model's feed count of 2.
    esperado += linha(" ");
    esperado += linha(" ");
    // The job ends with model 1's guilhotina command and then its gaveta command.
    esperado += linha(QByteArray("\x1dVB\x00", 4));
    esperado += linha(QByteArray("\x1bp\x00\x32\xfa", 5));
    EXPECT_EQ(*recebido, esperado);
}

TEST_F(Impressao, DocumentFileGoesUnchangedAndAMissingPrinterIsSaid)
{
    teste::Escuta escuta;
    amb->local().exec(QStringLiteral("UPDATE path SET porta_etiquetadora=?"), {impressora(escuta)});
    // Bytes outside ASCII and a form feed are included to show the file goes byte for byte, with
    // no conversion.
    const QByteArray bytes("\x1b@PROMISS\xd3RIA\r\n\x0c", 15);
    QFile f(QStringLiteral("documento.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // imprimeraw prints to the workstation's porta_etiquetadora, pointed at the listener just
    // above.
    ASSERT_TRUE(imprimeraw(QStringLiteral("documento.txt")));
    EXPECT_EQ(escuta.recebe(10000).value_or(QByteArray()), bytes);

    teste::respondeTeclas({Qt::Key_Return});
    // A port nothing listens on makes the print fail with the message, which is answered with
    // Return.
    EXPECT_FALSE(
        imprimeterminal(QStringList{QStringLiteral("x")},
                        QStringLiteral("socket://127.0.0.1:%1").arg(teste::portaFechada())));
    EXPECT_EQ(teste::mensagensVistas(), QStringList{QStringLiteral("Impressora não encontrada")});

    // A file that cannot be read is said, and no empty job goes out as if it had printed.
    teste::limpaDialogos();
    teste::respondeTeclas({Qt::Key_Return});
    EXPECT_FALSE(imprimeraw(QStringLiteral("sumiu.txt")));
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("Não foi possível ler o arquivo sumiu.txt !")});
    EXPECT_FALSE(escuta.recebe(300).has_value());
}

TEST_F(Impressao, ReportGoesToThePreviewOrToThePrinterAsTheWorkstationSays)
{
    const teste::Cups cups = teste::cupsDoTeste();
    // Skips the test when no CUPS queue is available for it.
    EXIGE_CUPS(cups);
    teste::Escuta escuta(cups.portaEscuta);
    ASSERT_TRUE(escuta.ativa());
    // The queue becomes the default printer for the rest of the test and is restored when padrao
    // goes out of scope.
    const ImpressoraPadrao padrao(cups.fila);

    // Preview on: the report is shown, and nothing reaches the printer.
    amb->local().exec(QStringLiteral("UPDATE path SET preview=1"));
    QString titulo;
    int paginas = -1;
    respondePrevia(&titulo, &paginas);
    EXPECT_TRUE(imprimerelatorio(relatorioDeTeste()));
    EXPECT_EQ(titulo, QStringLiteral("Relação de teste"));
    EXPECT_EQ(paginas, 1);
    // Waits a while to show that no job reached the printer.
    EXPECT_FALSE(escuta.recebe(1500).has_value());

    // Preview off: straight to the default printer, with the heading of "sistema".
    amb->local().exec(QStringLiteral("UPDATE path SET preview=0"));
    teste::limpaDialogos();
    ASSERT_TRUE(imprimerelatorio(relatorioDeTeste()));
    EXPECT_TRUE(teste::dialogosVistos().isEmpty());
    const auto recebido = escuta.recebe();
    ASSERT_TRUE(recebido.has_value()) << "the queue never sent the job";
    // The queue delivers the job as PDF, whose text is extracted page by page to check the heading
    // and the rows.
    ASSERT_TRUE(recebido->startsWith("%PDF")) << recebido->left(64).toStdString();
    QFile f(QStringLiteral("impresso.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(*recebido);
    f.close();
    const QString texto = teste::paginasDoPdf(QStringLiteral("impresso.pdf")).join(QString());
    for (const char *esperado :
         {"LOJA DE MATERIAIS TESOREL", "TESOREL COMERCIO LTDA", "Relação de teste",
          "PRIMEIRA LINHA", "SEGUNDA LINHA", "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;

    // A report that is only looked at goes to the preview whatever the workstation says.
    titulo.clear();
    respondePrevia(&titulo, &paginas);
    // Tdestino::visualizacao forces the preview even though preview=0 is still set.
    EXPECT_TRUE(imprimerelatorio(relatorioDeTeste(), Tdestino::visualizacao));
    EXPECT_EQ(titulo, QStringLiteral("Relação de teste"));
    EXPECT_FALSE(escuta.recebe(1500).has_value());
}

TEST_F(Impressao, ReportWithoutAPrinterIsSaidAndNotPrinted)
{
    // A default printer that does not exist makes imprimerelatorio answer false after the message.
    const ImpressoraPadrao padrao(QStringLiteral("nao-existe"));
    teste::respondeTeclas({Qt::Key_Return});
    EXPECT_FALSE(imprimerelatorio(relatorioDeTeste()));
    EXPECT_EQ(teste::mensagensVistas(), QStringList{QStringLiteral("Impressora não encontrada")});
}

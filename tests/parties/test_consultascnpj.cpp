// The tax-authority look-ups as the user meets them: the two query windows, the customer record's
// buttons that open them, and the DANFE of a purchase.
#include "app/ubuscacnpjsefaz.h"
#include "app/uconsultacnpjcaptcha.h"
#include "app/udanfe.h"
#include "app/usessao.h"
#include "common/relogio.h"
#include "parties/ucadcli.h"
#include "platform/ui/campo.h"
#include "tests/suite/amostranfe.h"
#include "tests/suite/fakeservico.h"
#include "tests/support/ambiente.h"
#include "tests/support/escuta.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QThread>
#include <gtest/gtest.h>

using tesorel::http::Request;
using tesorel::http::Response;

namespace {

// Shows the window and makes it the active one, so key presses and focus checks in the tests reach
// it.
void ativa(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
}

// Wraps an infCons fragment in the SOAP reply of the state register query, so each fake answer
// only supplies its status and register data.
QByteArray envelope(const QByteArray &infCons)
{
    return "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
           "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
           "<retConsCad versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons>" +
           infCons + "</infCons></retConsCad></nfeResultMsg></soap:Body></soap:Envelope>";
}

// Answers according to the CNPJ in the request body. The two known CNPJs get a register entry with
// status 111, 11444777000161 gets 111 with no entry, and any other CNPJ gets the 259 refusal. The
// CEP arrives as seven digits, 1310100, so the windows must restore its leading zero.
Response sefaz(const Request &r)
{
    QByteArray corpo;
    if (r.body.contains("<CNPJ>11222333000181</CNPJ>"))
        corpo = envelope("<cStat>111</cStat><xMotivo>Uma ocorrência</xMotivo><infCad><IE>"
                         "110042490114</IE><CNPJ>11222333000181</CNPJ><UF>SP</UF><xNome>LOJA SÃO "
                         "JOÃO LTDA</xNome><xFant>SÃO JOÃO</xFant><ender><xLgr>AVENIDA BRASIL"
                         "</xLgr><nro>2000</nro><xCpl>LOJA 2</xCpl><xBairro>JARDIM</xBairro><xMun>"
                         "SAO PAULO</xMun><CEP>1310100</CEP></ender></infCad>");
    else if (r.body.contains("<CNPJ>12ABC34501DE35</CNPJ>"))
        corpo = envelope("<cStat>111</cStat><xMotivo>Uma ocorrência</xMotivo><infCad><IE>"
                         "110042490114</IE><CNPJ>12ABC34501DE35</CNPJ><UF>SP</UF><xNome>NOVA "
                         "LOJA LTDA</xNome><ender><xLgr>RUA A</xLgr><nro>1</nro><xMun>SÃO PAULO"
                         "</xMun><CEP>1310100</CEP></ender></infCad>");
    else if (r.body.contains("<CNPJ>11444777000161</CNPJ>"))
        corpo = envelope("<cStat>111</cStat><xMotivo>Nenhuma</xMotivo>");
    else
        corpo = envelope("<cStat>259</cStat><xMotivo>Rejeição: CNPJ não cadastrado</xMotivo>");
    // The HTTP status is 200 for every answer; refusals are told apart only by cStat.
    return Response(200, "application/soap+xml; charset=utf-8", corpo);
}

// A plain 120 by 40 PNG, enough for the captcha window to show a pixmap that is not null.
QByteArray pngcaptcha()
{
    QImage i(120, 40, QImage::Format_RGB32);
    i.fill(Qt::yellow);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    i.save(&b, "PNG");
    return png;
}

// The captcha path returns an image and session s123 in X-Sessao. A CNPJ query is answered only
// when it carries captcha AB12 and that session; any other captcha gets an ERROR status.
Response rfb(const Request &r)
{
    if (r.path() == "/v1/captcha")
        return Response(200, "image/png", pngcaptcha(), {{"X-Sessao", "s123"}});
    // Paths other than the captcha and the two known CNPJs get 404.
    if (r.path() != "/v1/cnpj/11222333000181" && r.path() != "/v1/cnpj/12ABC34501DE35")
        return Response(404, "text/plain", "nao");
    if (!r.rawQuery().contains("captcha=AB12") || !r.rawQuery().contains("sessao=s123"))
        return Response(200, "application/json", R"({"status":"ERROR","message":"Captcha"})");
    // A registration whose address and complement are longer than the record keeps them.
    if (r.path() == "/v1/cnpj/12ABC34501DE35")
        return Response(200, "application/json; charset=utf-8", R"({"status":"OK",
        "nome":"NOVA LOJA LTDA","logradouro":"AVENIDA BRIGADEIRO FARIA LIMA, CONJUNTO EMPRESARIAL TORRE NORTE 1500",
        "numero":"1500","complemento":"SALA 1204 ANDAR 12 BLOCO","cep":"01.310-100",
        "bairro":"JARDIM PAULISTANO","municipio":"SÃO PAULO","uf":"SP",
        "email":"Contato@NovaLoja.COM.br","telefone":"(11) 3333-4444"})");
    // The full entry for 11222333000181, with opening date, main and secondary activities,
    // situation and an e-mail.
    return Response(200, "application/json; charset=utf-8", R"({"status":"OK","tipo":"MATRIZ",
        "porte":"DEMAIS","nome":"LOJA SÃO JOÃO LTDA","fantasia":"SÃO JOÃO","abertura":"31/07/1998",
        "atividade_principal":[{"code":"47.89-0-99","text":"Varejo"}],
        "atividades_secundarias":[{"code":"47.51-2-01","text":"Informática"}],
        "logradouro":"AV BRASIL","numero":"2000","complemento":"LOJA 2","cep":"01.310-100",
        "bairro":"JARDIM","municipio":"SAO PAULO","uf":"SP","email":"loja@exemplo.com.br",
        "telefone":"(11) 3333-4444","situacao":"ATIVA"})");
}

// Certificates are made once per suite in a temporary folder. Each test then builds a SQLite
// environment for state SP and points the NF-e and RFB settings at two fake services.
class Consultas : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // SetUp asserts that the optional holds certificates before any test uses them.
        s_cert = new std::optional<teste::Certificados>(teste::geracertificados(s_dir->path()));
    }
    static void TearDownTestSuite()
    {
        // The certificates are released before the folder that holds their files.
        delete s_cert;
        delete s_dir;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_cert->has_value());
        teste::limpaDialogos();
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        // UF SP in the sistema row picks the SP entry of the services list written below.
        amb->executa(QStringLiteral("insert into sistema (uf,filial,CLI_Numero_sequencial) values "
                                    "('SP',1,50)"));
        amb->executa(QStringLiteral("insert into confignf (operacao) values (0)"));
        amb->cria();
        // The session is reset and user 1 logged in, so every test starts from the same session.
        sessao() = Tsessao();
        sessao().quementrou = 1;
        // The web service points at a closed port on the local host, so any call to it cannot
        // connect.
        qputenv("TESOREL_WEBSERVICE_HOST", "127.0.0.1");
        qputenv("TESOREL_WEBSERVICE_PORTA", QByteArray::number(teste::portaFechada()));

        const auto &c = **s_cert;
        // The SEFAZ fake serves with the generated server certificate; the RFB fake is given none.
        sefazfake = std::make_unique<teste::FakeServico>(sefaz, c.servidor());
        rfbfake = std::make_unique<teste::FakeServico>(rfb);
        const QString lista = amb->pasta() + QStringLiteral("/servicos.xml");
        QFile f(lista);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The list gives SP only a homologation address, the fake's address plus /h, which the
        // first test expects as the request path.
        f.write(QStringLiteral("<servicos><uf sigla=\"SP\" producao=\"\" homologacao=\"%1/h\"/>"
                               "</servicos>")
                    .arg(sefazfake->endereco())
                    .toUtf8());
        f.close();
        // The Variavel objects set the NF-e and RFB variables and are held in vars for the rest of
        // the test.
        vars.push_back(std::make_unique<teste::Variavel>("TESOREL_NFE_SERVICOS", lista.toUtf8()));
        vars.push_back(
            std::make_unique<teste::Variavel>("TESOREL_NFE_CERTIFICADO", c.clientep12.toUtf8()));
        vars.push_back(std::make_unique<teste::Variavel>("TESOREL_NFE_CADEIA", c.ca.toUtf8()));
        vars.push_back(std::make_unique<teste::Variavel>("TESOREL_NFE_SENHA", c.senha.toUtf8()));
        vars.push_back(std::make_unique<teste::Variavel>(
            "TESOREL_RFB_ENDERECO", (rfbfake->endereco() + QStringLiteral("/v1")).toUtf8()));
    }
    void TearDown() override
    {
        // No queued dialog answer may be left unused when a test ends.
        EXPECT_EQ(teste::respostasPendentes(), 0);
        qunsetenv("TESOREL_WEBSERVICE_HOST");
        qunsetenv("TESOREL_WEBSERVICE_PORTA");
    }

    // Presses the button with an answer ready for the message it brings; the message's text.
    QString mensagemDe(QPushButton *b)
    {
        // Dialogs are cleared first, so value(0) is the message this click brought, or an empty
        // string if none appeared.
        teste::limpaDialogos();
        teste::respondeTeclas({Qt::Key_Return});
        b->click();
        return teste::mensagensVistas().value(0);
    }

    std::unique_ptr<teste::Ambiente> amb;
    std::unique_ptr<teste::FakeServico> sefazfake, rfbfake;
    std::vector<std::unique_ptr<teste::Variavel>> vars;
    static inline QTemporaryDir *s_dir = nullptr;
    static inline std::optional<teste::Certificados> *s_cert = nullptr;
};

} // namespace

TEST_F(Consultas, SefazWindowRefusesMissingDataThenFillsFromTheFirstEntry)
{
    Tfrmbuscacnpjsefaz f;
    ativa(&f);
    // With no UF given, the button refuses before sending any request.
    f.edtcnpj->setText(QStringLiteral("11222333000181"));
    EXPECT_EQ(mensagemDe(f.btbuscacnpj), QStringLiteral("Falta dados para efetuar a consulta !"));
    EXPECT_TRUE(sefazfake->pedidos().isEmpty());
    f.edtuf->setText(QStringLiteral("SP"));
    // Changing the last digit breaks the check digits, and focus goes back to the CNPJ box.
    f.edtcnpj->setText(QStringLiteral("11222333000180"));
    EXPECT_EQ(mensagemDe(f.btbuscacnpj), QStringLiteral("O CNPJ digitado é inválido !"));
    EXPECT_EQ(f.focusWidget(), f.edtcnpj);
    // OK before any successful query is refused, and the window stays open.
    EXPECT_EQ(mensagemDe(f.btok), QStringLiteral("Não foi realizada nenhuma consulta !"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(sefazfake->pedidos().isEmpty());

    // Enter in the UF runs the query.
    f.edtcnpj->setText(QStringLiteral("11222333000181"));
    f.edtuf->setFocus();
    // Return in the UF box runs the query, just as the button does.
    teste::enviaTecla(f.edtuf, Qt::Key_Return);
    ASSERT_EQ(sefazfake->pedidos().size(), 1);
    EXPECT_EQ(sefazfake->pedidos().first().path(), QByteArray("/h")); // homologation
    EXPECT_EQ(f.edtnome->text(), QStringLiteral("LOJA SÃO JOÃO LTDA"));
    // The seven-digit CEP from the answer is shown with its leading zero.
    EXPECT_EQ(f.edtcep->text(), QStringLiteral("01310100"));
    EXPECT_EQ(f.edtie->text(), QStringLiteral("110042490114"));
    EXPECT_EQ(f.edtcomplemento->text(), QStringLiteral("LOJA 2"));

    // No entry: the boxes stay; nothing is said.
    f.edtcnpj->setText(QStringLiteral("11444777000161"));
    teste::limpaDialogos();
    // Status 111 with no entry opens no dialog and keeps the fill from the earlier query.
    f.btbuscacnpj->click();
    EXPECT_TRUE(teste::dialogosVistos().isEmpty());
    EXPECT_EQ(f.edtnome->text(), QStringLiteral("LOJA SÃO JOÃO LTDA"));

    // A refusal: the error in the list, the boxes emptied.
    f.edtcnpj->setText(QStringLiteral("33333333000191"));
    QString lista;
    // The refusal dialog's text is captured before Return closes it.
    teste::responde([&](QWidget *w) {
        lista = w->findChild<QPlainTextEdit *>()->toPlainText();
        teste::enviaTecla(w, Qt::Key_Return);
    });
    f.btbuscacnpj->click();
    EXPECT_TRUE(lista.contains(QStringLiteral("259 - Rejeição"))) << lista.toStdString();
    EXPECT_TRUE(teste::dialogosVistos().last().textos.contains(QStringLiteral("* * *")));
    EXPECT_EQ(f.edtnome->text(), QString());
    EXPECT_EQ(f.edtcep->text(), QString());
}

TEST_F(Consultas, SefazWindowSaysWhenTheServiceRefusesOurCertificate)
{
    // A certificate the fake server does not accept, set for this test only.
    teste::Variavel estranho("TESOREL_NFE_CERTIFICADO", (*s_cert)->estranhop12.toUtf8());
    Tfrmbuscacnpjsefaz f;
    ativa(&f);
    f.edtcnpj->setText(QStringLiteral("11222333000181"));
    f.edtuf->setText(QStringLiteral("SP"));
    QString lista;
    teste::responde([&](QWidget *w) {
        lista = w->findChild<QPlainTextEdit *>()->toPlainText();
        teste::enviaTecla(w, Qt::Key_Return);
    });
    f.btbuscacnpj->click();
    EXPECT_TRUE(lista.contains(QStringLiteral("SEFAZ"))) << lista.toStdString();
    // The server's count of refusals is polled every 20 ms, up to 100 times, for about two seconds
    // in all.
    for (int i = 0; i < 100 && sefazfake->recusados() == 0; ++i)
        QThread::msleep(20);
    EXPECT_EQ(sefazfake->recusados(), 1);
    // No request reached the handler, and the boxes stay empty.
    EXPECT_TRUE(sefazfake->pedidos().isEmpty());
    EXPECT_EQ(f.edtnome->text(), QString());
}

TEST_F(Consultas, RecordButtonsFillTheRecordAndACancelLeavesItUntouched)
{
    Tfrmcadcli f;
    // A new record with a formatted CNPJ and a typed name, to see whether a look-up overwrites it.
    f.novo = true;
    ativa(&f);
    f.edtcnpj->setText(QStringLiteral("11.222.333/0001-81"));
    f.edtuf->setText(QStringLiteral("SP"));
    f.edtnome->setText(QStringLiteral("DIGITADO"));

    // Cancelled after a query: nothing changes.
    teste::responde([](QWidget *w) {
        auto *j = qobject_cast<Tfrmbuscacnpjsefaz *>(w);
        ASSERT_NE(j, nullptr);
        // The query window receives the CNPJ without its dots, slash and hyphen.
        EXPECT_EQ(j->edtcnpj->text(), QStringLiteral("11222333000181"));
        j->btbuscacnpj->click();
        // Escape after a query counts as a cancel, so the record keeps DIGITADO.
        teste::enviaTecla(j->edtuf, Qt::Key_Escape);
    });
    f.btbuscacnpj->click();
    EXPECT_EQ(f.edtnome->text(), QStringLiteral("DIGITADO"));

    // OK after a query copies the answer into the record. The CEP takes the 5-3 form, and the CNPJ
    // stays as formatted.
    teste::responde([](QWidget *w) {
        auto *j = qobject_cast<Tfrmbuscacnpjsefaz *>(w);
        j->btbuscacnpj->click();
        j->btok->click();
    });
    f.btbuscacnpj->click();
    EXPECT_EQ(f.edtnome->text(), QStringLiteral("LOJA SÃO JOÃO LTDA"));
    EXPECT_EQ(f.edtfantasia->text(), QStringLiteral("SÃO JOÃO"));
    EXPECT_EQ(f.edtcep->text(), QStringLiteral("01310-100"));
    EXPECT_EQ(f.edtie->text(), QStringLiteral("110042490114"));
    EXPECT_EQ(f.edtcnpj->text(), QStringLiteral("11.222.333/0001-81"));

    // The federal query: the captcha shown, a wrong one changes nothing, the right one fills.
    f.edtnome->setText(QStringLiteral("DIGITADO"));
    // The phone is cleared so that its value can only come from the federal answer.
    f.edtfone->clear();
    // Captcha ZZ99 gets the ERROR answer and leaves the window empty; AB12 with Return fills it,
    // activities included.
    teste::responde([](QWidget *w) {
        auto *j = qobject_cast<Tfrmconsultacnpjcaptcha *>(w);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->edtcnpj->text(), QStringLiteral("11.222.333/0001-81"));
        EXPECT_FALSE(j->Imagem->pixmap().isNull());
        j->edtcaptcha->setText(QStringLiteral("ZZ99"));
        j->ButBuscar->click();
        EXPECT_EQ(j->EditRazaoSocial->text(), QString());
        j->edtcaptcha->setText(QStringLiteral("AB12"));
        teste::enviaTecla(j->edtcaptcha, Qt::Key_Return);
        EXPECT_EQ(j->EditAbertura->text(), QStringLiteral("31/07/1998"));
        EXPECT_EQ(j->EditCNAE1->text(), QStringLiteral("47.89-0-99 - Varejo"));
        EXPECT_EQ(j->ListCNAE2->count(), 1);
        EXPECT_EQ(j->EditSituacao->text(), QStringLiteral("ATIVA"));
        j->btok->click();
    });
    f.btbuscacnpjrfb->click();
    EXPECT_EQ(f.edtnome->text(), QStringLiteral("LOJA SÃO JOÃO LTDA"));
    EXPECT_EQ(f.edtfone->text(), QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(f.edtemail->text(), QStringLiteral("loja@exemplo.com.br"));
    EXPECT_EQ(f.edtnumero->text(), QStringLiteral("2000"));

    // Confirming before any answer is refused; Esc then leaves the record as it was.
    f.edtnome->setText(QStringLiteral("DIGITADO"));
    // Return is queued for the refusal message before OK is clicked, and Escape then closes the
    // window with nothing copied.
    teste::responde([](QWidget *w) {
        auto *j = qobject_cast<Tfrmconsultacnpjcaptcha *>(w);
        teste::respondeTeclas({Qt::Key_Return});
        j->btok->click();
        EXPECT_EQ(teste::mensagensVistas().last(),
                  QStringLiteral("Não foi realizada nenhuma consulta !"));
        teste::enviaTecla(j->edtcaptcha, Qt::Key_Escape);
    });
    f.btbuscacnpjrfb->click();
    EXPECT_EQ(f.edtnome->text(), QStringLiteral("DIGITADO"));
}

TEST_F(Consultas, AnAlphanumericCnpjIsSentByBothLookUpsAndTheirLongAnswersAreCutAtAWord)
{
    Tfrmcadcli f;
    f.novo = true;
    ativa(&f);
    f.edtcnpj->setText(QStringLiteral("12.ABC.345/01DE-35"));
    f.edtuf->setText(QStringLiteral("SP"));

    // The state's register: the CNPJ with its letters, typed in either case, sent as it is.
    teste::responde([](QWidget *w) {
        auto *j = qobject_cast<Tfrmbuscacnpjsefaz *>(w);
        ASSERT_NE(j, nullptr);
        // The record's punctuation is dropped, but the letters of the CNPJ are kept.
        EXPECT_EQ(j->edtcnpj->text(), QStringLiteral("12ABC34501DE35"));
        j->edtcnpj->selectAll();
        // Letters typed in lower case are shown upper-cased.
        teste::digita(j, QStringLiteral("12abc34501de35"));
        EXPECT_EQ(j->edtcnpj->text(), QStringLiteral("12ABC34501DE35"));
        teste::enviaTeclas(j, {Qt::Key_Return, Qt::Key_Return}); // to the UF, then the query
        j->btok->click();
    });
    f.btbuscacnpj->click();
    // Exactly one request, carrying the alphanumeric CNPJ unchanged.
    ASSERT_EQ(sefazfake->pedidos().size(), 1);
    EXPECT_TRUE(sefazfake->pedidos().first().body.contains("<CNPJ>12ABC34501DE35</CNPJ>"));
    EXPECT_EQ(f.edtnome->text(), QStringLiteral("NOVA LOJA LTDA"));
    EXPECT_EQ(f.edtcnpj->text(), QStringLiteral("12.ABC.345/01DE-35"));
    // The postcode in the record's form, the city as the list spells it.
    EXPECT_EQ(f.edtcep->text(), QStringLiteral("01310-100"));
    EXPECT_EQ(f.edtcidade->text(), QStringLiteral("SAO PAULO"));

    // The federal revenue: the same CNPJ; what does not fit is cut at a word and named.
    QString avisados;
    // Two answers are queued in order: the first for the captcha window, the second for the notice
    // that lists what was cut.
    teste::responde([](QWidget *w) {
        auto *j = qobject_cast<Tfrmconsultacnpjcaptcha *>(w);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->edtcnpj->text(), QStringLiteral("12.ABC.345/01DE-35"));
        j->edtcaptcha->setText(QStringLiteral("AB12"));
        teste::enviaTecla(j->edtcaptcha, Qt::Key_Return);
        j->btok->click();
    });
    teste::responde([&avisados](QWidget *w) {
        avisados = w->findChild<QPlainTextEdit *>()->toPlainText();
        teste::enviaTecla(w, Qt::Key_Return);
    });
    f.btbuscacnpjrfb->click();
    EXPECT_TRUE(rfbfake->pedidos().last().path() == "/v1/cnpj/12ABC34501DE35");
    EXPECT_EQ(f.edtendereco->text(), QStringLiteral("AVENIDA BRIGADEIRO FARIA LIMA, CONJUNTO"));
    EXPECT_EQ(f.edtcomplemento->text(), QStringLiteral("SALA 1204"));
    // The notice has one line per cut field, with its full value, joined by newlines.
    EXPECT_EQ(avisados, QStringLiteral("Endereço: AVENIDA BRIGADEIRO FARIA LIMA, CONJUNTO "
                                       "EMPRESARIAL TORRE NORTE 1500\n"
                                       "Complemento: SALA 1204 ANDAR 12 BLOCO"));
    EXPECT_EQ(f.edtemail->text(), QStringLiteral("contato@novaloja.com.br"));
    EXPECT_EQ(f.edtcep->text(), QStringLiteral("01310-100"));
    EXPECT_EQ(f.edtcidade->text(), QStringLiteral("SAO PAULO"));

    // Stored as shown.
    f.btsalva->click();
    // Saving stores the cut and normalised values exactly as the boxes show them. The IE goes in
    // with dots between groups of three digits.
    tesorel::store::Database &db = amb->banco();
    const QString onde = QStringLiteral(" FROM cliente WHERE cnpj='12.ABC.345/01DE-35'");
    const auto coluna = [&](const char *c) {
        return db.scalar(QStringLiteral("SELECT ") + QLatin1String(c) + onde).toString();
    };
    EXPECT_EQ(coluna("cep"), QStringLiteral("01310-100"));
    EXPECT_EQ(coluna("endereco"), QStringLiteral("AVENIDA BRIGADEIRO FARIA LIMA, CONJUNTO"));
    EXPECT_EQ(coluna("complemento"), QStringLiteral("SALA 1204"));
    EXPECT_EQ(coluna("email"), QStringLiteral("contato@novaloja.com.br"));
    EXPECT_EQ(coluna("cidade"), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(coluna("ie"), QStringLiteral("110.042.490.114"));
}

TEST_F(Consultas, WithoutACaptchaEnterInTheCnpjRunsTheQuery)
{
    // The captcha path answers 404, so the window works without one: the captcha box is disabled
    // and focus starts on the CNPJ.
    teste::FakeServico aberto([](const Request &r) {
        if (r.path() == "/v1/captcha")
            return Response(404, "text/plain", "nao");
        return r.path() == "/v1/cnpj/11222333000181"
                   ? Response(200, "application/json", R"({"status":"OK","nome":"LOJA ABERTA"})")
                   : Response(404, "text/plain", "nao");
    });
    // Points the RFB address at this fake for this test only.
    teste::Variavel endereco("TESOREL_RFB_ENDERECO",
                             (aberto.endereco() + QStringLiteral("/v1")).toUtf8());
    Tfrmconsultacnpjcaptcha j;
    ativa(&j);
    EXPECT_FALSE(j.edtcaptcha->isEnabled());
    EXPECT_EQ(j.focusWidget(), j.edtcnpj);
    teste::digita(&j, QStringLiteral("11222333000181"));
    teste::enviaTecla(&j, Qt::Key_Return);
    EXPECT_EQ(j.EditRazaoSocial->text(), QStringLiteral("LOJA ABERTA"));
}

TEST_F(Consultas, PurchaseDanfeInThePreviewOrWhatIsMissing)
{
    // Three purchases: 1 names an XML file that exists, 2 has no file name, and 3 names a file
    // that is not in the folder.
    amb->executa(QStringLiteral("insert into compra (numero,Arquivo_XML) values (1,'nfe604.xml'),"
                                "(2,null),(3,'falta.xml')"));
    // Purchase XML files are looked for in xml/compras under the data folder.
    const QString pasta = amb->dados() + QStringLiteral("/xml/compras");
    ASSERT_TRUE(QDir().mkpath(pasta));
    QFile x(pasta + QStringLiteral("/nfe604.xml"));
    ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    x.write(teste::amostranfe().toUtf8());
    x.close();

    // A null purchase, one without XML, and one whose file is missing each return false with their
    // own message.
    const struct {
        QVariant compra;
        const char *mensagem;
    } casos[] = {
        {QVariant(), "O título selecionado não é vinculado a uma compra !"},
        {2, "O arquivo XML da compra não está relacionado com este título !"},
        {3, "O arquivo XML da compra não foi encontrado !!"},
    };
    for (const auto &c : casos) {
        teste::limpaDialogos();
        teste::respondeTeclas({Qt::Key_Return});
        EXPECT_FALSE(vermovimento(c.compra));
        EXPECT_EQ(teste::mensagensVistas().value(0), QString::fromUtf8(c.mensagem));
    }

    int paginas = 0;
    QString titulo;
    // The preview dialog is read for its title and its page count after a forced render; every
    // dialog is then closed with Escape.
    teste::responde([&](QWidget *w) {
        if (qobject_cast<QPrintPreviewDialog *>(w) != nullptr) {
            titulo = w->windowTitle();
            auto *v = w->findChild<QPrintPreviewWidget *>();
            v->updatePreview();
            paginas = v->pageCount();
        }
        teste::enviaTecla(w, Qt::Key_Escape);
    });
    EXPECT_TRUE(vermovimento(1));
    EXPECT_EQ(paginas, 1);
    // The window title carries the sample's access key.
    EXPECT_TRUE(titulo.contains(teste::chaveamostra)) << titulo.toStdString();
}

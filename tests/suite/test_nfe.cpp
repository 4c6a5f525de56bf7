// The NF-e layer: its settings file, the state cadastre query over TLS with a client certificate
// (against a stand-in that demands one), the federal CNPJ answer, the NF-e XML and its DANFE.
#include "common/uconfig.h"
#include "platform/core/terro.h"
#include "platform/report/output.h"
#include "platform/text/cp1252.h"
#include "suite/ucadastrosefaz.h"
#include "suite/uconsultarfb.h"
#include "suite/unfe.h"
#include "suite/unfecompra.h"
#include "suite/unfexml.h"
#include "suite/uqrdanfe.h"
#include "tests/suite/amostranfe.h"
#include "tests/suite/fakeservico.h"
#include "tests/support/ambiente.h"
#include "tests/support/pdf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using tesorel::http::Request;
using tesorel::http::Response;

namespace {

// Writes the bytes to the path, replacing any earlier content. The ASSERT_TRUE only returns from
// this helper, so a test that calls it keeps running after a failed open; the failure is still
// recorded.
void grava(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Wraps the given infCons markup, unescaped, in a SOAP 1.2 body holding retConsCad version 2.00.
// The caller must pass well-formed XML fragments.
QByteArray envelope(const QByteArray &infCons)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg "
           "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\"><retConsCad "
           "versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons>" +
           infCons + "</infCons></retConsCad></nfeResultMsg></soap:Body></soap:Envelope>";
}

// Picks a canned answer by exact CNPJ. Any CNPJ not matched, including the empty result of entre
// when the request has no CNPJ tag, gets the 259 rejection.
QByteArray respostaCadastro(const QByteArray &cnpj)
{
    // Answers that start with 11222333000181 hold two infCad records. The first has a full address
    // whose CEP has only seven digits, so the reader has to put the leading zero back, as checked
    // in RequestAndAnswers.
    if (cnpj == "11222333000181")
        return envelope(
            "<verAplic>SP</verAplic><cStat>112</cStat><xMotivo>Consulta cadastro com mais de uma "
            "ocorrência</xMotivo><UF>SP</UF><CNPJ>11222333000181</CNPJ><dhCons>2026-12-14T10:00:00"
            "-03:00</dhCons><cUF>35</cUF><infCad><IE>110042490114</IE><CNPJ>11222333000181</CNPJ>"
            "<UF>SP</UF><cSit>1</cSit><indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe><xNome>"
            "LOJA SÃO JOÃO LTDA</xNome><xFant>SÃO JOÃO</xFant><ender><xLgr>AVENIDA BRASIL</xLgr>"
            "<nro>2000</nro><xCpl>LOJA 2</xCpl><xBairro>JARDIM ÁGUA VERDE</xBairro><cMun>3550308"
            "</cMun><xMun>SAO PAULO</xMun><CEP>1310100</CEP></ender></infCad><infCad><IE>"
            "110042490999</IE><CNPJ>11222333000181</CNPJ><UF>SP</UF><cSit>0</cSit><xNome>OUTRA"
            "</xNome></infCad>");
    // A success status with no infCad at all; the reader must turn this into an empty list, not an
    // error.
    if (cnpj == "11444777000161")
        return envelope("<cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrência</xMotivo>"
                        "<UF>SP</UF><CNPJ>11444777000161</CNPJ>");
    return envelope("<cStat>259</cStat><xMotivo>Rejeição: CNPJ da consulta não cadastrado como "
                    "contribuinte na UF</xMotivo><UF>SP</UF>");
}

// Returns the text between the first opening tag and the first closing tag, or empty if either is
// absent. For example, texto "<CNPJ>123</CNPJ>" with tag "CNPJ" gives i=0, f=9, start 0+4+2=6 and
// length 9-0-4-2=3, so "123".
QByteArray entre(const QByteArray &texto, const QByteArray &tag)
{
    const qsizetype i = texto.indexOf(QByteArray("<" + tag + ">"));
    const qsizetype f = texto.indexOf(QByteArray("</" + tag + ">"));
    return i < 0 || f < 0 ? QByteArray() : texto.mid(i + tag.size() + 2, f - i - tag.size() - 2);
}

// The stand-in's answer: SOAP 1.2 with the action, the request's CNPJ looked up.
Response atendeCadastro(const Request &r)
{
    // Replies 400 unless the Content-Type is SOAP 1.2 and carries the consultaCadastro action, and
    // the body has ConsCad with exactly this attribute order. The client therefore has to send the
    // action in the Content-Type header, because the body is matched byte for byte.
    if (!r.header("Content-Type").startsWith("application/soap+xml") ||
        !r.header("Content-Type").contains("CadConsultaCadastro4/consultaCadastro") ||
        !r.body.contains("<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\">"))
        return Response(400, "text/plain", "bad request");
    // The CNPJ is taken from the first CNPJ tag in the request body, which is the one inside
    // infCons.
    return Response(200, "application/soap+xml; charset=utf-8",
                    respostaCadastro(entre(r.body, "CNPJ")));
}

// Qt's TLS layer warns when a PKCS#12 file does not open; that is the case under test here.
class SilenciaPkcs12 {
public:
    // Installs the filter and keeps the handler it replaced; the destructor puts that handler
    // back, so the filter lasts only for the object's scope.
    SilenciaPkcs12() { s_anterior = qInstallMessageHandler(&SilenciaPkcs12::trata); }
    ~SilenciaPkcs12() { qInstallMessageHandler(s_anterior); }

private:
    static void trata(QtMsgType tipo, const QMessageLogContext &contexto, const QString &msg)
    {
        // Forwards every message that does not mention PKCS#12 to the saved handler, so other
        // warnings still show during the test.
        if (!msg.contains(QLatin1String("PKCS#12")))
            s_anterior(tipo, contexto, msg);
    }
    // Static, so it is shared by all instances; the handler function is static and has no object
    // to read it from.
    static inline QtMessageHandler s_anterior = nullptr;
};

} // namespace

// --- Without a store --------------------------------------------------------------------------

TEST(ChaveNfe, CheckDigitAndGroups)
{
    // The 43-digit body gives check digit 5, and appending that 5 gives the 44-digit key that
    // chavevalida accepts on the next line.
    EXPECT_EQ(digitochave(QStringLiteral("5206043300991100250655012000000780026730161")), 5);
    EXPECT_TRUE(chavevalida(QStringLiteral("52060433009911002506550120000007800267301615")));
    EXPECT_TRUE(chavevalida(teste::chaveamostra));
    // The same key ending in 4 fails the check digit. The 43-digit body below fails even though
    // its digits are right, so length is checked too.
    EXPECT_FALSE(chavevalida(QStringLiteral("52060433009911002506550120000007800267301614")));
    EXPECT_FALSE(chavevalida(QStringLiteral("5206043300991100250655012000000780026730161")));
    // 44 digits come out as eleven groups of four, separated by single spaces.
    EXPECT_EQ(chaveagrupada(QStringLiteral("52060433009911002506550120000007800267301615")),
              QStringLiteral("5206 0433 0099 1100 2506 5501 2000 0007 8002 6730 1615"));
}

TEST(NfeXml, ReadsTheInvoiceItsItemsBillsAndProtocol)
{
    Tnfe n;
    QString erro;
    // lenfe returns false and fills erro on failure. The error text is streamed so that a failed
    // parse shows why.
    ASSERT_TRUE(lenfe(teste::amostranfe(), n, erro)) << erro.toStdString();
    EXPECT_EQ(n.chave, teste::chaveamostra);
    EXPECT_EQ(n.emit.xNome, QStringLiteral("DISTRIBUIDORA AÇÚCAR & CIA LTDA"));
    EXPECT_EQ(n.emit.ender.xMun, QStringLiteral("CURITIBA"));
    EXPECT_EQ(n.dest.xNome, QStringLiteral("LOJA SÃO JOÃO LTDA"));
    // The CEP keeps its eight digits, leading zero included.
    EXPECT_EQ(n.dest.ender.CEP, QStringLiteral("01310100"));
    ASSERT_EQ(n.itens.size(), 2);
    EXPECT_EQ(n.itens[0].xProd, QStringLiteral("RAÇÃO PARA CÃES 15KG"));
    EXPECT_EQ(n.itens[0].CST, QStringLiteral("00"));
    EXPECT_EQ(n.itens[0].vIPI, QStringLiteral("75.00"));
    EXPECT_EQ(n.itens[1].CST, QStringLiteral("102")); // the CSOSN of a simple-tax item
    ASSERT_EQ(n.duplicatas.size(), 2);
    EXPECT_EQ(n.duplicatas[1].dVenc, QStringLiteral("2018-08-11"));
    // Money and dates stay as the XML's dot-decimal and ISO strings; formatting for print happens
    // in the DANFE test below.
    EXPECT_EQ(n.vNF, QStringLiteral("1622.50"));
    EXPECT_EQ(n.nProt, QStringLiteral("141180000123456"));
    EXPECT_EQ(n.transpNome, QStringLiteral("TRANSPORTES RÁPIDO LTDA"));
}

TEST(NfeXml, RefusesWhatIsNoValidInvoice)
{
    const QString outra = QStringLiteral("52060433009911002506550120000007800267301615");
    QString torta = teste::amostranfe();
    // Rewrites the key only where it is followed by the versao attribute, replacing its last digit
    // with 0, so only that occurrence changes.
    torta.replace(teste::chaveamostra + QStringLiteral("\" versao"),
                  teste::chaveamostra.left(43) + QStringLiteral("0\" versao"));
    // Each case pairs XML that lenfe must refuse with a fragment its error message must contain.
    const struct {
        QString xml;
        const char *erro;
    } casos[] = {
        {teste::amostranfe(outra), "protocolo"},         // the protocol is another invoice's
        {torta, "Chave de acesso"},                      // a key whose check digit is wrong
        {QStringLiteral("<retConsCad/>"), "não contém"}, // no invoice at all
        {teste::amostranfe().left(900), "XML"},          // cut short
    };
    // A fresh Tnfe and error string per case, so one case's partial parse cannot leak into the
    // next.
    for (const auto &c : casos) {
        Tnfe n;
        QString erro;
        EXPECT_FALSE(lenfe(c.xml, n, erro));
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.erro))) << erro.toStdString();
    }
}

TEST(NfeXml, UtfEightFileReadAsTheCodePageIsReadAgain)
{
    const QString certo = QStringLiteral("SÃO JOÃO ÁGUA Í");
    // The correct text is encoded as UTF-8 and those bytes are decoded as CP1252, giving the
    // garbled form. textoutf8 must turn that back into the original.
    EXPECT_EQ(textoutf8(tesorel::text::fromCp1252(certo.toUtf8())), certo);
    // Text read right already (CP1252 bytes, or a UTF-8 file with its mark) stays as it is.
    EXPECT_EQ(textoutf8(certo), certo);
    // Text that was never garbled, including the euro sign, is returned unchanged.
    EXPECT_EQ(textoutf8(QStringLiteral("ação €")), QStringLiteral("ação €"));
}

TEST(CadastroSefaz, RequestAndAnswers)
{
    // The request is checked by exact substring: the element order xServ, UF, CNPJ and the
    // attribute order on ConsCad are part of what the test fixes.
    const QByteArray pedido =
        envelopeconscad(QStringLiteral("SP"), QStringLiteral("11222333000181"), false);
    EXPECT_TRUE(pedido.contains("<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                                "versao=\"2.00\"><infCons><xServ>CONS-CAD</xServ><UF>SP</UF><CNPJ>"
                                "11222333000181</CNPJ></infCons></ConsCad>"));
    // With the third argument true, the envelope must contain a consultaCadastro element.
    EXPECT_TRUE(envelopeconscad(QStringLiteral("MG"), QStringLiteral("11222333000181"), true)
                    .contains("<consultaCadastro"));

    // Both infCad records are kept, in document order, including the second one whose cSit is 0.
    const Tretconscad r = leretconscad(respostaCadastro("11222333000181"));
    EXPECT_EQ(r.cStat, 112);
    ASSERT_EQ(r.cadastros.size(), 2);
    EXPECT_EQ(r.cadastros[0].xNome, QStringLiteral("LOJA SÃO JOÃO LTDA"));
    EXPECT_EQ(r.cadastros[0].CEP, QStringLiteral("01310100")); // the leading zero put back
    EXPECT_EQ(r.cadastros[0].xCpl, QStringLiteral("LOJA 2"));
    EXPECT_EQ(r.cadastros[1].IE, QStringLiteral("110042490999"));
    // No infCad gives an empty list without an exception.
    EXPECT_TRUE(leretconscad(respostaCadastro("11444777000161")).cadastros.isEmpty());

    // Each answer must make leretconscad throw Terro whose message contains the fragment. The
    // cases are a rejection status, a SOAP Fault reason, an HTML page with no retConsCad, and XML
    // that does not parse.
    const struct {
        QByteArray resposta;
        const char *erro;
    } falhas[] = {
        {respostaCadastro("33333333000191"), "259 - Rejeição"},
        {"<?xml version=\"1.0\"?><env:Envelope "
         "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<env:Body><env:Fault><env:Reason><env:Text>Server was unable to process</env:Text>"
         "</env:Reason></env:Fault></env:Body></env:Envelope>",
         "Server was unable"},
        {"<html>erro</html>", "sem o retorno"},
        {"<a><b></a>", "inválida"},
    };
    for (const auto &f : falhas) {
        try {
            leretconscad(f.resposta);
            // Reached only if the parse did not throw, which counts as a failure.
            ADD_FAILURE() << "accepted " << f.resposta.toStdString();
        } catch (const Terro &e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(f.erro))) << e.what();
        }
    }
}

TEST(ConsultaRfb, ReadsTheRegistrationOrTheRefusal)
{
    // A raw string, so the JSON keeps its line breaks and accented characters as written.
    const Trespostarfb r = lerespostarfb(
        R"({"status":"OK","tipo":"MATRIZ","porte":"DEMAIS","nome":"LOJA  SÃO JOÃO LTDA",
            "fantasia":"SÃO JOÃO","abertura":"31/07/1998",
            "atividade_principal":[{"code":"47.89-0-99","text":"Comércio varejista"}],
            "atividades_secundarias":[{"code":"47.51-2-01","text":"Informática"},{"code":"00.00-0-00","text":"Não informada"}],
            "logradouro":"AV BRASIL","numero":"2000","complemento":"LOJA 2","cep":"01.310-100",
            "bairro":"JARDIM","municipio":"SAO PAULO","uf":"SP","email":"loja@exemplo.com.br",
            "telefone":"(11) 3333-4444","situacao":"ATIVA"})");
    ASSERT_TRUE(r.ok);
    // The name arrives with two blanks between words and is stored with one.
    EXPECT_EQ(r.razaosocial, QStringLiteral("LOJA SÃO JOÃO LTDA")); // double blanks made single
    // The opening date arrives as day/month/year and is parsed into a QDate.
    EXPECT_EQ(r.abertura, QDate(1998, 7, 31));
    // The main activity becomes its code and text joined by " - ".
    EXPECT_EQ(r.cnae1, QStringLiteral("47.89-0-99 - Comércio varejista"));
    // Both secondary activities are kept, including the 00.00-0-00 entry.
    EXPECT_EQ(r.cnae2.size(), 2);
    // The CEP keeps the punctuation it arrived with, unlike the SEFAZ reader above.
    EXPECT_EQ(r.cep, QStringLiteral("01.310-100"));
    EXPECT_EQ(r.telefone, QStringLiteral("(11) 3333-4444"));

    // Status ERROR is not an exception: ok is false and message is copied into mensagem.
    const Trespostarfb recusa = lerespostarfb(R"({"status":"ERROR","message":"Captcha inválido"})");
    EXPECT_FALSE(recusa.ok);
    EXPECT_EQ(recusa.mensagem, QStringLiteral("Captcha inválido"));
    // Input that is not JSON throws, unlike a refusal.
    EXPECT_THROW(lerespostarfb("<html>"), Terro);
}

TEST(Danfe, PrintsTheBlocksAndABarCodeThatReadsBackAsTheKey)
{
    Tnfe n;
    QString erro;
    ASSERT_TRUE(lenfe(teste::amostranfe(teste::chaveamostra, 2), n, erro));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("danfe.pdf"));
    Tcomponentenfe c;
    // Renders the DANFE with a default Tcomponentenfe. The result carries ok, error and the page
    // count checked next.
    const auto saida = tesorel::report::writePdf(Tqrdanfe(n, c), pdf);
    ASSERT_TRUE(saida.ok) << saida.error.toStdString();
    EXPECT_EQ(saida.pages, 1);
    // Only the first page's extracted text is checked; value(0) gives an empty string if there is
    // none.
    const QString texto = teste::paginasDoPdf(pdf).value(0);
    // Amounts and dates must appear in Brazilian format, such as 1.500,00 and 12/07/2018, although
    // the XML holds 1500.00 and ISO dates.
    for (const char *esperado : {"DANFE",
                                 "DISTRIBUIDORA AÇÚCAR & CIA LTDA",
                                 "CURITIBA - PR",
                                 "LOJA SÃO JOÃO LTDA",
                                 "11.222.333/0001-81",
                                 "78.393.592/0001-46",
                                 "01310-100",
                                 "RAÇÃO PARA CÃES 15KG",
                                 "COLEIRA DE COURO",
                                 "1.500,00",
                                 "37,50",
                                 "1.622,50",
                                 "811,25",
                                 "12/07/2018",
                                 "Nº 000.000.604",
                                 "SÉRIE 890",
                                 "FOLHA 1/1",
                                 "141180000123456",
                                 "4118 0678 3935 9200 0146 5589 0000 0006 0410 2819 0697",
                                 "TRANSPORTES RÁPIDO LTDA",
                                 "PEDIDO 4471",
                                 "SEM VALOR FISCAL",
                                 "VENDA DE MERCADORIA ADQUIRIDA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n"
                                                                 << texto.toStdString();

    // A missing decoder counts as a failure rather than a skip, so the bar code check cannot pass
    // unnoticed.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
        ADD_FAILURE() << "zbarimg is missing (scripts/deps --test)";
        return;
    }
    const QString png = dir.filePath(QStringLiteral("danfe"));
    // Renders at 300 dpi to one image. With -singlefile, pdftoppm adds .png to the prefix, which
    // is why zbarimg is given png plus ".png".
    teste::ferramenta(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf, png});
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), png + QStringLiteral(".png")});
    // Waits up to 60 seconds. zbarimg --quiet prints "symbology:data", so the bar code must decode
    // to CODE-128 followed by the bare 44-digit key.
    p.waitForFinished(60000);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
              QStringLiteral("CODE-128:") + teste::chaveamostra);
}

// --- With a store -------------------------------------------------------------------------------

namespace {

// Runs once per store engine. The certificates are made once per suite in a temporary directory,
// because generating them is shared by every test here.
class Nfe : public ::testing::TestWithParam<tesorel::store::Engine> {
protected:
    static void SetUpTestSuite()
    {
        // The optional stays empty if generation fails; each test then stops in SetUp instead of
        // the whole suite failing here.
        s_dir = new QTemporaryDir;
        s_cert = new std::optional<teste::Certificados>(teste::geracertificados(s_dir->path()));
    }
    static void TearDownTestSuite()
    {
        // Freed before the directory, whose removal also deletes the certificate files.
        delete s_cert;
        delete s_dir;
    }

    void SetUp() override
    {
        // cert() dereferences the optional, so this check must come before any use of it.
        ASSERT_TRUE(s_cert->has_value());
        amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*amb);
        // uf SP here is what configuranfe reads as c.uf. The confignf row starts with operacao 0,
        // which routes queries to the homologacao address, and an empty serie.
        amb->executa(
            QStringLiteral("insert into sistema (uf,email) values ('SP','loja@exemplo.com')"));
        amb->executa(QStringLiteral("insert into confignf (operacao,serie) values (0,'')"));
        // Runs after the inserts, so the store already holds both rows.
        amb->cria();
    }

    // The stand-in, and the settings that point the program at it with that certificate.
    void usaServico(const teste::FakeServico &f, const QString &p12)
    {
        // Maps SP to two paths under the fake service's address; the path a request arrives on
        // shows which environment was chosen.
        const QString lista = amb->pasta() + QStringLiteral("/servicos.xml");
        grava(lista, QStringLiteral("<servicos><uf sigla=\"SP\" producao=\"%1/producao\" "
                                    "homologacao=\"%1/homologacao\"/></servicos>")
                         .arg(f.endereco())
                         .toUtf8());
        // Drops the variables from an earlier call before setting new ones, so calling this again,
        // as in the refusal test, replaces all four.
        vars.clear();
        vars.push_back(std::make_unique<teste::Variavel>("TESOREL_NFE_SERVICOS", lista.toUtf8()));
        vars.push_back(std::make_unique<teste::Variavel>("TESOREL_NFE_CERTIFICADO", p12.toUtf8()));
        vars.push_back(std::make_unique<teste::Variavel>("TESOREL_NFE_CADEIA", cert().ca.toUtf8()));
        vars.push_back(
            std::make_unique<teste::Variavel>("TESOREL_NFE_SENHA", cert().senha.toUtf8()));
    }

    // Valid only after SetUp has checked has_value.
    static const teste::Certificados &cert() { return **s_cert; }

    std::unique_ptr<teste::Ambiente> amb;
    std::vector<std::unique_ptr<teste::Variavel>> vars;
    static inline QTemporaryDir *s_dir = nullptr;
    static inline std::optional<teste::Certificados> *s_cert = nullptr;
};

} // namespace

TEST_P(Nfe, FirstUseCreatesTheSettingsFileWithItsDefaults)
{
    // Each test gets a fresh Ambiente, so the settings file must not exist yet; configuranfe is
    // what creates it.
    const QString arquivo = arquivoconfnf();
    ASSERT_FALSE(QFile::exists(arquivo));
    Tcomponentenfe c;
    configuranfe(c, arquivo);
    ASSERT_TRUE(QFile::exists(arquivo));
    const Tconfnf lido = leconfnf(arquivo);
    // The written file must read back equal to a default Tconfnf, and the component takes the same
    // defaults.
    EXPECT_EQ(lido, Tconfnf());
    EXPECT_EQ(lido.Tentativas, 5);
    EXPECT_EQ(lido.IntervaloTentativas, 1000);
    EXPECT_EQ(lido.TimeOut, 10000);
    EXPECT_EQ(c.Tentativas, 5);
    EXPECT_EQ(c.TimeOut, 10000);
    EXPECT_EQ(c.SSLCryptLib, 2);
    EXPECT_EQ(c.SSLLib, 3);
    EXPECT_EQ(c.uf, QStringLiteral("SP"));
    EXPECT_EQ(c.ambiente, Tambiente::homologacao);
    EXPECT_EQ(c.modelo, 55);
    EXPECT_EQ(c.margemEsquerda, 5);
}

TEST_P(Nfe, ValuesOutOfRangeLeaveTheSettingAndABadFileIsAClearError)
{
    const QString arquivo = arquivoconfnf();
    Tconfnf conf;
    // 9 is outside the accepted range, so the component keeps the 1 set below.
    conf.SSLCryptLib = QStringLiteral("9"); // out of 0..3
    conf.SSLHttpLib = QString();            // empty: 0
    conf.SSLLib = QStringLiteral("x");      // "0x" is no number
    // In range, so it is copied into SSLType.
    conf.NFCE_NFE_TLS_Protocolo = QStringLiteral("5");
    conf.Tentativas = 2;
    gravaconfnf(conf, arquivo);
    Tcomponentenfe c;
    c.SSLCryptLib = 1;
    c.SSLHttpLib = 3;
    c.SSLLib = 4;
    // Only values that parse and fall in range overwrite the component's fields. SSLCryptLib stays
    // 1 and SSLLib stays 4, while the empty SSLHttpLib becomes 0.
    configuranfe(c, arquivo);
    EXPECT_EQ(c.SSLCryptLib, 1);
    EXPECT_EQ(c.SSLHttpLib, 0);
    EXPECT_EQ(c.SSLLib, 4);
    EXPECT_EQ(c.SSLType, 5);
    EXPECT_EQ(c.Tentativas, 2);

    // Reads back the file just written, to corrupt it in place.
    QByteArray texto;
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        texto = f.readAll();
    }
    // Three broken files: a non-numeric TimeOut, XML cut short, and text that is not XML. Each
    // must throw Terro naming confnf.xml.
    for (const QByteArray &ruim :
         {texto.replace("<TimeOut>10000<", "<TimeOut>dez<"),
          QByteArray("<confnf><Tentativas>5</Tentativas>"), QByteArray("lixo")}) {
        grava(arquivo, ruim);
        try {
            configuranfe(c, arquivo);
            ADD_FAILURE() << "read " << ruim.toStdString();
        } catch (const Terro &e) {
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("confnf.xml"))) << e.what();
        }
    }
}

TEST_P(Nfe, QueryGoesOverTlsWithOurCertificateToTheEnvironmentsAddress)
{
    teste::FakeServico f(atendeCadastro, cert().servidor());
    usaServico(f, cert().clientep12);
    // Setting operacao to 0 sends the query to /homologacao and 1 sends it to /producao. Each pass
    // rebuilds the component from the file, so it sees the new row.
    for (const int operacao : {0, 1}) {
        amb->executa(QStringLiteral("update confignf set operacao=%1").arg(operacao));
        Tcomponentenfe c;
        configuranfe(c, arquivoconfnf());
        const Tretconscad r =
            consultacadastro(c, QStringLiteral("SP"), QStringLiteral("11222333000181"));
        ASSERT_EQ(r.cadastros.size(), 2);
        EXPECT_EQ(r.cadastros[0].xNome, QStringLiteral("LOJA SÃO JOÃO LTDA"));
        EXPECT_EQ(f.pedidos().last().path(),
                  operacao == 0 ? QByteArray("/homologacao") : QByteArray("/producao"));
    }
    // Both queries completed their TLS handshake with the client certificate, so no connection was
    // refused.
    EXPECT_EQ(f.recusados(), 0);

    // The certificate named by its serial number is the one in the file; another is refused.
    amb->executa(QStringLiteral("update confignf set serie='%1'").arg(cert().seriecliente));
    Tcomponentenfe c;
    configuranfe(c, arquivoconfnf());
    EXPECT_NO_THROW(configuracaotls(c));
    c.numeroSerie = QStringLiteral("0A1B2C");
    EXPECT_THROW(configuracaotls(c), Terro);
}

TEST_P(Nfe, AClientTheServiceDoesNotTrustIsRefused)
{
    teste::FakeServico f(atendeCadastro, cert().servidor());
    // The certificate file holds a certificate the service does not accept.
    usaServico(f, cert().estranhop12);
    Tcomponentenfe c;
    configuranfe(c, arquivoconfnf());
    c.Tentativas = 3; // a refusal is never tried again
    try {
        consultacadastro(c, QStringLiteral("SP"), QStringLiteral("11222333000181"));
        ADD_FAILURE() << "the stand-in served a client it does not trust";
    } catch (const Terro &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("certificado"))) << e.what();
    }
    // The handshake fails before any request reaches the handler.
    EXPECT_TRUE(f.pedidos().isEmpty());
    // The stand-in counts the refusal on its own thread, maybe just after the client gave up.
    for (int i = 0; i < 100 && f.recusados() == 0; ++i)
        QThread::msleep(20);
    EXPECT_EQ(f.recusados(), 1);

    // A wrong password opens nothing; the password never shows in the message.
    usaServico(f, cert().clientep12);
    teste::Variavel errada("TESOREL_NFE_SENHA", "senha-errada-123");
    // Filters the PKCS#12 warning only while configuracaotls runs here.
    SilenciaPkcs12 silencio;
    try {
        configuracaotls(c);
        ADD_FAILURE() << "opened with a wrong password";
    } catch (const Terro &e) {
        // The message must say the password is wrong without echoing it.
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("senha errada")));
        EXPECT_FALSE(e.mensagem().contains(QStringLiteral("senha-errada-123")));
    }
}

TEST_P(Nfe, PasswordFileMustBeTheOwnersAlone)
{
    // The environment password is empty, so the password must come from the file named by
    // TESOREL_NFE_ARQUIVOSENHA.
    teste::Variavel semambiente("TESOREL_NFE_SENHA", "");
    const QString arquivo = amb->pasta() + QStringLiteral("/senha.txt");
    grava(arquivo, cert().senha.toUtf8() + "\n");
    teste::Variavel arq("TESOREL_NFE_ARQUIVOSENHA", arquivo.toUtf8());
    // Group and others can read the file, so senhacertificado must refuse it.
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_THROW(senhacertificado(), Terro);
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // With owner-only permissions the same file is accepted. The trailing newline written with the
    // password is not part of the returned value.
    EXPECT_EQ(senhacertificado(), cert().senha);
}

TEST_P(Nfe, PurchaseFileFoundLoadedOrSaidMissing)
{
    // Purchases 1 to 5 cover a valid file, no file name, a missing file, a name that climbs out of
    // the folder, and a broken file.
    amb->executa(QStringLiteral("insert into compra (numero,Arquivo_XML) values (1,'nfe604.xml'),"
                                "(2,null),(3,'falta.xml'),(4,'../segredo.xml'),(5,'torto.xml')"));
    const QString pasta = amb->dados() + QStringLiteral("/xml/compras");
    ASSERT_TRUE(QDir().mkpath(pasta));
    grava(pasta + QStringLiteral("/nfe604.xml"), teste::amostranfe().toUtf8());
    grava(pasta + QStringLiteral("/torto.xml"), "<nfeProc><NFe>");
    // This file is valid and sits one level above the purchases folder. Purchase 4 failing to load
    // therefore comes from refusing the ../ path, not from its content.
    grava(amb->dados() + QStringLiteral("/xml/segredo.xml"), teste::amostranfe().toUtf8());

    // The purchase and its file's name come from the store; the file, in remote mode, through the
    // suite's file server (tested with it elsewhere).
    const struct {
        // A null QVariant and 0 both mean no purchase. 9 names no stored purchase and gives
        // semarquivo, just as a stored null file name does.
        QVariant compra;
        Tsituacaocompra situacao;
        bool arquivo; // the case reads a file
    } casos[] = {
        {QVariant(), Tsituacaocompra::semcompra, false},
        {0, Tsituacaocompra::semcompra, false},
        {2, Tsituacaocompra::semarquivo, false},
        {9, Tsituacaocompra::semarquivo, false},
        {1, Tsituacaocompra::carregou, true},
        {3, Tsituacaocompra::naocarregou, true},
        {4, Tsituacaocompra::naocarregou, true},
        {5, Tsituacaocompra::naocarregou, true},
    };
    for (const auto &c : casos) {
        // Cases that read a file run only with a local store.
        if (c.arquivo && !dm().local())
            continue;
        const Tnfecompra r = nfedacompra(c.compra);
        EXPECT_EQ(r.situacao, c.situacao)
            << c.compra.toString().toStdString() << " " << r.erro.toStdString();
        if (r.situacao == Tsituacaocompra::carregou) {
            // A UTF-8 file read right; the settings ran first.
            EXPECT_EQ(r.nfe.dest.xNome, QStringLiteral("LOJA SÃO JOÃO LTDA"));
            // Loading a purchase creates the settings file as a side effect, so configuranfe ran
            // before the invoice was read.
            EXPECT_TRUE(QFile::exists(arquivoconfnf()));
        }
    }
    EXPECT_EQ(mensagemcompra(Tsituacaocompra::semcompra),
              QStringLiteral("O título selecionado não é vinculado a uma compra !"));
}

// Instantiates every Nfe test once per engine in ambosMotores, named by nomeMotor.
INSTANTIATE_TEST_SUITE_P(Motores, Nfe, teste::ambosMotores(), teste::nomeMotor);

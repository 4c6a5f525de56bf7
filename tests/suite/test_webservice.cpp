// The web-service client against a stand-in service: the request key, the three messages byte for
// byte, what each answer fills, and that no failure ever touches the caller's record.
#include "common/relogio.h"
#include "suite/uwebservice.h"
#include "tests/suite/fakewebservice.h"
#include "tests/support/qt_gtest.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <optional>

// Lets gtest print a record in a failed EXPECT_EQ, field by field, instead of raw bytes; the
// fields after email are not printed and show only as "...".
void PrintTo(const TCadastro_cliente &c, std::ostream *os)
{
    *os << "{codigo=" << c.codigo << " cnpj=" << c.cnpj.toStdString()
        << " ie=" << c.ie.toStdString() << " nome=" << c.nome.toStdString()
        << " fantasia=" << c.fantasia.toStdString() << " endereco=" << c.endereco.toStdString()
        << " numero=" << c.numero.toStdString() << " complemento=" << c.complemento.toStdString()
        << " bairro=" << c.bairro.toStdString() << " cep=" << c.cep.toStdString()
        << " cidade=" << c.cidade.toStdString() << " uf=" << c.uf.toStdString()
        << " fone=" << c.fone.toStdString() << " email=" << c.email.toStdString() << " ...}";
}

// The same for addresses, where every field is printed.
void PrintTo(const TEndereco &e, std::ostream *os)
{
    *os << "{definido=" << e.definido << " cep=" << e.cep.toStdString()
        << " logradouro=" << e.logradouro.toStdString() << " numero=" << e.numero.toStdString()
        << " complemento=" << e.complemento.toStdString() << " bairro=" << e.bairro.toStdString()
        << " cidade=" << e.cidade.toStdString() << " uf=" << e.uf.toStdString()
        << " latitude=" << e.latitude.toStdString() << " longitude=" << e.longitude.toStdString()
        << "}";
}

namespace {

// Builds a QString from a UTF-8 literal, so accented test text such as "São Paulo" compares equal
// to what the code produces.
QString u8(const char *texto)
{
    return QString::fromUtf8(texto);
}

// Sets (or removes) an environment variable for one scope.
class Variavel {
public:
    // Remembers the earlier value only when the variable was set, so the destructor can tell "was
    // unset" from "was set to empty" and restore exactly that.
    Variavel(const char *nome, std::optional<QByteArray> valor)
        : m_nome(nome)
    {
        if (qEnvironmentVariableIsSet(nome))
            m_antes = qgetenv(nome);
        if (valor)
            qputenv(nome, *valor);
        else
            qunsetenv(nome);
    }
    // Puts the earlier state back when the scope ends, including when a failed assertion leaves
    // the test early.
    ~Variavel()
    {
        if (m_antes)
            qputenv(m_nome, *m_antes);
        else
            qunsetenv(m_nome);
    }

private:
    // Keeps the pointer, not a copy, so the name must outlive the object, as the string literals
    // used here do.
    const char *m_nome;
    std::optional<QByteArray> m_antes;
};

// Undoes the Base64 of a key to its plain Latin-1 text, so tests compare readable text instead of
// encoded characters.
QString textodachave(const QString &chave)
{
    return QString::fromLatin1(QByteArray::fromBase64(chave.toLatin1()));
}

// A record with every field filled, so that whatever a function must not touch shows.
TCadastro_cliente cadastroCheio()
{
    TCadastro_cliente c;
    c.consultou = true;
    c.encontrou = true;
    c.codigo = 77;
    c.cnpj = u8("11.222.333/0001-81");
    c.ie = u8("ie antiga");
    c.im = u8("im");
    c.cnae = u8("4711302");
    c.nome = u8("Nome antigo");
    c.fantasia = u8("Fantasia antiga");
    c.endereco = u8("Rua antiga");
    c.numero = u8("1");
    c.complemento = u8("fundos");
    c.bairro = u8("Centro");
    c.cep = u8("88000-000");
    c.id_cidade = 4205407;
    c.cidade = u8("Florianópolis");
    c.uf = u8("SC");
    c.fone = u8("48 3333-0000");
    c.email = u8("antigo@exemplo.com.br");
    c.email_nfe = u8("nfe@exemplo.com.br");
    c.email_financeiro = u8("fin@exemplo.com.br");
    c.placa = u8("ABC1D23");
    c.uf_placa = u8("SC");
    c.rntc = u8("12345678");
    c.dt_nascim_abertura = QDate(1990, 5, 17);
    c.dt_baixa = QDate(2020, 1, 2);
    c.regime_apuracao = u8("Simples");
    c.obs_geral = u8("observação longa");
    c.consult_SEFAZ_cStat = 111;
    c.consult_SEFAZ_Motivo = u8("Consulta cadastro com uma ocorrência");
    return c;
}

// Address counterpart of cadastroCheio, with definido true so a test can see when a call clears
// it.
TEndereco enderecoCheio()
{
    TEndereco e;
    e.definido = true;
    e.cep = u8("88000-000");
    e.logradouro = u8("Rua antiga");
    e.numero = u8("1");
    e.complemento = u8("fundos");
    e.bairro = u8("Centro");
    e.cidade = u8("Florianópolis");
    e.uf = u8("SC");
    e.latitude = u8("-27.59");
    e.longitude = u8("-48.54");
    return e;
}

TEndereco paulista()
{
    TEndereco e;
    e.cep = u8("01310-100");
    e.logradouro = u8("Avenida Paulista");
    e.numero = u8("");
    e.complemento = u8("lado par");
    e.bairro = u8("Bela Vista");
    e.cidade = u8("São Paulo");
    e.uf = u8("SP");
    e.latitude = u8("-23.5614");
    e.longitude = u8("-46.6559");
    return e;
}

// The partner SetUp registers. Its IE carries dots and its code is text, so tests see the dots
// dropped and the code read as a number.
teste::FakeWebService::Participante mercado()
{
    teste::FakeWebService::Participante p;
    p.codigo = u8("1234");
    p.cnpj = u8("12345678000195");
    p.nome = u8("Mercado Boa Compra Ltda");
    p.fantasia = u8("Boa Compra");
    p.endereco = u8("Rua das Flores");
    p.numero = u8("120");
    p.complemento = u8("sala 2");
    p.bairro = u8("Jardim América");
    p.cidade = u8("São Paulo");
    p.uf = u8("SP");
    p.cep = u8("01401-000");
    p.fone = u8("11 3000-1000");
    p.ie = u8("110.042.490.114");
    return p;
}

} // namespace

// --- The request key ----------------------------------------------------------------------------

struct CasoChave {
    // A fixed moment and the plain text its key must decode to.
    QDateTime momento;
    const char *texto;
};

TEST(ChaveWebService, EncodesTimeSecretAndDateWhateverTheMoment)
{
    // Without the setting, the shared letters fall back to QELWS, as every case below expects.
    const Variavel semsegredo("TESOREL_WEBSERVICE_CHAVE", std::nullopt);
    // The plain text is milliseconds (three digits), HHmmss, the five letters, then year, day and
    // month. For example, 2024-03-05 07:08:09.045 gives "045" "070809" "QELWS" "2024" "05" "03".
    const CasoChave casos[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45)), "045070809QELWS20240503"},
        {QDateTime(QDate(2024, 2, 29), QTime(12, 0, 5, 7)), "007120005QELWS20242902"},
        {QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999)), "999235959QELWS20233112"},
        {QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0, 0)), "000000000QELWS20250101"},
        {QDateTime(QDate(2026, 10, 9), QTime(9, 30, 0, 100)), "100093000QELWS20260910"},
    };
    for (const CasoChave &c : casos) {
        fixarelogio(c.momento);
        const QString chave = chavewebservice();
        // The 22 bytes of text encode to 32 Base64 characters: seven full groups of three bytes
        // take 28, and the last lone byte takes four more, two of them "=" padding.
        EXPECT_EQ(chave.size(), 32) << c.texto;
        EXPECT_TRUE(chave.endsWith(QLatin1String("=="))) << chave.toStdString();
        EXPECT_EQ(textodachave(chave), QString::fromLatin1(c.texto));
    }

    // Every day of a leap year, at moments that walk through each hour, minute, second and ms.
    QDateTime t(QDate(2024, 1, 1), QTime(0, 0, 0, 0));
    // Each step adds 6 h, 61 s and 7 ms (21,661,007 ms). Four steps therefore pass a day plus
    // about four minutes, so minute, second and millisecond drift through their ranges, and the
    // 1,464 steps run to just past the year's end.
    for (int i = 0; i < 366 * 4; ++i, t = t.addMSecs(6 * 3600 * 1000 + 61 * 1000 + 7)) {
        fixarelogio(t);
        const QString chave = chavewebservice();
        ASSERT_EQ(chave.size(), 32) << t.toString(Qt::ISODateWithMs).toStdString();
        ASSERT_TRUE(chave.endsWith(QLatin1String("==")));
        ASSERT_EQ(textodachave(chave),
                  t.toString(u8("zzzHHmmss")) + u8("QELWS") + t.toString(u8("yyyyddMM")));
    }
    // Releases the fixed clock so later tests read real time.
    soltarelogio();
}

TEST(ChaveWebService, SharedLettersComeFromTheSettingWhenTheyAreFiveCapitals)
{
    // One fixed moment, so only the middle five letters vary between cases.
    fixarelogio(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45)));
    const struct {
        const char *ajuste;
        const char *meio;
    } casos[] = {{"ABCDE", "ABCDE"},  {" ZYXWV ", "ZYXWV"}, {"abcde", "QELWS"}, {"ABCD", "QELWS"},
                 {"ABCDEF", "QELWS"}, {"AB1DE", "QELWS"},   {"ÁBCDE", "QELWS"}, {"", "QELWS"}};
    // The setting is trimmed and then used only when exactly five letters A–Z remain. Lowercase,
    // four or six letters, a digit, an accented letter or an empty value all fall back to QELWS.
    for (const auto &c : casos) {
        // Declared inside the loop, so each case's value is undone before the next case.
        const Variavel segredo("TESOREL_WEBSERVICE_CHAVE", QByteArray(c.ajuste));
        const QString chave = chavewebservice();
        EXPECT_EQ(chave.size(), 32) << c.ajuste;
        EXPECT_EQ(textodachave(chave), u8("045070809") + u8(c.meio) + u8("20240503")) << c.ajuste;
    }
    soltarelogio();
}

// --- Entities -----------------------------------------------------------------------------------

TEST(ValorXml, EscapesTheThreeSpecialCharactersAndReadsBackOnlyThose)
{
    // Only &, < and > are escaped; quotes, apostrophes and accented letters go through unchanged.
    EXPECT_EQ(valorxml(u8("A & B <C> \"d\" 'e' é")), u8("A &amp; B &lt;C&gt; \"d\" 'e' é"));
    const struct {
        const char *recebido;
        const char *valor;
    } casos[] = {
        {"A &amp; B", "A & B"},
        {"&lt;b&gt;", "<b>"},
        {"&amp;lt;", "&lt;"},     // one pass: the text someone typed as "&lt;"
        {"A & B", "A & B"},       // a service that does not escape: a lone "&" stays
        {"A &amp B", "A &amp B"}, // not an entity without its ";"
        {"&quot;&apos;&#233;", "&quot;&apos;&#233;"}, // never sent, so never decoded
        {"", ""},
    };
    // Decoding is one pass over exactly &amp;, &lt; and &gt;, so "&amp;lt;" yields "&lt;" rather
    // than "<".
    for (const auto &c : casos)
        EXPECT_EQ(valordoxml(u8(c.recebido)), u8(c.valor)) << c.recebido;
    // Escaping and then decoding gives back the input, even for text that already looks escaped.
    for (const char *v : {"P&G <Ltda> &amp; &lt;", "&&;<<>>", "sem nada"})
        EXPECT_EQ(valordoxml(valorxml(u8(v))), u8(v)) << v;
}

// --- Against the service ------------------------------------------------------------------------

class WebService : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixes the clock so esperado builds the same key the client puts in each request.
        fixarelogio(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45)));
        // Every test starts with partner 12345678000195 and postcode 01310-100 (state SP) known to
        // the service.
        servico.cadastra(mercado());
        servico.cadastraCep(paulista());
    }
    void TearDown() override { soltarelogio(); }

    // The body a request must arrive with: the key of the fixed moment, then the rest.
    static QByteArray esperado(const QByteArray &resto)
    {
        // Called at comparison time; with the clock fixed in SetUp, it yields the key that was
        // sent earlier.
        return "<qel><req><chave>" + chavewebservice().toLatin1() + "</chave>" + resto +
               "</req></qel>";
    }
    // The body of the latest request. QList::value returns an empty QByteArray when nothing was
    // sent, so the comparison fails instead of reading out of range.
    QByteArray ultimo() const { return servico.pedidos().value(servico.pedidos().size() - 1); }

    teste::FakeWebService servico;
};

TEST_F(WebService, PartSendsTheCnpjAndFillsTheThirteenFields)
{
    // Starts from a full record, so a change to any field outside the thirteen shows in the final
    // comparison.
    TCadastro_cliente c = cadastroCheio();
    ASSERT_TRUE(consultaparticipante(u8("12345678000195"), c));
    ASSERT_EQ(servico.pedidos().size(), 1);
    EXPECT_EQ(ultimo(), esperado("<tpreq>PART</tpreq><cnpj>12345678000195</cnpj>"));

    TCadastro_cliente esperado = cadastroCheio();
    esperado.codigo = 1234;
    esperado.cnpj = u8("12345678000195");
    esperado.nome = u8("Mercado Boa Compra Ltda");
    esperado.fantasia = u8("Boa Compra");
    esperado.endereco = u8("Rua das Flores");
    esperado.numero = u8("120");
    esperado.complemento = u8("sala 2");
    esperado.bairro = u8("Jardim América");
    esperado.cidade = u8("São Paulo");
    esperado.uf = u8("SP");
    esperado.cep = u8("01401-000");
    esperado.fone = u8("11 3000-1000");
    esperado.ie = u8("110042490114");
    EXPECT_EQ(c, esperado);
}

TEST_F(WebService, PartKeepsTheDigitsOfTheFormattedRegistration)
{
    // Dots and spaces go whatever the state, even an unknown one; a value with no digits stays as
    // sent.
    const struct {
        const char *ie;
        const char *uf;
        const char *fica;
    } casos[] = {
        {"110.042.490.114", "SP", "110042490114"},
        {"110042490114", "SP", "110042490114"},
        {" 254.123.456 ", "SC", "254123456"},
        {"12 345 678", "XX", "12345678"}, // no state to format for: its digits all the same
        {"ISENTO", "SP", "ISENTO"},       // no digits at all: kept rather than emptied
        {"", "SP", ""},
    };
    // Registers the same CNPJ again with each case's IE and state, then reads it back.
    for (const auto &caso : casos) {
        auto p = mercado();
        p.ie = u8(caso.ie);
        p.uf = u8(caso.uf);
        servico.cadastra(p);
        TCadastro_cliente c;
        ASSERT_TRUE(consultaparticipante(p.cnpj, c)) << caso.ie;
        EXPECT_EQ(c.ie, u8(caso.fica)) << caso.ie << " / " << caso.uf;
    }
}

TEST_F(WebService, PartCodeIsZeroWhenNotANumber)
{
    // Code text is trimmed and must fit an int. " 42 " gives 42, while letters, empty text or
    // 99999999999 (past the int range) give 0.
    const struct {
        const char *codigo;
        int fica;
    } casos[] = {{"12A", 0}, {"ABC", 0}, {"", 0}, {"99999999999", 0}, {" 42 ", 42}, {"7", 7}};
    for (const auto &caso : casos) {
        auto p = mercado();
        p.codigo = u8(caso.codigo);
        servico.cadastra(p);
        TCadastro_cliente c = cadastroCheio();
        ASSERT_TRUE(consultaparticipante(p.cnpj, c)) << caso.codigo;
        EXPECT_EQ(c.codigo, caso.fica) << caso.codigo;
        // A code that is not a number still counts as success and fills the other fields.
        EXPECT_EQ(c.nome, p.nome);
    }
}

TEST_F(WebService, PartOfAnUnknownOrEmptyCnpjLeavesTheRecordAlone)
{
    TCadastro_cliente c = cadastroCheio();
    // An unknown CNPJ costs one request and returns false with nothing written.
    EXPECT_FALSE(consultaparticipante(u8("99888777000166"), c));
    EXPECT_EQ(c, cadastroCheio());
    EXPECT_EQ(servico.pedidos().size(), 1);

    // A null or blank CNPJ fails before any request, so the count stays at one.
    EXPECT_FALSE(consultaparticipante(QString(), c));
    EXPECT_FALSE(consultaparticipante(u8("  "), c));
    EXPECT_EQ(c, cadastroCheio());
    EXPECT_EQ(servico.pedidos().size(), 1) << "nothing is asked for an empty CNPJ/CPF";
}

TEST_F(WebService, CadpartSendsTheTwelveElementsInOrderAndAnswersTheCode)
{
    TCadastro_cliente c = cadastroCheio();
    c.cnpj = u8("11222333000181");
    c.fone = QString(); // an empty value is an empty element
    EXPECT_EQ(cadastraparticipante(c), u8("1001"));
    EXPECT_EQ(ultimo(),
              esperado("<tpreq>CADPART</tpreq><cnpj>11222333000181</cnpj><xNome>Nome antigo</xNome>"
                       "<xFant>Fantasia antiga</xFant><xLgr>Rua antiga</xLgr><nro>1</nro>"
                       "<xCpl>fundos</xCpl><xBairro>Centro</xBairro><xMun>Florian?polis</xMun>"
                       "<UF>SC</UF><CEP>88000-000</CEP><fone></fone><IE>ie antiga</IE>"));
    // The service side stored the fields it decoded from the request.
    const auto guardado = servico.participante(u8("11222333000181"));
    ASSERT_TRUE(guardado);
    EXPECT_EQ(guardado->nome, u8("Nome antigo"));
    EXPECT_EQ(guardado->ie, u8("ie antiga"));

    // The same partner again keeps its code.
    c.nome = u8("Nome novo");
    // Sending the same CNPJ again gets the same code and replaces the stored name.
    EXPECT_EQ(cadastraparticipante(c), u8("1001"));
    EXPECT_EQ(servico.participante(u8("11222333000181"))->nome, u8("Nome novo"));
}

TEST_F(WebService, CadpartWithoutCnpjOrWithoutOkIs99999)
{
    TCadastro_cliente c = cadastroCheio();
    // A null or blank CNPJ returns 99999 without sending a request.
    c.cnpj = QString();
    EXPECT_EQ(cadastraparticipante(c), u8("99999"));
    c.cnpj = u8("   ");
    EXPECT_EQ(cadastraparticipante(c), u8("99999"));
    EXPECT_TRUE(servico.pedidos().isEmpty()) << "a partner without CPF/CNPJ is not sent";

    c.cnpj = u8("11222333000181");
    // From here the CNPJ is valid. A status other than OK, or OK under HTTP 500, gives 99999; only
    // OK without an HTTP error returns the answered code. Three requests go out.
    servico.respondeSempre("<qel><resp><status>FALHA</status><codigo>5</codigo></resp></qel>");
    EXPECT_EQ(cadastraparticipante(c), u8("99999"));
    servico.respondeSempre("<qel><resp><status>OK</status><codigo>5</codigo></resp></qel>", 500);
    EXPECT_EQ(cadastraparticipante(c), u8("99999")) << "an HTTP error is a failure";
    servico.respondeSempre("<qel><resp><status>OK</status><codigo>5</codigo></resp></qel>");
    EXPECT_EQ(cadastraparticipante(c), u8("5"));
    EXPECT_EQ(servico.pedidos().size(), 3);
}

TEST_F(WebService, CepCarriesTheStateOnlyForTheTwentySevenAbbreviations)
{
    TEndereco e;
    for (const char *uf :
         {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
          "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"}) {
        // Each of the 27 abbreviations goes out as a uf element after the cep.
        consultacep(u8("01310100"), u8(uf), e);
        EXPECT_EQ(ultimo(),
                  esperado(QByteArray(QByteArray("<tpreq>CEP</tpreq><cep>01310100</cep><uf>") + uf +
                                      "</uf>")));
    }
    const struct {
        const char *uf;
        const char *estado;
    } casos[] = {{"XX", ""},
                 {"", ""},
                 {"BR", ""},
                 {"SPX", ""},
                 {"S", ""},
                 {"sp", "<uf>SP</uf>"},
                 {" RJ ", "<uf>RJ</uf>"}};
    // The state is trimmed and upper-cased before the check. Anything not in the list leaves the
    // uf element out rather than sending it empty.
    for (const auto &c : casos) {
        consultacep(u8("01310100"), u8(c.uf), e);
        EXPECT_EQ(ultimo(), esperado(QByteArray(
                                QByteArray("<tpreq>CEP</tpreq><cep>01310100</cep>") + c.estado)))
            << c.uf;
    }
}

TEST_F(WebService, CepFillsTheAddressOrChangesNothingButDefinido)
{
    TEndereco e = enderecoCheio();
    // A found postcode overwrites every address field, even with empty text, and sets definido.
    ASSERT_TRUE(consultacep(u8("01310100"), u8("SP"), e));
    TEndereco esperado = paulista();
    esperado.definido = true;
    EXPECT_EQ(e, esperado) << "accents arrive intact from the service's code page";

    // Another state's postcode, and an unknown one.
    for (const char *cep : {"01310100", "99999999"}) {
        e = enderecoCheio();
        EXPECT_FALSE(consultacep(u8(cep), u8("RJ"), e));
        TEndereco intocado = enderecoCheio();
        intocado.definido = false;
        EXPECT_EQ(e, intocado) << cep;
    }

    // No postcode: nothing asked, nothing changed but definido.
    const qsizetype antes = servico.pedidos().size();
    e = enderecoCheio();
    // A null postcode fails before any request is sent.
    EXPECT_FALSE(consultacep(QString(), u8("SP"), e));
    TEndereco intocado = enderecoCheio();
    intocado.definido = false;
    EXPECT_EQ(e, intocado);
    EXPECT_EQ(servico.pedidos().size(), antes);
}

TEST_F(WebService, UnreachableServiceTouchesNothingAndFailsAtOnce)
{
    // Runs all three calls and requires each one to fail, leave its record untouched apart from
    // definido, and finish within five seconds.
    const auto verifica = [](const char *como) {
        QElapsedTimer relogio;
        relogio.start();
        TCadastro_cliente c = cadastroCheio();
        EXPECT_FALSE(consultaparticipante(u8("12345678000195"), c)) << como;
        EXPECT_EQ(c, cadastroCheio()) << como;
        EXPECT_EQ(cadastraparticipante(cadastroCheio()), u8("99999")) << como;
        TEndereco e = enderecoCheio();
        EXPECT_FALSE(consultacep(u8("01310100"), u8("SP"), e)) << como;
        TEndereco intocado = enderecoCheio();
        intocado.definido = false;
        EXPECT_EQ(e, intocado) << como;
        EXPECT_LT(relogio.elapsed(), 5000) << como;
    };

    // The service answers, but with an HTTP error or without "OK".
    servico.respondeSempre(
        "<qel><resp><status>OK</status><codigo>1</codigo><xNome>X</xNome></resp></qel>", 503);
    verifica("HTTP 503");
    servico.respondeSempre("<qel><resp><status>ERRO</status><xNome>X</xNome></resp></qel>");
    verifica("status ERRO");
    servico.respondeSempre("nada de xml");
    verifica("not the envelope");
    EXPECT_EQ(servico.pedidos().size(), 9);

    // Nothing listens on the port.
    servico.desliga();
    verifica("connection refused");
    // A host that cannot stand in an address.
    const Variavel host("TESOREL_WEBSERVICE_HOST", QByteArray("host com espaço/x"));
    verifica("bad host");
}

TEST_F(WebService, SilentServiceGivesUpAfterTheReadTimeOut)
{
    servico.emudece(true);
    QElapsedTimer relogio;
    relogio.start();
    TCadastro_cliente c = cadastroCheio();
    EXPECT_FALSE(consultaparticipante(u8("12345678000195"), c));
    const qint64 decorrido = relogio.elapsed();
    EXPECT_EQ(c, cadastroCheio());
    // One request only: the call does not try again after giving up.
    EXPECT_EQ(servico.pedidos().size(), 1);
    // The bounds place the give-up between 4.5 s and 9 s after the call starts.
    EXPECT_GE(decorrido, 4500);
    EXPECT_LT(decorrido, 9000);
}

TEST_F(WebService, SpecialCharactersTravelIntactBothWays)
{
    TCadastro_cliente c;
    c.cnpj = u8("22333444000105");
    // The name holds closing and opening tags, so it must be escaped or it would add a second UF
    // element.
    c.nome = u8("A & B <Comércio> </xNome><UF>XX</UF>");
    c.fantasia = u8("P&G");
    c.uf = u8("RS");
    c.ie = u8("&lt;");
    EXPECT_EQ(cadastraparticipante(c), u8("1001"));
    // On the wire, & < > become entities, ó goes out as "?", and IE "&lt;" becomes "&amp;lt;".
    // Empty fields are still sent as empty elements.
    EXPECT_EQ(ultimo(), esperado("<tpreq>CADPART</tpreq><cnpj>22333444000105</cnpj>"
                                 "<xNome>A &amp; B &lt;Com?rcio&gt; &lt;/xNome&gt;&lt;UF&gt;XX"
                                 "&lt;/UF&gt;</xNome><xFant>P&amp;G</xFant><xLgr></xLgr><nro></nro>"
                                 "<xCpl></xCpl><xBairro></xBairro><xMun></xMun><UF>RS</UF>"
                                 "<CEP></CEP><fone></fone><IE>&amp;lt;</IE>"));
    const auto guardado = servico.participante(u8("22333444000105"));
    ASSERT_TRUE(guardado);
    // The service stored the decoded text, with "?" in place of the accent.
    EXPECT_EQ(guardado->nome, u8("A & B <Com?rcio> </xNome><UF>XX</UF>"));
    EXPECT_EQ(guardado->uf, u8("RS"));

    TCadastro_cliente lido;
    // Reading back, the single decoding pass returns IE "&lt;" as it was typed, and UF stays RS.
    ASSERT_TRUE(consultaparticipante(c.cnpj, lido));
    EXPECT_EQ(lido.nome, u8("A & B <Com?rcio> </xNome><UF>XX</UF>"));
    EXPECT_EQ(lido.fantasia, u8("P&G"));
    EXPECT_EQ(lido.uf, u8("RS"));
    EXPECT_EQ(lido.ie, u8("&lt;"));

    // A value asked for travels escaped too.
    consultaparticipante(u8("1<2&3"), lido);
    EXPECT_EQ(ultimo(), esperado("<tpreq>PART</tpreq><cnpj>1&lt;2&amp;3</cnpj>"));
}

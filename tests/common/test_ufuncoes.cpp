/*
 * Tests the shared helpers for money and quantity text, dates and times, fixed-width text,
 * document numbers and the workstation, mostly by running tables of inputs and expected outputs
 * under SCOPED_TRACE so a failing row names itself. Money text must round exact halves toward an
 * even kept digit, keep every digit and the sign however wide the text grows, and throw Terro on
 * NaN, infinity or text with no number. Tests that depend on today's date use a fixture that pins
 * the clock and releases it afterwards.
 */
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "common/uvalores.h"
#include "tests/support/qt_gtest.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Turns a UTF-8 literal into a QString, so tables of accented expected texts can stay plain char
// arrays.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// One row of the value-to-text tables, also used the other way round when the text is the input
// and the value the expected result.
struct CasoTexto {
    double valor;
    const char *esperado;
};

// Pins the clock at 10 February 2024, 09:30, a leap-year February, so the month bounds, the day
// names and dates typed without a year have a known today.
class RelogioFixo : public ::testing::Test {
protected:
    void SetUp() override { fixarelogio(QDateTime(QDate(2024, 2, 10), QTime(9, 30))); }
    void TearDown() override { soltarelogio(); }
};

} // namespace

TEST(Dinheiro, FormatavaloRoundsByAbntAndRightAlignsIn14)
{
    // Exact halves go to the even kept digit: 0.015 keeps 1, odd, and becomes 0,02; 99.985 keeps
    // 8, even, and stays 99,98; 10.995 keeps 9 and carries up to 11,00. Any digit past the half,
    // as in 2.6651, rounds up.
    const CasoTexto casos[] = {
        {1234.5, "      1.234,50"},
        {0, "          0,00"},
        {2.675, "          2,68"}, // kept digit 7 is odd: up
        {2.665, "          2,66"}, // exactly half, kept digit 6 even: stays
        {2.6651, "          2,67"},
        {0.345, "          0,34"},
        {0.3452, "          0,35"},
        {0.005, "          0,00"},
        {0.015, "          0,02"},
        {10.995, "         11,00"},
        {99.985, "         99,98"},
        {-2.345, "         -2,34"},
        {-0.001, "          0,00"}, // never "-0,00"
        {999999999.99, "999.999.999,99"},
        {-1234.5, "     -1.234,50"},
        // Longer than 14: wider, never cut.
        {1234567890.12, "1.234.567.890,12"},
        {-999999999.99, "-999.999.999,99"},
        {9999999999999.99, "9.999.999.999.999,99"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(formatavalor(c.valor), s(c.esperado));
    }
}

TEST(Dinheiro, NoFormattedNumberLosesItsSignOrDigits)
{
    // A sum the suite's other programs may hold: every digit and the sign stay.
    const QString enorme = formatavalor(-1e308);
    // -1e308 has 309 integer digits, 103 groups of three, hence 102 thousands points and a leading
    // group of 100.
    EXPECT_TRUE(enorme.startsWith(QStringLiteral("-100.000."))) << enorme.left(30).toStdString();
    EXPECT_TRUE(enorme.endsWith(QStringLiteral(",00")));
    EXPECT_EQ(enorme.count(QLatin1Char('.')), 102);
    // Rates keep five decimals and quantities three, with the same thousands points.
    EXPECT_EQ(formatataxa(123456789.5), QStringLiteral("123.456.789,50000"));
    EXPECT_EQ(formataqtde(123456789.5), QStringLiteral("123.456.789,500"));
}

TEST(Dinheiro, QuantitiesAndRates)
{
    const CasoTexto qtde[] = {
        {1.5, "         1,500"},
        {1234567.0005, " 1.234.567,001"}, // halves away from zero on
                                          // the 15-digit text
        {2.0005, "         2,001"},
        {-2.0005, "        -2,001"},
        {0.1 + 0.2, "         0,300"},
        {0.0004, "         0,000"},
    };
    for (const auto &c : qtde) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(formataqtde(c.valor), s(c.esperado));
    }
    const CasoTexto taxa[] = {
        {2.5, "       2,50000"},
        {0.123455, "       0,12346"}, // kept digit 5 odd: up
        {0.123465, "       0,12346"}, // kept digit 6 even: stays
        {1234.567891, "1.234,56789"},
    };
    // The expected texts are right-aligned to 14 before comparing, so the last one, written with
    // 11 characters, must come back with three leading spaces.
    for (const auto &c : taxa) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(formatataxa(c.valor), alinhadireita(s(c.esperado), 14));
    }
}

TEST(Dinheiro, NumerosqlKeepsEveryIntegerDigitWithFiveDecimals)
{
    // The SQL form uses a point, no thousands separator and five decimals; a value that rounds to
    // zero, as -0.000001, loses its sign.
    const CasoTexto casos[] = {
        {1234.5, "1234.50000"},
        {-10, "-10.00000"},
        {0, "0.00000"},
        {1e15, "1000000000000000.00000"},
        {123456789012.5, "123456789012.50000"},
        {0.123455, "0.12346"},
        {-0.000001, "0.00000"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(numerosql(c.valor), s(c.esperado));
    }
}

TEST(Dinheiro, ValordotextoKeepsDigitsCommaAndMinus)
{
    // valordotexto ignores everything but digits, comma and minus, so R$, spaces and thousands
    // points vanish and empty text reads as 0; the optional form must give the same numbers here.
    const CasoTexto casos[] = {
        {1234.56, "1.234,56"}, {-10, "R$ -10,00"}, {0, ""},         {0.5, ",5"},
        {12, "12,"},           {7, " 7 "},         {-0.25, "-,25"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_DOUBLE_EQ(valordotexto(s(c.esperado)), c.valor);
        EXPECT_EQ(valordotextoopcional(s(c.esperado)), c.valor);
    }
    // The text is read as above and formatted back as money, 1234,5 giving 1.234,50 right-aligned
    // in 14.
    EXPECT_EQ(formatatextovalor(QStringLiteral("1234,5")), QStringLiteral("      1.234,50"));
}

// What a person types or pastes into a money box.
TEST(Dinheiro, ValordigitadoReadsAmountsAsBraziliansWriteThem)
{
    // Accepted inputs cover R$ in any letter case, before or after the minus, with a plain or
    // no-break space or none, thousands points, and either mark as the decimal point; valormaximo
    // equals 9.999.999.999.999,99.
    const struct {
        const char *texto;
        double valor;
    } aceitos[] = {
        {"1.234,56", 1234.56},
        {"1,234,56", 1234.56}, // the keypad point became a comma
        {"1234,56", 1234.56},
        {"R$ 1.234,56", 1234.56},
        {"R$\u00a01.234,56", 1234.56},
        {"  r$1.234,56 ", 1234.56},
        {"1.500", 1.5},
        {"1,5", 1.5},
        {"1500000000", 1500000000},
        {"1.500.000.000,00", 1500000000},
        {"1,234.56", 1234.56},
        {"1.234,", 1234},
        {",5", 0.5},
        {"", 0},
        {"   ", 0},
        {"0,00", 0},
        {"-10,00", -10},
        {"R$ -10,00", -10},
        {"-R$ 10", -10},
        {"9.999.999.999.999,99", valormaximo},
        {"1,500", 1.5},
        {"0001,10", 1.1},
    };
    for (const auto &c : aceitos) {
        SCOPED_TRACE(c.texto);
        const Tvalordigitado v = valordigitado(s(c.texto));
        // The refusal text is shown when no value came back, and must be empty on success.
        ASSERT_TRUE(v.valor.has_value()) << v.recusa.toStdString();
        EXPECT_DOUBLE_EQ(*v.valor, c.valor);
        EXPECT_TRUE(v.recusa.isEmpty());
    }
    // Each refused input names the sign rule it is checked under and the exact message expected;
    // 14 integer digits of either sign hit the limit message.
    const struct {
        const char *texto;
        Tsinal sinal;
        QString mensagem;
    } recusados[] = {
        {"abc", Tsinal::qualquer, mensagemvalorinvalido()},
        {"12a", Tsinal::qualquer, mensagemvalorinvalido()},
        {"R$", Tsinal::qualquer, mensagemvalorinvalido()},
        {"-", Tsinal::qualquer, mensagemvalorinvalido()},
        {"1,2,3", Tsinal::qualquer, mensagemvalorinvalido()}, // no thousands of one digit
        {"1234.567,89", Tsinal::qualquer, mensagemvalorinvalido()},
        {",,5", Tsinal::qualquer, mensagemvalorinvalido()},
        {"--5", Tsinal::qualquer, mensagemvalorinvalido()},
        {"10-", Tsinal::qualquer, mensagemvalorinvalido()},
        {"1.234", Tsinal::qualquer, mensagemvalorcentavos()}, // never silently 1,23
        {"1.234.567", Tsinal::qualquer, mensagemvalorcentavos()},
        {"10000000000000", Tsinal::qualquer, mensagemvalorlimite()},
        {"99999999999999999999999999999999999999999", Tsinal::qualquer, mensagemvalorlimite()},
        {"-10000000000000", Tsinal::qualquer, mensagemvalorlimite()},
        {"-10", Tsinal::naonegativo, mensagemvalornegativo()},
        {"0,00", Tsinal::positivo, mensagemvalorzero()},
        {"", Tsinal::positivo, mensagemvalorzero()},
    };
    for (const auto &c : recusados) {
        SCOPED_TRACE(c.texto);
        // The sign rule narrows what is accepted: naonegativo refuses -10, and positivo refuses
        // zero, empty text included.
        const Tvalordigitado v = valordigitado(s(c.texto), c.sinal);
        EXPECT_FALSE(v.valor.has_value()) << *v.valor;
        EXPECT_EQ(v.recusa, c.mensagem);
    }
    // Rates shown as money text round past the centavo, as they always have.
    EXPECT_EQ(valordigitado(QStringLiteral("2,567"), Tsinal::naonegativo, true).valor, 2.57);
}

TEST(Dinheiro, ValordotextoOfNoNumberIsACatchableErrorWithAMessage)
{
    // Each of these has no digits or a misplaced sign or comma; the optional reader returns no
    // value, while valordotexto throws a Terro whose message quotes the input.
    for (const char *texto : {"abc", "   ", "-", ",", "1-2", "1,2,3", "--5"}) {
        SCOPED_TRACE(texto);
        EXPECT_FALSE(valordotextoopcional(s(texto)).has_value());
        try {
            valordotexto(s(texto));
            // Reached only if nothing was thrown; the catch accepts only Terro, so any other
            // exception ends the test as an error.
            ADD_FAILURE() << "no error";
        } catch (const Terro &e) {
            EXPECT_TRUE(e.mensagem().contains(s(texto))) << e.mensagem().toStdString();
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("não é um valor numérico válido")));
        }
    }
}

// No number has no money text, least of all in a statement.
TEST(Dinheiro, NanAndInfinityAreRefusedWithAMessage)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each of the four formatters gets NaN, infinity and minus infinity; returning any text is a
    // failure, and the Terro's message must start with Valor inválido.
    const std::pair<const char *, std::function<QString(double)>> funcoes[] = {
        {"formatavalor", formatavalor},
        {"formatataxa", formatataxa},
        {"numerosql", numerosql},
        {"valorextenso", valorextenso},
    };
    for (const auto &[nome, funcao] : funcoes) {
        for (double v : {nan, inf, -inf}) {
            SCOPED_TRACE(std::string(nome) + " " + std::to_string(v));
            try {
                const QString texto = funcao(v);
                ADD_FAILURE() << "no error: " << texto.toStdString();
            } catch (const Terro &e) {
                EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Valor inválido")))
                    << e.mensagem().toStdString();
            }
        }
    }
}

TEST(Verdade, TextoverdadeiroIsTrueOnlyForTrueInAnyCase)
{
    // Only the word true in any letter case counts; a leading space, 1, SIM and empty text are
    // false, so no trimming is done.
    for (const char *t : {"true", "True", "TRUE"})
        EXPECT_TRUE(textoverdadeiro(s(t))) << t;
    for (const char *t : {"", "1", "SIM", "false", " true"})
        EXPECT_FALSE(textoverdadeiro(s(t))) << t;
}

TEST_F(RelogioFixo, DatesAndTimesAsTyped)
{
    // A valid date is dd/mm/yyyy on a real calendar day: 29/02 passes in 2024 and fails in 2023,
    // April 31 fails, and blank masks and ISO dates fail.
    EXPECT_TRUE(datavalida(QStringLiteral("29/02/2024")));
    EXPECT_FALSE(datavalida(QStringLiteral("29/02/2023")));
    EXPECT_FALSE(datavalida(QStringLiteral("31/04/2024")));
    EXPECT_FALSE(datavalida(QStringLiteral("")));
    EXPECT_FALSE(datavalida(QStringLiteral("  /  /    ")));
    EXPECT_FALSE(datavalida(QStringLiteral("2024-02-10")));
    EXPECT_FALSE(datavalida(QStringLiteral("aa/bb/cccc")));
    // Missing parts come from the fixed clock: 05/03 takes 2024, and two-digit years map 24 to
    // 2024 and 80 to 1980.
    EXPECT_EQ(textoparadata(QStringLiteral("5/3/2024")), QDate(2024, 3, 5));
    EXPECT_EQ(textoparadata(QStringLiteral("05/03/24")), QDate(2024, 3, 5));
    EXPECT_EQ(textoparadata(QStringLiteral("05/03/80")), QDate(1980, 3, 5));
    EXPECT_EQ(textoparadata(QStringLiteral("05/03")), QDate(2024, 3, 5));
    EXPECT_EQ(datatexto(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));

    // Hours run 00 to 23 and minutes 00 to 59, with seconds optional; 24:00 is refused.
    EXPECT_TRUE(horavalida(QStringLiteral("23:59")));
    EXPECT_TRUE(horavalida(QStringLiteral("08:05:09")));
    EXPECT_FALSE(horavalida(QStringLiteral("24:00")));
    EXPECT_FALSE(horavalida(QStringLiteral("12:60")));
    EXPECT_FALSE(horavalida(QStringLiteral("")));
}

TEST_F(RelogioFixo, MonthBoundsAndNames)
{
    // Both bounds follow the clock: February 2024 ends on the 29th, and with the clock moved to 30
    // April 2023 the month ends on the 30th.
    EXPECT_EQ(primeirodiames(), QStringLiteral("01/02/2024"));
    EXPECT_EQ(ultimodiames(), QStringLiteral("29/02/2024")); // leap year
    fixarelogio(QDateTime(QDate(2023, 4, 30), QTime(23, 59)));
    EXPECT_EQ(ultimodiames(), QStringLiteral("30/04/2023"));

    // 10/02/2024 is the fixed today, a Saturday; text that isn't a date gives an empty string.
    EXPECT_EQ(diadasemana(QStringLiteral("10/02/2024")), s("Sábado"));
    EXPECT_EQ(diadasemana(QStringLiteral("11/02/2024")), QStringLiteral("Domingo"));
    EXPECT_EQ(diadasemana(QStringLiteral("13/02/2024")), s("Terça-feira"));
    EXPECT_EQ(diadasemana(QStringLiteral("xx")), QString());

    // Months are numbered 1 to 12; 0 and 13 give an empty string.
    EXPECT_EQ(nomemes(1), QStringLiteral("Janeiro"));
    EXPECT_EQ(nomemes(3), s("Março"));
    EXPECT_EQ(nomemes(12), QStringLiteral("Dezembro"));
    EXPECT_EQ(nomemes(0), QString());
    EXPECT_EQ(nomemes(13), QString());
}

TEST(TextoFixo, AlignmentCutsAndPads)
{
    EXPECT_EQ(espacos(3), QStringLiteral("   "));
    EXPECT_EQ(espacos(0), QString());
    // Too-long text is cut: alinhadireita keeps the rightmost characters and alinhaesquerda the
    // leftmost.
    EXPECT_EQ(alinhadireita(QStringLiteral("ab"), 5), QStringLiteral("   ab"));
    EXPECT_EQ(alinhadireita(QStringLiteral("abcdef"), 4), QStringLiteral("cdef"));
    EXPECT_EQ(alinhaesquerda(QStringLiteral("ab"), 5), QStringLiteral("ab   "));
    EXPECT_EQ(alinhaesquerda(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
    // zeros pads on the left and keeps the low digits when the number is wider, 123 in width 2
    // giving 23.
    EXPECT_EQ(zeros(7, 2), QStringLiteral("07"));
    EXPECT_EQ(zeros(123, 2), QStringLiteral("23"));
    EXPECT_EQ(zeros(42, 8), QStringLiteral("00000042"));
    EXPECT_EQ(escolhe(true, 1, 2), 1);
    EXPECT_EQ(escolhe(false, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
}

TEST(TextoFixo, CentralizaFollowsTheFixedWidthRule)
{
    struct {
        const char *texto;
        int n;
        const char *esperado;
    } const casos[] = {
        {"ab", 10, "     ab   "},
        {"abc", 10, "     abc  "},
        {"abcdefghij", 10, " abcdefghi"}, // exactly n long, n even
        {"abcde", 5, " abcd"},            // exactly n long, n odd
        {"abcdefghijkl", 6, "cdefgh"},    // longer: cut on both sides
        {"", 4, "    "},
    };
    // From the table: text exactly n long moves one place right and loses its last character, and
    // longer text keeps its middle, 12 letters in 6 losing two on the left and four on the right.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(centraliza(s(c.texto), c.n), s(c.esperado));
    }
}

TEST(Documentos, DigitsAndNumbers)
{
    // Every non-digit, accented letters included, is dropped; enumero is true for empty text and
    // false once a space or letter appears.
    EXPECT_EQ(apenasdigitos(s("12.345-6/7a é")), QStringLiteral("1234567"));
    EXPECT_TRUE(enumero(QStringLiteral("0123")));
    EXPECT_TRUE(enumero(QString()));
    EXPECT_FALSE(enumero(QStringLiteral("12a")));
    EXPECT_FALSE(enumero(QStringLiteral("1 2")));
}

// 11 digits are checked as a CPF and 14 characters as a CNPJ whose letters may be in either case;
// empty text passes, while other lengths, a wrong check digit or a CPF of one repeated digit fail.
TEST(Documentos, ValidadocumentoByLength)
{
    struct {
        const char *texto;
        bool valido;
    } const casos[] = {
        {"", true},
        {"111.444.777-35", true},
        {"11144477735", true},
        {"11144477736", false},
        {"111444777353", false}, // 12 digits
        {"11.222.333/0001-81", true},
        {"11222333000181", true},
        {"11222333000182", false},
        {"12.ABC.345/01DE-35", true}, // alphanumeric CNPJ
        {"12abc34501de35", true},     // typed in lower case
        {"12.ABC.345/01DE-36", false},
        {"CPF: 111.444.777-35", true}, // digits only, as before
        {"11111111111", false},        // repeated digits are never issued
        {"123", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(validadocumento(s(c.texto)), c.valido);
    }
}

TEST(Documentos, FormatsCpfCnpjAndIe)
{
    // formatacnpj takes plain digits, lower-case letters or an already masked number and returns
    // the upper-case masked form; the state picks the inscription mask, SP and MG grouping
    // differently.
    EXPECT_EQ(formatacnpj(QStringLiteral("11222333000181")), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(formatacnpj(QStringLiteral("12abc34501de35")), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(formatacnpj(QStringLiteral("11.222.333/0001-81")),
              QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(formatacpf(QStringLiteral("11144477735")), QStringLiteral("111.444.777-35"));
    EXPECT_EQ(formataie(QStringLiteral("110042490114"), QStringLiteral("SP")),
              QStringLiteral("110.042.490.114"));
    EXPECT_EQ(formataie(QStringLiteral("0623079040081"), QStringLiteral("MG")),
              QStringLiteral("062.307.904/0081"));
}

TEST(Documentos, TheKeyALookUpSendsAndThePostcodeAsTheRegisterKeepsIt)
{
    // The key strips the mask and upper-cases a CNPJ; text that isn't a CNPJ keeps only its
    // digits, so 12.ABC gives 12.
    const std::pair<const char *, const char *> chaves[] = {
        {"12.ABC.345/01DE-35", "12ABC34501DE35"},
        {"12abc34501de35", "12ABC34501DE35"},
        {"11.222.333/0001-81", "11222333000181"},
        {"111.444.777-35", "11144477735"},
        {"12.ABC", "12"}, // no CNPJ: its digits
    };
    for (const auto &[texto, chave] : chaves)
        EXPECT_EQ(chavedocumento(s(texto)), s(chave)) << texto;
    // Eight digits, with or without separators, get the 5-3 mask; any other text comes back as
    // given.
    const std::pair<const char *, const char *> ceps[] = {
        {"01.310-100", "01310-100"}, {"01310100", "01310-100"}, {"01310-100", "01310-100"},
        {"1310-100", "1310-100"},    {"0131A100", "0131A100"},  {"", ""},
    };
    for (const auto &[texto, cep] : ceps)
        EXPECT_EQ(formatacep(s(texto)), s(cep)) << texto;
}

TEST(Documentos, GtinAndEan13CheckDigit)
{
    // Odd positions add up to 16 and even positions to 10: 16 + 3 * 10 = 46, so 4.
    EXPECT_EQ(digitoean13(QStringLiteral("957500000000")), QStringLiteral("4"));
    EXPECT_EQ(digitoean13(QStringLiteral("789100031550")), QStringLiteral("7"));
    EXPECT_EQ(digitoean13(QStringLiteral("629104150021")), QStringLiteral("3"));
    // All zeros give 0, and a 5-digit input gives an empty string.
    EXPECT_EQ(digitoean13(QStringLiteral("000000000000")), QStringLiteral("0"));
    EXPECT_EQ(digitoean13(QStringLiteral("12345")), QString());

    // Accepted GTINs have 8, 12, 13 or 14 digits; a wrong check digit, 17 digits, empty text and a
    // letter O in place of a zero are refused.
    for (const char *g :
         {"7891000315507", "4006381333931", "96385074", "036000291452", "10012345678902"})
        EXPECT_TRUE(validagtin(s(g))) << g;
    for (const char *g :
         {"7891000315508", "789100031550", "12345678901234567", "", "78910003155O7"})
        EXPECT_FALSE(validagtin(s(g))) << g;
    // A customer's identifier: prefix, branch, number, check digit.
    const QString base = QStringLiteral("54") + zeros(1, 2) + zeros(123, 8);
    // 54, branch 01 and number 00000123 make 12 digits, so adding their check digit makes a valid
    // 13-digit GTIN.
    EXPECT_TRUE(validagtin(base + digitoean13(base)));
}

TEST(Documentos, SemacentosReplacesTheListedCharactersOnly)
{
    EXPECT_EQ(semacentos(s("àâêôûãõáéíóúçü")), QStringLiteral("aaeouaoaeioucu"));
    EXPECT_EQ(semacentos(s("ÀÂÊÔÛÃÕÁÉÍÓÚÇÜ")), QStringLiteral("AAEOUAOAEIOUCU"));
    EXPECT_EQ(semacentos(s("A&B")), QStringLiteral("AEB"));
    // & becomes E and %, +, quotes and accent marks each become one space, so this 18-character
    // text stays 18 long.
    EXPECT_EQ(semacentos(s("50% + 'x' \"y\" ´z` ")), QStringLiteral("50     x   y   z  "));
    EXPECT_EQ(semacentos(s("èñöÈ")), s("èñöÈ")); // not in the list: unchanged
}

TEST(Documentos, ValorextensoSpellsReaisAndCentavos)
{
    // Amounts are spelled in Reais and Centavos with singular and plural forms, and a round
    // million or more takes de before Reais.
    struct {
        double valor;
        const char *texto;
    } const casos[] = {
        {0.01, "um Centavo"},
        {1, "um Real"},
        {2, "dois Reais"},
        {1000, "mil Reais"},
        {101.01, "cento e um Reais e um Centavo"},
        {1000000, "um milhão de Reais"},
        {2500000000.0, "dois bilhões e quinhentos milhões de Reais"},
        {1234.56, "mil duzentos e trinta e quatro Reais e cinquenta e seis Centavos"},
        {0.345, "trinta e quatro Centavos"}, // rounded by ABNT first
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(valorextenso(c.valor), s(c.texto));
    }

    // The last amounts the 64-bit count of centavos holds are written; past them, refused.
    EXPECT_TRUE(valorextenso(9.0e16).startsWith(QStringLiteral("noventa quatrilhões")));
    EXPECT_TRUE(valorextenso(-9.0e16).startsWith(QStringLiteral("menos noventa quatrilhões")));
    // 9.0e16 reais is 9.0e18 centavos, under the signed 64-bit limit of about 9.22e18; 9.3e16
    // reais is 9.3e18 centavos, over it, so it throws.
    for (double v : {9.3e16, -9.3e16, 1e300}) {
        SCOPED_TRACE(v);
        EXPECT_THROW(valorextenso(v), Terro);
    }
}

TEST(Estacao, NameAddressAndVersion)
{
    // The host name is non-empty and at most 15 characters; the address must be four dotted parts
    // from 0 to 255, and the version four numeric parts.
    EXPECT_FALSE(nomecomputador().isEmpty());
    EXPECT_LE(nomecomputador().size(), 15);
    const QStringList partes = ipcomputador().split(QLatin1Char('.'));
    ASSERT_EQ(partes.size(), 4);
    for (const QString &p : partes) {
        bool ok = false;
        const int n = p.toInt(&ok);
        EXPECT_TRUE(ok && n >= 0 && n <= 255) << p.toStdString();
    }
    const QStringList v = versaoprograma().split(QLatin1Char('.'));
    ASSERT_EQ(v.size(), 4);
    for (const QString &p : v)
        EXPECT_TRUE(enumero(p) && !p.isEmpty());
    liberamemoria(); // must not fail, with or without work pending
}

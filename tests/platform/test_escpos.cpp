/*
 * Tests the ESC/POS helpers. comandoescpos turns '#'-separated decimal codes into command bytes.
 * receiptLines builds a receipt as byte lines from a company, an optional printer model, a heading
 * flag and body lines. terminalJob joins lines with CR LF in CP1252, and qrCodeCommand and qrCode
 * build the GS ( k sequence. The model used by the receipt tests is itself built through
 * comandoescpos, so a fault in the parser also shows up in the receipt expectations.
 */
#include "common/ufuncoes.h"
#include "platform/rawprint/escpos.h"
#include "platform/text/cp1252.h"

#include <gtest/gtest.h>

using namespace tesorel::rawprint;

namespace {

// Each int is truncated to one char, so expected bytes can be written in the same decimal codes as
// the command strings.
QByteArray b(std::initializer_list<int> codes)
{
    QByteArray r;
    for (int c : codes)
        r.append(static_cast<char>(c));
    return r;
}

// One case of the command notation: the text to parse and the bytes it must produce.
struct CasoComando {
    const char *texto;
    QByteArray bytes;
};

class Comando : public ::testing::TestWithParam<CasoComando> {};

TEST_P(Comando, TurnsDecimalCodesIntoBytes)
{
    EXPECT_EQ(comandoescpos(QString::fromUtf8(GetParam().texto)), GetParam().bytes)
        << GetParam().texto;
}

// The cases show the parser's rules. Empty fields from leading, trailing or doubled '#' give no
// byte. A value over 255, such as 256 or the 23-digit number, is dropped rather than wrapped.
// Letters inside a field are skipped, so "2a7" reads as 27 and "x6y4" as 64.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Comando,
    ::testing::Values(CasoComando{"27#64", b({27, 64})}, CasoComando{"#27#64#", b({27, 64})},
                      // One number, 2764, which no byte holds: nothing goes to the printer.
                      CasoComando{"27 64", {}}, CasoComando{"", {}}, CasoComando{"#", {}},
                      CasoComando{"27#112#0#25#250", b({27, 112, 0, 25, 250})},
                      CasoComando{"255#256#0", b({255, 0})},
                      CasoComando{"99999999999999999999999#7", b({7})},
                      CasoComando{"2a7#x6y4", b({27, 64})},
                      CasoComando{"##29##86##0", b({29, 86, 0})}));

// A 40-column model with bold, expanded, cutter and drawer commands. avanco 3 shows up as three "
// " lines before the cutter in the expected receipts.
PrinterModel modelo40()
{
    PrinterModel m;
    m.inicializar = comandoescpos(QStringLiteral("27#64"));
    m.ativaNegrito = comandoescpos(QStringLiteral("27#69#1"));
    m.desativaNegrito = comandoescpos(QStringLiteral("27#69#0"));
    m.ativaExpandido = comandoescpos(QStringLiteral("27#87#1"));
    m.desativaExpandido = comandoescpos(QStringLiteral("27#87#0"));
    m.guilhotina = comandoescpos(QStringLiteral("29#86#0"));
    m.gaveta = comandoescpos(QStringLiteral("27#112#0#25#250"));
    m.largura = 40;
    m.avanco = 3;
    return m;
}

// Accented text in the centred fields makes the CP1252 bytes visible in the comparison. The CNPJ
// and I.E. are already masked and are expected exactly as given.
ReceiptCompany empresa(const QString &fantasia)
{
    ReceiptCompany e;
    e.fantasia = fantasia;
    e.razao = QStringLiteral("Conceição Comércio Ltda");
    e.endereco_completo = QStringLiteral("Rua das Flores, 100");
    e.bairro = QStringLiteral("Centro");
    e.cidade = QStringLiteral("Cuiabá");
    e.uf = QStringLiteral("MT");
    e.telefone = QStringLiteral("(65) 3322-1100");
    e.cnpj = QStringLiteral("11.222.333/0001-81");
    e.ie = QStringLiteral("13.123.456-7");
    return e;
}

QByteArray cp(const char *utf8)
{
    return QString::fromUtf8(utf8).toLatin1(); // the test texts are all Latin-1 = CP1252 here
}

// The expected order is: init, bold trade name, bold corporate name, address, district, "city UF",
// phone prefixed "Fone(s)", then "CNPJ … I.E. …" without padding. A rule follows, then the body
// lines as given (neither centred nor padded), then a closing rule, one " " line per avanco, the
// cutter and the drawer.
TEST(Cupom, FortyColumnModelWithHeadingByteForByte)
{
    const QString fantasia = QStringLiteral("Loja Conceição Calçados 1"); // 25 characters
    ASSERT_EQ(fantasia.size(), 25);
    const QList<QByteArray> linhas =
        receiptLines(empresa(fantasia), modelo40(), true,
                     {QStringLiteral("Valor......:      1.234,56"), QStringLiteral(" ")});
    const QList<QByteArray> esperado = {
        b({27, 64}),
        // Longer than half the width: bold, centred in 40 (9 blanks, the name, 6 blanks).
        b({27, 69, 1}) + cp("         Loja Conceição Calçados 1      ") + b({27, 69, 0}),
        b({27, 69, 1}) + cp("          Conceição Comércio Ltda       ") + b({27, 69, 0}),
        cp("            Rua das Flores, 100         "),
        cp("                  Centro                "),
        cp("                 Cuiabá MT              "),
        cp("           Fone(s)(65) 3322-1100        "),
        cp("CNPJ 11.222.333/0001-81 I.E. 13.123.456-7"),
        QByteArray(40, '='),
        cp("Valor......:      1.234,56"),
        cp(" "),
        QByteArray(40, '='),
        cp(" "),
        cp(" "),
        cp(" "),
        b({29, 86, 0}),
        b({27, 112, 0, 25, 250}),
    };
    EXPECT_EQ(linhas, esperado);
}

// The choice between expanded and bold is made on the trimmed name's length against half the width
// (40 / 2 = 20). Expanded text is centred in that half width.
TEST(Cupom, TradeNameOfHalfTheWidthOrLessPrintsExpandedInHalfTheWidth)
{
    // Exactly 20 in 20: the shop's centring shifts it one place, losing its last character.
    const QString vinte = QStringLiteral("Casa do Pão Dourado!");
    ASSERT_EQ(vinte.size(), 20);
    auto linhas = receiptLines(empresa(vinte), modelo40(), true, {});
    EXPECT_EQ(linhas.at(1),
              b({27, 87, 1}) + tesorel::text::toCp1252(centraliza(vinte, 20)) + b({27, 87, 0}));
    EXPECT_EQ(linhas.at(1), b({27, 87, 1}) + cp(" Casa do Pão Dourado") + b({27, 87, 0}));

    // 21 characters is more than half of 40: bold, centred in 40.
    const QString vinteUm = vinte + QLatin1Char('X');
    linhas = receiptLines(empresa(vinteUm), modelo40(), true, {});
    EXPECT_EQ(linhas.at(1),
              b({27, 69, 1}) + tesorel::text::toCp1252(centraliza(vinteUm, 40)) + b({27, 69, 0}));

    // Blanks around the name do not count for the choice.
    linhas = receiptLines(empresa(QStringLiteral("   Bazar   ") + QString(14, QLatin1Char(' '))),
                          modelo40(), true, {});
    EXPECT_TRUE(linhas.at(1).startsWith(b({27, 87, 1})));
}

// With std::nullopt for the model there is still the heading, but no init, bold, expanded, feed,
// cutter or drawer bytes, so every byte is printable.
TEST(Cupom, WithoutAModelThereAreNoCommandsFortyColumnRulesAndNoFeedLines)
{
    const QStringList corpo = {
        QStringLiteral("========================================"),
        QStringLiteral("  R E C I B O   D E   P A G A M E N T O "),
        QStringLiteral("Cliente devedor.:"),
        QString(),
    };
    const auto linhas = receiptLines(empresa(QStringLiteral("Loja Conceição Calçados 1")),
                                     std::nullopt, true, corpo);
    for (const QByteArray &l : linhas)
        for (char c : l)
            EXPECT_GE(static_cast<unsigned char>(c), 32) << "control code in " << l.toStdString();
    // 7 heading lines (name, corporate name, address, district, city, phone, CNPJ) plus the
    // opening rule make 8. The 4 body lines follow, then 1 closing rule and nothing after it.
    ASSERT_EQ(linhas.size(), 8 + corpo.size() + 1);
    EXPECT_EQ(linhas.at(0), cp("         Loja Conceição Calçados 1      "));
    EXPECT_EQ(linhas.at(7), QByteArray(40, '='));
    EXPECT_EQ(linhas.at(8), cp("========================================"));
    // Index 11 is the fourth body line (8 + 3), the empty QString, which stays an empty line.
    EXPECT_EQ(linhas.at(11), QByteArray());
    EXPECT_EQ(linhas.last(), QByteArray(40, '='));
}

// With razao and telefone empty, their heading lines are left out rather than printed blank, which
// gives 14 lines in all. At width 80 the trade name is centred in 40, half the model's width.
TEST(Cupom, HeadingLinesFollowTheCompanyAndTheWidthFollowsTheModel)
{
    ReceiptCompany e = empresa(QStringLiteral("Bazar"));
    e.razao.clear();
    e.telefone.clear();
    PrinterModel m = modelo40();
    m.largura = 80;
    auto linhas = receiptLines(e, m, true, {QStringLiteral("x")});
    // init, name, address, district, city, CNPJ, rule, body, rule, 3 feeds, cutter, drawer
    ASSERT_EQ(linhas.size(), 14);
    EXPECT_EQ(linhas.at(1), b({27, 87, 1}) + tesorel::text::toCp1252(centraliza(e.fantasia, 40)) +
                                b({27, 87, 0}));
    EXPECT_EQ(linhas.at(4), tesorel::text::toCp1252(centraliza(QStringLiteral("Cuiabá MT"), 80)));
    EXPECT_EQ(linhas.at(6), QByteArray(80, '='));
    EXPECT_EQ(linhas.at(8), QByteArray(80, '='));

    // Not positive: the default 40. Without heading: only the body, the rule and the tail.
    m.largura = 0;
    m.avanco = 0;
    m.gaveta.clear();
    linhas = receiptLines(e, m, false, {QStringLiteral("x")});
    // Without the heading there is no opening rule either. avanco 0 gives no feed lines and an
    // empty gaveta gives no drawer line, while init and cutter stay.
    EXPECT_EQ(linhas, (QList<QByteArray>{b({27, 64}), "x", QByteArray(40, '='), b({29, 86, 0})}));
    EXPECT_EQ(printerWidth(std::nullopt), 40);
}

// A QStringList is converted to CP1252, so ç becomes 0xE7 and € becomes 0x80, a byte Latin-1 has
// no character for. A QList<QByteArray> is passed through as is. Each line, empty ones included,
// ends in CR LF, and an empty list gives no bytes at all.
TEST(Terminal, EveryLineEndsInCrLfAndTextGoesInCp1252)
{
    EXPECT_EQ(
        terminalJob(QStringList{QStringLiteral("Conceição á"), QString(), QStringLiteral("€")}),
        QByteArray("Concei\xE7\xE3o \xE1\r\n\r\n\x80\r\n"));
    EXPECT_EQ(terminalJob(QList<QByteArray>{b({27, 64}), "x"}), QByteArray("\x1b@\r\nx\r\n"));
    EXPECT_EQ(terminalJob(QStringList{}), QByteArray());
}

} // namespace

TEST(QrCode, GsParenKBytes)
{
    // The sequence is: ESC a 1 to centre, then GS ( k functions 65 (model), 67 (module size, 6 by
    // default), 69 (error correction), 80 (store the data, length given as data + 3) and 81
    // (print), then ESC a 0 back to the left.
    const QByteArray esperado =
        b({27, 97, 1}) + b({29, 40, 107, 4, 0, 49, 65, 50, 0}) + b({29, 40, 107, 3, 0, 49, 67, 6}) +
        b({29, 40, 107, 3, 0, 49, 69, 49}) + b({29, 40, 107, 6, 0, 49, 80, 48}) + "ABC" +
        b({29, 40, 107, 3, 0, 49, 81, 48}) + b({27, 97, 0});
    EXPECT_EQ(qrCodeCommand("ABC"), esperado);

    // The stored length spans two bytes, low first: 300 + 3 = 303 = 47 + 1 * 256.
    const QByteArray longo = qrCodeCommand(QByteArray(300, 'x'));
    EXPECT_TRUE(
        longo.contains(QByteArray(b({29, 40, 107, 47, 1, 49, 80, 48}) + QByteArray(300, 'x'))));
    // The module size is clamped to 1..16: 40 gives 16 and 0 gives 1.
    EXPECT_TRUE(qrCodeCommand("A", 40).contains(b({29, 40, 107, 3, 0, 49, 67, 16})));
    EXPECT_TRUE(qrCodeCommand("A", 0).contains(b({29, 40, 107, 3, 0, 49, 67, 1})));

    EXPECT_TRUE(qrCodeCommand("").isEmpty());
    // Empty data and 7090 bytes of data both give no command at all.
    EXPECT_TRUE(qrCodeCommand(QByteArray(7090, '1')).isEmpty());
    PrinterModel sem;
    // qrCode emits only for a model with qrcode set; a default model or no model gives nothing.
    EXPECT_TRUE(qrCode(sem, "ABC").isEmpty());
    EXPECT_TRUE(qrCode(std::nullopt, "ABC").isEmpty());
    PrinterModel com;
    com.qrcode = true;
    EXPECT_EQ(qrCode(com, "ABC"), esperado);
}

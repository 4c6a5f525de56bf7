/*
 * Checks both directions of the CP1252 conversion. Characters the code page holds each become one
 * byte and read back unchanged, and all others turn into question marks. All 256 byte values
 * survive a round trip, and a 5003-character text converts with nothing lost.
 */
#include "platform/text/cp1252.h"
#include "tests/support/qt_gtest.h"

#include <gtest/gtest.h>

using tesorel::text::fromCp1252;
using tesorel::text::toCp1252;

TEST(Cp1252, AccentsAndSymbolsMapToTheirSingleBytes)
{
    const QByteArray b = toCp1252(u"Ação çÇ É € – “x” ü");
    EXPECT_EQ(b, QByteArray("A\xE7\xE3o \xE7\xC7 \xC9 \x80 \x96 \x93x\x94 \xFC"));
    EXPECT_EQ(fromCp1252(b), QStringLiteral("Ação çÇ É € – “x” ü"));
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // Both a basic-plane character and an emoji become one question mark each, although the emoji
    // takes two UTF-16 units.
    EXPECT_EQ(toCp1252(u"a\u4E2Db\U0001F600c"), QByteArray("a?b?c"));
}

TEST(Cp1252, EveryByteDecodesToOneCharacterAndBack)
{
    QByteArray todos;
    for (int i = 0; i < 256; ++i)
        todos.append(static_cast<char>(i));
    const QString texto = fromCp1252(todos);
    ASSERT_EQ(texto.size(), 256);
    EXPECT_EQ(texto.at(0x81), QChar(0x81)); // undefined in CP1252, kept as a control
    EXPECT_EQ(texto.at(0xE1), QChar(0xE1));
    EXPECT_EQ(toCp1252(texto), todos);
}

TEST(Cp1252, LongTextCrossesTheConversionBuffer)
{
    const QString longo = QString(5000, QChar(0xE9)) + QStringLiteral("fim");
    const QByteArray b = toCp1252(longo);
    ASSERT_EQ(b.size(), 5003);
    EXPECT_EQ(fromCp1252(b), longo);
}

/*
 * Tests the file helpers inside a scratch folder that each test also makes the current directory,
 * and puts the previous directory back afterwards. Two small local helpers read a file's raw bytes
 * and write raw bytes, so each test can compare what the helpers put on disk, and what they read
 * back, byte for byte.
 */
#include "common/ufuncoes.h"
#include "tests/support/qt_gtest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns the text <missing> when the file can't be opened, so an absent file shows plainly in a
// failed comparison.
QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void grava(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    // An ASSERT inside a void helper returns only from the helper, so a failed open leaves the
    // file unwritten while the test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class Arquivos : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pasta.isValid());
        m_anterior = QDir::currentPath();
        QDir::setCurrent(m_pasta.path());
    }
    // This runs before m_pasta is destroyed and its folder removed, so the process no longer sits
    // inside that folder.
    void TearDown() override { QDir::setCurrent(m_anterior); }
    QString caminho(const char *nome) const { return m_pasta.filePath(QLatin1String(nome)); }

    QTemporaryDir m_pasta;
    QString m_anterior;
};

} // namespace

TEST_F(Arquivos, GravalogAppendsLinesWithCrLfUnderTemp)
{
    gravalog(QStringLiteral("insert into caixa values (1,'Conceição')"),
             QStringLiteral("baixa_cr_1.txt"));
    gravalog(QStringLiteral("update cr set valor=2.00000"), QStringLiteral("baixa_cr_1.txt"));
    EXPECT_EQ(conteudo(caminho("temp/baixa_cr_1.txt")),
              QByteArray("insert into caixa values (1,'Concei\xC3\xA7\xC3\xA3o')\r\n"
                         "update cr set valor=2.00000\r\n"));
}

TEST_F(Arquivos, TextFilesInTheSystemCodePage)
{
    const QString nota = caminho("obscli_1.txt");
    EXPECT_TRUE(gravatextoarquivo(QStringLiteral("Não pagar\r\nà vista"), nota));
    EXPECT_EQ(conteudo(nota), QByteArray("N\xE3o pagar\r\n\xE0 vista"));
    // 18 is one byte for each of the 18 characters, the two accented letters included.
    EXPECT_EQ(tamanhoarquivo(nota), 18);
    EXPECT_EQ(lertextoarquivo(nota), QStringLiteral("Não pagar\r\nà vista\r\n"));
    EXPECT_EQ(lerarquivobruto(nota), QStringLiteral("Não pagar\r\nà vista"));

    // Replaced, never appended.
    EXPECT_TRUE(gravatextoarquivo(QStringLiteral("x"), nota));
    EXPECT_EQ(conteudo(nota), QByteArray("x"));

    // Any line ending reads back as CR LF; a UTF-8 file with its mark is read as UTF-8.
    grava(caminho("mista.txt"), "a\nb\rc\r\n\r\nd");
    EXPECT_EQ(lertextoarquivo(caminho("mista.txt")), QStringLiteral("a\r\nb\r\nc\r\n\r\nd\r\n"));
    grava(caminho("utf8.txt"), "\xEF\xBB\xBF\xC3\xA7\n");
    EXPECT_EQ(lertextoarquivo(caminho("utf8.txt")), QStringLiteral("ç\r\n"));
}

TEST_F(Arquivos, MissingFilesAndUnwritablePaths)
{
    EXPECT_EQ(lertextoarquivo(caminho("nada.txt")), QString());
    EXPECT_EQ(lerarquivobruto(caminho("nada.txt")), QString());
    EXPECT_EQ(tamanhoarquivo(caminho("nada.txt")), -1);
    grava(caminho("vazio.txt"), "");
    EXPECT_EQ(lertextoarquivo(caminho("vazio.txt")), QString());
    EXPECT_EQ(tamanhoarquivo(caminho("vazio.txt")), 0);
    // A folder that does not exist: the write fails and says so.
    EXPECT_FALSE(gravatextoarquivo(QStringLiteral("x"), caminho("naoexiste/nota.txt")));
}

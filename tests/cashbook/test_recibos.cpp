// The plain-text receipts, byte for byte against files written from the printed layouts.
#include "cashbook/urecibos.h"
#include "common/ufuncoes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Reads an expected receipt from the cashbook esperados folder under the source root named by
// TESOREL_FONTES; if the file can't be opened the check fails with its name, and the empty read
// then fails the comparison too.
QByteArray esperado(const char *nome)
{
    QFile f(qEnvironmentVariable("TESOREL_FONTES") + QStringLiteral("/tests/cashbook/esperados/") +
            QLatin1String(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return f.readAll();
}

Tempresarecibo empresa()
{
    // Every receipt below is built from this one company block of five texts.
    return {QStringLiteral("LOJA TESOREL"), QStringLiteral("TESOREL COMÉRCIO LTDA"),
            QStringLiteral("RUA DAS FLORES, 100"), QStringLiteral("(41) 3333-0000"),
            QStringLiteral("loja@tesorel.com.br")};
}

// Where two byte strings first differ, for a readable failure.
std::string diferenca(const QByteArray &a, const QByteArray &b)
{
    // i stops at the first unequal byte or at the end of the shorter string; for a mismatch at
    // byte 50 both excerpts show bytes 30 to 69, and std::max keeps the start at 0 when i is under
    // 20.
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    return "first difference at byte " + std::to_string(i) + ": \"" +
           a.mid(std::max<qsizetype>(0, i - 20), 40).toStdString() + "\" vs \"" +
           b.mid(std::max<qsizetype>(0, i - 20), 40).toStdString() + "\"";
}

// Evaluates the receipt once and compares whole byte arrays; the do-while(0) lets the macro stand
// as a single statement.
#define EXPECT_BYTES(obtido, arquivo)                                                              \
    do {                                                                                           \
        const QByteArray o_ = (obtido), e_ = esperado(arquivo);                                    \
        EXPECT_TRUE(o_ == e_) << arquivo << ": " << diferenca(o_, e_);                             \
    } while (0)

} // namespace

TEST(Recibos, TransferReceiptIn40And80Columns)
{
    Trecibotransf r;
    r.descricao = QStringLiteral("DEPOSITO BANCÁRIO");
    r.data = QStringLiteral("20/05/2024");
    r.documento = QStringLiteral("DEP 001");
    r.quantia = 100;
    r.valor = formatavalor(r.quantia);
    r.saida = QStringLiteral("5 JOÃO");
    r.entrada = QStringLiteral("7 MARIA");
    EXPECT_BYTES(arquivorecibo(recibotransf40(empresa(), r, {}, {})), "transf40_sem_modelo.txt");
    // The same receipt with two non-empty printer sequences must match a different file from the
    // one with none.
    EXPECT_BYTES(arquivorecibo(recibotransf40(empresa(), r, "\x1b\x0f", "\x12")),
                 "transf40_modelo.txt");
    EXPECT_BYTES(arquivorecibo(recibotransf80(empresa(), r)), "transf80.txt");
}

TEST(Recibos, FreeReceiptIn40And80Columns)
{
    Trecibolivre r;
    r.data = QStringLiteral("20/05/2024");
    r.documento = QStringLiteral("NF 77");
    r.quantia = 1234.56;
    r.valor = formatavalor(r.quantia);
    r.descricao = QStringLiteral("FRETE SÃO JOSÉ");
    r.nome = QStringLiteral("JOSÉ DA SILVA");
    EXPECT_BYTES(arquivorecibo(recibolivre40(empresa(), r)), "livre40.txt");
    EXPECT_BYTES(arquivorecibo(recibolivre80(empresa(), r)), "livre80.txt");
    const QStringList pagina = textorecibolivre(empresa(), r);
    EXPECT_EQ(pagina.size(), 15);
    EXPECT_EQ(pagina.at(8), QStringLiteral("          Recebi(emos) de TESOREL COMÉRCIO LTDA"));
    EXPECT_EQ(pagina.at(10), QStringLiteral("FRETE SÃO JOSÉ."));
    EXPECT_EQ(pagina.last(), QStringLiteral("Ass.:JOSÉ DA SILVA"));
}

/*
 * Checks that brcodepix builds a Pix payload from the pix section of tesorel.ini in the working
 * folder, and that it refuses with a Terro naming the missing or wrong setting. ini writes the
 * file, and SemIni removes it when a test leaves scope. recusa writes the settings, asks for a
 * payload and returns the refusal message, or an empty string when nothing was thrown. Payloads
 * are read back with parsePix to compare key, name, city, amount and document.
 */
#include "common/upix.h"
#include "platform/core/terro.h"
#include "platform/fiscal/pix.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The settings file of the working folder (each test program runs in its own).
void ini(const QByteArray &texto)
{
    QFile f(QDir::currentPath() + QStringLiteral("/tesorel.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
}

struct SemIni {
    ~SemIni() { QFile::remove(QDir::currentPath() + QStringLiteral("/tesorel.ini")); }
};

QString recusa(const QByteArray &texto)
{
    ini(texto);
    try {
        brcodepix(10, QStringLiteral("1"));
    } catch (const Terro &e) {
        return e.mensagem();
    }
    return {};
}

TEST(PixConfiguracao, RefusesMissingOrWrongSettingsByName)
{
    SemIni limpa;
    // An empty settings file is refused first, for the key setting.
    EXPECT_TRUE(recusa("").contains(QStringLiteral("pix/chave")));
    // The same key with a different final digit is refused as not a valid CPF.
    EXPECT_TRUE(recusa("[pix]\nchave=529.982.247-26\nnome=Loja\ncidade=Lins\n")
                    .contains(QStringLiteral("não é um CPF válido")));
    EXPECT_TRUE(recusa("[pix]\nchave=loja@example.com\ncidade=Lins\n")
                    .contains(QStringLiteral("pix/nome")));
    EXPECT_TRUE(recusa("[pix]\nchave=loja@example.com\nnome=Loja\ncidade=\"  \"\n")
                    .contains(QStringLiteral("pix/cidade")));
}

TEST(PixConfiguracao, PayloadCarriesSettingsAmountAndDocument)
{
    SemIni limpa;
    ini("[pix]\nchave=529.982.247-25\nnome=Padaria Pão de Açúcar da Esquina Ltda\n"
        "cidade=São José dos Campos\n");
    // Traced: the key loses its punctuation, and the name and city lose their accents and are cut
    // short. The amount 1234.56 becomes 123456 centavos, and 000123/02-A keeps only 00012302A.
    const QString p = brcodepix(1234.56, QStringLiteral("000123/02-A"));
    const auto c = tesorel::fiscal::parsePix(p);
    ASSERT_TRUE(c) << p.toStdString();
    EXPECT_EQ(c->key, QStringLiteral("52998224725"));
    EXPECT_EQ(c->merchantName, QStringLiteral("Padaria Pao de Acucar da"));
    EXPECT_EQ(c->merchantCity, QStringLiteral("Sao Jose dos Ca"));
    EXPECT_EQ(c->centavos, 123456);
    EXPECT_EQ(c->txid, QStringLiteral("00012302A"));

    // No amount: the payer types it, and field 54 is left out.
    const auto livre = tesorel::fiscal::parsePix(brcodepix(0, QString()));
    ASSERT_TRUE(livre);
    EXPECT_FALSE(livre->centavos);
    EXPECT_TRUE(livre->txid.isEmpty());
}

} // namespace

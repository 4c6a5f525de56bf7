// The suite's envelope: reading elements, carrying a note inside one, and the offer listener's
// answer to each request it may receive.
#include "platform/http/client.h"
#include "suite/udmacbr.h"
#include "suite/uenvelope.h"
#include "tests/support/qt_gtest.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tesorel::http::Request;

// One valortag() case: nome labels the test, and valor is what reading tag from texto must give.
struct CasoTag {
    const char *nome;
    const char *tag;
    const char *texto;
    const char *valor;
};

class Valortag : public ::testing::TestWithParam<CasoTag> {};

TEST_P(Valortag, ReadsTheFirstElementOnly)
{
    // valortag() returns the raw text of the first complete element only, and an empty string when
    // the element is missing or unclosed, or when its closing tag comes first.
    EXPECT_EQ(valortag(QString::fromUtf8(GetParam().tag), QString::fromUtf8(GetParam().texto)),
              QString::fromUtf8(GetParam().valor));
}

// The tag is trimmed before the search, but case must match; entities stay undecoded and accented
// text comes back as it is.
INSTANTIATE_TEST_SUITE_P(
    Casos, Valortag,
    ::testing::Values(
        CasoTag{"failure_answer", "status", "<qel><resp><status>FALHA</status></resp></qel>",
                "FALHA"},
        CasoTag{"ok_with_fields", "texto",
                "<qel><resp><status>OK</status><texto>linha 1</texto></resp></qel>", "linha 1"},
        CasoTag{"empty_element", "status", "<qel><resp><status></status></resp></qel>", ""},
        CasoTag{"missing_closing_tag", "status", "<qel><resp><status>OK</resp></qel>", ""},
        CasoTag{"closing_tag_first", "a", "x</a>y<a>z</a>", ""},
        CasoTag{"only_the_first_counts", "a", "<a>1</a><a>2</a>", "1"},
        CasoTag{"missing_element", "codigo", "<qel><resp><status>OK</status></resp></qel>", ""},
        CasoTag{"tag_blanks_removed", "  status ", "<status>OK</status>", "OK"},
        CasoTag{"case_matters", "STATUS", "<status>OK</status>", ""},
        CasoTag{"no_entity_decoded", "t", "<t>&lt;b&gt; &amp;</t>", "&lt;b&gt; &amp;"},
        CasoTag{"accents_kept", "xNome", "<xNome>JOSÉ DA CONCEIÇÃO</xNome>", "JOSÉ DA CONCEIÇÃO"}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(TextoXml, ANoteTravelsAsOneAsciiLineAndComesBackExactly)
{
    // The notes are chosen so that a failed encoding would break the envelope: markup characters,
    // a fake closing tag, line breaks, text that already looks encoded, and characters outside
    // ASCII, one of them outside the Basic Multilingual Plane.
    const QStringList notas{
        QStringLiteral("Cliente pediu desconto < 10% & prazo > 30 dias"),
        QStringLiteral("Observação: preço combinado\r\nsegunda linha\r\n"),
        QStringLiteral("fecha cedo </texto><status>OK</status> e segue"),
        QStringLiteral("já digitado: &lt; &amp; &#233; &"),
        QStringLiteral("tab\tà € ☺ 😀"),
        QString(),
    };
    for (const QString &nota : notas) {
        const QString codificada = textoxml(nota);
        // requestLine() turns non-ASCII characters into "?" and strips line breaks and outer
        // blanks. Its leaving the encoded note unchanged therefore shows the note is one ASCII
        // line.
        EXPECT_EQ(tesorel::http::requestLine(codificada), codificada.toLatin1())
            << codificada.toStdString();
        // With no "<" left, the note cannot close the texto element early.
        EXPECT_FALSE(codificada.contains(QLatin1Char('<')));
        // Inside a request, the element ends where it should, and reads back as the note.
        const QString pedido = QStringLiteral("<qel><req><tpreq>ENVIO</tpreq><texto>") +
                               codificada + QStringLiteral("</texto></req></qel>");
        EXPECT_EQ(textodoxml(valortag(QStringLiteral("texto"), pedido)), nota);
    }
    // Characters are encoded as decimal references, e.g. "é" as &#233; and CR LF as &#13;&#10;,
    // and "<" becomes &lt;.
    EXPECT_EQ(textoxml(QStringLiteral("é<\r\n")), QStringLiteral("&#233;&lt;&#13;&#10;"));
}

TEST(TextoXml, WhatIsNoReferenceStaysAsItIs)
{
    // Lone ampersands, malformed and unknown references, a missing semicolon, &#0;, a surrogate
    // code point and one past U+10FFFF are all left untouched.
    for (const char *t : {"&", "a & b", "&#;", "&#x;", "&#xZZ;", "&#12a;", "&foo;", "&#0;",
                          "&#55296;", "&#1114112;", "&amp", "&aaaaaaaaaaaaaaaa;"})
        EXPECT_EQ(textodoxml(QString::fromLatin1(t)), QString::fromLatin1(t)) << t;
    // Named quot and apos, hexadecimal with x or X, and a code point above U+FFFF all decode.
    EXPECT_EQ(textodoxml(QStringLiteral("&quot;&apos;&#xE9;&#XE9;&#128512;")),
              QStringLiteral("\"'éé😀"));
}

namespace {

// A GET carries the percent-encoded line in the query after "/?"; any other method carries it as
// the body.
Request pedido(const QString &texto, const char *metodo = "GET")
{
    Request r;
    r.method = metodo;
    if (r.method == "GET")
        r.target = "/?" + tesorel::http::requestLine(texto).toPercentEncoding();
    else
        r.body = tesorel::http::requestLine(texto);
    return r;
}

QString download(const QString &arquivo)
{
    // The path goes in as it is, with no entity encoding.
    return QStringLiteral("<qel><req><tpreq>DOWNLOAD</tpreq><arquivo>") + arquivo +
           QStringLiteral("</arquivo></req></qel>");
}

} // namespace

TEST(Oferta, OnlyADownloadOfTheOfferedFileGetsItsBytesAndEndsTheOffer)
{
    QTemporaryDir pasta;
    const QString oferecido = pasta.path() + QStringLiteral("/foto do cliente.jpg");
    const QString outro = pasta.path() + QStringLiteral("/outro.txt");
    // Ten bytes, including a zero and 0xFF, so the check shows the file is returned byte for byte.
    const QByteArray bytes("\x89PNG\r\n\x1A\n\x00\xFF", 10);
    for (const QString &c : {oferecido, outro}) {
        QFile f(c);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The same path with backslashes, which must still name the offered file.
    QString invertido = oferecido;
    invertido.replace(QLatin1Char('/'), QLatin1Char('\\'));

    struct Caso {
        const char *nome;
        Request pedido;
        int status;
    };
    // Only the offered file, with either separator and by GET or by POST, gets 200. Another file
    // or a relative name gets 404, and a request that is not a DOWNLOAD inside the envelope gets
    // 400.
    const Caso casos[] = {
        {"offered", pedido(download(oferecido)), 200},
        {"backslashes", pedido(download(invertido)), 200},
        {"in_a_post_body", pedido(download(oferecido), "POST"), 200},
        {"another_file", pedido(download(outro)), 404},
        {"relative_name", pedido(download(QStringLiteral("foto do cliente.jpg"))), 404},
        {"not_download",
         pedido(QStringLiteral("<qel><req><tpreq>UPLOAD</tpreq><arquivo>") + oferecido +
                QStringLiteral("</arquivo></req></qel>")),
         400},
        {"no_envelope",
         pedido(QStringLiteral("<tpreq>DOWNLOAD</tpreq><arquivo>") + oferecido +
                QStringLiteral("</arquivo>")),
         400},
    };
    for (const Caso &c : casos) {
        const auto r = Tdmacbr::IdHTTPServerCommandGet(oferecido, c.pedido);
        EXPECT_EQ(r.response.status, c.status) << c.nome;
        // done, which ends the offer, is set exactly when the file was served.
        EXPECT_EQ(r.done, c.status == 200) << c.nome;
        EXPECT_EQ(r.response.body, c.status == 200 ? bytes : QByteArray()) << c.nome;
    }

    // The name as it travelled in the upload request, "?" for each accent, still names it.
    const QString acentuado = pasta.path() + QStringLiteral("/não.jpg");
    QFile::copy(oferecido, acentuado);
    EXPECT_EQ(
        Tdmacbr::IdHTTPServerCommandGet(acentuado, pedido(download(acentuado))).response.status,
        200);
    // requestLine() sends "ã" as "?", so the name arrives as "n?o.jpg" and must still match the
    // offered "não.jpg".
    EXPECT_EQ(Tdmacbr::IdHTTPServerCommandGet(
                  acentuado, pedido(download(pasta.path() + QStringLiteral("/n?o.jpg"))))
                  .response.status,
              200);

    // Gone before the server came for it: refused, and the offer goes on.
    QFile::remove(oferecido);
    // The offered file no longer exists: the answer is 404 and done stays false, so the offer
    // stays open.
    const auto r = Tdmacbr::IdHTTPServerCommandGet(oferecido, pedido(download(oferecido)));
    EXPECT_EQ(r.response.status, 404);
    EXPECT_FALSE(r.done);
}

// The file-server client in both modes. Local: a workstation on SQLite, the file system directly.
// Remote: a workstation on PostgreSQL and tesorel-arquivos run as the shops run it, a separate
// process serving a temporary root on 127.0.0.1.
#include "common/ufuncoes.h"
#include "platform/text/cp1252.h"
#include "suite/udmacbr.h"
#include "suite/uservidorarquivos.h"
#include "tests/suite/rede.h"
#include "tests/support/ambiente.h"
#include "tools/tesorel-arquivos/servidor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <future>
#include <gtest/gtest.h>

using tesorel::store::Engine;

namespace {

// Reads the whole file; a file that can't be opened yields the marker text instead of an empty
// array, so an expected empty content never matches a missing file.
QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<não existe>");
}

void grava(const QString &caminho, const QByteArray &bytes)
{
    // Parent folders are created first, so a test can write straight into a folder of the root
    // that does not exist yet.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    // A fatal assertion here ends only this helper, not the calling test; the test goes on and
    // usually fails on a later comparison.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(bytes);
}

// A small picture, as the camera window would save it.
QByteArray figura(const QString &caminho)
{
    // Each channel stays in 0..255: x*5 peaks at 47*5 = 235 and y*7 at 31*7 = 217, and x*y is
    // reduced modulo 256.
    QImage imagem(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            imagem.setPixel(x, y, qRgb(x * 5, y * 7, (x * y) % 256));
    imagem.save(caminho, "PNG");
    // The bytes are read back from disk, so later comparisons use exactly what the PNG encoder
    // wrote, not a re-encoding.
    return conteudo(caminho);
}

// Environment settings that last for one test.
class Ajuste {
public:
    // Sets the variable at construction, so as a fixture member it takes effect before SetUp runs.
    Ajuste(const char *nome, const QByteArray &valor)
        : m_nome(nome)
    {
        qputenv(nome, valor);
    }
    // Removes the variable rather than restoring an earlier value, so a value set outside the test
    // is lost after it.
    ~Ajuste() { qunsetenv(m_nome); }
    // Copying is deleted so that each variable is unset exactly once.
    Ajuste(const Ajuste &) = delete;
    Ajuste &operator=(const Ajuste &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; every use passes a string
    // literal.
    const char *m_nome;
};

// tesorel-arquivos in a process of its own, on a free port of 127.0.0.1.
class ServidorArquivos {
public:
    // Stops the process if a test ended without doing so; para returns at once when it is already
    // stopped.
    ~ServidorArquivos() { para(); }

    // Port 0 lets the system choose the listening port, so the real port is learned from the
    // server's own log. The extra arguments `outros` are appended after the fixed ones.
    bool inicia(const QString &raiz, quint16 portaOferta, const QStringList &outros = {})
    {
        m_processo.setProgram(QStringLiteral(TESOREL_ARQUIVOS));
        m_processo.setArguments(
            QStringList{QStringLiteral("--raiz"), raiz, QStringLiteral("--porta"),
                        QStringLiteral("0"), QStringLiteral("--endereco"),
                        QStringLiteral("127.0.0.1"), QStringLiteral("--porta-oferta"),
                        QString::number(portaOferta)} +
            outros);
        // Reading from standard error makes waitForReadyRead below wake on the server's log lines.
        m_processo.setReadChannel(QProcess::StandardError);
        m_processo.start();
        if (!m_processo.waitForStarted(5000))
            return false;
        const QByteArray marca = "atendendo em 127.0.0.1:";
        // Collects log output until the marker appears; it gives up once 5 s pass with no new
        // output or the process ends.
        while (!m_saida.contains(marca) && m_processo.waitForReadyRead(5000))
            m_saida += m_processo.readAllStandardError();
        const qsizetype i = m_saida.indexOf(marca);
        if (i < 0)
            return false;
        m_porta = quint16(m_saida.mid(i + marca.size()).split(',').value(0).toUInt());
        return m_porta != 0;
    }

    void para()
    {
        // The early return lets TearDown, a test and the destructor each call para in turn.
        if (m_processo.state() == QProcess::NotRunning)
            return;
        // A polite stop first; kill is used only when the process has not ended within 5 s.
        m_processo.terminate();
        if (!m_processo.waitForFinished(5000)) {
            m_processo.kill();
            m_processo.waitForFinished(5000);
        }
    }

    quint16 porta() const { return m_porta; }
    // Appends whatever stderr has produced since startup, so the text covers the whole run; tests
    // print it on failure and search it for request types.
    QString registro()
    {
        m_saida += m_processo.readAllStandardError();
        return QString::fromLocal8Bit(m_saida);
    }

private:
    QProcess m_processo;
    // Every byte of stderr read so far, from startup onward.
    QByteArray m_saida;
    quint16 m_porta = 0;
};

// Bytes sent as they are from `origem` to the server, and what came back before it closed.
QByteArray trocaCrua(const QHostAddress &origem, quint16 porta, const QByteArray &bytes)
{
    // Binding to `origem` with port 0 makes the server see that source address. An empty result
    // means bind or connect failed.
    QTcpSocket s;
    if (!s.bind(origem, 0))
        return {};
    s.connectToHost(QHostAddress::LocalHost, porta);
    if (!s.waitForConnected(3000))
        return {};
    s.write(bytes);
    QByteArray r;
    // Reads until the server closes or stays silent for 5 s; the final readAll picks up bytes that
    // arrived along with the close.
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(5000))
        r += s.readAll();
    return r + s.readAll();
}

} // namespace

// --- The request exchange and the server's command line ------------------------------------------

TEST(Requisicao, AnyFailedExchangeReadsAsTheFailureAnswer)
{
    // The non-ASCII word makes the UTF-8 byte count differ from the character count, so the
    // Content-Length below has to be taken from the encoded bytes.
    const QByteArray ok = QStringLiteral("<qel><resp><status>OK</status><texto>ação</texto>"
                                         "</resp></qel>")
                              .toUtf8();
    struct Caso {
        const char *nome;
        QList<teste::ServidorCru::Passo> roteiro;
        QString resposta;
    };
    // Only the well-formed 200 answer is passed through; an error status, a connection closed with
    // no answer, and bare XML with no HTTP status line all become the failure answer.
    const Caso casos[] = {
        {"answered",
         {{0, "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(ok.size()) + "\r\n\r\n" + ok}},
         QString::fromUtf8(ok)},
        {"error_status",
         {{0, "HTTP/1.1 500 Erro\r\nContent-Length: 2\r\n\r\nxx"}},
         respostafalha()},
        {"closed", {}, respostafalha()},
        {"not_http", {{0, "<qel><resp><status>OK</status></resp></qel>"}}, respostafalha()},
    };
    for (const Caso &c : casos) {
        teste::ServidorCru servidor(c.roteiro);
        const QString endereco =
            QStringLiteral("http://127.0.0.1:") + QString::number(servidor.porta());
        EXPECT_EQ(
            enviarequisicao(QStringLiteral("<qel><req><tpreq>ATIVO</tpreq></req></qel>"), endereco),
            c.resposta)
            << c.nome;
    }
    // An empty address fails the same way.
    EXPECT_EQ(enviarequisicao(QStringLiteral("<qel/>"), QString()), respostafalha());
    // ipdohost trims spaces, resolves "localhost" to the IPv4 loopback, and gives an empty string
    // for an IPv6 address.
    EXPECT_EQ(ipdohost(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ipdohost(QStringLiteral(" localhost ")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ipdohost(QStringLiteral("::1")), QString());
}

TEST(LinhaDeComando, HelpAndMistakesAreInPortuguese)
{
    // Runs the server binary to completion and merges both output streams, so each message is
    // found wherever it was printed; the exit code is returned.
    const auto roda = [](const QStringList &argumentos, QByteArray *saida) {
        QProcess p;
        p.start(QStringLiteral(TESOREL_ARQUIVOS), argumentos);
        p.waitForFinished(10000);
        *saida = p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitCode();
    };
    QByteArray saida;
    EXPECT_EQ(roda({QStringLiteral("--help")}, &saida), 0);
    EXPECT_TRUE(saida.startsWith("Uso: tesorel-arquivos --raiz PASTA")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("--porta-oferta N")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("--tempo-requisicao MS")) << saida.toStdString();
    // Exit code 2 marks every mistake checked here; --help exits with 0.
    EXPECT_EQ(roda({}, &saida), 2);
    EXPECT_TRUE(saida.contains("falta a pasta raiz")) << saida.toStdString();
    EXPECT_EQ(roda({QStringLiteral("--raiz"), QStringLiteral("/nao/existe")}, &saida), 2);
    EXPECT_TRUE(saida.contains("a pasta raiz n\xC3\xA3o existe")) << saida.toStdString();
    // 99999 is above the largest TCP port, 65535.
    EXPECT_EQ(roda({QStringLiteral("--raiz"), QDir::tempPath(), QStringLiteral("--porta"),
                    QStringLiteral("99999")},
                   &saida),
              2);
    EXPECT_TRUE(saida.contains("porta inv\xC3\xA1lida")) << saida.toStdString();
    // The misspelled option is reported without its leading dashes.
    EXPECT_EQ(roda({QStringLiteral("--raz")}, &saida), 2);
    EXPECT_TRUE(saida.contains("op\xC3\xA7\xC3\xA3o desconhecida: raz")) << saida.toStdString();
}

// --- Local store ---------------------------------------------------------------------------------

class Local : public ::testing::Test {
protected:
    // Local mode runs on SQLite; dm().local() confirms that the workstation took the local branch.
    void SetUp() override
    {
        m_amb = std::make_unique<teste::Ambiente>(Engine::SQLite);
        EXIGE_AMBIENTE(*m_amb);
        m_amb->cria();
        ASSERT_TRUE(dm().local());
        // Folders are given Windows-style, with backslashes under pastadados(); the tests check
        // the real files under dados() with forward slashes.
        m_docs = pastadados() + QStringLiteral("\\documentos");
    }

    // The data folder as an absolute path on this machine, used to reach the files directly.
    QString dados() const { return QDir(m_amb->dados()).absolutePath(); }

    // Nothing listens where a server would be.
    Ajuste m_semServidor{"TESOREL_PORTA_ARQUIVOS", QByteArray::number(teste::portaLivre())};
    std::unique_ptr<teste::Ambiente> m_amb;
    QString m_docs;
};

TEST_F(Local, NeedsNoServerAndTestsFoldersOnTheDisk)
{
    // With no server listening, the server still counts as active in local mode.
    EXPECT_TRUE(servidorativo());
    EXPECT_TRUE(pastaexiste(m_docs));
    EXPECT_TRUE(pastaexiste(dados() + QStringLiteral("/documentos")));
    EXPECT_FALSE(pastaexiste(dados() + QStringLiteral("\\nao-existe")));
    grava(dados() + QStringLiteral("/documentos/obscr_1.txt"), "x");
    // The path exists, but as a file, so pastaexiste must still report false.
    EXPECT_FALSE(pastaexiste(m_docs + QStringLiteral("\\obscr_1.txt"))); // a file is no folder
}

TEST_F(Local, NotesComeBackLineByLineAndAreReplacedNeverAppended)
{
    // A missing note reads as an empty string, not as an error.
    EXPECT_EQ(recebetexto(m_docs, QStringLiteral("obscr_5.txt")), QString());

    // The lone byte 0xE9 comes back as é, so the note is read in a single-byte code page, and
    // every line, the last included, ends in CRLF.
    grava(dados() + QStringLiteral("/documentos/obscr_5.txt"), "primeira linha\nsegunda \xE9");
    EXPECT_EQ(recebetexto(m_docs, QStringLiteral("obscr_5.txt")),
              QStringLiteral("primeira linha\r\nsegunda é\r\n"));

    const QString arquivo = dados() + QStringLiteral("/documentos/obscli_3.txt");
    ASSERT_TRUE(gravatexto(QStringLiteral("um texto bem comprido\r\ncom duas linhas"), m_docs,
                           QStringLiteral("obscli_3.txt")));
    // A shorter second text leaves nothing of the longer first one, so the file is replaced, not
    // overwritten in place or appended to.
    ASSERT_TRUE(gravatexto(QStringLiteral("curto"), m_docs, QStringLiteral("obscli_3.txt")));
    EXPECT_EQ(conteudo(arquivo), "curto");

    // A folder that does not exist: nothing written, and said so.
    EXPECT_FALSE(gravatexto(QStringLiteral("x"), dados() + QStringLiteral("\\nao-existe"),
                            QStringLiteral("obscli_3.txt")));
}

TEST_F(Local, FilesAreCopiedToTheFolderAndBackToTemp)
{
    const QString imagens = pastadados() + QStringLiteral("\\imagens");
    // The destination folder is created on disk first; enviaarquivo is expected to copy into it,
    // not to create it.
    QDir().mkpath(dados() + QStringLiteral("/imagens"));
    const QString origem = m_amb->pasta() + QStringLiteral("/foto.png");
    const QByteArray bytes = figura(origem);

    ASSERT_TRUE(enviaarquivo(imagens, QStringLiteral("cli_4.png"), origem));
    EXPECT_EQ(conteudo(dados() + QStringLiteral("/imagens/cli_4.png")), bytes);
    // The same name is sent again with new content, to show that an existing copy is replaced.
    grava(origem, "outra");
    ASSERT_TRUE(enviaarquivo(imagens, QStringLiteral("cli_4.png"), origem));
    EXPECT_EQ(conteudo(dados() + QStringLiteral("/imagens/cli_4.png")), "outra");
    // A source file that does not exist makes the send fail.
    EXPECT_FALSE(enviaarquivo(imagens, QStringLiteral("cli_5.png"), origem + QStringLiteral("x")));

    // The download lands in pastatemp() under its own name.
    ASSERT_TRUE(baixaarquivo(imagens, QStringLiteral("cli_4.png")));
    EXPECT_EQ(conteudo(pastatemp() + QStringLiteral("/cli_4.png")), "outra");

    // A file that is not there leaves nothing in temp, not even an earlier copy.
    grava(pastatemp() + QStringLiteral("/cli_6.png"), "antiga");
    // The earlier "antiga" copy must be gone after the failure, so a caller can't open stale
    // bytes.
    EXPECT_FALSE(baixaarquivo(imagens, QStringLiteral("cli_6.png")));
    EXPECT_FALSE(QFile::exists(pastatemp() + QStringLiteral("/cli_6.png")));

}

// --- The offer listener --------------------------------------------------------------------------

TEST(Oferta, IgnoresStrangersAndOtherFilesAndStillServesTheServer)
{
    // The offer listener takes its port from this variable, so a free port keeps it from clashing
    // with anything else.
    const quint16 porta = teste::portaLivre();
    Ajuste ajuste("TESOREL_PORTA_OFERTA", QByteArray::number(porta));
    QTemporaryDir pasta;
    const QString oferecido = pasta.path() + QStringLiteral("/foto.png");
    const QString outro = pasta.path() + QStringLiteral("/senhas.txt");
    const QByteArray bytes = figura(oferecido);
    grava(outro, "segredo");

    Tdmacbr acbr;
    ASSERT_TRUE(acbr.ofereceArquivo(oferecido, QHostAddress(QStringLiteral("127.0.0.1"))));
    ASSERT_TRUE(acbr.ofertaativa());
    // Builds the percent-encoded query target of a request for `arquivo`, asking for a download
    // unless another type is given.
    const auto alvo = [](const QString &arquivo, const char *tipo = "DOWNLOAD") -> QByteArray {
        return "/?" + tesorel::http::requestLine(QStringLiteral("<qel><req><tpreq>") +
                                                 QLatin1String(tipo) +
                                                 QStringLiteral("</tpreq><arquivo>") + arquivo +
                                                 QStringLiteral("</arquivo></req></qel>"))
                          .toPercentEncoding();
    };
    const QHostAddress servidor(QStringLiteral("127.0.0.1"));
    const QHostAddress estranho(QStringLiteral("127.0.0.2"));

    QByteArray r = teste::pedidoDe(estranho, porta, alvo(oferecido));
    EXPECT_EQ(teste::statusDe(r), 403);
    EXPECT_TRUE(teste::corpoDe(r).isEmpty());
    // The allowed host asking for a different file of the same folder gets 404, and none of that
    // file's content.
    r = teste::pedidoDe(servidor, porta, alvo(outro));
    EXPECT_EQ(teste::statusDe(r), 404);
    EXPECT_FALSE(r.contains("segredo"));
    // A request type other than a download gets 400, and none of these refusals ends the offer.
    EXPECT_EQ(teste::statusDe(teste::pedidoDe(servidor, porta, alvo(oferecido, "RECTXT"))), 400);
    EXPECT_TRUE(acbr.ofertaativa());

    // The right request from the right host gets the exact bytes.
    r = teste::pedidoDe(servidor, porta, alvo(oferecido));
    EXPECT_EQ(teste::statusDe(r), 200);
    EXPECT_EQ(teste::corpoDe(r), bytes);
    // One served download ends the listener, so a second identical request finds nothing listening
    // and returns empty.
    EXPECT_TRUE(acbr.IdHTTPServer.wait(2000));
    EXPECT_FALSE(acbr.ofertaativa());
    EXPECT_EQ(teste::pedidoDe(servidor, porta, alvo(oferecido)), QByteArray()); // closed
}

TEST(Oferta, AnUnansweredOfferEndsByItself)
{
    Ajuste ajuste("TESOREL_PORTA_OFERTA", QByteArray::number(teste::portaLivre()));
    QTemporaryDir pasta;
    grava(pasta.path() + QStringLiteral("/a.txt"), "a");
    Tdmacbr acbr;
    // With tempooferta lowered to 300, an offer nobody fetches ends on its own well within the 3 s
    // wait.
    acbr.tempooferta = 300;
    ASSERT_TRUE(acbr.ofereceArquivo(pasta.path() + QStringLiteral("/a.txt"),
                                    QHostAddress(QStringLiteral("127.0.0.1"))));
    EXPECT_TRUE(acbr.IdHTTPServer.wait(3000));
    EXPECT_FALSE(acbr.ofertaativa());
}

// --- Remote store --------------------------------------------------------------------------------

class Remoto : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_amb = std::make_unique<teste::Ambiente>(Engine::PostgreSQL);
        EXIGE_AMBIENTE(*m_amb);
        m_amb->local().exec(QStringLiteral("UPDATE path SET hostserver = '127.0.0.1'"));
        // The offer port is chosen before the server starts, because it is passed to the server on
        // its command line as well as to the client below.
        m_portaOferta = teste::portaLivre();
        // The root is the shop's data folder, as path.dados names it.
        ASSERT_TRUE(m_servidor.inicia(m_amb->dados(), m_portaOferta))
            << m_servidor.registro().toStdString();
        // Both ports reach the client through the environment before cria() runs and before
        // Tdmacbr is built.
        m_ajustes.push_back(std::make_unique<Ajuste>("TESOREL_PORTA_ARQUIVOS",
                                                     QByteArray::number(m_servidor.porta())));
        m_ajustes.push_back(
            std::make_unique<Ajuste>("TESOREL_PORTA_OFERTA", QByteArray::number(m_portaOferta)));
        m_amb->cria();
        // The workstation must have taken the remote branch.
        ASSERT_FALSE(dm().local());
        m_acbr = std::make_unique<Tdmacbr>();
        m_docs = pastadados() + QStringLiteral("\\documentos");
    }

    void TearDown() override
    {
        // Teardown runs in reverse: the offer object goes first, then the server, then the
        // environment variables.
        m_acbr.reset();
        m_servidor.para();
        m_ajustes.clear();
    }

    QString raiz() const { return m_amb->dados(); }

    // Declared first, so destroyed last; its destructor's para then finds the process already
    // stopped.
    ServidorArquivos m_servidor;
    std::unique_ptr<teste::Ambiente> m_amb;
    // Heap-held so that each variable is set only after the server's port is known, and unset in
    // TearDown.
    std::vector<std::unique_ptr<Ajuste>> m_ajustes;
    std::unique_ptr<Tdmacbr> m_acbr;
    quint16 m_portaOferta = 0;
    QString m_docs;
};

TEST_F(Remoto, NotesGoAndComeBackWithAccentsAndMarkupIntact)
{
    EXPECT_TRUE(servidorativo());
    EXPECT_TRUE(pastaexiste(m_docs));
    EXPECT_FALSE(pastaexiste(pastadados() + QStringLiteral("\\nao-existe")));
    EXPECT_EQ(recebetexto(m_docs, QStringLiteral("obscr_1.txt")), QString());

    // Characters that carry meaning in XML and in URL encoding, a closing tag and "+" all have to
    // survive the trip.
    const QString nota = QStringLiteral(
        "Observação: preço < 10 & juros > 2%\r\nsegunda linha </texto> ainda a nota +1");
    ASSERT_TRUE(gravatexto(nota, m_docs, QStringLiteral("obscr_1.txt")));
    // Stored as the local mode stores it: the Windows code page, no line break added.
    EXPECT_EQ(conteudo(raiz() + QStringLiteral("/documentos/obscr_1.txt")),
              tesorel::text::toCp1252(nota));
    // On the way back a CRLF is added after the last line, as local mode does.
    EXPECT_EQ(recebetexto(m_docs, QStringLiteral("obscr_1.txt")), nota + QStringLiteral("\r\n"));

    // A shorter text replaces the file completely.
    ASSERT_TRUE(gravatexto(QStringLiteral("curta"), m_docs, QStringLiteral("obscr_1.txt")));
    EXPECT_EQ(conteudo(raiz() + QStringLiteral("/documentos/obscr_1.txt")), "curta");
}

TEST_F(Remoto, AnAccentedLetterReachesTheServerAsAQuestionMark)
{
    ASSERT_TRUE(gravatexto(QStringLiteral("x"), m_docs, QStringLiteral("observação.txt")));
    // Each of the two non-ASCII letters arrives as "?", so the file is stored under that name and
    // the accented name never appears.
    EXPECT_EQ(conteudo(raiz() + QStringLiteral("/documentos/observa??o.txt")), "x");
    EXPECT_FALSE(QFile::exists(raiz() + QStringLiteral("/documentos/observação.txt")));
}

TEST_F(Remoto, APictureGoesUpThroughTheOfferAndComesDownTheSame)
{
    QDir().mkpath(raiz() + QStringLiteral("/imagens"));
    const QString imagens = pastadados() + QStringLiteral("\\imagens");
    // An accent in the workstation's own path travels as "?" and still names the offered file.
    const QString origem = m_amb->pasta() + QStringLiteral("/foto do joão.png");
    const QByteArray bytes = figura(origem);

    // The upload succeeding shows the server fetched the file through the offer; the server log is
    // printed on failure.
    ASSERT_TRUE(enviaarquivo(imagens, QStringLiteral("cli_7.png"), origem))
        << m_servidor.registro().toStdString();
    EXPECT_EQ(conteudo(raiz() + QStringLiteral("/imagens/cli_7.png")), bytes);
    // The offer is over once the server has taken the file.
    EXPECT_FALSE(dmacbr().ofertaativa());

    ASSERT_TRUE(baixaarquivo(imagens, QStringLiteral("cli_7.png")));
    EXPECT_EQ(conteudo(pastatemp() + QStringLiteral("/cli_7.png")), bytes);

    // No such picture: an empty answer, false, and nothing left in temp.
    EXPECT_FALSE(baixaarquivo(imagens, QStringLiteral("cli_8.png")));
    EXPECT_FALSE(QFile::exists(pastatemp() + QStringLiteral("/cli_8.png")));

    // The suite's file server removes no file: a request to is refused and the file stays.
    EXPECT_EQ(valortag(QStringLiteral("status"),
                       enviarequisicao(QStringLiteral("<qel><req><tpreq>APAGA</tpreq><pasta>") +
                                       imagens +
                                       QStringLiteral("</pasta><arquivo>cli_7.png</arquivo></req>"
                                                      "</qel>"))),
              QStringLiteral("FALHA"));
    EXPECT_EQ(conteudo(raiz() + QStringLiteral("/imagens/cli_7.png")), bytes);
}

TEST_F(Remoto, WhenTheOfferPortCannotBeOpenedNoUploadIsSent)
{
    QTcpServer ocupante;
    // Occupying the offer port on every IPv4 address keeps the client from opening its listener.
    ASSERT_TRUE(ocupante.listen(QHostAddress::AnyIPv4, m_portaOferta));
    const QString origem = m_amb->pasta() + QStringLiteral("/foto.png");
    figura(origem);
    EXPECT_FALSE(enviaarquivo(m_docs, QStringLiteral("cli_9.png"), origem));
    EXPECT_FALSE(QFile::exists(raiz() + QStringLiteral("/documentos/cli_9.png")));
    // The server's log has no UPLOAD, so the request was never sent once the offer failed.
    EXPECT_FALSE(m_servidor.registro().contains(QLatin1String("UPLOAD")));
}

TEST_F(Remoto, WithTheServerDownEveryOperationFailsAtOnce)
{
    const QString origem = m_amb->pasta() + QStringLiteral("/foto.png");
    figura(origem);
    // The server is stopped after the fixture's setup, so every call below meets a closed port.
    m_servidor.para();
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(servidorativo());
    EXPECT_FALSE(pastaexiste(m_docs));
    EXPECT_EQ(recebetexto(m_docs, QStringLiteral("obscr_1.txt")), QString());
    EXPECT_FALSE(gravatexto(QStringLiteral("x"), m_docs, QStringLiteral("obscr_1.txt")));
    EXPECT_FALSE(enviaarquivo(m_docs, QStringLiteral("cli_1.png"), origem));
    EXPECT_FALSE(dmacbr().ofertaativa());
    // A failed download exchange is an error, not a "no such file".
    try {
        baixaarquivo(m_docs, QStringLiteral("cli_1.png"));
        ADD_FAILURE() << "no error";
    } catch (const Terro &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Não foi possível baixar o arquivo cli_1.png: sem "
                                               "conexão com o servidor !"));
    }
    EXPECT_FALSE(QFile::exists(pastatemp() + QStringLiteral("/cli_1.png")));
    // All seven operations together must fail within 5 s, so none of them waits out a long
    // timeout.
    EXPECT_LT(relogio.elapsed(), 5000);
}

TEST_F(Remoto, NothingOutsideTheRootIsServedOrWritten)
{
    // A sibling folder of the root, reached from inside it through the two links below.
    const QString fora = QDir::cleanPath(raiz() + QStringLiteral("/../fora"));
    grava(fora + QStringLiteral("/segredo.txt"), "segredo");
    ASSERT_TRUE(QFile::link(fora, raiz() + QStringLiteral("/documentos/saida")));
    ASSERT_TRUE(QFile::link(fora + QStringLiteral("/segredo.txt"),
                            raiz() + QStringLiteral("/documentos/segredo.txt")));
    const QString origem = m_amb->pasta() + QStringLiteral("/foto.png");
    figura(origem);

    struct Caso {
        const char *nome;
        QString pasta;
        QString arquivo;
    };
    // Ways out of the root: ".." in the folder, an absolute path, a relative folder, a linked
    // folder, a linked file, and ".." in the file name with either slash.
    const Caso casos[] = {
        {"dot_dot_folder", pastadados() + QStringLiteral("\\..\\fora"),
         QStringLiteral("segredo.txt")},
        {"absolute_outside", fora, QStringLiteral("segredo.txt")},
        {"relative_folder", QStringLiteral("fora"), QStringLiteral("segredo.txt")},
        {"linked_folder", m_docs + QStringLiteral("\\saida"), QStringLiteral("segredo.txt")},
        {"linked_file", m_docs, QStringLiteral("segredo.txt")},
        {"dot_dot_name", m_docs, QStringLiteral("..\\..\\fora\\segredo.txt")},
        {"slash_name", m_docs, QStringLiteral("../../fora/segredo.txt")},
    };
    // For each path, reading gives nothing, writing and uploading fail, downloading throws, and
    // nothing named segredo.txt appears in temp.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(recebetexto(c.pasta, c.arquivo), QString());
        EXPECT_FALSE(gravatexto(QStringLiteral("invasão"), c.pasta, c.arquivo));
        EXPECT_FALSE(enviaarquivo(c.pasta, c.arquivo, origem));
        EXPECT_THROW(baixaarquivo(c.pasta, c.arquivo), Terro);
        EXPECT_FALSE(QFile::exists(pastatemp() + QStringLiteral("/segredo.txt")));
    }
    // The folders themselves: neither seen nor written into.
    for (const Caso &c : {casos[0], casos[1], casos[2], casos[3]}) {
        EXPECT_FALSE(pastaexiste(c.pasta)) << c.nome;
        EXPECT_FALSE(gravatexto(QStringLiteral("invasão"), c.pasta, QStringLiteral("novo.txt")))
            << c.nome;
    }
    // The outside file is unchanged and still the only file there.
    EXPECT_EQ(conteudo(fora + QStringLiteral("/segredo.txt")), "segredo");
    EXPECT_EQ(QDir(fora).entryList(QDir::Files), QStringList{QStringLiteral("segredo.txt")});
}

TEST_F(Remoto, OnlyTheSuitesFoldersAreServedAndNeverADatabase)
{
    // A shop whose data folder also holds a local-mode store and other things of its own.
    const QByteArray banco = QByteArray("SQLite format 3", 16) + QByteArray(100, 'x');
    grava(raiz() + QStringLiteral("/dados.sqlite"), banco);
    grava(raiz() + QStringLiteral("/leiame.txt"), "raiz");
    grava(raiz() + QStringLiteral("/temp/obscr_1.txt"), "temp");
    // The same bytes under a .txt name inside a served folder.
    grava(raiz() + QStringLiteral("/documentos/copia.txt"), banco);
    grava(raiz() + QStringLiteral("/documentos/dados.db"), "antigo");
    // Links inside a served folder, one to the store and one to an unserved folder.
    ASSERT_TRUE(QFile::link(raiz() + QStringLiteral("/dados.sqlite"),
                            raiz() + QStringLiteral("/documentos/atalho.txt")));
    ASSERT_TRUE(
        QFile::link(raiz() + QStringLiteral("/temp"), raiz() + QStringLiteral("/documentos/temp")));
    const QString origem = m_amb->pasta() + QStringLiteral("/foto.png");
    figura(origem);

    struct Caso {
        const char *nome;
        QString pasta;
        QString arquivo;
    };
    // Each case expects refusal: the store itself, other files of the root, an unserved folder, a
    // store by content, by extension, a new store name, and links to the store or to an unserved
    // folder.
    const Caso casos[] = {
        {"the_store", pastadados(), QStringLiteral("dados.sqlite")},
        {"a_file_of_the_root", pastadados(), QStringLiteral("leiame.txt")},
        {"a_folder_not_served", pastadados() + QStringLiteral("\\temp"),
         QStringLiteral("obscr_1.txt")},
        {"a_store_under_another_name", m_docs, QStringLiteral("copia.txt")},
        {"a_store_by_its_name", m_docs, QStringLiteral("dados.db")},
        {"a_new_store_name", m_docs, QStringLiteral("novo.sqlite")},
        {"a_link_to_the_store", m_docs, QStringLiteral("atalho.txt")},
        {"a_link_to_a_folder_not_served", m_docs + QStringLiteral("\\temp"),
         QStringLiteral("obscr_1.txt")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(recebetexto(c.pasta, c.arquivo), QString());
        EXPECT_FALSE(gravatexto(QStringLiteral("sobrescrito"), c.pasta, c.arquivo));
        EXPECT_FALSE(enviaarquivo(c.pasta, c.arquivo, origem));
        EXPECT_THROW(baixaarquivo(c.pasta, c.arquivo), Terro);
    }
    // Every file is unchanged afterward, the link is still a link, no new store was created, and
    // temp is empty.
    EXPECT_EQ(conteudo(raiz() + QStringLiteral("/dados.sqlite")), banco);
    EXPECT_EQ(conteudo(raiz() + QStringLiteral("/leiame.txt")), "raiz");
    EXPECT_EQ(conteudo(raiz() + QStringLiteral("/temp/obscr_1.txt")), "temp");
    EXPECT_EQ(conteudo(raiz() + QStringLiteral("/documentos/copia.txt")), banco);
    EXPECT_EQ(conteudo(raiz() + QStringLiteral("/documentos/dados.db")), "antigo");
    EXPECT_TRUE(QFileInfo(raiz() + QStringLiteral("/documentos/atalho.txt")).isSymLink());
    EXPECT_FALSE(QFile::exists(raiz() + QStringLiteral("/documentos/novo.sqlite")));
    EXPECT_TRUE(QDir(pastatemp()).entryList(QDir::Files).isEmpty());

    // The data folder itself is there to be checked; the served folders are used as ever.
    EXPECT_TRUE(pastaexiste(pastadados()));
    EXPECT_FALSE(pastaexiste(pastadados() + QStringLiteral("\\temp")));
    // A nested served folder, xml/compras, still works for checking, writing and reading, and the
    // read adds the usual CRLF.
    QDir().mkpath(raiz() + QStringLiteral("/xml/compras"));
    const QString compras = pastadados() + QStringLiteral("\\xml\\compras");
    EXPECT_TRUE(pastaexiste(compras));
    ASSERT_TRUE(gravatexto(QStringLiteral("<nfe/>"), compras, QStringLiteral("nfe_1.xml")));
    EXPECT_EQ(recebetexto(compras, QStringLiteral("nfe_1.xml")), QStringLiteral("<nfe/>\r\n"));
}

// --- The server's limits -------------------------------------------------------------------------

TEST(Limites, SlowClientsOfAFewAddressesNeverKeepANewAddressOut)
{
    QTemporaryDir raiz;
    QDir().mkpath(raiz.path() + QStringLiteral("/documentos"));
    ServidorArquivos servidor;
    // An idle time of 3000 is given so the silent connections opened below are dropped within the
    // later 15 s wait.
    ASSERT_TRUE(servidor.inicia(raiz.path(), teste::portaLivre(),
                                {QStringLiteral("--tempo-ocioso"), QStringLiteral("3000")}))
        << servidor.registro().toStdString();
    const QByteArray ativo =
        "/?" +
        tesorel::http::requestLine(QStringLiteral("<qel><req><tpreq>ATIVO</tpreq></req></qel>"))
            .toPercentEncoding();
    const auto endereco = [](int n) { return QHostAddress(QStringLiteral("127.0.0.%1").arg(n)); };
    const auto pede = [&](int n) {
        // Returns only the HTTP status of an ATIVO request sent from 127.0.0.n.
        return teste::statusDe(teste::pedidoDe(endereco(n), servidor.porta(), ativo));
    };
    // Clients that send the start of a request and nothing more, from the addresses
    // first..last, as many as they can (`porEndereco` each).
    std::vector<std::unique_ptr<QTcpSocket>> lentas;
    // Opens `porEndereco` connections from each address from `primeiro` to `ultimo`; each sends a
    // request that never ends and is kept open in `lentas`.
    const auto abre = [&](int primeiro, int ultimo, int porEndereco) {
        for (int a = primeiro; a <= ultimo; ++a)
            for (int i = 0; i < porEndereco; ++i) {
                auto s = std::make_unique<QTcpSocket>();
                ASSERT_TRUE(s->bind(endereco(a), 0));
                s->connectToHost(QHostAddress::LocalHost, servidor.porta());
                ASSERT_TRUE(s->waitForConnected(3000));
                // An incomplete request line keeps the connection waiting on the server.
                s->write("GET /?%3Cqel%3E");
                s->waitForBytesWritten(3000);
                lentas.push_back(std::move(s));
            }
    };

    // One address: its eighth connection is the last; others are still served.
    abre(1, 1, 8);
    // Once address 1 holds eight connections, its next request gets 503, while address 2 is still
    // served.
    EXPECT_EQ(pede(1), 503);
    EXPECT_EQ(pede(2), 200);

    // Eight addresses trying eight each: they share all but the places kept for newcomers, and
    // every new address is served, again and again.
    abre(2, 8, 8);
    for (int vez = 0; vez < 3; ++vez)
        for (int novo = 20; novo < 30; ++novo)
            EXPECT_EQ(pede(novo), 200) << "127.0.0." << novo;
    EXPECT_EQ(pede(1), 503);
    EXPECT_EQ(pede(8), 503); // it has one: the rest are kept

    // Silent connections are dropped by the server, and their places come back.
    for (auto &s : lentas)
        EXPECT_TRUE(s->state() == QAbstractSocket::UnconnectedState ||
                    s->waitForDisconnected(15000));
    EXPECT_EQ(pede(1), 200);
    EXPECT_EQ(pede(8), 200);
}

namespace {

// The server in this process, on a thread of its own, for what only its counters tell.
class ServidorNoFio {
public:
    // The server runs on its own QThread inside this process, so that counters such as conexoes
    // and maiorespera can be read directly.
    ServidorNoFio(const QString &raiz, int ociosoMs, int requisicaoMs = 30000)
    {
        // The constructor blocks until the thread has set the port and both pointers; `pronto` is
        // captured by reference, which holds because the constructor waits before returning.
        std::promise<void> pronto;
        m_thread.reset(QThread::create([this, raiz, ociosoMs, requisicaoMs, &pronto] {
            // The server and the event loop live on the thread's stack, so m_servidor and m_laco
            // stay valid only until the loop exits in the destructor.
            Tservidorarquivos servidor{Traiz(raiz), teste::portaLivre()};
            servidor.setTempoOcioso(ociosoMs);
            servidor.setTempoRequisicao(requisicaoMs);
            // Port 0 lets the system choose; the chosen port is read back in the next line.
            EXPECT_TRUE(servidor.escuta(QHostAddress::LocalHost, 0));
            m_porta = servidor.porta();
            m_servidor = &servidor;
            QEventLoop laco;
            m_laco = &laco;
            pronto.set_value();
            laco.exec();
        }));
        m_thread->start();
        pronto.get_future().wait();
    }
    ~ServidorNoFio()
    {
        // A queued quit reaches the loop on its own thread; wait then returns once the server has
        // been destroyed.
        QMetaObject::invokeMethod(m_laco, "quit", Qt::QueuedConnection);
        m_thread->wait();
    }

    quint16 porta() const { return m_porta; }
    const Tservidorarquivos &servidor() const { return *m_servidor; }
    // Waits (a while at most) until the server has that many connections open.
    bool esperaConexoes(int n) const
    {
        QElapsedTimer t;
        t.start();
        while (m_servidor->conexoes() != n && t.elapsed() < 15000)
            QThread::msleep(20);
        return m_servidor->conexoes() == n;
    }

private:
    std::unique_ptr<QThread> m_thread;
    quint16 m_porta = 0;
    Tservidorarquivos *m_servidor = nullptr;
    QEventLoop *m_laco = nullptr;
};

// A file of `bytes` bytes in the root's "documentos", and the GET that asks for it.
QByteArray arquivoGrande(const QString &raiz, const QString &nome, qint64 bytes, QByteArray *pedido)
{
    // The pattern (i*7 + i/4096) & 0xFF shifts every 4096 bytes: i = 4096 gives 28672 + 1 = 28673,
    // whose low byte is 1. Neighbouring blocks therefore differ, and a misplaced block would be
    // caught.
    QByteArray dados(bytes, Qt::Uninitialized);
    for (qint64 i = 0; i < bytes; ++i)
        dados[i] = char((i * 7 + i / 4096) & 0xFF);
    grava(raiz + QStringLiteral("/documentos/") + nome, dados);
    *pedido =
        "GET /?" +
        tesorel::http::requestLine(QStringLiteral("<qel><req><tpreq>DOWNLOAD</tpreq><pasta>") +
                                   raiz + QStringLiteral("/documentos</pasta><arquivo>") + nome +
                                   QStringLiteral("</arquivo></req></qel>"))
            .toPercentEncoding() +
        " HTTP/1.1\r\nHost: x\r\n\r\n";
    return dados;
}

// A connection from `origem` that has sent `bytes` and reads only what it is asked to.
std::unique_ptr<QTcpSocket> conecta(int origem, quint16 porta, const QByteArray &bytes)
{
    auto s = std::make_unique<QTcpSocket>();
    // A 16 KiB read buffer and a 64 KiB OS receive buffer let a client that reads nothing fill up
    // quickly, so the server's sends to it back up.
    s->setReadBufferSize(16 * 1024);
    // Returns null if binding to 127.0.0.n or connecting fails; callers assert on that.
    if (!s->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(origem)), 0))
        return {};
    s->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 * 1024);
    s->connectToHost(QHostAddress::LocalHost, porta);
    if (!s->waitForConnected(3000))
        return {};
    s->write(bytes);
    s->waitForBytesWritten(3000);
    return s;
}

// The rest of the answer, read to its end.
QByteArray leTudo(QTcpSocket &s)
{
    // 0 removes the read buffer's limit, so the rest of the answer can be taken at once.
    s.setReadBufferSize(0);
    QByteArray r;
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(5000))
        r += s.readAll();
    return r + s.readAll();
}

} // namespace

TEST(Limites, AnUnreadDownloadWaitsOnTheDiskNotInMemory)
{
    QTemporaryDir raiz;
    QDir().mkpath(raiz.path() + QStringLiteral("/documentos"));
    QByteArray pedido;
    const QByteArray dados =
        arquivoGrande(raiz.path(), QStringLiteral("grande.bin"), 8 * 1024 * 1024, &pedido);
    // An idle time of 10000 keeps the unread downloads open while the test checks the counters.
    ServidorNoFio servidor(raiz.path(), 10000);

    std::vector<std::unique_ptr<QTcpSocket>> clientes;
    // Eight downloads from the one address 127.0.0.1.
    for (int i = 0; i < 8; ++i) {
        clientes.push_back(conecta(1, servidor.porta(), pedido));
        ASSERT_TRUE(clientes.back());
    }
    // Every answer has begun, and then waits for clients that read nothing.
    for (auto &c : clientes)
        ASSERT_TRUE(c->waitForReadyRead(5000));
    EXPECT_EQ(servidor.servidor().conexoes(), 8);
    // While nobody reads, at most two chunks are held in memory, not the 8 MiB answers.
    EXPECT_LE(servidor.servidor().maiorespera(), 2 * Tservidorarquivos::pedaco);
    // A text comes back in one answer: a file that large is no note.
    const QByteArray texto =
        "/?" + tesorel::http::requestLine(
                   QStringLiteral("<qel><req><tpreq>RECTXT</tpreq><pasta>") + raiz.path() +
                   QStringLiteral("/documentos</pasta><arquivo>grande.bin</arquivo></req></qel>"))
                   .toPercentEncoding();
    // From another address, asking to read the large file as text gets a FALHA status.
    EXPECT_TRUE(teste::corpoDe(teste::pedidoDe(QHostAddress(QStringLiteral("127.0.0.2")),
                                               servidor.porta(), texto))
                    .contains("<status>FALHA</status>"));

    // Each client then reads its full answer, which must match byte for byte; memory still stays
    // within two chunks, and every connection is closed at the end.
    for (auto &c : clientes) {
        const QByteArray resposta = leTudo(*c);
        EXPECT_EQ(teste::statusDe(resposta), 200);
        EXPECT_TRUE(teste::corpoDe(resposta) == dados);
    }
    EXPECT_LE(servidor.servidor().maiorespera(), 2 * Tservidorarquivos::pedaco);
    EXPECT_TRUE(servidor.esperaConexoes(0));
}

TEST(Limites, SilentAndCrawlingClientsAreDroppedWhileASteadyReaderFinishes)
{
    QTemporaryDir raiz;
    QDir().mkpath(raiz.path() + QStringLiteral("/documentos"));
    QByteArray grande, medio;
    // Only the medium file's bytes are kept; the 16 MiB file exists only to be asked for and never
    // read.
    arquivoGrande(raiz.path(), QStringLiteral("grande.bin"), 16 * 1024 * 1024, &grande);
    const QByteArray dados =
        arquivoGrande(raiz.path(), QStringLiteral("medio.bin"), 3 * 1024 * 1024, &medio);
    // An idle time of 500 and a request time of 1500, both far shorter than the loop below.
    ServidorNoFio servidor(raiz.path(), 500, 1500);

    auto calada = conecta(2, servidor.porta(), {});        // sends nothing
    auto parada = conecta(3, servidor.porta(), grande);    // asks, then takes nothing
    auto gotejante = conecta(4, servidor.porta(), "GET "); // its request a byte at a time
    auto constante = conecta(5, servidor.porta(), medio);  // reads a little, often
    ASSERT_TRUE(calada && parada && gotejante && constante);
    // The steady reader's buffer is raised from 16 to 64 KiB to match the reads below.
    constante->setReadBufferSize(64 * 1024);
    // All four clients must be open at the server before the loop starts.
    EXPECT_TRUE(servidor.esperaConexoes(4));

    // Over several times the silence allowed, the steady reader never stops taking its answer
    // and the crawling one never stops sending.
    QByteArray recebido;
    QElapsedTimer relogio;
    relogio.start();
    // Runs until both the steady and the crawling clients are closed, or 20 s pass.
    while ((constante->state() == QAbstractSocket::ConnectedState ||
            gotejante->state() == QAbstractSocket::ConnectedState) &&
           relogio.elapsed() < 20000) {
        if (gotejante->state() == QAbstractSocket::ConnectedState) {
            // One more byte of request each pass, so the crawling client is never silent, yet its
            // request never ends.
            gotejante->write("x");
            gotejante->waitForBytesWritten(10);
        }
        if (constante->state() == QAbstractSocket::ConnectedState) {
            if (constante->bytesAvailable() == 0)
                constante->waitForReadyRead(50);
            // At most 64 KiB per pass with a 50 ms sleep each time: 3 MiB needs at least 48
            // passes, at least 2.4 s, well past both limits.
            recebido += constante->read(64 * 1024);
        }
        QThread::msleep(50);
    }
    recebido += constante->readAll();
    EXPECT_EQ(teste::statusDe(recebido), 200);
    EXPECT_TRUE(teste::corpoDe(recebido) == dados) << recebido.size() << " bytes";
    // The crawling client must have been closed in spite of sending all along, and by the end the
    // server holds no connection at all.
    EXPECT_EQ(gotejante->state(), QAbstractSocket::UnconnectedState);
    EXPECT_TRUE(servidor.esperaConexoes(0)) << servidor.servidor().conexoes() << " left";
}

TEST(Limites, ARequestIsFramedByOneLengthAndKeptSmall)
{
    QTemporaryDir raiz;
    QDir().mkpath(raiz.path() + QStringLiteral("/documentos"));
    ServidorArquivos servidor;
    ASSERT_TRUE(servidor.inicia(raiz.path(), teste::portaLivre()));
    const QHostAddress daqui(QStringLiteral("127.0.0.1"));
    // The request line of an ENVIO that would write "x" into a.txt.
    const QByteArray envio = tesorel::http::requestLine(
        QStringLiteral("<qel><req><tpreq>ENVIO</tpreq><pasta>") + raiz.path() +
        QStringLiteral("/documentos</pasta><arquivo>a.txt</arquivo><texto>x</texto></req></qel>"));
    // Sends a raw POST with the given headers and body, and returns only the status.
    const auto post = [&](const QByteArray &cabecalhos, const QByteArray &corpo) {
        return teste::statusDe(
            trocaCrua(daqui, servidor.porta(),
                      "POST / HTTP/1.1\r\nHost: x\r\n" + cabecalhos + "\r\n" + corpo));
    };
    // The exact byte count of the body.
    const QByteArray tamanho = "Content-Length: " + QByteArray::number(envio.size()) + "\r\n";

    // Two Content-Length headers give 400, and nothing is written.
    EXPECT_EQ(post(tamanho + tamanho, envio), 400);
    EXPECT_FALSE(QFile::exists(raiz.path() + QStringLiteral("/documentos/a.txt")));
    // A declared length of 3 MiB gives 413, although the body sent is small.
    EXPECT_EQ(post("Content-Length: " + QByteArray::number(3 * 1024 * 1024) + "\r\n", envio), 413);
    // A single exact length gives 200, and the file holds "x".
    EXPECT_EQ(post(tamanho, envio), 200);
    EXPECT_EQ(conteudo(raiz.path() + QStringLiteral("/documentos/a.txt")), "x");
}

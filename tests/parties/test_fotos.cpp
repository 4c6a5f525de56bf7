// The pictures of a party: the record's "Imagens" page, the capture window over a fake network
// camera, the description and view windows. On a local store (SQLite, the data folder on this
// disk) and on a remote one (PostgreSQL, the data folder served by tesorel-arquivos run as the
// shops run it).
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "parties/ucadcli.h"
#include "parties/ucaptura.h"
#include "parties/uedtfoto.h"
#include "parties/ufigura.h"
#include "parties/ufotos.h"
#include "parties/uimagem.h"
#include "platform/ui/grade.h"
#include "suite/udmacbr.h"
#include "tests/parties/camerafalsa.h"
#include "tests/support/ambiente.h"
#include "tests/support/escuta.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using tesorel::store::Engine;

namespace {

// Shows the widget, raises it and makes it the application's active window, so that keys the tests
// send afterwards reach it.
void ativa(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
}

// Reads the whole file. A file that cannot be opened gives an empty array, so a missing file
// compares equal to empty content.
QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first. The fatal assertion only returns from this helper; the calling
// test goes on.
void grava(const QString &caminho, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(bytes);
}

// The first value of a JPEG's first quantization table, which libjpeg scales from 16 by the
// quality the picture was written with; -1 when there is none.
int quantizacao(const QByteArray &jpeg)
{
    // Starts at 2 to step over the JPEG start-of-image marker. Each segment is 0xFF, a marker byte
    // and a big-endian length that counts the two length bytes themselves, so the next segment
    // starts at i + 2 + tamanho. For example, FF E0 00 10 at i = 2 moves i to 20. The i + 5 bound
    // keeps the read of jpeg[i + 5] inside the data.
    qsizetype i = 2;
    while (i + 5 < jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const uchar marca = uchar(jpeg[i + 1]);
        const int tamanho = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        // In a quantization segment, byte i + 4 holds the table's precision and number, so i + 5
        // is its first value.
        if (marca == 0xDB)
            return uchar(jpeg[i + 5]);
        // The start-of-scan segment is followed by compressed data, not by more segments, so the
        // search ends there.
        if (marca == 0xDA)
            break;
        i += 2 + tamanho;
    }
    return -1;
}

// The expected first table value for a quality q, using libjpeg's scaling of 16. Below 50 the
// scale is 5000 / q, otherwise 200 - 2q. For q = 55 the scale is 90, giving (1440 + 50) / 100 =
// 14. For q = 30 it is 166, giving (2656 + 50) / 100 = 27. q must be positive.
int quantizacaoDaQualidade(int q)
{
    const int escala = q < 50 ? 5000 / q : 200 - 2 * q;
    return std::clamp((16 * escala + 50) / 100, 1, 255);
}

// An environment setting for the life of a test.
class Ajuste {
public:
    // Sets the variable on construction. The destructor unsets it, so it does not bring back any
    // value the variable had before.
    Ajuste(const char *nome, const QByteArray &valor)
        : m_nome(nome)
    {
        qputenv(nome, valor);
    }
    ~Ajuste() { qunsetenv(m_nome); }
    // Copying is deleted so the variable is unset only once.
    Ajuste(const Ajuste &) = delete;
    Ajuste &operator=(const Ajuste &) = delete;

private:
    // Keeps the pointer, not a copy, so the name must outlive the object. The string literals
    // passed here do.
    const char *m_nome;
};

// tesorel-arquivos in a process of its own, on a free port of 127.0.0.1.
class ServidorArquivos {
public:
    ~ServidorArquivos() { para(); }

    // Port 0 lets the server pick a free port. Reading is switched to standard error, so
    // waitForReadyRead waits on the channel where the server reports its address.
    bool inicia(const QString &raiz, quint16 portaOferta)
    {
        m_processo.setProgram(QStringLiteral(TESOREL_ARQUIVOS));
        m_processo.setArguments({QStringLiteral("--raiz"), raiz, QStringLiteral("--porta"),
                                 QStringLiteral("0"), QStringLiteral("--endereco"),
                                 QStringLiteral("127.0.0.1"), QStringLiteral("--porta-oferta"),
                                 QString::number(portaOferta)});
        m_processo.setReadChannel(QProcess::StandardError);
        m_processo.start();
        // Gives up if the process has not started within 5 seconds.
        if (!m_processo.waitForStarted(5000))
            return false;
        const QByteArray marca = "atendendo em 127.0.0.1:";
        // Gathers output until the announcing text appears, or until 5 seconds pass with no new
        // output, or until the process ends. The output is kept in m_saida for registro.
        while (!m_saida.contains(marca) && m_processo.waitForReadyRead(5000))
            m_saida += m_processo.readAllStandardError();
        const qsizetype i = m_saida.indexOf(marca);
        if (i < 0)
            return false;
        m_porta = quint16(m_saida.mid(i + marca.size()).split(',').value(0).toUInt());
        return m_porta != 0;
    }

    // Does nothing on a process that is not running, so TearDown and the destructor can both call
    // it. Otherwise it asks the process to end and kills it if it has not finished within 5
    // seconds.
    void para()
    {
        if (m_processo.state() == QProcess::NotRunning)
            return;
        m_processo.terminate();
        if (!m_processo.waitForFinished(5000)) {
            m_processo.kill();
            m_processo.waitForFinished(5000);
        }
    }

    quint16 porta() const { return m_porta; }
    // Adds whatever is still unread on standard error to the output gathered so far, for use in
    // assertion messages.
    std::string registro()
    {
        m_saida += m_processo.readAllStandardError();
        return m_saida.toStdString();
    }

private:
    QProcess m_processo;
    QByteArray m_saida;
    quint16 m_porta = 0;
};

// A workstation with party 10 and a fake camera in its "path" row; on a remote store,
// tesorel-arquivos serves its data folder and the file offer listens.
class BaseFotos : public ::testing::Test {
protected:
    // Clears queued dialog answers and fixes the clock, so capture file names and captions are
    // predictable down to the milliseconds. Then it builds the environment, creates the pictures
    // folder, and points the path row at the fake camera with quality 55.
    void prepara(Engine motor)
    {
        teste::limpaDialogos();
        fixarelogio(QDateTime(QDate(2024, 5, 20), QTime(9, 0, 0, 123)));
        amb = std::make_unique<teste::Ambiente>(motor);
        EXIGE_AMBIENTE(*amb);
        QDir().mkpath(imagens());
        amb->local().exec(QStringLiteral("UPDATE path SET CAMERA_Host_IP=?, CAMERA_qualidade=?"),
                          {camera.endereco(), qualidade});
        // Remote only: the file server is started on the data folder, and both ports reach the
        // program through environment variables. These are set before amb->cria() and before the
        // Tdmacbr is built.
        if (motor == Engine::PostgreSQL) {
            amb->local().exec(QStringLiteral("UPDATE path SET hostserver='127.0.0.1'"));
            const quint16 oferta = teste::portaFechada();
            ASSERT_TRUE(servidor.inicia(amb->dados(), oferta)) << servidor.registro();
            ajustes.push_back(std::make_unique<Ajuste>("TESOREL_PORTA_ARQUIVOS",
                                                       QByteArray::number(servidor.porta())));
            ajustes.push_back(
                std::make_unique<Ajuste>("TESOREL_PORTA_OFERTA", QByteArray::number(oferta)));
        }
        // Parties 10 and 11 exist in every test. Only 10 is opened by abreRegistro's default.
        amb->executa(
            QStringLiteral("insert into sistema (filial,CLI_Numero_sequencial) values (1,50)"));
        amb->executa(QStringLiteral("insert into cliente (codigo,nome,cliente,fornecedor,alerta) "
                                    "values (10,'MARCOS LIMA',true,false,false),"
                                    "(11,'MARIA DE SOUZA',true,false,false)"));
        amb->cria();
        if (motor == Engine::PostgreSQL)
            acbr = std::make_unique<Tdmacbr>();
        // Red is the camera's frame at the start of every test. The first test switches to blue to
        // tell the live view from the captured picture.
        camera.mostra(teste::quadro(Qt::red));
    }

    // Every queued dialog answer must have been used. The clean-up then runs in order: Tdmacbr,
    // then the server, then the environment variables, then the clock.
    void TearDown() override
    {
        EXPECT_EQ(teste::respostasPendentes(), 0);
        acbr.reset();
        servidor.para();
        ajustes.clear();
        soltarelogio();
    }

    QString imagens() const { return amb->dados() + QStringLiteral("/imagens"); }

    // The record in edit mode on a party, showing its pictures.
    std::unique_ptr<Tfrmcadcli> abreRegistro(int codigo = 10)
    {
        // Reopens the party table with no filter or index, so that locate searches every row. A
        // failed locate is only an expectation, so the form is still returned.
        Tabela *t = dm().tblcliente;
        t->close();
        t->setFilter(QString());
        t->setFiltered(false);
        t->setIndexName(QString());
        t->open();
        EXPECT_TRUE(t->locate(QStringLiteral("codigo"), codigo));
        auto f = std::make_unique<Tfrmcadcli>();
        // Edit mode on the located row, not a new record.
        f->novo = false;
        ativa(f.get());
        f->pgc->setCurrentWidget(f->tabimagens);
        return f;
    }

    // The party's picture rows as description and file name, by file name.
    QList<QStringList> linhas(int codigo)
    {
        // Ordered by file name, so comparisons do not depend on the order rows were inserted.
        QSqlQuery q = amb->banco().exec(
            QStringLiteral(
                "SELECT descricao, arquivo FROM cliente2 WHERE codigo=? ORDER BY arquivo"),
            {codigo});
        QList<QStringList> r;
        while (q.next())
            r.append({q.value(0).toString(), q.value(1).toString()});
        return r;
    }

    // The capture window's answer: the camera's picture, taken as it is.
    static void capturaDaCamera(QWidget *w)
    {
        // Waits up to 4 seconds for the camera to be reading before clicking Ok. A failed
        // assertion returns from this function only.
        auto *c = qobject_cast<Tfrmcaptura *>(w);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([c] { return c->camera_ativa; }, 4000));
        c->btok->click();
    }

    // Written to the path row by prepara. The first test expects its quantization value, which is
    // 14.
    const int qualidade = 55;
    teste::CameraFalsa camera;
    ServidorArquivos servidor;
    std::vector<std::unique_ptr<Ajuste>> ajustes;
    std::unique_ptr<teste::Ambiente> amb;
    std::unique_ptr<Tdmacbr> acbr;
};

// Runs each test once per store. FotosLocal below is fixed to SQLite.
class Fotos : public BaseFotos, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override { prepara(GetParam()); }
};

class FotosLocal : public BaseFotos {
protected:
    void SetUp() override { prepara(Engine::SQLite); }
};

} // namespace

// --- Both stores -----------------------------------------------------------------------------

TEST_P(Fotos, ACapturedPictureIsStoredShownExportedAndDeleted)
{
    auto f = abreRegistro();
    // The expected name is built from the clock fixed in prepara, including its 123 milliseconds.
    const QString nome = QStringLiteral("cli20240520090000123.jpg");

    // F2 takes the camera's red picture; Ok saves that one, though the camera shows blue by then.
    teste::responde([this](QWidget *w) {
        auto *c = qobject_cast<Tfrmcaptura *>(w);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([c] { return c->camera_ativa; }, 4000));
        EXPECT_EQ(c->camera_titulo->text(), QStringLiteral("CAPTURA DE IMAGEM - LENDO"));
        teste::enviaTecla(c, Qt::Key_F2);
        EXPECT_TRUE(c->capturou);
        // Switching to blue after F2 shows that the live view keeps updating, while the picture
        // kept by F2 stays red.
        camera.mostra(teste::quadro(Qt::blue));
        ASSERT_TRUE(
            QTest::qWaitFor([c] { return teste::cor(c->foto_camera->imagem(), Qt::blue); }, 4000));
        c->btok->click();
    });
    // Then the new picture's description, typed over the one it was given.
    QString titulo, descricao;
    bool mostrou = false;
    teste::responde([&](QWidget *w) {
        auto *e = qobject_cast<Tfrmedtfoto *>(w);
        ASSERT_NE(e, nullptr);
        titulo = e->windowTitle();
        descricao = e->edtdescricao->text();
        mostrou = teste::cor(e->imagem->imagem(), Qt::red);
        teste::digita(e, QStringLiteral("rg frente"));
        teste::enviaTecla(e, Qt::Key_Return);
    });
    // Insert runs the whole capture and description sequence before returning, so the values the
    // answers recorded are checked after it.
    teste::enviaTecla(f->dbgridimagens, Qt::Key_Insert);
    EXPECT_EQ(titulo, QStringLiteral("Visualização e edição de foto"));
    EXPECT_EQ(descricao, QStringLiteral("FOTO CAPTURADA EM 20/05/2024 09:00:00"));
    EXPECT_TRUE(mostrou);
    // The typed description is stored in upper case.
    EXPECT_EQ(linhas(10), (QList<QStringList>{{QStringLiteral("RG FRENTE"), nome}}));
    EXPECT_EQ(f->dbgridimagens->model()->rowCount(), 1);
    const QByteArray jpeg = conteudo(imagens() + QLatin1Char('/') + nome);
    // Quality 55 must give the value 14 worked out in quantizacaoDaQualidade.
    EXPECT_EQ(quantizacao(jpeg), quantizacaoDaQualidade(qualidade));
    EXPECT_TRUE(teste::cor(QImage::fromData(jpeg, "JPEG"), Qt::red));
    EXPECT_EQ(camera.agente(), QByteArray("Mozilla/4.0, Indy Library (Windows; en-US)"));
    // The camera never had more than one connection open at a time.
    EXPECT_EQ(camera.maisAbertas(), 1);
    // Neither the capture's temporary file nor a copy under the final name is left in the working
    // folder.
    for (const QString &n : {QStringLiteral("foto.jpg"), nome})
        EXPECT_FALSE(QFile::exists(amb->pasta() + QLatin1Char('/') + n)) << n.toStdString();

    // Enter shows it at its own size, captioned with its description and name.
    QString tituloVista;
    QSize tamanho;
    teste::responde([&](QWidget *w) {
        auto *v = qobject_cast<Tfrmimagem *>(w);
        ASSERT_NE(v, nullptr);
        tituloVista = v->windowTitle();
        tamanho = v->imagem->pixmap().size();
        teste::enviaTecla(v, Qt::Key_Escape);
    });
    // Return on the grid opens the view window, which the answer closes with Escape.
    teste::enviaTecla(f->dbgridimagens, Qt::Key_Return);
    EXPECT_EQ(tituloVista, QStringLiteral("RG FRENTE ") + nome);
    // The picture's own pixel size, not scaled to the window.
    EXPECT_EQ(tamanho, QSize(64, 48));

    // F2 shows it with its description; Esc keeps that description.
    bool mostrouDeNovo = false;
    teste::responde([&](QWidget *w) {
        auto *e = qobject_cast<Tfrmedtfoto *>(w);
        ASSERT_NE(e, nullptr);
        mostrouDeNovo = teste::cor(e->imagem->imagem(), Qt::red) &&
                        e->edtdescricao->text() == QStringLiteral("RG FRENTE");
        // The text is typed and then Escape is pressed, so the stored description must not change.
        teste::digita(e, QStringLiteral("verso"));
        teste::enviaTecla(e, Qt::Key_Escape);
    });
    teste::enviaTecla(f->dbgridimagens, Qt::Key_F2);
    EXPECT_TRUE(mostrouDeNovo);
    EXPECT_EQ(linhas(10), (QList<QStringList>{{QStringLiteral("RG FRENTE"), nome}}));

    // Exported over an older file where the dialog says; a cancelled dialog exports nothing.
    const QString destino = amb->pasta() + QStringLiteral("/exportada.jpg");
    grava(destino, "antiga");
    teste::respondeTeclas({Qt::Key_Escape});
    f->btexportaimagem->click();
    EXPECT_EQ(conteudo(destino), "antiga");
    QString proposto;
    teste::responde([&](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(d, nullptr);
        auto *arquivo = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        proposto = arquivo->text();
        arquivo->setFocus();
        arquivo->setText(destino);
        QTest::keyClick(arquivo, Qt::Key_Return);
    });
    f->btexportaimagem->click();
    // The save dialog proposes the stored file name, and the exported bytes equal the stored JPEG.
    EXPECT_EQ(proposto, nome);
    EXPECT_EQ(conteudo(destino), jpeg);
    // Export leaves no files in the temporary folder.
    EXPECT_TRUE(QDir(pastatemp()).entryList(QDir::Files).isEmpty());

    // Deleted: the row goes, the file stays in the pictures folder (nothing asked of the server).
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f->dbgridimagens, Qt::Key_Delete);
    EXPECT_EQ(teste::mensagensVistas().last(),
              QStringLiteral("A imagem selecionada será excluída ?!"));
    EXPECT_TRUE(linhas(10).isEmpty());
    // Deleting removes only the row; the stored file keeps its bytes.
    EXPECT_EQ(conteudo(imagens() + QLatin1Char('/') + nome), jpeg);
    EXPECT_EQ(f->dbgridimagens->model()->rowCount(), 0);
}

TEST_P(Fotos, TwoCapturesInTheSameMillisecondTakeTwoNames)
{
    // Another party's row already holds the 125 name, so names are unique across parties, not per
    // party.
    amb->executa(QStringLiteral("insert into cliente2 (codigo,descricao,arquivo) values "
                                "(11,'OUTRA','cli20240520090000125.jpg')"));
    abreRegistro(); // positions the party
    const QList<QColor> cores = {Qt::red, Qt::green, Qt::blue};
    QStringList nomes;
    // The clock is fixed, so every capture falls in the same millisecond. The names step one
    // millisecond at a time: 123, then 124, then 126, skipping the 125 that is taken.
    for (const QColor &c : cores) {
        const QString origem = arquivofoto();
        grava(origem, teste::jpegDe(teste::quadro(c)));
        nomes << gravafoto(10, origem);
        // Storing a capture moves its file away from the capture path.
        EXPECT_FALSE(QFile::exists(origem));
    }
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("cli20240520090000123.jpg"),
                                  QStringLiteral("cli20240520090000124.jpg"),
                                  QStringLiteral("cli20240520090000126.jpg")}));
    for (int i = 0; i < nomes.size(); ++i)
        EXPECT_TRUE(teste::cor(
            QImage::fromData(conteudo(imagens() + QLatin1Char('/') + nomes.at(i)), "JPEG"),
            cores.at(i)))
            << nomes.at(i).toStdString();
    EXPECT_EQ(linhas(10).size(), 3);
}

// Names the two instances Local and Remoto instead of by parameter index.
INSTANTIATE_TEST_SUITE_P(Motores, Fotos, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto &i) {
                             return i.param == Engine::SQLite ? std::string("Local")
                                                              : std::string("Remoto");
                         });

// --- The capture window ------------------------------------------------------------------------

TEST_F(FotosLocal, ACameraOffOrSlowNeverHoldsTheWindow)
{
    // The camera is off before the window exists, so its first request fails.
    camera.desliga();
    Tfrmcaptura c;
    ativa(&c);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return c.camera_titulo->text() == QStringLiteral("CÂMERA NÃO ACESSÍVEL"); }, 4000));
    EXPECT_FALSE(c.camera_ativa);
    EXPECT_TRUE(c.foto_camera->imagem().isNull());
    // Each refusal shows a message answered with Return: F2 with no camera, then Ok with nothing
    // captured. The window stays open and no capture file is written.
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(&c, Qt::Key_F2);
    teste::respondeTeclas({Qt::Key_Return});
    c.btok->click();
    EXPECT_EQ(teste::mensagensVistas(),
              (QStringList{QStringLiteral("Imagem não disponivel para captura. Câmera não "
                                          "conectada !"),
                           QStringLiteral("Camera não conectada e imagem não capturada !")}));
    EXPECT_TRUE(c.isVisible());
    EXPECT_FALSE(QFile::exists(arquivofoto()));

    // On again, then slow: while its request waits for the answer, the window takes its keys.
    camera.liga();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.camera_ativa; }, 4000));
    // A 10-second delay keeps the next request waiting. antes marks the request count just before
    // it.
    camera.atraso(10000);
    const int antes = camera.pedidos();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return camera.pedidos() > antes && camera.abertas() == 1; }, 4000));
    // F2 while a request is waiting still captures, without opening a second request.
    teste::enviaTecla(&c, Qt::Key_F2);
    EXPECT_TRUE(c.capturou);
    EXPECT_EQ(camera.abertas(), 1); // still waiting
    EXPECT_EQ(camera.pedidos(), antes + 1);
    // The camera that does not answer in time is not accessible; one request at a time, ever.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return c.camera_titulo->text() == QStringLiteral("CÂMERA NÃO ACESSÍVEL"); }, 15000));
    EXPECT_FALSE(c.camera_ativa);
    camera.atraso(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.camera_ativa; }, 15000));
    // The highest number of connections open at once stays 1 through the slow period.
    EXPECT_EQ(camera.maisAbertas(), 1);

    // Closed while a request waits: the window goes at once, the request ends on its own. A
    // window opened meanwhile asks the camera only after that.
    camera.atraso(10000);
    const int depois = camera.pedidos();
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.pedidos() > depois; }, 4000));
    // Rejecting while a request waits hides the window at once.
    c.reject();
    EXPECT_FALSE(c.isVisible());
    camera.atraso(0);
    Tfrmcaptura outra;
    ativa(&outra);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outra.camera_ativa; }, 15000));
    // The second window's requests never overlap the one left by the closed window.
    EXPECT_EQ(camera.maisAbertas(), 1);
}

TEST_F(FotosLocal, PictureFilesLoadByTheirKindAndOkSavesThemAtTheDefaultQuality)
{
    // With no quality set, the window saves at the default, which the last check expects to be 30.
    amb->local().exec(QStringLiteral("UPDATE path SET CAMERA_qualidade=NULL"));
    camera.desliga();
    const QString pasta = amb->pasta() + QStringLiteral("/fotos/");
    QImage transparente(8, 8, QImage::Format_ARGB32);
    transparente.fill(Qt::transparent);
    // A white pixel of GIF.
    const QByteArray gif =
        QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=");
    struct Caso {
        const char *arquivo;
        QByteArray bytes;
        // An invalid colour marks a case the window must refuse.
        QColor cor; // invalid: refused
    };
    // Refused cases are JPEG bytes named .txt, bytes that are not an image, and PNG bytes named
    // .jpg. Accepted cases are PNG, BMP, GIF and an upper-case .JPG. The last accepted case is the
    // red JPEG, which is the one still loaded afterwards.
    const Caso casos[] = {
        {"jpeg.txt", teste::jpegDe(teste::quadro(Qt::red)), {}},
        {"quebrada.jpg", "isto não é uma imagem", {}},
        {"png_trocado.jpg", QByteArray(), {}},
        {"verde.png", QByteArray(), Qt::green},
        {"azul.bmp", QByteArray(), Qt::blue},
        {"branca.gif", gif, Qt::white},
        {"VERMELHA.JPG", teste::jpegDe(teste::quadro(Qt::red)), Qt::red},
    };
    for (const Caso &k : casos) {
        QByteArray bytes = k.bytes;
        // Cases with no bytes are drawn here: blue for names starting with "azul", green
        // otherwise; BMP for ".bmp", PNG otherwise. So png_trocado.jpg gets green PNG bytes.
        if (bytes.isEmpty()) {
            QBuffer b(&bytes);
            b.open(QIODevice::WriteOnly);
            const QString n = QString::fromLatin1(k.arquivo);
            teste::quadro(n.startsWith(QLatin1String("azul")) ? Qt::blue : Qt::green)
                .save(&b, n.endsWith(QLatin1String(".bmp")) ? "BMP" : "PNG");
        }
        grava(pasta + QLatin1String(k.arquivo), bytes);
    }

    Tfrmcaptura c;
    ativa(&c);
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.arquivo);
        const QString caminho = pasta + QLatin1String(k.arquivo);
        // Dialog records are cleared for each case, so each case's message is counted on its own.
        teste::limpaDialogos();
        teste::responde([caminho](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(d, nullptr);
            auto *arquivo = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            arquivo->setFocus();
            arquivo->setText(caminho);
            QTest::keyClick(arquivo, Qt::Key_Return);
        });
        // Only refused files show a message, answered with Return.
        if (!k.cor.isValid())
            teste::respondeTeclas({Qt::Key_Return});
        teste::enviaTecla(&c, Qt::Key_F3);
        if (k.cor.isValid()) {
            EXPECT_TRUE(c.capturou);
            EXPECT_TRUE(teste::cor(c.foto->imagem(), k.cor));
        } else {
            EXPECT_FALSE(c.capturou);
            EXPECT_EQ(teste::mensagensVistas().value(1),
                      QStringLiteral("A imagem não pode ser carregada !"));
        }
    }
    // Choosing files must not change the process's working folder.
    EXPECT_EQ(QDir::currentPath(), amb->pasta()); // the dialog leaves the working folder alone

    // Transparency is only the view's: the picture keeps its colours.
    c.cbtransparente->click();
    EXPECT_EQ(qAlpha(c.foto->vista().pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(c.foto->imagem().pixel(0, 0)), 255);

    // With the camera off, a loaded picture still goes.
    c.btok->click();
    EXPECT_EQ(c.result(), QDialog::Accepted);
    const QByteArray jpeg = conteudo(arquivofoto());
    EXPECT_TRUE(teste::cor(QImage::fromData(jpeg, "JPEG"), Qt::red));
    EXPECT_EQ(quantizacao(jpeg), quantizacaoDaQualidade(30));
}

// --- The record's page -------------------------------------------------------------------------

TEST_F(FotosLocal, ThePageSaysWhatItDoesAndWhenThereIsNothingToDoItOn)
{
    auto f = abreRegistro();
    EXPECT_EQ(f->pgc->tabText(f->pgc->indexOf(f->tabimagens)), QStringLiteral("Imagens"));
    QStringList botoes;
    for (QPushButton *b :
         {f->btnovaimagem, f->btverimagem, f->bteditaimagem, f->btapagaimagem, f->btexportaimagem})
        botoes << b->text();
    EXPECT_EQ(
        botoes,
        (QStringList{QStringLiteral("INS - Nova imagem"), QStringLiteral("ENTER - Ver imagem"),
                     QStringLiteral("F2 - Editar descrição"), QStringLiteral("DEL - Apagar imagem"),
                     QStringLiteral("Exportar imagem")}));
    const QAbstractItemModel *m = f->dbgridimagens->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Descrição da imagem"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome do arquivo"));

    // One Return for each of the four messages below, used in the same order as the actions.
    teste::respondeTeclas({Qt::Key_Return});
    teste::respondeTeclas({Qt::Key_Return});
    teste::respondeTeclas({Qt::Key_Return});
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f->dbgridimagens, Qt::Key_Return);
    teste::enviaTecla(f->dbgridimagens, Qt::Key_Delete);
    teste::enviaTecla(f->dbgridimagens, Qt::Key_F2);
    f->btexportaimagem->click();
    EXPECT_EQ(teste::mensagensVistas(),
              (QStringList{QStringLiteral("Não existe imagem para visualizar !"),
                           QStringLiteral("Não existe imagem para excluir !"),
                           QStringLiteral("Não existe imagem para editar !"),
                           QStringLiteral("Não existe imagem para exportar !")}));

    // Another party's pictures are not this one's.
    amb->executa(QStringLiteral("insert into cliente2 (codigo,descricao,arquivo) values "
                                "(11,'OUTRA','cli1.jpg'),(10,'DESTA','cli2.jpg')"));
    // Leaving the tab and coming back reloads the grid. Only party 10's row may appear.
    f->pgc->setCurrentWidget(f->tabcontatos);
    f->pgc->setCurrentWidget(f->tabimagens);
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("DESTA"));

    // Escape on the grid closes the record as rejected.
    teste::enviaTecla(f->dbgridimagens, Qt::Key_Escape);
    EXPECT_EQ(f->result(), QDialog::Rejected);
}

TEST_F(FotosLocal, CancellingTheCaptureAddsNothingNotEvenAPictureLeftFromBefore)
{
    // A picture left at the capture path from an earlier run.
    grava(arquivofoto(), teste::jpegDe(teste::quadro(Qt::green)));
    auto f = abreRegistro();
    teste::respondeTeclas({Qt::Key_Escape});
    // Escape closes the capture window. Only that one dialog opens, so there is no description
    // window, and the leftover picture is neither stored nor copied.
    teste::enviaTecla(f->dbgridimagens, Qt::Key_Insert);
    EXPECT_EQ(teste::dialogosVistos().size(), 1);
    EXPECT_TRUE(linhas(10).isEmpty());
    EXPECT_TRUE(QDir(imagens()).entryList(QDir::Files).isEmpty());
}

TEST_F(FotosLocal, APictureThatCannotBeStoredKeepsNoRow)
{
    // Without the pictures folder the captured picture cannot be stored.
    ASSERT_TRUE(QDir(imagens()).removeRecursively());
    auto f = abreRegistro();
    teste::responde(&capturaDaCamera);
    // Return answers the failure message. Afterwards no row remains and the capture file is gone.
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f->dbgridimagens, Qt::Key_Insert);
    EXPECT_EQ(teste::mensagensVistas().value(1),
              QStringLiteral("Não foi possível gravar a imagem na pasta de imagens !"));
    EXPECT_TRUE(linhas(10).isEmpty());
    EXPECT_FALSE(QFile::exists(arquivofoto()));
}

TEST_F(FotosLocal, ARowNamingAFileElsewhereReachesNothingThere)
{
    const QString segredo = amb->dados() + QStringLiteral("/segredo.jpg");
    const QByteArray bytes = teste::jpegDe(teste::quadro(Qt::red));
    grava(segredo, bytes);
    const QString destino = amb->pasta() + QStringLiteral("/exportada.jpg");
    // Both separators are tried for a name that climbs out of the pictures folder toward a file in
    // the data folder.
    for (const char *nome : {"../segredo.jpg", "..\\segredo.jpg"}) {
        SCOPED_TRACE(nome);
        teste::limpaDialogos();
        // literal() turns the name into a quoted SQL value.
        amb->executa(QStringLiteral("insert into cliente2 (codigo,descricao,arquivo) values "
                                    "(10,'FORA',") +
                     tesorel::store::literal(QString::fromLatin1(nome)) + QStringLiteral(")"));
        auto f = abreRegistro();
        ASSERT_EQ(f->dbgridimagens->model()->rowCount(), 1);

        // Return finds no picture to show and opens no dialog at all.
        teste::enviaTecla(f->dbgridimagens, Qt::Key_Return); // nothing to show, nothing said
        EXPECT_TRUE(teste::dialogosVistos().isEmpty());

        teste::responde([destino](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(d, nullptr);
            auto *arquivo = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            arquivo->setFocus();
            arquivo->setText(destino);
            QTest::keyClick(arquivo, Qt::Key_Return);
        });
        // Return answers the export refusal. The destination must not be created.
        teste::respondeTeclas({Qt::Key_Return});
        f->btexportaimagem->click();
        EXPECT_EQ(teste::mensagensVistas().value(1),
                  QStringLiteral("A imagem não pode ser exportada !"));
        EXPECT_FALSE(QFile::exists(destino));

        // Deleting removes the row, while the file outside the pictures folder keeps its bytes.
        teste::respondeTeclas({Qt::Key_Return});
        teste::enviaTecla(f->dbgridimagens, Qt::Key_Delete);
        EXPECT_TRUE(linhas(10).isEmpty());
        EXPECT_EQ(conteudo(segredo), bytes);
        EXPECT_TRUE(QDir(pastatemp()).entryList(QDir::Files).isEmpty());
    }
}

// --- The view window -----------------------------------------------------------------------------

TEST(VistaImagem, APictureShowsWholeWhenTheScreenHoldsItScrolledWhenNotOverItsOwner)
{
    QWidget dono;
    // The owner's fixed geometry gives a known centre for the view window.
    dono.setGeometry(100, 80, 500, 400);
    ativa(&dono);
    const QRect tela = dono.screen()->availableGeometry();
    struct Caso {
        QSize figura;
        QSize janelaMinima; // at least this big before it shows
        bool rola;
    };
    // A small picture gets a window of at least 200 by 150. A mid-size picture gets at least its
    // own size. A picture twice the screen gets a scrolled window of at least half the screen.
    const Caso casos[] = {
        {{64, 48}, {200, 150}, false},
        {{320, 240}, {320, 240}, false},
        {tela.size() * 2, tela.size() / 2, true},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(testing::PrintToString(k.figura.width()));
        Tfrmimagem v(teste::quadro(Qt::red, k.figura.width(), k.figura.height()), &dono);
        // Its size is known before it shows: a window manager places it by that size.
        const QSize antes = v.size();
        // The size before showing is at least the minimum, and at most the larger of the picture
        // plus 10 and the 200 by 150 floor.
        EXPECT_GE(antes.width(), k.janelaMinima.width());
        EXPECT_GE(antes.height(), k.janelaMinima.height());
        EXPECT_LE(antes.width(), std::max(k.figura.width() + 10, 200));
        EXPECT_LE(antes.height(), std::max(k.figura.height() + 10, 150));
        ativa(&v);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
        // Showing keeps that size. The frame fits the available screen.
        EXPECT_EQ(v.size(), antes);
        EXPECT_TRUE(tela.contains(v.frameGeometry()));
        if (!k.rola) {
            // Unscrolled windows are centred over the owner to within 2 pixels.
            const QPoint d = v.frameGeometry().center() - dono.frameGeometry().center();
            EXPECT_LE(d.manhattanLength(), 2);
        }
        // Both scroll bars appear only for the picture larger than the screen.
        EXPECT_EQ(v.rolagem->horizontalScrollBar()->isVisible(), k.rola);
        EXPECT_EQ(v.rolagem->verticalScrollBar()->isVisible(), k.rola);
        v.close();
    }
}

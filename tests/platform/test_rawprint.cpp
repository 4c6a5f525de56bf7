#include "platform/rawprint/escpos.h"
#include "platform/rawprint/raw_job.h"
#include "tests/support/escuta.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

using namespace tesorel::rawprint;
using teste::Escuta;

namespace {

// Every byte value, then a receipt line: RAW means nothing in between may change a byte.
QByteArray documento()
{
    // All 256 byte values come first, so any filter or conversion on the way would show up as a
    // difference.
    QByteArray d;
    for (int i = 0; i < 256; ++i)
        d.append(static_cast<char>(i));
    return d +
           terminalJob(QStringList{QStringLiteral("Conceição á"), QStringLiteral("R$ 1.234,56")});
}

// A scheduler job: its id and its title as raw bytes, empty when CUPS gives none.
struct Trabalho {
    int id = 0;
    QByteArray titulo;
};

// The scheduler's jobs (of one queue, or of all of them), finished ones included.
QList<Trabalho> trabalhos(const char *fila)
{
    // A null queue lists the jobs of every queue, and myjobs 0 covers all users. The list is
    // copied into Qt types before cupsFreeJobs releases it, and a null title is read as empty.
    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, fila, 0, CUPS_WHICHJOBS_ALL);
    QList<Trabalho> r;
    for (int i = 0; i < n; ++i)
        r << Trabalho{jobs[i].id, QByteArray(jobs[i].title != nullptr ? jobs[i].title : "")};
    cupsFreeJobs(n, jobs);
    return r;
}

class ImpressaoCups : public ::testing::Test {
protected:
    void SetUp() override
    {
        EXIGE_CUPS(m_cups);
        m_fila = m_cups.fila.toUtf8();
        // A job left by an earlier failure would make the queue wait for the listener.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_fila.constData(), CUPS_JOBID_ALL, 1);
        m_escuta = std::make_unique<Escuta>(m_cups.portaEscuta);
        ASSERT_TRUE(m_escuta->ativa())
            << "cannot listen on the queue's port " << m_cups.portaEscuta;
    }

    // The queue name, and the port its device writes to, come from the test support, once per
    // test.
    teste::Cups m_cups = teste::cupsDoTeste();
    QByteArray m_fila;
    std::unique_ptr<Escuta> m_escuta;
};

// terminalJobName must reach the scheduler as "Terminal de atendimento" and documentJobName as
// "COMPRAS - Documento". The job id returned must be one that cupsGetJobs2 lists.
TEST_F(ImpressaoCups, RawJobArrivesByteForByteUnderItsName)
{
    const QByteArray bytes = documento();
    const SendResult r = sendRaw(m_cups.fila, terminalJobName(), bytes);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_GT(r.jobId, 0);

    const auto recebido = m_escuta->recebe();
    ASSERT_TRUE(recebido.has_value()) << "the queue never sent the job";
    EXPECT_EQ(*recebido, bytes);
    EXPECT_TRUE(recebido->contains("Concei\xE7\xE3o \xE1\r\n"));

    bool achou = false;
    for (const Trabalho &t : trabalhos(m_fila.constData()))
        if (t.id == r.jobId) {
            achou = true;
            EXPECT_EQ(t.titulo, QByteArray("Terminal de atendimento"));
        }
    EXPECT_TRUE(achou) << "job " << r.jobId << " not listed by the scheduler";

    // The other document name goes the same way.
    const SendResult r2 = sendRaw(m_cups.fila, documentJobName(), QByteArray("x"));
    ASSERT_TRUE(r2.ok()) << r2.message.toStdString();
    EXPECT_EQ(m_escuta->recebe(), QByteArray("x"));
    for (const Trabalho &t : trabalhos(m_fila.constData()))
        if (t.id == r2.jobId) {
            EXPECT_EQ(t.titulo, QByteArray("COMPRAS - Documento"));
        }
}

// An unknown, empty or blank name must give the same status and message with job id 0. Counting
// jobs across all queues before and after shows that no job was created, and the listener must
// receive nothing.
TEST_F(ImpressaoCups, UnknownPrinterFailsAndCreatesNoJob)
{
    const int antes = static_cast<int>(trabalhos(nullptr).size());
    for (const QString &nome :
         {QStringLiteral("nao-existe"), QStringLiteral(""), QStringLiteral("  ")}) {
        const SendResult r = sendRaw(nome, terminalJobName(), documento());
        EXPECT_EQ(r.status, SendResult::Status::PrinterNotFound) << nome.toStdString();
        EXPECT_EQ(r.message, QStringLiteral("Impressora não encontrada"));
        EXPECT_EQ(r.jobId, 0);
    }
    EXPECT_EQ(static_cast<int>(trabalhos(nullptr).size()), antes);
    EXPECT_FALSE(m_escuta->recebe(300).has_value());
}

TEST(ImpressaoSemServidor, SpoolerDownMeansPrinterNotFound)
{
    const QByteArray morto = QByteArray("127.0.0.1:") + QByteArray::number(teste::portaFechada());
    // Pointing the client at a closed port makes the scheduler unreachable. The server is restored
    // before the checks, so later tests use the normal one.
    cupsSetServer(morto.constData());
    const SendResult r = sendRaw(QStringLiteral("tesorel-raw"), terminalJobName(), "x");
    cupsSetServer(nullptr); // back to CUPS_SERVER
    EXPECT_EQ(r.status, SendResult::Status::PrinterNotFound);
    EXPECT_EQ(r.message, QStringLiteral("Impressora não encontrada"));
}

TEST(ImpressaoRede, SocketPrinterGetsTheBytesStraight)
{
    Escuta escuta;
    ASSERT_TRUE(escuta.ativa());
    const QByteArray bytes = documento();
    const QString impressora = QStringLiteral("socket://127.0.0.1:%1").arg(escuta.porta());
    const SendResult r = sendRaw(impressora, terminalJobName(), bytes);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(escuta.recebe(), bytes);

    // Large enough to need several writes.
    const QByteArray grande = bytes.repeated(2000);
    ASSERT_TRUE(sendRaw(impressora, terminalJobName(), grande).ok());
    EXPECT_EQ(escuta.recebe(), grande);
}

TEST(ImpressaoRede, NobodyListeningMeansPrinterNotFound)
{
    // A closed port, an address with no host or port, and an address with only a port must all
    // fail the same way as an unknown queue.
    for (const QString &impressora :
         {QStringLiteral("socket://127.0.0.1:%1").arg(teste::portaFechada()),
          QStringLiteral("socket://"), QStringLiteral("socket://:9100")}) {
        const SendResult r = sendRaw(impressora, terminalJobName(), "x");
        EXPECT_EQ(r.status, SendResult::Status::PrinterNotFound) << impressora.toStdString();
        EXPECT_EQ(r.message, QStringLiteral("Impressora não encontrada"));
    }
}

} // namespace

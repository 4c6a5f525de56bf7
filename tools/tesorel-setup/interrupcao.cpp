/*
 * Records the first stop signal in a flag that verificainterrupcao turns into a Terro at the
 * points the setup chooses to check. tratainterrupcoes must run before the setup and
 * terminainterrupcoes after its commit. pontodeparada raises a signal when the tests ask for one.
 */
#include "tools/tesorel-setup/interrupcao.h"

#include "platform/core/terro.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_sinal = 0;

void aoSinal(int sinal)
{
    g_sinal = sinal;
    // The second signal is not asked twice.
    std::signal(sinal, SIG_DFL);
}

} // namespace

void tratainterrupcoes()
{
    for (int sinal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction a = {};
        a.sa_handler = aoSinal;
        a.sa_flags = SA_RESTART; // a database call under way carries on; the check comes after it
        sigemptyset(&a.sa_mask);
        sigaction(sinal, &a, nullptr);
    }
}

void terminainterrupcoes()
{
    for (int sinal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(sinal, SIG_DFL);
}

void verificainterrupcao()
{
    if (g_sinal != 0)
        throw Terro(QStringLiteral("Instalação interrompida (sinal %1): nada foi alterado.")
                        .arg(int(g_sinal)));
}

void pontodeparada(const QString &ponto)
{
    // Read once per process; later changes to the variable are not seen.
    static const QString pedido = qEnvironmentVariable("TESOREL_SETUP_PARADA");
    if (pedido.isEmpty() || pedido.section(QLatin1Char(':'), 0, 0) != ponto)
        return;
    // Any suffix other than TERM, or none, raises SIGKILL, which cannot be caught, so the process
    // dies with nothing undone.
    std::raise(pedido.section(QLatin1Char(':'), 1) == QLatin1String("TERM") ? SIGTERM : SIGKILL);
}

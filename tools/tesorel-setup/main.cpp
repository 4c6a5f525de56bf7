// tesorel-setup: creates the Tesorel database (SQLite file or PostgreSQL database), the
// workstation's tables and, on request, demo data. See --help.
#include "platform/store/database.h"
#include "tools/tesorel-setup/instalacao.h"
#include "tools/tesorel-setup/interrupcao.h"
#include "tools/tesorel-setup/opcoes.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream saida(stdout);
    QTextStream erro(stderr);
    Opcoes opcoes;
    // Bad arguments exit with 2 after the reason and the help text; a failed setup exits with 1.
    try {
        opcoes = leOpcoes(QCoreApplication::arguments());
    } catch (const Terro &e) {
        erro << e.mensagem() << QStringLiteral("\n\n") << textoAjuda();
        return 2;
    }
    if (opcoes.ajuda) {
        saida << textoAjuda();
        return 0;
    }
    // Handlers go in only after parsing and help, so a Ctrl-C before this still ends the program
    // at once.
    tratainterrupcoes();
    try {
        instala(opcoes, saida);
    } catch (const tesorel::store::ErroBanco &e) {
        // Flushing stdout first keeps the progress already reported ahead of the error when both
        // streams share a terminal.
        saida.flush();
        erro << QStringLiteral("Erro do banco de dados: ") << e.mensagem() << Qt::endl;
        // The failing command is cut to 300 characters so a long statement does not flood the
        // error output.
        if (!e.comando().isEmpty())
            erro << QStringLiteral("Comando: ") << e.comando().left(300) << Qt::endl;
        return 1;
    } catch (const Terro &e) {
        saida.flush();
        erro << e.mensagem() << Qt::endl;
        return 1;
    } catch (const std::exception &e) {
        saida.flush();
        erro << QStringLiteral("Erro: ") << QString::fromLocal8Bit(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}

// tesorel-arquivos: the suite's file server. Notes, pictures and other documents of the shops'
// data folders, served to the workstations whose store is remote.
#include "tools/tesorel-arquivos/raiz.h"
#include "tools/tesorel-arquivos/servidor.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

// This text is printed as it stands for -h, --help or --ajuda. The limits and defaults it quotes
// (8, 64, 16, 2 MiB, 16 KiB/s, 12003, 80, 10000, 30000) repeat values set elsewhere, so changing
// any of them means editing this text by hand.
const char *const ajuda =
    "Uso: tesorel-arquivos --raiz PASTA [--porta 12003] [--porta-oferta 80] [--endereco 0.0.0.0]\n"
    "                      [--tempo-ocioso 10000] [--tempo-requisicao 30000]\n"
    "\n"
    "Servidor de arquivos da suíte: atende as estações de trabalho cujo banco de dados é\n"
    "remoto, gravando, lendo e apagando as observações, as imagens e os demais documentos da\n"
    "pasta de dados. A pasta raiz é a pasta de dados: na tabela \"path\" das estações, o campo\n"
    "\"dados\" deve ser o caminho dessa pasta. Dentro dela, serve apenas as pastas\n"
    "\"documentos\", \"imagens\" e \"xml\" (notas fiscais), e nunca um arquivo de banco de\n"
    "dados.\n"
    "\n"
    "Cada endereço pode ter até 8 conexões abertas ao mesmo tempo, e o servidor até 64, das\n"
    "quais as 16 últimas ficam para endereços sem nenhuma aberta. Uma requisição, e um texto\n"
    "lido de volta, têm no máximo 2 MiB. Os arquivos saem em pedaços, à medida que a estação\n"
    "os recebe; a resposta deve sair a pelo menos 16 KiB/s em média.\n"
    "\n"
    "Opções:\n"
    "  --raiz PASTA          pasta servida (obrigatória)\n"
    "  --porta N             porta em que o servidor atende (padrão 12003; 0 escolhe uma\n"
    "                        porta livre, informada no início)\n"
    "  --porta-oferta N      porta em que as estações oferecem os arquivos enviados\n"
    "                        (padrão 80; a mesma de TESOREL_PORTA_OFERTA nas estações)\n"
    "  --endereco IP         endereço em que o servidor atende (padrão 0.0.0.0, todos)\n"
    "  --tempo-ocioso MS     milissegundos de silêncio (nada da requisição enviado, nada da\n"
    "                        resposta recebido) depois dos quais uma conexão é encerrada\n"
    "                        (padrão 10000)\n"
    "  --tempo-requisicao MS milissegundos em que a requisição inteira deve chegar (padrão\n"
    "                        30000)\n"
    "  -h, --help, --ajuda   mostra esta ajuda\n"
    "\n"
    "O registro das requisições sai na saída de erros.\n";

// Logs through registra, which writes to stderr with the server's prefix, then points at --help.
// It returns 2, the status main gives every bad command line, while a failure to listen returns 1.
int erro(const QString &mensagem)
{
    registra(mensagem);
    std::fputs("Use --help para ver as opções.\n", stderr);
    return 2;
}

// Rejects text that toInt cannot read and any number outside the range. With aceitazero, "0"
// yields port 0. Without it, "0" is refused. "65536" and "-1" always fail, and porta is left
// untouched on failure.
bool leporta(const QString &texto, bool aceitazero, quint16 &porta)
{
    bool ok = false;
    const int n = texto.toInt(&ok);
    if (!ok || n < (aceitazero ? 0 : 1) || n > 65535)
        return false;
    porta = quint16(n);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before QCoreApplication::arguments() is read and before
    // the server's sockets and the event loop are used.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tesorel-arquivos"));

    QCommandLineParser linha;
    const QCommandLineOption opAjuda(
        {QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("ajuda")},
        QStringLiteral("Mostra esta ajuda."));
    const QCommandLineOption opRaiz(QStringLiteral("raiz"), QStringLiteral("Pasta servida."),
                                    QStringLiteral("pasta"));
    const QCommandLineOption opPorta(QStringLiteral("porta"), QStringLiteral("Porta."),
                                     QStringLiteral("porta"), QStringLiteral("12003"));
    const QCommandLineOption opOferta(QStringLiteral("porta-oferta"),
                                      QStringLiteral("Porta das ofertas."), QStringLiteral("porta"),
                                      QStringLiteral("80"));
    const QCommandLineOption opEndereco(QStringLiteral("endereco"), QStringLiteral("Endereço."),
                                        QStringLiteral("ip"), QStringLiteral("0.0.0.0"));
    const QCommandLineOption opOcioso(QStringLiteral("tempo-ocioso"),
                                      QStringLiteral("Tempo ocioso."), QStringLiteral("ms"),
                                      QString::number(Tservidorarquivos::tempoociosopadraoMs));
    const QCommandLineOption opRequisicao(
        QStringLiteral("tempo-requisicao"), QStringLiteral("Tempo da requisição."),
        QStringLiteral("ms"), QString::number(Tservidorarquivos::temporequisicaopadraoMs));
    linha.addOptions({opAjuda, opRaiz, opPorta, opOferta, opEndereco, opOcioso, opRequisicao});
    // parse fails on an unknown option or on an option missing its value. unknownOptionNames tells
    // the two apart, and any other failure is reported as a missing value.
    if (!linha.parse(QCoreApplication::arguments())) {
        if (!linha.unknownOptionNames().isEmpty())
            return erro(QStringLiteral("opção desconhecida: ") +
                        linha.unknownOptionNames().join(QStringLiteral(", ")));
        return erro(QStringLiteral("falta o valor de uma opção"));
    }
    // Help is only considered after a successful parse, so "--ajuda --x" still ends with the
    // unknown-option error and status 2.
    if (linha.isSet(opAjuda)) {
        std::fputs(ajuda, stdout);
        return 0;
    }
    // Every value comes through an option. A stray word, such as a folder given without --raiz, is
    // rejected rather than ignored.
    if (!linha.positionalArguments().isEmpty())
        return erro(QStringLiteral("argumento inesperado: ") + linha.positionalArguments().first());
    if (!linha.isSet(opRaiz))
        return erro(QStringLiteral("falta a pasta raiz (--raiz)"));
    // Traiz resolves the folder to its canonical path. valida() is false when the path is not an
    // existing directory, and that includes a path to a file.
    const Traiz raiz(linha.value(opRaiz));
    if (!raiz.valida())
        return erro(QStringLiteral("a pasta raiz não existe: ") + linha.value(opRaiz));
    quint16 porta = 0;
    // Port 0 is accepted here so the system picks a free one. The port actually bound is read back
    // from the server for the start-up line.
    if (!leporta(linha.value(opPorta), true, porta))
        return erro(QStringLiteral("porta inválida: ") + linha.value(opPorta));
    quint16 portaoferta = 0;
    // The offer port must be 1 to 65535, because the server connects to it on the workstations.
    if (!leporta(linha.value(opOferta), false, portaoferta))
        return erro(QStringLiteral("porta de oferta inválida: ") + linha.value(opOferta));
    QHostAddress endereco;
    // setAddress takes IPv4 or IPv6 text. A host name is refused.
    if (!endereco.setAddress(linha.value(opEndereco)))
        return erro(QStringLiteral("endereço inválido: ") + linha.value(opEndereco));

    bool ociosook = false;
    const int ocioso = linha.value(opOcioso).toInt(&ociosook);
    // Both times are in milliseconds and must be at least 1. "0" or a non-number stops the program
    // with status 2.
    if (!ociosook || ocioso < 1)
        return erro(QStringLiteral("tempo ocioso inválido: ") + linha.value(opOcioso));
    bool requisicaook = false;
    const int requisicao = linha.value(opRequisicao).toInt(&requisicaook);
    if (!requisicaook || requisicao < 1)
        return erro(QStringLiteral("tempo de requisição inválido: ") + linha.value(opRequisicao));

    // The times are set before escuta, so every connection, including the first, gets them.
    Tservidorarquivos servidor(raiz, portaoferta);
    servidor.setTempoOcioso(ocioso);
    servidor.setTempoRequisicao(requisicao);
    // If listening fails, the server's own error text is logged and the process exits with 1.
    if (!servidor.escuta(endereco, porta)) {
        registra(QStringLiteral("não foi possível atender em %1:%2: %3")
                     .arg(endereco.toString(), QString::number(porta), servidor.erro()));
        return 1;
    }
    registra(QStringLiteral("atendendo em %1:%2, raiz %3")
                 .arg(endereco.toString(), QString::number(servidor.porta()), raiz.caminho()));
    // From here on, all work runs from Qt's event loop, and exec only returns when that loop
    // quits.
    return QCoreApplication::exec();
}

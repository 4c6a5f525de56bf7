/*
 * Turns the command line into an Opcoes value and holds the help text. leOpcoes walks the
 * arguments once, taking each long option either as --name=value or as --name followed by its
 * value, and records flags and values. Only after the loop does it check the options that depend
 * on each other and the required folders, and read the PostgreSQL connection. Every problem
 * becomes a Terro, whose message main shows above textoAjuda.
 */
#include "tools/tesorel-setup/opcoes.h"

#include <QStringList>

using tesorel::store::ConnectionSettings;
using tesorel::store::Engine;
using tesorel::store::leConexaoPg;

namespace {

// On failure toInt leaves valor at 0, so callers must test the return value, not valor.
bool inteiro(const QString &texto, int &valor)
{
    bool ok = false;
    valor = texto.toInt(&ok);
    return ok;
}

} // namespace

Opcoes leOpcoes(const QStringList &argumentos)
{
    Opcoes o;
    QString pg;
    // Starts at 1 because the first argument is the program's own name.
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        QString arg = argumentos.at(i);
        QString valorJunto;
        bool temValorJunto = false;
        // Only options starting with "--" are split at '=', so "-h=x" stays whole and is reported
        // as unknown. A value given to a flag, as in "--recria=x", is dropped.
        if (arg.startsWith(QLatin1String("--"))) {
            const qsizetype igual = arg.indexOf(QLatin1Char('='));
            if (igual > 0) {
                valorJunto = arg.mid(igual + 1);
                arg = arg.left(igual);
                temValorJunto = true;
            }
        }
        // Uses the joined value when there is one, or else consumes the next argument and advances
        // i so the loop does not read it as an option. A missing value throws naming the option.
        auto valor = [&]() -> QString {
            if (temValorJunto)
                return valorJunto;
            if (i + 1 >= argumentos.size())
                throw Terro(QStringLiteral("Falta o valor de %1").arg(arg));
            return argumentos.at(++i);
        };
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            o.ajuda = true;
        } else if (arg == QLatin1String("--workdir")) {
            o.pastaTrabalho = valor();
        } else if (arg == QLatin1String("--dados")) {
            o.pastaDados = valor();
        } else if (arg == QLatin1String("--pg")) {
            pg = valor();
            o.servidor = true;
        } else if (arg == QLatin1String("--municipios")) {
            o.municipios = valor();
        } else if (arg == QLatin1String("--recria")) {
            o.recria = true;
        } else if (arg == QLatin1String("--demo")) {
            // The count is optional: a following argument that parses as a number is taken, so
            // "--demo 500" means 500 parties. "--demo --recria" keeps 300 and leaves --recria for
            // the next pass. A joined value must be a number.
            o.demo = demoPadrao;
            int n = 0;
            if (temValorJunto) {
                if (!inteiro(valorJunto, n))
                    throw Terro(QStringLiteral("--demo: \"%1\" não é um número").arg(valorJunto));
                o.demo = n;
            } else if (i + 1 < argumentos.size() && inteiro(argumentos.at(i + 1), n)) {
                o.demo = n;
                ++i;
            }
            // Checked for every form, the default included. A negative count such as "--demo -5"
            // parses as a number and is rejected here.
            if (o.demo < demoMinimo)
                throw Terro(QStringLiteral("--demo: pelo menos %1 clientes").arg(demoMinimo));
        } else if (arg == QLatin1String("--titulos")) {
            const QString v = valor();
            if (!inteiro(v, o.titulos))
                throw Terro(QStringLiteral("--titulos: \"%1\" não é um número").arg(v));
            if (o.titulos < titulosMinimo)
                throw Terro(QStringLiteral("--titulos: pelo menos %1 títulos").arg(titulosMinimo));
        } else if (arg == QLatin1String("--produtos")) {
            const QString v = valor();
            // A non-number and a count below 60 both get the same message.
            if (!inteiro(v, o.produtos) || o.produtos < produtosMinimo)
                throw Terro(
                    QStringLiteral("--produtos: pelo menos %1 produtos").arg(produtosMinimo));
        } else {
            // Names the argument as typed, joined value included.
            throw Terro(QStringLiteral("Opção desconhecida: %1").arg(argumentos.at(i)));
        }
    }
    // Help stops validation, so it is shown even when the required folders are missing.
    if (o.ajuda)
        return o;
    // These checks run after the loop, so option order does not matter: "--titulos 200 --demo" is
    // accepted.
    if (o.titulos > 0 && o.demo == 0)
        throw Terro(QStringLiteral("--titulos vale só com --demo"));
    if (o.produtos > 0 && o.demo == 0)
        throw Terro(QStringLiteral("--produtos: só junto com --demo"));
    if (o.pastaTrabalho.isEmpty())
        throw Terro(QStringLiteral("Informe a pasta de trabalho da estação (--workdir)"));
    // In server mode --dados is optional and the connection text is read only here, once all
    // options are known. Local mode needs --dados.
    if (o.servidor)
        o.pg = leConexaoPg(pg);
    else if (o.pastaDados.isEmpty())
        throw Terro(QStringLiteral("Informe a pasta de dados (--dados) ou o servidor (--pg)"));
    return o;
}

QString textoAjuda()
{
    // The defaults and minimums in this text (300, 10, 100, 60) repeat demoPadrao, demoMinimo,
    // titulosMinimo and produtosMinimo, so changing a constant means changing the text too.
    return QStringLiteral(
        "Uso: tesorel-setup --workdir PASTA (--dados PASTA | --pg CONEXAO) [opções]\n"
        "\n"
        "Cria o banco de dados do Tesorel: as tabelas compartilhadas da suíte, os municípios do\n"
        "IBGE, a linha da empresa em \"sistema\", o administrador com todos os acessos e as\n"
        "tabelas da estação de trabalho. Com --demo, preenche também dados de demonstração.\n"
        "\n"
        "  --workdir PASTA      Pasta de trabalho da estação (onde o Tesorel é iniciado). Recebe\n"
        "                       estacao.sqlite com as tabelas path, configs, iescpos e resumod.\n"
        "  --dados PASTA        Modo local: a pasta de dados. Recebe dados.sqlite e as pastas\n"
        "                       \"documentos\" e \"imagens\". Junto com --pg, é só a pasta de\n"
        "                       documentos gravada em path.dados.\n"
        "  --pg CONEXAO         Modo servidor: um banco PostgreSQL que já existe, em UTF8, por\n"
        "                       exemplo \"host=127.0.0.1 port=5432 dbname=loja user=tesorel\".\n"
        "                       Deixe a senha fora da linha de comando: use ~/.pgpass ou a "
        "variável\n"
        "                       PGPASSWORD (password=... também é aceito, mas fica visível na "
        "lista\n"
        "                       de processos). A senha nunca é gravada: path.pw fica vazio.\n"
        "  --municipios ARQ     Lista de municípios (id, codigouf, uf, nome separados por\n"
        "                       tabulação). Sem ela, usa a lista que acompanha o programa.\n"
        "  --demo [N]           Dados de demonstração com N clientes e fornecedores (padrão 300,\n"
        "                       mínimo 10): produtos, títulos a receber e a pagar, despesas,\n"
        "                       caixa, turnos e vendas. Usuários ADMIN (senha ADMIN) e CAIXA\n"
        "                       (senha 1234): use só para demonstração e testes.\n"
        "  --titulos N          Com --demo: o livro financeiro de uma loja que vende a prazo há\n"
        "                       cinco anos, com N títulos a receber (mínimo 100) e seu histórico,\n"
        "                       contas a pagar (N/10), despesas (N/20) e um caixa de cerca de 2 N\n"
        "                       lançamentos, que as vendas do PDV completam. Para medir o\n"
        "                       desempenho: --demo 200000 --titulos 1000000 (alguns minutos e\n"
        "                       alguns GB de disco).\n"
        "  --produtos N         Com --demo, o número de produtos (padrão: um quarto dos\n"
        "                       clientes, mínimo 60).\n"
        "  --recria             Quando o banco ou a estação já têm as tabelas do Tesorel, "
        "apaga-as\n"
        "                       (com todos os dados!) e cria de novo. Sem esta opção a instalação\n"
        "                       recusa-se a continuar e nada é alterado.\n"
        "  --help               Mostra este texto.\n"
        "\n"
        "Sem --demo, a senha do administrador (usuário ADMIN) é sorteada e mostrada uma única vez\n"
        "no fim da instalação.\n"
        "\n"
        "Cada banco é gravado numa só transação, que termina com a marca de instalação concluída:\n"
        "interrompida (Ctrl-C), com falha ou encerrada à força, a instalação não altera nada. Um\n"
        "banco que ficou sem essa marca (de uma versão anterior desta ferramenta) é refeito com\n"
        "--recria.\n");
}

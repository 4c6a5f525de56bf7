#include "tools/tesorel-setup/opcoes.h"

#include <QStringList>

using tesorel::store::ConnectionSettings;
using tesorel::store::Engine;

namespace {

bool inteiro(const QString &texto, int &valor)
{
    bool ok = false;
    valor = texto.toInt(&ok);
    return ok;
}

} // namespace

ConnectionSettings leConexaoPg(const QString &texto)
{
    ConnectionSettings s;
    s.engine = Engine::PostgreSQL;
    s.host.clear();
    bool temPorta = false;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    auto branco = [&](qsizetype k) { return k < n && texto.at(k).isSpace(); };
    while (true) {
        while (branco(i))
            ++i;
        if (i >= n)
            break;
        const qsizetype igual = texto.indexOf(QLatin1Char('='), i);
        if (igual < 0)
            throw Terro(QStringLiteral("Conexão PostgreSQL inválida: falta \"=\" em \"%1\"")
                            .arg(texto.mid(i)));
        const QString chave = texto.mid(i, igual - i).trimmed();
        i = igual + 1;
        while (branco(i))
            ++i;
        QString valor;
        if (i < n && texto.at(i) == QLatin1Char('\'')) {
            ++i;
            bool fechou = false;
            while (i < n) {
                const QChar c = texto.at(i++);
                if (c == QLatin1Char('\\') && i < n) {
                    valor += texto.at(i++);
                } else if (c == QLatin1Char('\'')) {
                    fechou = true;
                    break;
                } else {
                    valor += c;
                }
            }
            if (!fechou)
                throw Terro(QStringLiteral("Conexão PostgreSQL inválida: aspas sem fim"));
        } else {
            while (i < n && !texto.at(i).isSpace())
                valor += texto.at(i++);
        }
        if (chave == QLatin1String("host") || chave == QLatin1String("hostaddr")) {
            s.host = valor;
        } else if (chave == QLatin1String("port")) {
            int porta = 0;
            if (!inteiro(valor, porta) || porta <= 0 || porta > 65535)
                throw Terro(QStringLiteral("Conexão PostgreSQL inválida: porta \"%1\"").arg(valor));
            s.port = porta;
            temPorta = true;
        } else if (chave == QLatin1String("dbname")) {
            s.database = valor;
        } else if (chave == QLatin1String("user")) {
            s.user = valor;
        } else if (chave == QLatin1String("password")) {
            s.password = valor;
        } else if (chave == QLatin1String("connect_timeout")) {
            int t = 0;
            if (!inteiro(valor, t) || t <= 0)
                throw Terro(QStringLiteral("Conexão PostgreSQL inválida: connect_timeout \"%1\"")
                                .arg(valor));
            s.connectTimeoutSeconds = t;
        } else {
            throw Terro(
                QStringLiteral("Conexão PostgreSQL: parâmetro desconhecido \"%1\" (aceitos: "
                               "host, port, dbname, user, password, connect_timeout)")
                    .arg(chave));
        }
    }
    if (s.host.isEmpty() || s.database.isEmpty() || s.user.isEmpty())
        throw Terro(QStringLiteral("Conexão PostgreSQL incompleta: informe host, dbname e user"));
    if (!temPorta)
        s.port = 5432;
    return s;
}

Opcoes leOpcoes(const QStringList &argumentos)
{
    Opcoes o;
    QString pg;
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        QString arg = argumentos.at(i);
        QString valorJunto;
        bool temValorJunto = false;
        if (arg.startsWith(QLatin1String("--"))) {
            const qsizetype igual = arg.indexOf(QLatin1Char('='));
            if (igual > 0) {
                valorJunto = arg.mid(igual + 1);
                arg = arg.left(igual);
                temValorJunto = true;
            }
        }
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
            if (o.demo < demoMinimo)
                throw Terro(QStringLiteral("--demo: pelo menos %1 clientes").arg(demoMinimo));
        } else {
            throw Terro(QStringLiteral("Opção desconhecida: %1").arg(argumentos.at(i)));
        }
    }
    if (o.ajuda)
        return o;
    if (o.pastaTrabalho.isEmpty())
        throw Terro(QStringLiteral("Informe a pasta de trabalho da estação (--workdir)"));
    if (o.servidor)
        o.pg = leConexaoPg(pg);
    else if (o.pastaDados.isEmpty())
        throw Terro(QStringLiteral("Informe a pasta de dados (--dados) ou o servidor (--pg)"));
    return o;
}

QString textoAjuda()
{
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
        "  --recria             Quando o banco ou a estação já têm as tabelas do Tesorel, "
        "apaga-as\n"
        "                       (com todos os dados!) e cria de novo. Sem esta opção a instalação\n"
        "                       recusa-se a continuar e nada é alterado.\n"
        "  --help               Mostra este texto.\n"
        "\n"
        "Sem --demo, a senha do administrador (usuário ADMIN) é sorteada e mostrada uma única vez\n"
        "no fim da instalação.\n");
}

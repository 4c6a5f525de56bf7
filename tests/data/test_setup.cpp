// The setup tool run as the user runs it, into a scratch folder, on both engines.
#include "common/ufuncoes.h"
#include "data/schema/esquema.h"
#include "data/udm.h"
#include "platform/fiscal/documents.h"
#include "platform/store/ddl.h"
#include "platform/store/tabela.h"
#include "platform/store/textsearch.h"
#include "platform/store/values.h"
#include "tests/support/bancos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>

using namespace tesorel::store;

namespace {

// Runs the built setup executable as a child process against a temporary workstation folder and
// either a SQLite data folder or a PostgreSQL database, then opens the resulting databases
// directly to check rows, links, counters and the workstation's path record. The fixture
// Instalacao builds each command line from its scratch folders and opens the data and workstation
// connections lazily, caching them until a test resets them before running the tool again.
// Interruptions are staged through an environment variable that names where the tool stops. L
// turns a Latin-1 literal into a QString; accented text goes through QStringLiteral or fromUtf8
// instead, since L would read UTF-8 bytes as Latin-1.
QString L(const char *t)
{
    return QString::fromLatin1(t);
}

// One run's outcome. codigo stays -1 after a timeout or an abnormal exit, which is how the tests
// tell a killed tool (-1) from one that refused (1) or rejected its arguments (2).
struct Execucao {
    int codigo = -1;
    QString saida;
    QString erro;
};

// parada: where the tool stops as if killed (see TESOREL_SETUP_PARADA).
Execucao executa(const QStringList &argumentos, const QString &parada = {})
{
    QProcess p;
    // The environment is replaced only when a stopping point is given; otherwise QProcess hands
    // the child the parent's environment unchanged.
    if (!parada.isEmpty()) {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(L("TESOREL_SETUP_PARADA"), parada);
        p.setProcessEnvironment(ambiente);
    }
    // TESOREL_SETUP is a compile-time string holding the path of the tool under test.
    p.start(QString::fromUtf8(TESOREL_SETUP), argumentos);
    Execucao r;
    // 240000 ms is four minutes; on timeout the child is killed and reaped so it cannot outlive
    // the test, and codigo stays -1.
    if (!p.waitForFinished(240000)) {
        p.kill();
        p.waitForFinished();
        r.erro = L("(tempo esgotado)");
        return r;
    }
    // A crash or kill maps to -1 even though exitCode() may still hold a number.
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.saida = QString::fromUtf8(p.readAllStandardOutput());
    r.erro = QString::fromUtf8(p.readAllStandardError());
    return r;
}

std::string texto(const Execucao &e)
{
    // Exit code, standard output and standard error joined into one text for assertion messages.
    return QString(QStringLiteral("codigo %1\n--- saída\n%2\n--- erro\n%3")
                       .arg(e.codigo)
                       .arg(e.saida, e.erro))
        .toStdString();
}

qint64 linhas(Database &db, const QString &tabela)
{
    // The table name is quoted with quoteIdentifier before being pasted into the SQL.
    return db.scalar(L("SELECT count(*) FROM ") + quoteIdentifier(tabela)).toLongLong();
}

// The rows of one operation tie together as the program ties them, and the counters of "sistema"
// stand past every number used.
void confereLigacoes(Database &db)
{
    // At least one settled receivable must exist, or the NOT EXISTS checks below would pass on an
    // empty set.
    EXPECT_GT(db.scalar(L("SELECT count(*) FROM cr WHERE baixado = true")).toInt(), 0);
    // Each settled receivable needs a cash row with the same movimentocaixa, id 30 and entrada
    // equal to its paid amount; payables below mirror this with id 20 and saida.
    EXPECT_EQ(db.scalar(L("SELECT count(*) FROM cr WHERE baixado = true AND NOT EXISTS (SELECT 1 "
                          "FROM caixa WHERE caixa.movimentocaixa = cr.movimentocaixa AND "
                          "caixa.id = 30 AND caixa.entrada = cr.vlpgto)"))
                  .toInt(),
              0);
    EXPECT_EQ(db.scalar(L("SELECT count(*) FROM cp WHERE baixado = true AND NOT EXISTS (SELECT 1 "
                          "FROM caixa WHERE caixa.movimentocaixa = cp.movimentocaixa AND "
                          "caixa.id = 20 AND caixa.saida = cp.vlpgto)"))
                  .toInt(),
              0);
    // EXPECT_LE lets the counter equal the largest number in use; on an empty table max() is NULL,
    // which toLongLong reads as 0 and so passes.
    const qint64 movimento = db.scalar(L("SELECT movimento FROM sistema")).toLongLong();
    for (const char *sql : {"SELECT max(nro) FROM caixa", "SELECT max(movimentocaixa) FROM caixa",
                            "SELECT max(nro) FROM despesas", "SELECT max(nro) FROM cp",
                            "SELECT max(movimento) FROM cr", "SELECT max(movimento) FROM cupom"})
        EXPECT_LE(db.scalar(L(sql)).toLongLong(), movimento) << sql;
    // The receivable counter must equal the largest nro exactly, while the client counter only has
    // to reach the largest code.
    EXPECT_EQ(db.scalar(L("SELECT CR_Numero_sequencial FROM sistema")).toLongLong(),
              db.scalar(L("SELECT max(nro) FROM cr")).toLongLong());
    EXPECT_GE(db.scalar(L("SELECT CLI_Numero_sequencial FROM sistema")).toLongLong(),
              db.scalar(L("SELECT max(codigo) FROM cliente")).toLongLong());
}

// What the program says when it starts on the workstation folder.
QString erroAoAbrir(const QString &pastaEstacao)
{
    // A Tdm built on the workstation folder; the tests treat an empty erroabertura() as a clean
    // start.
    Tdm dm(pastaEstacao);
    return dm.erroabertura();
}

} // namespace

// Parameterised by engine. m_banco exists only for PostgreSQL, so conexao() and every branch that
// reads m_banco must run only when pg() is true.
class Instalacao : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pasta.isValid());
        if (pg()) {
            m_banco = std::make_unique<teste::BancoTeste>(Engine::PostgreSQL);
            EXIGE_BANCO(*m_banco);
        }
    }
    bool pg() const { return GetParam() == Engine::PostgreSQL; }
    QString pastaEstacao() const { return m_pasta.filePath(L("estacao")); }
    QString pastaDados() const { return m_pasta.filePath(L("dados")); }

    // A password on the command line that the server (trusting local users) never asks for: it
    // must not land in the workstation's table.
    QString conexao() const
    {
        // When the configured password is empty, a fixed marker stands in so the later byte scan
        // of estacao.sqlite has something to search for.
        const ConnectionSettings &s = m_banco->settings();
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
            .arg(s.host)
            .arg(s.port)
            .arg(s.database, s.user, s.password.isEmpty() ? L("segredo-de-teste") : s.password);
    }

    QStringList argumentos(const QStringList &mais = {}) const
    {
        // For example argumentos({"--recria"}) on SQLite gives --workdir <tmp>/estacao --dados
        // <tmp>/dados --recria; extras always come last.
        QStringList a{L("--workdir"), pastaEstacao()};
        if (pg())
            a << L("--pg") << conexao();
        else
            a << L("--dados") << pastaDados();
        return a + mais;
    }

    // The shared tables of the suite that the database holds.
    int tabelasNoBanco()
    {
        int n = 0;
        // Counts the suite's shared tables that exist in the data database; the stopping test
        // expects 0.
        for (const TableDef &t : esquema::compartilhadas())
            n += dados().existe(t.name) ? 1 : 0;
        return n;
    }

    Database &dados()
    {
        // Opened on first use and kept until the test resets m_dados; on SQLite the file is
        // dados.sqlite inside the data folder.
        if (!m_dados) {
            m_dados = std::make_unique<Database>();
            if (pg()) {
                m_dados->open(m_banco->settings());
            } else {
                ConnectionSettings s;
                s.sqliteFile = QDir(pastaDados()).filePath(L("dados.sqlite"));
                m_dados->open(s);
            }
        }
        return *m_dados;
    }

    Database &estacao()
    {
        if (!m_estacao) {
            m_estacao = std::make_unique<Database>();
            ConnectionSettings s;
            s.sqliteFile = QDir(pastaEstacao()).filePath(L("estacao.sqlite"));
            m_estacao->open(s);
        }
        return *m_estacao;
    }

    // QTemporaryDir swaps XXXXXX for random characters and removes the folder when destroyed;
    // declared first, it is destroyed last, after both connections have closed.
    QTemporaryDir m_pasta{QDir::current().filePath(L("instalacao_XXXXXX"))};
    std::unique_ptr<teste::BancoTeste> m_banco;
    std::unique_ptr<Database> m_dados;
    std::unique_ptr<Database> m_estacao;
};

TEST_P(Instalacao, DemoDataIsCompleteValidAndTiedTogether)
{
    // A demo install with 50 clients, which the client-count checks below rely on.
    const Execucao e = executa(argumentos({L("--demo"), L("50")}));
    ASSERT_EQ(e.codigo, 0) << texto(e);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("usuário ADMIN, senha ADMIN"))) << texto(e);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("usuário CAIXA, senha 1234"))) << texto(e);
    // The demo users beside the workspace, as the package's launcher shows them.
    QFile leiame(QDir(pastaEstacao()).filePath(L("LEIA-ME.txt")));
    ASSERT_TRUE(leiame.open(QIODevice::ReadOnly));
    const QString usuarios = QString::fromUtf8(leiame.readAll());
    EXPECT_TRUE(usuarios.contains(QStringLiteral("  Usuário: ADMIN   Senha: ADMIN   (acesso a "
                                                 "tudo)\n")))
        << usuarios.toStdString();
    EXPECT_TRUE(usuarios.contains(QStringLiteral("  Usuário: CAIXA   Senha: 1234    (caixa)\n")))
        << usuarios.toStdString();
    Database &db = dados();

    // Every listed table must hold at least one row.
    for (const char *t :
         {"cliente",  "cliente1", "cidades", "produtos", "servicos", "funcion",
          "funcion1", "acesso",   "acessos", "formas",   "contas",   "cc",
          "ofertas",  "confignf", "cr",      "cr1",      "cp",       "caixa",
          "despesas", "desdobra", "balanco", "ficha",    "compra",   "pdv",
          "pdv1",     "cupom",    "cupom1",  "cupom2",   "sistema",  "tesorel_versao"})
        EXPECT_GT(linhas(db, L(t)), 0) << t;
    EXPECT_EQ(linhas(db, L("cliente")), 50);
    EXPECT_EQ(linhas(db, L("sistema")), 1);

    // The municipalities, named as the city search types them.
    EXPECT_EQ(linhas(db, L("cidades")), 5570);
    EXPECT_EQ(
        db.scalar(L("SELECT id FROM cidades WHERE cidade = 'SAO PAULO' AND uf = 'SP'")).toString(),
        L("3550308"));
    EXPECT_EQ(db.scalar(L("SELECT cidade FROM cidades WHERE id = '1100015'")).toString(),
              L("ALTA FLORESTA D OESTE"));
    // Keys such as "SAO PAULO/SP" are collected so each client's city can be looked up below.
    QSet<QString> cidades;
    QSqlQuery qc = db.exec(L("SELECT cidade, uf FROM cidades"));
    // Uppercase letters and digits in words joined by single spaces: no accents, apostrophes or
    // stray spaces, as "ALTA FLORESTA D OESTE" shows.
    const QRegularExpression digitavel(L("^[A-Z0-9]+( [A-Z0-9]+)*$"));
    while (qc.next()) {
        EXPECT_TRUE(digitavel.match(qc.value(0).toString()).hasMatch())
            << qc.value(0).toString().toStdString();
        cidades.insert(qc.value(0).toString() + QLatin1Char('/') + qc.value(1).toString());
    }

    // Every party: a valid CPF or CNPJ, its card code, a city of the list.
    QSqlQuery q = db.exec(L("SELECT codigo, cnpj, id, cidade, uf, nome FROM cliente"));
    while (q.next()) {
        const qint64 codigo = q.value(0).toLongLong();
        SCOPED_TRACE(q.value(5).toString().toStdString());
        // Formatting is stripped first; 11 digits is checked as a CPF, and any other length must
        // be exactly 14 digits and a valid CNPJ, so a 12-digit value fails.
        const QString doc = apenasdigitos(q.value(1).toString());
        if (doc.size() == 11) {
            EXPECT_TRUE(tesorel::fiscal::isValidCpf(doc)) << doc.toStdString();
        } else {
            EXPECT_TRUE(doc.size() == 14 && tesorel::fiscal::isValidCnpj(doc)) << doc.toStdString();
        }
        const QString id = q.value(2).toString();
        // The whole id must pass validagtin, and its first twelve characters must equal the prefix
        // followed by zeros(codigo, 8); the rest is checked only by validagtin.
        EXPECT_TRUE(validagtin(id)) << id.toStdString();
        EXPECT_EQ(id.left(12), QString(L("5401") + zeros(codigo, 8)));
        EXPECT_TRUE(
            cidades.contains(q.value(3).toString() + QLatin1Char('/') + q.value(4).toString()));
    }
    QSqlQuery qf = db.exec(L("SELECT codigo, id FROM funcion"));
    while (qf.next()) {
        const QString id = qf.value(1).toString();
        EXPECT_TRUE(validagtin(id)) << id.toStdString();
        EXPECT_EQ(id.left(12), QString(L("5601") + zeros(qf.value(0).toLongLong(), 8)));
    }
    QSqlQuery qd = db.exec(L("SELECT nro, documento FROM cr"));
    while (qd.next()) {
        const QString doc = qd.value(1).toString();
        EXPECT_TRUE(validagtin(doc)) << doc.toStdString();
        EXPECT_EQ(doc.left(12), QString(L("5101") + zeros(qd.value(0).toLongLong(), 8)));
    }

    // The administrator holds every code of the catalogue; the cashier signs in with a few.
    EXPECT_EQ(db.scalar(L("SELECT count(*) FROM acessos WHERE codigo = 1")).toLongLong(),
              linhas(db, L("acesso")));
    EXPECT_EQ(db.scalar(L("SELECT descricao FROM acesso WHERE codigo = 213")).toString(),
              L("LANCAMENTO DE PRODUTOS EM PERDAS"));
    // Exactly one row joins the cashier with password 1234 to acesso 1.
    EXPECT_EQ(db.scalar(L("SELECT count(*) FROM funcion f, acessos a WHERE a.codigo = f.codigo "
                          "AND f.codenome = 'CAIXA' AND f.senha = '1234' AND a.acesso = 1"))
                  .toInt(),
              1);

    // Settled titles have their cash row; numbers stay below the counters; totals add up.
    confereLigacoes(db);
    // Matches the 50 clients asked for with --demo.
    EXPECT_EQ(db.scalar(L("SELECT CLI_Numero_sequencial FROM sistema")).toLongLong(), 50);
    // For each account, the stored entrada and saida must match the sums of the cash rows whose
    // caixa names it; coalesce makes an account without rows compare against 0.
    QSqlQuery qt = db.exec(L("SELECT codigo, entrada, saida, (SELECT coalesce(sum(entrada), 0) "
                             "FROM caixa WHERE caixa.caixa = contas.codigo), (SELECT "
                             "coalesce(sum(saida), 0) FROM caixa WHERE caixa.caixa = "
                             "contas.codigo) FROM contas"));
    while (qt.next()) {
        // A tolerance of 0.005, half a cent, absorbs floating-point rounding in the sums.
        EXPECT_NEAR(qt.value(1).toDouble(), qt.value(3).toDouble(), 0.005) << qt.value(0).toInt();
        EXPECT_NEAR(qt.value(2).toDouble(), qt.value(4).toDouble(), 0.005) << qt.value(0).toInt();
    }
    // Every coupon's Turno_Numero must match some pdv numero.
    EXPECT_EQ(db.scalar(L("SELECT count(*) FROM cupom WHERE NOT EXISTS (SELECT 1 FROM pdv WHERE "
                          "pdv.numero = cupom.Turno_Numero)"))
                  .toInt(),
              0);
    // The version row must carry the schema version compiled into this test.
    EXPECT_EQ(db.scalar(L("SELECT versao FROM tesorel_versao")).toInt(), esquema::versao);

    // The workstation points at the data.
    Database &est = estacao();
    ASSERT_EQ(linhas(est, L("path")), 1);
    QSqlQuery qp =
        est.exec(L("SELECT local, dados, banco, portabanco, \"user\", pw, preview FROM path"));
    ASSERT_TRUE(qp.next());
    // fromDatabase turns the stored preview value into a bool on either engine.
    EXPECT_TRUE(fromDatabase(qp.value(6), FieldType::Boolean).toBool());
    EXPECT_EQ(qp.value(5).toString(), QString()) << "no password is ever stored";
    if (pg()) {
        EXPECT_FALSE(fromDatabase(qp.value(0), FieldType::Boolean).toBool());
        EXPECT_EQ(qp.value(2).toString(), m_banco->settings().database);
        EXPECT_EQ(qp.value(3).toString(), QString::number(m_banco->settings().port));
        EXPECT_EQ(qp.value(4).toString(), m_banco->settings().user);
        // A raw byte scan finds the password anywhere in the file, not just in the pw column.
        QFile arquivo(QDir(pastaEstacao()).filePath(L("estacao.sqlite")));
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        EXPECT_FALSE(arquivo.readAll().contains("segredo-de-teste"));
    } else {
        // On SQLite the workstation is local and dados holds the data folder's absolute path.
        EXPECT_TRUE(fromDatabase(qp.value(0), FieldType::Boolean).toBool());
        EXPECT_EQ(qp.value(1).toString(), QDir(pastaDados()).absolutePath());
        EXPECT_TRUE(QFileInfo(QDir(pastaDados()).filePath(L("documentos"))).isDir());
        EXPECT_TRUE(QFileInfo(QDir(pastaDados()).filePath(L("imagens"))).isDir());
    }
    EXPECT_TRUE(fromDatabase(est.scalar(L("SELECT senha FROM configs WHERE programa = "
                                          "'FINANCEIRO'")),
                             FieldType::Boolean)
                    .toBool());
    EXPECT_GE(linhas(est, L("iescpos")), 4);
    // The printer's init sequence is compared as stored text.
    EXPECT_EQ(est.scalar(L("SELECT inicializar FROM iescpos WHERE largura = 48 AND descricao "
                           "LIKE 'EPSON%'"))
                  .toString(),
              L("27#64"));
    EXPECT_EQ(linhas(est, L("resumod")), 0);

    // A second run over the same database refuses, and leaves it as it was.
    m_dados.reset();
    m_estacao.reset();
    // With neither --demo nor --recria over an existing install, the tool must exit 1 and point to
    // --recria; the unchanged counts show nothing was wiped.
    const Execucao segunda = executa(argumentos());
    EXPECT_EQ(segunda.codigo, 1) << texto(segunda);
    EXPECT_TRUE(segunda.erro.contains(L("--recria"))) << texto(segunda);
    EXPECT_EQ(linhas(dados(), L("cliente")), 50);
    EXPECT_EQ(linhas(estacao(), L("path")), 1);
}

TEST_P(Instalacao, ABookOfTitlesSizesTheMoneyTablesOverFiveYears)
{
    // 2000 receivable titles on top of a 50-client demo.
    const Execucao e = executa(argumentos({L("--demo"), L("50"), L("--titulos"), L("2000")}));
    ASSERT_EQ(e.codigo, 0) << texto(e);
    Database &db = dados();
    EXPECT_EQ(linhas(db, L("cliente")), 50);
    EXPECT_EQ(linhas(db, L("cr")), 2000);
    // 2000 titles give 200 payables, and about two cash rows per title, within 400 either way.
    EXPECT_EQ(linhas(db, L("cp")), 200);
    EXPECT_NEAR(double(linhas(db, L("caixa"))), 4000.0, 400.0);
    EXPECT_GT(linhas(db, L("cr1")), 2000);

    // Reads a scalar as a QDate through fromDatabase so both engines compare alike.
    const auto data = [&](const char *sql) {
        return fromDatabase(db.scalar(L(sql)), FieldType::Date).toDate();
    };
    for (const char *tabela : {"cr", "cp", "despesas", "caixa", "cupom"}) {
        SCOPED_TRACE(tabela);
        const QString de = L(" FROM ") + L(tabela);
        // Earliest to latest date must span at least 4*365+300 = 1760 days in every listed table,
        // just under five years.
        EXPECT_GE(data(qPrintable(L("SELECT min(data)") + de))
                      .daysTo(data(qPrintable(L("SELECT max(data)") + de))),
                  4 * 365 + 300);
    }
    // Open, settled and voided titles, and every kind of cash row this program and the point of
    // sale write.
    const auto parte = [&](const char *condicao) {
        // Divides by the 2000 titles asked for, so 1600 settled titles give 0.8; the tolerances
        // allow 0.7–0.9 settled, 0.01–0.05 voided and 0.07–0.27 open.
        return db.scalar(L("SELECT count(*) FROM cr WHERE ") + L(condicao)).toDouble() / 2000.0;
    };
    EXPECT_NEAR(parte("baixado = true"), 0.8, 0.1);
    EXPECT_NEAR(parte("anulado = true"), 0.03, 0.02);
    EXPECT_NEAR(parte("baixado = false AND anulado = false"), 0.17, 0.1);
    // Each listed cash id must appear in at least one cash row.
    for (int id : {1, 10, 20, 30, 61, 100})
        EXPECT_GT(db.scalar(L("SELECT count(*) FROM caixa WHERE id = ?"), {id}).toInt(), 0) << id;
    confereLigacoes(db);
}

TEST_P(Instalacao, RecriaStartsOverWithADrawnAdministratorPassword)
{
    // A small demo with 70 products, so --recria must be seen to remove them.
    ASSERT_EQ(executa(argumentos({L("--demo"), L("10"), L("--produtos"), L("70")})).codigo, 0);
    EXPECT_EQ(linhas(dados(), L("produtos")), 70);
    ASSERT_TRUE(QFile::exists(QDir(pastaEstacao()).filePath(L("LEIA-ME.txt"))));
    // --recria alone, without --demo: the data is rebuilt empty except for the reference tables.
    const Execucao e = executa(argumentos({L("--recria")}));
    ASSERT_EQ(e.codigo, 0) << texto(e);
    // The demo's users are gone, and the drawn password is written nowhere.
    EXPECT_FALSE(QFile::exists(QDir(pastaEstacao()).filePath(L("LEIA-ME.txt"))));
    EXPECT_EQ(linhas(dados(), L("cliente")), 0);
    EXPECT_EQ(linhas(dados(), L("cr")), 0);
    // The municipality list is reloaded even without demo data.
    EXPECT_EQ(linhas(dados(), L("cidades")), 5570);
    EXPECT_EQ(linhas(estacao(), L("path")), 1);

    // Only the administrator, with every right and the password shown once on the screen.
    ASSERT_EQ(linhas(dados(), L("funcion")), 1);
    const QString senha =
        dados().scalar(L("SELECT senha FROM funcion WHERE codenome = 'ADMIN'")).toString();
    // Eight uppercase letters or digits, and the same text must follow "usuário ADMIN, senha " in
    // the tool's output.
    EXPECT_TRUE(QRegularExpression(L("^[A-Z0-9]{8}$")).match(senha).hasMatch())
        << senha.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("usuário ADMIN, senha ") + senha)) << texto(e);
    EXPECT_EQ(dados().scalar(L("SELECT count(*) FROM acessos WHERE codigo = 1")).toLongLong(),
              linhas(dados(), L("acesso")));
    // The company's counters start from nothing, pointing at accounts that exist.
    EXPECT_EQ(dados().scalar(L("SELECT movimento FROM sistema")).toLongLong(), 0);
    // The cash-account pointer in sistema must name exactly one existing account.
    EXPECT_EQ(dados()
                  .scalar(L("SELECT count(*) FROM contas WHERE codigo = (SELECT contacaixa "
                            "FROM sistema)"))
                  .toInt(),
              1);
}

TEST_P(Instalacao, AStoppedOrKilledSetupChangesNothing)
{
    const QString sqlite = QDir(pastaDados()).filePath(L("dados.sqlite"));
    const QString estacaoSqlite = QDir(pastaEstacao()).filePath(L("estacao.sqlite"));

    // Ctrl-C or a shutdown: the tool undoes what it did and says so.
    const Execucao parada = executa(argumentos({L("--demo"), L("10")}), L("cr:TERM"));
    EXPECT_EQ(parada.codigo, 1) << texto(parada);
    EXPECT_TRUE(parada.erro.contains(L("interrompida"))) << texto(parada);
    EXPECT_TRUE(parada.erro.contains(QStringLiteral("nada foi alterado"))) << texto(parada);
    // A stopped run leaves no workstation file, and either no shared tables (PostgreSQL) or no
    // data file (SQLite).
    EXPECT_FALSE(QFileInfo::exists(estacaoSqlite));
    if (pg())
        EXPECT_EQ(tabelasNoBanco(), 0);
    else
        EXPECT_FALSE(QFileInfo::exists(sqlite));
    // Drops any connection the checks above opened, so later checks see the state after the next
    // run.
    m_dados.reset();

    // A kill while loading: the program says the setup did not finish, nothing of it stands in the
    // way, and a plain second run makes it.
    const Execucao morta = executa(argumentos({L("--demo"), L("10")}), L("cr"));
    EXPECT_EQ(morta.codigo, -1) << texto(morta);
    // After the kill, starting the program on the workstation reports an unfinished install and
    // names --recria, and no shared table is left.
    const QString erro = erroAoAbrir(pastaEstacao());
    EXPECT_TRUE(erro.contains(QStringLiteral("A instalação desta estação não foi concluída")))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(L("--recria"))) << erro.toStdString();
    EXPECT_EQ(tabelasNoBanco(), 0);
    m_dados.reset();
    // A plain rerun succeeds over the killed run's leftovers, and the program then starts with no
    // error.
    const Execucao refeita = executa(argumentos({L("--demo"), L("10")}));
    ASSERT_EQ(refeita.codigo, 0) << texto(refeita);
    EXPECT_EQ(erroAoAbrir(pastaEstacao()), QString());

    // A kill while writing the workstation, on a setup made again over a finished one: the
    // finished one stands, whole.
    const Execucao recriada =
        executa(argumentos({L("--recria"), L("--demo"), L("20")}), L("estacao"));
    EXPECT_EQ(recriada.codigo, -1) << texto(recriada);
    EXPECT_EQ(erroAoAbrir(pastaEstacao()), QString());
    EXPECT_EQ(linhas(dados(), L("cliente")), 10);
    EXPECT_EQ(linhas(estacao(), L("path")), 1);
}

// What a setup left half made before it marked its end (or a kill in an earlier version of the
// tool): the program and the tool say so, and a word index that was not finished is not read.
TEST_P(Instalacao, AHalfMadeDatabaseIsSaidSoAndItsUnfinishedWordIndexIsNotRead)
{
    ASSERT_EQ(executa(argumentos({L("--demo"), L("50")})).codigo, 0);
    Database &db = dados();
    const TableDef &cliente = *esquema::tabela(u"cliente");

    // The rows a word search must find, as the search itself decides.
    const QString palavra =
        db.scalar(L("SELECT nome FROM cliente WHERE codigo = 7")).toString().section(L(" "), 0, 0);
    const QString padrao = palavra.left(3) + L("*");
    int esperadas = 0;
    QSqlQuery q = db.exec(L("SELECT nome FROM cliente"));
    while (q.next())
        esperadas += textSearchMatches(padrao, q.value(0).toString()) ? 1 : 0;
    ASSERT_GT(esperadas, 0);
    // Each call opens a new connection and a filtered Tabela on cliente and returns how many rows
    // the textsearch filter yields.
    const auto achadas = [&] {
        Database conexao; // a connection of its own: what exists is asked once per connection
        conexao.open(db.settings());
        Tabela t(conexao, cliente, [](QStringView n) { return esquema::tabela(n); });
        t.setFilter(L("textsearch('") + padrao + L("' in nome)"));
        t.setFiltered(true);
        t.open();
        return t.recordCount();
    };
    EXPECT_EQ(achadas(), esperadas);

    // The index emptied and its mark gone, as a build cut short leaves it.
    const QString indice = textIndexName(cliente, db.engine());
    // PostgreSQL empties the index with DELETE; SQLite empties it by inserting its 'delete-all'
    // command row.
    if (pg())
        db.exec(L("DELETE FROM ") + quoteIdentifier(indice));
    else
        db.exec(L("INSERT INTO ") + quoteIdentifier(indice) + L("(") + quoteIdentifier(indice) +
                L(") VALUES ('delete-all')"));
    db.exec(L("DROP VIEW ") + quoteIdentifier(textIndexMarkName(cliente, db.engine())));
    // With the index empty and its mark view dropped, the search must still find the same rows, so
    // it cannot be reading the emptied index.
    EXPECT_EQ(achadas(), esperadas);

    // No completion mark on the shared tables, then none on the workstation.
    struct {
        const char *apaga;
        bool daEstacao;
        const char *programa;
        const char *ferramenta;
    } const casos[] = {
        {"DELETE FROM tesorel_versao", false, "A instalação do banco de dados não foi concluída",
         "marca de instalação concluída"},
        {"DELETE FROM path", true, "A instalação desta estação não foi concluída",
         "a estação ficou sem a sua configuração"},
    };
    // The cases run in order on the same install, and nothing is restored after the second.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.apaga);
        (c.daEstacao ? estacao() : dados()).exec(L(c.apaga));
        const QString erro = erroAoAbrir(pastaEstacao());
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.programa))) << erro.toStdString();
        EXPECT_TRUE(erro.contains(L("--recria"))) << erro.toStdString();
        // Without --recria, a rerun over a half-made install must exit 1, say the previous install
        // did not finish, and name what is missing.
        const Execucao e = executa(argumentos());
        EXPECT_EQ(e.codigo, 1) << texto(e);
        EXPECT_TRUE(e.erro.contains(QStringLiteral("A instalação anterior não terminou")))
            << texto(e);
        EXPECT_TRUE(e.erro.contains(QString::fromUtf8(c.ferramenta))) << texto(e);
        EXPECT_TRUE(e.erro.contains(L("--recria"))) << texto(e);
        // A version row goes back in after the first case, so the second case meets only the
        // missing path row.
        if (!c.daEstacao)
            dados().exec(L("INSERT INTO tesorel_versao (versao) VALUES (1)"));
    }
}

// Every TEST_P above runs once per engine from ambosMotores, named by nomeMotor.
INSTANTIATE_TEST_SUITE_P(Motores, Instalacao, teste::ambosMotores(), teste::nomeMotor);

TEST(InstalacaoFalha, BadArgumentsAndABadListLeaveNothingBehind)
{
    // --help exits 0 and mentions both --recria and PGPASSWORD.
    const Execucao ajuda = executa({L("--help")});
    EXPECT_EQ(ajuda.codigo, 0);
    EXPECT_TRUE(ajuda.saida.contains(L("--recria"))) << texto(ajuda);
    EXPECT_TRUE(ajuda.saida.contains(L("PGPASSWORD"))) << texto(ajuda);

    QTemporaryDir pasta(QDir::current().filePath(L("falha_XXXXXX")));
    const QString estacao = pasta.filePath(L("estacao"));
    const QString dados = pasta.filePath(L("dados"));
    // Each bad command line must exit 2 and name the problem; --demo followed directly by
    // --titulos is accepted without a count, and --titulos 99 is refused for being below 100.
    struct {
        QStringList argumentos;
        int codigo;
        const char *mensagem;
    } const casos[] = {
        {{L("--workdir"), estacao}, 2, "--dados"},
        {{L("--workdir"), estacao, L("--dados"), dados, L("--xyz")}, 2, "--xyz"},
        {{L("--workdir"), estacao, L("--dados"), dados, L("--demo"), L("5")}, 2, "pelo menos 10"},
        {{L("--workdir"), estacao, L("--dados"), dados, L("--demo"), L("--titulos"), L("99")},
         2,
         "pelo menos 100"},
        {{L("--workdir"), estacao, L("--dados"), dados, L("--titulos"), L("1000")},
         2,
         "só com --demo"},
        {{L("--workdir"), estacao, L("--dados"), dados, L("--demo"), L("10"), L("--produtos"),
          L("59")},
         2,
         "pelo menos 60"},
        {{L("--workdir"), estacao, L("--dados"), dados, L("--produtos"), L("100")}, 2, "--demo"},
        {{L("--workdir"), estacao, L("--pg"), L("host=127.0.0.1 dbname=x user=y sslmode=off")},
         2,
         "sslmode"},
    };
    for (const auto &c : casos) {
        const Execucao e = executa(c.argumentos);
        EXPECT_EQ(e.codigo, c.codigo) << texto(e);
        EXPECT_TRUE(e.erro.contains(QString::fromUtf8(c.mensagem))) << texto(e);
    }

    // A malformed municipality list stops the setup before any database is made.
    const QString lista = pasta.filePath(L("municipios.tsv"));
    QFile f(lista);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("id\tcodigouf\tuf\tnome\n3550308\t35\tSP\tS\xc3\xa3o Paulo\n12345\t35\tSP\tCurta\n");
    f.close();
    const Execucao e =
        executa({L("--workdir"), estacao, L("--dados"), dados, L("--municipios"), lista});
    EXPECT_EQ(e.codigo, 1) << texto(e);
    EXPECT_TRUE(e.erro.contains(L("linha 3"))) << texto(e);
    EXPECT_FALSE(QFileInfo::exists(QDir(dados).filePath(L("dados.sqlite"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(estacao).filePath(L("estacao.sqlite"))));

    // A list of one city is loaded as given.
    QFile f2(lista);
    ASSERT_TRUE(f2.open(QIODevice::WriteOnly));
    // CRLF line endings are accepted, and the accented name is stored uppercase without its
    // accent, as SAO PAULO.
    f2.write("id\tcodigouf\tuf\tnome\r\n3550308\t35\tSP\tS\xc3\xa3o Paulo\r\n");
    f2.close();
    const Execucao ok =
        executa({L("--workdir"), estacao, L("--dados"), dados, L("--municipios"), lista});
    ASSERT_EQ(ok.codigo, 0) << texto(ok);
    Database db;
    ConnectionSettings s;
    s.sqliteFile = QDir(dados).filePath(L("dados.sqlite"));
    db.open(s);
    EXPECT_EQ(db.scalar(L("SELECT cidade || '/' || id FROM cidades")).toString(),
              L("SAO PAULO/3550308"));
}

TEST(InstalacaoFalha, RefusesADatabaseThatIsNotUtf8)
{
    // Needs a PostgreSQL server: skipped when none is set up, unless TESOREL_PG_OBRIGATORIO makes
    // that a failure.
    const ConnectionSettings admin = teste::servidorPg();
    if (admin.host.isEmpty()) {
        if (qEnvironmentVariableIsSet("TESOREL_PG_OBRIGATORIO"))
            FAIL() << "PostgreSQL is required in this run but not reachable";
        GTEST_SKIP() << "no PostgreSQL server (TESOREL_PG)";
    }
    // The process id in the name keeps concurrent runs from sharing a database.
    const QString nome = L("t_latin1_") + QString::number(QCoreApplication::applicationPid());
    {
        Database d;
        d.open(admin);
        // A LATIN1 database must be built from template0, since PostgreSQL allows a different
        // encoding only from that template.
        d.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' "
                              "TEMPLATE template0")
                   .arg(nome));
    }
    QTemporaryDir pasta(QDir::current().filePath(L("latin1_XXXXXX")));
    const Execucao e = executa({L("--workdir"), pasta.path(), L("--pg"),
                                QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                                    .arg(admin.host)
                                    .arg(admin.port)
                                    .arg(nome, admin.user)});
    // The tool must refuse with code 1, mention UTF8, write no workstation file and create no
    // table in the current schema.
    EXPECT_EQ(e.codigo, 1) << texto(e);
    EXPECT_TRUE(e.erro.contains(L("UTF8"))) << texto(e);
    EXPECT_FALSE(QFileInfo::exists(QDir(pasta.path()).filePath(L("estacao.sqlite"))));
    {
        ConnectionSettings s = admin;
        s.database = nome;
        Database d;
        d.open(s);
        EXPECT_EQ(d.scalar(L("SELECT count(*) FROM information_schema.tables WHERE table_schema "
                             "= current_schema()"))
                      .toInt(),
                  0);
    }
    Database d;
    d.open(admin);
    // WITH (FORCE) ends any other sessions still on the database so the drop does not fail.
    d.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
}

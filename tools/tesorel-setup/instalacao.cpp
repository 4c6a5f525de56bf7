#include "tools/tesorel-setup/instalacao.h"

#include "common/relogio.h"
#include "data/schema/esquema.h"
#include "platform/store/ddl.h"
#include "platform/store/textsearch.h"
#include "tools/tesorel-setup/cadastros.h"
#include "tools/tesorel-setup/demo.h"
#include "tools/tesorel-setup/gravador.h"
#include "tools/tesorel-setup/interrupcao.h"
#include "tools/tesorel-setup/municipios.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

using namespace tesorel::store;

namespace {

QString L(const char *t)
{
    return QString::fromLatin1(t);
}

QStringList nomesDasTabelas(const QList<TableDef> &tabelas)
{
    QStringList r;
    for (const TableDef &t : tabelas)
        r << t.name;
    return r;
}

QStringList tabelasExistentes(Database &db)
{
    const QString sql = db.engine() == Engine::SQLite
                            ? L("SELECT name FROM sqlite_master WHERE type = 'table'")
                            : L("SELECT table_name FROM information_schema.tables "
                                "WHERE table_schema = current_schema()");
    QSqlQuery q = db.exec(sql);
    QStringList r;
    while (q.next())
        r << q.value(0).toString().toLower();
    return r;
}

// The tables of `nossas` that the database already holds.
QStringList jaExistem(Database &db, const QList<TableDef> &nossas)
{
    const QStringList existentes = tabelasExistentes(db);
    QStringList r;
    for (const TableDef &t : nossas)
        if (existentes.contains(t.name))
            r << t.name;
    return r;
}

// All or nothing: on PostgreSQL a view of another program over one of the tables stops the drop
// (no CASCADE takes the other program's objects along) and nothing is dropped.
void apaga(Database &db, const QStringList &tabelas)
{
    Transacao t(db);
    for (const QString &tabela : tabelas) {
        db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + quoteIdentifier(tabela));
        // The word index of a table is a table of its own (and on PostgreSQL a trigger function).
        if (const TableDef *def = esquema::tabela(tabela);
            def != nullptr && !def->textIndex.isEmpty()) {
            const QStringList indices = QStringList{textIndexName(*def, db.engine())} +
                                        textIndexFormerNames(*def, db.engine());
            for (const QString &indice : indices)
                db.exec(QStringLiteral("DROP VIEW IF EXISTS ") +
                        quoteIdentifier(QString(indice + QStringLiteral("_completo"))));
            for (const QString &indice : indices) {
                db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + quoteIdentifier(indice));
                if (db.engine() == Engine::PostgreSQL)
                    db.exec(QStringLiteral("DROP FUNCTION IF EXISTS ") +
                            quoteIdentifier(QString(indice + QStringLiteral("_f"))) +
                            QStringLiteral("()"));
            }
        }
    }
    t.confirma();
}

// One database file or server database, written in one transaction from the first drop or create
// to the completion mark: a setup that fails or is killed leaves the database as it found it (the
// server or SQLite's journal undoes an unfinished transaction even when the program is gone).
struct Banco {
    Database db;
    QString arquivo; // SQLite
    bool arquivoNovo = false;

    void abreSqlite(const QString &caminho)
    {
        arquivo = caminho;
        arquivoNovo = !QFileInfo::exists(caminho);
        ConnectionSettings s;
        s.engine = Engine::SQLite;
        s.sqliteFile = caminho;
        s.mustExist = false;
        db.open(s);
    }

    void cria(const TableDef &t, bool comIndices)
    {
        db.exec(createTableStatement(t, db.engine()));
        if (comIndices)
            for (const QString &sql : createIndexStatements(t, db.engine()))
                db.exec(sql);
    }

    // After a failure: the transaction goes, and a file this run created is removed.
    void desfaz()
    {
        while (db.transactionDepth() > 0)
            db.rollback();
        db.close();
        if (arquivoNovo && !arquivo.isEmpty()) {
            QFile::remove(arquivo);
            QFile::remove(arquivo + QStringLiteral("-journal"));
        }
    }
};

// Whether a database holds a setup that did not finish: the tables are there but not the row that
// the setup writes last (the version row of the shared tables, the "path" row of a workstation).
bool incompleta(Database &db, const QStringList &existentes, const QString &marca)
{
    return existentes.contains(marca) &&
           !db.scalar(QStringLiteral("SELECT 1 FROM ") + quoteIdentifier(marca)).isValid();
}

// The demo users beside the demo workspace, as the package's demo launcher shows them. A real
// setup writes none: its administrator's password is shown once and kept nowhere, and the notes
// of a demo made in that folder before would name users that are gone.
// False when it could not be written (the databases are made all the same).
bool gravaLeiame(const QString &caminho, const QString &pasta, const QList<Usuario> &usuarios,
                 bool demo)
{
    const QString titulo = QStringLiteral("Tesorel: área de demonstração em ");
    if (!demo) {
        QFile velho(caminho);
        if (!velho.open(QIODevice::ReadOnly) ||
            !QString::fromUtf8(velho.readLine()).startsWith(titulo))
            return true; // none, or not ours
        velho.close();
        return velho.remove();
    }
    QString texto = titulo + pasta + QLatin1Char('\n');
    const QList<int> todos = codigosAcesso();
    for (const Usuario &u : usuarios)
        if (!u.codenome.isEmpty())
            texto += QStringLiteral("  Usuário: ") + u.codenome.leftJustified(8) +
                     QStringLiteral("Senha: ") + u.senha.leftJustified(8) + QLatin1Char('(') +
                     (u.acessos == todos ? QStringLiteral("acesso a tudo") : u.nome.toLower()) +
                     QStringLiteral(")\n");
    QSaveFile arquivo(caminho);
    return arquivo.open(QIODevice::WriteOnly) && arquivo.write(texto.toUtf8()) >= 0 &&
           arquivo.commit();
}

QString descricaoPg(const ConnectionSettings &s)
{
    return QStringLiteral("PostgreSQL, banco %1 em %2:%3 (usuário %4)")
        .arg(s.database, s.host)
        .arg(s.port)
        .arg(s.user);
}

void gravaCidades(Database &db, const QList<Municipio> &municipios)
{
    Gravador g(db, *esquema::tabela(u"cidades"),
               {L("id"), L("codigouf"), L("uf"), L("codigo"), L("cidade")});
    int codigo = 0;
    for (const Municipio &m : municipios)
        g.linha({m.id, m.codigouf, m.uf, ++codigo, m.cidade});
    g.concluir();
}

void gravaEstacao(Database &db, const Opcoes &o, const QString &pasta)
{
    // Remote mode without a documents folder keeps an empty text, not a null.
    const QString pastaDados = pasta.isEmpty() ? QStringLiteral("") : pasta;
    {
        Gravador g(db, *esquema::tabela(u"path"),
                   {L("dados"), L("local"), L("preview"), L("ipserver"), L("hostserver"),
                    L("banco"), L("portabanco"), L("user"), L("pw"), L("TA_Impressora_modelo"),
                    L("CAMERA_qualidade")});
        if (o.servidor)
            // The password never goes into the table: an empty one lets libpq take it from
            // ~/.pgpass or PGPASSWORD.
            g.linha({pastaDados, false, true, o.pg.host, o.pg.host, o.pg.database,
                     QString::number(o.pg.port), o.pg.user, QStringLiteral(""), 1, 30});
        else
            g.linha({pastaDados, true, true, QVariant(), QVariant(), QVariant(), QVariant(),
                     QVariant(), QStringLiteral(""), 1, 30});
        g.concluir();
    }
    pontodeparada(L("estacao"));
    {
        Gravador g(db, *esquema::tabela(u"configs"), {L("programa"), L("senha"), L("nome")});
        g.linha({L("FINANCEIRO"), true, L("Financeiro")});
        g.concluir();
    }
    // Printer models and their ESC/POS commands as decimal byte lists ("27#64" is ESC @).
    struct Modelo {
        const char *descricao;
        int largura, comprimido, avanco;
        const char *inicializar, *negritoOn, *negritoOff, *expandidoOn, *expandidoOff,
            *comprimidoOn, *comprimidoOff, *guilhotina, *gaveta, *beep;
    };
    const Modelo modelos[] = {
        {"EPSON TM-T20 80MM", 48, 64, 5, "27#64", "27#69#1", "27#69#0", "27#33#32", "27#33#0",
         "27#77#1", "27#77#0", "29#86#66#0", "27#112#0#50#250", ""},
        {"BEMATECH MP-4200 TH", 48, 64, 6, "27#64", "27#69", "27#70", "27#87#1", "27#87#0", "15",
         "18", "27#109", "27#118#140", "7"},
        {"ELGIN I9 80MM", 48, 64, 5, "27#64", "27#69#1", "27#69#0", "29#33#16", "29#33#0",
         "27#77#1", "27#77#0", "29#86#66#0", "27#112#0#25#250", "27#40#65#5#0#97#100#1#50"},
        {"DARUMA DR800", 48, 57, 5, "27#64", "27#69", "27#70", "27#87#1", "27#87#0", "15", "18",
         "27#109", "27#112", "7"},
        {"GENERICA ESC/POS 58MM", 32, 42, 4, "27#64", "27#69#1", "27#69#0", "27#33#32", "27#33#0",
         "27#77#1", "27#77#0", "29#86#66#0", "27#112#0#50#250", ""},
    };
    Gravador g(db, *esquema::tabela(u"iescpos"),
               {L("codigo"), L("descricao"), L("gaveta"), L("guilhotina"), L("avanco"), L("beep"),
                L("ativa_negrito"), L("desativa_negrito"), L("ativa_comprimido"),
                L("desativa_comprimido"), L("ativa_expandido"), L("desativa_expandido"),
                L("largura"), L("inicializar"), L("largura_comprimido")});
    int codigo = 0;
    auto t = [](const char *c) { return *c ? QVariant(QString::fromLatin1(c)) : QVariant(); };
    for (const Modelo &m : modelos)
        g.linha({++codigo, L(m.descricao), t(m.gaveta), t(m.guilhotina), m.avanco, t(m.beep),
                 t(m.negritoOn), t(m.negritoOff), t(m.comprimidoOn), t(m.comprimidoOff),
                 t(m.expandidoOn), t(m.expandidoOff), m.largura, t(m.inicializar), m.comprimido});
    g.concluir();
}

QString segundos(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

void instala(const Opcoes &o, QTextStream &saida)
{
    QElapsedTimer relogioTotal;
    relogioTotal.start();

    const QString pastaTrabalho = QDir(o.pastaTrabalho).absolutePath();
    if (!QDir().mkpath(pastaTrabalho))
        throw Terro(QStringLiteral("Não foi possível criar a pasta de trabalho ") + pastaTrabalho);
    QString pastaDados;
    if (!o.pastaDados.isEmpty()) {
        pastaDados = QDir(o.pastaDados).absolutePath();
        for (const char *sub : {"", "documentos", "imagens"})
            if (!QDir().mkpath(QDir(pastaDados).filePath(L(sub))))
                throw Terro(QStringLiteral("Não foi possível criar a pasta ") +
                            QDir(pastaDados).filePath(L(sub)));
    }

    // Read before anything is written: a bad list must not leave a half-made database.
    const QList<Municipio> municipios = leMunicipios(o.municipios);

    Banco dados;
    Banco estacao;
    try {
        if (o.servidor) {
            dados.db.open(o.pg);
            const QString codificacao =
                dados.db
                    .scalar(L("SELECT pg_encoding_to_char(encoding) FROM pg_database "
                              "WHERE datname = current_database()"))
                    .toString();
            if (codificacao != QLatin1String("UTF8"))
                throw Terro(QStringLiteral("O banco %1 usa a codificação %2; o Tesorel precisa de "
                                           "um banco em UTF8 (CREATE DATABASE ... ENCODING "
                                           "'UTF8' TEMPLATE template0)")
                                .arg(o.pg.database, codificacao));
        } else {
            dados.abreSqlite(QDir(pastaDados).filePath(L("dados.sqlite")));
        }
        estacao.abreSqlite(QDir(pastaTrabalho).filePath(L("estacao.sqlite")));

        const QStringList existentes = jaExistem(dados.db, esquema::compartilhadas());
        const QStringList existentesEstacao = jaExistem(estacao.db, esquema::locais());
        if (!existentes.isEmpty() || !existentesEstacao.isEmpty()) {
            if (!o.recria) {
                QString porque;
                if (incompleta(dados.db, existentes, L("tesorel_versao")))
                    porque =
                        QStringLiteral("o banco de dados não tem a marca de instalação concluída");
                else if (incompleta(estacao.db, existentesEstacao, L("path")) ||
                         (!existentes.isEmpty() && existentesEstacao.isEmpty() &&
                          !estacao.arquivoNovo))
                    porque = QStringLiteral("a estação ficou sem a sua configuração");
                if (!porque.isEmpty())
                    throw Terro(QStringLiteral("A instalação anterior não terminou (foi "
                                               "interrompida antes do fim): %1. Nada foi "
                                               "alterado. Para refazê-la, use --recria: as "
                                               "tabelas do Tesorel são apagadas e criadas de "
                                               "novo.")
                                    .arg(porque));
                QStringList onde;
                if (!existentes.isEmpty())
                    onde << QStringLiteral("o banco de dados (%1)")
                                .arg(QStringList(existentes.mid(0, 5)).join(L(", ")) +
                                     (existentes.size() > 5 ? L(", ...") : QString()));
                if (!existentesEstacao.isEmpty())
                    onde << QStringLiteral("a estação (%1)").arg(existentesEstacao.join(L(", ")));
                throw Terro(QStringLiteral("Já existem tabelas do Tesorel em %1. Nada foi "
                                           "alterado. Para apagá-las, com todos os dados, e "
                                           "criá-las de novo, use --recria.")
                                .arg(onde.join(L(" e "))));
            }
        }
        // Everything from here to the completion mark is one transaction on each database.
        dados.db.begin();
        estacao.db.begin();
        if (!existentes.isEmpty() || !existentesEstacao.isEmpty()) {
            apaga(dados.db, existentes);
            apaga(estacao.db, existentesEstacao);
            saida << QStringLiteral("Tabelas existentes a recriar (--recria): %1 no banco, %2 na "
                                    "estação; são apagadas quando a instalação terminar.\n")
                         .arg(existentes.size())
                         .arg(existentesEstacao.size());
            saida.flush();
        }

        // Tables first, indexes after the rows: loading into bare tables is several times faster.
        if (dados.db.engine() == Engine::PostgreSQL)
            for (const QString &sql : postgresFunctions())
                dados.db.exec(sql);
        for (const TableDef &t : esquema::compartilhadas())
            dados.cria(t, false);
        for (const TableDef &t : esquema::locais())
            estacao.cria(t, true);

        gravaCidades(dados.db, municipios);

        const Empresa empresa = empresaPadrao();
        QList<Usuario> usuarios;
        QList<Conta> contas = contasPadrao();
        QList<Centro> centros = centrosPadrao();
        Contadores contadores;
        QList<QPair<QString, qint64>> linhasDemo;
        qint64 msDemo = 0;
        if (o.demo > 0) {
            QElapsedTimer relogioDemo;
            relogioDemo.start();
            saida << QStringLiteral("Gerando dados de demonstração (%1 clientes e "
                                    "fornecedores%2)...\n")
                         .arg(o.demo)
                         .arg(o.titulos > 0
                                  ? QStringLiteral(", %1 títulos a receber").arg(o.titulos)
                                  : QString());
            saida.flush();
            Demo demo(dados.db, municipios, o.demo, o.titulos, hoje(), empresa, o.produtos);
            demo.grava([&](const QString &tabela, qint64 linhas) {
                pontodeparada(tabela);
                verificainterrupcao();
                linhasDemo << qMakePair(tabela, linhas);
                saida << QStringLiteral("  %1: %2 linhas (%3 s)\n")
                             .arg(tabela)
                             .arg(linhas)
                             .arg(segundos(relogioDemo.elapsed()));
                saida.flush();
            });
            usuarios = demo.usuarios();
            contas = demo.contas();
            centros = demo.centros();
            contadores = demo.contadores();
            msDemo = relogioDemo.elapsed();
        } else {
            usuarios << administrador(senhaSorteada());
        }
        gravaAcessos(dados.db);
        gravaUsuarios(dados.db, usuarios, empresa.filial);
        gravaContas(dados.db, contas);
        gravaCentros(dados.db, centros);
        gravaFormas(dados.db);
        gravaSistema(dados.db, empresa, contadores);
        verificainterrupcao();

        QElapsedTimer relogioIndices;
        relogioIndices.start();
        for (const TableDef &t : esquema::compartilhadas()) {
            for (const QString &sql : createIndexStatements(t, dados.db.engine()))
                dados.db.exec(sql);
            for (const QString &sql : syncKeyStatements(t, dados.db.engine()))
                dados.db.exec(sql);
            verificainterrupcao();
        }
        if (dados.db.engine() == Engine::SQLite)
            dados.db.exec(L("ANALYZE"));
        // The completion marks, last: the program and a later setup take a database whose version
        // table has no row, or a workstation without its "path" row, for a setup that did not
        // finish. Both are committed together, after everything else.
        {
            Gravador g(dados.db, *esquema::tabela(u"tesorel_versao"), {L("versao")});
            g.linha({esquema::versao});
            g.concluir();
        }
        gravaEstacao(estacao.db, o, pastaDados);
        verificainterrupcao();
        dados.db.commit();
        estacao.db.commit();
        // What follows can be cut short at no harm: the default signal handling comes back.
        terminainterrupcoes();
        if (dados.db.engine() == Engine::PostgreSQL) {
            // Outside any transaction: statistics, and the visibility that lets sums and lists be
            // read from their indexes alone.
            saida << QStringLiteral("Atualizando as estatísticas do banco...\n");
            saida.flush();
            dados.db.exec(L("VACUUM (ANALYZE)"));
        }
        const qint64 msIndices = relogioIndices.elapsed();
        const QString leiame = QDir(pastaTrabalho).filePath(L("LEIA-ME.txt"));
        const bool leiameOk = gravaLeiame(leiame, pastaTrabalho, usuarios, o.demo > 0);

        // --- What was made ---
        saida << QStringLiteral("\nInstalação concluída em %1 s.\n")
                     .arg(segundos(relogioTotal.elapsed()));
        if (o.servidor)
            saida << QStringLiteral("  Banco de dados: %1\n").arg(descricaoPg(o.pg));
        else
            saida << QStringLiteral("  Banco de dados: SQLite %1\n").arg(dados.arquivo);
        saida << QStringLiteral("    %1 tabelas e seus índices (esquema versão %2)\n")
                     .arg(esquema::compartilhadas().size())
                     .arg(esquema::versao);
        if (!pastaDados.isEmpty())
            saida << QStringLiteral("  Pasta de dados: %1 (com \"documentos\" e \"imagens\")\n")
                         .arg(pastaDados);
        saida << QStringLiteral("  Estação: %1 (%2)\n")
                     .arg(estacao.arquivo, nomesDasTabelas(esquema::locais()).join(L(", ")));
        saida << QStringLiteral("  Municípios: %1\n").arg(municipios.size());
        saida << QStringLiteral("  Empresa: %1 - CNPJ %2\n").arg(empresa.razao, empresa.cnpj);
        if (o.demo > 0) {
            qint64 total = 0;
            for (const auto &l : linhasDemo)
                total += l.second;
            saida << QStringLiteral("  Dados de demonstração: %1 linhas em %2 tabelas, %3 s "
                                    "(índices e estatísticas: %4 s)\n")
                         .arg(total)
                         .arg(linhasDemo.size())
                         .arg(segundos(msDemo), segundos(msIndices));
        }
        saida << QStringLiteral("Usuários:\n");
        for (const Usuario &u : usuarios)
            if (!u.codenome.isEmpty())
                saida << QStringLiteral("  %1 %2: usuário %3, senha %4\n")
                             .arg(u.codigo)
                             .arg(u.nome, u.codenome, u.senha);
        if (o.demo == 0)
            saida << QStringLiteral("A senha do administrador foi sorteada agora e não será "
                                    "mostrada de novo: anote-a.\n");
        else
            saida << QStringLiteral("Atenção: as senhas de demonstração são conhecidas; não use "
                                    "este banco com dados reais.\n");
        if (o.demo > 0 && leiameOk)
            saida << QStringLiteral("Os usuários de demonstração estão em %1.\n").arg(leiame);
        else if (!leiameOk)
            saida << QStringLiteral("Aviso: não foi possível %1 %2.\n")
                         .arg(o.demo > 0 ? L("gravar") : L("apagar"), leiame);
        saida.flush();
    } catch (...) {
        dados.desfaz();
        estacao.desfaz();
        throw;
    }
}

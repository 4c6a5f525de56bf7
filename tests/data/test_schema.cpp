// The suite's tables as described once, created on both engines from that description.
#include "data/schema/esquema.h"
#include "platform/store/ddl.h"
#include "platform/store/values.h"
#include "tests/support/bancos.h"

#include <QByteArray>
#include <QDate>
#include <QSet>
#include <QTime>

using namespace tesorel::store;

namespace {

// Shared tables followed by the workstation's local ones: the full set that the checks and the
// schema creation run over.
QList<TableDef> todas()
{
    return esquema::compartilhadas() + esquema::locais();
}

// Shorthand for a Latin-1 literal, used for plain text only; the accented strings in these tests
// are built with QStringLiteral instead.
QString L(const char *t)
{
    return QString::fromLatin1(t);
}

} // namespace

// Checks each table description against itself, without a database: its name, key, columns and
// indexes must agree with one another.
TEST(Esquema, EveryDescriptionHoldsTogether)
{
    QSet<QString> nomes;
    for (const TableDef &t : todas()) {
        SCOPED_TRACE(t.name.toStdString());
        // Table names are kept in lower case, and a name may appear only once across the two
        // lists.
        EXPECT_EQ(t.name, t.name.toLower());
        EXPECT_FALSE(nomes.contains(t.name)) << "table declared twice";
        nomes.insert(t.name);

        // The key must name one of the table's columns, and that column must be of the
        // self-numbering kind.
        const FieldDef *chave = t.field(t.key);
        ASSERT_NE(chave, nullptr) << "key is no column";
        EXPECT_EQ(chave->type, FieldType::AutoInc);
        // A table with a surrogate key lists that key, rid, as its first column.
        if (t.hasSurrogateKey()) {
            EXPECT_EQ(t.fields.first().name, L("rid"));
        }

        QSet<QString> colunas;
        for (const FieldDef &f : t.fields) {
            // Column names are compared in lower case, so two columns that differ only in case
            // count as a duplicate.
            EXPECT_FALSE(colunas.contains(f.name.toLower())) << f.name.toStdString();
            colunas.insert(f.name.toLower());
            // A text column's size ends up in varchar(n), so it must be positive.
            if (f.type == FieldType::Text || f.type == FieldType::FixedText) {
                EXPECT_GT(f.size, 0) << f.name.toStdString();
            }
            // Together with the key check above, this leaves exactly one auto-numbered column per
            // table: the key.
            if (f.type == FieldType::AutoInc) {
                EXPECT_EQ(f.name, t.key) << "only the key numbers itself";
            }
        }
        QSet<QString> indices;
        // Index names are unique within a table, each index lists at least one column, and every
        // listed column exists in the table.
        for (const IndexDef &i : t.indexes) {
            EXPECT_FALSE(indices.contains(i.name)) << i.name.toStdString();
            indices.insert(i.name);
            ASSERT_FALSE(i.fields.isEmpty()) << i.name.toStdString();
            for (const QString &c : i.fields)
                EXPECT_NE(t.field(c), nullptr) << i.name.toStdString() << ": " << c.toStdString();
        }
    }

    // The workstation keeps its own four tables; everything else is shared.
    QStringList locais;
    for (const TableDef &t : esquema::locais())
        locais << t.name;
    // The comparison is ordered, so the local list must hold these four names in this order.
    EXPECT_EQ(locais, (QStringList{L("path"), L("configs"), L("iescpos"), L("resumod")}));

    // Looked up in any case, from either list; an unknown name is nobody.
    ASSERT_NE(esquema::tabela(u"CR"), nullptr);
    // The lookup ignores case and searches both lists: CR finds cr among the shared tables, and
    // Path finds path among the local ones.
    EXPECT_EQ(esquema::tabela(u"CR")->name, L("cr"));
    ASSERT_NE(esquema::tabela(u"Path"), nullptr);
    EXPECT_EQ(esquema::tabela(u"nada"), nullptr);
}

// Pins the keys, indexes and column types that other code relies on, so a change in the
// descriptions shows up here by table and name.
TEST(Esquema, KeysIndexesAndColumnsTheWindowsRelyOn)
{
    struct {
        const char *tabela;
        const char *chave;
    } const chaves[] = {{"cliente", "codigo"}, {"cr", "nro"},       {"cp", "nro"},
                        {"caixa", "nro"},      {"despesas", "nro"}, {"balanco", "numero"},
                        {"pdv", "numero"},     {"cupom", "numero"}, {"cupom1", "item"},
                        {"iescpos", "codigo"}, {"cr1", "rid"},      {"sistema", "rid"},
                        {"path", "rid"}};
    // Each table must exist and have exactly this key; cr1, sistema and path are keyed by the
    // surrogate rid.
    for (const auto &c : chaves) {
        const TableDef *t = esquema::tabela(QString::fromLatin1(c.tabela));
        ASSERT_NE(t, nullptr) << c.tabela;
        EXPECT_EQ(t->key, L(c.chave)) << c.tabela;
    }
    struct {
        const char *tabela;
        const char *indice;
        const char *primeiroCampo;
    } const indices[] = {
        {"cliente", "nome", "nome"},
        {"cliente", "cnpj", "cnpj"},
        {"cliente", "fantasia", "fantasia"},
        {"cidades", "cidade", "cidade"},
        {"cr1", "numero", "numero"},
        {"cp", "documento", "documento"},
        {"cp", "vencimento", "vencimento"},
        {"cp", "dtbaixa", "dtbaixa"},
        {"cr", "vencimento", "vencimento"},
        {"cr", "valor", "valor"},
        {"caixa", "data", "data"},
        {"despesas", "funcion", "codigo_funcionario"},
        {"balanco", "data", "data"},
        {"produtos", "similar", "similar"},
        {"produtos", "barra", "barra"},
        {"funcion", "nome", "nome"},
        {"funcion1", "codigo_funcion", "codigo_funcion"},
        {"acessos", "codigo", "codigo"},
        {"cliente1", "codigo", "codigo"},
        {"cliente2", "codigo", "codigo"},
        {"pdv1", "numero", "numero"},
        {"cc", "descricao", "descricao"},
    };
    // Indexes are looked up by their short name, and only their first column is checked;
    // produtos.similar, for instance, also holds codigo after similar, as the DDL test shows.
    for (const auto &i : indices) {
        const IndexDef *d =
            esquema::tabela(QString::fromLatin1(i.tabela))->index(QString::fromLatin1(i.indice));
        ASSERT_NE(d, nullptr) << i.tabela << "." << i.indice;
        EXPECT_EQ(d->fields.first(), L(i.primeiroCampo)) << i.tabela << "." << i.indice;
    }
    // Columns read by later windows besides the register tables' own lists.
    struct {
        const char *tabela;
        const char *coluna;
        FieldType tipo;
    } const colunas[] = {
        {"cliente", "profissao", FieldType::Text},
        {"cliente", "obs", FieldType::Memo},
        {"cliente", "im", FieldType::Text},
        {"caixa", "exportado", FieldType::Boolean},
        {"cr", "nosso_numero", FieldType::Integer},
        {"cr", "remessa_numero", FieldType::Integer},
        {"produtos", "aplicacao", FieldType::Memo},
        {"ficha", "debito_liquido", FieldType::Float},
        {"ficha", "credito_liquido", FieldType::Float},
        {"ficha", "baixado", FieldType::Boolean},
        {"compra", "arquivo_xml", FieldType::Text},
        {"cupom", "turno_numero", FieldType::Integer},
        {"despesas", "foto", FieldType::Blob},
        {"tesorel_versao", "versao", FieldType::Integer},
    };
    // Each column must exist with the given type, for example despesas.foto as a Blob and
    // ficha.baixado as a Boolean.
    for (const auto &c : colunas) {
        const FieldDef *f =
            esquema::tabela(QString::fromLatin1(c.tabela))->field(QString::fromLatin1(c.coluna));
        ASSERT_NE(f, nullptr) << c.tabela << "." << c.coluna;
        EXPECT_EQ(f->type, c.tipo) << c.tabela << "." << c.coluna;
    }
    // Lookups and calculated fields are the datasets' business, never columns.
    for (const char *c : {"corrigido", "atraso", "descstatus", "desccc", "endereconro"})
        EXPECT_EQ(esquema::tabela(u"cr")->field(QString::fromLatin1(c)), nullptr) << c;
    // The same holds for sistema's endereco_completo.
    EXPECT_EQ(esquema::tabela(u"sistema")->field(u"endereco_completo"), nullptr);
}

// Checks the text of the generated statements without running them: quoted names, per-engine key
// numbering, collation, and the order of table, word index, trigger and indexes.
TEST(Ddl, StatementsQuoteNamesAndPrefixIndexes)
{
    const TableDef *produtos = esquema::tabela(u"produtos");
    // The key column opens the CREATE TABLE as an identity column on PostgreSQL, and as an
    // autoincrement primary key on SQLite.
    const QStringList pg = createTableStatements(*produtos, Engine::PostgreSQL);
    // After the table: the word index of the memo, the numbering trigger and the indexes, which
    // keep nulls first, as SQLite does.
    EXPECT_TRUE(pg.first().startsWith(L("CREATE TABLE \"produtos\" (\"codigo\" integer generated "
                                        "by default as identity primary key")));
    // Text columns carry the C collation on PostgreSQL, so they order byte by byte.
    EXPECT_TRUE(pg.first().contains(L("\"similar\" varchar(10) COLLATE \"C\"")));
    EXPECT_TRUE(pg.contains(
        L("CREATE INDEX \"produtos_similar\" ON \"produtos\" (\"similar\" NULLS FIRST, \"codigo\" "
          "NULLS FIRST)")));
    const QString palavras = textIndexName(*produtos, Engine::PostgreSQL);
    // The word index takes its name from textIndexName and covers the p_produto column with a gin
    // index.
    EXPECT_TRUE(pg.contains(
        L("CREATE INDEX \"%1_produto\" ON \"%1\" USING gin (\"p_produto\")").arg(palavras)));
    const auto numeracao = std::find_if(pg.cbegin(), pg.cend(), [](const QString &c) {
        return c.startsWith(L("CREATE TRIGGER \"produtos_numeracao\" AFTER INSERT"));
    });
    ASSERT_NE(numeracao, pg.cend());
    // Everything after the trigger must be an index of this table, and the count must equal the
    // declared indexes, so none is missing or repeated there.
    for (auto it = numeracao + 1; it != pg.cend(); ++it) // then only the indexes
        EXPECT_TRUE(it->startsWith(L("CREATE INDEX \"produtos_"))) << it->toStdString();
    EXPECT_EQ(pg.cend() - numeracao - 1, produtos->indexes.size());
    const QStringList sqlite = createTableStatements(*produtos, Engine::SQLite);
    EXPECT_TRUE(sqlite.first().startsWith(L("CREATE TABLE \"produtos\" (\"codigo\" integer "
                                            "primary key autoincrement, \"ref\" varchar(20)")));
    // SQLite gets no COLLATE clause.
    EXPECT_FALSE(sqlite.first().contains(L("COLLATE")));
    // The textsearch function goes with the schema on PostgreSQL only.
    const QStringList esquemaPg = createSchemaStatements({*produtos}, Engine::PostgreSQL);
    EXPECT_TRUE(esquemaPg.first().contains(L("FUNCTION textsearch")));
    // On SQLite, the schema for one table is just that table's own statements, since the
    // textsearch function is added only on PostgreSQL.
    EXPECT_EQ(createSchemaStatements({*produtos}, Engine::SQLite), sqlite);
}

class EsquemaNoBanco : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_banco = std::make_unique<teste::BancoTeste>(GetParam());
        EXIGE_BANCO(*m_banco);
    }
    Database &db() { return m_banco->db(); }
    // True when the parameter is PostgreSQL; the tests below branch on it for the engine's catalog
    // queries and type names.
    bool pg() const { return GetParam() == Engine::PostgreSQL; }

    std::unique_ptr<teste::BancoTeste> m_banco;
};

// Creates the whole schema, then reads each table back from the engine's catalog: its columns,
// their types and collations, and its index names.
TEST_P(EsquemaNoBanco, WholeSchemaIsCreatedWithEveryIndex)
{
    for (const QString &sql : createSchemaStatements(todas(), GetParam()))
        db().exec(sql);

    for (const TableDef &t : todas()) {
        SCOPED_TRACE(t.name.toStdString());
        // Every declared column is there, and no other.
        QStringList colunas;
        // Both queries return column names in declaration order, so comparing them with the
        // declared names in lower case also checks their order.
        QSqlQuery q =
            pg() ? db().exec(L("SELECT column_name FROM information_schema.columns "
                               "WHERE table_schema = current_schema() AND "
                               "table_name = ? ORDER BY ordinal_position"),
                             {t.name})
                 : db().exec(L("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {t.name});
        while (q.next())
            colunas << q.value(0).toString();
        QStringList esperadas;
        for (const FieldDef &f : t.fields)
            esperadas << f.name.toLower();
        EXPECT_EQ(colunas, esperadas);

        // Types as the engine reports them; on PostgreSQL every text orders byte by byte.
        QSqlQuery qt = pg()
                           ? db().exec(L("SELECT column_name, data_type, character_maximum_length, "
                                         "collation_name FROM information_schema.columns WHERE "
                                         "table_schema = current_schema() AND table_name = ?"),
                                       {t.name})
                           : db().exec(L("SELECT name, type FROM pragma_table_info(?)"), {t.name});
        while (qt.next()) {
            const FieldDef *f = t.field(qt.value(0).toString());
            ASSERT_NE(f, nullptr);
            QString tipo = qt.value(1).toString().toLower(); // SQLite upper-cases some
            // PostgreSQL reports a varchar as character varying, with its length in a separate
            // column; the two are joined here to match SQLite's varchar(n) form.
            if (pg() && tipo == QLatin1String("character varying"))
                tipo = QStringLiteral("varchar(%1)").arg(qt.value(2).toInt());
            const char *esperado = "";
            // Expected type for each field type and engine; SQLite keeps booleans as integer, and
            // dates and times as text.
            switch (f->type) {
            case FieldType::Text:
            case FieldType::FixedText:
                // The declared size is replaced by n, so a Text of size 60 reported as varchar(60)
                // compares as varchar(n).
                tipo.replace(QString::number(f->size), L("n"));
                esperado = "varchar(n)";
                break;
            case FieldType::Memo:
                esperado = "text";
                break;
            case FieldType::Integer:
            case FieldType::AutoInc:
                esperado = "integer";
                break;
            case FieldType::Float:
                esperado = pg() ? "double precision" : "real";
                break;
            case FieldType::Boolean:
                esperado = pg() ? "boolean" : "integer";
                break;
            case FieldType::Date:
                esperado = pg() ? "date" : "text";
                break;
            case FieldType::Time:
                esperado = pg() ? "time without time zone" : "text";
                break;
            case FieldType::Blob:
                esperado = pg() ? "bytea" : "blob";
                break;
            }
            EXPECT_EQ(tipo, L(esperado)) << f->name.toStdString();
            // On PostgreSQL, each text-type column must report the C collation.
            if (pg() && isTextType(f->type)) {
                EXPECT_EQ(qt.value(3).toString(), L("C")) << f->name.toStdString();
            }
        }

        QStringList indices;
        QSqlQuery qi = pg() ? db().exec(L("SELECT indexname FROM pg_indexes WHERE schemaname = "
                                          "current_schema() AND tablename = ?"),
                                        {t.name})
                            : db().exec(L("SELECT name FROM sqlite_master WHERE type = 'index' "
                                          "AND tbl_name = ?"),
                                        {t.name});
        while (qi.next())
            indices << qi.value(0).toString();
        // Indexes are created under the table name, an underscore and the index name, for example
        // produtos_similar; only the declared ones are required, so extra indexes pass.
        for (const IndexDef &i : t.indexes)
            EXPECT_TRUE(indices.contains(QString(t.name + QLatin1Char('_') + i.name)))
                << i.name.toStdString();
    }
    if (pg()) {
        // The textsearch function created with the schema must exist and match: the pattern SIL*
        // finds the word SILVA in the name given.
        EXPECT_TRUE(db().scalar(L("SELECT textsearch('SIL*', 'MARIA DA SILVA')")).toBool());
    }
}

// Runs the same statements on both engines and expects the same results for quoted reserved words,
// text order and the store's key numbering.
TEST_P(EsquemaNoBanco, ReservedWordsOrderingAndNumberingBehaveAlikeOnBothEngines)
{
    for (const char *nome : {"produtos", "path", "caixa"})
        for (const QString &sql :
             createTableStatements(*esquema::tabela(QString::fromLatin1(nome)), GetParam()))
            db().exec(sql);

    // "similar" and "user" are reserved words on PostgreSQL.
    db().exec(L("INSERT INTO produtos (descricao, \"similar\") VALUES (?, ?), (?, ?), (?, ?)"),
              {L("b"), L("0001"), L("B"), L("0001"), QStringLiteral("Á"), L("0002")});
    // The column user has to be quoted both when written and when read back.
    db().exec(L("INSERT INTO path (\"user\", dados) VALUES (?, ?)"), {L("tesorel"), L("/d")});
    EXPECT_EQ(db().scalar(L("SELECT \"user\" FROM path")).toString(), L("tesorel"));

    // Byte order on both engines, whatever the server's locale: upper case, lower case, accents.
    QStringList ordem;
    QSqlQuery q = db().exec(L("SELECT descricao FROM produtos ORDER BY descricao"));
    while (q.next())
        ordem << q.value(0).toString();
    // Byte order puts B (0x42) before b (0x62), and both before Á, whose UTF-8 encoding starts
    // with 0xC3.
    EXPECT_EQ(ordem, (QStringList{L("B"), L("b"), QStringLiteral("Á")}));
    // Two rows share the value 0001 in the reserved-word column similar.
    EXPECT_EQ(db().scalar(L("SELECT count(*) FROM produtos WHERE \"similar\" = '0001'")).toInt(),
              2);

    // The suite writes cash rows with numbers of its own; rows numbered by the store afterwards
    // continue past them.
    db().exec(L("INSERT INTO caixa (nro, descricao) VALUES (?, ?)"), {500, L("com número")});
    // After a row with the explicit key 500, these statements bring the engine's numbering up to
    // date, so the next row numbered by the database gets 501.
    for (const QString &sql : syncKeyStatements(*esquema::tabela(u"caixa"), GetParam()))
        db().exec(sql);
    db().exec(L("INSERT INTO caixa (descricao) VALUES (?)"), {L("numerado pelo banco")});
    EXPECT_EQ(
        db().scalar(L("SELECT nro FROM caixa WHERE descricao = 'numerado pelo banco'")).toInt(),
        501);
}

// Round-trips one value of each field type, plus a row of mostly empty values, through toDatabase
// on the way in and fromDatabase on the way out.
TEST_P(EsquemaNoBanco, EveryFieldTypeComesBackAsWritten)
{
    TableDef t;
    t.name = L("tipos");
    t.key = L("rid");
    t.fields = {{L("rid"), FieldType::AutoInc, 0},     {L("texto"), FieldType::Text, 60},
                {L("fixo"), FieldType::FixedText, 10}, {L("inteiro"), FieldType::Integer, 0},
                {L("real"), FieldType::Float, 0},      {L("logico"), FieldType::Boolean, 0},
                {L("data"), FieldType::Date, 0},       {L("hora"), FieldType::Time, 0},
                {L("memo"), FieldType::Memo, 0},       {L("foto"), FieldType::Blob, 0}};
    // An index on the text column, which the lookup by full value at the end goes through.
    t.indexes = {{L("texto"), {L("texto")}}};
    for (const QString &sql : createTableStatements(t, GetParam()))
        db().exec(sql);

    // The explicit length of 6 keeps every byte, including those after the leading zero byte,
    // which a C string would cut off.
    const QByteArray bytes("\x00\x01\xff\xfe'\"", 6);
    // The first row holds edge values: quotes and an SQL comment marker in the text, trailing
    // blanks in the fixed text, a large negative integer, and a float that binary represents
    // exactly (1234567 plus 57/64), so equality holds. It also has a leap day, a time just before
    // midnight and a multi-line memo.
    const QVariantList linha1 = {7,
                                 QStringLiteral("D'Ávila \"Conceição\" -- ; ção"),
                                 L("AB  "),
                                 -2147483647,
                                 1234567.890625,
                                 true,
                                 QDate(2024, 2, 29),
                                 QTime(23, 59, 58),
                                 QStringLiteral("linha 1\nlinha 2 com ç e 'aspas'"),
                                 bytes};
    // The second row leaves every column empty except its key and a false boolean.
    const QVariantList linha2 = {8,     QString(),  QString(),  QVariant(), QVariant(),
                                 false, QVariant(), QVariant(), QVariant(), QVariant()};
    const QString insere = L("INSERT INTO tipos (rid, texto, fixo, inteiro, \"real\", logico, "
                             "data, hora, memo, foto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const QVariantList &linha : {linha1, linha2}) {
        QVariantList binds;
        // Each value is converted for the engine and the column's type before binding; this relies
        // on the row's values being in the same order as t.fields.
        for (qsizetype i = 0; i < linha.size(); ++i)
            binds << toDatabase(GetParam(), linha.at(i), t.fields.at(i).type);
        db().exec(insere, binds);
    }

    QSqlQuery q = db().exec(L("SELECT rid, texto, fixo, inteiro, \"real\", logico, data, hora, "
                              "memo, foto FROM tipos ORDER BY rid"));
    for (const QVariantList &esperada : {linha1, linha2}) {
        ASSERT_TRUE(q.next());
        for (qsizetype i = 0; i < esperada.size(); ++i) {
            SCOPED_TRACE(t.fields.at(i).name.toStdString());
            const QVariant lido = fromDatabase(q.value(int(i)), t.fields.at(i).type);
            const QVariant &valor = esperada.at(i);
            // An empty value must read back empty, whatever the column type.
            if (valor.isNull()) {
                EXPECT_TRUE(lido.isNull()) << lido.toString().toStdString();
                continue;
            }
            // Dates, times, booleans, numbers and blobs are compared after conversion back, since
            // the engines store them differently.
            switch (t.fields.at(i).type) {
            case FieldType::Date:
                EXPECT_EQ(lido.toDate(), valor.toDate());
                break;
            case FieldType::Time:
                EXPECT_EQ(lido.toTime(), valor.toTime());
                break;
            case FieldType::Boolean:
                EXPECT_EQ(lido.toBool(), valor.toBool());
                break;
            case FieldType::Float:
                EXPECT_EQ(lido.toDouble(), valor.toDouble());
                break;
            case FieldType::Blob:
                EXPECT_EQ(lido.toByteArray(), valor.toByteArray());
                break;
            case FieldType::Integer:
            case FieldType::AutoInc:
                EXPECT_EQ(lido.toLongLong(), valor.toLongLong());
                break;
            // Texts are compared on the raw value read, so the fixed text AB must come back with
            // its two trailing blanks.
            default: // texts are stored as given, blanks of a fixed text included
                EXPECT_EQ(q.value(int(i)).toString(), valor.toString());
            }
        }
    }
    // The text search finds the accented word through the index's column on both engines.
    EXPECT_EQ(db().scalar(L("SELECT rid FROM tipos WHERE texto = ?"),
                          {QStringLiteral("D'Ávila \"Conceição\" -- ; ção")})
                  .toInt(),
              7);
}

// Each test of the fixture runs once per engine, named by teste::nomeMotor.
INSTANTIATE_TEST_SUITE_P(Motores, EsquemaNoBanco, teste::ambosMotores(), teste::nomeMotor);

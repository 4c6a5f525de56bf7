/*
 * Checks the filter language and statement translation against SQLite and PostgreSQL.
 * Condition::parse turns a filter text into a Condition and throws Terro for bad syntax, unknown
 * functions or nesting beyond 100 levels; toSql then renders it for one engine through a
 * ColumnResolver, and only there are columns and value kinds checked, so a condition can parse and
 * still fail to render. translateStatement applies the same rendering to the conditions inside
 * whole statements, finding tables with procuraTabela over catalogo. The string cases compare
 * exact SQL and messages; the Motor fixtures build tables with ddl on each engine, insert rows and
 * require both engines to return the same rows.
 */
#include "platform/store/condition.h"
#include "platform/store/database.h"
#include "platform/store/textsearch.h"
#include "tests/support/bancos.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <vector>

using namespace tesorel::store;

namespace {

// The texts carry accented characters in UTF-8 source literals, so every conversion goes through
// fromUtf8.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}
// A string QVariant is quoted by valorSql through literal, whereas Int, Double and Bool values are
// written bare; dates are inserted this way.
QVariant txt(const char *s)
{
    return QVariant(QString::fromUtf8(s));
}

// Size defaults to 0; ddl reads it only for Text and FixedText, as varchar(size).
FieldDef campo(const char *nome, FieldType tipo, int tamanho = 0)
{
    return FieldDef{QString::fromLatin1(nome), tipo, tamanho};
}

// The tables these tests use, described as the program describes its own.
TableDef tabelaT()
{
    // Key column id; the fields cover each kind the conditions below use, including the FixedText
    // cnpj and the Memo produto searched with textsearch.
    return TableDef{QStringLiteral("t"),
                    {campo("id", FieldType::Integer), campo("codigo", FieldType::Integer),
                     campo("descricao", FieldType::Text, 40), campo("cidade", FieldType::Text, 40),
                     campo("nome", FieldType::Text, 60), campo("fantasia", FieldType::Text, 60),
                     campo("cnpj", FieldType::FixedText, 18),
                     campo("documento", FieldType::Text, 20), campo("produto", FieldType::Memo),
                     campo("baixado", FieldType::Boolean), campo("cliente", FieldType::Boolean),
                     campo("marca", FieldType::Boolean), campo("dtbaixa", FieldType::Date),
                     campo("dti", FieldType::Date), campo("dtf", FieldType::Date),
                     campo("vencimento", FieldType::Date), campo("valor", FieldType::Float)},
                    QStringLiteral("id"),
                    {},
                    {}};
}

const QList<TableDef> &catalogo()
{
    // Built once on first call and never changed, so the pointers procuraTabela returns stay valid
    // for the rest of the run. Mixed-case names such as Turno_Numero let statements show that
    // columns are found whatever case they are written in.
    static const QList<TableDef> tabelas = {
        {QStringLiteral("sistema"),
         {campo("rid", FieldType::AutoInc), campo("movimento", FieldType::Integer),
          campo("CR_Numero_sequencial", FieldType::Integer)},
         QStringLiteral("rid"),
         {},
         {}},
        {QStringLiteral("caixa"),
         {campo("nro", FieldType::AutoInc), campo("data", FieldType::Date),
          campo("descricao", FieldType::Text, 40), campo("entrada", FieldType::Float),
          campo("saida", FieldType::Float), campo("movimento", FieldType::Integer)},
         QStringLiteral("nro"),
         {},
         {}},
        {QStringLiteral("cliente"),
         {campo("codigo", FieldType::Integer), campo("nome", FieldType::Text, 60),
          campo("fone", FieldType::Text, 20)},
         QStringLiteral("codigo"),
         {},
         {}},
        {QStringLiteral("cr"),
         {campo("nro", FieldType::AutoInc), campo("codigo", FieldType::Integer),
          campo("valor", FieldType::Float), campo("baixado", FieldType::Boolean),
          campo("marca", FieldType::Boolean)},
         QStringLiteral("nro"),
         {},
         {}},
        {QStringLiteral("cupom"),
         {campo("numero", FieldType::Integer), campo("Turno_Numero", FieldType::Integer),
          campo("total", FieldType::Float)},
         QStringLiteral("numero"),
         {},
         {}},
        // names PostgreSQL reserves
        {QStringLiteral("opcoes"),
         {campo("id", FieldType::Integer), campo("user", FieldType::Text, 20),
          campo("desc", FieldType::Text, 20), campo("order", FieldType::Integer),
          campo("check", FieldType::Boolean), campo("default", FieldType::Text, 20),
          campo("limit", FieldType::Integer), campo("offset", FieldType::Integer),
          campo("table", FieldType::Text, 20), campo("end", FieldType::Date),
          campo("from", FieldType::Text, 20), campo("to", FieldType::Text, 20),
          campo("group", FieldType::Text, 20), campo("natural", FieldType::Text, 20),
          campo("both", FieldType::Text, 20), campo("analyse", FieldType::Text, 20),
          campo("similar", FieldType::Text, 20)},
         QStringLiteral("id"),
         {},
         {}},
        {QStringLiteral("order"),
         {campo("id", FieldType::Integer), campo("desc", FieldType::Text, 20)},
         QStringLiteral("id"),
         {},
         {}},
    };
    return tabelas;
}

const TableDef *procuraTabela(QStringView nome)
{
    // Table names match without regard to case; the first match wins and an unknown name gives
    // nullptr, which is the lookup translateStatement receives.
    for (const TableDef &t : catalogo())
        if (t.name.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// SQLite gets integer for booleans and text for dates and times, which is why valorSql writes
// booleans as 1 and 0 there. Example: nro as AutoInc and key gives "nro" integer primary key on
// SQLite, where an integer primary key is assigned automatically, and "nro" serial primary key on
// PostgreSQL.
QString ddl(const TableDef &t, Engine e)
{
    const bool lite = e == Engine::SQLite;
    QStringList colunas;
    for (const FieldDef &f : t.fields) {
        QString tipo;
        switch (f.type) {
        case FieldType::Text:
        case FieldType::FixedText:
            tipo = QStringLiteral("varchar(%1)").arg(f.size);
            break;
        case FieldType::Memo:
            tipo = QStringLiteral("text");
            break;
        case FieldType::Integer:
            tipo = QStringLiteral("integer");
            break;
        case FieldType::AutoInc:
            tipo = lite ? QStringLiteral("integer") : QStringLiteral("serial");
            break;
        case FieldType::Float:
            tipo = lite ? QStringLiteral("real") : QStringLiteral("double precision");
            break;
        case FieldType::Boolean:
            tipo = lite ? QStringLiteral("integer") : QStringLiteral("boolean");
            break;
        case FieldType::Date:
            tipo = lite ? QStringLiteral("text") : QStringLiteral("date");
            break;
        case FieldType::Time:
            tipo = lite ? QStringLiteral("text") : QStringLiteral("time");
            break;
        case FieldType::Blob:
            tipo = lite ? QStringLiteral("blob") : QStringLiteral("bytea");
            break;
        }
        // Only the column named by key gets primary key, so a table has at most one.
        if (f.name == t.key)
            tipo += QStringLiteral(" primary key");
        // Every column name and the table name are quoted, so reserved words such as order or user
        // create valid columns and tables.
        colunas << quoteIdentifier(f.name) + QLatin1Char(' ') + tipo;
    }
    return QStringLiteral("CREATE TABLE ") + quoteIdentifier(t.name) + QStringLiteral(" (") +
           colunas.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Columns of table t, written as a dataset over it writes them.
ColumnResolver resolvedorT()
{
    // Accepts a column of t unqualified or qualified as t in any case, and returns nullopt
    // otherwise, which toSql reports as an unknown column. The quoted name is the declared
    // f->name, so t.Codigo renders as "t"."codigo", and the field type is returned for the kind
    // checks.
    return [](QStringView qualificador, QStringView nome) -> std::optional<ColumnRef> {
        // Built once, on the first call of any resolver.
        static const TableDef t = tabelaT();
        const FieldDef *f = t.field(nome);
        if (f == nullptr ||
            (!qualificador.isEmpty() && qualificador.compare(u"t", Qt::CaseInsensitive) != 0))
            return std::nullopt;
        const QString coluna = quoteIdentifier(f->name);
        return ColumnRef{qualificador.isEmpty() ? coluna : QStringLiteral("\"t\".") + coluna,
                         f->type};
    };
}

// Every render here resolves against table t; emSql throws whatever toSql throws.
QString emSql(const Condition &c, Engine e)
{
    return c.toSql(e, resolvedorT());
}

// ---------------------------------------------------------------------------------------------

TEST(Condicao, RendersTheSqlOfEachEngine)
{
    // Each row shows a rule: a comparison with null becomes IS NULL or IS NOT NULL from either
    // side; <> becomes IS NOT on SQLite and IS DISTINCT FROM on PostgreSQL so nulls count as
    // different; booleans become 1/0 or true/false; a number compared with a text column becomes
    // text ('12'); + on texts becomes || over coalesce; integer columns are cast to text for like
    // and textsearch; PostgreSQL likes gain ESCAPE ''.
    struct {
        const char *condicao;
        const char *sqlite;
        const char *postgres; // nullptr: the same as on SQLite
    } const casos[] = {
        {"codigo>0 ", "\"codigo\" > 0", nullptr},
        {"descricao<>null", "\"descricao\" IS NOT NULL", nullptr},
        {"descricao = NULL", "\"descricao\" IS NULL", nullptr},
        {"null=descricao", "\"descricao\" IS NULL", nullptr},
        {"descricao is not null", "\"descricao\" IS NOT NULL", nullptr},
        {"baixado=true", "\"baixado\" = 1", "\"baixado\" = true"},
        {"baixado<>true", "\"baixado\" IS NOT 1", "\"baixado\" IS DISTINCT FROM true"},
        {"marca=0", "\"marca\" = 0", "\"marca\" = false"},
        {"codigo=true", "\"codigo\" = 1", nullptr},
        {"codigo=-999", "\"codigo\" = -999", nullptr},
        {"codigo<>-5", "\"codigo\" IS NOT -5", "\"codigo\" IS DISTINCT FROM -5"},
        {"descricao='D''AVILA'", "\"descricao\" = 'D''AVILA'", nullptr},
        {"documento=12", "\"documento\" = '12'", nullptr},
        {"(TEXTSEARCH ('MARIA* SIL*' in produto))", "textsearch('MARIA* SIL*', \"produto\")",
         nullptr},
        {"textsearch('1*' IN codigo)", "textsearch('1*', CAST(\"codigo\" AS text))", nullptr},
        {"upper(nome+fantasia) like '%JOAO%'",
         "upper((coalesce(\"nome\", '') || coalesce(\"fantasia\", ''))) LIKE '%JOAO%'",
         "upper((coalesce(\"nome\", '') || coalesce(\"fantasia\", ''))) LIKE '%JOAO%' ESCAPE ''"},
        {"cnpj+codigo='1'",
         "(coalesce(\"cnpj\", '') || coalesce(CAST(\"codigo\" AS text), '')) = '1'", nullptr},
        {"valor+1>4", "(\"valor\" + 1) > 4", nullptr},
        {"-valor>1", "(-\"valor\") > 1", nullptr},
        {"codigo like '1%'", "CAST(\"codigo\" AS text) LIKE '1%'",
         "CAST(\"codigo\" AS text) LIKE '1%' ESCAPE ''"},
        {"not (cliente=true)", "NOT (\"cliente\" = 1)", "NOT (\"cliente\" = true)"},
        {"codigo in (1,2,3)", "\"codigo\" IN (1, 2, 3)", nullptr},
        {"codigo NOT IN (1)", "\"codigo\" NOT IN (1)", nullptr},
        {"codigo=1 and (documento='2' or dtf is not null)",
         "(\"codigo\" = 1 AND (\"documento\" = '2' OR \"dtf\" IS NOT NULL))", nullptr},
        {"DESCRICAO Like 'x' AND t.Codigo Is Not Null And dti>='2024-01-01'",
         "(\"descricao\" LIKE 'x' AND \"t\".\"codigo\" IS NOT NULL AND \"dti\" >= '2024-01-01')",
         "(\"descricao\" LIKE 'x' ESCAPE '' AND \"t\".\"codigo\" IS NOT NULL AND \"dti\" >= "
         "'2024-01-01')"},
        {"trim(lower(cidade))<>'sp'", "trim(lower(\"cidade\")) IS NOT 'sp'",
         "trim(lower(\"cidade\")) IS DISTINCT FROM 'sp'"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.condicao);
        // Parsed once and rendered for both engines, so the two renderings come from the same
        // condition.
        const Condition cond = Condition::parse(u8(c.condicao));
        EXPECT_EQ(emSql(cond, Engine::SQLite), u8(c.sqlite));
        EXPECT_EQ(emSql(cond, Engine::PostgreSQL), u8(c.postgres ? c.postgres : c.sqlite));
    }
}

TEST(Condicao, EveryConditionTheProgramWritesIsRead)
{
    // Conditions in the forms the program builds; each must parse to a non-empty condition and
    // render to non-empty SQL on both engines.
    const char *const textos[] = {
        "codigo>0 ",
        "descricao<>null",
        "descricao='!!!!!!!!!!'",
        "codigo=-999",
        "codigo<0",
        "documento='xxxxxx'", // the cities' "id" is a text
        "textsearch('SAO' in cidade)",
        "cidade like '%SAO%'",
        "baixado=true and dtbaixa>='2024-01-01' and dtbaixa<='2024-01-31' and codigo=5 and "
        "documento like '12%'",
        "(TEXTSEARCH ('MARIA* SIL*' in produto))",
        "baixado<>true and textsearch('%MARIA* SIL*%'in nome)",
        "dti>='2024-01-01' and ((dtf<='2024-01-31') or (dtf is null)) ",
        "upper(nome+fantasia) like '%JOAO%'",
        "not (cliente=true)",
        "marca=true and vencimento<'2024-05-01'",
        "codigo in (1,2,3)",
        "(TEXTSEARCH('%MARIA* SIL*%' IN nome)) or (TEXTSEARCH('%MARIA* SIL*%' IN fantasia)) or "
        "(TEXTSEARCH('%MARIA* SIL*%' IN cidade))",
        "codigo>0  and nome like 'JO%' and upper(nome+fantasia+cnpj) like '%A%' and cliente<>true",
    };
    for (const char *t : textos) {
        SCOPED_TRACE(t);
        // The whole block sits inside EXPECT_NO_THROW, so a Terro from parse or from either render
        // fails this text alone and the loop goes on.
        EXPECT_NO_THROW({
            const Condition c = Condition::parse(u8(t));
            EXPECT_FALSE(c.isEmpty());
            EXPECT_FALSE(emSql(c, Engine::SQLite).isEmpty());
            EXPECT_FALSE(emSql(c, Engine::PostgreSQL).isEmpty());
        });
    }
}

TEST(Condicao, AnythingOutsideTheGrammarIsRefusedSayingWhatAndWhere)
{
    // Positions count characters from 1: in codigo=1; delete from t the semicolon is the ninth
    // character, and in descricao='abc the opening apostrophe is the eleventh. Each thrown message
    // carries the prefix Condição inválida:.
    struct {
        const char *condicao;
        const char *mensagem;
    } const casos[] = {
        {"codigo=1; delete from t",
         "esperava \"and\", \"or\" ou o fim da condição na posição 9, encontrou \";\"."},
        {"codigo=1 -- x", "comentário (\"--\") na posição 10 não é aceito."},
        {"codigo=1 /* x */", "comentário (\"/*\") na posição 10 não é aceito."},
        {"sleep(5)>0", "função desconhecida \"sleep\" na posição 1."},
        {"codigo=1 codigo=2",
         "esperava \"and\", \"or\" ou o fim da condição na posição 10, encontrou \"codigo\"."},
        {"codigo=1 union select 1",
         "esperava \"and\", \"or\" ou o fim da condição na posição 10, encontrou \"union\"."},
        {"descricao='abc", "texto aberto na posição 11 sem o apóstrofo de fechamento."},
        {"textsearch(nome in cidade)",
         "esperava o padrão de TEXTSEARCH entre apóstrofos na posição 12, encontrou \"nome\"."},
        {"textsearch('x' cidade)", "esperava \"in\" na posição 16, encontrou \"cidade\"."},
        {"codigo=", "esperava uma coluna ou um valor na posição 8, mas a condição terminou."},
        {"(codigo=1", "esperava \")\" na posição 10, mas a condição terminou."},
        {"codigo", "esperava um operador de comparação na posição 7, mas a condição terminou."},
        {"codigo and baixado=true",
         "esperava um operador de comparação na posição 8, encontrou \"and\"."},
        {"codigo in ()", "esperava uma coluna ou um valor na posição 12, encontrou \")\"."},
        {"codigo=1 or", "esperava uma coluna ou um valor na posição 12, mas a condição terminou."},
        {"codigo is 5", "esperava \"null\" na posição 11, encontrou \"5\"."},
        {"codigo=@x", "caractere \"@\" na posição 8 não é aceito."},
        {"descricao=\"x\"", "esperava uma coluna ou um valor na posição 11, encontrou \"\"x\"\"."},
        {"(codigo=1)=2", "esperava um valor na posição 2, encontrou uma condição."},
        {"not codigo",
         "esperava um operador de comparação na posição 11, mas a condição terminou."},
        // blanks the engines do not take as blanks
        {"codigo=1\vor codigo=2", "caractere \"U+000B\" na posição 9 não é aceito."},
        {"codigo=1\u00A0or codigo=2", "caractere \"U+00A0\" na posição 9 não é aceito."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.condicao);
        // Refusal must come from parse itself, before any render; acceptance is a failure, and the
        // thrown message must match in full.
        try {
            Condition::parse(u8(c.condicao));
            ADD_FAILURE() << "accepted";
        } catch (const Terro &e) {
            EXPECT_EQ(e.mensagem(),
                      QString(QStringLiteral("Condição inválida: ") + u8(c.mensagem)));
        }
    }
}

TEST(Condicao, DeepNestingIsRefusedBeforeItExhaustsTheStack)
{
    // Concatenates n copies of s.
    const auto repete = [](const char *s, int n) {
        QString r;
        for (int i = 0; i < n; ++i)
            r += QLatin1String(s);
        return r;
    };
    // The limit is 100 levels and the position is that of the 101st opener: after 100 parentheses
    // it is 101; after 100 copies of not and a blank, four characters each, 401; after codigo= (7
    // characters) and 100 copies of minus and a blank, 7 + 200 + 1 = 208. Exactly 100 levels are
    // read.
    struct {
        QString condicao;
        const char *mensagem; // nullptr: read
    } const casos[] = {
        {repete("(", 10000) + QStringLiteral("codigo=1") + repete(")", 10000),
         "mais de 100 níveis de parênteses, \"not\" ou \"-\" na posição 101."},
        {repete("not ", 30000) + QStringLiteral("codigo=1"),
         "mais de 100 níveis de parênteses, \"not\" ou \"-\" na posição 401."},
        {QStringLiteral("codigo=") + repete("- ", 20000) + QStringLiteral("1"),
         "mais de 100 níveis de parênteses, \"not\" ou \"-\" na posição 208."},
        {repete("(", 100) + QStringLiteral("codigo=1") + repete(")", 100), nullptr},
        {repete("not ", 100) + QStringLiteral("codigo=1"), nullptr},
    };
    for (const auto &c : casos) {
        // Only the first 20 characters go to the trace, since each condition runs to tens of
        // thousands.
        SCOPED_TRACE(c.condicao.left(20).toStdString());
        if (c.mensagem == nullptr) {
            // The accepted cases must also render to non-empty SQL.
            EXPECT_FALSE(emSql(Condition::parse(c.condicao), Engine::PostgreSQL).isEmpty());
            continue;
        }
        try {
            Condition::parse(c.condicao);
            ADD_FAILURE() << "accepted";
        } catch (const Terro &e) {
            EXPECT_EQ(e.mensagem(),
                      QString(QStringLiteral("Condição inválida: ") + u8(c.mensagem)));
        }
    }
    // in a statement's condition as well
    EXPECT_THROW(translateStatement(QStringLiteral("delete from cr where ") + repete("(", 10000) +
                                        QStringLiteral("codigo=1") + repete(")", 10000),
                                    Engine::SQLite,
                                    [](QStringView) -> const TableDef * { return nullptr; }),
                 Terro);
}

TEST(Condicao, ColumnsAndTypesAreCheckedWhenRendered)
{
    // These all parse; the errors come only when toSql resolves columns and their kinds, with the
    // same message on both engines. cr.codigo at 14 is unknown because the resolver takes only t
    // as qualifier. Kind messages point where the expression starts, position 1 here, except for
    // in, which points at the offending item: in codigo in (1,'a') the 'a' starts at character 14.
    struct {
        const char *condicao;
        const char *mensagem;
    } const casos[] = {
        {"xyz=1", "coluna desconhecida \"xyz\" na posição 1."},
        {"codigo=1 and cr.codigo=2", "coluna desconhecida \"cr.codigo\" na posição 14."},
        {"textsearch('x' in nada)", "coluna desconhecida \"nada\" na posição 19."},
        {"baixado like 'x'",
         "\"like\" na posição 1 não se aplica a valores lógicos nem a imagens."},
        {"dtbaixa+1>0", "\"+\" na posição 1 só soma números ou junta textos."},
        {"-nome='x'", "o sinal \"-\" na posição 1 só se aplica a números."},
        // kinds the engines compare differently (no rows on one, an error on the other)
        {"codigo='abc'", "\"=\" na posição 1 compara um número com um texto."},
        {"codigo>='1'", "\">=\" na posição 1 compara um número com um texto."},
        {"nome=true", "\"=\" na posição 1 compara um texto com um valor lógico."},
        {"baixado='TRUE'", "\"=\" na posição 1 compara um valor lógico com um texto."},
        {"marca=2", "\"=\" na posição 1 compara um valor lógico com um número."},
        {"documento=1.5", "\"=\" na posição 1 compara um texto com um número."},
        {"dtbaixa='31/01/2024'", "\"=\" na posição 1 compara uma data com um texto."},
        {"dtbaixa<'2024-1-31'", "\"<\" na posição 1 compara uma data com um texto."},
        {"dtbaixa=20240131", "\"=\" na posição 1 compara uma data com um número."},
        {"valor=dtbaixa", "\"=\" na posição 1 compara um número com uma data."},
        {"nome=codigo", "\"=\" na posição 1 compara um texto com um número."},
        {"codigo in (1,'a')", "\"in\" na posição 14 compara um número com um texto."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.condicao);
        const Condition cond = Condition::parse(u8(c.condicao));
        for (const Engine motor : {Engine::SQLite, Engine::PostgreSQL}) {
            try {
                emSql(cond, motor);
                ADD_FAILURE() << "rendered";
            } catch (const Terro &e) {
                EXPECT_EQ(e.mensagem(),
                          QString(QStringLiteral("Condição inválida: ") + u8(c.mensagem)));
            }
        }
    }
}

TEST(Condicao, ColumnsAreListedAsWrittenInOrderOfFirstUse)
{
    // columns lists names as written, qualifier included, without consulting any table, so
    // cliente.codigo appears though the resolver would refuse it; a repeat differing only in case
    // is dropped, which is why baixado and CR.CODIGO are not listed again, and columns inside
    // textsearch and function arguments count.
    const Condition c = Condition::parse(
        QStringLiteral("cr.codigo=cliente.codigo and Baixado<>true and textsearch('x' in nome) and "
                       "baixado=false and CR.CODIGO>0 and upper(fantasia+nome) like 'A%'"));
    EXPECT_EQ(c.columns(), (QStringList{QStringLiteral("cr.codigo"),
                                        QStringLiteral("cliente.codigo"), QStringLiteral("Baixado"),
                                        QStringLiteral("nome"), QStringLiteral("fantasia")}));
    // Blank text, line break included, parses to an empty condition with no columns and renders to
    // an empty string.
    const Condition vazia = Condition::parse(QStringLiteral("  \n "));
    EXPECT_TRUE(vazia.isEmpty());
    EXPECT_TRUE(vazia.columns().isEmpty());
    EXPECT_EQ(emSql(vazia, Engine::SQLite), QString());
    EXPECT_TRUE(Condition().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The same condition finds the same rows on both engines.

class Motor : public ::testing::TestWithParam<Engine> {
protected:
    // One test database per engine parameter; derived fixtures check IsSkipped and HasFatalFailure
    // after this before building tables.
    void SetUp() override
    {
        m_banco = std::make_unique<teste::BancoTeste>(GetParam());
        EXIGE_BANCO(*m_banco);
        // Rendered conditions call functions such as textsearch, so on PostgreSQL each statement
        // from postgresFunctions runs before any table is built.
        if (GetParam() == Engine::PostgreSQL)
            for (const QString &f : postgresFunctions())
                db().exec(f);
    }
    Database &db() { return m_banco->db(); }
    Engine motor() const { return GetParam(); }

    // An invalid QVariant gives NULL; a bool gives 1 or 0 on SQLite, matching the integer column
    // ddl gives it, and true or false on PostgreSQL; Int and Double go bare through toString, so
    // 10.5 gives 10.5; anything else, dates included, is quoted with literal.
    QString valorSql(const QVariant &v) const
    {
        if (!v.isValid())
            return QStringLiteral("NULL");
        if (v.typeId() == QMetaType::Bool)
            return motor() == Engine::SQLite
                       ? QString::number(v.toBool() ? 1 : 0)
                       : (v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double)
            return v.toString();
        return literal(v.toString());
    }

    // Inserts one row naming only the given columns, each quoted so reserved names work; columns
    // not listed get their default.
    void insere(const QString &tabela,
                const std::vector<std::pair<const char *, QVariant>> &valores)
    {
        QStringList colunas, sql;
        for (const auto &[coluna, valor] : valores) {
            colunas << quoteIdentifier(QString::fromLatin1(coluna));
            sql << valorSql(valor);
        }
        db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteIdentifier(tabela), colunas.join(QLatin1Char(',')),
                           sql.join(QLatin1Char(','))));
    }

    // Created in SetUp and released with the fixture.
    std::unique_ptr<teste::BancoTeste> m_banco;
};

// Typed values that must never change what a condition does.
const char *const digitados[] = {"O'Brien", "100%", "x' or 1=1 --", "a--b", " or 1=1", "100"};

class Condicoes : public Motor {
protected:
    // Rows 1 to 5 spread nulls over different columns so each null rule shows; rows 10 to 15 get
    // only id, codigo and descricao, one per entry of digitados in order, so id 10 holds the first
    // entry and 15 the last.
    void SetUp() override
    {
        Motor::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec(ddl(tabelaT(), motor()));
        const QVariant nulo;
        insere(QStringLiteral("t"), {{"id", 1},
                                     {"codigo", 1},
                                     {"descricao", txt("ABC")},
                                     {"cidade", txt("SAO PAULO")},
                                     {"nome", txt("MARIA DA SILVA")},
                                     {"fantasia", txt("MERCADO JOAO")},
                                     {"cnpj", txt("111")},
                                     {"documento", txt("123")},
                                     {"produto", txt("MARIA SILVA LTDA")},
                                     {"baixado", true},
                                     {"cliente", true},
                                     {"marca", true},
                                     {"dtbaixa", txt("2024-01-10")},
                                     {"dti", txt("2024-01-05")},
                                     {"dtf", txt("2024-01-20")},
                                     {"vencimento", txt("2024-04-30")},
                                     {"valor", 10.5}});
        insere(QStringLiteral("t"), {{"id", 2},
                                     {"codigo", 5},
                                     {"descricao", nulo},
                                     {"cidade", txt("ASSAO")},
                                     {"nome", txt("Joao Souza")},
                                     {"fantasia", nulo},
                                     {"cnpj", txt("222")},
                                     {"documento", txt("129")},
                                     {"produto", nulo},
                                     {"baixado", true},
                                     {"cliente", false},
                                     {"marca", nulo},
                                     {"dtbaixa", txt("2024-01-31")},
                                     {"dti", txt("2024-01-01")},
                                     {"dtf", nulo},
                                     {"vencimento", txt("2024-05-01")},
                                     {"valor", 3}});
        insere(QStringLiteral("t"), {{"id", 3},
                                     {"codigo", -999},
                                     {"descricao", txt("!!!!!!!!!!")},
                                     {"cidade", nulo},
                                     {"nome", nulo},
                                     {"fantasia", txt("joao")},
                                     {"cnpj", nulo},
                                     {"documento", txt("120")},
                                     {"produto", txt("SILVA, MARIANA")},
                                     {"baixado", false},
                                     {"cliente", nulo},
                                     {"marca", false},
                                     {"dtbaixa", txt("2024-02-01")},
                                     {"dti", txt("2023-12-31")},
                                     {"dtf", txt("2024-01-31")},
                                     {"vencimento", nulo},
                                     {"valor", nulo}});
        insere(QStringLiteral("t"), {{"id", 4},
                                     {"codigo", 5},
                                     {"descricao", txt("abc")},
                                     {"cidade", txt("sao paulo")},
                                     {"nome", txt("JOAO MARIANO SILVEIRA")},
                                     {"fantasia", txt("DA SILVA")},
                                     {"cnpj", txt("333")},
                                     {"documento", txt("12")},
                                     {"produto", txt("MARIO SILVEIRA")},
                                     {"baixado", nulo},
                                     {"cliente", true},
                                     {"marca", true},
                                     {"dtbaixa", nulo},
                                     {"dti", txt("2024-01-31")},
                                     {"dtf", txt("2024-02-01")},
                                     {"vencimento", txt("2024-04-01")},
                                     {"valor", 0}});
        insere(QStringLiteral("t"), {{"id", 5},
                                     {"codigo", 2},
                                     {"descricao", txt("A\\B")},
                                     {"cidade", txt("SAO")},
                                     {"nome", txt("ANA")},
                                     {"fantasia", txt("ANA")},
                                     {"cnpj", txt("555")},
                                     {"documento", txt("5")},
                                     {"baixado", false},
                                     {"cliente", false},
                                     {"marca", true},
                                     {"dtbaixa", txt("2024-01-01")},
                                     {"vencimento", txt("2024-06-15")},
                                     {"valor", -1.5}});
        int id = 10;
        for (const char *d : digitados) {
            insere(QStringLiteral("t"), {{"id", id}, {"codigo", id}, {"descricao", txt(d)}});
            ++id;
        }
    }

    // Renders for this engine and runs ordered by id, so results compare as exact vectors; a parse
    // or render failure throws out of the test.
    std::vector<int> ids(const QString &condicao)
    {
        const QString sql = emSql(Condition::parse(condicao), motor());
        QSqlQuery q = db().exec(QStringLiteral("SELECT id FROM t WHERE ") + sql +
                                QStringLiteral(" ORDER BY id"));
        std::vector<int> r;
        while (q.next())
            r.push_back(q.value(0).toInt());
        return r;
    }
};

TEST_P(Condicoes, EachConditionFindsTheSameRowsOnBothEngines)
{
    // Every row but 2, whose descricao is null; the digitados rows all have one.
    const std::vector<int> semNulos = {1, 3, 4, 5, 10, 11, 12, 13, 14, 15};
    // Worked rows: cliente<>true gives every row but 1 and 4, the only ones holding true, because
    // a null cliente (3 and 10 to 15) counts as different; upper(nome+fantasia) like '%JOAO%'
    // finds row 2 from nome alone and row 3 from fantasia alone, the null side read as empty;
    // codigo=- -5 is 5, rows 2 and 4; documento=12 compares as text, so row 4 matches and row 1's
    // 123 does not.
    struct {
        const char *condicao;
        std::vector<int> ids;
    } const casos[] = {
        {"codigo>0 ", {1, 2, 4, 5, 10, 11, 12, 13, 14, 15}},
        {"descricao<>null", semNulos},
        {"descricao is not null", semNulos},
        {"descricao=null", {2}},
        {"descricao is null", {2}},
        {"descricao='!!!!!!!!!!'", {3}},
        {"codigo=-999", {3}},
        {"codigo<0", {3}},
        {"codigo<>5", {1, 3, 5, 10, 11, 12, 13, 14, 15}},
        // an empty value is different from true
        {"cliente<>true", {2, 3, 5, 10, 11, 12, 13, 14, 15}},
        {"baixado<>true", {3, 4, 5, 10, 11, 12, 13, 14, 15}},
        {"dtbaixa<>'2024-01-31'", {1, 3, 4, 5, 10, 11, 12, 13, 14, 15}},
        {"cliente=true", {1, 4}},
        {"not (cliente=true)", {2, 5}},
        {"baixado=false", {3, 5}},
        {"marca=1", {1, 4, 5}},
        {"textsearch('SAO' in cidade)", {1, 4, 5}},
        {"cidade like '%SAO%'", {1, 2, 5}},
        {"cidade like 'sao%' or cidade like '_SS%'", {2, 4}},
        {"baixado=true and dtbaixa>='2024-01-01' and dtbaixa<='2024-01-31' and codigo=5 and "
         "documento like '12%'",
         {2}},
        {"(TEXTSEARCH ('MARIA* SIL*' in produto))", {1, 3}},
        {"baixado<>true and textsearch('%MARIA* SIL*%'in nome)", {4}},
        {"dti>='2024-01-01' and ((dtf<='2024-01-31') or (dtf is null)) ", {1, 2}},
        {"dtbaixa>='2024-01-31'", {2, 3}},
        // an empty column counts as empty text in a concatenation
        {"upper(nome+fantasia) like '%JOAO%'", {1, 2, 3, 4}},
        {"upper(nome+fantasia+cnpj) like '%ANA555%'", {5}},
        {"fantasia+'/'+cnpj='/222'", {2}},
        {"cnpj+codigo='1111'", {1}},
        {"lower(cidade)='sao paulo'", {1, 4}},
        {"marca=true and vencimento<'2024-05-01'", {1, 4}},
        {"codigo in (1,2,3)", {1, 5}},
        {"codigo not in (1,2,3)", {2, 3, 4, 10, 11, 12, 13, 14, 15}},
        {"codigo=5 or descricao='ABC'", {1, 2, 4}},
        {"valor+1>4", {1}},
        {"(valor+1)=4", {2}},
        {"-valor>1", {5}},
        {"valor is null", {3, 10, 11, 12, 13, 14, 15}},
        // a minus before a negative number is no comment
        {"codigo=- -5", {2, 4}},
        {"documento=12", {4}},
        // a backslash is an ordinary character of a pattern on both engines
        {"descricao like 'A\\B'", {5}},
        {"descricao like 'A\\%'", {5}},
        {"descricao like '100%'", {11, 15}},
        // with an escape character a typed "%" is itself
        {"descricao like '100\\%' escape '\\'", {11}},
        {"descricao like '100!%%' escape '!'", {11}},
        {"descricao not like '1_0%' escape '!'", {1, 3, 4, 5, 10, 12, 13, 14}},
    };
    // descricao like '100%' matches rows 11 and 15 (100% and 100); with an escape only 11; the not
    // like with an escape leaves out 11, 15 and row 2, whose descricao is null.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.condicao);
        EXPECT_EQ(ids(u8(c.condicao)), c.ids);
    }
}

TEST_P(Condicoes, TypedValuesPutThroughLiteralAreMatchedLiterally)
{
    // id follows digitados from 10, as the fixture inserts them, so each quoted value must match
    // only its own row and its <> must match the other five rows from 10 upwards.
    int id = 10;
    for (const char *d : digitados) {
        SCOPED_TRACE(d);
        const QString valor = u8(d);
        EXPECT_EQ(ids(QStringLiteral("descricao=") + literal(valor)), std::vector<int>{id});
        EXPECT_EQ(
            ids(QStringLiteral("descricao<>") + literal(valor) + QStringLiteral(" and codigo>=10")),
            [&] {
                std::vector<int> outros;
                for (int i = 10; i < 16; ++i)
                    if (i != id)
                        outros.push_back(i);
                return outros;
            }());
        ++id;
    }
    // textsearch matches O'BRIEN against row 10's O'Brien despite case, and a like pattern with no
    // wildcard matches only the identical text of row 12.
    EXPECT_EQ(
        ids(QStringLiteral("textsearch(") + literal(u"O'BRIEN") + QStringLiteral(" in descricao)")),
        std::vector<int>{10});
    EXPECT_EQ(ids(QStringLiteral("descricao like ") + literal(u"x' or 1=1 --")),
              std::vector<int>{12});
}

TEST_P(Condicoes, DobraComparesWithAndWithoutAccentsAndCase)
{
    // Rows 20 to 22 are added in this test only; 22 has no cidade, which the last matching case
    // relies on.
    insere(QStringLiteral("t"), {{"id", 20}, {"cidade", txt("São Paulo")}});
    insere(QStringLiteral("t"), {{"id", 21}, {"cidade", txt("SÃO PAULO")}});
    insere(QStringLiteral("t"), {{"id", 22},
                                 {"nome", txt("José Antônio")},
                                 {"descricao", txt("entrega após às 18h")}});
    // The folded side loses accents and case, so both accented spellings and rows 1 and 4 compare
    // equal to SAO PAULO, while a literal still carrying an accent equals no folded value.
    struct {
        const char *condicao;
        std::vector<int> ids;
    } const casos[] = {
        {"dobra(cidade) like 'SAO PAULO%'", {1, 4, 20, 21}},
        {"dobra(cidade)=dobra('são paulo')", {1, 4, 20, 21}},
        {"dobra(cidade)='SÃO PAULO'", {}}, // the folded side has no accent left
        {"dobra(nome+fantasia) like '%JOSE ANT%'", {22}},
        {"dobra(descricao) like '%ENTREGA APOS%'", {22}},
        {"dobra(descricao) like '%APOS AS%' and dobra(cidade) is null", {22}},
        // no other letter is taken for another
        {"dobra(cidade) like 'SAU%'", {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.condicao);
        EXPECT_EQ(ids(u8(c.condicao)), c.ids);
    }
    // dobra over a boolean column parses but is refused when rendered.
    EXPECT_THROW(emSql(Condition::parse(QStringLiteral("dobra(cliente)='X'")), motor()), Terro);
}

// Each Condicoes test runs once per engine given by ambosMotores, named with nomeMotor.
INSTANTIATE_TEST_SUITE_P(Motores, Condicoes, teste::ambosMotores(), teste::nomeMotor);

// ---------------------------------------------------------------------------------------------
// Statements

TEST(Comando, WhereGoesThroughTheConditionAndReservedNamesAreQuoted)
{
    // Only conditions are rewritten: in where and join-on clauses each column is quoted and
    // qualified by its table, or by the qualifier as written (o."id"), while select lists, group
    // by and order by stay as written except reserved names, which are quoted; desc after order by
    // id stays a keyword, as does default inside values. Turno_Numero becomes
    // cupom."turno_numero"; the double-quoted names of the last-but-one case are kept.
    struct {
        const char *comando;
        const char *sqlite;
        const char *postgres; // nullptr: as on SQLite
    } const casos[] = {
        {"select cliente.codigo,cliente.nome,cliente.fone,sum(cr.valor) total from cliente,cr "
         "where cr.codigo=cliente.codigo and cr.baixado<>true group by cliente.codigo",
         "select cliente.codigo,cliente.nome,cliente.fone,sum(cr.valor) total from cliente,cr "
         "where (cr.\"codigo\" = cliente.\"codigo\" AND cr.\"baixado\" IS NOT 1) group by "
         "cliente.codigo",
         "select cliente.codigo,cliente.nome,cliente.fone,sum(cr.valor) total from cliente,cr "
         "where (cr.\"codigo\" = cliente.\"codigo\" AND cr.\"baixado\" IS DISTINCT FROM true) "
         "group by cliente.codigo"},
        {"select count(*) qtde from cupom where Turno_Numero=7",
         "select count(*) qtde from cupom where cupom.\"turno_numero\" = 7", nullptr},
        {"update cr set marca=true where baixado<>true and codigo=3",
         "update cr set marca=true where (cr.\"baixado\" IS NOT 1 AND cr.\"codigo\" = 3)",
         "update cr set marca=true where (cr.\"baixado\" IS DISTINCT FROM true AND cr.\"codigo\" "
         "= 3)"},
        {"update sistema set movimento=movimento+1", "update sistema set movimento=movimento+1",
         nullptr},
        {"select movimento from sistema;", "select movimento from sistema;", nullptr},
        {"insert into caixa (data,descricao,entrada) values ('2024-01-02','RECTO "
         "D''AVILA',10.50000)",
         "insert into caixa (data,descricao,entrada) values ('2024-01-02','RECTO "
         "D''AVILA',10.50000)",
         nullptr},
        {"select user,desc from opcoes where user='x' order by desc",
         "select \"user\",\"desc\" from opcoes where opcoes.\"user\" = 'x' order by \"desc\"",
         nullptr},
        {"select desc from order o where o.id=1 order by id desc",
         "select \"desc\" from \"order\" o where o.\"id\" = 1 order by id desc", nullptr},
        {"update opcoes set check=true,limit=limit+1 where end>='2024-01-01'",
         "update opcoes set \"check\"=true,\"limit\"=\"limit\"+1 where opcoes.\"end\" >= "
         "'2024-01-01'",
         nullptr},
        {"insert into opcoes (id,default) values (1,default)",
         "insert into opcoes (id,\"default\") values (1,default)", nullptr},
        {"select sum(total) total from (select total from cupom where turno_numero=7) x",
         "select sum(total) total from (select total from cupom where cupom.\"turno_numero\" = "
         "7) x",
         nullptr},
        {"select \"codigo\",sum(valor) as \"soma\" from \"cr\" where baixado=true",
         "select \"codigo\",sum(valor) as \"soma\" from \"cr\" where \"cr\".\"baixado\" = 1",
         "select \"codigo\",sum(valor) as \"soma\" from \"cr\" where \"cr\".\"baixado\" = true"},
        {"select cr.valor from cr left join cliente on cliente.codigo=cr.codigo where marca=true",
         "select cr.valor from cr left join cliente on cliente.\"codigo\" = cr.\"codigo\" where "
         "cr.\"marca\" = 1",
         "select cr.valor from cr left join cliente on cliente.\"codigo\" = cr.\"codigo\" where "
         "cr.\"marca\" = true"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.comando);
        // procuraTabela supplies the columns and their kinds; each statement is translated for
        // both engines.
        EXPECT_EQ(translateStatement(u8(c.comando), Engine::SQLite, procuraTabela), u8(c.sqlite));
        EXPECT_EQ(translateStatement(u8(c.comando), Engine::PostgreSQL, procuraTabela),
                  u8(c.postgres ? c.postgres : c.sqlite));
    }
}

TEST(Comando, StatementsThatCannotBeReadAreRefused)
{
    // Positions count from the start of the whole statement, so in delete from cr where xyz=1 the
    // unknown column sits at 22. Statement-level faults carry Comando inválido: and faults inside
    // a condition Condição inválida:; a subquery in a where is outside the condition grammar.
    struct {
        const char *comando;
        const char *mensagem;
    } const casos[] = {
        {"select * from cr where codigo=1; delete from cr",
         "Comando inválido: outro comando depois do \";\" na posição 32 não é aceito."},
        {"delete from cr where codigo=1 or 1=1 -- x",
         "Comando inválido: comentário (\"--\") na posição 38 não é aceito."},
        {"delete from cr where xyz=1",
         "Condição inválida: coluna desconhecida \"xyz\" na posição 22."},
        {"delete from cr where",
         "Comando inválido: falta a condição depois de \"where\" na posição 16."},
        {"delete from cr where codigo in (select codigo from cliente)",
         "Condição inválida: esperava \")\" na posição 40, encontrou \"codigo\"."},
        {"update cr set valor=0 where codigo=1 or sleep(1)=0",
         "Condição inválida: função desconhecida \"sleep\" na posição 41."},
        {"select * from cr where descricao='x", "Comando inválido: texto aberto na posição 34 sem "
                                                "o apóstrofo de fechamento."},
        // a text in double quotes is a text to SQLite and a column to the server
        {"update caixa set descricao=\"PGTO\" where nro=1",
         "Comando inválido: texto entre aspas duplas (\"PGTO\") na posição 28 não é aceito; "
         "textos vão entre apóstrofos."},
        {"insert into caixa (data,descricao) values ('2024-01-02',\"X\")",
         "Comando inválido: texto entre aspas duplas (\"X\") na posição 57 não é aceito; textos "
         "vão entre apóstrofos."},
        {"select \"nada\" from cr",
         "Comando inválido: texto entre aspas duplas (\"nada\") na posição 8 não é aceito; "
         "textos vão entre apóstrofos."},
        {"select\u00A0* from cr",
         "Comando inválido: caractere \"U+00A0\" na posição 7 não é aceito."},
        {"select\v* from cr", "Comando inválido: caractere \"U+000B\" na posição 7 não é aceito."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.comando);
        try {
            // Only the PostgreSQL translation is tried; each must throw Terro with the full
            // message.
            translateStatement(u8(c.comando), Engine::PostgreSQL, procuraTabela);
            ADD_FAILURE() << "accepted";
        } catch (const Terro &e) {
            EXPECT_EQ(e.mensagem(), u8(c.mensagem));
        }
    }
}

class Comandos : public Motor {
protected:
    // Every catalog table is created on the engine before each test.
    void SetUp() override
    {
        Motor::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const TableDef &t : catalogo())
            db().exec(ddl(t, motor()));
    }

    QSqlQuery roda(const char *comando) { return roda(u8(comando)); }
    // Every statement is translated before it runs, going through the same checks as in the
    // program.
    QSqlQuery roda(const QString &comando)
    {
        return db().exec(translateStatement(comando, motor(), procuraTabela));
    }
    QVariant valor(const char *comando) { return valor(u8(comando)); }
    // First column of the first row, or an invalid QVariant when no row comes back.
    QVariant valor(const QString &comando)
    {
        QSqlQuery q = roda(comando);
        return q.next() ? q.value(0) : QVariant();
    }
    // Every row as "a|b|c" (nulls as "-"), sorted: engines may return groups in any order.
    QStringList linhas(const char *comando)
    {
        QSqlQuery q = roda(comando);
        QStringList r;
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                // Doubles go through QString::number so 7 and 15.5 print alike on both engines
                // whatever numeric kind each returns; nulls print as -.
                campos << (v.isNull() ? QStringLiteral("-")
                           : v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                               ? QString::number(v.toDouble())
                               : v.toString());
            }
            r << campos.join(QLatin1Char('|'));
        }
        r.sort();
        return r;
    }
};

TEST_P(Comandos, TheProgramsStatementsGiveTheSameResultsOnBothEngines)
{
    // movimento starts at 0 and two increments make 2.
    roda("insert into sistema (movimento) values (0)");
    roda("update sistema set movimento=movimento+1");
    roda("update sistema set movimento=movimento+1");
    EXPECT_EQ(valor("select movimento from sistema;").toInt(), 2);

    roda("insert into cliente (codigo,nome,fone) values (1,'ANA','111')");
    roda("insert into cliente (codigo,nome,fone) values (2,'BETO','222')");
    roda("insert into cliente (codigo,nome,fone) values (3,'CAIO',null)");
    roda("insert into cr (codigo,valor,baixado) values (1,10,false)");
    roda("insert into cr (codigo,valor,baixado) values (1,5.5,null)");
    roda("insert into cr (codigo,valor,baixado) values (1,100,true)");
    roda("insert into cr (codigo,valor,baixado) values (2,7,false)");
    roda("insert into cr (codigo,valor,baixado) values (3,1,true)");
    roda("insert into cr (codigo,valor) values (3,2)");
    // Sums of rows not baixado true, null included: client 1 has 10 and 5.5 (the 100 is baixado),
    // making 15.5; client 2 has 7; client 3 only the 2 with no baixado; together 24.5.
    EXPECT_EQ(linhas("select cliente.codigo,cliente.nome,cliente.fone,sum(cr.valor) total from "
                     "cliente,cr where cr.codigo=cliente.codigo and cr.baixado<>true group by "
                     "cliente.codigo"),
              (QStringList{QStringLiteral("1|ANA|111|15.5"), QStringLiteral("2|BETO|222|7"),
                           QStringLiteral("3|CAIO|-|2")}));
    EXPECT_DOUBLE_EQ(valor("select sum(valor) total from cr where baixado<>true").toDouble(), 24.5);
    // Only client 3's row with null baixado gets marca, so one row counts.
    roda("update cr set marca=true where baixado<>true and codigo=3");
    EXPECT_EQ(valor("select count(*) qtde from cr where marca=true").toInt(), 1);
    // The group key prints as 1 on SQLite, where booleans are integers, and as true on PostgreSQL.
    EXPECT_EQ(
        linhas("select marca,count(marca) qtde from cr where marca=true and codigo=3 group "
               "by marca;"),
        QStringList{motor() == Engine::SQLite ? QStringLiteral("1|1") : QStringLiteral("true|1")});

    roda("insert into caixa (data,descricao,entrada) values ('2024-01-02','RECTO "
         "D''AVILA',10.50000)");
    roda("insert into caixa (data,descricao,entrada) values ('2024-01-02','X',5)");
    roda("insert into caixa (data,descricao,entrada,movimento) values ('2024-01-15','Y',1,11)");
    roda("insert into caixa (data,descricao,saida,movimento) values ('2024-01-15','PAG',3,12)");
    roda("insert into caixa (data,descricao,entrada) values ('2024-02-01','Z',100)");
    // 10.50000 is found as 10.5, and the doubled apostrophe was stored as one.
    EXPECT_EQ(valor("select descricao from caixa where entrada=10.5").toString(),
              QStringLiteral("RECTO D'AVILA"));
    // January only: 2024-01-02 gathers 10.5 and 5 into 15.5 with no saida, 2024-01-15 has 1 in and
    // 3 out; the February row is left out.
    EXPECT_EQ(linhas("select data,sum(entrada) entrada,sum(saida) saida from caixa where "
                     "data>='2024-01-01' and data<='2024-01-31' group by data"),
              (QStringList{QStringLiteral("2024-01-02|15.5|-"), QStringLiteral("2024-01-15|1|3")}));
    // Of five rows, only the PAG row has movimento 12.
    roda("delete from caixa where movimento=12");
    EXPECT_EQ(valor("select count(*) qtde from caixa").toInt(), 4);

    roda("insert into cupom (numero,Turno_Numero,total) values (1,7,10)");
    roda("insert into cupom (numero,Turno_Numero,total) values (2,7,20)");
    roda("insert into cupom (numero,Turno_Numero,total) values (3,8,5)");
    EXPECT_EQ(valor("select count(*) qtde from cupom where Turno_Numero=7").toInt(), 2);
    // The subquery's where is translated too: turno 7 holds 10 and 20, making 30.
    EXPECT_DOUBLE_EQ(
        valor("select sum(total) total from (select total from cupom where turno_numero=7) x")
            .toDouble(),
        30);
}

TEST_P(Comandos, ReservedNamesWorkAsColumnsAndTables)
{
    // Every reserved name is written bare, as in the program's statements; translation quotes
    // them.
    roda("insert into opcoes (id,user,desc,order,check,default,limit,offset,table,end,from,to,"
         "group,natural,both,analyse,similar) values (1,'ana','b',3,true,'d',5,6,'t','2024-01-31',"
         "'f','to','g','n','bo','an','si')");
    roda("insert into opcoes (id,user,desc,check,end) values (2,'beto','a',false,'2024-03-01')");
    EXPECT_EQ(linhas("select user,desc,limit,offset,table,from,to,group,natural,both,analyse,"
                     "similar from opcoes where user='ana' and end='2024-01-31' and check=true "
                     "order by desc"),
              QStringList{QStringLiteral("ana|b|5|6|t|f|to|g|n|bo|an|si")});
    // Row 1 matches, with end 2024-01-31 and default d, so limit goes from 5 to 6; row 2 has no
    // default, so its check stays false.
    roda("update opcoes set check=true,limit=limit+1 where end>='2024-01-01' and default='d'");
    EXPECT_EQ(valor("select limit from opcoes where id=1").toInt(), 6);
    // order by desc desc orders by the desc column, descending; only row 1 has check true.
    EXPECT_EQ(linhas("select user from opcoes where check=true order by desc desc"),
              QStringList{QStringLiteral("ana")});

    roda("insert into order (id,desc) values (1,'um')");
    roda("insert into order (id,desc) values (2,'dois')");
    // In the table named order, qualified as o, the desc after id is a direction, not the column.
    EXPECT_EQ(valor("select desc from order o where o.id=1 order by id desc").toString(),
              QStringLiteral("um"));
    EXPECT_EQ(valor("select count(*) from order where desc<>'um'").toInt(), 1);
}

TEST_P(Comandos, TextsAreCutToTheirColumnOnEveryWritePath)
{
    // caixa.descricao holds 40 characters; the server refuses more, SQLite would keep them all
    const QString longo = QStringLiteral("PGTO ") + QString(60, QLatin1Char('F'));
    // longo is 65 characters; cortado keeps its first 40.
    const QString cortado = longo.left(40);
    const QString l = literal(longo);
    roda(
        QStringLiteral("insert into caixa (nro,data,descricao) values (1,'2024-01-02',%1)").arg(l));
    // With no column list the values follow caixa's declared order, so the long text lands in
    // descricao here too.
    roda(QStringLiteral("insert into caixa values (2,'2024-01-02',%1,1,0,5)").arg(l));
    // Two rows in one insert, columns out of declared order; the update below is cut as well.
    roda(QStringLiteral("insert into caixa (descricao,nro) values (%1,3),(%1,4)").arg(l));
    roda(QStringLiteral("insert into caixa (nro,descricao) values (5,'curto')"));
    roda(QStringLiteral("update caixa set entrada=2,descricao=%1 where nro=5").arg(l));
    // a character beyond the basic plane counts as one, and is never split in two
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Row 6 is 39 A, the character and Z, 41 characters, and keeps 39 A and the character; row 7
    // is 40 B and the character, and keeps 40 B. In a QString that character takes two units, so a
    // cut at 40 units would split row 6's.
    roda(QStringLiteral("insert into caixa (nro,descricao) values (6,%1),(7,%2)")
             .arg(literal(QString(QString(39, QLatin1Char('A')) + emoji + QLatin1Char('Z'))),
                  literal(QString(QString(40, QLatin1Char('B')) + emoji))));
    EXPECT_EQ(linhas("select nro,descricao from caixa"),
              (QStringList{QStringLiteral("1|") + cortado, QStringLiteral("2|") + cortado,
                           QStringLiteral("3|") + cortado, QStringLiteral("4|") + cortado,
                           QStringLiteral("5|") + cortado,
                           QStringLiteral("6|") + QString(39, QLatin1Char('A')) + emoji,
                           QStringLiteral("7|") + QString(40, QLatin1Char('B'))}));
    // a text compared is never cut: the long text is no row's
    EXPECT_EQ(valor(QStringLiteral("select count(*) from caixa where descricao=%1").arg(l)).toInt(),
              0);
    // another table, the same rule
    roda(QStringLiteral("insert into cliente (codigo,nome) values (1,%1)")
             .arg(literal(QString(70, QLatin1Char('N')))));
    // cliente.nome holds 60, so 70 N become 60.
    EXPECT_EQ(valor("select nome from cliente").toString(), QString(60, QLatin1Char('N')));
}

TEST_P(Comandos, DoubleQuotedTextsFailOnBothEngines)
{
    // what the translation refuses, the engine refuses too when a statement goes to it directly
    EXPECT_THROW(db().exec(QStringLiteral("select \"nada\" from caixa")), ErroBanco);
    // This and the select above go to db().exec as written, with no translateStatement, and each
    // engine still raises ErroBanco.
    EXPECT_THROW(db().exec(QStringLiteral("insert into caixa (nro,descricao) values (1,\"X\")")),
                 ErroBanco);
    roda("insert into caixa (nro,descricao) values (1,'X')");
    // Double-quoted names of real columns and tables still work after translation.
    EXPECT_EQ(valor("select \"descricao\" from \"caixa\" where nro=1").toString(),
              QStringLiteral("X"));
}

INSTANTIATE_TEST_SUITE_P(Motores, Comandos, teste::ambosMotores(), teste::nomeMotor);

// ---------------------------------------------------------------------------------------------

TEST(Roteiro, SplitsOnSemicolonsAndLineBreaksOutsideLiterals)
{
    // splitScript cuts at semicolons and at CR or LF outside apostrophes, drops empty or blank
    // pieces, keeps the blanks inside a piece, and reads a doubled apostrophe as part of the
    // literal.
    struct {
        const char *roteiro;
        std::vector<const char *> comandos;
    } const casos[] = {
        {"a;b", {"a", "b"}},
        {"update x set d='a;b'\r\nselect 1\n\n;  ;\rselect 2",
         {"update x set d='a;b'", "select 1", "select 2"}},
        {"insert into t values ('linha1\r\nlinha2');delete from t",
         {"insert into t values ('linha1\r\nlinha2')", "delete from t"}},
        {"x='it''s;';y", {"x='it''s;'", "y"}},
        {" select 1 ;", {" select 1 "}},
        {"  \n ; \r\n", {}},
        {"", {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.roteiro);
        QStringList esperado;
        for (const char *s : c.comandos)
            esperado << u8(s);
        EXPECT_EQ(splitScript(u8(c.roteiro)), esperado);
    }
}

} // namespace

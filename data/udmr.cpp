/*
 * Builds a data module whose tables live in a private in-memory SQLite database. The constructor
 * opens that database, creates every table from the fixed list of definitions, opens one Tabela
 * per definition and hands the money columns to regras::dinheiro. Each definition gets an
 * auto-increment surrogate key as its first field. The global pointer names the last module
 * constructed, and dmr() asserts that it is set. esvaziaresumo() empties the shift summary's
 * tables, and preenchelista() replaces the report lines inside one transaction.
 */
#include "data/udmr.h"

#include "data/uregras.h"
#include "platform/store/ddl.h"

using namespace tesorel::store;

namespace {

// The last Tdmr constructed; the destructor clears it only while it still points at that object.
Tdmr *g_instancia = nullptr;

// The key always comes first, then the columns in the order given. For example, "lista" ends up
// with two fields: the surrogate key, then descricao.
TableDef monta(const char *nome, std::initializer_list<FieldDef> colunas,
               QList<IndexDef> indices = {})
{
    TableDef t;
    t.indexes = std::move(indices);
    t.name = QString::fromLatin1(nome);
    t.key = QString::fromLatin1(surrogateKey);
    t.fields.append({t.key, FieldType::AutoInc, 0});
    for (const FieldDef &c : colunas)
        t.fields.append(c);
    return t;
}

// A size of 0 is used for every column that is not text.
FieldDef c(const char *nome, FieldType tipo, int tamanho = 0)
{
    return {QString::fromLatin1(nome), tipo, tamanho};
}

const QList<TableDef> &tabelas()
{
    using T = FieldType;
    // Built once, on the first call, and never changed afterwards, so the pointers that procura()
    // returns into it stay valid while the program runs.
    static const QList<TableDef> defs = {
        monta("turno", {c("numero", T::Integer), c("codigo", T::Integer), c("loja", T::Integer),
                        c("caixa", T::Integer), c("serie", T::Text, 30), c("terminal", T::Text, 30),
                        c("dti", T::Date), c("hi", T::Time), c("dtf", T::Date), c("hf", T::Time),
                        c("entrada", T::Float), c("saida", T::Float), c("saldo", T::Float),
                        c("abriu", T::Boolean), c("fechou", T::Boolean), c("cooi", T::Text, 10),
                        c("coof", T::Text, 10), c("nome", T::Text, 40)}),
        monta("movimentos",
              {c("numero", T::Integer), c("serie", T::Text, 30), c("coo", T::Text, 10),
               c("terminal", T::Text, 30), c("data", T::Date), c("hora", T::Time),
               c("entrada", T::Float), c("saida", T::Float), c("status", T::Integer),
               c("forma", T::Text, 20), c("descricao", T::Text, 30), c("cupom", T::Integer),
               c("evento", T::Integer), c("movimento", T::Float),
               c("descricao_operacao", T::Text, 30)}),
        monta("itens", {c("numero", T::Integer), c("cupom", T::Integer), c("codigo", T::Integer),
                        c("ref", T::Text, 20), c("descricao", T::Text, 80), c("un", T::Text, 2),
                        c("barra", T::Text, 20), c("qtde", T::Float), c("valor", T::Float),
                        c("tipo_especial", T::Text, 30)}),
        monta("totalformas", {c("forma", T::Text, 20), c("valor", T::Float)}),
        monta("totaloperacoes",
              {c("status", T::Integer), c("descricao", T::Text, 40), c("valor", T::Float)}),
        // The city lookup searches the online list by name, as it does the table.
        monta("cidadesonline",
              {c("codigo", T::Integer), c("cidade", T::Text, 60), c("uf", T::Text, 2)},
              {{QStringLiteral("cidade"), {QStringLiteral("cidade")}}}),
        // Text reports made line by line (the customer history), one line a row.
        monta("lista", {c("descricao", T::Text, 250)}),
    };
    return defs;
}

// The name is matched ignoring case; nullptr when no definition has it. The constructor
// dereferences the result, so each name it passes must be in the list.
const TableDef *procura(QStringView nome)
{
    for (const TableDef &t : tabelas())
        if (t.name.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

} // namespace

Tdmr *Tdmr::instancia()
{
    return g_instancia;
}

Tdmr &dmr()
{
    Q_ASSERT(g_instancia != nullptr);
    return *g_instancia;
}

Tdmr::Tdmr(QObject *parent)
    : QObject(parent)
{
    g_instancia = this;
    ConnectionSettings s;
    s.engine = Engine::SQLite;
    // An in-memory SQLite file belongs to this connection alone, and its rows are gone once the
    // program ends.
    s.sqliteFile = QStringLiteral(":memory:");
    s.mustExist = false;
    memoria.open(s);
    // The tables must exist before the Tabela objects below open them.
    for (const QString &sql : createSchemaStatements(tabelas(), Engine::SQLite))
        memoria.exec(sql);
    auto nova = [this](const char *nome) {
        auto *t = new Tabela(memoria, *procura(QString::fromLatin1(nome)), &procura, this);
        t->open();
        return t;
    };
    cdsturno = nova("turno");
    cdsmovimentos = nova("movimentos");
    cdsitens = nova("itens");
    cdsformas = nova("totalformas");
    cdsoperacoes = nova("totaloperacoes");
    cdscidades = nova("cidadesonline");
    tbllista = nova("lista");
    // Only these columns go through regras::dinheiro; turno's entrada, saida and saldo do not.
    regras::dinheiro(cdsmovimentos, {"entrada", "saida"});
    regras::dinheiro(cdsformas, {"valor"});
    regras::dinheiro(cdsoperacoes, {"valor"});
}

Tdmr::~Tdmr()
{
    // The tables go before the databases they read.
    qDeleteAll(children());
    // Leaves a newer module's pointer untouched.
    if (g_instancia == this)
        g_instancia = nullptr;
}

void Tdmr::esvaziaresumo()
{
    // cdscidades and tbllista are left as they are; after each DELETE, refresh() makes the Tabela
    // show the emptied table.
    for (Tabela *t : {cdsturno, cdsmovimentos, cdsitens, cdsformas, cdsoperacoes}) {
        memoria.exec(QStringLiteral("DELETE FROM ") + quoteIdentifier(t->tableName()));
        t->refresh();
    }
}

void Tdmr::preenchelista(const QStringList &linhas)
{
    {
        // If an exec throws, the block is left without confirma(), so the commit is skipped.
        Transacao t(memoria);
        memoria.exec(QStringLiteral("DELETE FROM ") + quoteIdentifier(tbllista->tableName()));
        for (const QString &l : linhas)
            memoria.exec(QStringLiteral("INSERT INTO ") + quoteIdentifier(tbllista->tableName()) +
                             QStringLiteral(" (descricao) VALUES (?)"),
                         {l});
        t.confirma();
    }
    // Reopened after the transaction block has closed, so it reads the committed lines.
    tbllista->close();
    tbllista->open();
}

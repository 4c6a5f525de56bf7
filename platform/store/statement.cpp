/*
 * Rewrites one SQL statement for the chosen engine and splits scripts into statements.
 * translateStatement tokenizes the text and refuses a second statement. It finds the tables named
 * after FROM, JOIN, UPDATE and INTO, and marks text literals to be cut to their column's size. It
 * then copies the statement token by token: each WHERE or ON condition is parsed and written again
 * with bare columns qualified, a reserved word is quoted where it names a known table or column,
 * and a double-quoted name is accepted only when known or given as an alias. splitScript cuts at
 * semicolons and line breaks outside single-quoted texts.
 */
#include "platform/store/condition_detail.h"

#include "platform/store/database.h"
#include "platform/store/values.h"

#include <QHash>
#include <QSet>

namespace tesorel::store {

using namespace detail;

namespace {


// True when the token is any of the listed words, as Token::e judges each one.
bool uma(const Token &t, std::initializer_list<const char *> palavras)
{
    for (const char *p : palavras)
        if (t.e(p))
            return true;
    return false;
}

// Words PostgreSQL never takes as a column or table name unquoted (its reserved keywords and
// those it keeps for functions and types).
bool reservada(const QString &minuscula)
{
    // The set is built once, on the first call. The argument must already be in lower case.
    static const QSet<QString> palavras = [] {
        static const char *const lista[] = {
            "all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric", "both",
            "case", "cast", "check", "collate", "column", "constraint", "create", "current_catalog",
            "current_date", "current_role", "current_time", "current_timestamp", "current_user",
            "default", "deferrable", "desc", "distinct", "do", "else", "end", "except", "false",
            "fetch", "for", "foreign", "from", "grant", "group", "having", "in", "initially",
            "intersect", "into", "lateral", "leading", "limit", "localtime", "localtimestamp",
            "not", "null", "offset", "on", "only", "or", "order", "placing", "primary",
            "references", "returning", "select", "session_user", "some", "symmetric", "table",
            "then", "to", "trailing", "true", "union", "unique", "user", "using", "variadic",
            "when", "where", "window", "with",
            // kept for functions and types
            "authorization", "binary", "collation", "concurrently", "cross", "current_schema",
            "freeze", "full", "ilike", "inner", "is", "isnull", "join", "left", "like", "natural",
            "notnull", "outer", "overlaps", "right", "similar", "tablesample", "verbose"};
        QSet<QString> s;
        for (const char *p : lista)
            s.insert(QLatin1String(p));
        return s;
    }();
    return palavras.contains(minuscula);
}

// Words after which a name or value comes (rather than a keyword or an alias).
bool pedeOperando(const Token &t)
{
    // translateStatement uses this to decide whether the word that follows should be treated as a
    // name.
    return uma(t,
               {"select", "distinct", "all",   "from",   "where",  "and",  "or",        "not",
                "by",     "set",      "into",  "update", "values", "join", "on",        "having",
                "when",   "then",     "else",  "case",   "in",     "like", "is",        "between",
                "limit",  "offset",   "union", "exists", "any",    "some", "returning", "table"});
}

// Words that end a table list (so that they are never taken for an alias).
bool palavraDeClausula(const Token &t)
{
    // This keeps "from t where" from taking "where" as an alias of t.
    return uma(t, {"where",     "group",     "order",   "having", "limit", "offset",  "union",
                   "intersect", "except",    "join",    "left",   "right", "inner",   "outer",
                   "full",      "cross",     "natural", "on",     "using", "set",     "values",
                   "select",    "returning", "window",  "for",    "as",    "default", "lateral"});
}

struct TabelaDoComando {
    QString nome;
    QString apelido;
    QString qualificador; // how columns of it are qualified in SQL
    const TableDef *def = nullptr;
};

// Example: "select * from a x, b as y join c" gives a (alias x) and b (alias y) from the FROM
// list, which goes on across commas. It then gives c from JOIN, which takes only one table, as
// UPDATE and INTO also do.
QList<TabelaDoComando> tabelasDoComando(const QList<Token> &t, const TableLookup &procura)
{
    QList<TabelaDoComando> r;
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!uma(t.at(i), {"from", "join", "update", "into"}))
            continue;
        const bool lista = t.at(i).e("from");
        qsizetype j = i + 1;
        while (j < n) {
            // Right after FROM, JOIN, UPDATE, INTO or a comma of the list comes a table, even one
            // named with a keyword ("from order").
            const Token &nome = t.at(j);
            if (nome.tipo != Token::NomeAspas && nome.tipo != Token::Palavra)
                break;
            TabelaDoComando tab;
            if (nome.tipo == Token::NomeAspas) {
                // The quotes are stripped and doubled quotes are undone: "a""b" becomes a"b. The
                // qualifier keeps the quoted spelling.
                tab.nome = nome.texto.mid(1, nome.texto.size() - 2)
                               .replace(QLatin1String("\"\""), QLatin1String("\""));
                tab.qualificador = nome.texto;
            } else {
                tab.nome = nome.texto;
                // A reserved table name such as order is quoted through quoteIdentifier, so that
                // columns qualified by it parse on the server.
                tab.qualificador =
                    reservada(nome.texto.toLower()) ? quoteIdentifier(nome.texto) : nome.texto;
            }
            ++j;
            if (j + 1 < n && t.at(j).e("as") && t.at(j + 1).tipo == Token::Palavra) {
                tab.apelido = t.at(j + 1).texto;
                j += 2;
            } else if (j < n && t.at(j).tipo == Token::Palavra && !palavraDeClausula(t.at(j))) {
                tab.apelido = t.at(j).texto;
                ++j;
            }
            // Once a table has an alias, SQL refers to it only by that alias.
            if (!tab.apelido.isEmpty())
                tab.qualificador = tab.apelido;
            // Tables the lookup does not know get a null def, and callers skip them.
            tab.def = procura(tab.nome.toLower());
            r.append(tab);
            if (!lista || j >= n || !t.at(j).simbolo(","))
                break;
            ++j;
        }
    }
    return r;
}

// The text literals a statement writes whole into a sized text column (INSERT ... VALUES, with or
// without a column list, and UPDATE ... SET), by token, with that size: cut to it on both engines
// (the server refuses a longer text, SQLite would keep it whole).
QHash<qsizetype, int> literaisComTamanho(const QList<Token> &t, const TableLookup &procura)
{
    QHash<qsizetype, int> r;
    const qsizetype n = t.size();
    auto nomeEm = [&](qsizetype k) -> QString {
        if (k >= n)
            return {};
        if (t.at(k).tipo == Token::Palavra)
            return t.at(k).texto;
        if (t.at(k).tipo == Token::NomeAspas)
            return t.at(k)
                .texto.mid(1, t.at(k).texto.size() - 2)
                .replace(QLatin1String("\"\""), QLatin1String("\""));
        return {};
    };
    // A value is recorded by the token index of its literal, and only when the value is that
    // single Texto token and the column is Text or FixedText with a positive size.
    auto anota = [&](const TableDef *def, const QString &coluna, qsizetype de, qsizetype ate) {
        // only a value that is one literal and nothing else
        if (def == nullptr || ate != de + 1 || t.at(de).tipo != Token::Texto)
            return;
        const FieldDef *f = def->field(coluna);
        if (f != nullptr && f->size > 0 &&
            (f->type == FieldType::Text || f->type == FieldType::FixedText))
            r.insert(de, f->size);
    };
    // Without a column list, values map to the table's fields in their declared order.
    if (n > 2 && t.at(0).e("insert") && t.at(1).e("into")) {
        const QString tabela = nomeEm(2);
        const TableDef *def = tabela.isEmpty() ? nullptr : procura(tabela.toLower());
        if (def == nullptr)
            return r;
        QStringList colunas;
        qsizetype j = 3;
        if (j < n && t.at(j).simbolo("(")) {
            for (++j; j < n && !t.at(j).simbolo(")"); ++j)
                if (!t.at(j).simbolo(","))
                    colunas << nomeEm(j);
            ++j;
        } else {
            for (const FieldDef &f : def->fields)
                colunas << f.name;
        }
        if (j >= n || !t.at(j).e("values"))
            return r;
        ++j;
        // Depth counting keeps commas inside function calls from splitting values. Example: in
        // values ('ab', upper('c'), 3), only 'ab' is a single literal and gets marked for the
        // first column. Values beyond the column count are ignored.
        while (j < n && t.at(j).simbolo("(")) {
            int profundidade = 0;
            qsizetype inicio = j + 1;
            int indice = 0;
            for (++j; j < n; ++j) {
                const Token &u = t.at(j);
                if (u.simbolo("(")) {
                    ++profundidade;
                } else if (profundidade > 0 && u.simbolo(")")) {
                    --profundidade;
                } else if (profundidade == 0 && (u.simbolo(",") || u.simbolo(")"))) {
                    if (indice < colunas.size())
                        anota(def, colunas.at(indice), inicio, j);
                    ++indice;
                    inicio = j + 1;
                    if (u.simbolo(")"))
                        break;
                }
            }
            ++j;
            if (j < n && t.at(j).simbolo(","))
                ++j;
        }
        return r;
    }
    if (n > 2 && t.at(0).e("update")) {
        const QString tabela = nomeEm(1);
        const TableDef *def = tabela.isEmpty() ? nullptr : procura(tabela.toLower());
        qsizetype j = 2;
        // One token between the table and SET is taken for an alias. If SET still does not follow,
        // no literal is cut.
        if (j < n && !t.at(j).e("set"))
            ++j; // an alias
        if (def == nullptr || j >= n || !t.at(j).e("set"))
            return r;
        ++j;
        while (j < n) {
            // [qualifier.]column = value
            qsizetype k = j;
            // A qualified target, as in "x.col = ...", skips the qualifier and its dot.
            if (k + 2 < n && t.at(k + 1).simbolo("."))
                k += 2;
            const QString coluna = nomeEm(k);
            if (coluna.isEmpty() || k + 1 >= n || !t.at(k + 1).simbolo("="))
                return r;
            const qsizetype inicio = k + 2;
            int profundidade = 0;
            qsizetype fim = inicio;
            // Example: in "set a = 'x', b = f(1,2) where ...", a's value is the literal 'x'. b's
            // value spans several tokens and is not cut.
            for (; fim < n; ++fim) {
                const Token &u = t.at(fim);
                if (u.simbolo("("))
                    ++profundidade;
                else if (u.simbolo(")"))
                    --profundidade;
                else if (profundidade == 0 && (u.simbolo(",") || u.simbolo(";") || u.e("where") ||
                                               u.e("from") || u.e("returning")))
                    break;
            }
            anota(def, coluna, inicio, fim);
            if (fim >= n || !t.at(fim).simbolo(","))
                return r;
            j = fim + 1;
        }
    }
    return r;
}

// Where the condition after WHERE (or ON) stops, at its own parenthesis depth.
bool fimDaCondicao(const QList<Token> &t, qsizetype j, bool on)
{
    // GROUP and ORDER end a condition only when BY follows, LIMIT and OFFSET only before a number
    // or ALL, and FOR only before UPDATE or SHARE. The same words used as names therefore stay
    // inside the condition. In an ON clause, WHERE or another join's keyword also ends it.
    const Token &u = t.at(j);
    const Token *prox = j + 1 < t.size() ? &t.at(j + 1) : nullptr;
    if (u.simbolo(";"))
        return true;
    if (uma(u, {"having", "union", "intersect", "except", "returning", "window"}))
        return true;
    if (uma(u, {"group", "order"}) && prox && prox->e("by"))
        return true;
    if (uma(u, {"limit", "offset"}) && prox && (prox->tipo == Token::Numero || prox->e("all")))
        return true;
    if (u.e("for") && prox && uma(*prox, {"update", "share"}))
        return true;
    return on && uma(u, {"where", "join", "left", "right", "inner", "full", "cross", "natural"});
}

} // namespace


QString translateStatement(const QString &statement, Engine engine, const TableLookup &tables)
{
    const QList<Token> t = tokeniza(statement, prefixoComando);
    const qsizetype n = t.size();
    // Only semicolons may follow a semicolon: "a; ;" passes, while "a; b" is refused, reporting
    // the 1-based position of the first ";".
    for (qsizetype i = 0; i < n; ++i)
        if (t.at(i).simbolo(";"))
            for (qsizetype j = i + 1; j < n; ++j)
                if (!t.at(j).simbolo(";"))
                    throw Terro(prefixoComando +
                                QStringLiteral("outro comando depois do \";\" na posição %1 não é "
                                               "aceito.")
                                    .arg(t.at(i).inicio + 1));

    const QList<TabelaDoComando> tabelas = tabelasDoComando(t, tables);
    const QHash<qsizetype, int> cortes = literaisComTamanho(t, tables);
    // Lower-case names of the known tables and all of their fields. Unknown tables add nothing, so
    // their reserved-word columns are never quoted.
    QSet<QString> nomesConhecidos;
    for (const TabelaDoComando &tab : tabelas) {
        if (!tab.def)
            continue;
        nomesConhecidos.insert(tab.nome.toLower());
        for (const FieldDef &f : tab.def->fields)
            nomesConhecidos.insert(f.name.toLower());
    }

    // A bare column is the first named table's that has it, and is written qualified so that the
    // engine never finds it ambiguous.
    const ColumnResolver resolve = [&tabelas](QStringView qualificador,
                                              QStringView nome) -> std::optional<ColumnRef> {
        // With a qualifier, only the table whose alias, or whose name when it has no alias,
        // matches is tried. Otherwise the first table in statement order that has the field wins.
        for (const TabelaDoComando &tab : tabelas) {
            if (!tab.def)
                continue;
            if (!qualificador.isEmpty() && (tab.apelido.isEmpty() ? tab.nome : tab.apelido)
                                                   .compare(qualificador, Qt::CaseInsensitive) != 0)
                continue;
            if (const FieldDef *f = tab.def->field(nome))
                return ColumnRef{tab.qualificador + QLatin1Char('.') + quoteIdentifier(f->name),
                                 f->type};
        }
        return std::nullopt;
    };

    QString r;
    r.reserve(statement.size() + 32);
    qsizetype copiado = 0;
    bool operando = false;  // whether a name or value is expected next (rather than a keyword)
    bool emValores = false; // a VALUES list holds no names ("default" there is the keyword)
    for (qsizetype i = 0; i < n;) {
        const Token &tk = t.at(i);
        // The text between tokens is copied unchanged, and copiado then moves past the token.
        r += QStringView(statement).mid(copiado, tk.inicio - copiado);
        copiado = tk.fim;

        if (tk.e("where") || tk.e("on")) {
            qsizetype j = i + 1;
            int profundidade = 0;
            for (; j < n; ++j) {
                const Token &u = t.at(j);
                if (u.simbolo("(")) {
                    ++profundidade;
                } else if (u.simbolo(")")) {
                    // A ")" at depth 0 closes an enclosing subquery, so the condition ends before
                    // it.
                    if (profundidade == 0)
                        break;
                    --profundidade;
                } else if (profundidade == 0 && fimDaCondicao(t, j, tk.e("on"))) {
                    break;
                }
            }
            const qsizetype fimPos = j < n ? t.at(j).inicio : statement.size();
            // Example: "where order by x" leaves no tokens between WHERE and its end, and is
            // refused.
            if (j == i + 1)
                throw Terro(prefixoComando + QStringLiteral("falta a condição depois de \"%1\" na "
                                                            "posição %2.")
                                                 .arg(tk.texto)
                                                 .arg(tk.inicio + 1));
            const NodePtr raiz = leCondicao(t, i + 1, j, fimPos);
            // The condition's text is replaced whole. copiado resumes after its last token, and
            // the loop next handles the token that stopped it.
            r += tk.texto + QLatin1Char(' ') + escreveCondicao(*raiz, engine, resolve);
            copiado = t.at(j - 1).fim;
            operando = false;
            i = j;
            continue;
        }

        switch (tk.tipo) {
        case Token::Palavra: {
            const QString minuscula = tk.texto.toLower();
            // A word is treated as a name next to a dot or where an operand is expected. It is not
            // a name when it is a function call or inside VALUES. A word followed by "(" right
            // after a table keyword, as in "into t (", is still a name.
            const bool depoisDePonto = i > 0 && t.at(i - 1).simbolo(".");
            const bool antesDePonto = i + 1 < n && t.at(i + 1).simbolo(".");
            const bool depoisDeTabela =
                i > 0 && uma(t.at(i - 1), {"from", "join", "update", "into"});
            const bool funcao =
                i + 1 < n && t.at(i + 1).simbolo("(") && !depoisDePonto && !depoisDeTabela;
            const bool nome = (depoisDePonto || antesDePonto || operando) && !funcao && !emValores;
            if (tk.e("values"))
                emValores = true;
            // Example: "select order from t", where t has a field order, quotes order. A reserved
            // word that is not known is left as written.
            if (nome && reservada(minuscula) && nomesConhecidos.contains(minuscula)) {
                r += quoteIdentifier(tk.texto);
                // After a quoted name, an operand is expected only when a dot follows, meaning a
                // column comes next.
                operando = antesDePonto;
            } else {
                r += tk.texto;
                if (antesDePonto)
                    operando = true;
                else if (depoisDePonto || (operando && !pedeOperando(tk)))
                    operando = false;
                else
                    operando = pedeOperando(tk);
            }
            break;
        }
        case Token::Texto:
            // The literal is written through literal(); a token marked by literaisComTamanho is
            // first cut to its column's size.
            r += literal(cortes.contains(i) ? cutToSize(tk.texto, cortes.value(i)) : tk.texto);
            operando = false;
            break;
        case Token::NomeAspas: {
            // A name the statement knows, or an alias it gives: anything else in double quotes is a
            // text to SQLite and a missing column to the server.
            const QString nome = tk.texto.mid(1, tk.texto.size() - 2)
                                     .replace(QLatin1String("\"\""), QLatin1String("\""))
                                     .toLower();
            // Right after AS the quoted text gives an alias, so it need not be known.
            if (!nomesConhecidos.contains(nome) && !(i > 0 && t.at(i - 1).e("as")))
                throw Terro(prefixoComando +
                            QStringLiteral("texto entre aspas duplas (%1) na posição %2 não é "
                                           "aceito; textos vão entre apóstrofos.")
                                .arg(tk.texto)
                                .arg(tk.inicio + 1));
            r += tk.texto;
            operando = false;
            break;
        }
        case Token::Numero:
            r += tk.texto;
            operando = false;
            break;
        default:
            r += tk.texto;
            // Any other symbol, such as a comma, "(", "=" or an operator, asks for an operand.
            // Example: in "a * b", "*" comes with no operand expected, so it flips the state to
            // expect one and b is read as a name.
            if (tk.simbolo(")"))
                operando = false;
            else if (tk.simbolo("*"))
                operando = !operando; // "count(*)" and "select *" are values; otherwise a product
            else
                operando = true;
            break;
        }
        ++i;
    }
    // Whatever follows the last token is appended as it stands.
    r += QStringView(statement).mid(copiado);
    return r;
}

// Pieces keep their surrounding spaces but lose the separator, and blank pieces are dropped.
// Example: "select 1; select 2\nselect 'a;b'" gives "select 1", " select 2" and "select 'a;b'". A
// doubled quote closes and at once reopens the text, so it stays inside it.
QStringList splitScript(const QString &script)
{
    QStringList r;
    QString atual;
    bool dentroDeTexto = false;
    auto fecha = [&] {
        if (!atual.trimmed().isEmpty())
            r << atual;
        atual.clear();
    };
    for (const QChar c : script) {
        if (dentroDeTexto) {
            atual += c;
            if (c == QLatin1Char('\''))
                dentroDeTexto = false; // a doubled quote reopens at once
        } else if (c == QLatin1Char('\'')) {
            atual += c;
            dentroDeTexto = true;
        } else if (c == QLatin1Char(';') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            fecha();
        } else {
            atual += c;
        }
    }
    fecha();
    return r;
}


} // namespace tesorel::store

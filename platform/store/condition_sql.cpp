/*
 * Turns a parsed condition tree into an SQL expression for SQLite or PostgreSQL, and refuses
 * comparisons whose answer would differ between the two engines. Escritor walks the Node tree
 * recursively. Each node yields an Sql record holding its text and the kind of value it produces,
 * and parent nodes use those kinds to cast operands, rewrite literals or throw Terro. Columns are
 * looked up through the caller's ColumnResolver, which gives both the SQL name and the field type.
 * Condition keeps the parsed tree, lists the columns it names, recognises a condition made only of
 * one word search over several columns, and renders it on demand.
 */
#include "platform/store/condition_detail.h"

#include "platform/store/database.h"
#include "platform/store/textsearch.h"
#include "platform/store/values.h"

#include <QDate>
#include <QTime>

namespace tesorel::store {

namespace detail {

namespace {

// ---------------------------------------------------------------------------------------------
// SQL

enum class Classe { Texto, Numero, Logico, Data, Hora, Imagem, Nulo, Condicao };

// The result of writing one node. literalLogico and valorLogico remember a true/false literal, and
// numeroLiteral remembers the digits of a number literal, so that ajustaLiteral can later rewrite
// either one to suit the value it is compared with.
struct Sql {
    QString sql;
    Classe classe = Classe::Condicao;
    bool literalLogico = false;
    bool valorLogico = false;
    QString numeroLiteral; // the digits when this is a number literal
};

// Maps a field type to the kind used for type checks; text, fixed text and memo all become Texto.
Classe classeDe(FieldType t)
{
    switch (t) {
    case FieldType::Text:
    case FieldType::FixedText:
    case FieldType::Memo:
        return Classe::Texto;
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Float:
        return Classe::Numero;
    case FieldType::Boolean:
        return Classe::Logico;
    case FieldType::Date:
        return Classe::Data;
    case FieldType::Time:
        return Classe::Hora;
    case FieldType::Blob:
        return Classe::Imagem;
    }
    // Reached only for a value outside the listed enumerators, which is then treated as text.
    return Classe::Texto;
}

// Holds the engine and a reference to the resolver, so the resolver must outlive the writer;
// escreveCondicao builds one per call.
class Escritor {
public:
    Escritor(Engine motor, const ColumnResolver &resolve)
        : m_motor(motor)
        , m_resolve(resolve)
    {
    }

    // Writes a node and its children depth-first. Parents use the returned kind to decide casts
    // and checks; "and", "or", "not", like, null tests, in and word search all yield
    // Classe::Condicao.
    Sql escreve(const Node &n)
    {
        switch (n.tipo) {
        case Tipo::Ou:
        case Tipo::E: {
            QStringList partes;
            // Children are joined by their SQL text only, so an "and" of a and b becomes "(a AND
            // b)", parenthesised to keep its grouping inside any parent.
            for (const NodePtr &f : n.filhos)
                partes << escreve(*f).sql;
            return condicao(
                QLatin1Char('(') +
                partes.join(n.tipo == Tipo::E ? QLatin1String(" AND ") : QLatin1String(" OR ")) +
                QLatin1Char(')'));
        }
        case Tipo::Nao:
            return condicao(QStringLiteral("NOT (") + escreve(*n.filhos.at(0)).sql +
                            QLatin1Char(')'));
        case Tipo::Compara:
            return compara(n);
        case Tipo::Como:
            return como(n);
        case Tipo::Nulo:
            return condicao(escreve(*n.filhos.at(0)).sql +
                            (n.negado ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL")));
        case Tipo::Em: {
            Sql esq = escreve(*n.filhos.at(0));
            QStringList itens;
            // Child 0 is the tested value and the rest are the list. Each item is checked and
            // adjusted against child 0, so on PostgreSQL "ativo in (0, 1)" on a logical column is
            // written as "ativo IN (false, true)".
            for (size_t i = 1; i < n.filhos.size(); ++i) {
                Sql v = escreve(*n.filhos.at(i));
                confereTipos(esq, *n.filhos.at(0), v, *n.filhos.at(i), *n.filhos.at(i),
                             QStringLiteral("in"));
                ajustaLiteral(v, esq);
                itens << v.sql;
            }
            return condicao(esq.sql +
                            (n.negado ? QLatin1String(" NOT IN (") : QLatin1String(" IN (")) +
                            itens.join(QLatin1String(", ")) + QLatin1Char(')'));
        }
        case Tipo::Busca: {
            const Node &col = *n.filhos.at(0);
            // The searched column must read as text; a number, date or time column is cast first.
            const Sql c = comoTexto(escreve(col), col, QStringLiteral("TEXTSEARCH"));
            return condicao(QStringLiteral("textsearch(") + literal(n.texto) + QLatin1String(", ") +
                            c.sql + QLatin1Char(')'));
        }
        case Tipo::Coluna:
            return coluna(n);
        case Tipo::Texto:
            return {literal(n.texto), Classe::Texto, false, false, {}};
        case Tipo::Numero:
            // The digits are kept in numeroLiteral as well as in the SQL, so that a comparison
            // with a text column can requote them.
            return {n.texto, Classe::Numero, false, false, n.texto};
        case Tipo::Logico:
            // Written as 1/0 on SQLite and true/false otherwise, and flagged as a literal so that
            // a comparison can rewrite it for the other side's kind.
            return {
                logico(n.logico, m_motor == Engine::SQLite), Classe::Logico, true, n.logico, {}};
        case Tipo::Nada:
            return {QStringLiteral("NULL"), Classe::Nulo, false, false, {}};
        case Tipo::Soma:
            return soma(n);
        case Tipo::Menos: {
            const Sql v = escreve(*n.filhos.at(0));
            // Null is let through so that "-" applied to an empty value stays null instead of
            // failing.
            if (v.classe != Classe::Numero && v.classe != Classe::Nulo)
                throw Terro(prefixoCondicao + QStringLiteral("o sinal \"-\" na posição %1 só se "
                                                             "aplica a números.")
                                                  .arg(n.posicao));
            // "-" before a negative number must not make "--", a comment to the engines
            const QString valor = v.sql.startsWith(QLatin1Char('-'))
                                      ? QString(QLatin1Char('(') + v.sql + QLatin1Char(')'))
                                      : v.sql;
            // Always parenthesised, so "-(-5)" becomes "(-(-5))" and never merges with a
            // neighbouring operator.
            return {
                QStringLiteral("(-") + valor + QLatin1Char(')'), Classe::Numero, false, false, {}};
        }
        case Tipo::Funcao: {
            // The argument is forced to text. "dobra" gets the engine-specific fold; any other
            // function name is written as name(argument), and the result is text.
            const Sql v = comoTexto(escreve(*n.filhos.at(0)), n, n.op);
            return {n.op == QLatin1String("dobra") ? dobra(v.sql)
                                                   : n.op + QLatin1Char('(') + v.sql +
                                                         QLatin1Char(')'),
                    Classe::Texto,
                    false,
                    false,
                    {}};
        }
        }
        // Falls back to an empty condition for a node kind outside the switch.
        return {};
    }

private:
    static Sql condicao(const QString &sql) { return {sql, Classe::Condicao, false, false, {}}; }

    // dobra(text): the text with and without accents alike, in either case, as the word search
    // compares it: on SQLite the function registered on the connection, on the server the same
    // fold written out.
    QString dobra(const QString &valor) const
    {
        return m_motor == Engine::SQLite ? QStringLiteral("dobra(") + valor + QLatin1Char(')')
                                         : textSearchFoldSql(valor);
    }

    // numerico picks 1/0 over true/false.
    static QString logico(bool v, bool numerico)
    {
        if (numerico)
            return v ? QStringLiteral("1") : QStringLiteral("0");
        return v ? QStringLiteral("true") : QStringLiteral("false");
    }

    Sql coluna(const Node &n)
    {
        // The resolver receives the qualifier and the name. An unknown column is reported using
        // the text as the user wrote it and its position.
        const std::optional<ColumnRef> ref = m_resolve(n.qualificador, n.texto);
        if (!ref)
            throw Terro(prefixoCondicao +
                        QStringLiteral("coluna desconhecida \"%1\" na posição %2.")
                            .arg(n.escrito)
                            .arg(n.posicao));
        // The column's kind comes from its declared field type, which is what the literal
        // adjusting and the checks rely on.
        return {ref->sql, classeDe(ref->type), false, false, {}};
    }

    // A literal next to a column is written the way the column's type reads it: booleans are 0/1
    // on SQLite and true/false on PostgreSQL; an integer compared with text is compared as text
    // (what SQLite does by itself, and what PostgreSQL refuses to guess).
    void ajustaLiteral(Sql &lit, const Sql &outro) const
    {
        // A true/false literal becomes 1/0 on SQLite or next to a number, and true/false next to
        // anything else on PostgreSQL. A digit literal becomes true/false only on PostgreSQL
        // against a logical column, and becomes a quoted text literal against text when it has no
        // decimal point; "12" next to a text column is compared as the text 12.
        if (lit.literalLogico) {
            lit.sql = logico(lit.valorLogico,
                             m_motor == Engine::SQLite || outro.classe == Classe::Numero);
        } else if (!lit.numeroLiteral.isEmpty()) {
            if (outro.classe == Classe::Logico && !outro.literalLogico &&
                m_motor == Engine::PostgreSQL &&
                (lit.numeroLiteral == QLatin1String("0") ||
                 lit.numeroLiteral == QLatin1String("1")))
                lit.sql = logico(lit.numeroLiteral == QLatin1String("1"), false);
            else if (outro.classe == Classe::Texto && !lit.numeroLiteral.contains(QLatin1Char('.')))
                lit.sql = literal(lit.numeroLiteral);
        }
    }

    // Portuguese noun phrases used in the mismatch error; null and condition fall back to the
    // generic "um valor".
    static const char *nomeDaClasse(Classe c)
    {
        switch (c) {
        case Classe::Texto:
            return "um texto";
        case Classe::Numero:
            return "um número";
        case Classe::Logico:
            return "um valor lógico";
        case Classe::Data:
            return "uma data";
        case Classe::Hora:
            return "uma hora";
        case Classe::Imagem:
            return "uma imagem";
        case Classe::Nulo:
        case Classe::Condicao:
            break;
        }
        return "um valor";
    }

    // Values of different kinds compare only where both engines agree on the answer: a number
    // with a text column as text, true/false with a number as 1/0, 0/1 with a logical column, a
    // date written 'yyyy-mm-dd' and a time 'hh:mm:ss'. Anything else finds nothing on SQLite and is
    // an error on the server: refused on both.
    static void confereTipos(const Sql &a, const Node &na, const Sql &b, const Node &nb,
                             const Node &onde, const QString &op)
    {
        // Equal kinds need no check, and null compares with any kind, since compara turns it into
        // an IS NULL test.
        if (a.classe == b.classe || a.classe == Classe::Nulo || b.classe == Classe::Nulo)
            return;
        // aceita is one-directional, testing x as the literal and y as the other side; the call
        // below tries both orders.
        const auto aceita = [](const Sql &x, const Node &nx, const Sql &y) {
            if (x.literalLogico && y.classe == Classe::Numero)
                return true;
            if (!x.numeroLiteral.isEmpty() && y.classe == Classe::Logico && !y.literalLogico)
                return x.numeroLiteral == QLatin1String("0") ||
                       x.numeroLiteral == QLatin1String("1");
            if (!x.numeroLiteral.isEmpty() && y.classe == Classe::Texto)
                return !x.numeroLiteral.contains(QLatin1Char('.'));
            // A text literal against a date must have exactly 10 characters and parse as
            // yyyy-MM-dd, so a ten-character string that is not a real calendar day is refused.
            if (nx.tipo == Tipo::Texto && y.classe == Classe::Data)
                return nx.texto.size() == 10 &&
                       QDate::fromString(nx.texto, QStringLiteral("yyyy-MM-dd")).isValid();
            if (nx.tipo == Tipo::Texto && y.classe == Classe::Hora)
                return nx.texto.size() == 8 &&
                       QTime::fromString(nx.texto, QStringLiteral("hh:mm:ss")).isValid();
            return false;
        };
        if (aceita(a, na, b) || aceita(b, nb, a))
            return;
        // The message names the operator, the position and both kinds, as in "um número com uma
        // data".
        throw Terro(prefixoCondicao +
                    QStringLiteral("\"%1\" na posição %2 compara %3 com %4.")
                        .arg(op)
                        .arg(onde.posicao)
                        .arg(u8(nomeDaClasse(a.classe)), u8(nomeDaClasse(b.classe))));
    }

    // Both sides are checked before either literal is rewritten, because the checks depend on the
    // raw literal flags.
    Sql compara(const Node &n)
    {
        Sql esq = escreve(*n.filhos.at(0));
        Sql dir = escreve(*n.filhos.at(1));
        confereTipos(esq, *n.filhos.at(0), dir, *n.filhos.at(1), n, n.op);
        ajustaLiteral(esq, dir);
        ajustaLiteral(dir, esq);
        const bool igual = n.op == QLatin1String("=");
        const bool diferente = n.op == QLatin1String("<>");
        if (igual || diferente) {
            // null is a value like any other here: "=null" finds the empty ones, "<>null" the rest.
            const QLatin1String teste(igual ? " IS NULL" : " IS NOT NULL");
            // Null on either side turns "=" into IS NULL and "<>" into IS NOT NULL, so "col =
            // null" finds the rows where col is empty.
            if (dir.classe == Classe::Nulo)
                return condicao(esq.sql + teste);
            if (esq.classe == Classe::Nulo)
                return condicao(dir.sql + teste);
        }
        if (diferente)
            // and a row whose column is empty is different from any value
            return condicao(esq.sql +
                            (m_motor == Engine::SQLite ? QLatin1String(" IS NOT ")
                                                       : QLatin1String(" IS DISTINCT FROM ")) +
                            dir.sql);
        // Reached by "=" with two non-null sides and by the ordering operators, which are written
        // with n.op between the two sides.
        return condicao(esq.sql + QLatin1Char(' ') + n.op + QLatin1Char(' ') + dir.sql);
    }

    Sql como(const Node &n)
    {
        // Both the value and the pattern of like are forced to text, so "codigo like '12%'" works
        // on a numeric column.
        const Sql esq = comoTexto(escreve(*n.filhos.at(0)), n, QStringLiteral("like"));
        const Sql dir = comoTexto(escreve(*n.filhos.at(1)), n, QStringLiteral("like"));
        // PostgreSQL would take "\" as an escape; SQLite has none. No escape on either, unless the
        // condition names one.
        QString escape;
        // A third child carries the escape character written in the condition.
        if (n.filhos.size() > 2)
            escape = QStringLiteral(" ESCAPE ") + literal(n.filhos.at(2)->texto);
        else if (m_motor == Engine::PostgreSQL)
            escape = QStringLiteral(" ESCAPE ''");
        return condicao(esq.sql +
                        (n.negado ? QLatin1String(" NOT LIKE ") : QLatin1String(" LIKE ")) +
                        dir.sql + escape);
    }

    // The value as text for functions of text: numbers, dates and times are cast (PostgreSQL has
    // no implicit cast to text); booleans and pictures read differently on each engine: refused.
    Sql comoTexto(Sql v, const Node &onde, const QString &uso) const
    {
        // Text and null pass through unchanged. Numbers, dates and times are cast and become text.
        switch (v.classe) {
        case Classe::Texto:
        case Classe::Nulo:
            return v;
        case Classe::Numero:
        case Classe::Data:
        case Classe::Hora:
            v.sql = QStringLiteral("CAST(") + v.sql + QLatin1String(" AS text)");
            v.classe = Classe::Texto;
            // Once cast, the value no longer counts as a number literal, so ajustaLiteral will not
            // requote it.
            v.numeroLiteral.clear();
            return v;
        default:
            throw Terro(prefixoCondicao + QStringLiteral("\"%1\" na posição %2 não se aplica a "
                                                         "valores lógicos nem a imagens.")
                                              .arg(uso)
                                              .arg(onde.posicao));
        }
    }

    // "+" joins texts when any operand is text (an empty column counting as empty text), and adds
    // numbers otherwise.
    Sql soma(const Node &n)
    {
        // Every operand is written first, because a single text operand switches the whole sum to
        // concatenation.
        std::vector<Sql> partes;
        bool texto = false;
        for (const NodePtr &f : n.filhos) {
            partes.push_back(escreve(*f));
            texto = texto || partes.back().classe == Classe::Texto;
        }
        QStringList sql;
        // In text mode a null literal becomes '', and every other operand is cast and wrapped in
        // coalesce, so an empty column does not blank the whole result. "nome + 1" becomes
        // "(coalesce(nome, '') || coalesce(CAST(1 AS text), ''))".
        if (texto) {
            for (const Sql &p : partes) {
                if (p.classe == Classe::Nulo) {
                    sql << QStringLiteral("''");
                    continue;
                }
                sql << QStringLiteral("coalesce(") + comoTexto(p, n, QStringLiteral("+")).sql +
                           QLatin1String(", '')");
            }
            return {QLatin1Char('(') + sql.join(QLatin1String(" || ")) + QLatin1Char(')'),
                    Classe::Texto,
                    false,
                    false,
                    {}};
        }
        // In numeric mode only numbers and null are allowed; a null operand makes the sum null.
        for (const Sql &p : partes) {
            if (p.classe != Classe::Numero && p.classe != Classe::Nulo)
                throw Terro(prefixoCondicao +
                            QStringLiteral("\"+\" na posição %1 só soma números ou "
                                           "junta textos.")
                                .arg(n.posicao));
            sql << p.sql;
        }
        return {QLatin1Char('(') + sql.join(QLatin1String(" + ")) + QLatin1Char(')'),
                Classe::Numero,
                false,
                false,
                {}};
    }

    Engine m_motor;
    const ColumnResolver &m_resolve;
};

// Collects column names as the user wrote them, depth-first, keeping the first spelling of names
// that differ only in case.
void colunas(const Node &n, QStringList &r)
{
    if (n.tipo == Tipo::Coluna) {
        if (!r.contains(n.escrito, Qt::CaseInsensitive))
            r << n.escrito;
        return;
    }
    for (const NodePtr &f : n.filhos)
        colunas(*f, r);
}

// Collects the TEXTSEARCH leaves of an "or" tree; false as soon as anything else shows up.
bool buscas(const Node &n, QString &padrao, QStringList &cols)
{
    if (n.tipo == Tipo::Ou) {
        for (const NodePtr &f : n.filhos)
            if (!buscas(*f, padrao, cols))
                return false;
        return true;
    }
    if (n.tipo != Tipo::Busca || n.filhos.empty())
        return false;
    // Every leaf must share the pattern of the first one, which sets it while cols is still empty.
    if (!cols.isEmpty() && n.texto != padrao)
        return false;
    padrao = n.texto;
    // The column is taken from the first child's text as it appears in the tree, without going
    // through a resolver.
    cols << n.filhos.front()->texto;
    return true;
}


} // namespace

// Builds a writer for this call only; type and column errors escape as Terro.
QString escreveCondicao(const Node &raiz, Engine engine, const ColumnResolver &resolve)
{
    return Escritor(engine, resolve).escreve(raiz).sql;
}

} // namespace detail

using namespace detail;

// -------------------------------------------------------------------------------------------------

// -------------------------------------------------------------------------------------------------

Condition::Condition() = default;

// Returns nothing for an empty condition or one that is anything other than word searches joined
// by "or" on the same pattern.
std::optional<Condition::TextSearch> Condition::soleTextSearch() const
{
    TextSearch t;
    if (!m_root || !buscas(*m_root, t.pattern, t.columns))
        return std::nullopt;
    return t;
}

// The text is stored even when it holds no tokens, in which case the condition stays empty and
// isEmpty reports true.
Condition Condition::parse(const QString &text)
{
    Condition c;
    c.m_text = text;
    const QList<Token> tokens = tokeniza(text, prefixoCondicao);
    if (tokens.isEmpty())
        return c;
    c.m_root = leCondicao(tokens, 0, tokens.size(), text.size());
    return c;
}

bool Condition::isEmpty() const
{
    return !m_root;
}

// An empty condition renders as an empty string, which the caller must check before using it in a
// WHERE clause.
QString Condition::toSql(Engine engine, const ColumnResolver &resolve) const
{
    if (!m_root)
        return {};
    return escreveCondicao(*m_root, engine, resolve);
}

// Empty for an empty condition; otherwise the names in the order they first appear.
QStringList Condition::columns() const
{
    QStringList r;
    if (m_root)
        colunas(*m_root, r);
    return r;
}

} // namespace tesorel::store

/*
 * Reads a filter condition, or a whole SQL statement, and writes it for SQLite or PostgreSQL.
 * tokeniza splits the text into tokens. Leitor parses a condition into a read-only Node tree,
 * checking its shape and nesting depth. Escritor walks that tree, resolving columns through a
 * ColumnResolver, refusing comparisons of unlike kinds and rewriting literals, nulls, LIKE and "+"
 * for the engine. translateStatement copies a statement token by token, replacing each WHERE or ON
 * condition with Escritor's SQL, quoting reserved names the statement's tables know and cutting
 * text literals to column sizes. Every error is thrown as Terro with a 1-based position.
 */
#include "platform/store/condition.h"

#include "platform/store/database.h"
#include "platform/store/textsearch.h"
#include "platform/store/values.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTime>
#include <vector>

namespace tesorel::store {

// The parsed condition: a tree whose leaves are columns and literals. Built once by the reader,
// read-only afterwards (conditions are copied around by value and share it).
struct Condition::Node {
    // The order is relied on: every kind up to Busca is a condition and the rest are values, which
    // condicao() tests with one comparison against Busca.
    enum class Tipo {
        // conditions
        Ou,
        E,
        Nao,
        Compara, // op: = <> < <= > >=
        Como,    // LIKE; negado: NOT LIKE
        Nulo,    // IS NULL; negado: IS NOT NULL
        Em,      // IN (...); negado: NOT IN
        Busca,   // TEXTSEARCH: texto = pattern, filhos[0] = the column
        // values
        Coluna, // qualificador, texto = name, escrito = as written
        Texto,  // texto = the value, quotes undone
        Numero, // texto = digits, with "-" when negative
        Logico, // logico
        Nada,   // null
        Soma,   // + (concatenation or addition, decided by the column types)
        Menos,  // unary minus of something that is not a number literal
        Funcao, // op: upper, lower, trim or dobra
    };
    Tipo tipo = Tipo::Nada;
    QString op;
    bool negado = false;
    bool logico = false;
    QString texto;
    QString qualificador;
    QString escrito;
    qsizetype posicao = 0; // 1-based, in the text the condition was read from
    // Children: the two sides for Compara and Como (plus a third, the ESCAPE character, for Como),
    // the tested value then the list items for Em, the tested value for Nulo, the operands for Ou,
    // E and Soma, and one operand for Nao, Menos and Funcao.
    std::vector<std::shared_ptr<const Node>> filhos;

    bool condicao() const { return tipo <= Tipo::Busca; }
};

namespace {

using Node = Condition::Node;
using Tipo = Condition::Node::Tipo;
using NodePtr = std::shared_ptr<const Node>;

const QString prefixoCondicao = QStringLiteral("Condição inválida: ");
const QString prefixoComando = QStringLiteral("Comando inválido: ");

// Turns the UTF-8 literals that hold accented message text into QString.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// ---------------------------------------------------------------------------------------------
// Tokens

struct Token {
    // inicio is 0-based and fim is one past the token's last character; messages add 1 to inicio.
    // Fim marks the end of the input.
    enum Tipo { Palavra, Numero, Texto, NomeAspas, Simbolo, Fim };
    Tipo tipo = Fim;
    QString texto; // as written; for Texto the value (quotes undone)
    qsizetype inicio = 0;
    qsizetype fim = 0;

    // Matches a keyword case-insensitively, and only on a bare word: a quoted name never counts as
    // a keyword.
    bool e(const char *palavra) const
    {
        return tipo == Palavra && texto.compare(QLatin1String(palavra), Qt::CaseInsensitive) == 0;
    }
    bool simbolo(const char *s) const { return tipo == Simbolo && texto == QLatin1String(s); }
};

bool inicioDePalavra(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool restoDePalavra(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
// ASCII digits only; QChar::isDigit would also take digits of other scripts, which the engines do
// not read as numbers.
bool digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
// The blanks both engines take between words; the others that Qt calls blank (vertical tab,
// no-break space) the engines read as part of a word.
bool branco(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\f');
}
// A blank or invisible character is shown by its code point, so a tab reads as U+0009 in the
// message instead of vanishing.
QString mostraCaractere(QChar c)
{
    if (c.isPrint() && !c.isSpace())
        return QString(c);
    return QStringLiteral("U+%1").arg(QString::number(c.unicode(), 16).toUpper(), 4,
                                      QLatin1Char('0'));
}

// The same reader serves conditions and whole statements; only the message prefix differs.
QList<Token> tokeniza(const QString &s, const QString &prefixo)
{
    QList<Token> r;
    const qsizetype n = s.size();
    qsizetype i = 0;
    // Reading past the end gives a null QChar, which matches none of the tests below, so
    // look-ahead needs no separate bounds check.
    auto em = [&](qsizetype k) { return k < n ? s.at(k) : QChar(); };
    while (i < n) {
        const QChar c = s.at(i);
        if (branco(c)) {
            ++i;
            continue;
        }
        Token t;
        t.inicio = i;
        if ((c == QLatin1Char('-') && em(i + 1) == QLatin1Char('-')) ||
            (c == QLatin1Char('/') && em(i + 1) == QLatin1Char('*')))
            throw Terro(prefixo + QStringLiteral("comentário (\"%1\") na posição %2 não é aceito.")
                                      .arg(s.mid(i, 2))
                                      .arg(i + 1));
        // A Texto token keeps the value with quotes undone; a NomeAspas token keeps the name
        // exactly as written, outer quotes and doubled quotes included. Example: 'it''s' gives the
        // value it's. An unclosed quote fails with the opening quote's position.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // '' inside a text (and "" inside a quoted name) stands for one quote.
            qsizetype j = i + 1;
            QString valor;
            for (;;) {
                if (j >= n)
                    throw Terro(prefixo +
                                (c == QLatin1Char('\'')
                                     ? QStringLiteral("texto aberto na posição %1 sem o apóstrofo "
                                                      "de fechamento.")
                                     : QStringLiteral("nome aberto na posição %1 sem as aspas de "
                                                      "fechamento."))
                                    .arg(i + 1));
                if (s.at(j) == c) {
                    if (em(j + 1) == c) {
                        valor += c;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                valor += s.at(j);
                ++j;
            }
            t.tipo = c == QLatin1Char('\'') ? Token::Texto : Token::NomeAspas;
            t.texto = c == QLatin1Char('\'') ? valor : s.mid(i, j - i);
            t.fim = j;
        } else if (inicioDePalavra(c)) {
            qsizetype j = i + 1;
            while (j < n && restoDePalavra(s.at(j)))
                ++j;
            t.tipo = Token::Palavra;
            t.texto = s.mid(i, j - i);
            t.fim = j;
        } else if (digito(c) || (c == QLatin1Char('.') && digito(em(i + 1)))) {
            qsizetype j = i;
            while (j < n && digito(s.at(j)))
                ++j;
            if (em(j) == QLatin1Char('.') && digito(em(j + 1))) {
                ++j;
                while (j < n && digito(s.at(j)))
                    ++j;
            }
            t.tipo = Token::Numero;
            t.texto = s.mid(i, j - i);
            t.fim = j;
        } else {
            // Two-character symbols are tried first so that "<=" is one token, not "<" then "=".
            // Some of them ("!=", "||", "::") are taken here only so statements can carry them;
            // the condition grammar uses none.
            static const char *const duplos[] = {"<=", ">=", "<>", "!=", "||", "::"};
            const QString dois = s.mid(i, 2);
            bool achou = false;
            for (const char *d : duplos)
                if (dois == QLatin1String(d))
                    achou = true;
            // Any character outside these lists, such as "#" or a backslash, stops the reading
            // with its 1-based position.
            if (!achou && !QStringLiteral("=<>+-*/(),.;%?").contains(c))
                throw Terro(prefixo + QStringLiteral("caractere \"%1\" na posição %2 não é aceito.")
                                          .arg(mostraCaractere(c))
                                          .arg(i + 1));
            t.tipo = Token::Simbolo;
            t.texto = achou ? dois : QString(c);
            t.fim = i + t.texto.size();
        }
        r.append(t);
        i = t.fim;
    }
    return r;
}

// Texts longer than 30 characters are cut to 30 plus "..." before being quoted; other tokens are
// shown in double quotes as written.
QString descreve(const Token &t)
{
    if (t.tipo == Token::Texto) {
        const QString v =
            t.texto.size() > 30 ? QString(t.texto.left(30) + QLatin1String("...")) : t.texto;
        return QStringLiteral("o texto ") + literal(v);
    }
    return QLatin1Char('"') + t.texto + QLatin1Char('"');
}

Terro esperava(const QString &oQue, const Token &t)
{
    // At the end, inicio is the Fim token's, which Leitor places just past the condition.
    if (t.tipo == Token::Fim)
        return Terro(prefixoCondicao + QStringLiteral("esperava %1 na posição %2, mas a condição "
                                                      "terminou.")
                                           .arg(oQue)
                                           .arg(t.inicio + 1));
    return Terro(prefixoCondicao + QStringLiteral("esperava %1 na posição %2, encontrou %3.")
                                       .arg(oQue)
                                       .arg(t.inicio + 1)
                                       .arg(descreve(t)));
}

// ---------------------------------------------------------------------------------------------
// Grammar (lowest precedence first):
//   condição  := e { OR e }
//   e         := nao { AND nao }
//   nao       := NOT nao | comparação
//   comparação:= soma [ op soma | [NOT] LIKE soma | IS [NOT] NULL | [NOT] IN ( soma {, soma} ) ]
//   soma      := unario { + unario }
//   unario    := - unario | primario
//   primario  := texto | número | TRUE | FALSE | NULL | coluna | função ( soma )
//              | TEXTSEARCH ( texto IN coluna ) | ( condição )
// A parenthesis may hold a value ("(a+b)=c") or a condition; which one is checked where it is used.

class Leitor {
public:
    // Reads tokens de..ate-1 of the list, so translateStatement can parse only the span after
    // WHERE or ON. Past ate, atual() gives a Fim token at posicaoFim. The token list is held by
    // reference and must outlive the reader.
    Leitor(const QList<Token> &tokens, qsizetype de, qsizetype ate, qsizetype posicaoFim)
        : m_tokens(tokens)
        , m_i(de)
        , m_ate(ate)
    {
        m_fim.tipo = Token::Fim;
        m_fim.inicio = posicaoFim;
        m_fim.fim = posicaoFim;
    }

    // The top level must be a condition (leOu(false)), and nothing may be left over: "a = 1 b"
    // fails at b.
    NodePtr leTudo()
    {
        NodePtr n = leOu(false);
        if (m_i < m_ate)
            throw esperava(u8("\"and\", \"or\" ou o fim da condição"), atual());
        return n;
    }

private:
    const Token &atual() const { return m_i < m_ate ? m_tokens.at(m_i) : m_fim; }
    const Token &seguinte() const { return m_i + 1 < m_ate ? m_tokens.at(m_i + 1) : m_fim; }
    void avanca() { ++m_i; }

    // Consumes the symbol only when it is there; otherwise throws with the current token.
    void exige(const char *simbolo)
    {
        if (!atual().simbolo(simbolo))
            throw esperava(QLatin1Char('"') + QLatin1String(simbolo) + QLatin1Char('"'), atual());
        avanca();
    }

    // Each "(", "not" and "-" reads one level deeper: a limit keeps a hostile text from exhausting
    // the stack (here and wherever the tree is walked).
    static constexpr int maximoDeNiveis = 100;
    // Each Nivel raises m_nivel and refuses the 101st level; the destructor lowers it on every
    // exit, thrown errors included, so the count stays right across sibling branches.
    class Nivel {
    public:
        Nivel(Leitor &leitor, qsizetype posicao)
            : m_leitor(leitor)
        {
            if (++m_leitor.m_nivel > maximoDeNiveis)
                throw Terro(prefixoCondicao +
                            QStringLiteral("mais de %1 níveis de parênteses, \"not\" ou \"-\" "
                                           "na posição %2.")
                                .arg(maximoDeNiveis)
                                .arg(posicao));
        }
        ~Nivel() { --m_leitor.m_nivel; }
        Nivel(const Nivel &) = delete;
        Nivel &operator=(const Nivel &) = delete;

    private:
        Leitor &m_leitor;
    };

    static std::shared_ptr<Node> novo(Tipo tipo, qsizetype posicao)
    {
        auto n = std::make_shared<Node>();
        n->tipo = tipo;
        n->posicao = posicao;
        return n;
    }

    // Comparisons, "+", functions and list items take values only: "(a = 1) = b" fails here, at
    // the inner condition's position.
    static void exigeValor(const NodePtr &n)
    {
        if (n->condicao())
            throw Terro(prefixoCondicao + QStringLiteral("esperava um valor na posição %1, "
                                                         "encontrou uma condição.")
                                              .arg(n->posicao));
    }

    // A value followed by "and" or "or" is reported as a missing comparison operator at the
    // current token.
    void exigeCondicao(const NodePtr &n) const
    {
        if (!n->condicao())
            throw esperava(u8("um operador de comparação"), atual());
    }

    // aceitaValor is true only inside parentheses, where "(a+b)" may be a value. Once an "or"
    // follows, the left side must be a condition and each further operand is read with aceitaValor
    // false. The node is flat: "a=1 or b=2 or c=3" gives one Ou with three children.
    NodePtr leOu(bool aceitaValor)
    {
        NodePtr esq = leE(aceitaValor);
        if (!atual().e("or"))
            return esq;
        exigeCondicao(esq);
        auto n = novo(Tipo::Ou, esq->posicao);
        n->filhos.push_back(esq);
        while (atual().e("or")) {
            avanca();
            n->filhos.push_back(leE(false));
        }
        return n;
    }

    // Same shape as leOu one level down, so "and" binds tighter than "or".
    NodePtr leE(bool aceitaValor)
    {
        NodePtr esq = leNao(aceitaValor);
        if (!atual().e("and"))
            return esq;
        exigeCondicao(esq);
        auto n = novo(Tipo::E, esq->posicao);
        n->filhos.push_back(esq);
        while (atual().e("and")) {
            avanca();
            n->filhos.push_back(leNao(false));
        }
        return n;
    }

    // "not not x" nests two Nao nodes; each counts towards the depth limit.
    NodePtr leNao(bool aceitaValor)
    {
        if (!atual().e("not"))
            return leComparacao(aceitaValor);
        auto n = novo(Tipo::Nao, atual().inicio + 1);
        const Nivel nivel(*this, n->posicao);
        avanca();
        n->filhos.push_back(leNao(false));
        return n;
    }

    // After the left value at most one operator is taken; "a = b = c" stops after the first
    // comparison and leTudo then fails at the second "=".
    NodePtr leComparacao(bool aceitaValor)
    {
        NodePtr esq = leSoma();
        const Token &t = atual();
        // The order of this list does not matter: "<=" and ">=" are already single tokens, so "<"
        // never matches them.
        static const char *const operadores[] = {"=", "<>", "<", "<=", ">", ">="};
        for (const char *op : operadores) {
            if (!t.simbolo(op))
                continue;
            exigeValor(esq);
            auto n = novo(Tipo::Compara, esq->posicao);
            n->op = QLatin1String(op);
            avanca();
            NodePtr dir = leSoma();
            exigeValor(dir);
            n->filhos = {esq, dir};
            return n;
        }
        bool negado = false;
        // "not" is taken here only when "like" or "in" follows; otherwise it is left unread and
        // the parse fails further up.
        if (t.e("not") && (seguinte().e("like") || seguinte().e("in"))) {
            negado = true;
            avanca();
        }
        if (atual().e("like")) {
            exigeValor(esq);
            auto n = novo(Tipo::Como, esq->posicao);
            n->negado = negado;
            avanca();
            NodePtr dir = leSoma();
            exigeValor(dir);
            n->filhos = {esq, dir};
            // LIKE ... ESCAPE 'c': lets a typed "%" or "_" be searched as itself.
            if (atual().e("escape")) {
                avanca();
                const Token &t = atual();
                // t is taken before reading, so an error points at the token after "escape". The
                // escape must be a text literal of exactly one character.
                NodePtr esc = leSoma();
                if (esc->tipo != Tipo::Texto || esc->texto.size() != 1)
                    throw esperava(u8("um caractere entre aspas depois de \"escape\""), t);
                n->filhos.push_back(esc);
            }
            return n;
        }
        if (atual().e("in")) {
            exigeValor(esq);
            auto n = novo(Tipo::Em, esq->posicao);
            n->negado = negado;
            avanca();
            exige("(");
            n->filhos.push_back(esq);
            // At least one item is required: "a in ()" fails because leSoma finds ")".
            for (;;) {
                NodePtr v = leSoma();
                exigeValor(v);
                n->filhos.push_back(v);
                if (!atual().simbolo(","))
                    break;
                avanca();
            }
            exige(")");
            return n;
        }
        if (atual().e("is")) {
            exigeValor(esq);
            auto n = novo(Tipo::Nulo, esq->posicao);
            avanca();
            if (atual().e("not")) {
                n->negado = true;
                avanca();
            }
            if (!atual().e("null"))
                throw esperava(u8("\"null\""), atual());
            avanca();
            n->filhos.push_back(esq);
            return n;
        }
        // A bare value is returned only where aceitaValor allows it; elsewhere "a" alone, or "a"
        // followed by something unknown, is missing its operator. A parenthesized condition passes
        // since it already is one.
        if (!aceitaValor && !esq->condicao())
            throw esperava(u8("um operador de comparação"), atual());
        return esq;
    }

    // Only "+" is an operator here; "a - b" stops after a, and "*" or "/" are not read.
    NodePtr leSoma()
    {
        NodePtr esq = leUnario();
        if (!atual().simbolo("+"))
            return esq;
        exigeValor(esq);
        auto n = novo(Tipo::Soma, esq->posicao);
        n->filhos.push_back(esq);
        while (atual().simbolo("+")) {
            avanca();
            NodePtr v = leUnario();
            exigeValor(v);
            n->filhos.push_back(v);
        }
        return n;
    }

    // A minus before a plain number literal folds into it, keeping the sign's position: "-5"
    // becomes the number -5. "- -5" becomes a Menos node around -5, since that literal already
    // starts with "-". Any other operand gets a Menos node. Nodes are const, so folding copies the
    // node rather than changing it.
    NodePtr leUnario()
    {
        if (!atual().simbolo("-"))
            return lePrimario();
        const qsizetype pos = atual().inicio + 1;
        const Nivel nivel(*this, pos);
        avanca();
        NodePtr v = leUnario();
        exigeValor(v);
        if (v->tipo == Tipo::Numero && !v->texto.startsWith(QLatin1Char('-'))) {
            auto n = std::make_shared<Node>(*v);
            n->texto.prepend(QLatin1Char('-'));
            n->posicao = pos;
            return n;
        }
        auto n = novo(Tipo::Menos, pos);
        n->filhos.push_back(v);
        return n;
    }

    NodePtr lePrimario()
    {
        const Token &t = atual();
        const qsizetype pos = t.inicio + 1;
        switch (t.tipo) {
        case Token::Texto: {
            auto n = novo(Tipo::Texto, pos);
            n->texto = t.texto;
            avanca();
            return n;
        }
        case Token::Numero: {
            auto n = novo(Tipo::Numero, pos);
            // A number written ".5" is stored as "0.5"; the digits are kept otherwise as typed.
            n->texto = t.texto.startsWith(QLatin1Char('.')) ? QString(QLatin1Char('0') + t.texto)
                                                            : t.texto;
            avanca();
            return n;
        }
        case Token::Simbolo:
            // Inside the parenthesis a whole OR-level expression is read that may be a value; the
            // caller decides whether a value is allowed there.
            if (t.simbolo("(")) {
                const Nivel nivel(*this, pos);
                avanca();
                NodePtr dentro = leOu(true);
                exige(")");
                return dentro;
            }
            break;
        case Token::Palavra: {
            if (t.e("true") || t.e("false")) {
                auto n = novo(Tipo::Logico, pos);
                n->logico = t.e("true");
                avanca();
                return n;
            }
            if (t.e("null")) {
                avanca();
                return novo(Tipo::Nada, pos);
            }
            // A word before "(" is always a call: only textsearch and the four text functions
            // exist, and any other word fails as an unknown function even if it names a column.
            if (seguinte().simbolo("(")) {
                if (t.e("textsearch"))
                    return leBusca();
                if (t.e("upper") || t.e("lower") || t.e("trim") || t.e("dobra")) {
                    auto n = novo(Tipo::Funcao, pos);
                    n->op = t.texto.toLower();
                    avanca();
                    avanca();
                    NodePtr arg = leSoma();
                    exigeValor(arg);
                    n->filhos.push_back(arg);
                    exige(")");
                    return n;
                }
                throw Terro(prefixoCondicao + QStringLiteral("função desconhecida \"%1\" na "
                                                             "posição %2.")
                                                  .arg(t.texto)
                                                  .arg(pos));
            }
            // Keywords that cannot start a value ("and", "like", "escape"...) fall through to the
            // error below.
            if (!palavraDaLinguagem(t))
                return leColuna();
            break;
        }
        default:
            break;
        }
        throw esperava(u8("uma coluna ou um valor"), t);
    }

    static bool palavraDaLinguagem(const Token &t)
    {
        static const char *const palavras[] = {"and", "or",   "not",  "like",  "is",
                                               "in",  "null", "true", "false", "escape"};
        for (const char *p : palavras)
            if (t.e(p))
                return true;
        return false;
    }

    // Takes "name" or "qualifier.name"; texto ends as the bare column and escrito as written, for
    // messages and columns(). Any word is accepted after the dot, keywords included.
    NodePtr leColuna()
    {
        const Token &t = atual();
        if (t.tipo != Token::Palavra || palavraDaLinguagem(t))
            throw esperava(u8("o nome de uma coluna"), t);
        auto n = novo(Tipo::Coluna, t.inicio + 1);
        n->texto = t.texto;
        n->escrito = t.texto;
        avanca();
        if (atual().simbolo(".")) {
            avanca();
            const Token &c = atual();
            if (c.tipo != Token::Palavra)
                throw esperava(u8("o nome de uma coluna"), c);
            n->qualificador = n->texto;
            n->texto = c.texto;
            n->escrito = n->qualificador + QLatin1Char('.') + c.texto;
            avanca();
        }
        return n;
    }

    NodePtr leBusca()
    {
        // lePrimario has already checked that "(" follows the word, so both advances below are
        // sure to step over TEXTSEARCH and "(". The shape is fixed: TEXTSEARCH('pattern' IN
        // column).
        auto n = novo(Tipo::Busca, atual().inicio + 1);
        avanca(); // TEXTSEARCH
        avanca(); // (
        if (atual().tipo != Token::Texto)
            throw esperava(u8("o padrão de TEXTSEARCH entre apóstrofos"), atual());
        n->texto = atual().texto;
        avanca();
        if (!atual().e("in"))
            throw esperava(u8("\"in\""), atual());
        avanca();
        n->filhos.push_back(leColuna());
        exige(")");
        return n;
    }

    const QList<Token> &m_tokens;
    qsizetype m_i;
    qsizetype m_ate;
    Token m_fim;
    int m_nivel = 0;
};

// ---------------------------------------------------------------------------------------------
// SQL

enum class Classe { Texto, Numero, Logico, Data, Hora, Imagem, Nulo, Condicao };

// Escritor's result for one node: its SQL and its kind. literalLogico/valorLogico mark a
// true/false literal and numeroLiteral a number literal, so ajustaLiteral can rewrite them once
// the other side's kind is known; columns and computed values leave them unset.
struct Sql {
    QString sql;
    Classe classe = Classe::Condicao;
    bool literalLogico = false;
    bool valorLogico = false;
    QString numeroLiteral; // the digits when this is a number literal
};

// Integer, AutoInc and Float all count as numbers; the three text types as text.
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
    // Reached only for a value outside the enumerators.
    return Classe::Texto;
}

class Escritor {
public:
    // The resolver is held by reference; in this file the writer is always a temporary used while
    // the resolver is alive.
    Escritor(Engine motor, const ColumnResolver &resolve)
        : m_motor(motor)
        , m_resolve(resolve)
    {
    }

    Sql escreve(const Node &n)
    {
        switch (n.tipo) {
        case Tipo::Ou:
        case Tipo::E: {
            // AND and OR lists are wrapped in parentheses so the tree's grouping survives whatever
            // surrounds them.
            QStringList partes;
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
        // Each item is checked against the tested value and rewritten for its kind; a mismatch is
        // reported at the item's position.
        case Tipo::Em: {
            Sql esq = escreve(*n.filhos.at(0));
            QStringList itens;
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
            // The column goes through comoTexto: a number or date column is cast to text, a
            // logical or picture column is refused.
            const Sql c = comoTexto(escreve(col), col, QStringLiteral("TEXTSEARCH"));
            return condicao(QStringLiteral("textsearch(") + literal(n.texto) + QLatin1String(", ") +
                            c.sql + QLatin1Char(')'));
        }
        case Tipo::Coluna:
            return coluna(n);
        case Tipo::Texto:
            return {literal(n.texto), Classe::Texto, false, false, {}};
        case Tipo::Numero:
            return {n.texto, Classe::Numero, false, false, n.texto};
        case Tipo::Logico:
            // true/false are written 1/0 on SQLite and as words on PostgreSQL; ajustaLiteral may
            // rewrite them once the other side is known.
            return {
                logico(n.logico, m_motor == Engine::SQLite), Classe::Logico, true, n.logico, {}};
        case Tipo::Nada:
            return {QStringLiteral("NULL"), Classe::Nulo, false, false, {}};
        case Tipo::Soma:
            return soma(n);
        case Tipo::Menos: {
            // Example: "-(a)" on a number column gives "(-col)", and "- -5" gives "(-(-5))". Null
            // passes, so "-null" is accepted.
            const Sql v = escreve(*n.filhos.at(0));
            if (v.classe != Classe::Numero && v.classe != Classe::Nulo)
                throw Terro(prefixoCondicao + QStringLiteral("o sinal \"-\" na posição %1 só se "
                                                             "aplica a números.")
                                                  .arg(n.posicao));
            // "-" before a negative number must not make "--", a comment to the engines
            const QString valor = v.sql.startsWith(QLatin1Char('-'))
                                      ? QString(QLatin1Char('(') + v.sql + QLatin1Char(')'))
                                      : v.sql;
            return {
                QStringLiteral("(-") + valor + QLatin1Char(')'), Classe::Numero, false, false, {}};
        }
        case Tipo::Funcao: {
            const Sql v = comoTexto(escreve(*n.filhos.at(0)), n, n.op);
            // upper, lower and trim are written as calls of the same name on both engines; only
            // dobra differs between them.
            return {n.op == QLatin1String("dobra") ? dobra(v.sql)
                                                   : n.op + QLatin1Char('(') + v.sql +
                                                         QLatin1Char(')'),
                    Classe::Texto,
                    false,
                    false,
                    {}};
        }
        }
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

    // numerico chooses 1/0 over true/false.
    static QString logico(bool v, bool numerico)
    {
        if (numerico)
            return v ? QStringLiteral("1") : QStringLiteral("0");
        return v ? QStringLiteral("true") : QStringLiteral("false");
    }

    Sql coluna(const Node &n)
    {
        // An unknown column fails with the name as written and its position.
        const std::optional<ColumnRef> ref = m_resolve(n.qualificador, n.texto);
        if (!ref)
            throw Terro(prefixoCondicao +
                        QStringLiteral("coluna desconhecida \"%1\" na posição %2.")
                            .arg(n.escrito)
                            .arg(n.posicao));
        return {ref->sql, classeDe(ref->type), false, false, {}};
    }

    // A literal next to a column is written the way the column's type reads it: booleans are 0/1
    // on SQLite and true/false on PostgreSQL; an integer compared with text is compared as text
    // (what SQLite does by itself, and what PostgreSQL refuses to guess).
    void ajustaLiteral(Sql &lit, const Sql &outro) const
    {
        // Example: true against a number column becomes 1 even on PostgreSQL. On PostgreSQL, 1
        // against a logical column becomes true. 12 against a text column is written as the text
        // '12'; 12.5 is left alone, since confereTipos has already refused it.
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
        // Same kind, or either side null: accepted. Otherwise aceita is tried both ways round.
        // Example: a date column against a text literal passes only when it is exactly 10
        // characters in yyyy-MM-dd form naming a real day; a 9-character text is refused.
        if (a.classe == b.classe || a.classe == Classe::Nulo || b.classe == Classe::Nulo)
            return;
        const auto aceita = [](const Sql &x, const Node &nx, const Sql &y) {
            if (x.literalLogico && y.classe == Classe::Numero)
                return true;
            if (!x.numeroLiteral.isEmpty() && y.classe == Classe::Logico && !y.literalLogico)
                return x.numeroLiteral == QLatin1String("0") ||
                       x.numeroLiteral == QLatin1String("1");
            if (!x.numeroLiteral.isEmpty() && y.classe == Classe::Texto)
                return !x.numeroLiteral.contains(QLatin1Char('.'));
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
        throw Terro(prefixoCondicao +
                    QStringLiteral("\"%1\" na posição %2 compara %3 com %4.")
                        .arg(op)
                        .arg(onde.posicao)
                        .arg(u8(nomeDaClasse(a.classe)), u8(nomeDaClasse(b.classe))));
    }

    Sql compara(const Node &n)
    {
        // Kinds are checked on both sides as written, then each literal is rewritten against the
        // other side; the check has to see the original literals.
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
            if (dir.classe == Classe::Nulo)
                return condicao(esq.sql + teste);
            if (esq.classe == Classe::Nulo)
                return condicao(dir.sql + teste);
        }
        // Example: "a <> 1" becomes "a IS NOT 1" on SQLite and "a IS DISTINCT FROM 1" on
        // PostgreSQL, so rows whose a is null are kept.
        if (diferente)
            // and a row whose column is empty is different from any value
            return condicao(esq.sql +
                            (m_motor == Engine::SQLite ? QLatin1String(" IS NOT ")
                                                       : QLatin1String(" IS DISTINCT FROM ")) +
                            dir.sql);
        // The other operators are written as they are, with no special case for null.
        return condicao(esq.sql + QLatin1Char(' ') + n.op + QLatin1Char(' ') + dir.sql);
    }

    Sql como(const Node &n)
    {
        // Both sides go through comoTexto, so a number column LIKE '1%' is cast to text first, and
        // a logical column is refused.
        const Sql esq = comoTexto(escreve(*n.filhos.at(0)), n, QStringLiteral("like"));
        const Sql dir = comoTexto(escreve(*n.filhos.at(1)), n, QStringLiteral("like"));
        // PostgreSQL would take "\" as an escape; SQLite has none. No escape on either, unless the
        // condition names one.
        QString escape;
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
        switch (v.classe) {
        case Classe::Texto:
        case Classe::Nulo:
            return v;
        case Classe::Numero:
        case Classe::Data:
        case Classe::Hora:
            v.sql = QStringLiteral("CAST(") + v.sql + QLatin1String(" AS text)");
            v.classe = Classe::Texto;
            // The cast value is no longer a literal, so ajustaLiteral leaves it alone.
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
        std::vector<Sql> partes;
        bool texto = false;
        for (const NodePtr &f : n.filhos) {
            partes.push_back(escreve(*f));
            texto = texto || partes.back().classe == Classe::Texto;
        }
        QStringList sql;
        // Example: text column t + 1 becomes (coalesce(t, '') || coalesce(CAST(1 AS text), '')),
        // and a null literal becomes ''. Logical and picture operands are refused through
        // comoTexto.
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
        // Without text every part must be a number or null, and no coalesce is added: a null
        // operand is written as NULL.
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

void colunas(const Node &n, QStringList &r)
{
    // Each column is listed once, as written, compared case-insensitively, in order of first
    // appearance.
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
    // Any other node, or a Busca without its column, means the condition is more than text
    // searches.
    if (n.tipo != Tipo::Busca || n.filhos.empty())
        return false;
    // All leaves must share one pattern; the first leaf sets it, since cols is still empty then.
    if (!cols.isEmpty() && n.texto != padrao)
        return false;
    padrao = n.texto;
    cols << n.filhos.front()->texto;
    return true;
}

} // namespace

// -------------------------------------------------------------------------------------------------

Condition::Condition() = default;

std::optional<Condition::TextSearch> Condition::soleTextSearch() const
{
    TextSearch t;
    // An empty condition, or one that is anything but TEXTSEARCH leaves joined by OR with one
    // pattern, gives nothing.
    if (!m_root || !buscas(*m_root, t.pattern, t.columns))
        return std::nullopt;
    return t;
}

Condition Condition::parse(const QString &text)
{
    Condition c;
    c.m_text = text;
    // A text of blanks gives no tokens and an empty condition; any reading error throws Terro.
    const QList<Token> tokens = tokeniza(text, prefixoCondicao);
    if (tokens.isEmpty())
        return c;
    // posicaoFim is the text's length, so "terminou" messages point one past the last character.
    c.m_root = Leitor(tokens, 0, tokens.size(), text.size()).leTudo();
    return c;
}

bool Condition::isEmpty() const
{
    return !m_root;
}

QString Condition::toSql(Engine engine, const ColumnResolver &resolve) const
{
    // An empty condition gives empty SQL, which the caller must handle.
    if (!m_root)
        return {};
    return Escritor(engine, resolve).escreve(*m_root).sql;
}

QStringList Condition::columns() const
{
    QStringList r;
    if (m_root)
        colunas(*m_root, r);
    return r;
}

// -------------------------------------------------------------------------------------------------

namespace {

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
    // Built once, on first use; the caller passes the word already lowered.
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
    return uma(t,
               {"select", "distinct", "all",   "from",   "where",  "and",  "or",        "not",
                "by",     "set",      "into",  "update", "values", "join", "on",        "having",
                "when",   "then",     "else",  "case",   "in",     "like", "is",        "between",
                "limit",  "offset",   "union", "exists", "any",    "some", "returning", "table"});
}

// Words that end a table list (so that they are never taken for an alias).
bool palavraDeClausula(const Token &t)
{
    return uma(t, {"where",     "group",     "order",   "having", "limit", "offset",  "union",
                   "intersect", "except",    "join",    "left",   "right", "inner",   "outer",
                   "full",      "cross",     "natural", "on",     "using", "set",     "values",
                   "select",    "returning", "window",  "for",    "as",    "default", "lateral"});
}

// nome is the table's name with quotes undone; qualificador is what precedes "." in the SQL: the
// alias when given, else the name, quoted when reserved, or the quoted name as written. def is
// null for a table the lookup does not know.
struct TabelaDoComando {
    QString nome;
    QString apelido;
    QString qualificador; // how columns of it are qualified in SQL
    const TableDef *def = nullptr;
};

// Scans the whole token list, subqueries included, for tables after FROM, JOIN, UPDATE and INTO;
// only FROM continues across commas. Example: "from a x, b join c on ..." gives a (alias x), b and
// c; "join" and "on" end the lists, being clause words.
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
                tab.nome = nome.texto.mid(1, nome.texto.size() - 2)
                               .replace(QLatin1String("\"\""), QLatin1String("\""));
                tab.qualificador = nome.texto;
            } else {
                tab.nome = nome.texto;
                tab.qualificador =
                    reservada(nome.texto.toLower()) ? quoteIdentifier(nome.texto) : nome.texto;
            }
            ++j;
            // "as" followed by a word gives the alias; otherwise a bare word that is not a clause
            // word.
            if (j + 1 < n && t.at(j).e("as") && t.at(j + 1).tipo == Token::Palavra) {
                tab.apelido = t.at(j + 1).texto;
                j += 2;
            } else if (j < n && t.at(j).tipo == Token::Palavra && !palavraDeClausula(t.at(j))) {
                tab.apelido = t.at(j).texto;
                ++j;
            }
            if (!tab.apelido.isEmpty())
                tab.qualificador = tab.apelido;
            // Looked up by lowered name; a missing table keeps a null def.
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
    auto anota = [&](const TableDef *def, const QString &coluna, qsizetype de, qsizetype ate) {
        // only a value that is one literal and nothing else
        if (def == nullptr || ate != de + 1 || t.at(de).tipo != Token::Texto)
            return;
        const FieldDef *f = def->field(coluna);
        if (f != nullptr && f->size > 0 &&
            (f->type == FieldType::Text || f->type == FieldType::FixedText))
            r.insert(de, f->size);
    };
    // Without a column list the values pair with the table's fields in their defined order; an
    // unknown table gives no cuts.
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
        // Each tuple is split at commas of its own depth; nested parentheses (calls) are stepped
        // over. Values past the last column are ignored.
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
    // An optional alias word before SET is skipped.
    if (n > 2 && t.at(0).e("update")) {
        const QString tabela = nomeEm(1);
        const TableDef *def = tabela.isEmpty() ? nullptr : procura(tabela.toLower());
        qsizetype j = 2;
        if (j < n && !t.at(j).e("set"))
            ++j; // an alias
        if (def == nullptr || j >= n || !t.at(j).e("set"))
            return r;
        ++j;
        while (j < n) {
            // [qualifier.]column = value
            qsizetype k = j;
            // "qualifier.column": the qualifier is skipped.
            if (k + 2 < n && t.at(k + 1).simbolo("."))
                k += 2;
            const QString coluna = nomeEm(k);
            if (coluna.isEmpty() || k + 1 >= n || !t.at(k + 1).simbolo("="))
                return r;
            const qsizetype inicio = k + 2;
            int profundidade = 0;
            qsizetype fim = inicio;
            // The value runs to the next comma, ";", WHERE, FROM or RETURNING at its own depth;
            // anything unexpected ends the scan with what was found so far.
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
    const Token &u = t.at(j);
    const Token *prox = j + 1 < t.size() ? &t.at(j + 1) : nullptr;
    // GROUP and ORDER end the condition only before BY, LIMIT and OFFSET only before a number or
    // ALL, FOR only before UPDATE or SHARE, so those words still work as column names inside it.
    // After ON, WHERE and the join words end it too.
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
    // Nothing but further ";" may follow a ";", so one statement is read at a time; a trailing ";"
    // is allowed.
    for (qsizetype i = 0; i < n; ++i)
        if (t.at(i).simbolo(";"))
            for (qsizetype j = i + 1; j < n; ++j)
                if (!t.at(j).simbolo(";"))
                    throw Terro(prefixoComando +
                                QStringLiteral("outro comando depois do \";\" na posição %1 não é "
                                               "aceito.")
                                    .arg(t.at(i).inicio + 1));

    // Tables and literal cuts are found on the whole token list before anything is copied.
    const QList<TabelaDoComando> tabelas = tabelasDoComando(t, tables);
    const QHash<qsizetype, int> cortes = literaisComTamanho(t, tables);
    // Lowered names of the known tables and all their fields; only these are quoted when reserved,
    // and only these may appear in double quotes.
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
        for (const TabelaDoComando &tab : tabelas) {
            if (!tab.def)
                continue;
            // A qualifier matches the table's alias when it has one, else its name. Tables the
            // lookup does not know are skipped, so their columns count as unknown.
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
        // Whatever lies between tokens (blanks) is copied from the statement as it stands; copiado
        // is where copying has reached.
        r += QStringView(statement).mid(copiado, tk.inicio - copiado);
        copiado = tk.fim;

        // The condition runs from the next token to the first ")" at depth 0 (the end of an
        // enclosing subquery) or a word that fimDaCondicao says ends it. It is then replaced by
        // Escritor's SQL, with its original text skipped.
        if (tk.e("where") || tk.e("on")) {
            qsizetype j = i + 1;
            int profundidade = 0;
            for (; j < n; ++j) {
                const Token &u = t.at(j);
                if (u.simbolo("(")) {
                    ++profundidade;
                } else if (u.simbolo(")")) {
                    if (profundidade == 0)
                        break;
                    --profundidade;
                } else if (profundidade == 0 && fimDaCondicao(t, j, tk.e("on"))) {
                    break;
                }
            }
            const qsizetype fimPos = j < n ? t.at(j).inicio : statement.size();
            // An empty condition fails: "where" at the end, or "where )".
            if (j == i + 1)
                throw Terro(prefixoComando + QStringLiteral("falta a condição depois de \"%1\" na "
                                                            "posição %2.")
                                                 .arg(tk.texto)
                                                 .arg(tk.inicio + 1));
            const NodePtr raiz = Leitor(t, i + 1, j, fimPos).leTudo();
            r += tk.texto + QLatin1Char(' ') + Escritor(engine, resolve).escreve(*raiz).sql;
            // Copying resumes after the condition's last token; the token at j is handled next, on
            // its own.
            copiado = t.at(j - 1).fim;
            operando = false;
            i = j;
            continue;
        }

        switch (tk.tipo) {
        case Token::Palavra: {
            const QString minuscula = tk.texto.toLower();
            // A word is a name when it follows or precedes ".", or when an operand is expected,
            // unless it is a call or inside VALUES. Example: in "select order from t", with order
            // a field of t, "select" makes an operand expected, so order is quoted.
            const bool depoisDePonto = i > 0 && t.at(i - 1).simbolo(".");
            const bool antesDePonto = i + 1 < n && t.at(i + 1).simbolo(".");
            const bool depoisDeTabela =
                i > 0 && uma(t.at(i - 1), {"from", "join", "update", "into"});
            // A word before "(" is a call, except after a dot or after FROM, JOIN, UPDATE or INTO,
            // as in "into t (a, b)".
            const bool funcao =
                i + 1 < n && t.at(i + 1).simbolo("(") && !depoisDePonto && !depoisDeTabela;
            const bool nome = (depoisDePonto || antesDePonto || operando) && !funcao && !emValores;
            // Once VALUES is seen, no later word counts as a name.
            if (tk.e("values"))
                emValores = true;
            if (nome && reservada(minuscula) && nomesConhecidos.contains(minuscula)) {
                r += quoteIdentifier(tk.texto);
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
            // The literal is rewritten through literal(), cut to the column's size when
            // literaisComTamanho found one for this token index.
            r += literal(cortes.contains(i) ? cutToSize(tk.texto, cortes.value(i)) : tk.texto);
            operando = false;
            break;
        case Token::NomeAspas: {
            // A name the statement knows, or an alias it gives: anything else in double quotes is a
            // text to SQLite and a missing column to the server.
            const QString nome = tk.texto.mid(1, tk.texto.size() - 2)
                                     .replace(QLatin1String("\"\""), QLatin1String("\""))
                                     .toLower();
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
            // After ")" a keyword or operator follows; after any other symbol, such as "(", "," or
            // "=", a name or value.
            r += tk.texto;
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
    // Copies what follows the last token, such as trailing blanks.
    r += QStringView(statement).mid(copiado);
    return r;
}

// Splits a script into statements at ";" and at line ends outside single-quoted text, so a
// statement must fit on one line; pieces that are only blanks are dropped. A doubled '' closes and
// reopens the text at once, and both quotes are kept.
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

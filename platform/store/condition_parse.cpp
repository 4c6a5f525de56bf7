/*
 * Turns condition text into a tree of Condition::Node in two passes. tokeniza scans characters
 * into words, numbers, quoted texts, quoted names and symbols, refusing comments and unknown
 * characters with a Terro; statements are scanned by the same function, with only the message
 * prefix changing. Leitor then reads a range [de, ate) of those tokens by recursive descent, one
 * method per grammar level, each calling the next tighter level. A synthetic end token stands in
 * past the range so lookahead never leaves it, and a shared depth counter bounds nesting.
 * leCondicao builds a Leitor and requires every token of the range to be used.
 */
#include "platform/store/condition_detail.h"

#include "platform/store/database.h"

namespace tesorel::store::detail {

// ---------------------------------------------------------------------------------------------
// Tokens

namespace {


bool inicioDePalavra(QChar c)
{
    // Any Unicode letter may start a word, but a digit may not, so "1a" is read as the number "1"
    // followed by the word "a".
    return c.isLetter() || c == QLatin1Char('_');
}
bool restoDePalavra(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
bool digito(QChar c)
{
    // Only ASCII 0-9 counts; QChar::isDigit would also accept the digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
// The blanks both engines take between words; the others that Qt calls blank (vertical tab,
// no-break space) the engines read as part of a word.
bool branco(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\f');
}
// Printable, non-blank characters are shown as they are; the rest appear as "U+" plus four
// zero-padded upper-case hex digits, so a vertical tab (not a blank here) reads "U+000B".
QString mostraCaractere(QChar c)
{
    if (c.isPrint() && !c.isSpace())
        return QString(c);
    return QStringLiteral("U+%1").arg(QString::number(c.unicode(), 16).toUpper(), 4,
                                      QLatin1Char('0'));
}

// The same reader serves conditions and whole statements; only the message prefix differs.
} // namespace

QList<Token> tokeniza(const QString &s, const QString &prefixo)
{
    QList<Token> r;
    const qsizetype n = s.size();
    qsizetype i = 0;
    // Past the end this yields a null QChar, which matches none of the tests below, so lookahead
    // at i + 1 needs no bounds check.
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
                // A doubled quote becomes one quote and scanning continues: 'it''s' yields the
                // value it's.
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
            // A Texto keeps only its value, but a quoted name keeps its whole span as written,
            // quotes and doubled quotes included.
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
            // A fraction is taken only when a digit follows the dot: "1." reads as "1" and then
            // the symbol ".". There is no exponent and no sign; minus is handled by the reader.
            if (em(j) == QLatin1Char('.') && digito(em(j + 1))) {
                ++j;
                while (j < n && digito(s.at(j)))
                    ++j;
            }
            t.tipo = Token::Numero;
            t.texto = s.mid(i, j - i);
            t.fim = j;
        } else {
            // Two-character symbols are tried first so that "<=" is never split into "<" and "=";
            // the condition reader has no rule for "!=", "||" or "::", so those fail there.
            static const char *const duplos[] = {"<=", ">=", "<>", "!=", "||", "::"};
            // At the last character mid returns one character, which matches no pair.
            const QString dois = s.mid(i, 2);
            bool achou = false;
            for (const char *d : duplos)
                if (dois == QLatin1String(d))
                    achou = true;
            if (!achou && !QStringLiteral("=<>+-*/(),.;%?").contains(c))
                throw Terro(prefixo + QStringLiteral("caractere \"%1\" na posição %2 não é aceito.")
                                          .arg(mostraCaractere(c))
                                          .arg(i + 1));
            t.tipo = Token::Simbolo;
            t.texto = achou ? dois : QString(c);
            t.fim = i + t.texto.size();
        }
        r.append(t);
        // Every token consumes at least one character, so the loop always advances.
        i = t.fim;
    }
    return r;
}

// A text is shown as a literal cut to 30 characters plus "..."; any other token is shown as
// written, between double quotes.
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
    // The end token's inicio is the posicaoFim given to the reader, so a condition cut short is
    // reported just past its last character.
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

namespace {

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
    // The token list is held by reference, so it must outlive the reader; the end token is built
    // here so atual() always has something to return.
    Leitor(const QList<Token> &tokens, qsizetype de, qsizetype ate, qsizetype posicaoFim)
        : m_tokens(tokens)
        , m_i(de)
        , m_ate(ate)
    {
        m_fim.tipo = Token::Fim;
        m_fim.inicio = posicaoFim;
        m_fim.fim = posicaoFim;
    }

    NodePtr leTudo()
    {
        // The top level is read with aceitaValor false, so a bare value such as "cidade" is
        // refused; leftover tokens, as "b" in "a = 1 b", are reported where they begin.
        NodePtr n = leOu(false);
        if (m_i < m_ate)
            throw esperava(u8("\"and\", \"or\" ou o fim da condição"), atual());
        return n;
    }

private:
    // Past ate both return the end token, which lets a condition be read from inside a longer
    // statement's token list.
    const Token &atual() const { return m_i < m_ate ? m_tokens.at(m_i) : m_fim; }
    const Token &seguinte() const { return m_i + 1 < m_ate ? m_tokens.at(m_i + 1) : m_fim; }
    void avanca() { ++m_i; }

    void exige(const char *simbolo)
    {
        if (!atual().simbolo(simbolo))
            throw esperava(QLatin1Char('"') + QLatin1String(simbolo) + QLatin1Char('"'), atual());
        avanca();
    }

    // Each "(", "not" and "-" reads one level deeper: a limit keeps a hostile text from exhausting
    // the stack (here and wherever the tree is walked).
    static constexpr int maximoDeNiveis = 100;
    class Nivel {
    public:
        // The counter is shared by the whole reader and restored by the destructor, so depth also
        // unwinds when a Terro is thrown deeper down; the 101st nested level is refused.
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

    // The node is returned as mutable so the caller can fill it before it is stored as a const
    // NodePtr.
    static std::shared_ptr<Node> novo(Tipo tipo, qsizetype posicao)
    {
        auto n = std::make_shared<Node>();
        n->tipo = tipo;
        n->posicao = posicao;
        return n;
    }

    static void exigeValor(const NodePtr &n)
    {
        if (n->condicao())
            throw Terro(prefixoCondicao + QStringLiteral("esperava um valor na posição %1, "
                                                         "encontrou uma condição.")
                                              .arg(n->posicao));
    }

    // The error points at the current token, i.e. the "and" or "or" that followed a value, as in
    // "a or b = 1".
    void exigeCondicao(const NodePtr &n) const
    {
        if (!n->condicao())
            throw esperava(u8("um operador de comparação"), atual());
    }

    // A lone operand is returned without a wrapper. Only the first operand may be a value, and
    // only if an "or" does not follow it; the chain is flat, so "a=1 or b=2 or c=3" gives one Ou
    // with three children.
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

    // Each "not" costs one level, so "not not x" nests; its operand is read as a condition, so
    // "not a" is refused.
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

    NodePtr leComparacao(bool aceitaValor)
    {
        NodePtr esq = leSoma();
        const Token &t = atual();
        // "<=" and ">=" arrive as single tokens, so the order of this list does not matter.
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
        // "not" is taken here only when "like" or "in" follows; otherwise it is left alone and the
        // missing operator is reported below.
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
            // The first child is the tested value and the rest is the list, which needs at least
            // one item: "in ()" fails at ")".
            exige("(");
            n->filhos.push_back(esq);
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
        // aceitaValor is true only directly inside parentheses, so in "(a+b)=c" the inner a+b
        // comes back as a value and the outer level then finds "=".
        if (!aceitaValor && !esq->condicao())
            throw esperava(u8("um operador de comparação"), atual());
        return esq;
    }

    // The chain is flat: "a+b+c" gives one Soma with three children, and every operand must be a
    // value.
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

    NodePtr leUnario()
    {
        if (!atual().simbolo("-"))
            return lePrimario();
        const qsizetype pos = atual().inicio + 1;
        const Nivel nivel(*this, pos);
        avanca();
        NodePtr v = leUnario();
        exigeValor(v);
        // A minus before a positive number literal folds into it, so "-5" is the Numero "-5"; "-
        // -5" instead gives Menos over "-5", because the inner literal already starts with "-".
        if (v->tipo == Tipo::Numero && !v->texto.startsWith(QLatin1Char('-'))) {
            // Nodes are const once built, so the literal is copied rather than changed, and the
            // copy takes the minus's position.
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
            // ".5" is stored as "0.5" so the number always starts with a digit.
            n->texto = t.texto.startsWith(QLatin1Char('.')) ? QString(QLatin1Char('0') + t.texto)
                                                            : t.texto;
            avanca();
            return n;
        }
        case Token::Simbolo:
            // Parentheses make no node of their own; the inner node is returned as is, and only
            // the depth is counted.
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
            // A word followed by "(" is always a call; names are matched in any case and stored in
            // lower case, and any other name, even that of a column, is refused.
            if (seguinte().simbolo("(")) {
                if (t.e("textsearch"))
                    return leBusca();
                if (t.e("upper") || t.e("lower") || t.e("trim") || t.e("dobra")) {
                    auto n = novo(Tipo::Funcao, pos);
                    n->op = t.texto.toLower();
                    avanca();
                    // Skips the function name and its "(".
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
            // Reserved words cannot be columns and fall through to the "column or value" error.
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
        // Function names are not listed here, so "upper" or "textsearch" can still be a column
        // when no "(" follows.
        static const char *const palavras[] = {"and", "or",   "not",  "like",  "is",
                                               "in",  "null", "true", "false", "escape"};
        for (const char *p : palavras)
            if (t.e(p))
                return true;
        return false;
    }

    // Only one qualifier is read, so in "a.b.c" the second "." is left over and refused by a
    // caller. The word after "." is not checked against the reserved words, and quoted names are
    // not taken as columns.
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

    // Called only after "(" was seen; the pattern must be a quoted text and exactly one column
    // follows "in", so several columns are written as several TEXTSEARCH joined by "or".
    NodePtr leBusca()
    {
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
    // Current nesting depth, raised and lowered only by Nivel.
    int m_nivel = 0;
};


} // namespace

NodePtr leCondicao(const QList<Token> &tokens, qsizetype de, qsizetype ate, qsizetype posicaoFim)
{
    // The reader is a temporary that lives only for this call, which is why it can hold the
    // caller's token list by reference.
    return Leitor(tokens, de, ate, posicaoFim).leTudo();
}

} // namespace tesorel::store::detail

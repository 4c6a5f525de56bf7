#pragma once

// The insides of the condition language, shared by its three parts: the reader (tokens and
// grammar, condition_parse.cpp), the SQL writer (condition_sql.cpp) and the translator of the
// program's statements (statement.cpp). Not for use outside platform/store.
#include "platform/core/terro.h"
#include "platform/store/condition.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace tesorel::store {

// The parsed condition: a tree whose leaves are columns and literals. Built once by the reader,
// read-only afterwards (conditions are copied around by value and share it).
struct Condition::Node {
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
    std::vector<std::shared_ptr<const Node>> filhos;

    bool condicao() const { return tipo <= Tipo::Busca; }
};

namespace detail {

using Node = Condition::Node;
using Tipo = Condition::Node::Tipo;
using NodePtr = std::shared_ptr<const Node>;

inline const QString prefixoCondicao = QStringLiteral("Condição inválida: ");
inline const QString prefixoComando = QStringLiteral("Comando inválido: ");

inline QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

struct Token {
    enum Tipo { Palavra, Numero, Texto, NomeAspas, Simbolo, Fim };
    Tipo tipo = Fim;
    QString texto; // as written; for Texto the value (quotes undone)
    qsizetype inicio = 0;
    qsizetype fim = 0;

    bool e(const char *palavra) const
    {
        return tipo == Palavra && texto.compare(QLatin1String(palavra), Qt::CaseInsensitive) == 0;
    }
    bool simbolo(const char *s) const { return tipo == Simbolo && texto == QLatin1String(s); }
};

// The text in tokens; throws Terro(prefixo + where and why) on what is no token.
QList<Token> tokeniza(const QString &s, const QString &prefixo);
// What the token is, for a message.
QString descreve(const Token &t);
// "expected <oQue>, found <t>" as the condition's error.
Terro esperava(const QString &oQue, const Token &t);

// The condition written between tokens [de, ate) (posicaoFim: where the text ends, for messages).
NodePtr leCondicao(const QList<Token> &tokens, qsizetype de, qsizetype ate, qsizetype posicaoFim);
// The condition as SQL for the engine, its columns resolved by the caller.
QString escreveCondicao(const Node &raiz, Engine engine, const ColumnResolver &resolve);

} // namespace detail
} // namespace tesorel::store

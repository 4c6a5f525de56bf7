/*
 * Splits text into words and folds them (uppercase, Latin accents removed) so that a pattern of
 * words, each optionally ending in "*" for a prefix, can be matched against a text in C++ and from
 * SQL on SQLite or PostgreSQL. One fold table, built once from Qt's canonical decompositions,
 * drives the C++ fold and the lists for SQL translate(). textSearchWordChar decides which
 * characters belong to words, and palavras splits on all others. The separator expression and the
 * FTS5 tokenizer string are derived from the same rules, computed once and kept in statics.
 */
#include "platform/store/textsearch.h"

#include <QChar>
#include <QList>
#include <set>
#include <vector>
#include <sqlite3.h>

namespace tesorel::store {

namespace {

// Decided by Qt's category alone. textSearchWordChar narrows it above ASCII, and the tokenizer
// uses it to spot characters FTS5 takes as word characters.
bool letraMarcaOuDigito(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
        return true;
    default:
        return false;
    }
}

// Calls f(code point) along the text; a lone surrogate comes as itself (never a word character).
template<typename F> void porCaractere(QStringView texto, F f)
{
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        // A high surrogate followed by a low one is consumed as one code point. Any other unit is
        // passed as its own value, so a lone surrogate fails every word test.
        if (c.isHighSurrogate() && i + 1 < n && texto.at(i + 1).isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, texto.at(i + 1)));
            ++i;
        } else {
            f(char32_t(c.unicode()));
        }
    }
}

void acrescenta(QString &s, char32_t c)
{
    // Above U+FFFF the code point goes in as a surrogate pair, e.g. U+1F600 as two units.
    if (QChar::requiresSurrogates(c)) {
        s += QChar(QChar::highSurrogate(c));
        s += QChar(QChar::lowSurrogate(c));
    } else {
        s += QChar(char16_t(c));
    }
}

QStringList palavras(QStringView texto)
{
    QStringList r;
    QString atual;
    // Each word character is kept in folded form, except those that fold to 0, so a combining
    // accent vanishes without breaking the word. Any other character ends the word. For example,
    // "Ação, 12*" gives "ACAO" and "12*".
    porCaractere(texto, [&](char32_t c) {
        if (textSearchWordChar(c)) {
            if (const char32_t d = textSearchFold(c); d != 0)
                acrescenta(atual, d);
        } else if (!atual.isEmpty()) {
            r << atual;
            atual.clear();
        }
    });
    if (!atual.isEmpty())
        r << atual;
    return r;
}

// The fold of every character below the last one it changes (the Angstrom sign, U+212B): built
// once from Qt's decompositions; the characters changed, in order, serve the server's translate().
struct Dobras {
    std::vector<char32_t> tabela;
    QString de, para, apagados;
};

const Dobras &dobras()
{
    static const Dobras d = [] {
        // Code points from here on are never looked up; textSearchFold returns them unchanged.
        constexpr char32_t fim = 0x2200;
        Dobras r;
        r.tabela.resize(fim);
        std::set<char32_t> acentos;
        for (char32_t c = 0; c < fim; ++c) {
            // ASCII lowercase becomes uppercase by subtracting 32; every other entry starts as
            // itself.
            r.tabela[c] = (c >= U'a' && c <= U'z') ? c - 32 : c;
            if (c < 0x80 || c == 0x01E0 || c == 0x01E1) // the SQLite index keeps these two
                continue;
            // The whole canonical decomposition: a base and the accents after it.
            QList<uint> partes{uint(c)};
            // Decomposes the leading part until it has no canonical decomposition. For example,
            // U+1EA5 becomes U+00E2 plus acute, then a plus circumflex plus acute.
            while (QChar::decompositionTag(partes.first()) == QChar::Canonical) {
                const QList<uint> base = QChar::decomposition(partes.first()).toUcs4();
                partes = base + partes.mid(1);
            }
            char32_t base = partes.first();
            if (base == 0x017F) // long s
                base = U'S';
            // Only characters whose base is an ASCII Latin letter are folded; the rest keep their
            // identity entry.
            const bool letra = (base >= U'A' && base <= U'Z') || (base >= U'a' && base <= U'z');
            if (!letra)
                continue;
            // Every part after the base must be a non-spacing mark; otherwise the character stays
            // as itself.
            bool soAcentos = true;
            for (qsizetype i = 1; i < partes.size(); ++i)
                soAcentos = soAcentos && QChar::category(partes.at(i)) == QChar::Mark_NonSpacing;
            if (!soAcentos)
                continue;
            r.tabela[c] = base >= U'a' ? base - 32 : base;
            for (qsizetype i = 1; i < partes.size(); ++i)
                acentos.insert(partes.at(i));
        }
        // Zeroing after the loop overrides the identity entries the loop gave these marks, so they
        // are dropped wherever they appear.
        for (char32_t a : acentos)
            r.tabela[a] = 0;
        // Walks in code-point order: dropped characters go to apagados, and changed ones go to de
        // with their replacement at the same position in para.
        for (char32_t c = 0x80; c < fim; ++c) {
            if (r.tabela[c] == c)
                continue;
            if (r.tabela[c] == 0) {
                acrescenta(r.apagados, c);
            } else {
                acrescenta(r.de, c);
                acrescenta(r.para, r.tabela[c]);
            }
        }
        return r;
    }();
    return d;
}

void funcaoDobra(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A wrong argument count or a NULL argument yields NULL.
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char *s = sqlite3_value_text(argv[0]);
    if (s == nullptr) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray r =
        textSearchFoldText(QString::fromUtf8(reinterpret_cast<const char *>(s),
                                             sqlite3_value_bytes(argv[0])))
            .toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since r is destroyed when the function
    // returns.
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

void funcaoSqlite(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // The pattern comes first and the text second; a wrong count yields 0, no match. A NULL
    // argument reads as empty text, and an empty pattern matches any text.
    if (argc != 2) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    auto texto = [](sqlite3_value *v) {
        const unsigned char *s = sqlite3_value_text(v);
        return s != nullptr
                   ? QString::fromUtf8(reinterpret_cast<const char *>(s), sqlite3_value_bytes(v))
                   : QString();
    };
    sqlite3_result_int(ctx, textSearchMatches(texto(argv[0]), texto(argv[1])) ? 1 : 0);
}

constexpr char32_t ultimoCaractere = 0x10FFFF;

} // namespace

bool textSearchWordChar(char32_t c)
{
    // In ASCII only digits, letters and '*' count, so '*' stays inside a word and marks a prefix
    // when it ends one.
    if (c < 0x80)
        return c == U'*' || (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') ||
               (c >= U'a' && c <= U'z');
    // ª, º and µ are left out though Qt files them as letters.
    if (c == 0x00AA || c == 0x00BA || c == 0x00B5)
        return false;
    return letraMarcaOuDigito(c);
}

char32_t textSearchFold(char32_t c)
{
    if (c < 0x80)
        return (c >= U'a' && c <= U'z') ? c - 32 : c;
    const Dobras &d = dobras();
    return c < d.tabela.size() ? d.tabela[c] : c;
}

QString textSearchFoldText(QStringView text)
{
    QString r;
    r.reserve(text.size());
    porCaractere(text, [&r](char32_t c) {
        if (const char32_t d = textSearchFold(c); d != 0)
            acrescenta(r, d);
    });
    return r;
}

QStringList textSearchWords(QStringView text)
{
    return palavras(text);
}

bool textSearchMatches(QStringView pattern, QStringView text)
{
    // All pattern words must be found. For example, "jo* silva" against "João da Silva" gives
    // words JOAO, DA, SILVA: "JO" begins JOAO and SILVA is present, so it matches. A bare "*"
    // matches any text that has a word.
    const QStringList procuradas = palavras(pattern);
    if (procuradas.isEmpty())
        return true;
    const QStringList existentes = palavras(text);
    for (const QString &p : procuradas) {
        bool achou = false;
        if (p.endsWith(QLatin1Char('*'))) {
            const QStringView prefixo = QStringView(p).chopped(1);
            for (const QString &e : existentes)
                if (e.startsWith(prefixo)) {
                    achou = true;
                    break;
                }
        } else {
            achou = existentes.contains(p);
        }
        if (!achou)
            return false;
    }
    return true;
}

void registerSqliteFunctions(void *sqliteHandle)
{
    auto *db = static_cast<sqlite3 *>(sqliteHandle);
    // textsearch(pattern, text) and dobra(text) are registered as deterministic and take UTF-8.
    sqlite3_create_function_v2(db, "textsearch", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               &funcaoSqlite, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "dobra", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               &funcaoDobra, nullptr, nullptr, nullptr);
}

QString textSearchSeparators()
{
    static const QString expressao = []() -> QString {
        // A quoted bracket expression matching runs of non-word characters. ASCII word characters
        // are named directly, and each run of word characters above U+007F is added as one
        // character or as a "first-last" range.
        QString r = QStringLiteral("'[^*0-9A-Za-z");
        char32_t inicio = 0;
        bool dentro = false;
        // The loop runs one past the last code point so that a run still open there is closed.
        for (char32_t c = 0x80; c <= ultimoCaractere + 1; ++c) {
            const bool palavra = c <= ultimoCaractere && textSearchWordChar(c);
            if (palavra && !dentro) {
                inicio = c;
                dentro = true;
            } else if (!palavra && dentro) {
                acrescenta(r, inicio);
                if (c - 1 > inicio) {
                    r += QLatin1Char('-');
                    acrescenta(r, c - 1);
                }
                dentro = false;
            }
        }
        return r + QStringLiteral("]+'");
    }();
    return expressao;
}

QString textSearchFoldSql(const QString &expressao)
{
    // The characters dropped come last in the first list, with none to take their place.
    static const QString listas = []() -> QString {
        const Dobras &d = dobras();
        // The first list is a–z, then the changed characters, then the dropped ones; the second is
        // A–Z, then their replacements. Translate therefore uppercases, folds, and deletes
        // whatever has no partner.
        return QStringLiteral(", 'abcdefghijklmnopqrstuvwxyz") + d.de + d.apagados +
               QStringLiteral("', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ") + d.para + QStringLiteral("')");
    }();
    return QStringLiteral("translate(") + expressao + listas;
}

QString sqliteWordTokenizer()
{
    // FTS5's unicode61 knows the characters of Unicode 6.1, and takes those it does not know
    // (assigned later, unassigned, private) for word characters: the ones that are no word
    // characters here are named as separators, from the last (it files each one in front).
    static const QString tokenizador = []() -> QString {
        QString separadores;
        for (char32_t c = ultimoCaractere; c >= 0x80; --c) {
            // Surrogate code points are skipped as well as word characters.
            if (textSearchWordChar(c) || (c >= 0xD800 && c <= 0xDFFF))
                continue;
            const QChar::Category categoria = QChar::category(c);
            const QChar::UnicodeVersion versao = QChar::unicodeVersion(c);
            const bool basico = c <= 0xFFFF;
            const bool naoCaractere = // U+FDD0..U+FDEF and the last two of every plane
                categoria == QChar::Other_NotAssigned && versao != QChar::Unicode_Unassigned;
            // Separators are: letters, marks or digits excluded here (ª, º, µ); noncharacters;
            // characters assigned after Unicode 6.1; and unassigned or private-use code points
            // below U+10000.
            if (letraMarcaOuDigito(c) || naoCaractere ||
                (versao != QChar::Unicode_Unassigned && versao > QChar::Unicode_6_1) ||
                (basico &&
                 (categoria == QChar::Other_NotAssigned || categoria == QChar::Other_PrivateUse)))
                acrescenta(separadores, c);
        }
        // remove_diacritics 2 strips accents in the tokenizer, and '*' is kept inside tokens as it
        // is in words here.
        return QStringLiteral("unicode61 remove_diacritics 2 categories 'L* M* Nd' tokenchars "
                              "'*' separators '") +
               separadores + QLatin1Char('\'');
    }();
    return tokenizador;
}

QStringList postgresFunctions()
{
    // Split once per row; a pattern word ending in "*" (less that "*") begins some word of the
    // text, any other is one of them.
    const QString separa = textSearchSeparators();
    // %1 is the folded text, %2 the folded pattern and %3 the separator expression. Empty pieces
    // from splitting are skipped, and coalesce makes a pattern with no words match.
    return {QStringLiteral(
                "CREATE OR REPLACE FUNCTION textsearch(padrao text, texto text) RETURNS boolean "
                "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $fn$ "
                "SELECT coalesce(bool_and(CASE WHEN right(p.w, 1) = '*' "
                "THEN EXISTS (SELECT 1 FROM unnest(t.a) AS x(w) "
                "WHERE x.w <> '' AND starts_with(x.w, left(p.w, -1))) "
                "ELSE p.w = ANY (t.a) END), true) "
                "FROM (SELECT regexp_split_to_array(%1, %3) AS a) AS t, "
                "regexp_split_to_table(%2, %3) AS p(w) WHERE p.w <> '' $fn$")
                .arg(textSearchFoldSql(QStringLiteral("coalesce(texto, '')")),
                     textSearchFoldSql(QStringLiteral("coalesce(padrao, '')")), separa)};
}

} // namespace tesorel::store

#include "platform/store/textsearch.h"

#include <sqlite3.h>

namespace tesorel::store {

namespace {

// Letters are ASCII and the Latin letters of U+00C0..U+024F (the multiplication and division
// signs are not letters); the PostgreSQL function below uses the same set.
bool caractereDePalavra(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
        u == u'*')
        return true;
    return u >= 0x00C0 && u <= 0x024F && u != 0x00D7 && u != 0x00F7;
}

QChar maiusculaAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
}

QStringList palavras(QStringView texto)
{
    QStringList r;
    QString atual;
    for (QChar c : texto) {
        if (caractereDePalavra(c)) {
            atual += maiusculaAscii(c);
        } else if (!atual.isEmpty()) {
            r << atual;
            atual.clear();
        }
    }
    if (!atual.isEmpty())
        r << atual;
    return r;
}

void funcaoSqlite(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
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

} // namespace

QStringList textSearchWords(QStringView text)
{
    return palavras(text);
}

bool textSearchMatches(QStringView pattern, QStringView text)
{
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
    sqlite3_create_function_v2(db, "textsearch", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               &funcaoSqlite, nullptr, nullptr, nullptr);
}

QString textSearchSeparators()
{
    return QStringLiteral("'[^0-9A-Za-z\u00C0-\u00D6\u00D8-\u00F6\u00F8-\u024F*]+'");
}

QStringList postgresFunctions()
{
    // Word characters as above; ASCII letters folded with translate() so that the answer does not
    // depend on the database's collation.
    const QString separa = textSearchSeparators();
    const QString maiusculas =
        QStringLiteral("'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'");
    return {
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION textsearch(padrao text, texto text) RETURNS boolean "
            "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $fn$ "
            "SELECT coalesce(bool_and(EXISTS ("
            "SELECT 1 FROM regexp_split_to_table(translate(coalesce(texto, ''), %2), %1) AS t(w) "
            "WHERE t.w <> '' AND CASE WHEN right(p.w, 1) = '*' "
            "THEN left(t.w, length(p.w) - 1) = left(p.w, length(p.w) - 1) "
            "ELSE t.w = p.w END)), true) "
            "FROM regexp_split_to_table(translate(coalesce(padrao, ''), %2), %1) AS p(w) "
            "WHERE p.w <> '' $fn$")
            .arg(separa, maiusculas)};
}

} // namespace tesorel::store

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The word search of filters: every word of the pattern must occur among the words of the text; a
// pattern word ending in "*" matches the words that begin with it (less that one "*"). One
// definition of a word serves the search itself, the SQLite word index and the PostgreSQL words, so
// that both engines give the same answers:
// - a word is a run of word characters: "*", decimal digits, and the letters and combining marks
//   of every script (Unicode categories L, M and Nd), except the ordinal indicators "ª" "º" and the
//   micro sign "µ", which separate words as every other character does ("Nº5" is "N" and "5");
// - words compare folded (textSearchFold): with and without accents, in either case.
namespace tesorel::store {

bool textSearchWordChar(char32_t c);
// The fold every search of names, cities and notes compares with, the word index's as well:
// - ASCII letters in upper case;
// - a Latin letter with accents (its canonical decomposition is a plain letter and accents) as
//   that plain letter in upper case, "ſ" as "S" and the Kelvin sign as "K" ("Ǡ" and "ǡ" excepted:
//   the SQLite index keeps them as they are);
// - those accents, written apart after their letter (combining), dropped: 0;
// - every other character as written.
char32_t textSearchFold(char32_t c);
// A text so folded: "São José" -> "SAO JOSE".
QString textSearchFoldText(QStringView text);

bool textSearchMatches(QStringView pattern, QStringView text);
// The words of a text as the search sees them (folded).
QStringList textSearchWords(QStringView text);

// Registers textsearch(pattern, text) and dobra(text) (the fold) on a SQLite connection (the
// driver's sqlite3 handle).
void registerSqliteFunctions(void *sqliteHandle);

// PostgreSQL: a regular expression literal for a run of characters that only separate words, and
// the fold of an SQL text expression (a translate() of every character the fold changes). Written
// with the characters themselves (no backslash), so that they read the same whatever
// standard_conforming_strings the session has.
QString textSearchSeparators();
QString textSearchFoldSql(const QString &expressao);

// SQLite: the FTS5 tokenizer that splits words as above (the characters FTS5's own tables count as
// word characters but the search does not are given to it as separators).
QString sqliteWordTokenizer();

// The PostgreSQL function, created once by the setup tool with the schema.
QStringList postgresFunctions();

} // namespace tesorel::store

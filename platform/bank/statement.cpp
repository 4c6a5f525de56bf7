/*
 * Reads a bank statement into a Statement, either from OFX through libofx callbacks or from CSV
 * text parsed here. readOfx hands libofx a context whose two callbacks fill one Leitura. The first
 * account met names the statement, and each transaction becomes a StatementLine unless its id was
 * already kept. readCsv decodes the bytes and takes each line with a date first and an amount
 * last. It gives each such line an id hashed from its content and its count among equal lines.
 * readStatement picks one of the two by looking at the file's start.
 */
#include "platform/bank/statement.h"

#include "platform/text/cp1252.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringConverter>
#include <QTimeZone>
#include <libofx/libofx.h>

namespace tesorel::bank {

namespace {

// Text as the file gave it: UTF-8 when it is valid UTF-8, else Windows-1252 (what the Brazilian
// banks' older exports write).
QString decode(const QByteArray &bytes)
{
    // Stateless so that hasError reports only this call; one bad sequence anywhere sends the whole
    // text to Windows-1252, never a mix of the two.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    return text::fromCp1252(bytes);
}

// The state the libofx callbacks share through their void pointer: the statement being built, the
// ids already kept, and whether an account has already been taken.
struct Leitura {
    Statement st;
    QSet<QString> ids;
    bool conta = false;
};

int conta(const struct OfxAccountData data, void *p)
{
    auto *l = static_cast<Leitura *>(p);
    // Only the first account the file reports names the statement; later ones change nothing here,
    // while their transactions still go into the same list.
    if (l->conta)
        return 0;
    l->conta = true;
    if (data.bank_id_valid)
        l->st.bankId = QString::fromLatin1(data.bank_id).trimmed();
    if (data.branch_id_valid)
        l->st.branch = QString::fromLatin1(data.branch_id).trimmed();
    if (data.account_number_valid)
        l->st.account = QString::fromLatin1(data.account_number).trimmed();
    return 0;
}

int transacao(const struct OfxTransactionData data, void *p)
{
    auto *l = static_cast<Leitura *>(p);
    // A transaction with no amount or no posting date is passed over without counting as repeated.
    if (!data.amount_valid || !data.date_posted_valid)
        return 0;
    StatementLine s;
    s.id = data.fi_id_valid ? QString::fromLatin1(data.fi_id).trimmed() : QString();
    // libofx gives the posting as a moment; the bank meant a day, which is the day at noon UTC
    // whatever time zone this machine is in.
    s.date = QDateTime::fromSecsSinceEpoch(qint64(data.date_posted), Qt::UTC).date();
    // Rounded rather than truncated, since the double may fall just under the cents: 12.30 can
    // come as 1229.999…, which rounds to 1230.
    s.centavos = qRound64(data.amount * 100);
    const QString nome = data.name_valid ? decode(QByteArray(data.name)).trimmed() : QString();
    const QString memo = data.memo_valid ? decode(QByteArray(data.memo)).trimmed() : QString();
    // When the memo already holds the name, the memo alone: name "PIX" with memo "PIX RECEBIDO"
    // gives "PIX RECEBIDO"; two different texts give "name - memo".
    s.description = memo.isEmpty()                          ? nome
                    : nome.isEmpty() || memo.contains(nome) ? memo
                                                            : nome + QStringLiteral(" - ") + memo;
    // The check number wins over the reference number when the bank gives both.
    if (data.check_number_valid)
        s.document = QString::fromLatin1(data.check_number).trimmed();
    else if (data.reference_number_valid)
        s.document = QString::fromLatin1(data.reference_number).trimmed();
    // Without a FITID the id is built from date, amount and text, so two such lines equal in all
    // three count as one, and the second goes to repeated.
    if (s.id.isEmpty())
        s.id = QStringLiteral("OFX:") + s.date.toString(Qt::ISODate) + QLatin1Char(':') +
               QString::number(s.centavos) + QLatin1Char(':') + s.description;
    // A repeated id is counted and left out; the first line with it stays.
    if (l->ids.contains(s.id)) {
        ++l->st.repeated;
        return 0;
    }
    l->ids.insert(s.id);
    l->st.lines << s;
    return 0;
}

// Centavos of a typed amount, nullopt when it is none. Example "1.234,56": the last separator is
// the comma at 5 with two characters after it, the integer part "1.234" loses its dot, and
// 1234*100+56 = 123456. In "1.234" three digits follow the dot, so it counts as a thousands mark:
// 123400.
std::optional<qint64> centavos(QString t)
{
    t = t.trimmed().remove(QLatin1String("R$")).remove(QLatin1Char(' '));
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negativo = true;
        t.remove(0, 1);
    } else if (t.endsWith(QLatin1Char('-')) || t.endsWith(QLatin1Char('D'))) {
        negativo = true; // "12,30-" and "12,30 D", as some banks write a debit
        t.chop(1);
    } else if (t.endsWith(QLatin1Char('C'))) {
        t.chop(1);
    }
    // The last separator is the decimal one when two digits follow it.
    const qsizetype virgula = t.lastIndexOf(QLatin1Char(',')),
                    ponto = t.lastIndexOf(QLatin1Char('.'));
    const qsizetype decimal = std::max(virgula, ponto);
    QString inteiro = t, fracao;
    // One digit after the separator is tenths: "10.5" pads to "50" and gives 1050; a separator
    // with nothing after it, as in "7,", leaves an empty fraction and gives 700.
    if (decimal >= 0 && t.size() - decimal - 1 <= 2) {
        inteiro = t.left(decimal);
        fracao = t.mid(decimal + 1);
    }
    inteiro.remove(QLatin1Char('.')).remove(QLatin1Char(','));
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    // An empty integer part, as in ",50", fails here.
    if (!digitos.match(inteiro).hasMatch() ||
        (!fracao.isEmpty() && !digitos.match(fracao).hasMatch()))
        return std::nullopt;
    const qint64 v =
        inteiro.toLongLong() * 100 + fracao.leftJustified(2, QLatin1Char('0')).toLongLong();
    return negativo ? -v : v;
}

// Tries the formats in order and takes the first that parses. Qt reads a two-digit year in the
// 1900s, so "05/03/24" gives 1924, and the shift of 100 years makes it 2024; any year before 1970
// is moved the same way.
QDate dataCsv(const QString &t)
{
    const QString s = t.trimmed();
    for (const char *f : {"dd/MM/yyyy", "yyyy-MM-dd", "dd/MM/yy", "dd-MM-yyyy"}) {
        QDate d = QDate::fromString(s, QString::fromLatin1(f));
        if (d.isValid()) {
            if (d.year() < 1970)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

} // namespace

std::optional<Statement> readOfx(const QString &path, QString *error)
{
    // Sets the reason only when the caller asked for one.
    auto fail = [error](const QString &why) -> std::optional<Statement> {
        if (error != nullptr)
            *error = why;
        return std::nullopt;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Não foi possível ler o arquivo ") + path);
    // Only the first 4096 bytes are looked at, for "OFX" in the header or the opening tag; libofx
    // is given the path further down, so the file is closed here.
    const QByteArray inicio = f.read(4096);
    if (!inicio.contains("OFX"))
        return fail(QStringLiteral("O arquivo não é um extrato OFX"));
    f.close();
    // libofx tells the console what it parses; the user reads the window.
    for (int *m : {&ofx_PARSER_msg, &ofx_DEBUG_msg, &ofx_DEBUG1_msg, &ofx_DEBUG2_msg,
                   &ofx_DEBUG3_msg, &ofx_DEBUG4_msg, &ofx_DEBUG5_msg, &ofx_STATUS_msg,
                   &ofx_INFO_msg, &ofx_WARNING_msg, &ofx_ERROR_msg})
        *m = 0;
    // l must outlive libofx_proc_file, which calls conta and transacao with its address; the
    // context is freed before l is read.
    Leitura l;
    LibofxContextPtr ctx = libofx_get_new_context();
    ofx_set_account_cb(ctx, &conta, &l);
    ofx_set_transaction_cb(ctx, &transacao, &l);
    const QByteArray nome = QFile::encodeName(path);
    libofx_proc_file(ctx, nome.constData(), AUTODETECT);
    libofx_free_context(ctx);
    // A file with neither an account nor a transaction is no statement; one with an account but no
    // lines comes back as an empty statement.
    if (!l.conta && l.st.lines.isEmpty())
        return fail(QStringLiteral("O arquivo OFX não traz extrato de conta"));
    return l.st;
}

std::optional<Statement> readCsv(const QByteArray &file, QString *error)
{
    QString texto = decode(file);
    // A BOM left in would spoil the first line's date.
    if (texto.startsWith(QChar(0xfeff)))
        texto.remove(0, 1);
    // One ';' anywhere in the text makes it the separator for every line.
    const QChar sep = texto.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    Statement st;
    QHash<QString, int> vistas;
    // Splitting on LF alone is enough: the trim takes away the CR of CR LF lines.
    for (const QString &bruta : texto.split(QLatin1Char('\n'))) {
        const QString linha = bruta.trimmed();
        if (linha.isEmpty())
            continue;
        QStringList c = linha.split(sep);
        for (QString &x : c) {
            x = x.trimmed();
            if (x.size() >= 2 && x.startsWith(QLatin1Char('"')) && x.endsWith(QLatin1Char('"')))
                x = x.mid(1, x.size() - 2).trimmed();
        }
        // Date first, amount last and at least one column between for the description; a wider
        // line joins all its middle columns.
        if (c.size() < 3)
            continue;
        const QDate d = dataCsv(c.first());
        const auto v = centavos(c.last());
        if (!d.isValid() || !v)
            continue; // a heading, a balance line
        StatementLine s;
        s.date = d;
        s.centavos = *v;
        s.description = c.mid(1, c.size() - 2).join(QLatin1Char(' ')).simplified();
        const QString chave = d.toString(Qt::ISODate) + QLatin1Char('|') + QString::number(*v) +
                              QLatin1Char('|') + s.description;
        // n counts equal lines so far, so two identical lines on one day hash to different ids,
        // and reading the same file again gives the same ids in the same order.
        const int n = ++vistas[chave];
        s.id = QStringLiteral("CSV:") +
               QString::fromLatin1(QCryptographicHash::hash(
                                       (chave + QLatin1Char('|') + QString::number(n)).toUtf8(),
                                       QCryptographicHash::Sha1)
                                       .toHex());
        st.lines << s;
    }
    if (st.lines.isEmpty()) {
        if (error != nullptr)
            *error = QStringLiteral("O arquivo não tem linhas de extrato (data; descrição; valor)");
        return std::nullopt;
    }
    return st;
}

std::optional<Statement> readStatement(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error != nullptr)
            *error = QStringLiteral("Não foi possível ler o arquivo ") + path;
        return std::nullopt;
    }
    const QByteArray tudo = f.readAll();
    // libofx reads by path, so an OFX file is opened again by readOfx; anything else is read as
    // CSV from the bytes already here.
    if (tudo.left(4096).contains("<OFX>") || tudo.left(512).contains("OFXHEADER"))
        return readOfx(path, error);
    return readCsv(tudo, error);
}

} // namespace tesorel::bank

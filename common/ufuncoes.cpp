/*
 * Shared helpers for Brazilian money, quantity and rate texts, SQL literals, parsers of typed
 * values, dates and times, fixed-width alignment, document and barcode checks, files and the
 * workstation. Money and rates go through arredondaabnt, then fixed decimals, then
 * mascarabrasileira, then em14. Quantities instead round their 15-significant-digit text on its
 * digits. Money, rate and SQL number texts throw Terro on NaN or infinity before any text is made.
 * Dates and default or two-digit years come from relogio's clock, so freezing it also fixes how
 * they are read.
 */
#include "common/ufuncoes.h"

#include "common/relogio.h"
#include "platform/fiscal/amount_in_words.h"
#include "platform/fiscal/documents.h"
#include "platform/fiscal/state_registration.h"
#include "platform/text/cp1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <cmath>
#include <malloc.h>

namespace {

// "1234567" -> "1.234.567"
QString agrupamilhares(const QString &digitos)
{
    QString r;
    r.reserve(digitos.size() + digitos.size() / 3);
    const qsizetype n = digitos.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A point goes before each place whose count of remaining digits is a multiple of 3. In
        // "1234567" (n 7) that is before index 1 (6 left) and index 4 (3 left).
        if (i > 0 && (n - i) % 3 == 0)
            r += QLatin1Char('.');
        r += digitos.at(i);
    }
    return r;
}

// True when no digit other than 0 appears. Signs, points and commas are ignored, and an empty text
// counts as all zeros.
bool sozeros(QStringView texto)
{
    for (QChar c : texto)
        if (c.isDigit() && c != QLatin1Char('0'))
            return false;
    return true;
}

// A plain decimal text ("-1234.5") written with the Brazilian mask: thousands point, decimal comma.
// A value that shows only zeros carries no sign.
QString mascarabrasileira(const QString &decimal)
{
    QStringView v(decimal);
    bool negativo = false;
    if (v.startsWith(QLatin1Char('-'))) {
        negativo = true;
        v = v.mid(1);
    }
    // Only a point splits the parts. "-1234.50" gives inteiro "1234" and fracao "50", then
    // "-1.234,50"; ".5" gives "0,5".
    const qsizetype ponto = v.indexOf(QLatin1Char('.'));
    const QString inteiro = (ponto < 0 ? v : v.left(ponto)).toString();
    const QString fracao = ponto < 0 ? QString() : v.mid(ponto + 1).toString();
    QString r = agrupamilhares(inteiro.isEmpty() ? QStringLiteral("0") : inteiro);
    if (!fracao.isEmpty())
        r += QLatin1Char(',') + fracao;
    if (negativo && !sozeros(v))
        r.prepend(QLatin1Char('-'));
    return r;
}

// Right-aligned in 14, the width of the columns, receipts and boxes made for amounts up to
// 999.999.999,99; a longer text keeps every character: an amount cut on the left is another
// amount.
QString em14(const QString &texto)
{
    return texto.size() >= 14 ? texto : espacos(int(14 - texto.size())) + texto;
}

// The 15-significant-digit decimal text of a number, in fixed notation ("2.00050000000000").
QString quinzedigitos(double valor)
{
    const QString e = QString::number(std::fabs(valor), 'e', 14); // d.dddddddddddddde+XX
    const qsizetype pe = e.indexOf(QLatin1Char('e'));
    QString digitos = e.left(pe);
    digitos.remove(QLatin1Char('.'));
    // Example: 2.0005 is "2.00050000000000e+00", so the digits are "200050000000000", the exponent
    // is 0, inteiro is "2" and the other 14 digits form the fraction. For 1e20 the digits are
    // padded to 21 and the fraction is empty, giving a text that ends in the point.
    const int expoente = e.mid(pe + 1).toInt();
    QString inteiro, fracao;
    if (expoente >= 0) {
        const int ni = expoente + 1;
        while (digitos.size() < ni)
            digitos += QLatin1Char('0');
        inteiro = digitos.left(ni);
        fracao = digitos.mid(ni);
    } else {
        inteiro = QStringLiteral("0");
        fracao = QString(-expoente - 1, QLatin1Char('0')) + digitos;
    }
    return (valor < 0 ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char('.') + fracao;
}

// Rounds a plain decimal text to `casas` decimals, halves away from zero, on its digits.
QString arredondatexto(const QString &decimal, int casas)
{
    QString s = decimal;
    bool negativo = s.startsWith(QLatin1Char('-'));
    if (negativo)
        s.remove(0, 1);
    qsizetype ponto = s.indexOf(QLatin1Char('.'));
    if (ponto < 0) {
        s += QLatin1Char('.');
        ponto = s.size() - 1;
    }
    QString inteiro = s.left(ponto);
    QString fracao = s.mid(ponto + 1);
    // The fraction is padded so the digit after the last kept one exists. That digit decides the
    // rounding, with 5 or more going up on the magnitude, so halves go away from zero.
    while (fracao.size() < casas + 1)
        fracao += QLatin1Char('0');
    const bool sobe = fracao.at(casas) >= QLatin1Char('5');
    QString digitos = inteiro + fracao.left(casas);
    // The carry runs left over the joined digits, turning 9s into 0s. "9.9996" to 3 places joins
    // "9999", carries to "0000", gains a leading 1 and ends as "10.000".
    if (sobe) {
        qsizetype i = digitos.size() - 1;
        for (; i >= 0; --i) {
            if (digitos.at(i) == QLatin1Char('9')) {
                digitos[i] = QLatin1Char('0');
            } else {
                digitos[i] = QChar(digitos.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digitos.prepend(QLatin1Char('1'));
    }
    // With casas 0 the result is an integer text with no point.
    const qsizetype ni = digitos.size() - casas;
    QString r = digitos.left(ni);
    if (casas > 0)
        r += QLatin1Char('.') + digitos.mid(ni);
    // A negative that rounds to zero keeps its sign here ("-0.000"); mascarabrasileira drops it
    // afterwards.
    return (negativo ? QStringLiteral("-") : QString()) + r;
}

const QString &diassemana(int i)
{
    static const QString nomes[] = {
        QStringLiteral("Domingo"),      QStringLiteral("Segunda-feira"),
        QStringLiteral("Terça-feira"),  QStringLiteral("Quarta-feira"),
        QStringLiteral("Quinta-feira"), QStringLiteral("Sexta-feira"),
        QStringLiteral("Sábado"),
    };
    // i must be 0 to 6, with 0 for Sunday.
    return nomes[i];
}

} // namespace

// --- Money, quantity and rate texts -------------------------------------------------------------

namespace {

// What is no number (NaN, an infinity) has no money text: shown it would read "nan", and in a
// statement it would be a word of SQL rather than a value.
double numerofinito(double valor)
{
    if (!std::isfinite(valor))
        throw Terro(
            QStringLiteral("Valor inválido: \"%1\" não é um número !").arg(QString::number(valor)));
    return valor;
}

} // namespace

double arredondaabnt(double valor, int casas)
{
    // The value is split at tens: i keeps the tens and above, and the units and decimals are
    // scaled by p. The scaled part is rounded to 9 decimals to clear float noise before the kept
    // digits k and the next two digits t are taken.
    const double v = std::fabs(valor);
    const double p = std::pow(10.0, casas);
    const double i = std::trunc(v / 10.0);
    const double f = v / 10.0 - i;
    const double r = std::round(f * 10.0 * p * 1e9) / 1e9;
    double k = std::trunc(r);
    const double t = std::trunc((r - k) * 100.0);
    // Above half rounds up. Exactly half (t 50 with nothing after the 5) rounds up only when k is
    // odd, so it goes to even. With casas 2, 2.345 gives k 234 and stays 2.34; 2.335 gives k 233
    // and becomes 2.34; 2.3451 goes up to 2.35.
    if (t > 50) {
        k += 1;
    } else if (t == 50) {
        // resto is what lies beyond the first dropped digit; anything above 0.00001 there means
        // more than half.
        const bool impar = std::fmod(k, 2.0) != 0;
        const double resto = r * 10.0 - std::trunc(r * 10.0);
        if (impar || resto > 0.00001)
            k += 1;
    }
    const double resultado = i * 10.0 + k / p;
    if (resultado == 0)
        return 0.0; // never "-0,00"
    // The sign is put back on the rounded magnitude, so rounding acts the same on both sides of
    // zero.
    return valor < 0 ? -resultado : resultado;
}

QString formatavalor(double valor)
{
    // Example: -1234.565 rounds to -1234.56 (k 456 is even), is written "-1.234,56" and padded
    // with 5 spaces to 14.
    return em14(mascarabrasileira(QString::number(arredondaabnt(numerofinito(valor), 2), 'f', 2)));
}

QString formataqtde(double valor)
{
    // Quantities that are no number are shown as Qt prints them instead of throwing.
    if (!std::isfinite(valor))
        return em14(QString::number(valor));
    // Rounds to 3 decimals, halves away from zero, on the decimal digits: 2.0005 becomes "2.001"
    // and then "2,001".
    return em14(mascarabrasileira(arredondatexto(quinzedigitos(valor), 3)));
}

QString formatataxa(double valor)
{
    // Rates keep 5 decimals under the same ABNT rounding and mask as money.
    return em14(mascarabrasileira(QString::number(arredondaabnt(numerofinito(valor), 5), 'f', 5)));
}

QString formatatextovalor(const QString &texto)
{
    return formatavalor(valordotexto(texto));
}

QString numerosql(double valor)
{
    // Five decimals with a point and no separators, so 1234.5 gives "1234.50000". A negative that
    // prints as zeros loses its sign.
    QString s = QString::number(arredondaabnt(numerofinito(valor), 5), 'f', 5);
    if (s.startsWith(QLatin1Char('-')) && sozeros(s))
        s.remove(0, 1);
    return s;
}

QString datasql(const QDate &data)
{
    // In Qt's date format two single quotes give one literal quote, so this yields
    // '2024-03-05'-style text in quotes. An invalid date gives the word null.
    return data.isValid() ? data.toString(QStringLiteral("''yyyy-MM-dd''")) : QStringLiteral("null");
}

QString horasql(const QTime &hora)
{
    return hora.isValid() ? hora.toString(QStringLiteral("''hh:mm:ss''")) : QStringLiteral("null");
}

std::optional<double> valordotextoopcional(const QString &texto)
{
    // Only the truly empty text reads as 0. Spaces or letters leave no digits and give nullopt.
    if (texto.isEmpty())
        return 0.0;
    QString s;
    // Keeps ASCII digits, commas and minus signs and drops everything else, so "R$ -1.234,50"
    // becomes "-1234,50".
    for (QChar c : texto)
        if (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('-'))
            if (c.unicode() < 128)
                s += c;
    // What is left must read as [-]digits[,digits], with at least one digit.
    qsizetype i = 0;
    if (i < s.size() && s.at(i) == QLatin1Char('-'))
        ++i;
    int digitos = 0;
    while (i < s.size() && s.at(i).isDigit()) {
        ++i;
        ++digitos;
    }
    if (i < s.size() && s.at(i) == QLatin1Char(',')) {
        ++i;
        while (i < s.size() && s.at(i).isDigit()) {
            ++i;
            ++digitos;
        }
    }
    // For example, "1-2" stops at the second minus and is refused, while "-,5" passes with one
    // digit.
    if (digitos == 0 || i != s.size())
        return std::nullopt;
    QString c = s;
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    // Fix-ups for Qt's parser: "5," becomes "5.0", "-,5" becomes "-0.5" and ",5" becomes "0.5".
    if (c.endsWith(QLatin1Char('.')))
        c += QLatin1Char('0');
    c.replace(QStringLiteral("-."), QStringLiteral("-0."));
    if (c.startsWith(QLatin1Char('.')))
        c.prepend(QLatin1Char('0'));
    bool ok = false;
    const double v = c.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

double valordotexto(const QString &texto)
{
    const std::optional<double> v = valordotextoopcional(texto);
    if (!v)
        throw Terro(QStringLiteral("'%1' não é um valor numérico válido").arg(texto));
    return *v;
}

// --- Truth, dates and times ---------------------------------------------------------------------

bool textoverdadeiro(const QString &texto)
{
    // Only the word TRUE, in any letter case, is true. "1", "S" and "yes" are false.
    return texto.toUpper() == QLatin1String("TRUE");
}

std::optional<QDate> textoparadata(const QString &texto)
{
    // Accepts day/month or day/month/year, with 1 or 2 digits for day and month and 1 to 4 for the
    // year. Without a year, the clock's year is used.
    const QStringList partes = texto.trimmed().split(QLatin1Char('/'));
    if (partes.size() < 2 || partes.size() > 3)
        return std::nullopt;
    int numeros[3] = {0, 0, hoje().year()};
    for (int i = 0; i < partes.size(); ++i) {
        const QString &p = partes.at(i);
        if (p.isEmpty() || p.size() > (i == 2 ? 4 : 2) || !enumero(p))
            return std::nullopt;
        numeros[i] = p.toInt();
    }
    if (partes.size() == 3 && partes.at(2).size() <= 2) {
        // Two-digit years fall within fifty years either side of today.
        const int limite = hoje().year() - 50;
        // If limite is 1980, "80" gives 1980 and "79" gives 1979, which is below the limit and so
        // becomes 2079.
        int ano = limite - limite % 100 + numeros[2];
        if (ano < limite)
            ano += 100;
        numeros[2] = ano;
    }
    const QDate d(numeros[2], numeros[1], numeros[0]);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> textoparahora(const QString &texto)
{
    // Accepts h:m or h:m:s with 1 or 2 digits each; missing seconds are 0. QTime refuses hour 24
    // or minutes and seconds past 59.
    const QStringList partes = texto.trimmed().split(QLatin1Char(':'));
    if (partes.size() < 2 || partes.size() > 3)
        return std::nullopt;
    int n[3] = {0, 0, 0};
    for (int i = 0; i < partes.size(); ++i) {
        const QString &p = partes.at(i);
        if (p.isEmpty() || p.size() > 2 || !enumero(p))
            return std::nullopt;
        n[i] = p.toInt();
    }
    const QTime t(n[0], n[1], n[2]);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

QString datatexto(const QDate &data)
{
    // An invalid date gives an empty text, which textoparadata then refuses.
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

bool datavalida(const QString &texto)
{
    return textoparadata(texto).has_value();
}

bool horavalida(const QString &texto)
{
    return textoparahora(texto).has_value();
}

QString primeirodiames()
{
    // mid(3, 7) of "dd/MM/yyyy" is "MM/yyyy", so the result is the first day of the clock's month.
    return QStringLiteral("01/") + datatexto(hoje()).mid(3, 7);
}

QString ultimodiames()
{
    const QDate d = hoje();
    // The month's day count is padded to two digits before the same "MM/yyyy".
    return QStringLiteral("%1/").arg(d.daysInMonth(), 2, 10, QLatin1Char('0')) +
           datatexto(d).mid(3, 7);
}

QString diadasemana(const QString &data)
{
    const auto d = textoparadata(data);
    if (!d)
        return {};
    return diassemana(d->dayOfWeek() % 7); // Qt counts Monday as 1 and Sunday as 7
}

QString nomemes(int mes)
{
    static const QString nomes[] = {
        QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
        QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
        QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
        QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro"),
    };
    // Any number outside 1 to 12 gives an empty text.
    if (mes < 1 || mes > 12)
        return {};
    return nomes[mes - 1];
}

// --- Fixed-width text ---------------------------------------------------------------------------

QString espacos(int n)
{
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

QString alinhadireita(const QString &texto, int n)
{
    if (n <= 0)
        return {};
    // Pads on the left, then keeps the rightmost n characters, so a longer text loses its start:
    // ("12345", 3) gives "345".
    return QString(espacos(n) + texto).right(n);
}

QString alinhaesquerda(const QString &texto, int n)
{
    if (n <= 0)
        return {};
    // Pads on the right, then keeps the leftmost n characters, so a longer text loses its end.
    return QString(texto + espacos(n)).left(n);
}

QString centraliza(const QString &texto, int n)
{
    if (n <= 0)
        return {};
    const QString s = espacos(n) + texto + espacos(n);
    const qsizetype inicio = s.size() / 2 - n / 2; // counted from 1
    return s.mid(inicio - 1, n);
}

QString zeros(qint64 numero, int n)
{
    if (n <= 0)
        return {};
    // Pads with zeros and keeps the last n characters: (7, 3) gives "007" and (1234, 3) gives
    // "234".
    return QString(QString(n, QLatin1Char('0')) + QString::number(numero)).right(n);
}

QString itemdecodigo(qint64 codigo, const QString &descricao)
{
    // Code 7 with "CAIXA" makes "007 CAIXA", which codigodalista reads back as 7.
    return zeros(codigo, 3) + QLatin1Char(' ') + descricao;
}

int codigodalista(const QString &item)
{
    bool ok = false;
    // A first three characters that are no number, as in an empty item, give -1.
    const int n = item.left(3).toInt(&ok);
    return ok ? n : -1;
}

// --- Digits and documents -----------------------------------------------------------------------

QString apenasdigitos(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    // Only the ASCII digits 0 to 9 are kept; other scripts' digits are dropped.
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

bool enumero(const QString &texto)
{
    // An empty text counts as a number here, so callers check for emptiness first, as
    // textoparadata does.
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool validadocumento(const QString &texto)
{
    // The alphanumeric CNPJ (letters in its first twelve places) is recognised before the
    // digits-only rule, which would drop its letters and refuse it.
    const QString alfa = tesorel::fiscal::normalizeCnpj(texto);
    if (!alfa.isEmpty() && !enumero(alfa))
        return tesorel::fiscal::isValidCnpj(alfa);

    const QString d = apenasdigitos(texto);
    // A text with no digits at all counts as valid, so an empty document box passes.
    if (d.isEmpty())
        return true;
    if (d.size() == 11)
        return tesorel::fiscal::isValidCpf(d);
    if (d.size() == 14)
        return tesorel::fiscal::isValidCnpj(d);
    // Any digit count other than 11 (CPF) or 14 (CNPJ) is invalid.
    return false;
}

bool validagtin(const QString &texto)
{
    return tesorel::fiscal::isValidGtin(texto);
}

QString digitoean13(const QString &dozedigitos)
{
    if (dozedigitos.size() != 12 || !enumero(dozedigitos))
        return {};
    int soma = 0;
    for (int i = 0; i < 12; ++i) {
        const int d = dozedigitos.at(i).digitValue();
        soma += (i % 2 == 0) ? d : 3 * d; // odd positions once, even positions three times
    }
    // The check digit completes the sum to the next multiple of 10: a sum of 81 gives 9 and a sum
    // of 90 gives 0.
    return QString::number((10 - soma % 10) % 10);
}

QString formatacnpj(const QString &cnpj)
{
    // A text that normalizeCnpj accepts is formatted as such; otherwise only its digits are
    // formatted.
    const QString alfa = tesorel::fiscal::normalizeCnpj(cnpj);
    if (!alfa.isEmpty())
        return tesorel::fiscal::formatCnpj(alfa);
    return tesorel::fiscal::formatCnpj(apenasdigitos(cnpj));
}

QString formatacpf(const QString &cpf)
{
    return tesorel::fiscal::formatCpf(apenasdigitos(cpf));
}

QString chavedocumento(const QString &texto)
{
    const QString alfa = tesorel::fiscal::normalizeCnpj(texto);
    // The key follows the same split as validadocumento: an alphanumeric CNPJ stays as normalized,
    // anything else keeps only its digits.
    if (!alfa.isEmpty() && !enumero(alfa))
        return alfa;
    return apenasdigitos(texto);
}

QString formatacep(const QString &cep)
{
    if (!tesorel::fiscal::isValidCep(cep.trimmed()))
        return cep;
    const QString d = apenasdigitos(cep);
    // A valid CEP's eight digits are written as five, a hyphen, then three; an invalid one comes
    // back unchanged.
    return d.left(5) + QLatin1Char('-') + d.mid(5);
}

QString formataie(const QString &ie, const QString &uf)
{
    return tesorel::fiscal::formatStateRegistration(ie, uf);
}

QString semacentos(const QString &texto)
{
    // Each character of com becomes the one at the same index in sem, so & becomes E. %, +, both
    // quotes, the acute accent and the backtick become spaces, so the length never changes.
    static const QString com = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ&");
    static const QString sem = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCUE");
    static const QString embranco = QStringLiteral("%+'\"\u00B4`");
    QString r = texto;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const qsizetype p = com.indexOf(r.at(i));
        if (p >= 0)
            r[i] = sem.at(p);
        else if (embranco.contains(r.at(i)))
            r[i] = QLatin1Char(' ');
    }
    return r;
}

QString valorextenso(double valor)
{
    // Rounded to centavos first, so 10.005 becomes 1000 centavos.
    const double centavos = std::round(arredondaabnt(numerofinito(valor), 2) * 100.0);
    // The words are counted in whole centavos of 64 bits: past them (about 92 quatrilhões of reais)
    // there is no amount to write.
    if (std::fabs(centavos) >= 9223372036854775808.0)
        throw Terro(QStringLiteral("Valor grande demais para escrever por extenso !"));
    return tesorel::fiscal::amountInWords(static_cast<qint64>(centavos));
}

// --- Files --------------------------------------------------------------------------------------

QString pastatrabalho()
{
    // The working folder is the process's current directory at the time of the call.
    return QDir::currentPath();
}

QString pastatemp()
{
    return pastatrabalho() + QStringLiteral("/temp");
}

void gravalog(const QString &linha, const QString &arquivo)
{
    // The temp folder is created on every call, so a log can be written before anything else has
    // made it.
    QDir().mkpath(pastatemp());
    QFile f(pastatemp() + QLatin1Char('/') + arquivo);
    // UTF-8: the trace is read back only by this program, and no character of a statement may be
    // lost.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) ||
        f.write((linha + QStringLiteral("\r\n")).toUtf8()) < 0)
        throw Terro(QStringLiteral("Não foi possível gravar o arquivo ") + f.fileName());
}

QString lerarquivobruto(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Read as CP1252 with no line handling. An unreadable file gives an empty text, the same as an
    // empty file.
    return tesorel::text::fromCp1252(f.readAll());
}

qint64 tamanhoarquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.size();
}

QString lertextoarquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    QString texto;
    // A UTF-8 byte-order mark selects UTF-8 and is dropped; any other file is read as CP1252.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        texto = QString::fromUtf8(bytes.mid(3));
    else
        texto = tesorel::text::fromCp1252(bytes);

    // Lines end in CR LF, LF or CR; each comes back ended by CR LF.
    QString r;
    r.reserve(texto.size() + 16);
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            r += QStringView(texto).mid(inicio, i - inicio);
            r += QStringLiteral("\r\n");
            // A CR followed by LF counts as one break. A last line with no break still gets CR LF,
            // so "a\nb" gives "a\r\nb\r\n".
            if (c == QLatin1Char('\r') && i + 1 < n && texto.at(i + 1) == QLatin1Char('\n'))
                ++i;
            inicio = i + 1;
        }
        ++i;
    }
    if (inicio < n) {
        r += QStringView(texto).mid(inicio);
        r += QStringLiteral("\r\n");
    }
    return r;
}

bool gravatextoarquivo(const QString &texto, const QString &caminho)
{
    // Written whole or not at all: a note is never left half-written.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Stored as CP1252, the encoding lertextoarquivo assumes when there is no byte-order mark.
    f.write(tesorel::text::toCp1252(texto));
    return f.commit();
}

// --- The workstation ----------------------------------------------------------------------------

QString nomecomputador()
{
    // The host name is cut to 15 characters.
    return QSysInfo::machineHostName().left(15);
}

QString ipcomputador()
{
    // Answers the first IPv4 address the local host name resolves to, and throws Terro when there
    // is none.
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    throw Terro(QStringLiteral("Não foi possível obter o endereço IP do computador ") +
                QHostInfo::localHostName());
}

void liberamemoria()
{
    // malloc_trim hands freed heap back to the system. Pending events are processed only when an
    // application object exists.
    malloc_trim(0);
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents();
}

QString versaoprograma()
{
    // TESOREL_VERSAO is a macro set at build time.
    return QStringLiteral(TESOREL_VERSAO);
}

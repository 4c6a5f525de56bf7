/*
 * Reads the municipality list into Municipio rows and builds the search form of each name.
 * leMunicipios checks the header on the first line, then each row's field count, code digits,
 * state prefix and name. It stops at the first bad row with a Terro naming the file and the line.
 * nomeDeBusca supplies the name that is stored.
 */
#include "tools/tesorel-setup/municipios.h"

#include "platform/core/terro.h"

#include <QFile>

QString nomeDeBusca(const QString &nome)
{
    // Form D splits an accented letter into its base and a combining mark, so dropping the
    // non-spacing marks turns "São" into "SAO". Every other character outside A-Z and 0-9 becomes
    // a blank.
    const QString decomposto = nome.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(decomposto.size());
    for (QChar c : decomposto) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const char16_t u = c.toUpper().unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            r += QChar(u);
        else
            r += QLatin1Char(' ');
    }
    // simplified trims the ends and folds runs of blanks, so "D'Oeste" gives "D OESTE" with a
    // single blank.
    return r.simplified();
}

QList<Municipio> leMunicipios(const QString &caminho)
{
    const QString nomeArquivo =
        caminho.isEmpty() ? QStringLiteral(":/tesorel/municipios.tsv") : caminho;
    QFile arquivo(nomeArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Terro(QStringLiteral("Não foi possível ler a lista de municípios %1: %2")
                        .arg(nomeArquivo, arquivo.errorString()));
    const QStringList linhas = QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n'));
    QList<Municipio> r;
    r.reserve(linhas.size());
    auto erro = [&](qsizetype n, const QString &motivo) {
        return Terro(QStringLiteral("Lista de municípios %1, linha %2: %3")
                         .arg(nomeArquivo)
                         .arg(n + 1)
                         .arg(motivo));
    };
    auto digitos = [](const QString &t, int n) {
        if (t.size() != n)
            return false;
        for (QChar c : t)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    };
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        QString linha = linhas.at(n);
        // Stripping the carriage return lets CRLF files pass. Blank lines, including the one after
        // a final newline, are skipped.
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        if (linha.trimmed().isEmpty())
            continue;
        const QStringList campos = linha.split(QLatin1Char('\t'));
        // The header is only checked when it is the file's first line. If that line is blank it is
        // skipped, and the next line is read as a data row and fails the code check.
        if (n == 0) {
            if (campos.value(0) != QLatin1String("id") || campos.size() != 4)
                throw erro(n, QStringLiteral("o cabeçalho deve ser id, codigouf, uf, nome"));
            continue;
        }
        if (campos.size() != 4)
            throw erro(n, QStringLiteral("esperados 4 campos separados por tabulação"));
        Municipio m{campos.at(0).trimmed(), campos.at(1).trimmed(), campos.at(2).trimmed(),
                    nomeDeBusca(campos.at(3))};
        // The 7-digit code must begin with the 2-digit state code, e.g. 1100015 with 11.
        if (!digitos(m.id, 7) || !digitos(m.codigouf, 2) || !m.id.startsWith(m.codigouf))
            throw erro(n, QStringLiteral("código IBGE inválido"));
        if (m.uf.size() != 2 || m.uf != m.uf.toUpper() || m.cidade.isEmpty())
            throw erro(n, QStringLiteral("UF ou nome inválidos"));
        // The size is taken after nomeDeBusca, so dropped accents and folded blanks do not count
        // toward the 32.
        if (m.cidade.size() > 32)
            throw erro(n, QStringLiteral("nome com mais de 32 letras"));
        r << m;
    }
    if (r.isEmpty())
        throw Terro(QStringLiteral("A lista de municípios %1 está vazia").arg(nomeArquivo));
    return r;
}

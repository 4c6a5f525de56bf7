/*
 * Checks a PDF by running poppler's command-line tools on it. ferramenta runs a program and
 * returns its standard output, and fails the test when the program is missing or exits non-zero.
 * The other two functions parse that output into pages or an image count.
 */
#include "tests/support/pdf.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace teste {

QString ferramenta(const QString &programa, const QStringList &args)
{
    if (QStandardPaths::findExecutable(programa).isEmpty()) {
        ADD_FAILURE() << programa.toStdString() << " is missing (scripts/deps --test)";
        return {};
    }
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << programa.toStdString() << ": "
                               << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList paginasDoPdf(const QString &pdf)
{
    QStringList paginas = ferramenta(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                              .split(QLatin1Char('\f'));
    // A form feed after the last page leaves a blank final piece, so "A\fB\f" gives A and B, not
    // three pages.
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

int imagensDoPdf(const QString &pdf)
{
    const QStringList linhas =
        ferramenta(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Three image rows make five lines and give 3; empty output from a failed tool gives -2.
    return static_cast<int>(linhas.size()) - 2; // two heading lines
}

} // namespace teste

#pragma once

// Reports are checked as the user gets them: the PDF read back by poppler's tools.
#include <QString>
#include <QStringList>

namespace teste {

// A tool's standard output; fails the test when the tool is missing or fails.
QString ferramenta(const QString &programa, const QStringList &args);

// The text of each page, laid out as on paper (pdftotext -layout).
QStringList paginasDoPdf(const QString &pdf);

// How many pictures the file holds (pdfimages -list).
int imagensDoPdf(const QString &pdf);

} // namespace teste

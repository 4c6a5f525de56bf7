/*
 * Builds the page header band most reports share, in millimetres inside the band: an optional logo
 * at the left, the company names, address and contact lines next to it, the print moment and page
 * number in a right column, then the title, an optional period line and a rule. useStandardHeader
 * installs it as the report's page header and names the document when it has no name.
 */
#include "platform/report/standard_header.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace tesorel::report {

QImage workingFolderLogo(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("logo.bmp"));
    if (!QFileInfo::exists(path))
        return {};
    QImageReader reader(path);
    return reader.read(); // a damaged picture just leaves the heading without a logo
}

Band standardHeader(const CompanyHeading &company, const QString &title, const QString &period,
                    double widthMm)
{
    constexpr double logoWidth = 28;
    constexpr double rightColumn = 52;
    // Text starts 3 mm after the 28 mm logo, or at 0 without one, and keeps at least 10 mm.
    // Example: 190 mm wide with a logo gives x0 = 31, text width 190 - 31 - 52 = 107 and the right
    // column at 138.
    const double x0 = company.logo.isNull() ? 0 : logoWidth + 3;
    const double textWidth = std::max(10.0, widthMm - x0 - rightColumn);

    Band b;
    if (!company.logo.isNull())
        b.picture(QRectF(0, 0, logoWidth, 20), company.logo);
    b.label(QRectF(x0, 0, textWidth, 7), company.fantasia, TextStyle::left(13).bold());
    b.label(QRectF(x0, 7, textWidth, 5), company.razao, TextStyle::left(9));

    QStringList address;
    // Only the non-blank parts are kept, trimmed, so an empty part leaves no stray " - " in the
    // joined line.
    for (const QString &part : {company.endereco, company.bairro})
        if (!part.trimmed().isEmpty())
            address << part.trimmed();
    for (const QString &part : {company.cidade, company.uf})
        if (!part.trimmed().isEmpty())
            address << part.trimmed();
    b.label(QRectF(x0, 12, textWidth, 4.5), address.join(QStringLiteral(" - ")),
            TextStyle::left(8));

    QString contact;
    if (!company.telefone.trimmed().isEmpty())
        contact = QStringLiteral("Fone(s): ") + company.telefone.trimmed();
    if (!company.email.trimmed().isEmpty())
        contact += (contact.isEmpty() ? QString() : QStringLiteral("   ")) +
                   QStringLiteral("E-Mail: ") + company.email.trimmed();
    if (!company.pagina.trimmed().isEmpty())
        contact +=
            (contact.isEmpty() ? QString() : QStringLiteral("   ")) + company.pagina.trimmed();
    b.label(QRectF(x0, 16.5, textWidth, 4.5), contact, TextStyle::left(8));

    const double rx = widthMm - rightColumn;
    b.computed(
        QRectF(rx, 0, rightColumn, 5),
        [](const Context &c) -> QString {
            return QStringLiteral("Emissão: ") +
                   c.printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        },
        TextStyle::right(8));
    b.pageNumber(QRectF(rx, 5, rightColumn, 5), TextStyle::right(8));

    b.label(QRectF(0, 22, widthMm, 6), title, TextStyle::centre(11).bold());
    // With a period line the rule sits at 33.5 and the band is 35 mm tall; without it, at 29 and
    // 30.5 mm.
    double y = 28;
    if (!period.isEmpty()) {
        b.label(QRectF(0, y, widthMm, 4.5), period, TextStyle::centre(8.5));
        y += 4.5;
    }
    y += 1;
    b.line(QPointF(0, y), QPointF(widthMm, y), 0.3);
    b.setHeight(y + 1.5);
    return b;
}

void useStandardHeader(Report &report, const CompanyHeading &company, const QString &title,
                       const QString &period)
{
    report.pageHeader() = standardHeader(company, title, period, report.contentSize().width());
    // A title already set on the report is kept.
    if (report.title().isEmpty())
        report.setTitle(title);
}

} // namespace tesorel::report

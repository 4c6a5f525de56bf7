#pragma once

// The heading every listing and summary starts with: the company's logo when there is one, its
// trade and legal names, address, phones, e-mail and web page, then the report's title and period,
// the printing date and "Página N de M".
#include "platform/report/report.h"

#include <QImage>
#include <QString>

namespace tesorel::report {

struct CompanyHeading {
    QString fantasia;
    QString razao;
    QString endereco;
    QString bairro;
    QString cidade;
    QString uf;
    QString telefone;
    QString email;  // shown when not empty
    QString pagina; // the web page; shown when not empty
    QImage logo;    // none when null
};

// "logo.bmp" of that folder (the working folder); null when there is none or it cannot be read.
QImage workingFolderLogo(const QString &folder);

// The heading as a page header band as wide as `widthMm`; the period line is left out when empty.
Band standardHeader(const CompanyHeading &company, const QString &title, const QString &period,
                    double widthMm);

// Makes the heading the report's page header (its title also names the document).
void useStandardHeader(Report &report, const CompanyHeading &company, const QString &title,
                       const QString &period);

} // namespace tesorel::report

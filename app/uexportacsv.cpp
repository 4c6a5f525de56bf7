/*
 * Exports the grid's visible columns to a CSV file and reports the outcome in an alert.
 */
#include "app/uexportacsv.h"

#include "app/ualerta.h"
#include "platform/ui/csv_export.h"
#include "platform/ui/file_dialogs.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

void exportacsv(QTableView *grid)
{
    if (grid == nullptr || grid->model() == nullptr)
        return;
    const QHeaderView *header = grid->horizontalHeader();
    QList<int> columns;
    // Columns follow visual order: if the user dragged logical column 3 to the front, it is
    // exported first. Hidden sections are skipped.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }

    const tesorel::ui::CsvExport result =
        tesorel::ui::exportCsv(*grid->model(), columns, tesorel::ui::fileDialogs(), grid->window());
    // With no file name there is nothing to report.
    if (result.file.isEmpty())
        return;
    if (!result.written()) {
        QApplication::beep();
        exibealerta(result.error, 0);
        return;
    }
    exibealerta(QStringLiteral("Os dados foram exportados para ") + result.file, 0);
}

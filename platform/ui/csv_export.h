#pragma once

// Grids exported for spreadsheets: a header of column titles, one line per row with the text each
// column shows, every value followed by ";", no quotes, CP1252, CR LF.
#include <QByteArray>
#include <QList>
#include <QString>

class QAbstractItemModel;
class QIODevice;
class QWidget;

namespace tesorel::ui {

class FileDialogs;

// The columns in the order given (model columns), or every column in model order when empty. A
// line break inside a value becomes a blank so that a row stays one line. Rows the model has not
// fetched yet are fetched.
void writeCsv(QAbstractItemModel &model, const QList<int> &columns, QIODevice &out);
QByteArray csvContent(QAbstractItemModel &model, const QList<int> &columns = {});

struct CsvExport {
    QString file;  // the file written: the chosen name + ".csv"; empty when cancelled
    QString error; // for the user, when the file could not be written (nothing was)
    bool written() const { return !file.isEmpty() && error.isEmpty(); }
};

// Asks for the name in the save dialog (desktop folder, filter "Arquivos CSV|*.CSV") and writes
// the file whole, or not at all. ".csv" is always appended to the chosen name.
CsvExport exportCsv(QAbstractItemModel &model, const QList<int> &columns, FileDialogs &dialogs,
                    QWidget *parent = nullptr);

} // namespace tesorel::ui

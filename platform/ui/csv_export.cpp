/*
 * Writes a model's rows as semicolon-separated CP1252 lines. writeCsv does the work over any
 * device; csvContent points it at an in-memory buffer, and exportCsv asks for a file name and
 * writes through QSaveFile, so the file is replaced only when the whole content commits.
 */
#include "platform/ui/csv_export.h"

#include "platform/core/terro.h"
#include "platform/text/cp1252.h"
#include "platform/ui/file_dialogs.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QSaveFile>

namespace tesorel::ui {

namespace {

QString oneLine(QString text)
{
    // CR LF is replaced first so that it becomes one blank, not two: "a\r\nb" gives "a b".
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void writeLine(QIODevice &out, const QStringList &values)
{
    QString line;
    for (const QString &v : values)
        line += oneLine(v) + QLatin1Char(';');
    out.write(text::toCp1252(line));
    out.write("\r\n");
}

} // namespace

void writeCsv(QAbstractItemModel &model, const QList<int> &columns, QIODevice &out)
{
    QList<int> cols = columns;
    if (cols.isEmpty())
        for (int c = 0; c < model.columnCount(); ++c)
            cols << c;

    QStringList titles;
    for (int c : cols)
        titles << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    writeLine(out, titles);

    for (int r = 0;; ++r) {
        // Rows are fetched until row r exists or the model has no more to give, so lazily filled
        // models are written whole.
        while (r >= model.rowCount() && model.canFetchMore(QModelIndex()))
            model.fetchMore(QModelIndex());
        if (r >= model.rowCount())
            break;
        QStringList values;
        for (int c : cols)
            values << model.index(r, c).data(Qt::DisplayRole).toString();
        writeLine(out, values);
    }
}

QByteArray csvContent(QAbstractItemModel &model, const QList<int> &columns)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeCsv(model, columns, buffer);
    return bytes;
}

CsvExport exportCsv(QAbstractItemModel &model, const QList<int> &columns, FileDialogs &dialogs,
                    QWidget *parent)
{
    const QString chosen =
        dialogs.escolhearquivosalvar(QString(), QStringLiteral("Arquivos CSV|*.CSV"), parent);
    // A cancelled dialog gives an empty file and no error, so written() is false.
    if (chosen.isEmpty())
        return {};

    CsvExport result;
    // Appended even when the chosen name already ends in ".csv": "x.csv" gives "x.csv.csv".
    result.file = chosen + QLatin1String(".csv");
    QSaveFile file(result.file);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = naogravou(result.file);
        return result;
    }
    writeCsv(model, columns, file);
    // When the commit fails, the file on disk is left as it was.
    if (!file.commit())
        result.error = naogravou(result.file);
    return result;
}

} // namespace tesorel::ui

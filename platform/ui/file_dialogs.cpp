/*
 * Runs Qt's own, non-native file dialogs for saving a file, opening an image and opening a file,
 * and puts the working folder back after each one. run turns a "description|patterns|..." filter
 * into Qt name filters through nameFilters, and opens in the folder of the suggested name or in a
 * fallback folder. The save and image dialogs keep the last non-empty filter given to the
 * FileDialogs object and reuse it when called with none. fileDialogs() hands out a single shared
 * object.
 */
#include "platform/ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace tesorel::ui {

namespace {

// Qt's dialog may change the working folder on some platforms; the program's files are relative
// to it, so it always comes back.
class WorkingFolderKeeper {
public:
    // Takes the working folder at construction; the destructor restores it on every way out of the
    // dialog call, the early returns included.
    WorkingFolderKeeper()
        : m_path(QDir::currentPath())
    {
    }
    ~WorkingFolderKeeper() { QDir::setCurrent(m_path); }
    WorkingFolderKeeper(const WorkingFolderKeeper &) = delete;
    WorkingFolderKeeper &operator=(const WorkingFolderKeeper &) = delete;

private:
    QString m_path;
};

QString run(QFileDialog &dialog, const QString &suggested, const QString &filter,
            const QString &folderWithoutName)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(nameFilters(filter));
    if (suggested.isEmpty()) {
        dialog.setDirectory(folderWithoutName);
    } else {
        // A relative suggested name is resolved against the working folder: "out/a.csv" opens in
        // its out folder with a.csv selected.
        const QFileInfo f(QDir::current(), suggested);
        dialog.setDirectory(f.absolutePath());
        dialog.selectFile(f.fileName());
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // The first selected file, or empty when nothing was selected.
    return dialog.selectedFiles().value(0);
}

} // namespace

QStringList nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Description and patterns are taken in pairs; a trailing part with no partner is dropped.
    // Example: "Imagens|*.bmp;*.png" gives "Imagens (*.bmp *.png)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        const QString patterns =
            parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // "Bitmaps (*.bmp)|*.bmp" already shows its patterns.
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
            out << description;
        else
            out << QString(description + QLatin1String(" (") + patterns + QLatin1Char(')'));
    }
    // An empty filter, or one without "|", still gives the dialog one filter showing every file.
    if (out.isEmpty())
        out << QStringLiteral("* (*)");
    return out;
}

QString desktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Falls back to the home folder when the system names no desktop or it is not a folder.
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    return QDir::homePath();
}

QString FileDialogs::escolhearquivosalvar(const QString &suggested, const QString &filter,
                                          QWidget *parent)
{
    WorkingFolderKeeper keep;
    if (!filter.isEmpty())
        m_saveFilter = filter;
    QFileDialog dialog(parent, QStringLiteral("Salvar arquivo..."));
    dialog.setObjectName(QStringLiteral("dlgsalvar"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing file is chosen without asking whether to overwrite it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return run(dialog, suggested, m_saveFilter, desktopFolder());
}

QString FileDialogs::escolheimagem(const QString &suggested, const QString &filter, QWidget *parent)
{
    WorkingFolderKeeper keep;
    if (!filter.isEmpty())
        m_imageFilter = filter;
    QFileDialog dialog(parent, QStringLiteral("Abrir imagem"));
    dialog.setObjectName(QStringLiteral("dlgimagem"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog, suggested, m_imageFilter, QDir::currentPath());
}

QString FileDialogs::escolhearquivoabrir(const QString &suggested, const QString &filter,
                                         QWidget *parent)
{
    WorkingFolderKeeper keep;
    QFileDialog dialog(parent, QStringLiteral("Abrir arquivo..."));
    dialog.setObjectName(QStringLiteral("dlgabrir"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog, suggested, filter, QDir::currentPath());
}

FileDialogs &fileDialogs()
{
    // A function-local static, built on the first call, so every caller shares the remembered
    // filters.
    static FileDialogs dialogs;
    return dialogs;
}

} // namespace tesorel::ui

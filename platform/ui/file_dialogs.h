#pragma once

// The program's open and save dialogs. Filters are written as the suite always wrote them,
// "Description|*.ext|Other|*.a;*.b"; the dialogs are Qt's own (not the desktop's) so that they look
// the same everywhere and tests can drive them with keys.
#include <QString>
#include <QStringList>

class QWidget;

namespace tesorel::ui {

// "Arquivos CSV|*.CSV" -> {"Arquivos CSV (*.CSV)"}.
QStringList nameFilters(const QString &filter);

// The desktop folder, or the home folder when there is no desktop.
QString desktopFolder();

// One save dialog and one open-picture dialog, each remembering its filter between calls the way a
// dialog component kept on a data module does. Both leave the working folder as they found it.
class FileDialogs {
public:
    // "Salvar arquivo...": in the desktop folder when no name is suggested, else with the
    // suggested name preset. A non-empty filter replaces the one kept. The chosen path, or empty.
    QString escolhearquivosalvar(const QString &suggested, const QString &filter,
                                 QWidget *parent = nullptr);
    // The open-picture dialog, likewise, but in the working folder when no name is suggested.
    QString escolheimagem(const QString &suggested, const QString &filter,
                          QWidget *parent = nullptr);
    // "Abrir arquivo...": a file that exists (a bank's return or statement), in the folder
    // suggested or the working folder, with the filter given.
    QString escolhearquivoabrir(const QString &suggested, const QString &filter,
                                QWidget *parent = nullptr);

    QString saveFilter() const { return m_saveFilter; }
    QString imageFilter() const { return m_imageFilter; }

private:
    QString m_saveFilter = QStringLiteral("Arquivos XML|*.XML");
    QString m_imageFilter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
};

// The program's dialogs (those of the data module).
FileDialogs &fileDialogs();

} // namespace tesorel::ui

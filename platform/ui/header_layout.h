#pragma once

// Grid column layouts kept per workstation in a small file of the working folder ("gridcr.cnf"):
// the header's state together with the column names it was made for. A missing or damaged file, or
// one made for other columns, leaves the grid's default columns.
#include <QObject>
#include <QString>
#include <QStringList>

class QHeaderView;
class QWidget;

namespace tesorel::ui {

// The titles of the header's sections in model order.
QStringList headerColumnNames(const QHeaderView *header);

bool saveHeaderLayout(const QHeaderView *header, const QString &path);
// False, with the header as it was, when the file is missing, damaged or for other columns.
bool restoreHeaderLayout(QHeaderView *header, const QString &path);

// Restores the layout when the window is created (or, for a grid whose columns come later, as soon
// as they are there) and saves it when the window closes. It never saves before that first restore:
// a grid closed before its columns arrived would otherwise overwrite the user's layout.
class HeaderLayoutKeeper : public QObject {
public:
    // `fileName` is taken in the working folder; `window` defaults to the header's window.
    HeaderLayoutKeeper(QHeaderView *header, const QString &fileName, QWidget *window = nullptr);

    QString path() const { return m_path; }
    bool restoreDone() const { return m_restoreDone; }
    bool restoredFromFile() const { return m_fromFile; }
    bool save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restoreWhenReady();
    QHeaderView *m_header;
    QString m_path;
    bool m_restoreDone = false;
    bool m_fromFile = false;
    bool m_pending = false;
};

} // namespace tesorel::ui

/*
 * Saves and restores a header view's section state in a versioned binary file. The file carries
 * the column titles it was saved for, so a file made for other columns is rejected.
 * HeaderLayoutKeeper restores once, at construction or one event-loop turn after the columns
 * appear. It then saves whenever the program hides the watched window, but never before that
 * restore.
 */
#include "platform/ui/header_layout.h"

#include <QDataStream>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

namespace tesorel::ui {

namespace {

constexpr quint32 magic = 0x54475244; // "TGRD"
constexpr quint16 version = 1;

} // namespace

QStringList headerColumnNames(const QHeaderView *header)
{
    QStringList names;
    const QAbstractItemModel *model = header->model();
    if (model == nullptr)
        return names;
    for (int s = 0; s < header->count(); ++s)
        names << model->headerData(s, header->orientation(), Qt::DisplayRole).toString();
    return names;
}

bool saveHeaderLayout(const QHeaderView *header, const QString &path)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    // restoreHeaderLayout reads the fields back in this same order.
    out << magic << version << headerColumnNames(header) << header->saveState();
    return out.status() == QDataStream::Ok && file.commit();
}

bool restoreHeaderLayout(QHeaderView *header, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 m = 0;
    quint16 v = 0;
    QStringList names;
    QByteArray state;
    in >> m >> v;
    if (in.status() != QDataStream::Ok || m != magic || v != version)
        return false;
    in >> names >> state;
    // Trailing bytes after the state also reject the file.
    if (in.status() != QDataStream::Ok || !in.atEnd() || names != headerColumnNames(header))
        return false;
    // The earlier state is kept so that a failed restoreState can be undone.
    const QByteArray defaults = header->saveState();
    if (!header->restoreState(state)) {
        header->restoreState(defaults);
        return false;
    }
    return true;
}

HeaderLayoutKeeper::HeaderLayoutKeeper(QHeaderView *header, const QString &fileName,
                                       QWidget *window)
    : QObject(header)
    , m_header(header)
    , m_path(QDir::current().absoluteFilePath(fileName))
{
    QWidget *w = window != nullptr ? window : header->window();
    w->installEventFilter(this);
    if (header->count() > 0) {
        restoreWhenReady();
    } else {
        // The columns arrive later (the model is set after the window is built); wait until the
        // code that adds them has finished, so that the names are there too.
        connect(header, &QHeaderView::sectionCountChanged, this, [this](int, int count) {
            if (count > 0 && !m_restoreDone && !m_pending) {
                m_pending = true;
                // The zero-delay timer runs after the code adding the columns returns; m_pending
                // stops several count changes from queuing more than one restore.
                QTimer::singleShot(0, this, [this] { restoreWhenReady(); });
            }
        });
    }
}

void HeaderLayoutKeeper::restoreWhenReady()
{
    m_pending = false;
    if (m_restoreDone || m_header->count() == 0)
        return;
    m_fromFile = restoreHeaderLayout(m_header, m_path);
    m_restoreDone = true;
}

bool HeaderLayoutKeeper::save()
{
    if (!m_restoreDone)
        return false;
    return saveHeaderLayout(m_header, m_path);
}

bool HeaderLayoutKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // A window that closes also hides; a dialog that ends only hides: saved once either way.
    if (event->type() == QEvent::Hide && watched->isWidgetType() && !event->spontaneous())
        save();
    return QObject::eventFilter(watched, event);
}

} // namespace tesorel::ui

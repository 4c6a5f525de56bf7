/*
 * Serves report rows by index and field name. LinesSource gives the same line for every field of a
 * row. MapsSource looks the field up in the row's map and turns the value into display text,
 * through the display function when one was given. A row outside 0..rowCount()-1 reads as an empty
 * value or text.
 */
#include "platform/report/source.h"

#include <QDate>
#include <QDateTime>

namespace tesorel::report {

QVariant ReportSource::value(int row, const QString &field) const
{
    // The base reads the value back through text(), so a source that holds only strings groups and
    // sums by those strings.
    return text(row, field);
}

LinesSource::LinesSource(QStringList lines)
    : m_lines(std::move(lines))
{
}

int LinesSource::rowCount() const
{
    return static_cast<int>(m_lines.size());
}

QString LinesSource::text(int row, const QString &) const
{
    return row >= 0 && row < m_lines.size() ? m_lines.at(row) : QString();
}

MapsSource::MapsSource(QList<QVariantMap> rows, Display display)
    : m_rows(std::move(rows))
    , m_display(std::move(display))
{
}

int MapsSource::rowCount() const
{
    return static_cast<int>(m_rows.size());
}

QVariant MapsSource::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).value(field);
}

QString MapsSource::text(int row, const QString &field) const
{
    const QVariant v = value(row, field);
    if (m_display)
        return m_display(field, v);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        return v.toString();
    }
}

} // namespace tesorel::report

#pragma once

// Where a report's rows come from. A report reads a row's fields by name: the text as it is shown
// (display rules applied), and the raw value for sums and keys.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace tesorel::report {

class ReportSource {
public:
    virtual ~ReportSource() = default;
    virtual int rowCount() const = 0;
    virtual QString text(int row, const QString &field) const = 0;
    // The raw value; by default the text.
    virtual QVariant value(int row, const QString &field) const;
};

// One row per line of text; every field name reads the line (text reports print one line a row).
class LinesSource : public ReportSource {
public:
    explicit LinesSource(QStringList lines);
    int rowCount() const override;
    QString text(int row, const QString &field) const override;

private:
    QStringList m_lines;
};

// One row per map; a missing field is empty. Texts come from `display` when given, else dates as
// dd/mm/yyyy, moments as dd/mm/yyyy hh:mm:ss and other values as QVariant writes them (so money
// should be put in the maps already formatted, or shown through `display`).
class MapsSource : public ReportSource {
public:
    using Display = std::function<QString(const QString &field, const QVariant &value)>;
    explicit MapsSource(QList<QVariantMap> rows, Display display = {});
    int rowCount() const override;
    QString text(int row, const QString &field) const override;
    QVariant value(int row, const QString &field) const override;

private:
    QList<QVariantMap> m_rows;
    Display m_display;
};

} // namespace tesorel::report

#pragma once

#include "platform/report/source.h"
#include "platform/store/dataset.h"

#include <QPointer>

namespace tesorel::report {

// A report over a table or a query: one row per row, each field shown through its display rule.
class DatasetSource : public ReportSource {
public:
    explicit DatasetSource(tesorel::store::Dataset *dataset)
        : m_ds(dataset)
    {
    }
    int rowCount() const override { return m_ds ? m_ds->recordCount() : 0; }
    QString text(int row, const QString &field) const override
    {
        return m_ds ? m_ds->rowText(row, field) : QString();
    }
    QVariant value(int row, const QString &field) const override
    {
        return m_ds ? m_ds->rowValue(row, field) : QVariant();
    }

private:
    QPointer<tesorel::store::Dataset> m_ds;
};

} // namespace tesorel::report

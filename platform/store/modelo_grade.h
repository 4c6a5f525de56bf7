#pragma once

#include "platform/store/dataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>

// A grid's model over a dataset: it asks the dataset only for the rows the grid shows, and shows
// each field through its display rule.
namespace tesorel::store {

struct ColunaGrade {
    QString field;
    QString title;
    int width = 0; // pixels; 0 leaves it to the grid
};

class ModeloGrade : public QAbstractTableModel {
    Q_OBJECT
public:
    // The field's raw value (null distinct), for code that needs more than the text.
    static constexpr int ValorRole = Qt::UserRole + 1;

    ModeloGrade(Dataset *dataset, QList<ColunaGrade> columns, QObject *parent = nullptr);

    Dataset *dataset() const { return m_ds; }
    const QList<ColunaGrade> &columns() const { return m_cols; }
    void setColumns(QList<ColunaGrade> columns);

    // Colours and fonts of a row (Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole).
    void setRowStyle(std::function<QVariant(const Linha &, int role)> style);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    QVariant dado(const QModelIndex &index, const QString &campo, int role) const;
    void datasetReset();
    void datasetGrown();
    void datasetRowChanged(int row);

    QPointer<Dataset> m_ds;
    QList<ColunaGrade> m_cols;
    std::function<QVariant(const Linha &, int)> m_style;
    int m_rows = 0;
    // Telling a reset or new rows: rows asked for meanwhile come right after, never inside it.
    bool m_avisando = false;
    bool m_maisPedido = false;
};

} // namespace tesorel::store

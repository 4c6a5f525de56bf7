/*
 * Table model that shows a Dataset's loaded rows to a Qt view, reading each cell by row index so
 * that the dataset's current row never moves. The row count is cached in m_rows and changes only
 * on dataset signals: reset rebuilds the model, grown inserts rows and rowChanged emits
 * dataChanged. Rows load lazily: the view's fetchMore calls loadMore, and the dataset answers with
 * grown. A fetch requested while a reset or insert is being reported is deferred to the next
 * event-loop turn.
 */
#include "platform/store/modelo_grade.h"

#include "platform/core/terro.h"

#include <QTimer>

namespace tesorel::store {

ModeloGrade::ModeloGrade(Dataset *dataset, QList<ColunaGrade> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_ds(dataset)
    , m_cols(std::move(columns))
{
    // The count is loadedCount rather than recordCount, so the grid holds only rows already read.
    m_rows = m_ds ? m_ds->loadedCount() : 0;
    // The cached count stays in step only through these signals. m_ds is a QPointer, so a
    // destroyed dataset reads as null and cells come back empty.
    connect(m_ds, &Dataset::reset, this, &ModeloGrade::datasetReset);
    connect(m_ds, &Dataset::grown, this, &ModeloGrade::datasetGrown);
    connect(m_ds, &Dataset::rowChanged, this, &ModeloGrade::datasetRowChanged);
}

void ModeloGrade::setColumns(QList<ColunaGrade> columns)
{
    beginResetModel();
    m_cols = std::move(columns);
    endResetModel();
}

void ModeloGrade::setRowStyle(std::function<QVariant(const Linha &, int)> style)
{
    m_style = std::move(style);
    // A row style can change any cell, so every loaded row and column is refreshed.
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

int ModeloGrade::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ModeloGrade::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cols.size());
}

QVariant ModeloGrade::data(const QModelIndex &index, int role) const
{
    // Bounds are checked against the cached count, not the dataset's current count.
    if (!index.isValid() || !m_ds || index.row() >= m_rows || index.column() >= m_cols.size())
        return {};
    const QString &campo = m_cols.at(index.column()).field;
    // A value no rule can show (a NaN another program stored) leaves its cell empty: nothing may
    // escape into the painting of a grid.
    try {
        return dado(index, campo, role);
    } catch (const Terro &) {
        return {};
    }
}

QVariant ModeloGrade::dado(const QModelIndex &index, const QString &campo, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The tooltip shows the same display text as the cell.
        return m_ds->rowText(index.row(), campo);
    case ValorRole:
        return m_ds->rowValue(index.row(), campo);
    case Qt::TextAlignmentRole: {
        const FieldType t = m_ds->fieldType(campo);
        // Numeric types are right-aligned and everything else is left-aligned, always vertically
        // centred.
        const bool numero =
            t == FieldType::Float || t == FieldType::Integer || t == FieldType::AutoInc;
        return QVariant::fromValue(
            Qt::Alignment((numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
        // The style function is called for every cell of the row with the role asked for. It
        // decides per role and returns null to leave the default.
        return m_style ? m_style(Linha(*m_ds, index.row()), role) : QVariant();
    default:
        return {};
    }
}

QVariant ModeloGrade::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_cols.size())
        return m_cols.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ModeloGrade::datasetReset()
{
    // While this flag is set, a fetchMore that the view issues during the reset is deferred
    // instead of nesting a model change.
    m_avisando = true;
    beginResetModel();
    m_rows = m_ds ? m_ds->loadedCount() : 0;
    endResetModel();
    m_avisando = false;
}

void ModeloGrade::datasetGrown()
{
    const int linhas = m_ds ? m_ds->loadedCount() : 0;
    // If the count did not rise, the change is treated as a full reset. Example: 100 rows cached
    // and 250 loaded inserts rows 100 to 249.
    if (linhas <= m_rows) {
        datasetReset();
        return;
    }
    m_avisando = true;
    beginInsertRows({}, m_rows, linhas - 1);
    m_rows = linhas;
    endInsertRows();
    m_avisando = false;
}

bool ModeloGrade::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_ds && m_ds->canLoadMore();
}

void ModeloGrade::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    if (!m_avisando) {
        m_ds->loadMore(); // tells grown()
        return;
    }
    // At most one deferred request waits at a time. The timer re-checks canFetchMore because the
    // dataset may have finished loading or gone away by then.
    if (m_maisPedido)
        return;
    m_maisPedido = true;
    QTimer::singleShot(0, this, [this] {
        m_maisPedido = false;
        if (canFetchMore({}))
            m_ds->loadMore();
    });
}

void ModeloGrade::datasetRowChanged(int row)
{
    if (m_rows == 0 || m_cols.isEmpty())
        return;
    // A row outside the cached range, such as -1, refreshes every row.
    if (row < 0 || row >= m_rows)
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_cols.size()) - 1));
    else
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_cols.size()) - 1));
}

} // namespace tesorel::store

/*
 * Shows a dataset in a read-only table view and keeps the view's current row and the dataset's
 * record number in step. setDataset puts a new ModeloGrade over the dataset and wires both
 * directions: a selection change writes recNo, and the dataset's currentChanged or a model reset
 * moves the selection. A flag stops each direction from echoing into the other. Right-aligned
 * cells too wide for their column are painted in a smaller font, and keys are offered to the
 * window first.
 */
#include "platform/ui/grade.h"

#include "platform/ui/look.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace tesorel::ui {

namespace {

// Figures (right-aligned cells) narrower than their text are drawn smaller, whole: an amount
// elided or clipped at the edge of its column reads as another amount.
class DelegadoFiguras : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        if (o.displayAlignment & Qt::AlignRight) {
            const QStyle *estilo = o.widget ? o.widget->style() : QApplication::style();
            // The style's horizontal focus-frame margin, plus one pixel, is taken off each side of
            // the cell.
            const int margem =
                2 * (estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o.widget) + 1);
            const double livre = o.rect.width() - margem;
            const double largura = QFontMetricsF(o.font).horizontalAdvance(o.text);
            if (livre > 0 && largura > livre) {
                // The font is scaled a little under the ratio of free to needed width: free 90 and
                // text 120 give 0.735, so 10 pt is drawn at 7.35 pt.
                const double fator = livre / largura * 0.98;
                // A font sized in pixels reports a point size of -1, so it is scaled by pixel size
                // instead, never below 1.
                if (o.font.pointSizeF() > 0)
                    o.font.setPointSizeF(o.font.pointSizeF() * fator);
                else
                    o.font.setPixelSize(std::max(1, int(o.font.pixelSize() * fator)));
                // The style lays the text out with the option's own metrics, so they must follow
                // the new font.
                o.fontMetrics = QFontMetrics(o.font);
            }
        }
        const QWidget *w = o.widget;
        (w ? w->style() : QApplication::style())
            ->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
    }
};

} // namespace

using tesorel::store::ColunaGrade;
using tesorel::store::Dataset;
using tesorel::store::ModeloGrade;

Grade::Grade(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false); // order and filter belong to the dataset, never to a proxy
    setAlternatingRowColors(true);
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { Q_EMIT ativada(); });
    setItemDelegate(new DelegadoFiguras(this));
    markFocusColours(this);
}

void Grade::setDataset(Dataset *dataset, QList<ColunaGrade> columns)
{
    // Signals from the previous dataset are cut, so that dataset no longer moves this grid.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = dataset;
    auto *antigo = m_modelo;
    m_modelo = new ModeloGrade(dataset, std::move(columns), this);
    setModel(m_modelo);
    // The old model is deleted only after the view holds the new one.
    delete antigo;
    aplicaCores();
    for (int i = 0; i < m_modelo->columns().size(); ++i)
        if (m_modelo->columns().at(i).width > 0)
            setColumnWidth(i, m_modelo->columns().at(i).width);
    // setModel creates a new selection model, so this connection is made again on each call.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &c) { linhaDaGrade(c); });
    connect(dataset, &Dataset::currentChanged, this, &Grade::linhaDaTabela);
    // recNo counts from 1 and rows from 0: recNo 1 selects row 0, and recNo 0 gives -1, which
    // clears the selection.
    connect(m_modelo, &QAbstractItemModel::modelReset, this,
            [this] { linhaDaTabela(m_ds ? m_ds->recNo() - 1 : -1); });
    linhaDaTabela(dataset->recNo() - 1);
}

void Grade::setCores(std::function<CorLinha(const tesorel::store::Linha &)> cores)
{
    m_cores = std::move(cores);
    aplicaCores();
}

void Grade::aplicaCores()
{
    if (m_modelo == nullptr || !m_cores)
        return;
    m_modelo->setRowStyle(
        [cores = m_cores, fonte = font()](const tesorel::store::Linha &l, int role) -> QVariant {
            const CorLinha c = cores(l);
            switch (role) {
            case Qt::BackgroundRole:
                return c.fundo.isValid() ? QVariant(c.fundo) : QVariant();
            case Qt::ForegroundRole:
                return c.texto.isValid() ? QVariant(c.texto) : QVariant();
            case Qt::FontRole:
                if (!c.negrito)
                    return {};
                {
                    QFont f = fonte;
                    f.setBold(true);
                    return f;
                }
            default:
                return {};
            }
        });
}

void Grade::linhaDaTabela(int row)
{
    // Setting the selection here fires currentRowChanged; the flag makes linhaDaGrade ignore it.
    if (m_sincronizando || m_modelo == nullptr)
        return;
    m_sincronizando = true;
    if (row < 0 || row >= m_modelo->rowCount()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        // Keeps the current column, or column 0 when there is no current index (its column is then
        // -1).
        const QModelIndex i = m_modelo->index(row, std::max(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
        scrollTo(i);
    }
    m_sincronizando = false;
}

void Grade::linhaDaGrade(const QModelIndex &current)
{
    if (m_sincronizando || !m_ds || !current.isValid())
        return;
    m_sincronizando = true;
    // Calls setRecNo only when the row differs.
    if (m_ds->recNo() != current.row() + 1)
        m_ds->setRecNo(current.row() + 1);
    m_sincronizando = false;
}

void Grade::keyPressEvent(QKeyEvent *event)
{
    bool tratada = false;
    // The window sees every key first; only keys it leaves become ativada on Enter or the table's
    // own navigation.
    Q_EMIT tecla(event, &tratada);
    if (tratada)
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT ativada();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace tesorel::ui

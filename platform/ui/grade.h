#pragma once

#include "platform/store/modelo_grade.h"

#include <QColor>
#include <QPointer>
#include <QTableView>
#include <functional>

// A read-only grid over a dataset: rows are selected whole, the selected row is the dataset's
// current row (both ways), and the keys the window wants go to the window.
namespace tesorel::ui {

// How one row is drawn; an invalid colour leaves the grid's own.
struct CorLinha {
    QColor fundo;
    QColor texto;
    bool negrito = false;
};

class Grade : public QTableView {
    Q_OBJECT
public:
    explicit Grade(QWidget *parent = nullptr);

    void setDataset(tesorel::store::Dataset *dataset, QList<tesorel::store::ColunaGrade> columns);
    tesorel::store::ModeloGrade *modelo() const { return m_modelo; }
    tesorel::store::Dataset *dataset() const { return m_ds; }
    // The colours of each row, from its values (kept when the dataset changes). The selected row
    // stays white on the highlight.
    void setCores(std::function<CorLinha(const tesorel::store::Linha &)> cores);

Q_SIGNALS:
    // Every key pressed on the grid, before the grid moves on it; set `tratada` to stop the grid.
    void tecla(QKeyEvent *event, bool *tratada);
    void ativada(); // Enter or a double click on a row

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void linhaDaTabela(int row);
    void linhaDaGrade(const QModelIndex &current);
    void aplicaCores();

    QPointer<tesorel::store::Dataset> m_ds;
    tesorel::store::ModeloGrade *m_modelo = nullptr;
    bool m_sincronizando = false;
    std::function<CorLinha(const tesorel::store::Linha &)> m_cores;
};

} // namespace tesorel::ui

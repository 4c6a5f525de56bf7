#pragma once

#include "platform/store/modelo_grade.h"

#include <QPointer>
#include <QTableView>

// A read-only grid over a dataset: rows are selected whole, the selected row is the dataset's
// current row (both ways), and the keys the window wants go to the window.
namespace tesorel::ui {

class Grade : public QTableView {
    Q_OBJECT
public:
    explicit Grade(QWidget *parent = nullptr);

    void setDataset(tesorel::store::Dataset *dataset, QList<tesorel::store::ColunaGrade> columns);
    tesorel::store::ModeloGrade *modelo() const { return m_modelo; }
    tesorel::store::Dataset *dataset() const { return m_ds; }

Q_SIGNALS:
    // Every key pressed on the grid, before the grid moves on it; set `tratada` to stop the grid.
    void tecla(QKeyEvent *event, bool *tratada);
    void ativada(); // Enter or a double click on a row

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void linhaDaTabela(int row);
    void linhaDaGrade(const QModelIndex &current);

    QPointer<tesorel::store::Dataset> m_ds;
    tesorel::store::ModeloGrade *m_modelo = nullptr;
    bool m_sincronizando = false;
};

} // namespace tesorel::ui

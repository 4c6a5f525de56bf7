#pragma once

#include "platform/store/modelo_grade.h"

#include <QDialog>
#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
namespace tesorel::ui {
class Grade;
}
namespace tesorel::store {
class Tabela;
}

// What the four lookup windows share: a grid over a table of the data module, "ENTER - Ok" leaves
// the current row as the choice, "ESC - Voltar" leaves the table filtered so that it shows no row.
class Tjanelabusca : public QDialog {
    Q_OBJECT
public:
    // rotuloBusca: the label of the search line; empty when the window has none.
    Tjanelabusca(const QString &titulo, const QString &cabecalho, const QString &rotuloBusca,
                 QWidget *parent);

    tesorel::ui::Grade *dbgrid;
    QLabel *lbcabecalho;
    QLineEdit *edtbusca; // the search line, when the window has one
    QPushButton *btok;
    QPushButton *btvolta;

protected:
    void mostraTabela(tesorel::store::Tabela *t, QList<tesorel::store::ColunaGrade> colunas);
    // Every field of the table, titled by its name.
    static QList<tesorel::store::ColunaGrade> todosOsCampos(tesorel::store::Tabela *t);
    virtual void cancela() = 0;
    // A key typed in the grid; true when the window took it.
    virtual bool teclaDaBusca(QKeyEvent *) { return false; }

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The window's opening work, run once.
    virtual void abre() = 0;

private:
    void escolhe();
    void volta();
    bool m_aberta = false;
};

// A key typed in a search grid: a character from the blank to "z" is added to the search text in
// upper case, Backspace takes the last one off. The new text, or nothing when the key is not for
// the search (Enter, arrows, function keys, Ctrl and Alt combinations).
std::optional<QString> textodabusca(const QKeyEvent *event, const QString &atual);

// The search windows' rule for a typed text: no text shows every row (no filter at all); a name
// that begins so becomes current; else the rows of `filtroDe(texto)` are shown.
void aplicabusca(tesorel::store::Tabela *t, const QString &texto,
                 const std::function<QString(const QString &)> &filtroDe);

// The same order change the search windows make: another index, the current row kept.
void ordenamantendo(tesorel::store::Tabela *t, const QString &indice);

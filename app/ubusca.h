#pragma once

#include "platform/store/modelo_grade.h"

#include <QDialog>
#include <functional>
#include <optional>

class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLayout;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
namespace tesorel::ui {
class Campo;
class Grade;
class HeaderLayoutKeeper;
} // namespace tesorel::ui
namespace tesorel::store {
class Tabela;
}

// What the lookup windows share: a grid over a table of the data module, "ENTER - Ok" leaves the
// current row as the choice, "ESC - Voltar" leaves the table filtered so that it shows no row. A
// window may add the search typed into the grid, an "Ordenação" chosen by F7, F8, F9..., its grid
// layout file, buttons with their keys and a panel under the grid.
class Tjanelabusca : public QDialog {
    Q_OBJECT
public:
    // rotuloBusca: the label of the search line; empty when the window has none.
    Tjanelabusca(const QString &titulo, const QString &cabecalho, const QString &rotuloBusca,
                 QWidget *parent);

    tesorel::ui::Grade *dbgrid;
    QLabel *lbcabecalho;
    tesorel::ui::Campo *edtbusca; // the search line, when the window has one
    QPushButton *btok;
    QPushButton *btvolta;

    // The search text changed (typed in the grid, or F12): the rule given to buscapor().
    void buscatexto(const QString &texto);

protected:
    void mostraTabela(tesorel::store::Tabela *t, QList<tesorel::store::ColunaGrade> colunas);
    // Every field of the table, titled by its name.
    static QList<tesorel::store::ColunaGrade> todosOsCampos(tesorel::store::Tabela *t);

    // Characters typed into the grid make the search text (F12 empties it); each change positions
    // the table or filters it by `filtroDe` (see aplicabusca).
    void buscapor(tesorel::store::Tabela *t, std::function<QString(const QString &)> filtroDe);
    // "Ordenação": one option per index of the table (empty: its key), chosen by F7, F8, F9... in
    // order; a new order keeps the current row.
    void ordenacao(tesorel::store::Tabela *t, const QList<std::pair<QString, QString>> &opcoes,
                   int inicial);
    QRadioButton *opcaoordem(int i) const { return m_ordens.value(i); }
    int ordematual() const;
    void ordena(int i);
    // The grid's column layout, kept in that file of the working folder.
    void guardalayout(const QString &arquivo);
    // A button after "ENTER - Ok" and "ESC - Voltar", pressed also by its key in the grid (a
    // disabled button's key does nothing).
    QPushButton *botao(const QString &texto, const char *nome, int tecla,
                       std::function<void()> acao);
    // Something under the grid (a panel of the current row's details).
    void abaixo(QLayout *layout);

    virtual void cancela() = 0;
    // "ENTER - Ok": by default, closes keeping the current row.
    virtual void escolhe();
    // A key typed in the grid that the base did not take; true when the window took it.
    virtual bool teclaDaBusca(QKeyEvent *) { return false; }

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The window's opening work, run once.
    virtual void abre() = 0;

private:
    bool teclaDaGrade(QKeyEvent *event);
    void volta();

    bool m_aberta = false;
    QVBoxLayout *m_corpo;
    QHBoxLayout *m_topo;
    QHBoxLayout *m_botoes;
    int m_posicaoAbaixo;
    tesorel::store::Tabela *m_tabelaBusca = nullptr;
    std::function<QString(const QString &)> m_filtroDe;
    tesorel::store::Tabela *m_tabelaOrdem = nullptr;
    QStringList m_indices;
    QList<QRadioButton *> m_ordens;
    QHash<int, QPushButton *> m_teclas;
    tesorel::ui::HeaderLayoutKeeper *m_layout = nullptr;
};

// A key typed in a search grid: a character from the blank to "z", or a Latin letter with its
// accent (the word search takes them), is added to the search text in upper case; Backspace takes
// the last one off. The new text, or nothing when the key is not for the search (Enter, arrows,
// function keys, Ctrl and Alt combinations).
std::optional<QString> textodabusca(const QKeyEvent *event, const QString &atual);

// The text without its accents, in upper case: "São José" -> "SAO JOSE".
QString dobraacentos(const QString &texto);

// The search windows' rule for a typed text: no text shows every row (no filter at all); a name
// that begins so becomes current; else the rows of `filtroDe(texto)` are shown.
void aplicabusca(tesorel::store::Tabela *t, const QString &texto,
                 const std::function<QString(const QString &)> &filtroDe);

// The same order change the search windows make: another index, the current row kept.
void ordenamantendo(tesorel::store::Tabela *t, const QString &indice);

#pragma once

// The browser base of the module windows (receivables, payables, expenses, cash book, shifts,
// promotions and their summaries): pages; lists, each a grid over a table with its row colours
// and layout file; the hidden general search typed into the grids; marks; totals recomputed after
// every action; the current row kept through refreshes and new orders; CSV export; the list report.
#include "app/urelatorio.h"
#include "platform/store/modelo_grade.h"
#include "platform/ui/grade.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
namespace tesorel::store {
class Tabela;
}
namespace tesorel::ui {
class Campo;
class HeaderLayoutKeeper;
} // namespace tesorel::ui

using tesorel::ui::CorLinha;

// The current row of a table and the row after it, to come back to after a change: the same row
// when it is still listed, else the one that followed it, else the last.
class Tposicao {
public:
    explicit Tposicao(tesorel::store::Tabela *t);
    void volta() const;

private:
    tesorel::store::Tabela *m_tabela;
    qint64 m_chave = -1;
    qint64 m_seguinte = -1;
};

// One list of a browser: its search box (shown when the page asks for it) over a grid of a table.
class Tlista : public QWidget {
    Q_OBJECT
public:
    Tlista(tesorel::store::Tabela *tabela, QList<tesorel::store::ColunaGrade> colunas,
           const QString &arquivolayout, QWidget *janela, QWidget *parent);

    tesorel::store::Tabela *tabela() const { return m_tabela; }
    tesorel::ui::Grade *grade;
    tesorel::ui::Campo *edtbusca; // shows the general search; hidden until mostrabusca()
    tesorel::ui::HeaderLayoutKeeper *guardacolunas; // the layout file; null without one

    void mostrabusca(const QString &rotulo);

private:
    tesorel::store::Tabela *m_tabela;
    QLabel *m_rotulo;
};

class Tnavegador : public QDialog {
    Q_OBJECT
public:
    Tnavegador(const QString &titulo, const QString &cabecalho, QWidget *parent);

    QLabel *lbcabecalho;
    QTabWidget *paginas; // its tabs show when there is more than one page

    // The hidden general search: what was typed into the lists, upper case.
    const QString &buscageral() const { return m_busca; }
    void setBuscageral(const QString &texto);

    // --- Building the window ---------------------------------------------------------------------
    // A page (its layout is a QVBoxLayout) and the lists on it.
    QWidget *adicionapagina(const QString &titulo);
    Tlista *crialista(QWidget *pagina, tesorel::store::Tabela *tabela,
                      QList<tesorel::store::ColunaGrade> colunas, const QString &arquivolayout);
    // The list of the page shown (its first one); null on a page without lists.
    Tlista *listaatual() const;
    // A button pressed also by its key on the list's grid (Qt::Key_Return also by a double click;
    // a disabled button's key does nothing).
    QPushButton *botao(Tlista *lista, const QString &texto, const char *nome, int tecla,
                       std::function<void()> acao);
    QPushButton *botaocsv(Tlista *lista);
    // The box shows the figure after every action, as money.
    void adicionatotal(QLineEdit *caixa, std::function<double()> valor);
    void adicionacontagem(QLineEdit *caixa, std::function<qint64()> valor);
    // "*", "+" and "-" typed into the list mark the current row, all rows, none (in that field).
    void usamarcas(Tlista *lista, const QString &campo = QStringLiteral("marca"));

    // --- Actions ---------------------------------------------------------------------------------
    // Runs the action, reads the list again keeping its row (or the one after it), then the totals.
    void executa(Tlista *lista, const std::function<void()> &acao, bool mantemposicao = true);

    // What an action on the current row asks before it runs, in this order: a row to act on, the
    // row's state, the user's access, the user's word. The first that fails is said (after the
    // beep) and nothing runs.
    struct Texige {
        bool existe = true;
        QString semlinha{};                 // said when there is no row
        QString recusa{};                   // the row's state refuses the action (empty: none)
        std::function<bool()> autorizado{}; // the access check (empty: none)
        QString semacesso{};                // said when it fails
        QString pergunta{};                 // asked (empty: nothing is asked)
    };
    // The action, guarded: once its checks pass it runs as executa() runs it, and a refusal it
    // throws (Terro) is said once, the list read again either way. False when it did not run or
    // was refused.
    bool acao(Tlista *lista, const Texige &exige, const std::function<void()> &faz,
              bool mantemposicao = true);
    void atualiza(Tlista *lista);
    // Another index, the current row kept.
    void ordena(Tlista *lista, const QString &indice);
    void marca(Tlista *lista);
    void marcatudo(Tlista *lista, bool marcado);
    // Rows of the list marked, counted by the database.
    qint64 contamarcados(Tlista *lista) const;
    virtual void totaliza();
    void exportacsv(Tlista *lista);
    // The list report, a template of the module's (report templates live in logic libraries),
    // to the preview or the printer as the workstation says; false when it could not print.
    bool imprimelista(const Trelatorio &relatorio);

    // Red when the due date has passed, blue when it is today, black when later.
    static CorLinha corpelovencimento(const QDate &vencimento);

protected:
    // The window's opening work, run once when it first shows.
    virtual void abre() = 0;
    // A key typed in a list's grid before the base looks at it; true when the window took it.
    virtual bool tecla(Tlista *lista, QKeyEvent *event);
    // The general search changed (also when a page is shown): the window filters its list.
    virtual void aplicabusca(Tlista *lista, const QString &texto);
    // Esc in a list, or on the window: by default, closes.
    virtual void esc(Tlista *lista);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int resultado) override; // gives the keyboard back to the window below

private:
    bool teclaDaLista(Tlista *lista, QKeyEvent *event);
    void paginaMostrada();

    QVBoxLayout *m_corpo;
    QString m_busca;
    bool m_aberto = false;
    QList<Tlista *> m_listas;
    QHash<Tlista *, QHash<int, QPushButton *>> m_teclas;
    QHash<Tlista *, QString> m_marcas;
    struct Total {
        QLineEdit *caixa;
        std::function<QString()> texto;
    };
    QList<Total> m_totais;
};

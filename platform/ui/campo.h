#pragma once

#include <QLineEdit>
#include <functional>

// An edit field as the windows use them: Enter and Down go to the next field, Up to the previous,
// Esc goes back; it may turn what the user puts in into upper case and refuse some characters (the
// double quote, in fields whose text goes into statements). The rules hold for every way text
// comes from the user: typed, composed, pasted (keys, menu, middle button) or dropped. The window
// decides what each key does.
namespace tesorel::ui {

class Campo : public QLineEdit {
    Q_OBJECT
public:
    explicit Campo(QWidget *parent = nullptr);

    // Characters the user may put in; text set by the program is never cut (a money text is wider
    // than what is typed).
    void setTamanho(int n) { m_tamanho = n; }
    int tamanho() const { return m_tamanho; }
    void setMaiusculas(bool on) { m_maiusculas = on; }
    void setMinusculas(bool on) { m_minusculas = on; }
    // Characters never inserted (e.g. u"\"'").
    void setRecusados(const QString &caracteres) { m_recusados = caracteres; }
    // When not empty, the only characters inserted (e.g. "0123456789,").
    void setAceitos(const QString &caracteres) { m_aceitos = caracteres; }
    // A character the user puts in becomes another (the point of a money box becomes a comma).
    void setTroca(QChar de, QChar para)
    {
        m_trocaDe = de;
        m_trocaPara = para;
    }
    // Characters the length does not count: the blanks and thousands points of a formatted
    // amount, so that a shown "      2.200,00" still leaves room for what is typed.
    void setForaDaConta(const QString &caracteres) { m_foraDaConta = caracteres; }
    // However the box is entered (keys, a click, its window coming back after a dialog), its text
    // is selected, so that what is typed replaces it: amounts, codes, dates.
    void setSelecionaAoEntrar(bool on) { m_selecionaAoEntrar = on; }

    // Asked before the keys of the focus chain (Enter, Down, Up) take the user out of the box, and
    // before what Enter runs in it: false keeps the user in the box (the rule has said why).
    void setConfere(std::function<bool()> confere) { m_confere = std::move(confere); }
    bool confere() const { return !m_confere || m_confere(); }

    // What the user's text becomes here: characters kept, case changed, cut to the room left.
    QString filtra(const QString &texto) const;
    // The text the box held when the user last went into it (a cancelled lookup puts it back).
    const QString &textoAoEntrar() const { return m_textoAoEntrar; }

Q_SIGNALS:
    void enter();
    void esc();
    void acima();
    void abaixo();
    // A function key or another key the field does not take; the window may act on it.
    void tecla(int key, Qt::KeyboardModifiers mods);
    // The field lost the focus (the window's leaving rules run here).
    void saida();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QString caracteres(const QString &texto) const; // kept and changed, not yet cut
    int livre() const;                              // room left, the selection being replaced
    int contados(const QString &texto) const;
    void insereDoUsuario(const QString &texto);
    void cola(bool selecao = false);

    int m_tamanho = 0;
    bool m_maiusculas = false;
    bool m_minusculas = false;
    bool m_selecionaAoEntrar = false;
    bool m_entrouPorClique = false;
    QString m_recusados;
    QString m_aceitos;
    QString m_foraDaConta;
    QString m_textoAoEntrar;
    QChar m_trocaDe;
    QChar m_trocaPara;
    std::function<bool()> m_confere;
};

} // namespace tesorel::ui

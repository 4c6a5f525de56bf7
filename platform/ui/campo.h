#pragma once

#include <QLineEdit>

// An edit field as the windows use them: Enter and Down go to the next field, Up to the previous,
// Esc goes back; it may turn what is typed into upper case and refuse some characters (the double
// quote, in fields whose text goes into statements). The window decides what each key does.
namespace tesorel::ui {

class Campo : public QLineEdit {
    Q_OBJECT
public:
    explicit Campo(QWidget *parent = nullptr);

    // Characters the user may type; text set by the program is never cut (a money text is wider
    // than what is typed).
    void setTamanho(int n) { m_tamanho = n; }
    void setMaiusculas(bool on) { m_maiusculas = on; }
    void setMinusculas(bool on) { m_minusculas = on; }
    // Characters never inserted (e.g. u"\"'").
    void setRecusados(const QString &caracteres) { m_recusados = caracteres; }
    // When not empty, the only characters inserted (e.g. "0123456789,").
    void setAceitos(const QString &caracteres) { m_aceitos = caracteres; }
    // A typed character inserted as another (the point of a money box becomes a comma).
    void setTroca(QChar de, QChar para)
    {
        m_trocaDe = de;
        m_trocaPara = para;
    }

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

private:
    QString filtra(const QString &texto) const;

    int m_tamanho = 0;
    bool m_maiusculas = false;
    bool m_minusculas = false;
    QString m_recusados;
    QString m_aceitos;
    QChar m_trocaDe;
    QChar m_trocaPara;
};

} // namespace tesorel::ui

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

    void setMaiusculas(bool on) { m_maiusculas = on; }
    // Characters never inserted (e.g. u"\"'").
    void setRecusados(const QString &caracteres) { m_recusados = caracteres; }

Q_SIGNALS:
    void enter();
    void esc();
    void acima();
    void abaixo();
    // A function key or another key the field does not take; the window may act on it.
    void tecla(int key, Qt::KeyboardModifiers mods);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    bool m_maiusculas = false;
    QString m_recusados;
};

} // namespace tesorel::ui

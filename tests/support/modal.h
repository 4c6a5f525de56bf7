#pragma once

// Answers modal windows in tests the way a user would: the next modal window that opens gets the
// queued answer (usually keys), after its texts have been recorded for the test to check.
#include "tests/support/qt_gtest.h"

#include <QList>
#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <initializer_list>

namespace teste {

struct DialogoVisto {
    QString classe; // the window's class name, e.g. "Tfrmalerta"
    QString titulo;
    QStringList textos; // visible label texts, top to bottom
};

void instalaRespondedor();

// Queue an answer for the next modal window that opens (in order of opening).
void responde(std::function<void(QWidget *)> acao);
void respondeTeclas(std::initializer_list<int> teclas);
void respondeTexto(const QString &texto, std::initializer_list<int> teclasDepois);

// Keys to a window as the keyboard would send them: to its focused child, or to the window itself.
void enviaTeclas(QWidget *janela, std::initializer_list<int> teclas);
void enviaTecla(QWidget *janela, int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier);
void digita(QWidget *janela, const QString &texto);

// A window manager gives the focus back to the window under a modal one only after the code that
// opened it has gone on; by default the answers give it back at once. With `tardia`, as the window
// manager does (until limpaDialogos()).
void reativacaoTardia(bool tardia);

// Shows the window and makes it the active one, as the user bringing it up would.
void ativa(QWidget *w);
// The window as the class the test expects it to be (a failure, and null, when it is not).
template<typename T> T *como(QWidget *w)
{
    T *t = qobject_cast<T *>(w);
    EXPECT_NE(t, nullptr) << (w ? w->metaObject()->className() : "null");
    return t;
}

const QList<DialogoVisto> &dialogosVistos();
QStringList mensagensVistas(); // first text of each dialog seen
void limpaDialogos();
int respostasPendentes();

} // namespace teste

#include "tests/support/modal.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace teste {

namespace {

struct Estado {
    QQueue<std::function<void(QWidget *)>> fila;
    QList<QPointer<QWidget>> respondidas;
    QList<DialogoVisto> vistos;
    QPointer<QWidget> esperando;
    QPointer<QWidget> reativar; // the window under the modal ones being answered
    // Windows already open when an answer was queued: the window a test drives may itself be a
    // modal dialog shown with show(); answers are for the windows that open afterwards.
    QList<QPointer<QWidget>> jaAbertas;
    QElapsedTimer desde;
    bool tardia = false;
};

Estado &estado()
{
    static Estado e;
    return e;
}

bool jaRespondida(QWidget *w)
{
    auto &r = estado().respondidas;
    r.removeIf([](const QPointer<QWidget> &p) { return p.isNull(); });
    return std::any_of(r.cbegin(), r.cend(), [w](const QPointer<QWidget> &p) { return p == w; });
}

DialogoVisto registra(QWidget *w)
{
    DialogoVisto d;
    d.classe = QString::fromLatin1(w->metaObject()->className());
    d.titulo = w->windowTitle();
    auto labels = w->findChildren<QLabel *>();
    std::stable_sort(labels.begin(), labels.end(), [w](QLabel *a, QLabel *b) {
        return a->mapTo(w, QPoint(0, 0)).y() < b->mapTo(w, QPoint(0, 0)).y();
    });
    for (QLabel *l : labels)
        if (l->isVisibleTo(w) && !l->text().isEmpty())
            d.textos << l->text();
    return d;
}

void verifica();

// A fresh single-shot timer each time: a repeating timer would not fire again while an answer
// runs inside it, and answers often open nested modal windows (a message over a prompt).
void agenda()
{
    QTimer::singleShot(5, qApp, &verifica);
}

void verifica()
{
    agenda();
    auto &e = estado();
    QWidget *m = QApplication::activeModalWidget();
    if (m == nullptr || !m->isVisible() || m == e.reativar) {
        e.esperando.clear();
        // The offscreen platform gives the focus back to nobody when a modal window closes; a
        // window manager gives it to the window below (itself perhaps modal), and so does this.
        if (!e.reativar.isNull() && QApplication::activeWindow() != e.reativar &&
            e.reativar->isVisible())
            QApplication::setActiveWindow(e.reativar);
        e.reativar.clear();
        if (m == nullptr || !m->isVisible())
            return;
    }
    const bool jaAberta = std::any_of(e.jaAbertas.cbegin(), e.jaAbertas.cend(),
                                      [m](const QPointer<QWidget> &p) { return p == m; });
    if (jaAberta && !jaRespondida(m))
        return;
    if (jaRespondida(m)) {
        // Answered, yet still open: the answer did not close it. Fail rather than hang.
        if (e.esperando != m) {
            e.esperando = m;
            e.desde.start();
        } else if (e.desde.elapsed() > 5000) {
            ADD_FAILURE() << "modal window " << m->metaObject()->className()
                          << " still open 5 s after its answer";
            e.esperando.clear();
            if (auto *d = qobject_cast<QDialog *>(m))
                d->reject();
            else
                m->close();
        }
        return;
    }
    if (!e.fila.isEmpty()) {
        auto acao = e.fila.dequeue();
        if (e.reativar.isNull()) {
            QWidget *abaixo = m->parentWidget() != nullptr ? m->parentWidget()->window() : nullptr;
            e.reativar = abaixo;
        }
        e.respondidas << QPointer<QWidget>(m);
        e.vistos << registra(m);
        e.esperando.clear();
        QPointer<QWidget> respondida(m);
        acao(m);
        // Closed by the answer: the window below takes the focus back at once, before the code
        // that opened the modal one goes on.
        if (!e.tardia && (respondida.isNull() || !respondida->isVisible()) &&
            !e.reativar.isNull() && e.reativar->isVisible()) {
            QCoreApplication::processEvents(); // the platform's own activation changes first
            if (!e.reativar.isNull()) {
                QApplication::setActiveWindow(e.reativar);
                e.reativar.clear();
            }
        }
        return;
    }
    // A modal window nobody answers would hang the test: fail it and close the window.
    if (e.esperando != m) {
        e.esperando = m;
        e.desde.start();
    } else if (e.desde.elapsed() > 5000) {
        const DialogoVisto d = registra(m);
        ADD_FAILURE() << "unanswered modal window " << d.classe.toStdString() << ": "
                      << d.textos.join(QLatin1String(" | ")).toStdString();
        e.respondidas << QPointer<QWidget>(m);
        e.vistos << d;
        m->close();
    }
}

QWidget *alvo(QWidget *janela)
{
    // The keyboard types into the window in front: a window the test types in is that window,
    // even when the offscreen platform left no window active after a modal one closed.
    QWidget *w = janela->window();
    if (w->isVisible() && QApplication::activeWindow() != w) {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == w)
            QApplication::setActiveWindow(w);
    }
    QWidget *f = QApplication::focusWidget();
    if (f != nullptr && (f == janela || janela->isAncestorOf(f)))
        return f;
    // The window may not be active (the offscreen platform activates nothing): its own focus child
    // is where the keyboard would go.
    f = janela->focusWidget();
    if (f != nullptr && (f == janela || janela->isAncestorOf(f)))
        return f;
    return janela;
}

} // namespace

void instalaRespondedor()
{
    agenda();
}

void responde(std::function<void(QWidget *)> acao)
{
    auto &e = estado();
    if (e.fila.isEmpty()) {
        e.jaAbertas.clear();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal())
                e.jaAbertas << QPointer<QWidget>(w);
    }
    e.fila.enqueue(std::move(acao));
}

void respondeTeclas(std::initializer_list<int> teclas)
{
    QList<int> lista(teclas);
    responde([lista](QWidget *w) {
        for (int k : lista)
            if (w != nullptr)
                enviaTecla(w, k);
    });
}

void respondeTexto(const QString &texto, std::initializer_list<int> teclasDepois)
{
    QList<int> lista(teclasDepois);
    responde([texto, lista](QWidget *w) {
        QPointer<QWidget> p(w);
        digita(w, texto);
        for (int k : lista)
            if (!p.isNull())
                enviaTecla(p, k);
    });
}

void enviaTecla(QWidget *janela, int tecla, Qt::KeyboardModifiers mods)
{
    QTest::keyClick(alvo(janela), static_cast<Qt::Key>(tecla), mods);
}

void enviaTeclas(QWidget *janela, std::initializer_list<int> teclas)
{
    QPointer<QWidget> p(janela);
    for (int k : teclas)
        if (!p.isNull())
            enviaTecla(p, k);
}

void digita(QWidget *janela, const QString &texto)
{
    for (QChar c : texto) {
        QWidget *w = alvo(janela);
        if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            // Accented letters have no key of their own: they arrive as text, as a keyboard layout
            // would send them.
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

const QList<DialogoVisto> &dialogosVistos()
{
    return estado().vistos;
}

QStringList mensagensVistas()
{
    QStringList r;
    for (const auto &d : estado().vistos)
        r << (d.textos.isEmpty() ? QString() : d.textos.first());
    return r;
}

void limpaDialogos()
{
    estado().vistos.clear();
    estado().fila.clear();
    estado().tardia = false;
}

void reativacaoTardia(bool tardia)
{
    estado().tardia = tardia;
}

void ativa(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
}

int respostasPendentes()
{
    return static_cast<int>(estado().fila.size());
}

} // namespace teste

/*
 * Drives Campo and Memo boxes through real window events and checks the text and focus that
 * result. Each case builds its own parent QWidget, applies the box's rule with a comotexto,
 * comocodigo, comovalor, comotaxa or comoleitura call, activates the window with ativa, and only
 * then sets program text and feeds user input, because key clicks and focus checks need an active
 * window. poe feeds text by one of five Via routes: typing, two clipboard shortcuts, the paste
 * action of the context menu, or a drop event delivered directly. CadeiaFoco cases check which
 * widget QApplication::focusWidget reports after Enter, Up and Down, and which keys reach its
 * aoTeclar, aoEsc and aoEnter callbacks.
 */
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "platform/ui/look.h"
#include "tests/support/modal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace tesorel::ui;

namespace {

// Calls both activateWindow and QApplication::setActiveWindow so the application treats the window
// as active at once; the setFocus calls and QApplication::focusWidget checks in the cases depend
// on that.
void ativa(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
}

// The ways text comes from the user into a box.
enum class Via { digitado, ctrlV, shiftInsert, menu, arrastado };

// At the end of what the box holds, nothing selected.
void poe(Campo *c, Via via, const QString &texto)
{
    // Focus first, then end(false) moves the cursor to the end without selecting, so every route
    // adds after the program's text; the full-box case needs this to show that nothing more is
    // taken.
    c->setFocus();
    c->end(false);
    switch (via) {
    case Via::digitado:
        teste::digita(c, texto);
        return;
    case Via::ctrlV:
        // Both shortcut routes paste from the system clipboard, so the text goes there before the
        // key click, replacing whatever the clipboard held.
        QGuiApplication::clipboard()->setText(texto);
        QTest::keyClick(c, Qt::Key_V, Qt::ControlModifier);
        return;
    case Via::shiftInsert:
        QGuiApplication::clipboard()->setText(texto);
        QTest::keyClick(c, Qt::Key_Insert, Qt::ShiftModifier);
        return;
    case Via::menu: {
        QGuiApplication::clipboard()->setText(texto);
        // The menu is opened by a mouse-type context event at (2, 2) inside the box, its global
        // position mapped from that point, delivered synchronously with sendEvent.
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), c->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(c, &e);
        QMenu *menu = nullptr;
        // The open menu is found as a visible QMenu among the top-level widgets; if several are
        // visible, the last one listed wins.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<QMenu *>(w); m != nullptr && m->isVisible())
                menu = m;
        // ASSERT_NE inside a void helper returns only from poe, so the caller's EXPECT_EQ then
        // also reports the unchanged text.
        ASSERT_NE(menu, nullptr);
        // The paste entry is found by its object name, edit-paste, not by its label.
        auto *colar = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
        ASSERT_NE(colar, nullptr);
        colar->trigger();
        // Closed after triggering so a menu left open cannot be picked up by the next case's
        // search.
        menu->close();
        return;
    }
    case Via::arrastado: {
        QMimeData dados;
        dados.setText(texto);
        // Two pixels in from the right edge at mid-height, so the drop lands after the existing
        // text, where the other routes put theirs.
        const QPointF ponto(c->width() - 2, c->height() / 2.0);
        // dados lives on the stack until the event is handled, since the event only points to it;
        // the cast below reaches the public virtual QObject::event, which QWidget declares
        // protected, and still dispatches to the box's own override.
        QDropEvent e(ponto, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
        // Straight to the box: the application delivers drops only during a real drag.
        static_cast<QObject *>(c)->event(&e);
        return;
    }
    }
}

} // namespace

TEST(Campos, TheRulesHoldForTypedPastedAndDroppedText)
{
    // prepara applies the box's rule, antes is set with setText before input, posto is what the
    // user enters and esperado is the whole text expected afterwards.
    struct Caso {
        const char *nome;
        std::function<void(Campo *)> prepara;
        const char *antes; // set by the program
        const char *posto;
        const char *esperado;
    };
    // Worked examples: with comotexto(c, 10) the quotes are dropped, the letters raised and the
    // result cut at ten characters, J-O-Ã-O, blank, D-A, blank, S-I; comocodigo(c, 3) keeps only
    // the digits 1, 2 and 3 of 1a2-345; comovalor turns each point into a comma and keeps every
    // other character.
    const Caso casos[] = {
        {"upper-case text, 10", [](Campo *c) { comotexto(c, 10); }, "", "joão \"da\" silva",
         "JOÃO DA SI"},
        {"lower-case text", [](Campo *c) { comotexto(c, 60, Caixa::Minusculas); }, "",
         "Ana@Loja.COM", "ana@loja.com"},
        {"line breaks pasted", [](Campo *c) { comotexto(c, 20); }, "", "rua a\nnº 5", "RUA A Nº 5"},
        {"code", [](Campo *c) { comocodigo(c, 3); }, "", "1a2-345", "123"},
        {"amount, point as comma", [](Campo *c) { comovalor(c); }, "", "1.5", "1,5"},
        // Whole, for the kit to judge: neither cut nor filtered into another number.
        {"amount as written", [](Campo *c) { comovalor(c); }, "", "R$ 1.234,56", "R$ 1,234,56"},
        {"amount, ten digits", [](Campo *c) { comovalor(c); }, "", "1500000000", "1500000000"},
        {"a full box takes nothing", [](Campo *c) { comotexto(c, 3); }, "ABC", "d", "ABC"},
    };
    // Every case runs through every route: forty combinations, less the typed line-break case.
    for (Via via : {Via::digitado, Via::ctrlV, Via::shiftInsert, Via::menu, Via::arrastado}) {
        for (const Caso &caso : casos) {
            SCOPED_TRACE(std::string(caso.nome) + " via " + std::to_string(int(via)));
            if (via == Via::digitado && QString::fromUtf8(caso.posto).contains(QLatin1Char('\n')))
                continue; // a typed line break is Enter
            // A fresh window per combination; the box is its child and is destroyed with it at the
            // end of the iteration, so no state carries over.
            QWidget janela;
            auto *c = new Campo(&janela);
            caso.prepara(c);
            ativa(&janela);
            c->setText(QString::fromUtf8(caso.antes));
            poe(c, via, QString::fromUtf8(caso.posto));
            EXPECT_EQ(c->text(), QString::fromUtf8(caso.esperado));
        }
    }
    // A key the box refuses is ignored: the selected text it would have replaced stays; one it
    // takes replaces the selection.
    const struct {
        const char *nome;
        std::function<void(Campo *)> prepara;
        const char *tecla;
        const char *esperado;
    } selecionados[] = {
        {"a letter in a number", [](Campo *c) { comocodigo(c, 8); }, "a", "123"},
        {"a double quote in a text", [](Campo *c) { comotexto(c, 10); }, "\"", "123"},
        {"a digit in a number", [](Campo *c) { comocodigo(c, 8); }, "7", "7"},
    };
    // Each box starts with 123 fully selected before one key is typed: a refused key leaves the
    // text as it was, an accepted one replaces all three digits.
    for (const auto &caso : selecionados) {
        SCOPED_TRACE(caso.nome);
        QWidget janela;
        auto *c = new Campo(&janela);
        caso.prepara(c);
        ativa(&janela);
        c->setText(QStringLiteral("123"));
        c->setFocus();
        c->selectAll();
        teste::digita(c, QString::fromUtf8(caso.tecla));
        EXPECT_EQ(c->text(), QString::fromUtf8(caso.esperado));
    }

    // Text the program sets is never cut: a rate is wider than what is typed.
    Campo c;
    comotaxa(&c, 9);
    // Eighteen characters go into a box set with comotaxa(&c, 9) and are kept in full.
    c.setText(QStringLiteral("     12.345.678,90"));
    EXPECT_EQ(c.text(), QStringLiteral("     12.345.678,90"));
}

TEST(Campos, AnAmountIsOverwrittenHoweverItsBoxIsEntered)
{
    // By the keyboard, by a click, and by its window coming back (a lookup that just closed).
    for (int via = 0; via < 3; ++via) {
        SCOPED_TRACE(via);
        QWidget janela;
        auto *l = new QVBoxLayout(&janela);
        auto *antes = new Campo(&janela);
        auto *valor = new Campo(&janela);
        comovalor(valor);
        l->addWidget(antes);
        l->addWidget(valor);
        CadeiaFoco cadeia(&janela);
        cadeia.adiciona({antes, valor});
        ativa(&janela);
        // The amount holds blank-padded formatted text, so appending the typed 150 instead of
        // replacing it would show at once.
        valor->setText(QStringLiteral("      2.200,00"));
        antes->setFocus();
        if (via == 0) {
            QTest::keyClick(antes, Qt::Key_Return);
        } else if (via == 1) {
            QTest::mouseClick(valor, Qt::LeftButton, Qt::NoModifier,
                              QPoint(valor->width() / 2, valor->height() / 2));
        } else {
            QApplication::setActiveWindow(nullptr);
            valor->setFocus();
            QApplication::setActiveWindow(&janela);
        }
        // A fatal assertion in the test body ends the whole test, so the later routes do not run
        // once one of them fails to reach the amount box.
        ASSERT_EQ(QApplication::focusWidget(), valor);
        teste::digita(valor, QStringLiteral("150"));
        EXPECT_EQ(valor->text(), QStringLiteral("150"));
    }
}

TEST(Campos, TheChainSkipsWhatCannotTakeTheFocusAndPassesKeysOn)
{
    QWidget janela;
    auto *l = new QVBoxLayout(&janela);
    auto *a = new Campo(&janela);
    auto *desligado = new Campo(&janela);
    auto *escondido = new Campo(&janela);
    auto *leitura = new Campo(&janela);
    auto *marca = new QCheckBox(QStringLiteral("F5 - Marca"), &janela);
    auto *d = new Campo(&janela);
    comoleitura(leitura);
    for (QWidget *w : {static_cast<QWidget *>(a), static_cast<QWidget *>(desligado),
                       static_cast<QWidget *>(escondido), static_cast<QWidget *>(leitura),
                       static_cast<QWidget *>(marca), static_cast<QWidget *>(d)})
        l->addWidget(w);
    desligado->setEnabled(false);
    escondido->hide();
    CadeiaFoco cadeia(&janela);
    // The chain keeps the order listed here; desligado, escondido and leitura stay in it but are
    // passed over when focus moves.
    cadeia.adiciona({a, desligado, escondido, leitura, marca, d});
    int escs = 0;
    QList<int> teclas;
    cadeia.aoEsc([&] { ++escs; });
    // Keys the chain does not use itself are reported here, and returning true claims them;
    // Return, Down and Up never appear in teclas, and Ctrl+A arrives as Key_A with the modifier
    // passed separately.
    cadeia.aoTeclar([&](int k, Qt::KeyboardModifiers) {
        teclas << k;
        return true;
    });
    ativa(&janela);
    a->setFocus();

    // Enter from a passes over the disabled, hidden and read-only boxes and lands on the check
    // box.
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), marca);
    QTest::keyClick(marca, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), d);
    QTest::keyClick(d, Qt::Key_Down); // round to the first
    EXPECT_EQ(QApplication::focusWidget(), a);
    QTest::keyClick(a, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), d);
    QTest::keyClick(d, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), marca);

    // F5 from the check box and F2 and Ctrl+A from d reach aoTeclar; each Escape goes to aoEsc
    // instead, hence two calls and no Escape among the keys.
    QTest::keyClick(marca, Qt::Key_F5);
    QTest::keyClick(marca, Qt::Key_Escape);
    d->setFocus();
    QTest::keyClick(d, Qt::Key_F2);
    QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_EQ(teclas, (QList<int>{Qt::Key_F5, Qt::Key_F2, Qt::Key_A}));
    EXPECT_EQ(escs, 2);

    int enters = 0;
    // With an aoEnter handler on a, Enter runs it once and focus stays on a instead of moving on.
    cadeia.aoEnter(a, [&] { ++enters; });
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(QApplication::focusWidget(), a);
}

TEST(Campos, ReadOnlyBoxesLookApartAndShowTheStartOfTheirText)
{
    QWidget janela;
    auto *l = new QVBoxLayout(&janela);
    auto *editavel = new Campo(&janela);
    auto *leitura = new Campo(&janela);
    auto *desligado = new Campo(&janela);
    comoleitura(leitura);
    desligado->setEnabled(false);
    for (Campo *c : {editavel, leitura, desligado})
        l->addWidget(c);
    // Narrower than the long name set below, so a cursorPosition of 0 means the start of the text
    // is what shows.
    leitura->setFixedWidth(60);
    ativa(&janela);
    editavel->setFocus();

    EXPECT_FALSE(looksReadOnly(editavel));
    EXPECT_TRUE(looksReadOnly(leitura));
    EXPECT_TRUE(looksReadOnly(desligado));
    // The text of a box that is only read stays dark, disabled or not.
    for (Campo *c : {leitura, desligado}) {
        // A disabled box is painted from the Disabled colour group, so that is the group checked;
        // QColor lightness runs from 0 to 255.
        const QPalette::ColorGroup g = c->isEnabled() ? QPalette::Active : QPalette::Disabled;
        EXPECT_LT(c->palette().color(g, QPalette::Text).lightness(), 80);
        EXPECT_GT(c->palette().color(g, QPalette::Base).lightness(), 200);
    }
    // A box that becomes read-only takes the look.
    editavel->setReadOnly(true);
    EXPECT_TRUE(looksReadOnly(editavel));

    leitura->setText(QStringLiteral("JOSÉ CARLOS PEREIRA DA SILVA"));
    EXPECT_EQ(leitura->cursorPosition(), 0);
    desligado->setText(QStringLiteral("301"));
    EXPECT_EQ(desligado->cursorPosition(), 0);
}

TEST(Campos, TheMemoKeepsFunctionKeysToItself)
{
    QWidget janela;
    auto *l = new QVBoxLayout(&janela);
    auto *memo = new Memo(&janela);
    l->addWidget(memo);
    ativa(&janela);
    memo->setFocus();
    // Sent directly with sendEvent, so isAccepted tells whether the memo took F2 or left it to
    // travel on to its parent.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(memo, &f2);
    EXPECT_TRUE(f2.isAccepted()); // it does not travel on to the window
    teste::digita(memo, QStringLiteral("nota"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("nota"));
}

// A box whose rule refuses its text keeps the user: Enter, Down and Up go nowhere and what Enter
// would run does not run, until the text is mended.
TEST(Campos, TheChainKeysLeaveABoxOnlyWhenItsRuleLetsThem)
{
    QWidget janela;
    auto *l = new QVBoxLayout(&janela);
    auto *a = new Campo(&janela);
    auto *b = new Campo(&janela);
    auto *c = new Campo(&janela);
    for (Campo *x : {a, b, c})
        l->addWidget(x);
    CadeiaFoco cadeia(&janela);
    cadeia.adiciona({a, b, c});
    int salvos = 0;
    cadeia.aoEnter(c, [&] { ++salvos; });
    int perguntas = 0;
    // b and c refuse exactly the text abc and count each time they are asked; a has no rule.
    for (Campo *x : {b, c})
        x->setConfere([x, &perguntas] {
            ++perguntas;
            return x->text() != QLatin1String("abc");
        });
    ativa(&janela);
    for (Campo *x : {b, c}) {
        x->setFocus();
        x->setText(QStringLiteral("abc"));
        // Three keys on each of two boxes make six questions, each refused, so focus never leaves
        // and the Enter handler on c never runs.
        for (Qt::Key tecla : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Up})
            QTest::keyClick(x, tecla);
        EXPECT_EQ(QApplication::focusWidget(), x);
    }
    EXPECT_EQ(perguntas, 6);
    EXPECT_EQ(salvos, 0);
    // Once c holds 10 its rule passes and Enter runs the handler; likewise b with 10 lets Up move
    // to a.
    c->setText(QStringLiteral("10"));
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_EQ(salvos, 1);
    b->setFocus();
    b->setText(QStringLiteral("10"));
    QTest::keyClick(b, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), a);
}

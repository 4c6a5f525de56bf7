/*
 * Tests the alert dialogs exibealerta and exibealerta2 and the wait notice Tfrmaviso. The dialogs
 * are modal, so each test queues its answer first with teste::responde or respondeTeclas, and the
 * queued keys or clicks act on the dialog once it opens. dialogosVistos records each dialog's
 * class, title and texts for the checks. Kind 0 behaves as a message, kind 1 as a confirmation,
 * and kind 2 closes only on Esc, as the tests below check.
 */
#include "app/ualerta.h"
#include "app/ualerta2.h"
#include "app/uaviso.h"
#include "tests/support/modal.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

class Alerta : public ::testing::Test {
protected:
    // Clears the dialogs recorded by earlier tests, so counts and first()/last() refer only to
    // this test.
    void SetUp() override { teste::limpaDialogos(); }
};

TEST_F(Alerta, MessageClosesOnEnterAndOnEscAndAnswersFalse)
{
    // Each key closes a separate kind 0 message, so three dialogs are recorded and each answers
    // false.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Escape)}) {
        teste::respondeTeclas({tecla});
        EXPECT_FALSE(exibealerta(QStringLiteral("Título não encontrado !"), 0));
    }
    ASSERT_EQ(teste::dialogosVistos().size(), 3);
    const auto &d = teste::dialogosVistos().first();
    EXPECT_EQ(d.classe, QStringLiteral("Tfrmalerta"));
    EXPECT_EQ(d.titulo, QStringLiteral("Atenção"));
    // The message is shown with a second line "* * *" that the caller did not pass.
    EXPECT_EQ(d.textos,
              (QStringList{QStringLiteral("Título não encontrado !"), QStringLiteral("* * *")}));
}

TEST_F(Alerta, ConfirmationIsTrueOnlyThroughEnterOrOk)
{
    teste::respondeTeclas({Qt::Key_Return});
    EXPECT_TRUE(exibealerta(QStringLiteral("O título será quitado ?!"), 1));
    teste::respondeTeclas({Qt::Key_Escape});
    EXPECT_FALSE(exibealerta(QStringLiteral("O título será quitado ?!"), 1));
    // Clicking the buttons by object name checks that the mouse gives the same answers as the
    // keys.
    teste::responde(
        [](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btok"))->click(); });
    EXPECT_TRUE(exibealerta(QStringLiteral("O título será quitado ?!"), 1));
    teste::responde(
        [](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btcancela"))->click(); });
    EXPECT_FALSE(exibealerta(QStringLiteral("O título será quitado ?!"), 1));
    // Other keys do nothing; the dialog is still waiting for Enter.
    teste::respondeTeclas({Qt::Key_F5, Qt::Key_A, Qt::Key_Space, Qt::Key_Enter});
    EXPECT_TRUE(exibealerta(QStringLiteral("Confirma ?!"), 1));
}

TEST_F(Alerta, ButtonsShownFollowTheKind)
{
    // Each entry starts opposite to the value expected at the end, so those checks fail unless the
    // handler really ran for that kind.
    bool okVisivel[3] = {true, false, true};
    for (int tipo = 0; tipo < 3; ++tipo) {
        teste::responde([&okVisivel, tipo](QWidget *w) {
            okVisivel[tipo] = w->findChild<QPushButton *>(QStringLiteral("btok"))->isVisible();
            EXPECT_TRUE(w->findChild<QPushButton *>(QStringLiteral("btcancela"))->isVisible());
            if (tipo == 2) // Enter does nothing on kind 2: only Esc closes it
                teste::enviaTecla(w, Qt::Key_Return);
            teste::enviaTecla(w, Qt::Key_Escape);
        });
        // Every kind answers false here because Esc closes each of them.
        EXPECT_FALSE(exibealerta(QStringLiteral("x"), tipo));
    }
    EXPECT_FALSE(okVisivel[0]);
    EXPECT_TRUE(okVisivel[1]);
    EXPECT_FALSE(okVisivel[2]);
}

TEST_F(Alerta, TwoLinesWithAndWithoutTheBoxOfLines)
{
    teste::respondeTeclas({Qt::Key_Return});
    EXPECT_TRUE(
        exibealerta2(QStringLiteral("Linha um"), QStringLiteral("Linha dois"), std::nullopt, 1));
    EXPECT_EQ(teste::dialogosVistos().last().classe, QStringLiteral("Tfrmalerta"));
    EXPECT_EQ(teste::dialogosVistos().last().textos,
              (QStringList{QStringLiteral("Linha um"), QStringLiteral("Linha dois")}));

    QString caixa;
    teste::responde([&caixa](QWidget *w) {
        // The box is read while the dialog is still open, before Enter closes it.
        caixa = w->findChild<QPlainTextEdit *>(QStringLiteral("obs"))->toPlainText();
        teste::enviaTecla(w, Qt::Key_Return);
    });
    EXPECT_TRUE(exibealerta2(QStringLiteral("Títulos"), QStringLiteral("em atraso"),
                             QStringList{QStringLiteral("a"), QStringLiteral("b")}, 1));
    // The list is shown one item per line.
    EXPECT_EQ(caixa, QStringLiteral("a\nb"));
    // Passing a list switches to the dialog class Tfrmalerta2, while std::nullopt kept the plain
    // Tfrmalerta.
    EXPECT_EQ(teste::dialogosVistos().last().classe, QStringLiteral("Tfrmalerta2"));

    // Kind 0: Enter closes like Esc, answering false, and there is no OK button.
    bool okVisivel = true;
    teste::responde([&okVisivel](QWidget *w) {
        okVisivel = w->findChild<QPushButton *>(QStringLiteral("btok"))->isVisible();
        teste::enviaTecla(w, Qt::Key_Return);
    });
    EXPECT_FALSE(exibealerta2(QStringLiteral("a"), QStringLiteral("b"), QStringList{}, 0));
    EXPECT_FALSE(okVisivel);
    teste::respondeTeclas({Qt::Key_Escape});
    EXPECT_FALSE(exibealerta2(QStringLiteral("a"), QStringLiteral("b"), QStringList{}, 1));
}

TEST_F(Alerta, SmallScreensGetTheCompactWindow)
{
    // The second argument is the screen width. 1366 is the smallest width that still gets the
    // normal window; the compact one is 263 pixels narrower and uses 12-point text.
    Tfrmalerta grande(nullptr, 1366);
    Tfrmalerta pequena(nullptr, 1365);
    EXPECT_EQ(grande.width(), Tfrmalerta::larguraNormal);
    EXPECT_EQ(pequena.width(), Tfrmalerta::larguraPequena);
    EXPECT_EQ(grande.width() - pequena.width(), 263);
    EXPECT_EQ(pequena.alerta1->font().pointSize(), 12);
    EXPECT_GT(grande.alerta1->font().pointSize(), 12);
}

TEST_F(Alerta, WaitNoticeShowsWithoutWaitingAndGoesOnClose)
{
    // mostra returns at once with the notice already visible, so no dialog answer needs to be
    // queued.
    QPointer<Tfrmaviso> aviso =
        Tfrmaviso::mostra(QStringLiteral("Calculando lançamentos..."), QStringLiteral("Aguarde..."),
                          QStringLiteral("* * *"));
    ASSERT_FALSE(aviso.isNull());
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_EQ(aviso->windowTitle(), QStringLiteral("A  T  E  N  Ç  Ã  O"));
    EXPECT_EQ(aviso->avisar->text(), QStringLiteral("Aguarde..."));
    aviso->close();
    // Closing only schedules the deletion. Delivering the posted DeferredDelete events carries it
    // out, after which the QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(aviso.isNull());
}

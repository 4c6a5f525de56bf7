/*
 * GUI tests of the shifts window Tfrmturnos, run on SQLite over the data from preparaturnos and
 * preparaimpressora, with the clock fixed at 20/05/2024 19:45:12. They drive the window by keys
 * and clicks and read the results from the window's widgets, from the shared dm().tblpdv, and
 * straight from the database. Modal dialogs are answered in advance: teste::responde and
 * respondeTeclas queue answers that run as each dialog appears, in queue order. mensagensVistas
 * and dialogosVistos then show what came up. Printouts go to a local listener or a print queue and
 * are compared byte by byte with files under TESOREL_FONTES.
 */
#include "app/umenu.h"
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grade.h"
#include "shifts/uturnos.h"
#include "tests/shifts/dadosturnos.h"
#include "tests/support/ambiente.h"
#include "tests/support/escuta.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

TESOREL_MODULO(shifts);

using tesorel::store::Engine;
using tesorel::store::Tabela;

namespace {

using teste::ativa;

// A file that fails to open is recorded as a non-fatal failure. readAll then returns an empty
// array, so the byte comparison fails instead of the test stopping here.
QByteArray esperado(const char *nome)
{
    QFile f(qEnvironmentVariable("TESOREL_FONTES") + QStringLiteral("/tests/shifts/esperado/") +
            QLatin1String(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return f.readAll();
}

// Answers the next password window: user, Enter, password, Enter.
void entra(const QString &usuario, const QString &senha)
{
    // The answer is queued, not run now, so entra must come before the action that opens the
    // password window.
    teste::responde([usuario, senha](QWidget *w) {
        teste::digita(w, usuario);
        teste::enviaTecla(w, Qt::Key_Return);
        teste::digita(w, senha);
        teste::enviaTecla(w, Qt::Key_Return);
    });
}

class JanelaTurnos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dialogs left over from an earlier test would otherwise show up in this test's
        // dialogosVistos and mensagensVistas.
        teste::limpaDialogos();
        // A fixed clock makes the closing date and hour known (20/05/2024 19:45:12). It also makes
        // the date boxes' fallbacks fall in May 2024.
        fixarelogio(QDateTime(QDate(2024, 5, 20), QTime(19, 45, 12)));
        amb = std::make_unique<teste::Ambiente>(Engine::SQLite);
        teste::preparaturnos(*amb);
        teste::preparaimpressora(*amb, true);
        amb->cria();
        // The session is rebuilt so that settings such as pedirsenha changed by one test do not
        // carry into the next. quementrou 1 is the ADMIN employee.
        sessao() = Tsessao();
        sessao().quementrou = 1;
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion, so the clock is always released.
        soltarelogio();
    }

    // This reads the current row of the shared tblpdv, which both the list and the summary move.
    static qint64 atual() { return dm().tblpdv->value(u"numero").toLongLong(); }
    // The value comes from the database, not from the window's table, so it shows what the window
    // actually wrote. The column name is pasted into the SQL, so only literal names are passed.
    QVariant campoPdv(const char *campo, int numero)
    {
        return amb->banco().scalar(QStringLiteral("SELECT ") + QLatin1String(campo) +
                                       QStringLiteral(" FROM pdv WHERE numero=?"),
                                   {numero});
    }
    // The summary of a shift, as Enter on the list shows it.
    static void resumoDe(Tfrmturnos &f, qint64 numero)
    {
        // Page 0 is the list and page 1 the summary. An ASSERT failing here only leaves this
        // helper; the calling test carries on.
        f.paginas->setCurrentIndex(0);
        ASSERT_TRUE(dm().tblpdv->gotoKey(numero));
        teste::enviaTecla(f.lista->grade, Qt::Key_Return);
        ASSERT_EQ(f.paginas->currentIndex(), 1);
    }
    void impressora(const QString &nome)
    {
        // This takes either a socket URL or a print queue name. The window prints wherever this
        // setting of the workstation points.
        amb->local().exec(QStringLiteral("UPDATE path SET TA_Nome_Impressora_80mm=?"), {nome});
    }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

TEST_F(JanelaTurnos, OpensOnTheLastShiftAndTheSummaryKeepsItsShift)
{
    Tfrmturnos f;
    ativa(&f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Turnos fechados"));
    EXPECT_EQ(f.edtdti->text(), QStringLiteral("01/01/1800"));
    EXPECT_EQ(f.edtdtf->text(), QStringLiteral("31/12/2099"));
    // The current row is 14, the highest number, and not shift 11, whose opening on 20/05 is the
    // latest.
    EXPECT_EQ(atual(), 14);
    EXPECT_TRUE(f.lista->grade->hasFocus());
    EXPECT_EQ(f.paginas->tabText(0), QStringLiteral("&1 - Turnos"));

    // Closed shifts in green; the open one in the grid's own colour.
    const QAbstractItemModel *m = f.lista->grade->model();
    EXPECT_EQ(m->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    // Row 1 is shift 11, the only one still open, so no foreground colour is set.
    EXPECT_FALSE(m->index(1, 0).data(Qt::ForegroundRole).isValid());

    resumoDe(f, 10);
    // Traced from shift 10's rows: entries 50+30=80; exits 20 from the withdrawal alone, since the
    // change is left out; balance 80-20=60; sales 50 from the status-1 row; other 30-20=10;
    // cancellations 2, worth 12+8=20.
    const QList<std::pair<tesorel::ui::Campo *, const char *>> figuras = {
        {f.edtdataabertura, "02/05/2024"},
        {f.edthoraabertura, "08:00:00"},
        {f.edtentradas, "80,00"},
        {f.edtsaidas, "20,00"},
        {f.edtsaldo, "60,00"},
        {f.edtvendas, "50,00"},
        {f.edtoutras, "10,00"},
        {f.edtqtdecancelamentos, "2"},
        {f.edtcancelamentos, "20,00"}};
    for (const auto &[caixa, texto] : figuras) {
        EXPECT_EQ(caixa->text().trimmed(), QLatin1String(texto))
            << caixa->objectName().toStdString();
        EXPECT_TRUE(caixa->isReadOnly());
    }
    // There are two forms (DINHEIRO, PIX) and three operations (statuses 1, 2 and 21), taken from
    // the four pdv1 rows of shift 10.
    EXPECT_EQ(f.dbgridformas->model()->rowCount(), 2);
    EXPECT_EQ(f.dbgridoperacoes->model()->rowCount(), 3);
    EXPECT_EQ(f.dbgridmovimentos->model()->rowCount(), 3); // the change is not listed
    EXPECT_TRUE(f.cbimprimeoperacoes->isChecked());
    EXPECT_FALSE(f.cbimprimelancamentos->isChecked());

    // Esc in a summary grid: back on the list, on the same shift; and again from another one.
    teste::enviaTecla(f.dbgridmovimentos, Qt::Key_Escape);
    EXPECT_EQ(f.paginas->currentIndex(), 0);
    EXPECT_EQ(atual(), 10);
    EXPECT_TRUE(f.isVisible());
    // Shift 12 has no movement rows, so its totals show as zero.
    resumoDe(f, 12);
    EXPECT_EQ(f.edtentradas->text().trimmed(), QStringLiteral("0,00"));
    f.btvolta->click();
    EXPECT_EQ(atual(), 12);
    EXPECT_TRUE(teste::dialogosVistos().isEmpty());
}

TEST_F(JanelaTurnos, AdministrativeClosingAlwaysAsksThePassword)
{
    // Even with passwords turned off in the session, the closing button still opens the password
    // window.
    sessao().pedirsenha = false; // passwords off: this prompt is shown all the same
    Tfrmturnos f;
    ativa(&f);
    resumoDe(f, 11);

    // Answers run in queue order: Escape cancels the password window, then Return dismisses the
    // refusal message that follows.
    teste::respondeTeclas({Qt::Key_Escape}); // the prompt, cancelled
    teste::respondeTeclas({Qt::Key_Return}); // the refusal
    f.btfechar->click();
    EXPECT_EQ(teste::mensagensVistas().last(),
              QStringLiteral("Operador não autorizado a realizar a operação !"));
    EXPECT_EQ(teste::dialogosVistos().first().classe, QStringLiteral("Tfrmsenha"));
    // After the refusal, neither fechou nor obs has been written.
    EXPECT_FALSE(campoPdv("fechou", 11).toBool());
    EXPECT_TRUE(campoPdv("obs", 11).isNull());

    // From the keyboard: the options and buttons under the grids, in a chain.
    entra(QStringLiteral("ADMIN"), QStringLiteral("1"));
    f.cbimprimeoperacoes->setFocus();
    // Three Downs from the first option must land on the closing button. If a widget is added to
    // or removed from that chain, this count changes.
    teste::enviaTeclas(&f, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
    ASSERT_TRUE(f.btfechar->hasFocus());
    teste::enviaTecla(f.btfechar, Qt::Key_Return);
    EXPECT_TRUE(campoPdv("fechou", 11).toBool());
    // aprovado was null for shift 11 and is now written as false by the administrative closing.
    EXPECT_FALSE(campoPdv("aprovado", 11).toBool());
    EXPECT_EQ(campoPdv("obs", 11).toString(), QStringLiteral("FECHAMENTO ADMINISTRATIVO - ADMIN"));
    // Back on the list, the same shifts, the same one selected, now drawn as closed.
    EXPECT_EQ(f.paginas->currentIndex(), 0);
    EXPECT_EQ(atual(), 11);
    const QAbstractItemModel *m = f.lista->grade->model();
    // The list still holds all four shifts, because closing does not drop shift 11 from the
    // unfiltered list.
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    // Column 3 now holds the closing date taken from the fixed clock.
    EXPECT_EQ(m->index(1, 3).data().toString(), QStringLiteral("20/05/2024"));
}

TEST_F(JanelaTurnos, FilterBoxesTheirKeysAndTheOperatorLookUp)
{
    Tfrmturnos f;
    ativa(&f);
    teste::enviaTecla(f.lista->grade, Qt::Key_F10);
    ASSERT_TRUE(f.edtdti->hasFocus());

    // A date box left with no date gets the first (or last) day of this month.
    f.edtdti->setText(QStringLiteral("31/02/2024"));
    teste::enviaTecla(f.edtdti, Qt::Key_Return);
    EXPECT_EQ(f.edtdti->text(), QStringLiteral("01/05/2024"));
    EXPECT_TRUE(f.edtdtf->hasFocus());
    f.edtdtf->clear();
    // An emptied end box gets 31/05/2024, the last day of May.
    teste::enviaTecla(f.edtdtf, Qt::Key_Up);
    EXPECT_EQ(f.edtdtf->text(), QStringLiteral("31/05/2024"));
    teste::enviaTecla(f.edtdti, Qt::Key_Down);
    teste::enviaTecla(f.edtdtf, Qt::Key_Down);
    ASSERT_TRUE(f.edtatendente->hasFocus());

    // An operator nobody is: said, both boxes emptied, the focus stays.
    teste::respondeTeclas({Qt::Key_Return});
    teste::digita(f.edtatendente, QStringLiteral("9"));
    teste::enviaTecla(f.edtatendente, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O atendente solicitado não foi encontrado !")});
    EXPECT_TRUE(f.edtatendente->text().isEmpty());
    EXPECT_TRUE(f.edtatendente->hasFocus());
    // "0" opens the employees' look-up; a cancelled one changes nothing.
    teste::limpaDialogos();
    // Escape cancels the employees' look-up, so no name is filled in.
    teste::respondeTeclas({Qt::Key_Escape});
    teste::digita(f.edtatendente, QStringLiteral("0"));
    teste::enviaTecla(f.edtatendente, Qt::Key_Return);
    EXPECT_EQ(teste::dialogosVistos().first().classe, QStringLiteral("Tfrmbuscafunc"));
    EXPECT_TRUE(f.edtnomeatendente->text().isEmpty());
    f.edtatendente->setText(QStringLiteral("7"));
    teste::enviaTecla(f.edtatendente, Qt::Key_Return);
    EXPECT_EQ(f.edtnomeatendente->text(), QStringLiteral("MARIA CAIXA"));
    ASSERT_TRUE(f.edtterminal->hasFocus());

    // The terminal box refuses the double quote; Enter goes on to "&Aplicar", which applies.
    teste::digita(f.edtterminal, QStringLiteral("CA\"IXA"));
    EXPECT_EQ(f.edtterminal->text(), QStringLiteral("CAIXA"));
    teste::enviaTecla(f.edtterminal, Qt::Key_Return);
    ASSERT_TRUE(f.btaplica->hasFocus());
    teste::enviaTecla(f.btaplica, Qt::Key_Return);
    EXPECT_TRUE(f.lista->grade->hasFocus());
    // Three filters meet here. May covers shifts 10, 11 and 14; operator 7 covers 10, 12 and 14;
    // terminals starting with CAIXA cover 10 and 11. Only shift 10 is in all three.
    EXPECT_EQ(f.lista->grade->model()->rowCount(), 1); // shift 10: May, operator 7, CAIXA...
    EXPECT_EQ(atual(), 10);

    // Esc in a filter box goes back to the list.
    f.edtterminal->setFocus();
    teste::enviaTecla(f.edtterminal, Qt::Key_Escape);
    EXPECT_TRUE(f.lista->grade->hasFocus());
    EXPECT_TRUE(f.isVisible());

    // Nothing listed: nothing to summarise.
    teste::limpaDialogos();
    // No terminal starts with ZZZ, so the list is empty. The queued Return dismisses the message
    // that Enter on the grid then shows.
    f.edtterminal->setText(QStringLiteral("ZZZ"));
    f.btaplica->click();
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.lista->grade, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("Não há fechamento para calcular !")});
    EXPECT_EQ(f.paginas->currentIndex(), 0);

    // Esc on the list closes the window, its tables and keeps its layout.
    teste::enviaTecla(f.lista->grade, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(dm().tblpdv->isActive());
    EXPECT_FALSE(dm().tblpdv1->isActive());
    // gridturnoscad is written in the working directory when the window closes.
    EXPECT_TRUE(QFile::exists(QStringLiteral("gridturnoscad")));
}

TEST_F(JanelaTurnos, SummaryPrintsOnTheTerminalPrinterOrSaysItIsNotThere)
{
    teste::Escuta escuta;
    ASSERT_TRUE(escuta.ativa());
    // A socket URL sends the raw bytes straight to the local listener's port.
    impressora(QStringLiteral("socket://127.0.0.1:%1").arg(escuta.porta()));
    Tfrmturnos f;
    ativa(&f);
    resumoDe(f, 10);
    // The printout walks the totals without moving the rows their grids show.
    f.dbgridoperacoes->setFocus();
    // The operations grid is moved to row 1 so the test can check that printing leaves the row
    // there.
    teste::enviaTecla(f.dbgridoperacoes, Qt::Key_Down);
    ASSERT_EQ(f.dbgridoperacoes->currentIndex().row(), 1);
    f.btimprimir->click();
    // recebe waits up to 10000 ms. value_or turns a timeout into an empty array, which then fails
    // the comparison.
    EXPECT_EQ(escuta.recebe(10000).value_or(QByteArray()), esperado("resumo_modelo.prn"));
    EXPECT_EQ(f.dbgridformas->currentIndex().row(), 0);
    EXPECT_EQ(f.dbgridoperacoes->currentIndex().row(), 1);

    // With the model cleared and the options swapped, the output must match resumo_sem_modelo.prn.
    // The byte test builds that file with the same choices.
    amb->local().exec(QStringLiteral("UPDATE path SET TA_Impressora_modelo=NULL"));
    f.cbimprimeoperacoes->setChecked(false);
    f.cbimprimelancamentos->setChecked(true);
    teste::enviaTecla(&f, Qt::Key_I, Qt::AltModifier);
    QTest::qWait(300); // a mnemonic clicks the button a moment later, as a press shows
    EXPECT_EQ(escuta.recebe(10000).value_or(QByteArray()), esperado("resumo_sem_modelo.prn"));
    EXPECT_TRUE(teste::dialogosVistos().isEmpty());

    // Nothing listens on portaFechada's port, so printing fails. The queued Return dismisses the
    // message.
    impressora(QStringLiteral("socket://127.0.0.1:%1").arg(teste::portaFechada()));
    teste::respondeTeclas({Qt::Key_Return});
    f.btimprimir->click();
    EXPECT_EQ(teste::mensagensVistas(), QStringList{QStringLiteral("Impressora não encontrada")});
}

TEST_F(JanelaTurnos, TheSummaryReachesThePrinterThroughTheSpooler)
{
    const teste::Cups cups = teste::cupsDoTeste();
    EXIGE_CUPS(cups);
    // The listener binds the port that the test's print queue delivers to, so the job reaches it
    // through the spooler.
    teste::Escuta escuta(cups.portaEscuta);
    ASSERT_TRUE(escuta.ativa());
    impressora(cups.fila);
    Tfrmturnos f;
    ativa(&f);
    resumoDe(f, 10);
    f.btimprimir->click();
    // recebe is called with no timeout, so its own default wait applies.
    const auto recebido = escuta.recebe();
    ASSERT_TRUE(recebido.has_value()) << "the queue never sent the job";
    EXPECT_EQ(*recebido, esperado("resumo_modelo.prn"));
}

TEST_F(JanelaTurnos, F9OpensTheShiftsForCode224)
{
    // Registering the module makes F9 resolve to it. Its access code 224 matches the access row
    // prepared for employee 1.
    tesorel_registra_shifts();
    const Tmodulo *m = moduloregistrado(Qt::Key_F9);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->acesso, 224);
    // The window made by janela(nullptr) is owned here and deleted at the end of the test.
    std::unique_ptr<QDialog> janela(m->janela(nullptr));
    EXPECT_NE(qobject_cast<Tfrmturnos *>(janela.get()), nullptr);
    // This replaces the F9 entry with access 0 and no window, so the registration does not carry
    // into later tests.
    registramodulo(Qt::Key_F9, 0, nullptr);
}

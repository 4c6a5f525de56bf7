// Every test program starts here: a QApplication on the offscreen platform, Qt warnings turned into
// test failures, and a scratch working folder so that files the code writes never land in the tree.
#include "tests/support/modal.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool mensagemInofensiva(const QString &msg)
{
    // The offscreen platform cannot do some window-manager things; those warnings say nothing about
    // us.
    static const char *const inofensivas[] = {
        "This plugin does not support",
        "propagateSizeHints",
        "QFont::",
        "Populating font family aliases",
    };
    for (const char *s : inofensivas)
        if (msg.contains(QLatin1String(s)))
            return true;
    return false;
}

void manipulador(QtMsgType tipo, const QMessageLogContext &, const QString &msg)
{
    if ((tipo == QtWarningMsg || tipo == QtCriticalMsg || tipo == QtFatalMsg) &&
        !mensagemInofensiva(msg)) {
        if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
            ADD_FAILURE() << "Qt: " << msg.toStdString();
        else
            fprintf(stderr, "Qt: %s\n", qPrintable(msg));
        return;
    }
    if (tipo != QtDebugMsg)
        fprintf(stderr, "%s\n", qPrintable(msg));
}

// Every test ends with the answers it queued used up: one left over means a dialog it expected
// never opened. Said here once for every test program.
class Respostas : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (const int n = teste::respostasPendentes(); n > 0) {
            ADD_FAILURE() << n << " answer(s) queued for dialogs that never opened";
            teste::limpaDialogos();
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    qInstallMessageHandler(manipulador);

    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path())) {
        fprintf(stderr, "no scratch folder\n");
        return 2;
    }
    teste::instalaRespondedor();
    ::testing::UnitTest::GetInstance()->listeners().Append(new Respostas);
    const int rc = RUN_ALL_TESTS();
    QDir::setCurrent(QDir::tempPath());
    return rc;
}

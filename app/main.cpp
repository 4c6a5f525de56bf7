#include "app/ualerta.h"
#include "app/umenu.h"
#include "app/uprinc.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "data/udmr.h"
#include "platform/ui/guarded_application.h"
#include "platform/ui/look.h"
#include "suite/udmacbr.h"

int main(int argc, char **argv)
{
    tesorel::ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tesorel"));
    tesorel::ui::applyLook(app);
    tesorel::ui::GuardedApplication::setErrorHandler([](const QString &mensagem) {
        QApplication::beep();
        exibealerta(mensagem, 0);
    });

    // Every module puts its window on its key, and fills the hooks of the windows below it.
    registramodulos();
    Tfrmprinc frmprinc;
    // The data module connects as it is created; an error is shown and the start-up goes on, to
    // stop at its own checks.
    Tdm dm(pastatrabalho());
    if (!dm.erroabertura().isEmpty())
        exibealerta(dm.erroabertura(), 0);
    Tdmr dmr;
    Tdmacbr dmacbr;

    frmprinc.show();
    return QApplication::exec();
}

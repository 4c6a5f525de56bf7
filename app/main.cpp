#include "app/ualerta.h"
#include "common/ufuncoes.h"
#include "platform/ui/guarded_application.h"
#include "platform/ui/look.h"

#include <QTextStream>

int main(int argc, char **argv)
{
    tesorel::ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tesorel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tesorel"));
    tesorel::ui::applyLook(app);
    tesorel::ui::GuardedApplication::setErrorHandler(
        [](const QString &mensagem) { exibealerta(mensagem, 0); });

    QTextStream(stdout) << "Tesorel v. " << versaoprograma() << '\n';
    return 0;
}

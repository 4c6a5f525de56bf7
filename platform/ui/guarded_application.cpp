/*
 * Catches any exception thrown while Qt delivers an event and passes its message to one handler
 * shared by the whole process, or to qCritical when no handler is set.
 */
#include "platform/ui/guarded_application.h"

#include <exception>

namespace tesorel::ui {

namespace {
std::function<void(const QString &)> &errorHandler()
{
    // A function-local static, set by the static setErrorHandler.
    static std::function<void(const QString &)> h;
    return h;
}
} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Erro inesperado");
    }
    if (errorHandler())
        errorHandler()(message);
    else
        qCritical("%s", qUtf8Printable(message));
    // After an exception, the event counts as not handled.
    return false;
}

void GuardedApplication::setErrorHandler(std::function<void(const QString &)> handler)
{
    errorHandler() = std::move(handler);
}

} // namespace tesorel::ui

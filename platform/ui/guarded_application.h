#pragma once

#include <QApplication>
#include <functional>

namespace tesorel::ui {

// An exception must never cross the event loop and end the program: whatever a handler throws is
// caught here and shown to the user as a message.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows the message of an exception that reached the event loop.
    static void setErrorHandler(std::function<void(const QString &)> handler);
};

} // namespace tesorel::ui

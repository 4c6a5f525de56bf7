#pragma once

#include <QWidget>

class QLabel;

// A small wait notice shown, without waiting for the user, while a long calculation runs.
class Tfrmaviso : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmaviso(QWidget *parent = nullptr);

    QLabel *Aviso;
    QLabel *avisar;
    QLabel *avisar1;

    // Shows a notice at once (pending paints run) and returns it; the caller closes it, which
    // destroys it.
    static Tfrmaviso *mostra(const QString &aviso, const QString &linha1, const QString &linha2,
                             QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

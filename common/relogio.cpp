/*
 * A static moment, valid only while frozen by fixarelogio, replaces the system time in agora and
 * hoje.
 */
#include "common/relogio.h"

namespace {
QDateTime &fixado()
{
    static QDateTime momento;
    return momento;
}
} // namespace

QDateTime agora()
{
    const QDateTime &f = fixado();
    return f.isValid() ? f : QDateTime::currentDateTime();
}

QDate hoje()
{
    return agora().date();
}

void fixarelogio(const QDateTime &momento)
{
    fixado() = momento;
}

void soltarelogio()
{
    fixado() = QDateTime();
}

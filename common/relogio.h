#pragma once

#include <QDate>
#include <QDateTime>

// The program's only clock: "today" and "now" come from here so that tests can fix them.
QDate hoje();
QDateTime agora();

// For tests: freeze the clock at a moment, or let it run from the system again.
void fixarelogio(const QDateTime &momento);
void soltarelogio();

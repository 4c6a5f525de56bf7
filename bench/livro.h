#pragma once
// What the money benchmarks share: the PostgreSQL server of the run and a workspace ("book")
// per engine, made once by the setup tool and filled by the benchmark's own statements.
#include "platform/store/database.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>

namespace bench {

// The server named by TESOREL_PG; an empty host when there is none.
tesorel::store::ConnectionSettings servidorPg();

// The workspace in `pasta` for the engine, made on the first run: the setup tool builds it (on
// PostgreSQL in the database `banco`, created when missing), then `comandos` fill it in one
// transaction and the statistics are refreshed. A "pronto" mark keeps it for later runs.
QString preparalivro(tesorel::store::Engine motor, const QString &pasta, const QString &banco,
                     const std::function<QStringList(tesorel::store::Engine)> &comandos);

inline double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace bench

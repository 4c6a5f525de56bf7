#pragma once

// The forecast's small book, shared by the logic and the window tests: two accounts, three open
// receivables, two open payables, and rows that must count nowhere.
#include "tests/support/ambiente.h"

#include <QDate>
#include <QList>
#include <memory>

namespace teste {

inline const QDate diaprevisao(2024, 5, 20);

// Today is fixed at `diaprevisao`; the caller creates the data modules.
std::unique_ptr<Ambiente> livroprevisao(Engine motor);

// The total over 10 days, by hand: cash 800 + 500, receivables 300 (overdue) today, 150 on the
// 22nd, 400 on the 30th, payables 1500 on the 21st and 200 on the 25th: the lowest point is the
// 25th (50), below the day of the large payable (100).
inline QList<double> totalprevisto()
{
    return {1600, 100, 250, 250, 250, 50, 50, 50, 50, 50, 450};
}

} // namespace teste

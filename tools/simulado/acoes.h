#pragma once

// What a workstation does to the money of the shop, through the very logic its windows call: the
// actions of the workstation drill and of the tests that run several workstations at once. Each
// reads what it acts on as a window would (the list's row), may wait as a user would before
// confirming, and answers how it ended.
#include <QString>
#include <QStringList>

enum class Tfim { ok, recusa, erro };

struct Tresultado {
    Tfim fim = Tfim::ok;
    QString mensagem;
    QString detalhe; // what was written (for the journal): an amount, a value
};

namespace simulado {

// How much of the corrected value a settlement receives.
enum class Tparte { total, parcialcomsaldo, parcialsemsaldo };

// `espera` milliseconds pass between reading the title (the window opening) and confirming.
Tresultado quitacr(qint64 nro, Tparte parte, int espera);
// Marks the titles, settles the marked ones of a list of just those (as F6 with marks), unmarks.
Tresultado quitamarcados(const QList<qint64> &nros, int espera);
Tresultado estornacr(qint64 nro, int espera);
// Sets one of the title's fields ("descricao", "tolerancia", "jurop", "multap") to `valor`
// through the entry window's save.
Tresultado editacr(qint64 nro, const QString &campo, const QString &valor, int espera);
Tresultado quitacp(qint64 nro, int espera);
Tresultado estornacp(qint64 nro, int espera);
Tresultado transfere(double valor, int contasaida, int contaentrada);

// One command line of a script ("quitacr 5 total 0", "quitamarcados 1,2,3 0", "quitacp 7 0",
// "estornacr 5 0", "estornacp 7 0", "editacr 5 descricao TEXTO 0", "transfere 10,00 1 2").
Tresultado comando(const QString &linha);

// "ok", "recusa: …" or "erro: …", one line.
QString texto(const Tresultado &r);

} // namespace simulado

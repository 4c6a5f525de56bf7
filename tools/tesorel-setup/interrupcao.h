#pragma once

#include <QString>

// A setup runs for minutes on a large demo: Ctrl-C, a closed terminal or a shutdown must not leave
// half a database behind. The first such signal asks the setup to stop at the next row or step,
// where it undoes what it did; a second one ends the program at once.
void tratainterrupcoes();
// Once the setup is committed: signals end the program at once again.
void terminainterrupcoes();
// Throws Terro when a signal asked the setup to stop.
void verificainterrupcao();

// For the tests: TESOREL_SETUP_PARADA=ponto stops the setup at that point as a kill would
// (SIGKILL), and ponto:TERM sends it the signal a shutdown sends.
void pontodeparada(const QString &ponto);

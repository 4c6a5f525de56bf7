#pragma once

#include "tools/tesorel-setup/opcoes.h"

#include <QTextStream>

// Creates the shared database and the workstation's own, loads the municipalities, the company row,
// the first users and, when asked, the demo data; reports what it did on `saida`. Throws Terro with
// the reason when it cannot; then it leaves nothing half made behind (tables it created are
// dropped, files it created are removed).
void instala(const Opcoes &opcoes, QTextStream &saida);

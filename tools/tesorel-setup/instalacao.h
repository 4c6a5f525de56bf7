#pragma once

#include "tools/tesorel-setup/opcoes.h"

#include <QTextStream>

// Creates the shared database and the workstation's own, loads the municipalities, the company row,
// the first users and, when asked, the demo data; reports what it did on `saida`. Throws Terro with
// the reason when it cannot (or when a signal asked it to stop). Each database is written in one
// transaction that ends with the setup's completion mark, so a setup that fails, is stopped or is
// killed changes nothing (files it created are removed when it can).
void instala(const Opcoes &opcoes, QTextStream &saida);

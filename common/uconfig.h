#pragma once

#include <QString>

// Settings a shop may change without touching the tables: the key in "tesorel.ini" of the working
// folder (e.g. "webservice/host"), overridden by the environment variable TESOREL_ + the key in
// upper case with "/" as "_" (TESOREL_WEBSERVICE_HOST); the default otherwise.
QString configuracao(const QString &chave, const QString &padrao);
int configuracaoInteira(const QString &chave, int padrao);

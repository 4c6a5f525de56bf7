#pragma once

// The free-text notes of titles and cash rows: files of the data folder's "documentos", kept
// through the suite's file server, their lines ended by CR LF.
#include <QString>

QString arquivonotacr(qint64 nro); // "obscr_" + number + ".txt"
QString arquivonotacx(qint64 nro); // "obscx_" + number + ".txt"

// The file's text as a memo shows it: lines ended by "\n", without the last line's end.
QString lenota(const QString &arquivo);
QString lenotacr(qint64 nro);
// The memo's text as the file keeps it.
QString textodanota(const QString &memo);
// Writes the note; throws Terro when it could not be written.
void gravanota(const QString &texto, const QString &arquivo);

#pragma once

#include "app/urelatorio.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Plain-text documents on the shop's receipt and document printers. A printer that cannot be
// opened is said with "Impressora não encontrada" and nothing is printed.

// The file's bytes, unchanged, to the document printer ("path".porta_etiquetadora).
bool imprimeraw(const QString &arquivo);
// Each line and CR LF to the terminal printer: the one named, or "path".TA_Nome_Impressora_80mm.
bool imprimeterminal(const QStringList &linhas, const QString &impressora);
bool imprimeterminal(const QList<QByteArray> &linhas, const QString &impressora);
// A terminal receipt: the company heading when asked, the lines between "=" rules, the model's
// feed, cutter and drawer.
bool imprimecupom(const QStringList &linhas, const QString &impressora, const QString &modelo,
                  bool comCabecalho);

// Where a report goes: where "path".preview says (the preview when on, else the printer), or
// always the preview (the reports that are only looked at), or always the printer.
enum class Tdestino { conforme, visualizacao, impressora };

// Prints the template with the company heading of "sistema", printed now: to the preview, from
// which the user may print, or straight to the default printer. What stops it (no printer, a bar
// code that cannot be drawn) is said to the user, and nothing is printed; false then.
bool imprimerelatorio(const Trelatorio &relatorio, Tdestino destino = Tdestino::conforme);

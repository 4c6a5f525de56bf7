#pragma once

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

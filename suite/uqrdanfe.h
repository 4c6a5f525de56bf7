#pragma once

// The DANFE of an NF-e in portrait A4: receipt stub, emitter, document and key with its Code 128
// bar code, operation and protocol, recipient, bills, tax totals, carrier, one line per item, and
// the additional data. The header blocks repeat on every sheet; the recipient, totals and carrier
// are on the first.
#include "platform/report/report.h"
#include "suite/unfe.h"
#include "suite/unfexml.h"

// Left and right margins from the component.
tesorel::report::Report Tqrdanfe(const Tnfe &nfe, const Tcomponentenfe &componente);

// An amount of the XML ("1234.5") in the Brazilian way with that many decimals ("1.234,50"); empty
// for an empty text.
QString valornfe(const QString &valor, int casas = 2);
// "000.000.123"
QString numeronfe(const QString &nNF);

#pragma once

// The DANFE of a purchase's NF-e on screen.
#include <QVariant>

// "Ver movimento" of a payable whose `compra` is given: the DANFE in the preview, or the message of
// what is missing (no purchase, no file named, no invoice loaded). False when nothing was shown.
bool vermovimento(const QVariant &compra);

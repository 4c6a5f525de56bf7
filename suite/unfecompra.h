#pragma once

// The NF-e behind a payable: its purchase's XML file, kept in the data folder's "xml\compras" and
// read through the file-server client, loaded for its DANFE.
#include "suite/unfexml.h"

#include <QString>
#include <QVariant>

enum class Tsituacaocompra {
    semcompra,   // the title names no purchase
    semarquivo,  // the purchase names no file
    naocarregou, // no invoice could be loaded from the file
    carregou,
};

struct Tnfecompra {
    Tsituacaocompra situacao = Tsituacaocompra::semcompra;
    QString arquivo;
    Tnfe nfe;
    QString erro; // why nothing could be loaded
};

// The purchase's folder: pastadados() + "\xml\compras".
QString pastaxmlcompras();

// The user's message for each situation but carregou.
QString mensagemcompra(Tsituacaocompra situacao);

// Text read as the code page the suite's files are in, whose bytes are in fact UTF-8 (as NF-e
// files are), read again as UTF-8; any other text as it is.
QString textoutf8(const QString &texto);

// Finds the purchase's file ("compra".Arquivo_XML of that number) and loads it. A title without a
// purchase is a null or zero `compra`. A file name that is not a bare name is not followed.
Tnfecompra nfedacompra(const QVariant &compra);

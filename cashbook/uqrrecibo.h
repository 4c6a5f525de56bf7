#pragma once

// The page receipt of the cash book: the company, the receipt's title and date, the printing
// time, the receipt's lines (framed for a transfer) and the place for the stamp.
#include "app/urelatorio.h"

class Tqrrecibocaixa : public Trelatorio {
public:
    Tqrrecibocaixa(const tesorel::report::CompanyHeading &empresa, const QString &titulo,
                   const QString &data, const QStringList &linhas, bool moldura = false);
};

// "RECIBO DE TRANSFERENCIA DE VALORES" with the transfer's lines in a frame.
class Tqrrecibotransf : public Tqrrecibocaixa {
public:
    Tqrrecibotransf(const tesorel::report::CompanyHeading &empresa, const QString &data,
                    const QStringList &linhas);
};

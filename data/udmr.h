#pragma once

#include "platform/store/database.h"
#include "platform/store/tabela.h"

#include <QObject>

using tesorel::store::Database;
using tesorel::store::Tabela;

// The second data module: tables that live only in memory while the program runs -- the copies of
// a shift and its totals that the shift summary fills, and the city list fetched online.
class Tdmr : public QObject {
    Q_OBJECT
public:
    explicit Tdmr(QObject *parent = nullptr);
    ~Tdmr() override;

    static Tdmr *instancia();

    Database memoria;

    Tabela *cdsturno;      // the shift
    Tabela *cdsmovimentos; // its money movements
    Tabela *cdsitens;      // items (emptied with the others, not filled)
    Tabela *cdsformas;     // totals by form of payment
    Tabela *cdsoperacoes;  // totals by kind of operation
    Tabela *cdscidades;    // the online city list: codigo, cidade, uf

    // Empties the shift summary's tables before a new summary.
    void esvaziaresumo();
};

Tdmr &dmr();

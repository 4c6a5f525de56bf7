#pragma once

#include "platform/store/database.h"
#include "platform/store/tabela.h"

#include <QObject>
#include <QStringList>

using tesorel::store::Database;
using tesorel::store::Tabela;

// The second data module: tables that live only in memory while the program runs -- the copies of
// a shift and its totals that the shift summary fills, the city list fetched online, and the
// lines of a text report.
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
    Tabela *tbllista;      // a text report's lines, in order: descricao

    // Empties the list and fills it with the lines, in order.
    void preenchelista(const QStringList &linhas);

    // Empties the shift summary's tables before a new summary.
    void esvaziaresumo();
};

Tdmr &dmr();

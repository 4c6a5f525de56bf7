#pragma once

#include "platform/store/database.h"

#include <QString>
#include <optional>

// What the command line asks for.
struct Opcoes {
    bool ajuda = false;
    QString pastaTrabalho; // --workdir
    QString pastaDados;    // --dados (local mode; with --pg, the documents folder kept in "path")
    bool servidor = false; // --pg given
    tesorel::store::ConnectionSettings pg;
    QString municipios;  // --municipios; empty: the list built into the program
    int demo = 0;        // --demo [N]: number of parties; 0 = no demo data
    int titulos = 0;     // --titulos N: a money book of N receivable titles; 0 = sized by parties
    int produtos = 0;    // --produtos N: products of the demo; 0 = a quarter of the parties
    bool recria = false; // --recria
};

// Throws Terro with a message for the user when the arguments make no sense.
Opcoes leOpcoes(const QStringList &argumentos);

QString textoAjuda();

inline constexpr int demoPadrao = 300;
inline constexpr int demoMinimo = 10;
inline constexpr int titulosMinimo = 100;
inline constexpr int produtosMinimo = 60;

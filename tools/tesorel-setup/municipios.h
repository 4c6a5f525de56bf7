#pragma once

#include <QList>
#include <QString>

// The IBGE municipality list, as the table "cidades" keeps it.
struct Municipio {
    QString id;       // 7-digit IBGE code
    QString codigouf; // 2-digit state code
    QString uf;
    QString cidade; // upper case, A-Z, digits and single blanks only
};

// Reads the tab-separated list (header "id codigouf uf nome"). path empty: the copy built into the
// program. Throws Terro naming the line of a malformed row.
QList<Municipio> leMunicipios(const QString &caminho);

// "Alta Floresta D'Oeste" -> "ALTA FLORESTA D OESTE": the city search types only letters and
// blanks, so accents go and any other sign becomes a blank.
QString nomeDeBusca(const QString &nome);

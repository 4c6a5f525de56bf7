#pragma once

// The state tax authority's contributor register (NF-e "Consulta Cadastro", layout 2.00), asked
// over SOAP 1.2 with our A1 certificate on both ends of the TLS channel.
//
// Each state's address in each environment is configuration data shipped with the program
// (suite/cadastrosefaz.xml); the setting "nfe/servicos" names a file of the same form that takes
// its place (a state served elsewhere, a changed address, a test service).
#include "suite/unfe.h"

#include <QList>
#include <QString>
#include <QUrl>

// One entry of the answer.
struct Tinfcad {
    QString IE;
    QString CNPJ;
    QString CPF;
    QString UF;
    QString cSit;
    QString xNome;
    QString xFant;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    QString cMun;
    QString xMun;
    QString CEP; // 8 digits, a leading zero put back
};

struct Tretconscad {
    int cStat = 0;
    QString xMotivo;
    QList<Tinfcad> cadastros;
};

// A state's service in an environment.
struct Tservicocadastro {
    QUrl endereco;
    // Some states want the message inside a "consultaCadastro" element.
    bool comOperacao = false;
};

// The service of the UF in that environment; throws Terro when the state has none.
Tservicocadastro servicocadastro(const QString &uf, Tambiente ambiente);

// The request's XML and its SOAP envelope.
QByteArray xmlconscad(const QString &uf, const QString &cnpj);
QByteArray envelopeconscad(const QString &uf, const QString &cnpj, bool comOperacao);

// Reads an answer; throws Terro for a SOAP fault, a body without "retConsCad", bad XML, or a
// status other than 111 and 112 ("cStat - xMotivo").
Tretconscad leretconscad(const QByteArray &resposta);

// The whole query with the component's settings: its UF's address and environment, our
// certificate, its time-out, and its tries for a service that cannot be reached (a refusal or an
// answer is never asked again). Throws Terro with what went wrong.
Tretconscad consultacadastro(const Tcomponentenfe &c, const QString &uf, const QString &cnpj);

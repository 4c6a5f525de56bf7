#pragma once

// The public CNPJ registration of the federal revenue, read through a public service whose address
// is the setting "rfb/endereco" (default https://receitaws.com.br/v1). The service answers
// GET {address}/cnpj/{14 characters} with the registration in JSON ("status" "OK", or "ERROR" and a
// "message"), in the form the public CNPJ services share. A service that asks for a captcha hands
// its picture at GET {address}/captcha (PNG, the session in the "X-Sessao" header) and takes the
// typed text and the session in the query ("captcha", "sessao"); a service without one answers 404
// there.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

QString enderecorfb();

struct Tcaptcha {
    bool exigido = false; // the service gave a picture
    QByteArray png;
    QString sessao;
};

// Throws Terro when the service cannot be reached or answers anything but a picture or 404.
Tcaptcha captcharfb();

struct Trespostarfb {
    bool ok = false;
    QString mensagem; // the service's refusal (a wrong captcha, an unknown CNPJ)
    QString tipo;
    QString razaosocial;
    QString porte;
    QDate abertura;
    QString fantasia;
    QString endereco;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
    QString situacao;
    QString cnae1;
    QStringList cnae2;
    QString email;
    QString telefone;
};

// Reads an answer; texts with double blanks made single. Throws Terro when it is no JSON object.
Trespostarfb lerespostarfb(const QByteArray &json);

// Asks the service for the CNPJ (its 14 characters are sent, the letters of an alphanumeric one
// among them); a refusal comes back with ok false. Throws
// Terro when the service cannot be reached or answers with an error status.
Trespostarfb consultarfb(const QString &cnpj, const QString &captcha, const QString &sessao);

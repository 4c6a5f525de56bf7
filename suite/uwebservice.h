#pragma once

// The suite's web service: a shared register of partners by CNPJ/CPF (PART, CADPART) and postcode
// queries (CEP), each a one-line message in the envelope of suite/uenvelope.h posted to the
// service's port with the file-server client's settings. Failures never reach the user: they end as
// "no data" (an untouched record, `definido` false, or "99999").
//
// Values travel with "&", "<" and ">" as entities, so that no value can end its element early or
// add elements of its own; the same three entities are decoded in the values read back.
#include <QDate>
#include <QString>

// A partner's identity data, shared with the tax-authority queries and the customer record.
struct TCadastro_cliente {
    bool consultou = false;
    bool encontrou = false;
    int codigo = 0;
    QString cnpj;
    QString ie;
    QString im;
    QString cnae;
    QString nome;
    QString fantasia;
    QString endereco;
    QString numero;
    QString complemento;
    QString bairro;
    QString cep;
    int id_cidade = 0;
    QString cidade;
    QString uf;
    QString fone;
    QString email;
    QString email_nfe;
    QString email_financeiro;
    QString placa;
    QString uf_placa;
    QString rntc;
    QDate dt_nascim_abertura;
    QDate dt_baixa;
    QString regime_apuracao;
    QString obs_geral;
    int consult_SEFAZ_cStat = 0;
    QString consult_SEFAZ_Motivo;

    bool operator==(const TCadastro_cliente &) const = default;
};

// The address of a postcode.
struct TEndereco {
    bool definido = false;
    QString cep;
    QString logradouro;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString uf;
    QString latitude;
    QString longitude;

    bool operator==(const TEndereco &) const = default;
};

// The web service's host: the setting "webservice/host", 127.0.0.1 when there is none. The main
// window's host_qel_ws is read from the same setting.
QString hostwebservice();
// The setting "webservice/porta", 19007 when there is none or it is not a port.
quint16 portawebservice();
// "http://" + host + ":" + port; empty when the host cannot stand in an address.
QString enderecowebservice(const QString &host, quint16 porta);

// The five capital letters the key shares with the web service: the setting "webservice/chave"
// (the default when it is not five letters A-Z). A secret: never shown or logged.
QString segredowebservice();
// The request key: Base64 of milliseconds(3) hour(2) minutes(2) seconds(2) + the shared letters +
// year(4) day(2) month(2), from agora(); 32 characters ending "==".
QString chavewebservice();

// "&", "<" and ">" as entities, and back (only those three; anything else stays as it is).
QString valorxml(const QString &valor);
QString valordoxml(const QString &valor);

// PART: on status "OK" fills codigo, cnpj, nome, fantasia, endereco, numero, complemento, bairro,
// cidade, uf, cep, fone and ie (the digits of formataie(ie, uf)) and answers true; otherwise, or
// for an empty CNPJ/CPF (nothing is sent), leaves the record untouched and answers false.
bool consultaparticipante(const QString &cnpj, TCadastro_cliente &cadastro);

// CADPART: the partner code the register answers with, or "99999" when the status is not "OK" or
// the record has no CNPJ/CPF (nothing is sent then).
QString cadastraparticipante(const TCadastro_cliente &cadastro);

// CEP: on status "OK" sets `definido` and the nine fields and answers true; otherwise, or for an
// empty postcode (nothing is sent), sets `definido` false, leaves the rest untouched and answers
// false. The state goes along only when it is one of the 27 state abbreviations.
bool consultacep(const QString &cep, const QString &uf, TEndereco &endereco);

#pragma once

#include "platform/store/database.h"

#include <QDate>
#include <QList>
#include <QString>

class Sorteio;

// The registers every installation starts with (access codes, the administrator, accounts, cost
// centres, forms of payment, the company row) and the document numbers the demo data needs.

struct Usuario {
    int codigo = 0;
    QString nome;
    QString codenome; // empty: cannot sign in
    QString senha;
    QList<int> acessos;
    QString cpf;
    QString telefone;
    int cc = 0;
    double salario = 0;
    double comissao = 0;
};

struct Conta {
    int codigo = 0;
    QString descricao;
    int banco = 0; // 0: not a bank account
    QString nomeBanco;
    QString agencia;
    QString agenciaDigito;
    QString numero;
    QString numeroDigito;
    double entrada = 0;
    double saida = 0;
};

struct Centro {
    int codigo = 0;
    QString descricao;
    bool custo = false;
    double entrada = 0;
    double saida = 0;
};

struct Empresa {
    QString fantasia, razao, cnpj, ie, endereco, nro, complemento, bairro, cidade, uf, cep,
        telefone, email, pagina;
    int filial = 1;
};

struct Contadores {
    qint64 movimento = 0;
    qint64 cr = 0;
    qint64 clientes = 0;
};

// Default accounts and cost centres of the company row.
namespace padrao {
inline constexpr int contaCaixa = 1;
inline constexpr int ccCaixa = 1;
inline constexpr int ccVendas = 2;
inline constexpr int ccCompras = 3;
inline constexpr int ccDespesas = 4;
inline constexpr int ccFinanceiras = 5;
inline constexpr double mora = 1.0;  // percent a month
inline constexpr double multa = 2.0; // percent, once
inline constexpr int tolerancia = 5;
} // namespace padrao

// Every access code the program asks for, in order.
QList<int> codigosAcesso();
// User 1, with every access, the one who sets the rest up.
Usuario administrador(const QString &senha);

Empresa empresaPadrao();
QList<Conta> contasPadrao();
QList<Centro> centrosPadrao();

void gravaAcessos(tesorel::store::Database &db);
void gravaUsuarios(tesorel::store::Database &db, const QList<Usuario> &usuarios, int filial);
void gravaContas(tesorel::store::Database &db, const QList<Conta> &contas);
void gravaCentros(tesorel::store::Database &db, const QList<Centro> &centros);
void gravaFormas(tesorel::store::Database &db);
void gravaSistema(tesorel::store::Database &db, const Empresa &empresa, const Contadores &c);

// 13-digit codes: prefix ("51", "54", "56"), branch in 2 digits, number in 8, EAN-13 check digit.
QString codigo13(const char *prefixo, int filial, qint64 numero);

// Valid numbers drawn at random, unformatted.
QString sorteiaCpf(Sorteio &s);
QString sorteiaCnpj(Sorteio &s);
// A state registration of São Paulo that the state's check accepts, formatted.
QString sorteiaIeSp(Sorteio &s);

// A password of eight upper-case letters and digits from the system's random source.
QString senhaSorteada();

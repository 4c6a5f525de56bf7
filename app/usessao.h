#pragma once

#include <QString>
#include <optional>

// Who is signed in and who did what: the sign-in fields of the main window, which every writing
// window reads to record the operator.
struct Tsessao {
    bool pedirsenha = true;
    int quementrou = 0;
    QString nomequementrou;
    int quem = 0;
    QString nomequem;
    int quemfez = 0;
    QString nomequemfez;
    QString host_qel_ws;
    bool aplicou_filtragem_clientes = false;
};

Tsessao &sessao();

// Does the employee hold the access code ("acessos")?
bool funcionariotemacesso(int funcionario, int acesso);

struct Tautorizado {
    int codigo = 0;
    QString nome;
};
// The employee with that user name and password who holds the code; the texts reach the query as
// bound values, so a quote typed in either is part of the value.
std::optional<Tautorizado> autentica(int acesso, const QString &usuario, const QString &senha);

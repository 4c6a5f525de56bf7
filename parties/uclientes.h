#pragma once

#include <QDate>
#include <QString>

#include "data/uoperacao.h"

struct TCadastro_cliente;

// The rules of the party register that need no screen: search patterns, the filter condition, the
// customer card code, and the writing of a party.

// The word pattern of a typed search: each blank becomes "* ", typed asterisks are dropped, the
// ends are trimmed and a final "*" is added: "MARIA SIL" -> "MARIA* SIL*".
QString padraobusca(const QString &texto);

// The filter of the customer search when no name begins with the text: the pattern searched by
// word in seven columns.
QString filtrobuscacli(const QString &padrao);
// The same for services (description, group, subgroup).
QString filtrobuscaserv(const QString &padrao);

// What the filter window's boxes hold.
struct Tfiltrocli {
    QString nome, fantasia, contato, bairro, cidade, uf, email, profissao, fone, representante, obs,
        busca;
    int clientes = 2;     // 0 customers, 1 not customers, 2 all
    int fornecedores = 2; // 0 suppliers, 1 not suppliers, 2 all
};
// "codigo>0 " followed by the clauses of the filled boxes; every typed value goes through the one
// quoting helper, so a quote, "%" or a condition typed in a box is searched literally. Every box
// matches with and without accents, in either case ("SÃO PAULO" finds "SAO PAULO").
QString condicaofiltro(const Tfiltrocli &f);

// A city's name as the table of cities keeps it: upper case, no accents, other signs as blanks
// ("São João d'Aliança" -> "SAO JOAO D ALIANCA"). The register writes its cities so.
QString chavecidade(const QString &nome);

// A text cut to `tamanho` characters at the end of the last word that fits (at `tamanho` itself
// when the first word alone is longer); a text that fits comes back as it is.
QString cortanapalavra(const QString &texto, int tamanho);

// What a look-up (the suite's register, the tax authorities, the postcode service) gives, in the
// forms the record keeps: the postcode as 99999-999, the e-mail in lower case, the city as the
// list of cities spells it, the number's digits, and texts longer than their column cut at a word.
// Answers the boxes that were cut, each as its label, ": " and the whole text it came with.
QStringList ajustaconsulta(TCadastro_cliente &c);

// "54", the branch in 2 digits, the code in 8 digits and the EAN-13 check digit.
QString idcliente(qint64 codigo, qint64 filial);

// A party as the record window holds it, texts as typed.
struct Tdadoscli {
    QString codigo; // empty for a new party
    QString id;
    QString nome, fantasia, endereco, numero, complemento, bairro, referencia, cep, cidade, uf,
        cnpj, ie, fone, email, email_nfe, email_financeiro, contato, pagina;
    QString datacadastro, dtnascim; // dd/mm/yyyy as typed
    QString pai, mae, conjuge, naturalidade;
    QString limite;
    QString servico_codigo;
    bool servico_cobrar_taxa = true, limitar = false, cliente = true, fornecedor = true,
         alerta = false, bloqueio = false;
    QString codigo_representante;
    QString obs; // the note, kept as a file (and copied into "obs", where the filter looks)
    // False: the party's note stays as it is (the window shows a note the user did not give this
    // party: another party's data found by its CPF/CNPJ).
    bool gravanota = true;
    // The party as the window read it (colunasdocadastro); empty: written whatever it holds now
    // (a new party, or another party found by its CPF/CNPJ that the user chose to update).
    Tlida lido;
};

// The columns of a party the record window reads and writes.
const QStringList &colunasdocadastro();

// Writes the party: a new code from the counter and an insert when `novo`, else an update of the
// row whose code is in `dados.codigo`, in a transaction of its own; then the note file and the
// suite's partner register. The city goes as the list of cities spells it and a postcode of 8
// digits as 99999-999 (`dados` holds them so afterwards). The note also goes into the column "obs", so that the filter window
// finds it by one query instead of reading every note file. Returns the saved code; `dados.codigo`
// and `dados.id` are set. An update with `dados.lido` is written only over the party as read
// (else Tconflito: another workstation changed it). Throws Terro (nothing written) when the
// statement fails.
qint64 salvacli(Tdadoscli &dados, bool novo);

// The statement salvacli runs (insert or update), for a code and the dates already decided.
QString comandosalvacli(const Tdadoscli &dados, bool novo, qint64 codigo, const QDate &cadastro,
                        const QDate &nascimento);

#pragma once

// Bank collection of receivable titles: the shop's agreements with its banks, the slips of its
// titles (each with a "nosso número" drawn from its agreement's own counter), the remittance files
// that register them at the bank, and the return files whose payments settle them.
#include "data/uoperacao.h"
#include "platform/bank/cnab240.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace tesorel::store {
class Tabela;
}

// One agreement, a row of "tesorel_bancos".
struct Tbanco {
    qint64 codigo = 0; // 0: not yet written
    QString descricao;
    std::optional<qint64> conta; // the shop's account ("contas") the money lands in
    tesorel::bank::Agreement acordo;
    QString beneficiario; // as the slip names the shop; "sistema" when empty
    QString cnpj;
    QString localpagamento;
    QString instrucoes;
    QString pastaremessa; // where remittance files go; the working folder when empty
};

QList<Tbanco> bancoscobranca();
// Throws Terro when there is no such agreement.
Tbanco bancocobranca(qint64 codigo);
// The agreement of a title's account; with none for it, the only agreement there is. Throws Terro
// ("Não há convênio de cobrança ...") otherwise.
Tbanco bancodotitulo(const QVariant &conta);
// Writes the agreement (new when codigo is 0) and returns its code; Terro with the reason when the
// bank's layout refuses it. Never touches its counters.
qint64 gravabanco(const Tbanco &b);
// Starts the agreement's "nosso número" so that the next one drawn is at least `proximo` (never
// lower: a number the bank already has must not come again).
void iniciananossonumero(qint64 banco, qint64 proximo);

// The agreement's counters, each drawn in a transaction of its own.
qint64 proximonossonumero(qint64 banco);
qint64 proximaremessa(qint64 banco);

// One slip as it is printed.
struct Tboleto {
    qint64 titulo = 0;
    Tbanco banco;
    qint64 sequencia = 0;
    QString nossonumero; // as printed
    QString codigobarras, linhadigitavel;
    QString documento, descricao;
    QDate emissao, vencimento, processamento;
    double valor = 0;
    double jurop = 0, multap = 0;
    QString pagador, documentopagador, endereco, bairro, cidade, uf, cep;
    QString pix; // the BR Code of the amount; empty without the shop's Pix key
};

// The slip of a title: the one issued before, when its amount and due date are still the
// title's; else (none yet, or changed before it went to the bank) issued now with a new number.
// Throws Terro when the title cannot have one (settled, voided, no agreement, a due date or amount
// the slip cannot carry, a slip already at the bank with another amount or due date).
Tboleto boletodotitulo(qint64 nro);

// The slips of the list's marked open titles; with none marked, of its current title. Throws Terro
// at the first title that cannot have one, or when there is no title.
QList<Tboleto> boletosdalista(const tesorel::store::Tabela *lista);

// A remittance written: its number, file and what it carries.
struct Tremessa {
    qint64 banco = 0;
    int numero = 0;
    QString arquivo;
    int titulos = 0;
    double valor = 0;
    int semboleto = 0; // marked titles left out: no slip of this agreement
};

// The slips of the agreement among the marked open titles of the list that have not gone to the
// bank yet (or every one of them, with `reenvia`; and those the bank refused, always), in a CNAB
// 240 file numbered by the agreement's counter, written into the agreement's folder once the
// slips are marked as sent with that number. Throws Terro when there is none to send.
Tremessa geraremessa(qint64 banco, const tesorel::store::Tabela *lista, bool reenvia = false);

// What a return file will do, line by line, before it is done.
enum class Tefeito {
    quitar,     // paid: the title will be settled
    processado, // paid, and already settled by this file or another
    jaquitado,  // paid at the bank, but the title was already settled or voided here
    recusado,   // the bank refused the slip
    registrado, // the bank took the slip
    semtitulo,  // no slip of this agreement has that number
    outro,      // a movement that changes nothing here
};

struct Tlinharetorno {
    tesorel::bank::ReturnEntry entrada;
    Tefeito efeito = Tefeito::outro;
    qint64 titulo = 0;
    qint64 boleto = 0; // the slip's row
    QString nome;
    QString texto;    // what the preview says
    double valor = 0; // what will be received (paid)
    Tlida lido;
};

struct Tprevia {
    Tbanco banco;
    QString arquivo;
    QString resumo; // the file's digest
    QDate lidoem;   // when the same file was processed before; invalid when never
    tesorel::bank::ReturnFile retorno;
    QList<Tlinharetorno> linhas;
    int aquitar = 0;
    double total = 0;
};

// Reads and checks the file and matches each line with the slips. Throws Terro with the reason when
// the file is not a return this program can read (nothing is written).
Tprevia previaretorno(const QString &arquivo);

// Settles the paid titles of the preview in one operation, as the bulk settlement writes them (a
// cash row on the agreement's account, a history row and the title closed, on the date paid), and
// records the slips' outcomes and the file. Returns how many were settled; 0 writes nothing when
// the file holds nothing new. Throws Tconflito (nothing written) when another workstation settled,
// changed or processed any of them since the preview was read.
int processaretorno(const Tprevia &p);

// What the user reads for each effect.
QString textoefeito(Tefeito e);

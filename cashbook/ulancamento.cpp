/*
 * Writes the cash book's rows. Input is validated, then the statements are gathered into one
 * Toperacao and run by executa, so each entry, transfer or deletion is written as a whole. New
 * rows draw their numbers from op.movimento(). An alteration and a single-row deletion go through
 * op.confere, given the count 1 and conflitolancamento(). Small helpers give the period check, the
 * notes file name and the columns an alteration compares.
 */
#include "cashbook/ulancamento.h"

#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "common/uvalores.h"
#include "data/ucomandos.h"
#include "data/uoperacao.h"
#include "suite/uservidorarquivos.h"

using tesorel::store::literal;

namespace {

QString inteiro(qint64 n)
{
    return QString::number(n);
}

// A movement number as the counter gives it: whole.
QString numero(double n)
{
    return QString::number(qint64(n));
}

} // namespace

// daysTo counts from today to data: today+30 and today-30 are within, today+31 is out.
bool foradoperiodo(const QDate &data)
{
    const qint64 dias = hoje().daysTo(data);
    return dias > 30 || dias < -30;
}

QString arquivonotacaixa(qint64 nro)
{
    // Row 125 gives "obscx_125.txt".
    return QStringLiteral("obscx_") + inteiro(nro) + QStringLiteral(".txt");
}

const QStringList &colunasdolancamento()
{
    // Built once and shared; the entry window reads these columns, and the alteration's where
    // compares them.
    static const QStringList c = {
        QStringLiteral("data"),     QStringLiteral("hora"),    QStringLiteral("descricao"),
        QStringLiteral("documento"), QStringLiteral("entrada"), QStringLiteral("saida"),
        QStringLiteral("forma"),    QStringLiteral("caixa"),   QStringLiteral("cc"),
        QStringLiteral("id"),       QStringLiteral("movimento"), QStringLiteral("movimentocaixa")};
    return c;
}

qint64 gravalancamento(const Tlancamento &l, QStringList *avisos)
{
    // Every check runs before the operation is made, so a refused entry writes nothing.
    conferedata(l.data, QStringLiteral("Data inválida para lançamento !"));
    conferevalor(l.entrada, Tsinal::naonegativo);
    conferevalor(l.saida, Tsinal::naonegativo);
    if (l.entrada == 0 && l.saida == 0)
        throw Terro(QStringLiteral("Falta dados para salvar o lançamento !"));
    Toperacao op(dm(), nomelog(QStringLiteral("edicao_caixa_")));
    qint64 nro = l.nro;
    if (l.novo) {
        // Two numbers drawn in order: the first is the row's number and movement, the second its
        // cash movement; 500 and 501 give nro 500, movimento 500, movimentocaixa 501.
        const double m1 = op.movimento();
        const double m2 = op.movimento();
        nro = qint64(m1);
        Tlinhacaixa c;
        c.nro = nro;
        c.data = l.data;
        c.hora = l.hora;
        c.descricao = l.descricao;
        c.documento = l.documento;
        c.entrada = l.entrada;
        c.saida = l.saida;
        c.forma = l.forma;
        c.movimento = qint64(m1);
        c.movimentocaixa = qint64(m2);
        // Manual entries are kind 1, origin CAIXA, stamped with this computer's name and address.
        c.id = 1;
        c.terminal = nomecomputador();
        c.origem = QStringLiteral("CAIXA");
        c.caixa = l.conta;
        c.serial = ipcomputador();
        c.operador = l.operador;
        c.cc = l.cc;
        op << insertcaixa(c);
        op.registra(QStringLiteral("lancamento_caixa"), 0, QStringLiteral("caixa"), nro);
    } else {
        // Sets status ALTERAÇÃO, id 1 and origin CAIXA again but leaves the movement numbers;
        // comoforamlidos(l.lido) adds the read values to the where, so a row changed since it was
        // read matches nothing.
        op.confere(QStringLiteral("update caixa set status='ALTERAÇÃO',origem='CAIXA',id=1,data=") +
                  datasql(l.data) + QStringLiteral(",hora=") + horasql(l.hora) +
                  QStringLiteral(",descricao=") + literal(l.descricao) +
                  QStringLiteral(",documento=") + literal(l.documento) +
                  QStringLiteral(",entrada=") + numerosql(l.entrada) + QStringLiteral(",saida=") +
                  numerosql(l.saida) + QStringLiteral(",forma=") + literal(l.forma) +
                  QStringLiteral(",terminal=") + literal(nomecomputador()) +
                  QStringLiteral(",serial=") + literal(ipcomputador()) + QStringLiteral(",caixa=") +
                  inteiro(l.conta) + QStringLiteral(",operador=") + inteiro(l.operador) +
                  QStringLiteral(",cc=") + inteiro(l.cc) + QStringLiteral(" where nro=") +
                  inteiro(nro) + comoforamlidos(l.lido) + QLatin1Char(';'),
            1, conflitolancamento());
    }
    // The text is copied into the lambda, which runs after the commit; a throw there does not undo
    // the row.
    const QString obs = l.obs;
    op.depois([nro, obs] {
        if (!gravatexto(obs, pastadocumentos(), arquivonotacaixa(nro)))
            throw Terro(QStringLiteral("A observação do lançamento não foi gravada !"));
    });
    op.executa();
    // The operation's warnings are appended for the caller.
    if (avisos != nullptr)
        *avisos << op.avisos();
    return nro;
}

std::pair<qint64, qint64> gravatransferencia(const Ttransferencia &t)
{
    conferedata(t.data, QStringLiteral("Data inválida para lançamento !"));
    conferevalor(t.valor, Tsinal::positivo);
    Toperacao op(dm(), nomelog(QStringLiteral("transf_caixa_")));
    // The second number only names the incoming row; both rows keep the first as movimento and
    // movimentocaixa, which is how the deletion finds the pair.
    const double m1 = op.movimento();
    const double m2 = op.movimento();
    // Both rows under the first movement number; no cost centre.
    Tlinhacaixa c;
    c.data = t.data;
    c.hora = t.hora;
    c.descricao = t.descricao;
    c.documento = t.documento;
    c.forma = t.forma;
    c.movimento = qint64(m1);
    c.movimentocaixa = qint64(m1);
    // Kind 100 marks transfer rows; they carry no cost centre and are not exported.
    c.id = 100;
    c.terminal = nomecomputador();
    c.origem = QStringLiteral("CAIXA");
    c.serial = ipcomputador();
    c.cc.reset();
    c.exportado = false;
    // The outgoing and incoming rows start as copies of the shared fields, then each takes its own
    // number, account, operator and side of the amount.
    Tlinhacaixa saida = c;
    saida.nro = qint64(m1);
    saida.saida = t.valor;
    saida.caixa = t.contasaida;
    saida.operador = t.operadorsaida;
    Tlinhacaixa entrada = c;
    entrada.nro = qint64(m2);
    entrada.entrada = t.valor;
    entrada.caixa = t.contaentrada;
    entrada.operador = t.operadorentrada;
    op << insertcaixa(saida);
    op << insertcaixa(entrada);
    op.registra(QStringLiteral("transferencia"), 0, QStringLiteral("caixa"), saida.nro);
    op.registra(QStringLiteral("transferencia"), 0, QStringLiteral("caixa"), entrada.nro);
    op.executa();
    return {qint64(m1), qint64(m2)};
}

void apagalancamento(qint64 nro, const QVariant &id, const QVariant &movimento)
{
    // Example: id 100 with movement 4711 gives "delete from caixa where movimento=4711 and
    // id=100", taking both sides of that transfer with no row count checked; any other row goes by
    // its number and must match one row.
    Toperacao op(dm(), nomelog(QStringLiteral("exclusao_caixa_")), true);
    // A transfer goes whole; a transfer row without its movement number can only go alone, as
    // "movimento=0" or an empty number would name rows of other operations or none.
    if (id.toLongLong() == 100 && !movimento.isNull() && qint64(movimento.toDouble()) != 0)
        op << QStringLiteral("delete from caixa where movimento=") + numero(movimento.toDouble()) +
                  QStringLiteral(" and id=100;");
    else
        op.confere(QStringLiteral("delete from caixa where nro=") + inteiro(nro) + QLatin1Char(';'),
                   1, conflitolancamento());
    op.executa();
}

/*
 * Pays a payable title and reverses that payment, each as one Toperacao whose queued statements
 * executa runs together. Paying draws the movement numbers and queues three things: the cash row,
 * the expense for the nominal value and, when more than that is paid, a charges expense. It
 * records each of these rows against the title in tesorel_operacoes through registra. It then
 * closes the title by an update that must touch exactly one row. Reversing first finds the
 * payment's rows, from those records or else by matching the title's cash movement number,
 * document, date and amounts, and then reopens the title and deletes them.
 */
#include "payables/uquitacaocp.h"

#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "common/uvalores.h"
#include "data/ucomandos.h"
#include "data/udm.h"
#include "data/uoperacao.h"
#include "payables/utitulocp.h"
#include "platform/store/consulta.h"
#include "platform/store/database.h"
#include "receivables/unotacr.h"

using tesorel::store::Consulta;
using tesorel::store::literal;
using tesorel::store::Tabela;

namespace {

// A movement number the title already has; 0 when none (rows written by other programs may
// carry 0, which ties them to nothing).
qint64 movimentode(const QVariant &v)
{
    // Rounds instead of truncating, so a stored 41.9999 reads back as 42.
    return v.isNull() ? 0 : qRound64(v.toDouble());
}

QString arquivonotadesp(qint64 nro)
{
    // Note file name for an expense row; 57 gives "obsdesp_57.txt".
    return QStringLiteral("obsdesp_") + QString::number(nro) + QStringLiteral(".txt");
}

bool mesmovalor(double a, double b)
{
    // Equal within half a centavo: 10.004 matches 10.00, but 10.006 does not.
    return qAbs(a - b) < 0.005;
}

} // namespace

Tpagamentocp titulodopagamento(const Tabela *cp)
{
    Tpagamentocp p;
    p.nro = cp->value(QStringLiteral("nro")).toLongLong();
    p.nome = cp->value(QStringLiteral("nome")).toString();
    p.descricao = cp->value(QStringLiteral("descricao")).toString();
    p.documento = cp->value(QStringLiteral("documento")).toString();
    p.valor = cp->value(QStringLiteral("valor")).toDouble();
    p.movimento = cp->value(QStringLiteral("movimento"));
    p.movimentocaixa = cp->value(QStringLiteral("movimentocaixa"));
    // A snapshot of the columns a payment must find unchanged; quitacp turns it into extra
    // conditions of its closing update through comoforamlidos.
    p.lido = lida(cp, {QStringLiteral("codigo"), QStringLiteral("nome"),
                       QStringLiteral("descricao"), QStringLiteral("documento"),
                       QStringLiteral("valor"), QStringLiteral("juro"), QStringLiteral("multa"),
                       QStringLiteral("vencimento"), QStringLiteral("movimento"),
                       QStringLiteral("movimentocaixa")});
    return p;
}

void conferepagamento(const Tpagamentocp &p)
{
    conferedata(p.pagamento, QStringLiteral("Data do pagamento inválida !"));
    // Zero is tested here so it gets its own message ahead of the sign check.
    if (p.pago == 0)
        throw Terro(QStringLiteral("Não é possível quitar um título com valor zero !"));
    conferevalor(p.pago, Tsinal::positivo);
}

double encargosdopagamento(double valor, double pago)
{
    // Rounded to two places: valor 100.00 with pago 102.50 gives 2.50, and pago 95.00 gives -5.00.
    return arredondaabnt(pago - valor, 2);
}

QString descricaodopagamento(const QString &descricao, const QString &nome)
{
    // A blank or whitespace-only description falls back to the trimmed name, so description "  "
    // and name "X" give "PGTO X".
    const QString d = descricao.trimmed();
    return QStringLiteral("PGTO ") + (d.isEmpty() ? nome.trimmed() : d);
}

QString descricaodosencargos(const QString &nome, const QString &descricao)
{
    // The reverse priority of descricaodopagamento: the name wins and the description is only the
    // fallback.
    const QString n = nome.trimmed();
    return QStringLiteral("DESPESAS PGTO ") + (n.isEmpty() ? descricao.trimmed() : n);
}

Tpago quitacp(const Tpagamentocp &p)
{
    // Validation runs before any movement number is drawn, so a refused payment uses none.
    conferepagamento(p);
    Tdm &d = dm();
    // Reopening rereads the system table, so ccfinanceiras is taken as stored now and not as first
    // loaded.
    d.tblsistema->close();
    d.tblsistema->open();
    const qint64 ccfinanceiras = d.tblsistema->value(QStringLiteral("ccfinanceiras")).toLongLong();
    const QString terminal = nomecomputador();
    const QString serial = ipcomputador();

    // The numbers in their order: the title's own movement numbers (when it has none), then one
    // for each row. The log's name carries the cash row's.
    qint64 movimento = movimentode(p.movimento);
    // The draw order is fixed: movimento, then movimentocaixa, then the cash row, each only when
    // needed. A title that already has both numbers draws just the cash row's.
    if (movimento <= 0)
        movimento = qRound64(d.proximomovimento());
    qint64 movimentocaixa = movimentode(p.movimentocaixa);
    if (movimentocaixa <= 0)
        movimentocaixa = qRound64(d.proximomovimento());
    Tpago r;
    r.caixa = qRound64(d.proximomovimento());
    // The log name needs the cash row's number, which is why that number is drawn before the
    // operation exists.
    Toperacao op(d, nomelog(QStringLiteral("baixa_cp_"), QStringLiteral("yyyyMMddhhmmsszzz"),
                            QLatin1Char('_') + zeros(r.caixa, 8)));
    r.log = op.arquivo();

    const QDateTime momento = agora();
    Tlinhacaixa c;
    c.nro = r.caixa;
    c.data = p.pagamento;
    c.hora = momento.time();
    c.descricao = descricaodopagamento(p.descricao, p.nome);
    c.documento = p.documento;
    // The whole amount paid, charges included, leaves the account as saida; entrada stays 0.
    c.entrada = 0;
    c.saida = p.pago;
    c.forma = p.forma;
    c.movimento = movimento;
    c.movimentocaixa = movimentocaixa;
    c.id = 20;
    c.terminal = terminal;
    c.status = QStringLiteral("INCLUSÃO");
    c.origem = QStringLiteral("CP");
    c.caixa = p.conta;
    c.serial = serial;
    c.operador = sessao().quem;
    c.cc = p.cc;
    op << insertcaixa(c);
    // Links the cash row to the title under this operation type; linhasdopagamento reads these
    // links back by tabela and linha.
    op.registra(tipoquitacaocp(), p.nro, QStringLiteral("caixa"), r.caixa);

    Tlinhadespesa e;
    // Expense numbers come from the operation, not from proximomovimento; this row carries the
    // nominal value only.
    e.nro = r.despesa = qRound64(op.movimento());
    e.data = p.pagamento;
    e.descricao = descricaodopagamento(p.descricao, p.nome);
    e.documento = p.documento;
    e.valor = p.valor;
    e.forma = p.forma;
    e.movimento = movimento;
    e.movimentocaixa = movimentocaixa;
    e.classe = 1;
    e.conta = p.conta;
    e.cc = p.cc;
    op << insertdespesa(e);
    op.registra(tipoquitacaocp(), p.nro, QStringLiteral("despesas"), r.despesa);

    const double encargos = encargosdopagamento(p.valor, p.pago);
    // The rounded charges decide whether the row is written, so a discount or a difference under
    // half a centavo writes no charges expense and leaves r.encargos at 0.
    if (encargos > 0) {
        // The payment expense record is reused, so date, document, form, movement numbers and
        // account carry over; only the number, description, amount, class and cost centre change.
        e.nro = r.encargos = qRound64(op.movimento());
        e.descricao = descricaodosencargos(p.nome, p.descricao);
        e.valor = p.pago - p.valor;
        e.classe = 0;
        e.cc = ccfinanceiras;
        op << insertdespesa(e);
        op.registra(tipoquitacaocp(), p.nro, QStringLiteral("despesas"), r.encargos);
    }

    // Only the bill as it was read, still open: one paid meanwhile at another workstation is not
    // paid twice.
    op.confere(QStringLiteral("update cp set movimento=") + QString::number(movimento) +
                   QStringLiteral(",movimentocaixa=") + QString::number(movimentocaixa) +
                   QStringLiteral(",baixado=true,dtbaixa=") + datasql(p.pagamento) +
                   QStringLiteral(",vlpgto=") + numerosql(p.pago) + QStringLiteral(" where nro=") +
                   QString::number(p.nro) + QStringLiteral(" and baixado<>true") +
                   comoforamlidos(p.lido) + QLatin1Char(';'),
               1, conflitoconta());

    // The notes only once the rows are there: a payment that fails leaves none behind.
    const QString obs = p.obs;
    // Copies are taken here so that each callback queued with depois holds its own values and does
    // not refer to p or r when it runs.
    const qint64 caixa = r.caixa, despesa = r.despesa, nrocharges = r.encargos, nro = p.nro;
    op.depois([obs, caixa] { gravanota(obs, arquivonotacx(caixa)); });
    op.depois([obs, despesa] { gravanota(obs, arquivonotadesp(despesa)); });
    // A charges note is queued only when a charges row was written above.
    if (nrocharges > 0)
        op.depois([obs, nrocharges] { gravanota(obs, arquivonotadesp(nrocharges)); });
    op.depois([obs, nro] { gravanota(obs, arquivonotacp(nro)); });
    op.executa();
    // Failures of the note callbacks come back as text, after the rows are committed, and not as
    // exceptions.
    r.avisos = op.avisos();
    return r;
}

// --- Reversal -----------------------------------------------------------------------------------

namespace {

// One candidate row of a fallback lookup: its number, the amount column the caller chose, and its
// date for the refusal message.
struct Tcandidato {
    qint64 nro;
    double valor;
    QDate data;
};

QList<Tcandidato> candidatos(Consulta &q, const QString &sql, const char *valor)
{
    // The query is closed at the end so the same Consulta serves the next table's lookup.
    q.setSql(sql);
    q.open();
    QList<Tcandidato> r;
    for (q.first(); !q.eof(); q.next())
        r.append({q.value(QStringLiteral("nro")).toLongLong(),
                  q.value(QString::fromLatin1(valor)).toDouble(),
                  q.value(QStringLiteral("data")).toDate()});
    q.close();
    return r;
}

// The one row of the list that holds the amount; 0 when none. Several that cannot be told apart
// are refused, named: deleting the wrong one would move another payment's money.
qint64 unico(const QList<Tcandidato> &linhas, double valor, const QString &tabela)
{
    // For amounts 50.00, 50.00 and 20.00, a lookup of 50.00 finds two rows and refuses, while
    // 20.00 returns that row's number.
    QList<Tcandidato> iguais;
    for (const Tcandidato &l : linhas)
        if (mesmovalor(l.valor, valor))
            iguais << l;
    if (iguais.size() <= 1)
        return iguais.isEmpty() ? 0 : iguais.first().nro;
    QStringList quais;
    for (const Tcandidato &l : std::as_const(iguais))
        quais << QStringLiteral("nº %1 de %2, R$ %3")
                     .arg(l.nro)
                     .arg(datatexto(l.data), formatavalor(l.valor).trimmed());
    throw Terro(QStringLiteral("Não foi possível saber qual lançamento %1 é deste pagamento: os "
                               "lançamentos %2 têm o movimento, o documento, a data e o valor "
                               "dele. Nada foi estornado !")
                    .arg(tabela, quais.join(QStringLiteral("; "))));
}

QString destaConta(qint64 nro)
{
    // Limits tesorel_operacoes to the links recorded for this title's payments; the type goes
    // through literal.
    return QStringLiteral(" where titulo=") + QString::number(nro) + QStringLiteral(" and tipo=") +
           literal(tipoquitacaocp());
}

} // namespace

Tlinhasdopagamento linhasdopagamento(qint64 nro)
{
    Tdm &d = dm();
    Consulta q(d.dbdados, d.catalogo());
    Tlinhasdopagamento r;
    // In ascending linha order, the cash link is told apart by its table name. The first other
    // link becomes despesa and any later one encargos, which relies on the payment expense having
    // the lower number.
    q.setSql(QStringLiteral("select tabela,linha from tesorel_operacoes") + destaConta(nro) +
             QStringLiteral(" order by linha"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        // Every link is counted, so estornacp can demand exactly that many deletions.
        ++r.vinculos;
        const qint64 linha = q.value(QStringLiteral("linha")).toLongLong();
        if (q.value(QStringLiteral("tabela")).toString() == QLatin1String("caixa"))
            r.caixa = linha;
        else if (r.despesa == 0)
            r.despesa = linha;
        else
            r.encargos = linha;
    }
    q.close();
    if (r.vinculos > 0)
        return r;

    // Paid before this program kept its rows, or by another program: the rows of its cash
    // movement number, document, payment date and amounts, when each is one.
    r.registrado = false;
    q.setSql(QStringLiteral("select movimentocaixa,documento,dtbaixa,valor,vlpgto from cp where "
                            "nro=") +
             QString::number(nro));
    q.open();
    // A title that no longer exists returns with registrado false and every row at 0.
    if (q.eof())
        return r;
    const qint64 movimentocaixa = movimentode(q.value(QStringLiteral("movimentocaixa")));
    const QString documento = q.value(QStringLiteral("documento")).toString();
    const QDate pagamento = q.value(QStringLiteral("dtbaixa")).toDate();
    const double valor = q.value(QStringLiteral("valor")).toDouble();
    const double pago = q.value(QStringLiteral("vlpgto")).toDouble();
    q.close();
    // Rows with no movement number belong to no operation of this program.
    if (movimentocaixa <= 0)
        return r;

    // One filter serves all three lookups. An empty document matches null or '', and an invalid
    // payment date drops the date condition.
    QString doeste = QStringLiteral("movimentocaixa=") + QString::number(movimentocaixa) +
                     QStringLiteral(" and ") +
                     (documento.isEmpty() ? QStringLiteral("(documento=null or documento='')")
                                          : QStringLiteral("documento=") + literal(documento));
    if (pagamento.isValid())
        doeste += QStringLiteral(" and data=") + datasql(pagamento);

    // The cash row is matched by vlpgto against saida, and the payment expense by valor, as
    // quitacp wrote them.
    r.caixa = unico(candidatos(q,
                               QStringLiteral("select nro,saida,data from caixa where ") + doeste +
                                   QStringLiteral(" and origem='CP' order by nro"),
                               "saida"),
                    pago, QStringLiteral("do caixa"));
    r.despesa = unico(candidatos(q,
                                 QStringLiteral("select nro,valor,data from despesas where ") +
                                     doeste + QStringLiteral(" and classe=1 order by nro"),
                                 "valor"),
                      valor, QStringLiteral("de despesa"));
    // Charges are sought only when the stored amounts imply some, with the same rounding that
    // decided whether quitacp wrote them.
    if (encargosdopagamento(valor, pago) > 0)
        r.encargos = unico(candidatos(q,
                                      QStringLiteral("select nro,valor,data from despesas where ") +
                                          doeste + QStringLiteral(" and classe=0 order by nro"),
                                      "valor"),
                           pago - valor, QStringLiteral("de encargos"));
    return r;
}

Tlinhasdopagamento estornacp(qint64 nro, const Tlida &lido)
{
    // The rows are found before the operation starts, so an ambiguous fallback throws before
    // anything is queued.
    const Tlinhasdopagamento l = linhasdopagamento(nro);
    Toperacao op(dm(), nomelog(QStringLiteral("estorno_cp_"), QStringLiteral("yyyyMMddhhmmsszzz")));
    // The bill first, still paid as it was read: a workstation that reversed it (or reversed and
    // paid it again) since leaves this reversal unwritten.
    op.confere(QStringLiteral("update cp set vlpgto=null,dtbaixa=null,baixado=false where nro=") +
                   QString::number(nro) + QStringLiteral(" and baixado=true") +
                   comoforamlidos(lido) + QLatin1Char(';'),
               1, conflitoconta());
    // With records, the delete must remove exactly the count read, so links added or removed
    // meanwhile raise a conflict. Without records, none may exist when the operation executes.
    if (l.registrado)
        op.confere(QStringLiteral("delete from tesorel_operacoes") + destaConta(nro) +
                       QLatin1Char(';'),
                   l.vinculos, conflitoconta());
    else
        op.conta(QStringLiteral("select count(*) from tesorel_operacoes") + destaConta(nro), 0,
                 conflitoconta());
    // A zero means no row was found for that part, and nothing is deleted for it.
    if (l.caixa > 0)
        op << QStringLiteral("delete from caixa where nro=") + QString::number(l.caixa) +
                  QLatin1Char(';');
    // Both expense numbers go through one loop; a payment without charges has encargos 0 and is
    // skipped.
    for (qint64 despesa : {l.despesa, l.encargos})
        if (despesa > 0)
            op << QStringLiteral("delete from despesas where nro=") + QString::number(despesa) +
                      QLatin1Char(';');
    op.executa();
    return l;
}

Tlida lidodoestorno(const Tabela *cp)
{
    // The columns a reversal must find unchanged; estornacp adds them to its reopening update
    // through comoforamlidos.
    return lida(cp, {QStringLiteral("baixado"), QStringLiteral("dtbaixa"),
                     QStringLiteral("vlpgto"), QStringLiteral("movimentocaixa"),
                     QStringLiteral("documento")});
}

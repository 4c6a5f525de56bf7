/*
 * Settles receivable titles, one at a time or all the marked titles of a list, writing each
 * settlement as a single operation. titulodaquitacao reads the current title and a snapshot of its
 * columns. sugestaodequitacao proposes charges, conferequitacao checks the entries, and quitacr
 * queues a history row, a cash row and an optional new title for the balance, then a guarded
 * update. That update writes nothing unless the title is still open and reads as it did. For
 * marked titles, totalmarcados gives the figures the user confirms; quitamarcados checks them
 * against the database again and hands the titles to quitalote, which numbers them in one counter
 * draw and writes them in chunks grouped by payment date.
 */
#include "receivables/uquitacaocr.h"

#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "common/uvalores.h"
#include "data/ucomandos.h"
#include "data/udm.h"
#include "data/uoperacao.h"
#include "platform/store/consulta.h"
#include "platform/store/database.h"
#include "receivables/uencargos.h"
#include "receivables/unotacr.h"
#include "receivables/utitulocr.h"

#include <algorithm>

using tesorel::store::Consulta;
using tesorel::store::literal;
using tesorel::store::Tabela;

namespace {

QString numero(qint64 n)
{
    return QString::number(n);
}

// Widens the value to 64 bits; an empty optional stays empty.
std::optional<qint64> opcional(const std::optional<int> &v)
{
    return v ? std::optional<qint64>(*v) : std::nullopt;
}

// A movement number the title already has; 0 when none (the suite's other programs write 0,
// which ties a row to nothing).
qint64 movimentode(const QVariant &v)
{
    return v.isNull() ? 0 : qRound64(v.toDouble());
}

// Null and zero both count as no value, so a vl_abatimento of 0 is treated like an absent one.
bool temvalor(const QVariant &v)
{
    return !v.isNull() && v.toDouble() != 0;
}

QString juntos(const QStringList &valores)
{
    return valores.join(QLatin1Char(','));
}

} // namespace

// Besides the fields copied here, lido keeps every column of colunasdaquitacao as read. crainda
// and quitacr use it through comoforamlidos, so a change made meanwhile by another workstation
// makes them match nothing.
Tquitacao titulodaquitacao(const Tabela *cr)
{
    Tquitacao q;
    q.nro = cr->value(QStringLiteral("nro")).toLongLong();
    q.codigo = cr->value(QStringLiteral("codigo")).toLongLong();
    q.nome = cr->value(QStringLiteral("nome")).toString();
    q.data = cr->value(QStringLiteral("data")).toDate();
    q.descricao = cr->value(QStringLiteral("descricao")).toString();
    q.documento = cr->value(QStringLiteral("documento")).toString();
    q.vencimento = cr->value(QStringLiteral("vencimento")).toDate();
    q.valor = cr->value(QStringLiteral("valor")).toDouble();
    q.jurop = cr->value(QStringLiteral("jurop")).toDouble();
    q.multap = cr->value(QStringLiteral("multap")).toDouble();
    q.tolerancia = int(cr->value(QStringLiteral("tolerancia")).toLongLong());
    q.movimento = cr->value(QStringLiteral("movimento"));
    q.movimentocaixa = cr->value(QStringLiteral("movimentocaixa"));
    q.vl_abatimento = cr->value(QStringLiteral("vl_abatimento"));
    q.lido = lida(cr, colunasdaquitacao());
    return q;
}

// The columns a settlement requires to be unchanged since reading. juro, multa and dtatualizacao
// are among them, so new charges recorded since the read also count as a change.
const QStringList &colunasdaquitacao()
{
    static const QStringList c = {
        QStringLiteral("codigo"),        QStringLiteral("nome"),
        QStringLiteral("data"),          QStringLiteral("descricao"),
        QStringLiteral("documento"),     QStringLiteral("vencimento"),
        QStringLiteral("valor"),         QStringLiteral("juro"),
        QStringLiteral("multa"),         QStringLiteral("jurop"),
        QStringLiteral("multap"),        QStringLiteral("tolerancia"),
        QStringLiteral("movimento"),     QStringLiteral("movimentocaixa"),
        QStringLiteral("vl_abatimento"), QStringLiteral("dtatualizacao")};
    return c;
}

// SQL fragment for an open title: neither settled nor voided. Every guarded update and count in
// this file appends it.
QString condicaoaberto()
{
    return QStringLiteral("baixado<>true and anulado<>true");
}

// Rounded to centavos, and an overpayment leaves no balance: corrigido 100.00 and recebido 60 give
// 40.00, while recebido 120 gives 0.
double saldodaquitacao(double corrigido, double recebido)
{
    const double saldo = arredondaabnt(corrigido - recebido, 2);
    return saldo > 0 ? saldo : 0;
}

// A title with an abatement already holds a balance, so its description is kept and the prefix is
// not stacked. Otherwise the prefix is added, and trimmed() drops the trailing space of an empty
// description.
QString descricaodosaldo(const QString &descricao, const QVariant &vl_abatimento)
{
    if (temvalor(vl_abatimento))
        return descricao;
    return QString(QStringLiteral("PGTO PARCIAL - SALDO ") + descricao).trimmed();
}

// The total as the list shows it, rounded to centavos: valor 100, multa 2 and juro 0.333 give
// 102.33.
double corrigidomostrado(double valor, double juro, double multa)
{
    return arredondaabnt(valor + multa + juro, 2);
}

// Charges are counted from iniciodosencargos, which weighs due date, issue date and abatement. The
// suggested total is valor plus those charges, with no further rounding here.
Tsugestao sugestaodequitacao(const Tquitacao &q, const QDate &pagamento)
{
    const Tencargos e =
        encargos(Tcalculo::quitacao, q.valor, q.jurop, q.multap, q.tolerancia,
                 iniciodosencargos(q.vencimento, q.data, q.vl_abatimento), pagamento);
    return {e.dias, e.juro, e.multa, q.valor + (e.juro + e.multa)};
}

// Records the charges and the date they were worked out to, in an operation of its own. The
// expected count of 1 with conflitotitulo makes a title settled or voided meanwhile a conflict,
// not a silent no-op.
void gravaencargos(qint64 nro, double juro, double multa, const QDate &data)
{
    Toperacao op(dm(), nomelog(QStringLiteral("encargos_cr_"), QStringLiteral("yyyyMMddhhmmsszzz")),
                 true);
    // Only on a title still open: a settled one keeps the charges and date of its settlement.
    op.confere(QStringLiteral("update cr set juro=") + numerosql(juro) + QStringLiteral(",multa=") +
                   numerosql(multa) + QStringLiteral(",dtatualizacao=") + datasql(data) +
                   QStringLiteral(" where nro=") + numero(nro) + QStringLiteral(" and ") +
                   condicaoaberto() + QLatin1Char(';'),
               1, conflitotitulo());
    op.executa();
}

void conferequitacao(const Tquitacao &q)
{
    // Checked in this order, so a zero amount gets its own message before the generic
    // positive-value check.
    conferedata(q.pagamento, QStringLiteral("Data do pagamento inválida !"));
    if (q.recebido == 0)
        throw Terro(QStringLiteral("Não é possível quitar um título com valor zero !"));
    conferevalor(q.recebido, Tsinal::positivo);
    conferevalor(q.saldo, Tsinal::naonegativo);
}

// True only when exactly one row has this nro, is open and still reads as titulodaquitacao found
// it.
bool crainda(const Tquitacao &q)
{
    Tdm &d = dm();
    Consulta c(d.dbdados, d.catalogo());
    c.setSql(QStringLiteral("select count(*) as n from cr where nro=") + numero(q.nro) +
             QStringLiteral(" and ") + condicaoaberto() + comoforamlidos(q.lido));
    c.open();
    return c.value(QStringLiteral("n")).toLongLong() == 1;
}

// Checks first, so invalid entries throw before any number is drawn. The cash row number comes
// from op.movimento(), and each missing movement number calls it again.
Tquitado quitacr(const Tquitacao &q)
{
    conferequitacao(q);
    Tdm &d = dm();
    Toperacao op(d, nomelog(QStringLiteral("baixa_cr_ind_")));
    Tquitado r;
    r.caixa = qint64(op.movimento());
    // A title without movement numbers (or with the 0 of other programs) gets its own, so that
    // nothing ties its settlement to another's rows.
    qint64 movimento = movimentode(q.movimento);
    if (movimento <= 0)
        movimento = qint64(op.movimento());
    qint64 movimentocaixa = movimentode(q.movimentocaixa);
    if (movimentocaixa <= 0)
        movimentocaixa = qint64(op.movimento());
    // A new title only when asked for and when the balance survives rounding: a saldo of 0.004
    // rounds to 0 and creates none.
    const bool novotitulo = q.novotitulo && arredondaabnt(q.saldo, 2) > 0;
    if (novotitulo) {
        r.novotitulo = op.numerocr();
        // Reopened so the filial used in the new document is read as the database holds it now.
        d.tblsistema->close();
        d.tblsistema->open();
        r.documento =
            documentocr(r.novotitulo, d.tblsistema->value(QStringLiteral("filial")).toLongLong());
    }

    const QDateTime momento = agora();
    const QDate hoje = momento.date();
    const QTime hora = momento.time();
    const int funcion = sessao().quemfez;

    op << comandohistoricocr(q.nro,
                             QStringLiteral("QUITAÇÃO DO TÍTULO - R$ ") + formatavalor(q.recebido),
                             hoje, hora, funcion);

    Tlinhacaixa linha;
    linha.nro = r.caixa;
    linha.data = q.pagamento;
    linha.hora = hora;
    // With a customer name the row reads "RECTO TÍTULO <nome> <descricao>"; without one, only the
    // description follows.
    linha.descricao = QStringLiteral("RECTO TÍTULO ") +
                      (q.nome.isEmpty() ? q.descricao : q.nome + QLatin1Char(' ') + q.descricao);
    linha.documento = q.documento;
    linha.entrada = q.recebido;
    linha.forma = q.forma;
    linha.movimento = movimento;
    linha.movimentocaixa = movimentocaixa;
    linha.id = 30;
    linha.terminal = nomecomputador();
    linha.origem = QStringLiteral("CR");
    linha.serial = ipcomputador();
    linha.operador = funcion;
    linha.cc = opcional(q.cc);
    linha.caixa = opcional(q.conta);
    op << insertcaixa(linha);
    // Ties the cash row number to the settled title under the settlement type.
    op.registra(tipoquitacaocr(), q.nro, QStringLiteral("caixa"), r.caixa);

    if (novotitulo) {
        // The new title's vl_abatimento adds up everything paid so far: an earlier abatement of 50
        // plus 30 received now gives 80. Being nonzero, it also keeps descricaodosaldo from
        // prefixing the next balance again.
        const double pago =
            temvalor(q.vl_abatimento) ? q.vl_abatimento.toDouble() + q.recebido : q.recebido;
        // Issued on the payment date, which its charges count from: what it holds was owed up to
        // that day, interest and fine included. Its due date stays the settled title's.
        op << QStringLiteral("insert into cr (nro,codigo,nome,data,descricao,documento,"
                             "vencimento,valor,juro,multa,jurop,multap,tolerancia,movimento,"
                             "movimentocaixa,baixado,anulado,tipo,dtatualizacao,vl_abatimento) "
                             "values(") +
                  juntos({numero(r.novotitulo),
                          numero(q.codigo),
                          literal(q.nome),
                          datasql(q.pagamento),
                          literal(descricaodosaldo(q.descricao, q.vl_abatimento)),
                          literal(r.documento),
                          datasql(q.vencimento),
                          numerosql(q.saldo),
                          numerosql(0),
                          numerosql(0),
                          numerosql(q.jurop),
                          numerosql(q.multap),
                          QString::number(q.tolerancia),
                          numero(movimento),
                          numero(movimentocaixa),
                          QStringLiteral("false"),
                          QStringLiteral("false"),
                          QStringLiteral("0"),
                          datasql(q.pagamento),
                          numerosql(pago)}) +
                  QStringLiteral(");");
        // Ties the new balance title to the settled one, like the cash row above.
        op.registra(tipoquitacaocr(), q.nro, QStringLiteral("cr"), r.novotitulo);
        op << comandohistoricocr(q.nro, QStringLiteral("GERAÇÃO DE NOVO TÍTULO COM SALDO PENDENTE"),
                                 hoje, hora, funcion);
    }

    // Only the title as it was read, still open: a workstation that settled, voided or changed it
    // meanwhile leaves this settlement unwritten.
    op.confere(QStringLiteral("update cr set movimento=") + numero(movimento) +
                   QStringLiteral(",movimentocaixa=") + numero(movimentocaixa) +
                   QStringLiteral(",baixado=true,anulado=false,dtbaixa=") + datasql(q.pagamento) +
                   QStringLiteral(",vlpgto=") + numerosql(q.recebido) +
                   QStringLiteral(",dtatualizacao=") + datasql(q.pagamento) +
                   QStringLiteral(",forma_pgto=") + literal(q.forma) +
                   QStringLiteral(" where nro=") + numero(q.nro) + QStringLiteral(" and ") +
                   condicaoaberto() + comoforamlidos(q.lido) + QLatin1Char(';'),
               1, conflitotitulo());

    // The notes go once the rows are safe.
    const QString obs = q.obs;
    // Copied into plain values because the callbacks run only after executa. They write the cash
    // row's note, then the new title's, then the settled title's.
    const qint64 caixa = r.caixa, novo = r.novotitulo, nro = q.nro;
    op.depois([obs, caixa] { gravanota(obs, arquivonotacx(caixa)); });
    if (novotitulo)
        op.depois([obs, novo] { gravanota(obs, arquivonotacr(novo)); });
    op.depois([obs, nro] { gravanota(obs, arquivonotacr(nro)); });
    op.executa();
    // Warnings gathered during execution go back to the caller with the numbers.
    r.avisos = op.avisos();

    // The browser table is reopened and put on the new balance title, found by the document
    // generated above.
    if (novotitulo) {
        Tabela *cr = d.tblcr;
        cr->close();
        cr->open();
        cr->locate(QStringLiteral("documento"), r.documento);
    }
    return r;
}

// --- Marked titles ------------------------------------------------------------------------------

namespace {

// The marked titles of the list, read at once by the database.
QString selecaomarcados(const Tabela *lista, const QString &colunas)
{
    // The list's own filter is wrapped in parentheses before the AND. A filter "a or b" becomes
    // "(a or b) and marca=true", so its or cannot bring in unmarked rows.
    QString onde = QStringLiteral("marca=true");
    if (lista->filtered() && !lista->filter().trimmed().isEmpty())
        onde = QLatin1Char('(') + lista->filter() + QStringLiteral(") and ") + onde;
    return QStringLiteral("select ") + colunas + QStringLiteral(" from cr where ") + onde +
           QStringLiteral(" order by nro");
}

// The note of a title as a cash row keeps it in one line: no accents, and none of the characters
// that the suite's exports take as separators.
QString notalimpa(const QString &obs)
{
    // Each slash, backslash, comma, double quote and line break becomes a space after accents are
    // removed.
    QString t = semacentos(obs);
    for (QChar c : {u'/', u'\\', u',', u'"', u'\n', u'\r'})
        t.replace(c, QLatin1Char(' '));
    return t;
}

} // namespace

namespace {

// One marked open title: corrigido is the shown total, and lido holds valor, juro and multa as
// read, for the guard in quitalote.
struct Tmarcado {
    qint64 nro;
    QString nome, descricao, documento, obs;
    double corrigido;
    QVariant conta, cc;
    Tlida lido;
};

// The marked titles of the list that are open, as the database holds them now.
QList<Tmarcado> marcadosabertos(const Tabela *lista, int *quantos = nullptr,
                                double *total = nullptr)
{
    // The counters add to what they already hold and include settled and voided marked rows, since
    // they are updated before the skip. Only open titles are returned.
    Tdm &d = dm();
    QList<Tmarcado> titulos;
    d.qru->setSql(selecaomarcados(lista, QStringLiteral("nro,nome,descricao,documento,valor,juro,"
                                                        "multa,obs,conta,cc,baixado,anulado")));
    d.qru->open();
    for (d.qru->first(); !d.qru->eof(); d.qru->next()) {
        // Shorthand for reading a column of the current row by its Latin-1 name.
        auto v = [&d](const char *campo) { return d.qru->value(QString::fromLatin1(campo)); };
        const double corrigido =
            corrigidomostrado(v("valor").toDouble(), v("juro").toDouble(), v("multa").toDouble());
        if (quantos != nullptr)
            ++*quantos;
        if (total != nullptr)
            *total += corrigido;
        if (v("baixado").toBool() || v("anulado").toBool())
            continue;
        titulos.append({v("nro").toLongLong(),
                        v("nome").toString(),
                        v("descricao").toString(),
                        v("documento").toString(),
                        v("obs").toString(),
                        corrigido,
                        v("conta"),
                        v("cc"),
                        {{QStringLiteral("valor"), v("valor")},
                         {QStringLiteral("juro"), v("juro")},
                         {QStringLiteral("multa"), v("multa")}}});
    }
    d.qru->close();
    return titulos;
}

} // namespace

// abertos maps each open title's nro to its shown total. This is the snapshot the user confirms
// and quitamarcados later compares.
Tmarcados totalmarcados(const Tabela *lista)
{
    Tmarcados m;
    for (const Tmarcado &t : marcadosabertos(lista, &m.quantos, &m.total))
        m.abertos.insert(t.nro, t.corrigido);
    return m;
}

// Reads the marked titles again instead of trusting the screen. With confirmados, any difference
// from what the user saw refuses the whole batch.
int quitamarcados(Tabela *lista, const QString &forma, const Tmarcados *confirmados)
{
    Tdm &d = dm();
    const QList<Tmarcado> titulos = marcadosabertos(lista);
    if (confirmados != nullptr) {
        // What the user confirmed, title by title and to the centavo, or nothing.
        QHash<qint64, double> agora;
        for (const Tmarcado &t : titulos)
            agora.insert(t.nro, t.corrigido);
        // Same count, every current title among the confirmed ones, and each total within half a
        // centavo. 100.004 against 100.00 passes; 100.01 does not.
        bool iguais = agora.size() == confirmados->abertos.size();
        for (auto it = agora.cbegin(); iguais && it != agora.cend(); ++it)
            iguais = confirmados->abertos.contains(it.key()) &&
                     qAbs(confirmados->abertos.value(it.key()) - it.value()) < 0.005;
        if (!iguais)
            throw Tconflito(conflitomarcados());
    }
    // Checked after the comparison, so an empty confirmation matching an empty list returns 0
    // without any operation or reload.
    if (titulos.isEmpty())
        return 0;

    d.tblsistema->close();
    d.tblsistema->open();
    // The shop's default cash account, used for titles that have no account of their own. When it
    // is null too, the title gets no account.
    const QVariant contacaixa = d.tblsistema->value(QStringLiteral("contacaixa"));
    const QDate hoje = agora().date();
    QList<Tquitacaolote> lote;
    for (const Tmarcado &t : titulos) {
        Tquitacaolote q;
        q.nro = t.nro;
        q.nome = t.nome;
        q.descricao = t.descricao;
        q.documento = t.documento;
        q.obs = t.obs;
        q.valor = t.corrigido;
        q.conta = t.conta.isNull()
                      ? (contacaixa.isNull() ? std::nullopt
                                             : std::optional<qint64>(contacaixa.toLongLong()))
                      : std::optional<qint64>(t.conta.toLongLong());
        q.cc = t.cc.isNull() ? std::nullopt : std::optional<qint64>(t.cc.toLongLong());
        q.lido = t.lido;
        // A batch is always paid and entered in cash today.
        q.pagamento = hoje;
        q.datacaixa = hoje;
        lote << q;
    }
    Toperacao op(d, nomelog(QStringLiteral("baixa_cr_")));
    quitalote(op, lote, forma, QStringLiteral("QUITAÇÃO DO TÍTULO"), conflitomarcados());
    // The current row key is taken before writing so the reopened list can return to it; a
    // negative key means there was none.
    const qint64 chave = lista->currentKey();
    op.executa();
    lista->close();
    lista->open();
    if (chave >= 0)
        lista->gotoKey(chave);
    return int(titulos.size());
}

// Takes the titles by value because it sorts them. An empty list returns before any counter is
// drawn.
void quitalote(Toperacao &op, QList<Tquitacaolote> titulos, const QString &forma,
               const QString &historico, const QString &conflito)
{
    if (titulos.isEmpty())
        return;
    Tdm &d = dm();
    // One number per title, drawn together: the counter moves once, by as many as there are
    // titles, so no other workstation can be handed any of them.
    const qint64 ultimo = qint64(proximocontador(
        d.dbdados, *d.qru,
        QStringLiteral("update sistema set movimento=movimento+") + numero(titulos.size()),
        QStringLiteral("select movimento from sistema;"), 0));
    // Taking ultimo as the counter after the increase, the block drawn runs from ultimo-n+1 to
    // ultimo. With the counter at 100 and 3 titles, ultimo is 103, x starts at 100, and the titles
    // get 101, 102 and 103.
    qint64 x = ultimo - titulos.size();
    // The titles of one payment date together: a statement sets one date.
    std::stable_sort(
        titulos.begin(), titulos.end(),
        [](const Tquitacaolote &a, const Tquitacaolote &b) { return a.pagamento < b.pagamento; });

    const QDateTime momento = agora();
    const QDate hoje = momento.date();
    const QTime hora = momento.time();
    const int funcion = sessao().quemfez;
    const QString terminal = nomecomputador();
    const QString serial = ipcomputador();
    // A few hundred titles a statement for each of the three writes (their cash rows, history rows
    // and the titles themselves): thousands of titles are not thousands of round trips.
    constexpr qsizetype lote = 500;
    // Each pass takes titles with one payment date, at most 500. 1200 titles on one date go in
    // chunks of 500, 500 and 200, and every change of date starts a new chunk.
    for (qsizetype i = 0; i < titulos.size();) {
        qsizetype fim = i;
        while (fim < titulos.size() && fim - i < lote &&
               titulos.at(fim).pagamento == titulos.at(i).pagamento)
            ++fim;
        const QDate pagamento = titulos.at(i).pagamento;
        QList<Tlinhacaixa> caixas;
        QList<qint64> quitados;
        QString movimento, vlpgto, contas, nros, comoeram;
        bool algumaconta = false;
        // Copied before i moves past the chunk.
        const auto parte = titulos.mid(i, fim - i);
        i = fim;
        for (const Tquitacaolote &t : parte) {
            ++x;
            Tlinhacaixa caixa;
            caixa.nro = x;
            // An explicit cash date wins; otherwise the row takes the payment date.
            caixa.data = t.datacaixa.isValid() ? t.datacaixa : pagamento;
            caixa.hora = hora;
            caixa.descricao =
                QStringLiteral("RECTO TÍTULO ") + (t.nome.isEmpty() ? t.descricao : t.nome);
            caixa.documento = t.documento;
            caixa.entrada = t.valor;
            caixa.forma = forma;
            caixa.obs = notalimpa(t.obs);
            // One drawn number serves as the cash row number and as both movement numbers of the
            // title.
            caixa.movimento = x;
            caixa.movimentocaixa = x;
            caixa.id = 30;
            caixa.terminal = terminal;
            caixa.origem = QStringLiteral("CR");
            caixa.caixa = t.conta;
            caixa.serial = serial;
            caixa.operador = funcion;
            caixa.cc = t.cc;
            caixas << caixa;
            op.registra(tipoquitacaocr(), t.nro, QStringLiteral("caixa"), x);
            const QString n = numero(t.nro);
            // Builds CASE branches keyed by title number, such as " when 12 then 101", so a single
            // update sets different values per title.
            const QString quando = QStringLiteral(" when ") + n + QStringLiteral(" then ");
            movimento += quando + numero(x);
            vlpgto += quando + numerosql(t.valor);
            contas += quando + (t.conta ? numero(*t.conta) : QStringLiteral("null"));
            algumaconta = algumaconta || t.conta.has_value();
            nros += (nros.isEmpty() ? QString() : QStringLiteral(",")) + n;
            // ORs one clause per title, its number and its read values, for the count below.
            comoeram +=
                (comoeram.isEmpty() ? QStringLiteral("(nro=") : QStringLiteral(" or (nro=")) + n +
                comoforamlidos(t.lido) + QLatin1Char(')');
            quitados << t.nro;
        }
        op << insertcaixa(caixas, lote)
           << comandohistoricocr(quitados, historico, hoje, hora, funcion);
        // Every one of them still open (the update counts them) and still worth what the cash
        // rows say: another workstation that settled or changed any of them since the list was
        // read leaves the whole settlement unwritten.
        op.confere(QStringLiteral("update cr set movimento=case nro") + movimento +
                       QStringLiteral(" end,movimentocaixa=case nro") + movimento +
                       QStringLiteral(" end,baixado=true,anulado=false,dtbaixa=") +
                       datasql(pagamento) + QStringLiteral(",vlpgto=case nro") + vlpgto +
                       QStringLiteral(" end,dtatualizacao=") + datasql(pagamento) +
                       // A case of nulls only would be text to the server.
                       (algumaconta
                            ? QStringLiteral(",conta=case nro") + contas + QStringLiteral(" end")
                            : QStringLiteral(",conta=null")) +
                       QStringLiteral(" where nro in (") + nros + QStringLiteral(") and ") +
                       condicaoaberto() + QLatin1Char(';'),
                   parte.size(), conflito);
        // Counts the chunk's titles that still hold their read values and expects all of them. For
        // the valor, juro and multa snapshots that quitamarcados passes, the update above changes
        // none of those columns, so the count still compares like with like.
        op.conta(QStringLiteral("select count(*) from cr where nro in (") + nros +
                     QStringLiteral(") and (") + comoeram + QLatin1Char(')'),
                 parte.size(), conflito);
    }
}

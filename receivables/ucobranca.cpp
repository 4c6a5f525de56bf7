/*
 * Handles bank collection for receivable titles. It keeps the collection agreements, issues a slip
 * for an open title with a number drawn from its agreement's counter, writes a remittance file of
 * marked slips, and reads a bank return file. Rows come back from linhas as maps of columns;
 * bancodalinha turns agreement rows into Tbanco, and monta builds each Tboleto from a title, its
 * client and an agreement. A return is read by previaretorno into a Tprevia that changes nothing,
 * and only processaretorno applies it. Each function that writes gathers its statements in one
 * Toperacao and runs them with executa.
 */
#include "receivables/ucobranca.h"

#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/core/terro.h"
#include "platform/store/consulta.h"
#include "platform/store/database.h"
#include "platform/store/tabela.h"
#include "receivables/uquitacaocr.h"
#include "receivables/urecibocr.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <cmath>

using tesorel::store::Consulta;
using tesorel::store::literal;
using tesorel::store::Tabela;
namespace bank = tesorel::bank;

namespace {

QString numero(qint64 n)
{
    return QString::number(n);
}

// The rows of a select on the shared database, each a map of its columns.
QList<QVariantMap> linhas(const QString &sql)
{
    // Every column name of the result becomes a key, so the "as" aliases in a select decide the
    // keys callers read back. A select with no rows gives an empty list.
    Tdm &d = dm();
    Consulta c(d.dbdados, d.catalogo());
    c.setSql(sql);
    c.open();
    QList<QVariantMap> r;
    const QStringList campos = c.fieldNames();
    for (c.first(); !c.eof(); c.next()) {
        QVariantMap m;
        for (const QString &f : campos)
            m.insert(f, c.value(f));
        r << m;
    }
    c.close();
    return r;
}

// Money is compared in whole cents, so two doubles that print alike compare equal: 12.3 and
// 12.299999 both give 1230.
qint64 centavos(double valor)
{
    return qRound64(valor * 100);
}

// A key that is absent, or holds null, reads as an empty string, so a missing client row yields
// empty address fields instead of an error.
QString texto(const QVariantMap &m, const char *campo)
{
    return m.value(QString::fromLatin1(campo)).toString().trimmed();
}

// A null "conta" leaves b.conta unset, and gravabanco writes an unset conta back as SQL null. A
// bank code that bankFromCode does not know falls back to Bank::BancoDoBrasil.
Tbanco bancodalinha(const QVariantMap &m)
{
    Tbanco b;
    b.codigo = m.value(QStringLiteral("codigo")).toLongLong();
    b.descricao = texto(m, "descricao");
    const QVariant conta = m.value(QStringLiteral("conta"));
    if (!conta.isNull())
        b.conta = conta.toLongLong();
    // The remaining columns are copied as trimmed text, so "" stands for "not filled in"
    // throughout this code.
    b.acordo.bank = bank::bankFromCode(texto(m, "banco")).value_or(bank::Bank::BancoDoBrasil);
    b.acordo.branch = texto(m, "agencia");
    b.acordo.branchDigit = texto(m, "agencia_dv");
    b.acordo.account = texto(m, "contacorrente");
    b.acordo.accountDigit = texto(m, "conta_dv");
    b.acordo.agreement = texto(m, "convenio");
    b.acordo.wallet = texto(m, "carteira");
    b.acordo.variation = texto(m, "variacao");
    b.beneficiario = texto(m, "beneficiario");
    b.cnpj = texto(m, "cnpj");
    b.localpagamento = texto(m, "local_pagamento");
    b.instrucoes = texto(m, "instrucoes");
    b.pastaremessa = texto(m, "pasta_remessa");
    return b;
}

// The company of "sistema" names the shop on the slip and in the files when the agreement does not.
struct Tempresa {
    QString razao, cnpj;
};
// Only the first row of "sistema" is read. With no row, both name and CNPJ are empty.
Tempresa empresa()
{
    const QList<QVariantMap> s = linhas(QStringLiteral("select razao,cnpj from sistema"));
    if (s.isEmpty())
        return {};
    return {texto(s.first(), "razao"), texto(s.first(), "cnpj")};
}

// The counter is advanced by the update and read back by the select, both through proximocontador.
// A negative result is taken to mean the agreement row is gone.
double contador(const QString &atualiza, const QString &seleciona)
{
    Tdm &d = dm();
    const double v = proximocontador(d.dbdados, *d.qru, atualiza, seleciona, -1);
    if (v < 0)
        throw Terro(QStringLiteral("Convênio de cobrança não encontrado !"));
    return v;
}

// Keeps only digit characters: "0012.345-6" becomes "00123456".
QString digitos(const QString &s)
{
    QString r;
    for (QChar c : s)
        if (c.isDigit())
            r += c;
    return r;
}

// Numbers compared as the files write them: zeros on the left mean nothing.
QString semzeros(const QString &s)
{
    // At least one digit is always kept: "000123" becomes "123", "000" becomes "0", and "" stays
    // "".
    QString d = digitos(s);
    while (d.size() > 1 && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    return d;
}

const qint64 maiornumerodotitulo = 2147483647; // what "cr".nosso_numero holds

} // namespace

// Every stored agreement, ordered by codigo. The list is empty when none is registered.
QList<Tbanco> bancoscobranca()
{
    QList<Tbanco> r;
    for (const QVariantMap &m :
         linhas(QStringLiteral("select * from tesorel_bancos order by codigo")))
        r << bancodalinha(m);
    return r;
}

// Throws when codigo names no agreement. It never returns an empty Tbanco.
Tbanco bancocobranca(qint64 codigo)
{
    const QList<QVariantMap> l =
        linhas(QStringLiteral("select * from tesorel_bancos where codigo=") + numero(codigo));
    if (l.isEmpty())
        throw Terro(QStringLiteral("Convênio de cobrança não encontrado !"));
    return bancodalinha(l.first());
}

// Picks the agreement whose conta equals the title's conta. Failing that, it picks the only
// agreement when exactly one exists, even if its account differs. With agreements on accounts 5
// and 7 and a title on account 9, it throws; with a single agreement on account 5, that one is
// used. A null title account skips the search and goes straight to the single-agreement rule.
Tbanco bancodotitulo(const QVariant &conta)
{
    const QList<Tbanco> todos = bancoscobranca();
    if (!conta.isNull())
        for (const Tbanco &b : todos)
            if (b.conta && *b.conta == conta.toLongLong())
                return b;
    if (todos.size() == 1)
        return todos.first();
    throw Terro(todos.isEmpty()
                    ? QStringLiteral("Não há convênio de cobrança cadastrado: cadastre o banco em "
                                     "\"Cobrança bancária\" !")
                    : QStringLiteral("A conta do título não tem convênio de cobrança: escolha no "
                                     "título a conta de um dos bancos cadastrados !"));
}

// Validates the agreement first, then inserts it when codigo is 0 or updates the row with that
// codigo otherwise. Returns the codigo of the row written.
qint64 gravabanco(const Tbanco &b)
{
    if (const QString e = bank::agreementError(b.acordo); !e.isEmpty())
        throw Terro(e + QStringLiteral(" !"));
    if (b.descricao.trimmed().isEmpty())
        throw Terro(QStringLiteral("Falta a descrição do convênio !"));
    // "colunas" and "valores" are parallel lists: the i-th value is written to the i-th column,
    // both in the insert and in the update pairs. Adding a column means adding it to both lists at
    // the same position.
    const QStringList colunas = {QStringLiteral("descricao"),       QStringLiteral("conta"),
                                 QStringLiteral("banco"),           QStringLiteral("agencia"),
                                 QStringLiteral("agencia_dv"),      QStringLiteral("contacorrente"),
                                 QStringLiteral("conta_dv"),        QStringLiteral("convenio"),
                                 QStringLiteral("carteira"),        QStringLiteral("variacao"),
                                 QStringLiteral("beneficiario"),    QStringLiteral("cnpj"),
                                 QStringLiteral("local_pagamento"), QStringLiteral("instrucoes"),
                                 QStringLiteral("pasta_remessa")};
    const QStringList valores = {literal(b.descricao.trimmed()),
                                 b.conta ? numero(*b.conta) : QStringLiteral("null"),
                                 literal(bank::bankCode(b.acordo.bank)),
                                 literal(b.acordo.branch),
                                 literal(b.acordo.branchDigit),
                                 literal(b.acordo.account),
                                 literal(b.acordo.accountDigit),
                                 literal(b.acordo.agreement),
                                 literal(b.acordo.wallet),
                                 literal(b.acordo.variation),
                                 literal(b.beneficiario),
                                 literal(b.cnpj),
                                 literal(b.localpagamento),
                                 literal(b.instrucoes),
                                 literal(b.pastaremessa)};
    Tdm &d = dm();
    Toperacao op(d, nomelog(QStringLiteral("edicao_banco_")));
    // A new agreement starts both counters at 0. Because contador adds 1 before reading, its first
    // slip number and its first remittance number are 1.
    if (b.codigo == 0) {
        op << QStringLiteral("insert into tesorel_bancos (") + colunas.join(QLatin1Char(',')) +
                  QStringLiteral(",ultimo_nosso_numero,ultima_remessa) values(") +
                  valores.join(QLatin1Char(',')) + QStringLiteral(",0,0);");
        op.executa();
        // Its own number, not one another workstation wrote at the same moment.
        const QList<QVariantMap> l =
            linhas(QStringLiteral("select max(codigo) as codigo from tesorel_bancos where "
                                  "descricao=") +
                   literal(b.descricao.trimmed()) + QStringLiteral(" and banco=") +
                   literal(bank::bankCode(b.acordo.bank)) + QStringLiteral(" and contacorrente=") +
                   literal(b.acordo.account));
        // max() always yields one row, so first() is safe even when the lookup finds nothing. In
        // that case the value is null and reads as 0.
        return l.first().value(QStringLiteral("codigo")).toLongLong();
    }
    // The counters are never among what an edit writes: a window's old copy of them would hand
    // out numbers again.
    QStringList pares;
    // Builds "descricao='x',conta=null,…" from the two parallel lists, in the same order as the
    // insert.
    for (int i = 0; i < colunas.size(); ++i)
        pares << colunas.at(i) + QLatin1Char('=') + valores.at(i);
    // The update must touch exactly one row. Touching none means the agreement was deleted
    // elsewhere, and that message is raised instead.
    op.confere(QStringLiteral("update tesorel_bancos set ") + pares.join(QLatin1Char(',')) +
                   QStringLiteral(" where codigo=") + numero(b.codigo) + QLatin1Char(';'),
               1, QStringLiteral("O convênio foi excluído por outra estação !"));
    op.executa();
    return b.codigo;
}

// Sets the last number to proximo-1, so the next draw gives proximo, but the counter only ever
// moves up. With a last number of 40 and proximo 100, it becomes 99 and the next slip gets 100.
// With a last number of 150, nothing changes and the next slip gets 151.
void iniciananossonumero(qint64 banco, qint64 proximo)
{
    Toperacao op(dm(), nomelog(QStringLiteral("edicao_banco_")));
    op << QStringLiteral("update tesorel_bancos set ultimo_nosso_numero=") + numero(proximo - 1) +
              QStringLiteral(" where codigo=") + numero(banco) +
              QStringLiteral(" and (ultimo_nosso_numero is null or ultimo_nosso_numero<") +
              numero(proximo - 1) + QLatin1Char(')') + QLatin1Char(';');
    op.executa();
}

// Every call consumes a number, even when the slip it was drawn for is never saved.
qint64 proximonossonumero(qint64 banco)
{
    return qint64(contador(QStringLiteral("update tesorel_bancos set ultimo_nosso_numero="
                                          "ultimo_nosso_numero+1 where codigo=") +
                               numero(banco),
                           QStringLiteral("select ultimo_nosso_numero from tesorel_bancos where "
                                          "codigo=") +
                               numero(banco)));
}

// Same as proximonossonumero, for the remittance file counter "ultima_remessa".
qint64 proximaremessa(qint64 banco)
{
    return qint64(contador(
        QStringLiteral("update tesorel_bancos set ultima_remessa=ultima_remessa+1 where codigo=") +
            numero(banco),
        QStringLiteral("select ultima_remessa from tesorel_bancos where codigo=") + numero(banco)));
}

// --- Slips --------------------------------------------------------------------------------------

namespace {

// The title's "cr" row and its client's row. "cliente" stays empty when the client code matches no
// row.
struct Ttitulo {
    QVariantMap cr;
    QVariantMap cliente;
};

// Throws when the title number does not exist. A title without a client row still loads.
Ttitulo titulo(qint64 nro)
{
    const QList<QVariantMap> l = linhas(
        QStringLiteral("select nro,codigo,nome,documento,descricao,data,vencimento,valor,"
                       "jurop,multap,conta,baixado,anulado,nosso_numero from cr where nro=") +
        numero(nro));
    if (l.isEmpty())
        throw Terro(QStringLiteral("Título não encontrado !"));
    Ttitulo t;
    t.cr = l.first();
    const QList<QVariantMap> c =
        linhas(QStringLiteral("select nome,cnpj,endereco,numero,bairro,cidade,uf,cep from cliente "
                              "where codigo=") +
               numero(t.cr.value(QStringLiteral("codigo")).toLongLong()));
    if (!c.isEmpty())
        t.cliente = c.first();
    return t;
}

// Builds the slip in memory only; nothing is written. Beneficiary and CNPJ fall back to the
// "sistema" company each on its own, so a filled beneficiary is kept while an empty CNPJ is still
// taken from the company. The payer is the client's name, else the name stored on the title. The
// address joins the number as "Rua X, 12".
Tboleto monta(const Ttitulo &t, const Tbanco &b, qint64 sequencia, const QDate &emissao)
{
    Tboleto s;
    s.titulo = t.cr.value(QStringLiteral("nro")).toLongLong();
    s.banco = b;
    if (s.banco.beneficiario.isEmpty() || s.banco.cnpj.isEmpty()) {
        const Tempresa e = empresa();
        if (s.banco.beneficiario.isEmpty())
            s.banco.beneficiario = e.razao;
        if (s.banco.cnpj.isEmpty())
            s.banco.cnpj = e.cnpj;
    }
    s.sequencia = sequencia;
    s.documento = texto(t.cr, "documento");
    s.descricao = texto(t.cr, "descricao");
    s.emissao = t.cr.value(QStringLiteral("data")).toDate();
    s.processamento = emissao;
    s.vencimento = t.cr.value(QStringLiteral("vencimento")).toDate();
    s.valor = t.cr.value(QStringLiteral("valor")).toDouble();
    s.jurop = t.cr.value(QStringLiteral("jurop")).toDouble();
    s.multap = t.cr.value(QStringLiteral("multap")).toDouble();
    s.pagador = texto(t.cliente, "nome");
    if (s.pagador.isEmpty())
        s.pagador = texto(t.cr, "nome");
    s.documentopagador = texto(t.cliente, "cnpj");
    s.endereco = texto(t.cliente, "endereco");
    if (!texto(t.cliente, "numero").isEmpty())
        s.endereco += QStringLiteral(", ") + texto(t.cliente, "numero");
    s.bairro = texto(t.cliente, "bairro");
    s.cidade = texto(t.cliente, "cidade");
    s.uf = texto(t.cliente, "uf");
    s.cep = texto(t.cliente, "cep");

    QString erro;
    // An empty free field means the agreement cannot encode this sequence, and erro holds the
    // reason.
    const QString livre = bank::freeField(b.acordo, sequencia, &erro);
    if (livre.isEmpty())
        throw Terro(erro + QStringLiteral(" !"));
    // The barcode and typed line come from the value in cents, the due date and the free field.
    // Any failure names the title's document in the error.
    const auto slip = bank::makeSlip(b.acordo.bank, centavos(s.valor), s.vencimento, livre, &erro);
    if (!slip)
        throw Terro(QStringLiteral("Título ") + s.documento + QStringLiteral(": ") + erro +
                    QStringLiteral(" !"));
    s.codigobarras = slip->barcode;
    s.linhadigitavel = slip->typedLine;
    s.nossonumero = bank::ourNumberPrinted(b.acordo, sequencia);
    s.pix = pixdotitulo(s.valor, s.documento);
    return s;
}

} // namespace

// Reuses the title's latest slip while its due date and value still match. Refuses when that slip
// is already at the bank under other terms. Otherwise it draws a new number and records the new
// slip. Closed or annulled titles never get a slip.
Tboleto boletodotitulo(qint64 nro)
{
    const Ttitulo t = titulo(nro);
    if (t.cr.value(QStringLiteral("baixado")).toBool() ||
        t.cr.value(QStringLiteral("anulado")).toBool())
        throw Terro(QStringLiteral("O título ") + texto(t.cr, "documento") +
                    QStringLiteral(" está quitado ou anulado: não tem boleto !"));
    const QDate vencimento = t.cr.value(QStringLiteral("vencimento")).toDate();
    const double valor = t.cr.value(QStringLiteral("valor")).toDouble();

    const QList<QVariantMap> anteriores =
        linhas(QStringLiteral("select rid,banco,nosso_numero,vencimento,valor,remessa,situacao,"
                              "emissao from tesorel_boletos where titulo=") +
               numero(nro) + QStringLiteral(" order by rid desc"));
    if (!anteriores.isEmpty()) {
        // Ordered by rid desc, so the first row is the most recent slip of the title.
        const QVariantMap &a = anteriores.first();
        const bool igual = a.value(QStringLiteral("vencimento")).toDate() == vencimento &&
                           centavos(a.value(QStringLiteral("valor")).toDouble()) == centavos(valor);
        // Counts as at the bank once it has gone in a remittance and was not refused. A refused
        // slip may be replaced freely.
        const bool nobanco = !a.value(QStringLiteral("remessa")).isNull() &&
                             texto(a, "situacao") != QLatin1String("RECUSADO");
        // Nothing is written in this case: the same number and issue date rebuild the same
        // barcode.
        if (igual)
            return monta(t, bancocobranca(a.value(QStringLiteral("banco")).toLongLong()),
                         qint64(a.value(QStringLiteral("nosso_numero")).toDouble()),
                         a.value(QStringLiteral("emissao")).toDate());
        if (nobanco)
            throw Terro(QStringLiteral("O boleto do título ") + texto(t.cr, "documento") +
                        QStringLiteral(" já foi enviado ao banco com outro valor ou vencimento: "
                                       "peça ao banco a baixa dele antes de emitir outro !"));
    }

    const Tbanco b = bancodotitulo(t.cr.value(QStringLiteral("conta")));
    const QDate hoje = agora().date();
    // Whatever the slip cannot carry is refused before a number is drawn for it.
    monta(t, b, 1, hoje);
    // Checked after drawing, because the counter in tesorel_bancos has no bound of its own and
    // "cr" cannot hold a larger number.
    const qint64 sequencia = proximonossonumero(b.codigo);
    if (sequencia > maiornumerodotitulo)
        throw Terro(QStringLiteral("O nosso número passou do que o título guarda !"));
    const Tboleto s = monta(t, b, sequencia, hoje);

    Toperacao op(dm(), nomelog(QStringLiteral("boleto_cr_")));
    // The title's number as read: another workstation that issued one meanwhile leaves this one
    // unwritten (the title's row is the lock both wait on).
    const QVariant lido = t.cr.value(QStringLiteral("nosso_numero"));
    op.confere(QStringLiteral("update cr set nosso_numero=") + numero(sequencia) +
                   QStringLiteral(" where nro=") + numero(nro) + QStringLiteral(" and ") +
                   condicaoaberto() +
                   (lido.isNull()
                        ? QStringLiteral(" and nosso_numero is null")
                        : QStringLiteral(" and nosso_numero=") + numero(lido.toLongLong())) +
                   QLatin1Char(';'),
               1,
               QStringLiteral("Outra estação emitiu ou mudou o boleto deste título agora: "
                              "peça o boleto de novo !"));
    // Together with the insert below, this leaves the title with only the new slip row. An older
    // slip that was never sent, or was refused, is dropped.
    op << QStringLiteral("delete from tesorel_boletos where titulo=") + numero(nro) +
              QLatin1Char(';');
    // "nosso_digitos" holds the bank's form of the number, which previaretorno matches against
    // each return entry. Every new slip starts as EMITIDO.
    op << QStringLiteral(
              "insert into tesorel_boletos (titulo,banco,nosso_numero,nosso_digitos,"
              "emissao,vencimento,valor,codigo_barras,linha_digitavel,situacao) values(") +
              numero(nro) + QLatin1Char(',') + numero(b.codigo) + QLatin1Char(',') +
              numero(sequencia) + QLatin1Char(',') + literal(bank::ourNumber(b.acordo, sequencia)) +
              QLatin1Char(',') + datasql(hoje) + QLatin1Char(',') + datasql(vencimento) +
              QLatin1Char(',') + numerosql(valor) + QLatin1Char(',') + literal(s.codigobarras) +
              QLatin1Char(',') + literal(s.linhadigitavel) + QStringLiteral(",'EMITIDO');");
    op.executa();
    return s;
}

// Gives the slips of the marked open titles within the list's filter, in nro order. When none is
// marked, it falls back to the current row if that row has a client code. Each title goes through
// boletodotitulo on its own, so an error on one stops the rest while earlier titles keep their
// slips.
QList<Tboleto> boletosdalista(const Tabela *lista)
{
    QString onde = QStringLiteral("marca=true and baixado<>true and anulado<>true");
    // The list's filter is wrapped in parentheses so an "or" inside it cannot escape the "and" of
    // the marking conditions.
    if (lista->filtered() && !lista->filter().trimmed().isEmpty())
        onde = QLatin1Char('(') + lista->filter() + QStringLiteral(") and ") + onde;
    QList<qint64> nros;
    for (const QVariantMap &m : linhas(QStringLiteral("select nro from cr where ") + onde +
                                       QStringLiteral(" order by nro")))
        nros << m.value(QStringLiteral("nro")).toLongLong();
    if (nros.isEmpty() && lista->isActive() && lista->recNo() > 0 &&
        !lista->value(QStringLiteral("codigo")).isNull())
        nros << lista->value(QStringLiteral("nro")).toLongLong();
    if (nros.isEmpty())
        throw Terro(QStringLiteral("Não há título para o boleto !"));
    QList<Tboleto> r;
    for (qint64 n : nros)
        r << boletodotitulo(n);
    return r;
}

// --- Remittance ---------------------------------------------------------------------------------

Tremessa geraremessa(qint64 codigo, const Tabela *lista, bool reenvia)
{
    // Throws before anything else when the agreement codigo does not exist.
    const Tbanco b = bancocobranca(codigo);
    QString onde = QStringLiteral("marca=true and baixado<>true and anulado<>true");
    if (lista->filtered() && !lista->filter().trimmed().isEmpty())
        onde = QLatin1Char('(') + lista->filter() + QStringLiteral(") and ") + onde;
    // The title's due date is aliased "venc", so it does not collide with the slip's "bvenc" once
    // the two maps are merged.
    QList<QVariantMap> marcados =
        linhas(QStringLiteral("select nro,vencimento as venc,valor from cr where ") + onde +
               QStringLiteral(" order by nro"));
    // Their slips, a few hundred at a time.
    QHash<qint64, QVariantMap> boletos;
    // Slips are fetched 500 titles per "in" list: 1200 marked titles make three queries of 500,
    // 500 and 200.
    for (qsizetype i = 0; i < marcados.size(); i += 500) {
        QStringList nros;
        for (const QVariantMap &m : marcados.mid(i, 500))
            nros << numero(m.value(QStringLiteral("nro")).toLongLong());
        for (const QVariantMap &m : linhas(
                 QStringLiteral("select rid as boleto,titulo,banco,nosso_numero as nosso,remessa,"
                                "situacao,vencimento as bvenc,valor as bvalor from "
                                "tesorel_boletos where titulo in (") +
                 nros.join(QLatin1Char(',')) + QLatin1Char(')')))
            boletos.insert(m.value(QStringLiteral("titulo")).toLongLong(), m);
    }
    // Merges each title's slip columns into its map. A title with no slip gets a null "boleto"
    // key, so the loop below counts it as without a slip.
    for (QVariantMap &m : marcados) {
        const QVariantMap b = boletos.value(m.value(QStringLiteral("nro")).toLongLong());
        for (auto it = b.cbegin(); it != b.cend(); ++it)
            m.insert(it.key(), it.value());
        if (!m.contains(QStringLiteral("boleto")))
            m.insert(QStringLiteral("boleto"), QVariant());
    }
    Tremessa r;
    r.banco = codigo;
    QList<QVariantMap> vao;
    // A title without a slip, or whose slip belongs to another agreement, is only counted in
    // semboleto. A slip already at the bank is skipped unless reenvia is set. Any slip whose title
    // changed since printing stops the whole remittance.
    for (const QVariantMap &m : marcados) {
        if (m.value(QStringLiteral("boleto")).isNull() ||
            m.value(QStringLiteral("banco")).toLongLong() != codigo) {
            ++r.semboleto;
            continue;
        }
        const bool enviado = !m.value(QStringLiteral("remessa")).isNull() &&
                             texto(m, "situacao") != QLatin1String("RECUSADO");
        if (enviado && !reenvia)
            continue;
        // A slip whose title changed since it was printed goes as printed nowhere: print it again.
        if (m.value(QStringLiteral("bvenc")).toDate() != m.value(QStringLiteral("venc")).toDate() ||
            centavos(m.value(QStringLiteral("bvalor")).toDouble()) !=
                centavos(m.value(QStringLiteral("valor")).toDouble()))
            throw Terro(QStringLiteral("O título %1 mudou depois de impresso o boleto: imprima o "
                                       "boleto de novo antes da remessa !")
                            .arg(m.value(QStringLiteral("nro")).toLongLong()));
        vao << m;
    }
    if (vao.isEmpty())
        throw Terro(QStringLiteral("Não há boletos deste convênio a enviar entre os títulos "
                                   "marcados !"));

    bank::Remittance rem;
    const Tempresa e = empresa();
    rem.company.agreement = b.acordo;
    rem.company.name = b.beneficiario.isEmpty() ? e.razao : b.beneficiario;
    rem.company.document = b.cnpj.isEmpty() ? e.cnpj : b.cnpj;
    rem.generated = agora();
    QStringList rids, nros, comoeram;
    for (const QVariantMap &m : vao) {
        const Ttitulo t = titulo(m.value(QStringLiteral("nro")).toLongLong());
        // The slip is rebuilt with its stored number, so the file carries the same number the
        // printed barcode holds.
        const Tboleto s =
            monta(t, b, qint64(m.value(QStringLiteral("nosso")).toDouble()), rem.generated.date());
        bank::RemittanceTitle rt;
        rt.sequence = s.sequencia;
        rt.document = s.documento;
        rt.companyUse = numero(s.titulo);
        rt.issued = s.emissao.isValid() ? s.emissao : rem.generated.date();
        rt.due = s.vencimento;
        rt.centavos = centavos(s.valor);
        // With valor 300.00 and jurop 2, this gives 300*2/30 = 20.
        rt.interestPerDay = qRound64(s.valor * s.jurop / 30.0); // a month's rate, by the day
        rt.payer = {s.pagador, s.documentopagador, s.endereco, s.bairro, s.cep, s.cidade, s.uf};
        rem.titles << rt;
        r.valor += s.valor;
        const QString rid = numero(m.value(QStringLiteral("boleto")).toLongLong());
        rids << rid;
        nros << numero(s.titulo);
        const QVariant antes = m.value(QStringLiteral("remessa"));
        // Records each slip's state as read, for example "(rid=42 and remessa is null)", so the
        // update below touches only slips nobody sent meanwhile.
        comoeram << QStringLiteral("(rid=") + rid +
                        (antes.isNull() ? QStringLiteral(" and remessa is null)")
                                        : QStringLiteral(" and remessa=") +
                                              numero(antes.toLongLong()) + QLatin1Char(')'));
    }
    // Checked whole before the number is drawn: a file that cannot be written costs no number.
    rem.fileNumber = 1;
    QString erro;
    // Writing with number 1 only checks that the file can be built. The result is discarded, and
    // erro explains a failure.
    if (bank::writeRemittance(rem, &erro).isEmpty())
        throw Terro(erro + QStringLiteral(" !"));
    // Built again with the real number; the first pass showed it can be written.
    rem.fileNumber = int(proximaremessa(codigo));
    const QByteArray conteudo = bank::writeRemittance(rem, &erro);

    // An agreement with no folder of its own writes into the workstation's working folder.
    const QString pasta = b.pastaremessa.isEmpty() ? dm().pastaTrabalho() : b.pastaremessa;
    r.numero = rem.fileNumber;
    r.titulos = int(vao.size());
    // Remittance 7 of agreement 3 gets a name ending in "_3_000007.REM", with the number padded to
    // six digits.
    r.arquivo = QDir(pasta).filePath(QStringLiteral("REM_%1_%2_%3.REM")
                                         .arg(bank::bankCode(b.acordo.bank))
                                         .arg(codigo)
                                         .arg(r.numero, 6, 10, QLatin1Char('0')));

    Toperacao op(dm(), nomelog(QStringLiteral("remessa_cr_")));
    // Every chosen slip must still carry the remessa it was read with. If fewer rows change,
    // another station sent some of them and the whole operation is refused.
    op.confere(QStringLiteral("update tesorel_boletos set remessa=") + numero(r.numero) +
                   QStringLiteral(",situacao='ENVIADO',motivo=null where ") +
                   comoeram.join(QStringLiteral(" or ")) + QLatin1Char(';'),
               vao.size(),
               QStringLiteral("Outra estação enviou alguns destes boletos agora: gere a remessa "
                              "de novo !"));
    op << QStringLiteral("update cr set remessa_numero=") + numero(r.numero) +
              QStringLiteral(" where nro in (") + nros.join(QLatin1Char(',')) +
              QStringLiteral(");");
    const QDateTime m = rem.generated;
    // The file's bytes are stored as Latin-1 text along with the count and total, so the file can
    // be written again from this row.
    op << QStringLiteral("insert into tesorel_remessas (banco,numero,data,hora,arquivo,titulos,"
                         "valor,conteudo) values(") +
              numero(codigo) + QLatin1Char(',') + numero(r.numero) + QLatin1Char(',') +
              datasql(m.date()) + QLatin1Char(',') + horasql(m.time()) + QLatin1Char(',') +
              literal(r.arquivo) + QLatin1Char(',') + numero(r.titulos) + QLatin1Char(',') +
              numerosql(r.valor) + QLatin1Char(',') + literal(QString::fromLatin1(conteudo)) +
              QStringLiteral(");");
    // The file is written only once the slips are marked with its number; a failure to write it
    // leaves the remittance in "tesorel_remessas", whence it can be written again.
    const QString arquivo = r.arquivo;
    op.depois([arquivo, conteudo] {
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write never leaves a partial remittance under that name.
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        QSaveFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
            throw Terro(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    });
    op.executa();
    // Warnings the operation collected are handed to the caller as an error once executa has run.
    if (!op.avisos().isEmpty())
        throw Terro(op.avisos().join(QLatin1Char('\n')));
    return r;
}

// --- Return -------------------------------------------------------------------------------------

QString textoefeito(Tefeito e)
{
    // The label shown for each effect in the return preview. A value outside the cases gives an
    // empty string.
    switch (e) {
    case Tefeito::quitar:
        return QStringLiteral("Será quitado");
    case Tefeito::processado:
        return QStringLiteral("Já processado");
    case Tefeito::jaquitado:
        return QStringLiteral("Título já fechado");
    case Tefeito::recusado:
        return QStringLiteral("Recusado pelo banco");
    case Tefeito::registrado:
        return QStringLiteral("Registrado no banco");
    case Tefeito::semtitulo:
        return QStringLiteral("Sem título");
    case Tefeito::outro:
        return QStringLiteral("Sem efeito");
    }
    return {};
}

// Reads and parses a return file and classifies each entry, without writing anything. Matches the
// header to an agreement by bank and account. Tells whether the same file was read before, by the
// SHA-1 of its bytes.
Tprevia previaretorno(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Terro(QStringLiteral("Não foi possível ler o arquivo ") + arquivo +
                    QStringLiteral(" !"));
    const QByteArray conteudo = f.readAll();
    QString erro;
    const auto ret = bank::readReturn(conteudo, &erro);
    if (!ret)
        throw Terro(QStringLiteral("Arquivo de retorno recusado: ") + erro + QStringLiteral(" !"));

    Tprevia p;
    p.arquivo = arquivo;
    p.retorno = *ret;
    // The digest is of the bytes, not the name, so the same file under another name or folder is
    // still recognized.
    p.resumo =
        QString::fromLatin1(QCryptographicHash::hash(conteudo, QCryptographicHash::Sha1).toHex());
    // The agreement: the same bank, and the same account as the file's header.
    bool achou = false;
    // Accounts are compared by digits without leading zeros, so "0001234-5" matches "12345". The
    // first agreement that matches is used.
    for (const Tbanco &b : bancoscobranca())
        if (b.acordo.bank == ret->bank && semzeros(b.acordo.account) == semzeros(ret->account)) {
            p.banco = b;
            achou = true;
            break;
        }
    if (!achou)
        throw Terro(QStringLiteral("Arquivo de retorno recusado: nenhum convênio cadastrado é "
                                   "do banco %1 na conta %2 !")
                        .arg(bank::bankCode(ret->bank), semzeros(ret->account)));
    const QList<QVariantMap> antes = linhas(
        QStringLiteral("select data from tesorel_retornos where resumo=") + literal(p.resumo));
    if (!antes.isEmpty())
        p.lidoem = antes.first().value(QStringLiteral("data")).toDate();

    // Each entry is looked up by agreement and the bank's form of the number. When found, the
    // title's name, value, charges and closed flags are merged into the slip's row.
    for (const bank::ReturnEntry &e : ret->entries) {
        Tlinharetorno l;
        l.entrada = e;
        QList<QVariantMap> b = linhas(
            QStringLiteral("select rid,titulo,situacao from tesorel_boletos where banco=") +
            numero(p.banco.codigo) + QStringLiteral(" and nosso_digitos=") + literal(e.ourNumber));
        if (!b.isEmpty()) {
            const QList<QVariantMap> t =
                linhas(QStringLiteral("select nome,valor,juro,multa,baixado,anulado from cr where "
                                      "nro=") +
                       numero(b.first().value(QStringLiteral("titulo")).toLongLong()));
            if (!t.isEmpty())
                for (auto it = t.first().cbegin(); it != t.first().cend(); ++it)
                    b.first().insert(it.key(), it.value());
        }
        // The paid amount is used, else the credited one: paid 0 with credited 15000 gives 150.00.
        const double pago = double(e.paid > 0 ? e.paid : e.credited) / 100.0;
        if (b.isEmpty()) {
            l.efeito = Tefeito::semtitulo;
            l.texto =
                QStringLiteral("Nenhum boleto deste convênio tem o nosso número ") + e.ourNumber;
            p.linhas << l;
            continue;
        }
        const QVariantMap &m = b.first();
        l.boleto = m.value(QStringLiteral("rid")).toLongLong();
        l.titulo = m.value(QStringLiteral("titulo")).toLongLong();
        l.nome = texto(m, "nome");
        // Checked in this order: a slip already LIQUIDADO is reported as processed. A title
        // closed, annulled, or missing (its "valor" never merged) is left alone. Any other payment
        // will be settled.
        if (e.isPayment()) {
            l.valor = pago;
            if (texto(m, "situacao") == QLatin1String("LIQUIDADO")) {
                l.efeito = Tefeito::processado;
                l.texto = QStringLiteral("Pagamento já lançado por um retorno anterior");
            } else if (m.value(QStringLiteral("baixado")).toBool() ||
                       m.value(QStringLiteral("anulado")).toBool() ||
                       m.value(QStringLiteral("valor")).isNull()) {
                l.efeito = Tefeito::jaquitado;
                l.texto = QStringLiteral("O título já estava quitado ou anulado: nada lançado");
            } else {
                l.efeito = Tefeito::quitar;
                const double nominal = m.value(QStringLiteral("valor")).toDouble();
                // Short when the cents paid plus discount and rebate fall below the nominal value.
                // With 100.00 nominal, 95.00 paid and a discount of 500, 9500+500 is not below
                // 10000, so the line reads "Pago".
                l.texto = centavos(pago) + e.discount + e.rebate < centavos(nominal)
                              ? QStringLiteral("Pago a menor: R$ ") + formatavalor(pago).trimmed() +
                                    QStringLiteral(" de R$ ") + formatavalor(nominal).trimmed()
                              : QStringLiteral("Pago");
                // The value and charges as read now travel with the line and reach quitalote as
                // q.lido in processaretorno.
                l.lido = {{QStringLiteral("valor"), m.value(QStringLiteral("valor"))},
                          {QStringLiteral("juro"), m.value(QStringLiteral("juro"))},
                          {QStringLiteral("multa"), m.value(QStringLiteral("multa"))}};
                ++p.aquitar;
                p.total += pago;
            }
        } else if (e.movement == QLatin1String("03") || e.movement == QLatin1String("26") ||
                   e.movement == QLatin1String("30")) {
            l.efeito = Tefeito::recusado;
            QStringList motivos;
            // Reasons are read two characters at a time with "00" skipped: "0012" yields only the
            // text for "12". An odd trailing character is ignored.
            for (int i = 0; i + 1 < e.reasons.size(); i += 2)
                if (e.reasons.mid(i, 2) != QLatin1String("00"))
                    motivos << bank::reasonText(e.reasons.mid(i, 2));
            l.texto =
                bank::movementText(e.movement) +
                (motivos.isEmpty() ? QString()
                                   : QStringLiteral(": ") + motivos.join(QStringLiteral("; ")));
        } else if (e.movement == QLatin1String("02")) {
            l.efeito = Tefeito::registrado;
            l.texto = bank::movementText(e.movement);
        } else {
            l.efeito = Tefeito::outro;
            l.texto = bank::movementText(e.movement);
        }
        p.linhas << l;
    }
    return p;
}

// Applies a preview in one operation. Lines to settle become a batch for quitalote; refused and
// registered lines update their slip's situacao. Returns how many titles were settled, 0 when
// none.
int processaretorno(const Tprevia &p)
{
    QList<Tquitacaolote> lote;
    QStringList liquidados, comoeram;
    Toperacao op(dm(), nomelog(QStringLiteral("retorno_cr_")));
    for (const Tlinharetorno &l : p.linhas) {
        const bank::ReturnEntry &e = l.entrada;
        if (l.efeito == Tefeito::quitar) {
            const QList<QVariantMap> t =
                linhas(QStringLiteral("select nome,descricao,documento,obs,cc from cr where nro=") +
                       numero(l.titulo));
            // The title vanished since the preview was read, so the file is refused as a conflict.
            if (t.isEmpty())
                throw Tconflito(conflitotitulo());
            Tquitacaolote q;
            q.nro = l.titulo;
            q.nome = texto(t.first(), "nome");
            q.descricao = texto(t.first(), "descricao");
            q.documento = texto(t.first(), "documento");
            q.obs = t.first().value(QStringLiteral("obs")).toString();
            q.valor = l.valor;
            q.conta = p.banco.conta;
            const QVariant cc = t.first().value(QStringLiteral("cc"));
            q.cc = cc.isNull() ? std::nullopt : std::optional<qint64>(cc.toLongLong());
            q.lido = l.lido;
            // The payment date is the occurrence date, else the credit date, else the file's
            // generation date.
            q.pagamento = e.occurred.isValid()      ? e.occurred
                          : e.credited_on.isValid() ? e.credited_on
                                                    : p.retorno.generated;
            // The cash date is the day the bank credited the money when known, otherwise the
            // payment date.
            q.datacaixa = e.credited_on.isValid() ? e.credited_on : q.pagamento;
            lote << q;
            liquidados << numero(l.boleto);
        } else if (l.efeito == Tefeito::recusado && l.boleto != 0) {
            // The reason is cut to 80 characters. A slip already paid is never marked refused.
            op << QStringLiteral("update tesorel_boletos set situacao='RECUSADO',motivo=") +
                      literal(l.texto.left(80)) + QStringLiteral(" where rid=") + numero(l.boleto) +
                      QStringLiteral(" and situacao<>'LIQUIDADO';");
        } else if (l.efeito == Tefeito::registrado && l.boleto != 0) {
            // Only a slip still ENVIADO moves to REGISTRADO; one refused or paid keeps its state.
            op << QStringLiteral("update tesorel_boletos set situacao='REGISTRADO',motivo=null "
                                 "where rid=") +
                      numero(l.boleto) + QStringLiteral(" and situacao='ENVIADO';");
        }
    }
    if (lote.isEmpty()) {
        // What the bank said of slips (taken, refused) is kept even when nothing is paid.
        if (op.quantos() > 0)
            op.executa();
        return 0;
    }
    // Each slip paid once: a workstation that processed the same payment meanwhile leaves this
    // whole file unwritten.
    const QString conflito = QStringLiteral("Outra estação quitou ou mudou algum destes títulos "
                                            "agora: leia o retorno de novo !");
    // "situacao is null" is needed because "<>" is not true for null in SQL. Without it, a slip
    // with no situacao would not count, and the update would miss the expected row count.
    op.confere(QStringLiteral("update tesorel_boletos set situacao='LIQUIDADO',motivo=null where "
                              "rid in (") +
                   liquidados.join(QLatin1Char(',')) +
                   QStringLiteral(") and (situacao is null or situacao<>'LIQUIDADO');"),
               liquidados.size(), conflito);
    // The settlements go into the same operation as the slip marks, so executa runs them together.
    quitalote(op, lote, QStringLiteral("BOLETO"), QStringLiteral("QUITAÇÃO PELO RETORNO DO BANCO"),
              conflito);
    const QDateTime m = agora();
    // Written only when something was paid. Its resumo is what lets previaretorno tell later that
    // this file was already read.
    op << QStringLiteral("insert into tesorel_retornos (banco,numero,resumo,data,hora,arquivo,"
                         "quitados,operacao) values(") +
              numero(p.banco.codigo) + QLatin1Char(',') + numero(p.retorno.fileNumber) +
              QLatin1Char(',') + literal(p.resumo) + QLatin1Char(',') + datasql(m.date()) +
              QLatin1Char(',') + horasql(m.time()) + QLatin1Char(',') + literal(p.arquivo) +
              QLatin1Char(',') + numero(lote.size()) + QLatin1Char(',') +
              literal(op.identificador()) + QStringLiteral(");");
    op.executa();
    return int(lote.size());
}

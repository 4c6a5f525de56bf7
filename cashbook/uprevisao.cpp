/*
 * Projects each cash account's balance day by day from today, and lists the open titles due on a
 * chosen day. Tcontas loads the account register and the default cash account once per call.
 * previsaocaixa starts every account from its cash-book balance up to today. It adds open
 * receivables and subtracts open payables on their due day, then sums the accounts into a daily
 * total and finds its lowest day. titulosdodia lists the same open titles for one day, with the
 * account each one counts in.
 */
#include "cashbook/uprevisao.h"

#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/store/consulta.h"
#include "platform/store/tabela.h"

#include <QHash>
#include <QMap>
#include <algorithm>

using tesorel::store::Consulta;

namespace {

// The accounts by code and the default one (0 when unset or unknown).
struct Tcontas {
    QMap<qint64, QString> nomes;
    qint64 padrao = 0;

    // Reads every account's code and description, then the system's cash account, kept only when
    // it is a registered account.
    Tcontas()
    {
        Tdm &d = dm();
        Consulta q(d.dbdados, d.catalogo());
        q.setSql(QStringLiteral("select codigo,descricao from contas"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            nomes.insert(q.value(QStringLiteral("codigo")).toLongLong(),
                         q.value(QStringLiteral("descricao")).toString());
        q.setSql(QStringLiteral("select contacaixa from sistema"));
        q.open();
        padrao = q.eof() ? 0 : conhecida(q.value(QStringLiteral("contacaixa")));
    }
    // A null or unregistered code gives 0, the "SEM CONTA" bucket.
    qint64 conhecida(const QVariant &codigo) const
    {
        if (codigo.isNull())
            return 0;
        const qint64 c = codigo.toLongLong();
        return nomes.contains(c) ? c : 0;
    }
    // A cash row keeps its account; a title without one goes to the default.
    qint64 dotitulo(const QVariant &codigo) const
    {
        const qint64 c = conhecida(codigo);
        return c != 0 ? c : padrao;
    }
};

// Open receivables are neither settled nor voided; payables only need to be unsettled.
QString abertos(bool receber)
{
    return receber ? QStringLiteral("baixado=false and anulado=false")
                   : QStringLiteral("baixado=false");
}

} // namespace

Tprevisao previsaocaixa(int dias)
{
    // At least one day: dias 0 becomes 1, giving pontos 2 (today and tomorrow).
    dias = qMax(1, dias);
    const QDate inicio = hoje();
    const QDate fim = inicio.addDays(dias);
    const int pontos = dias + 1;
    const Tcontas contas;
    Tdm &d = dm();

    // Per account: the balance today, then the day-by-day movement of the titles.
    QMap<qint64, double> saldo;
    QHash<qint64, QList<double>> movimento;
    // Finds or creates an account's day list, pontos zeros long, so every account touched later
    // has a full row.
    auto linha = [&](qint64 conta) -> QList<double> & {
        auto it = movimento.find(conta);
        if (it == movimento.end())
            it = movimento.insert(conta, QList<double>(pontos, 0.0));
        return *it;
    };
    // Every registered account starts at 0, so it takes part even with no movement.
    for (qint64 c : contas.nomes.keys()) {
        saldo[c] = 0;
        linha(c);
    }

    // One difference summed per account sorts half the data of two sums.
    Consulta q(d.dbdados, d.catalogo());
    q.setSql(QStringLiteral("select caixa,sum(coalesce(entrada,0)-coalesce(saida,0)) saldo from "
                            "caixa where data<=") +
             datasql(inicio) + QStringLiteral(" group by caixa"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        // Cash rows with no account or an unknown one add to account 0, not to the default
        // account.
        const qint64 c = contas.conhecida(q.value(QStringLiteral("caixa")));
        saldo[c] += q.value(QStringLiteral("saldo")).toDouble();
        linha(c);
    }

    // Adds v on the account's day and gives the account a balance entry, so a title's account
    // appears in the result.
    auto soma = [&](qint64 conta, int dia, double v) {
        linha(conta)[dia] += v;
        if (!saldo.contains(conta))
            saldo[conta] = 0;
    };
    // Overdue titles fall on day 0; the queries stop at fim, so the index never passes dias.
    auto diade = [&](const QVariant &vencimento) {
        return int(qMax(qint64(0), inicio.daysTo(vencimento.toDate())));
    };
    const QString ate = QStringLiteral(" and vencimento<=") + datasql(fim);

    // Receivables are read in the order of their index by due date, one filtered sum per account
    // (a group by day and account would sort them all); a few dozen accounts per query keep the
    // select within any engine's limit on columns. The first query also sums the titles with no
    // account or an unknown one, which count in the default account.
    const QList<qint64> codigos = contas.nomes.keys();
    constexpr qsizetype contasporconsulta = 32;
    // Runs at least once even with no accounts, so the default column is still read. Example: 70
    // accounts give queries at k 0, 32 and 64, and only the first carries c0.
    for (qsizetype k = 0; k == 0 || k < codigos.size(); k += contasporconsulta) {
        const QList<qint64> lote = codigos.mid(k, contasporconsulta);
        QString colunas;
        if (k == 0) {
            QStringList lista;
            for (qint64 c : codigos)
                lista << QString::number(c);
            // c0 sums the titles whose account is null or unregistered; with no registered
            // accounts it sums them all.
            colunas = lista.isEmpty() ? QStringLiteral(",sum(valor) c0")
                                      : QStringLiteral(",sum(valor) filter (where conta is null or "
                                                       "conta not in (") +
                                            lista.join(QLatin1Char(',')) + QStringLiteral(")) c0");
        }
        for (qint64 c : lote)
            colunas += QStringLiteral(",sum(valor) filter (where conta=%1) c%1").arg(c);
        q.setSql(QStringLiteral("select vencimento") + colunas + QStringLiteral(" from cr where ") +
                 abertos(true) + ate + QStringLiteral(" group by vencimento"));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const int dia = diade(q.value(QStringLiteral("vencimento")));
            if (k == 0) {
                const QVariant v = q.value(QStringLiteral("c0"));
                // A null sum means no title for that column on that day, so nothing is added.
                if (!v.isNull())
                    soma(contas.padrao, dia, v.toDouble());
            }
            for (qint64 c : lote) {
                const QVariant v = q.value(QStringLiteral("c%1").arg(c));
                if (!v.isNull())
                    soma(c, dia, v.toDouble());
            }
        }
    }

    // Payables have no account: they count in the default one.
    q.setSql(QStringLiteral("select vencimento,sum(valor) valor from cp where ") + abertos(false) +
             ate + QStringLiteral(" group by vencimento"));
    q.open();
    // Payables are subtracted on their due day in the default account.
    for (q.first(); !q.eof(); q.next())
        soma(contas.padrao, diade(q.value(QStringLiteral("vencimento"))),
             -q.value(QStringLiteral("valor")).toDouble());

    Tprevisao p;
    p.inicio = inicio;
    p.total = QList<double>(pontos, 0.0);
    // Running balance: saldos[i] is today's balance plus the movement of days 0 through i, and
    // each day's value also adds to the total.
    for (auto it = saldo.cbegin(); it != saldo.cend(); ++it) {
        Tcontaprevista conta;
        conta.codigo = it.key();
        conta.descricao =
            it.key() == 0 ? QStringLiteral("SEM CONTA") : contas.nomes.value(it.key());
        const QList<double> &mov = movimento.value(it.key());
        double s = it.value();
        for (int i = 0; i < pontos; ++i) {
            s += mov.at(i);
            conta.saldos << s;
            p.total[i] += s;
        }
        // An account of the register with nothing at all stays out of the chart.
        if (it.key() == 0 || std::any_of(conta.saldos.cbegin(), conta.saldos.cend(),
                                         [](double v) { return v != 0; }))
            p.contas << conta;
    }
    // A later day replaces the one held only when strictly lower, so a tie keeps the earlier day;
    // menor is that day's total.
    for (int i = 1; i < pontos; ++i)
        if (p.total.at(i) < p.total.at(p.diamenor))
            p.diamenor = i;
    p.menor = p.total.at(p.diamenor);
    return p;
}

QList<Ttituloprevisto> titulosdodia(const QDate &dia)
{
    const Tcontas contas;
    const QDate inicio = hoje();
    // Today's list also holds everything overdue, matching the forecast's day 0; a later day takes
    // only the titles due on that date.
    const QString quando = dia <= inicio ? QStringLiteral("vencimento<=") + datasql(inicio)
                                         : QStringLiteral("vencimento=") + datasql(dia);
    QList<Ttituloprevisto> r;
    // Past days have no titles, as the forecast starts today.
    if (dia < inicio)
        return r;
    Tdm &d = dm();
    Consulta q(d.dbdados, d.catalogo());
    // Receivables come first, then payables, each ordered by due date and number; payables take
    // the default account.
    for (const bool receber : {true, false}) {
        q.setSql(QStringLiteral("select nro,vencimento,nome,documento,descricao,valor") +
                 (receber ? QStringLiteral(",conta from cr") : QStringLiteral(" from cp")) +
                 QStringLiteral(" where ") + abertos(receber) + QStringLiteral(" and ") + quando +
                 QStringLiteral(" order by vencimento,nro"));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            Ttituloprevisto t;
            t.receber = receber;
            t.nro = q.value(QStringLiteral("nro")).toLongLong();
            t.vencimento = q.value(QStringLiteral("vencimento")).toDate();
            t.nome = q.value(QStringLiteral("nome")).toString();
            t.documento = q.value(QStringLiteral("documento")).toString();
            t.descricao = q.value(QStringLiteral("descricao")).toString();
            t.valor = q.value(QStringLiteral("valor")).toDouble();
            t.conta = contas.dotitulo(receber ? q.value(QStringLiteral("conta")) : QVariant());
            r << t;
        }
    }
    return r;
}

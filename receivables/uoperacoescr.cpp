#include "receivables/uoperacoescr.h"

#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/ucomandos.h"
#include "data/udm.h"
#include "data/uoperacao.h"
#include "platform/store/consulta.h"
#include "platform/store/tabela.h"
#include "receivables/uencargos.h"
#include "receivables/unotacr.h"
#include "receivables/utitulocr.h"
#include "suite/uservidorarquivos.h"

#include <QHash>
#include <QSet>

using tesorel::store::Consulta;
using tesorel::store::literal;
using tesorel::store::Tabela;

namespace {

QString numero(qint64 n)
{
    return QString::number(n);
}

// The history row of the title, now, by whoever does it.
QString historico(qint64 nro, const QString &texto)
{
    const QDateTime m = agora();
    return comandohistoricocr(nro, texto, m.date(), m.time(), sessao().quemfez);
}

QString onde(const QString &condicao)
{
    return condicao.trimmed().isEmpty() ? QString() : QStringLiteral(" where ") + condicao;
}

} // namespace

Tatualcr tituloatual(const Tabela *cr)
{
    Tatualcr t;
    if (!cr->isActive() || cr->recNo() <= 0 || cr->value(QStringLiteral("codigo")).isNull())
        return t;
    t.existe = true;
    t.nro = cr->value(QStringLiteral("nro")).toLongLong();
    t.codigo = cr->value(QStringLiteral("codigo")).toLongLong();
    t.baixado = cr->value(QStringLiteral("baixado")).toBool();
    t.anulado = cr->value(QStringLiteral("anulado")).toBool();
    t.documento = cr->value(QStringLiteral("documento")).toString();
    t.movimentocaixa = cr->value(QStringLiteral("movimentocaixa"));
    t.cupom = cr->value(QStringLiteral("cupom"));
    return t;
}

void anulacr(qint64 nro)
{
    Toperacao op(dm(), nomelog(QStringLiteral("anula_cr_")));
    op << historico(nro, QStringLiteral("ANULAÇÃO DO TÍTULO"))
       << QStringLiteral("update cr set anulado=true where nro=") + numero(nro) + QLatin1Char(';');
    op.executa();
}

void reativacr(qint64 nro, bool comhistorico)
{
    Toperacao op(dm(), nomelog(QStringLiteral("reativa_cr_")));
    op << QStringLiteral("update cr set anulado=false where nro=") + numero(nro) + QLatin1Char(';');
    if (comhistorico)
        op << historico(nro, QStringLiteral("REATIVAÇÃO DE TÍTULO ANULADO"));
    op.executa();
}

void estornacr(const Tatualcr &titulo)
{
    Toperacao op(dm(), nomelog(QStringLiteral("estorno_cr_")));
    const qint64 movimentocaixa = qint64(titulo.movimentocaixa.toDouble());
    if (const QString apaga =
            deletecaixa("movimentocaixa", movimentocaixa, QStringLiteral("CR"), titulo.documento);
        !apaga.isEmpty())
        op << apaga;
    op << QStringLiteral("update cr set baixado=false where nro=") + numero(titulo.nro) +
              QLatin1Char(';')
       << historico(titulo.nro, QStringLiteral("ESTORNO DO TÍTULO"));
    op.executa();
}

void apagacr(qint64 nro)
{
    Toperacao op(dm(), nomelog(QStringLiteral("exclui_cr_")));
    op << QStringLiteral("delete from cr where nro=") + numero(nro) + QLatin1Char(';');
    op.executa();
}

int atualizaencargoscr(const QString &condicao)
{
    Tdm &d = dm();
    struct Titulo {
        qint64 nro, codigo;
        bool semnome;
        double valor, jurop, multap;
        int tolerancia;
        QDate vencimento;
    };
    QList<Titulo> titulos;
    QSet<qint64> semnome;
    {
        Consulta q(d.dbdados, d.catalogo());
        q.setSql(QStringLiteral("select nro,codigo,nome,valor,jurop,multap,tolerancia,vencimento "
                                "from cr") +
                 onde(condicao));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            auto v = [&q](const char *c) { return q.value(QString::fromLatin1(c)); };
            const bool vazio = v("nome").toString().trimmed().isEmpty();
            titulos.append({v("nro").toLongLong(), v("codigo").toLongLong(), vazio,
                            v("valor").toDouble(), v("jurop").toDouble(), v("multap").toDouble(),
                            int(v("tolerancia").toLongLong()), v("vencimento").toDate()});
            if (vazio && !v("codigo").isNull())
                semnome.insert(v("codigo").toLongLong());
        }
    }
    QHash<qint64, QString> nomes;
    if (!semnome.isEmpty()) {
        QStringList codigos;
        for (qint64 c : std::as_const(semnome))
            codigos << numero(c);
        Consulta q(d.dbdados, d.catalogo());
        q.setSql(QStringLiteral("select codigo,nome from cliente where codigo in (") +
                 codigos.join(QLatin1Char(',')) + QLatin1Char(')'));
        q.open();
        for (q.first(); !q.eof(); q.next())
            nomes.insert(q.value(QStringLiteral("codigo")).toLongLong(),
                         q.value(QStringLiteral("nome")).toString());
    }

    const QDateTime momento = agora();
    const QDate dia = momento.date();
    const int funcion = sessao().quemfez;
    QStringList comandos;
    struct Calculado {
        qint64 nro;
        Tencargos e;
    };
    QList<Calculado> calculados;
    for (const Titulo &t : std::as_const(titulos)) {
        if (t.semnome && nomes.contains(t.codigo))
            comandos << QStringLiteral("update cr set nome=") + literal(nomes.value(t.codigo)) +
                            QStringLiteral(" where nro=") + numero(t.nro) + QLatin1Char(';');
        if (!t.vencimento.isValid() || t.vencimento >= dia)
            continue;
        calculados.append({t.nro, encargos(Tcalculo::atualizacao, t.valor, t.jurop, t.multap,
                                           t.tolerancia, t.vencimento, dia)});
    }
    // A few hundred titles a statement: a list of thousands is not thousands of round trips.
    constexpr qsizetype lote = 500;
    for (qsizetype i = 0; i < calculados.size(); i += lote) {
        const auto parte = calculados.mid(i, lote);
        QList<qint64> atualizados;
        QString juro, multa, nros;
        for (const Calculado &c : parte) {
            const QString n = numero(c.nro);
            juro += QStringLiteral(" when ") + n + QStringLiteral(" then ") + numerosql(c.e.juro);
            multa += QStringLiteral(" when ") + n + QStringLiteral(" then ") + numerosql(c.e.multa);
            nros += (nros.isEmpty() ? QString() : QStringLiteral(",")) + n;
            atualizados << c.nro;
        }
        comandos << QStringLiteral("update cr set juro=case nro") + juro +
                        QStringLiteral(" end,multa=case nro") + multa +
                        QStringLiteral(" end where nro in (") + nros + QStringLiteral(");")
                 << comandohistoricocr(atualizados, QStringLiteral("ATUALIZAÇÃO DE ENCARGOS"), dia,
                                       momento.time(), funcion);
    }
    if (comandos.isEmpty())
        return 0;
    Toperacao op(d, nomelog(QStringLiteral("atualiza_encargos_cr_")));
    op << comandos;
    op.executa();
    return int(calculados.size());
}

int migranotascr(const QString &condicao, QStringList *avisos)
{
    return movenotasantigas(QStringLiteral("cr"), QStringLiteral("obscr_"), condicao, avisos);
}

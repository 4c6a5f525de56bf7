#include "payables/utitulocp.h"

#include "common/ufuncoes.h"
#include "data/udm.h"
#include "data/uoperacao.h"
#include "platform/store/consulta.h"
#include "platform/store/database.h"
#include "receivables/unotacr.h"

using tesorel::store::literal;

bool emissaoforadoprazo(const QDate &data, const QDate &hoje)
{
    return qAbs(hoje.daysTo(data)) > 30;
}

bool vencimentoforadoprazo(const QDate &vencimento, const QDate &hoje)
{
    const qint64 dias = hoje.daysTo(vencimento);
    return dias < -30 || dias > 360;
}

namespace {

QString numeromovimento(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("null") : QString::number(qRound64(v.toDouble()));
}

} // namespace

QString comandotitulocp(const Ttitulocp &t, bool novo)
{
    static const QStringList colunas = {
        QStringLiteral("codigo"),         QStringLiteral("nome"),
        QStringLiteral("data"),           QStringLiteral("descricao"),
        QStringLiteral("documento"),      QStringLiteral("vencimento"),
        QStringLiteral("valor"),          QStringLiteral("juro"),
        QStringLiteral("multa"),          QStringLiteral("movimento"),
        QStringLiteral("movimentocaixa"), QStringLiteral("baixado"),
        QStringLiteral("tipo"),           QStringLiteral("cc")};
    const QStringList valores = {QString::number(t.codigo),
                                 literal(t.nome),
                                 datasql(t.data),
                                 literal(t.descricao),
                                 literal(t.documento),
                                 datasql(t.vencimento),
                                 numerosql(t.valor),
                                 numerosql(t.juro),
                                 numerosql(t.multa),
                                 numeromovimento(t.movimento),
                                 numeromovimento(t.movimentocaixa),
                                 QStringLiteral("false"),
                                 QString::number(t.tipo),
                                 QString::number(t.cc)};
    if (novo)
        return QStringLiteral("insert into cp (nro,") + colunas.join(QLatin1Char(',')) +
               QStringLiteral(") values(") + QString::number(t.nro) + QLatin1Char(',') +
               valores.join(QLatin1Char(',')) + QStringLiteral(");");
    QStringList pares;
    for (int i = 0; i < colunas.size(); ++i)
        pares << colunas.at(i) + QLatin1Char('=') + valores.at(i);
    return QStringLiteral("update cp set ") + pares.join(QLatin1Char(',')) +
           QStringLiteral(" where nro=") + QString::number(t.nro) + QLatin1Char(';');
}

QStringList gravacp(Ttitulocp &t, bool novo)
{
    Tdm &d = dm();
    Toperacao op(d, nomelog(QStringLiteral("edicao_cp_"), QStringLiteral("yyyyMMddhhmmsszzz")));
    if (novo) {
        // Drawn only now, once every check has passed: the title's number is a movement number.
        t.nro = qRound64(op.movimento());
        t.movimento = t.movimentocaixa = QVariant(t.nro);
    }
    op << comandotitulocp(t, novo);
    const QString obs = t.obs;
    const qint64 nro = t.nro;
    op.depois([obs, nro] { gravanota(obs, arquivonotacp(nro)); });
    op.executa();

    Tabela *cp = d.tblcp;
    cp->close();
    cp->open();
    cp->locate(QStringLiteral("nro"), nro);
    return op.avisos();
}

QString arquivonotacp(qint64 nro)
{
    return QStringLiteral("obscp_") + QString::number(nro) + QStringLiteral(".txt");
}

QString lenotacp(qint64 nro)
{
    return lenota(arquivonotacp(nro));
}

void apagacp(qint64 nro)
{
    Toperacao op(dm(),
                 nomelog(QStringLiteral("exclusao_cp_"), QStringLiteral("yyyyMMddhhmmsszzz")));
    op << QStringLiteral("delete from cp where nro=") + QString::number(nro) + QLatin1Char(';');
    op.executa();
}

bool cpbaixado(qint64 nro)
{
    Tdm &d = dm();
    Consulta q(d.dbdados, d.catalogo());
    q.setSql(QStringLiteral("select baixado from cp where nro=") + QString::number(nro));
    q.open();
    return !q.eof() && q.value(QStringLiteral("baixado")).toBool();
}

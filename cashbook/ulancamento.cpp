#include "cashbook/ulancamento.h"

#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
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

QString itemcodigo(qint64 codigo, const QString &descricao)
{
    return zeros(codigo % 1000, 3) + QLatin1Char(' ') + descricao;
}

int codigodoitem(const QString &item)
{
    bool ok = false;
    const int n = item.left(3).trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool foradoperiodo(const QDate &data)
{
    const qint64 dias = hoje().daysTo(data);
    return dias > 30 || dias < -30;
}

QString arquivonotacaixa(qint64 nro)
{
    return QStringLiteral("obscx_") + inteiro(nro) + QStringLiteral(".txt");
}

qint64 gravalancamento(const Tlancamento &l, QStringList *avisos)
{
    Toperacao op(dm(), nomelog(QStringLiteral("edicao_caixa_")));
    const QString terminal = literal(nomecomputador());
    const QString serial = literal(ipcomputador());
    qint64 nro = l.nro;
    if (l.novo) {
        const double m1 = op.movimento();
        const double m2 = op.movimento();
        nro = qint64(m1);
        op << QStringLiteral(
                  "insert into caixa (nro,status,origem,id,data,hora,descricao,documento,"
                  "entrada,saida,forma,movimento,movimentocaixa,terminal,serial,caixa,"
                  "operador,cc) values (") +
                  inteiro(nro) + QStringLiteral(",'INCLUSÃO','CAIXA',1,") + datasql(l.data) +
                  QLatin1Char(',') + horasql(l.hora) + QLatin1Char(',') + literal(l.descricao) +
                  QLatin1Char(',') + literal(l.documento) + QLatin1Char(',') +
                  numerosql(l.entrada) + QLatin1Char(',') + numerosql(l.saida) + QLatin1Char(',') +
                  literal(l.forma) + QLatin1Char(',') + numero(m1) + QLatin1Char(',') + numero(m2) +
                  QLatin1Char(',') + terminal + QLatin1Char(',') + serial + QLatin1Char(',') +
                  inteiro(l.conta) + QLatin1Char(',') + inteiro(l.operador) + QLatin1Char(',') +
                  inteiro(l.cc) + QStringLiteral(");");
    } else {
        op << QStringLiteral("update caixa set status='ALTERAÇÃO',origem='CAIXA',id=1,data=") +
                  datasql(l.data) + QStringLiteral(",hora=") + horasql(l.hora) +
                  QStringLiteral(",descricao=") + literal(l.descricao) +
                  QStringLiteral(",documento=") + literal(l.documento) +
                  QStringLiteral(",entrada=") + numerosql(l.entrada) + QStringLiteral(",saida=") +
                  numerosql(l.saida) + QStringLiteral(",forma=") + literal(l.forma) +
                  QStringLiteral(",terminal=") + terminal + QStringLiteral(",serial=") + serial +
                  QStringLiteral(",caixa=") + inteiro(l.conta) + QStringLiteral(",operador=") +
                  inteiro(l.operador) + QStringLiteral(",cc=") + inteiro(l.cc) +
                  QStringLiteral(" where nro=") + inteiro(nro) + QLatin1Char(';');
    }
    const QString obs = l.obs;
    op.depois([nro, obs] {
        if (!gravatexto(obs, pastadocumentos(), arquivonotacaixa(nro)))
            throw Terro(QStringLiteral("A observação do lançamento não foi gravada !"));
    });
    op.executa();
    if (avisos != nullptr)
        *avisos << op.avisos();
    return nro;
}

std::pair<qint64, qint64> gravatransferencia(const Ttransferencia &t)
{
    Toperacao op(dm(), nomelog(QStringLiteral("transf_caixa_")));
    const double m1 = op.movimento();
    const double m2 = op.movimento();
    const QString comum = datasql(t.data) + QLatin1Char(',') + horasql(t.hora) + QLatin1Char(',') +
                          literal(t.descricao) + QLatin1Char(',') + literal(t.documento) +
                          QLatin1Char(',') + literal(t.forma) + QLatin1Char(',') + numero(m1) +
                          QLatin1Char(',') + numero(m1) +
                          QStringLiteral(",100,'INCLUSÃO','CAIXA',") + literal(nomecomputador()) +
                          QLatin1Char(',') + literal(ipcomputador()) + QStringLiteral(",false,");
    auto linha = [&](double nro, double entrada, double saida, int conta, int operador) -> QString {
        return QStringLiteral("insert into caixa (nro,data,hora,descricao,documento,forma,"
                              "movimento,movimentocaixa,id,status,origem,terminal,serial,"
                              "exportado,entrada,saida,caixa,operador) values (") +
               numero(nro) + QLatin1Char(',') + comum + numerosql(entrada) + QLatin1Char(',') +
               numerosql(saida) + QLatin1Char(',') + inteiro(conta) + QLatin1Char(',') +
               inteiro(operador) + QStringLiteral(");");
    };
    op << linha(m1, 0, t.valor, t.contasaida, t.operadorsaida);
    op << linha(m2, t.valor, 0, t.contaentrada, t.operadorentrada);
    op.executa();
    return {qint64(m1), qint64(m2)};
}

void apagalancamento(qint64 nro, const QVariant &id, const QVariant &movimento)
{
    Toperacao op(dm(), nomelog(QStringLiteral("exclusao_caixa_")), true);
    // A transfer goes whole; a transfer row without its movement number can only go alone, as
    // "movimento=0" or an empty number would name rows of other operations or none.
    if (id.toLongLong() == 100 && !movimento.isNull() && qint64(movimento.toDouble()) != 0)
        op << QStringLiteral("delete from caixa where movimento=") + numero(movimento.toDouble()) +
                  QStringLiteral(" and id=100;");
    else
        op << QStringLiteral("delete from caixa where nro=") + inteiro(nro) + QLatin1Char(';');
    op.executa();
}

/*
 * Builds and writes payable titles. It flags dates that need authorisation, validates the title,
 * and produces its one insert or update statement. Saving runs the checks, that statement and the
 * note in one Toperacao and then makes the title current in tblcp. It also names and reads a
 * title's note file, deletes a title, and reads whether it is paid now.
 */
#include "payables/utitulocp.h"

#include "common/ufuncoes.h"
#include "common/uvalores.h"
#include "data/udm.h"
#include "data/uoperacao.h"
#include "platform/store/consulta.h"
#include "platform/store/database.h"
#include "receivables/unotacr.h"

using tesorel::store::literal;

bool emissaoforadoprazo(const QDate &data, const QDate &hoje)
{
    // Measured in signed days from today: 31 days before or after gives true, and 30 either way
    // gives false.
    return qAbs(hoje.daysTo(data)) > 30;
}

bool vencimentoforadoprazo(const QDate &vencimento, const QDate &hoje)
{
    // Offsets of -31 or 361 days give true; -30 and 360 give false.
    const qint64 dias = hoje.daysTo(vencimento);
    return dias < -30 || dias > 360;
}

namespace {

QString numeromovimento(const QVariant &v)
{
    // A null stays SQL null; anything else is rounded to a whole number.
    return v.isNull() ? QStringLiteral("null") : QString::number(qRound64(v.toDouble()));
}

} // namespace

QString comandotitulocp(const Ttitulocp &t, bool novo)
{
    // colunas and valores are paired by index, so a column added to one list must go at the same
    // place in the other.
    static const QStringList colunas = {
        QStringLiteral("codigo"),         QStringLiteral("nome"),
        QStringLiteral("data"),           QStringLiteral("descricao"),
        QStringLiteral("documento"),      QStringLiteral("vencimento"),
        QStringLiteral("valor"),          QStringLiteral("juro"),
        QStringLiteral("multa"),          QStringLiteral("movimento"),
        QStringLiteral("movimentocaixa"), QStringLiteral("baixado"),
        QStringLiteral("tipo"),           QStringLiteral("cc")};
    // A new title is always inserted with baixado false.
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
    // An edit writes what the window holds, never the payment's fields (a bill paid meanwhile
    // stays paid), and only over the bill as the window read it, still open.
    QStringList pares;
    // The update leaves movimento, movimentocaixa and baixado alone and sets only the remaining
    // columns.
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas.at(i) != QLatin1String("movimento") &&
            colunas.at(i) != QLatin1String("movimentocaixa") &&
            colunas.at(i) != QLatin1String("baixado"))
            pares << colunas.at(i) + QLatin1Char('=') + valores.at(i);
    // The condition requires an open bill whose read columns are unchanged; gravacp's confere
    // expects exactly one row.
    return QStringLiteral("update cp set ") + pares.join(QLatin1Char(',')) +
           QStringLiteral(" where nro=") + QString::number(t.nro) +
           QStringLiteral(" and baixado<>true") + comoforamlidos(t.lido) + QLatin1Char(';');
}

const QStringList &colunasdaedicaocp()
{
    // The columns over which the window's lido snapshot is taken.
    static const QStringList c = {
        QStringLiteral("codigo"),     QStringLiteral("nome"),     QStringLiteral("data"),
        QStringLiteral("descricao"),  QStringLiteral("documento"), QStringLiteral("vencimento"),
        QStringLiteral("valor"),      QStringLiteral("juro"),     QStringLiteral("multa"),
        QStringLiteral("tipo"),       QStringLiteral("cc"),       QStringLiteral("movimento"),
        QStringLiteral("movimentocaixa")};
    return c;
}

void conferetitulocp(const Ttitulocp &t)
{
    conferedata(t.data, QStringLiteral("Data de emissão inválida !"));
    conferedata(t.vencimento, QStringLiteral("Data de vencimento inválida !"));
    conferevalor(t.valor, Tsinal::naonegativo);
    conferevalor(t.juro, Tsinal::naonegativo);
    conferevalor(t.multa, Tsinal::naonegativo);
}

QStringList gravacp(Ttitulocp &t, bool novo)
{
    // Checks run before a number is drawn, so a rejected new title uses none.
    conferetitulocp(t);
    Tdm &d = dm();
    Toperacao op(d, nomelog(QStringLiteral("edicao_cp_"), QStringLiteral("yyyyMMddhhmmsszzz")));
    if (novo) {
        // Drawn only now, once every check has passed: the title's number is a movement number.
        t.nro = qRound64(op.movimento());
        // A new title's number also becomes both movement numbers: number 812 stores movimento 812
        // and movimentocaixa 812.
        t.movimento = t.movimentocaixa = QVariant(t.nro);
    }
    // The supplier and the cost centre it names are there, even when typed and never confirmed.
    op.conta(QStringLiteral("select count(*) from cliente where codigo=") +
                 QString::number(t.codigo),
             1, QStringLiteral("O fornecedor de código %1 não está cadastrado !").arg(t.codigo));
    // A cost centre of 0 or below is not looked up.
    if (t.cc > 0)
        op.conta(QStringLiteral("select count(*) from cc where codigo=") + QString::number(t.cc),
                 1, QStringLiteral("O centro de custo de código %1 não está cadastrado !").arg(t.cc));
    // A new title has no earlier row to conflict with, so it is queued plainly; an edit must
    // change exactly one row.
    if (novo)
        op << comandotitulocp(t, novo);
    else
        op.confere(comandotitulocp(t, novo), 1, conflitoconta());
    const QString obs = t.obs;
    const qint64 nro = t.nro;
    op.depois([obs, nro] { gravanota(obs, arquivonotacp(nro)); });
    op.executa();

    Tabela *cp = d.tblcp;
    // The table is reread so the saved title, new or edited, can be located and made current.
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
    // Exactly one row must go; a title already deleted elsewhere raises the conflict.
    op.confere(QStringLiteral("delete from cp where nro=") + QString::number(nro) +
                   QLatin1Char(';'),
               1, conflitoconta());
    op.executa();
}

bool cpbaixado(qint64 nro)
{
    Tdm &d = dm();
    // A fresh query reads the stored value, not the window's copy; a missing title counts as not
    // paid.
    Consulta q(d.dbdados, d.catalogo());
    q.setSql(QStringLiteral("select baixado from cp where nro=") + QString::number(nro));
    q.open();
    return !q.eof() && q.value(QStringLiteral("baixado")).toBool();
}

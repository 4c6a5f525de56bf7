/*
 * Turns the payables filter boxes into SQL where-texts and runs the total, accumulator and summary
 * queries on the cp and cc tables of dm().dbdados. condicaocp and condicaocpb build the
 * conditions, and the other functions take a condition and pass it through onde. With a blank
 * condition, every row of cp is covered. totaiscccp only reads the entrada values that acumulacccp
 * writes, so its figures reflect the last accumulation.
 */
#include "payables/ulistacp.h"

#include "common/ufuncoes.h"
#include "data/udm.h"
#include "payables/utitulocp.h"
#include "platform/store/consulta.h"
#include "platform/store/database.h"
#include "receivables/unotacr.h"
#include "suite/uservidorarquivos.h"

using tesorel::store::Consulta;
using tesorel::store::literal;

namespace {

// The column begins with the typed text, searched as itself: "\", "%" and "_" escaped (the escape
// clause only when one of them is there).
QString comeca(const QString &coluna, const QString &texto)
{
    // For example, "A_1" becomes the pattern A\_1% with the escape clause added, while "AB"
    // becomes AB% with none.
    QString t = texto;
    const bool especial = t.contains(QLatin1Char('%')) || t.contains(QLatin1Char('_')) ||
                          t.contains(QLatin1Char('\\'));
    if (especial) {
        t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
        t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    }
    return coluna + QStringLiteral(" like ") + literal(QString(t + QLatin1Char('%'))) +
           (especial ? QStringLiteral(" escape '\\'") : QString());
}

QString onde(const QString &condicao)
{
    // Adds " where " only for a condition that is not blank.
    return condicao.trimmed().isEmpty() ? QString() : QStringLiteral(" where ") + condicao;
}

// The widest range the browser starts with; a filter reaching both ends adds no due-date terms.
const QDate primeiradata(1800, 1, 1);
const QDate ultimadata(2099, 12, 31);

} // namespace

QString condicaocp(const Tfiltrocp &f)
{
    // A title nobody marked either way is still to be paid.
    QStringList partes{QStringLiteral("baixado<>true")};
    // The whole range the window starts with is no restriction: titles without a due date stay.
    const bool todas = (!f.inicio.isValid() || f.inicio <= primeiradata) &&
                       (!f.fim.isValid() || f.fim >= ultimadata);
    // Otherwise each valid end adds its own bound, so a range open on one side keeps only the
    // other.
    if (!todas) {
        if (f.inicio.isValid())
            partes << QStringLiteral("vencimento>=") + datasql(f.inicio);
        if (f.fim.isValid())
            partes << QStringLiteral("vencimento<=") + datasql(f.fim);
    }
    if (f.codigo > 0)
        partes << QStringLiteral("codigo=") + QString::number(f.codigo);
    if (const QString t = f.documento.trimmed(); !t.isEmpty())
        partes << comeca(QStringLiteral("documento"), t);
    if (const QString t = f.descricao.trimmed(); !t.isEmpty())
        partes << comeca(QStringLiteral("descricao"), t);
    if (f.tipo >= 0)
        partes << QStringLiteral("tipo=") + QString::number(f.tipo);
    if (const QString t = f.numero.trimmed(); !t.isEmpty())
        partes << comeca(QStringLiteral("numero"), t);
    if (f.cc > 0)
        partes << QStringLiteral("cc=") + QString::number(f.cc);
    // Only the kept digits count, cut to the first nine.
    if (const QString t = apenasdigitos(f.filial); !t.isEmpty())
        partes << QStringLiteral("filial=") + QString::number(t.left(9).toLongLong());
    return partes.join(QStringLiteral(" and "));
}

QString condicaocpb(const Tfiltrocpb &f)
{
    // Unlike condicaocp, both payment-date bounds are always part of the condition.
    QString c = QStringLiteral("baixado=true and dtbaixa>=") + datasql(f.inicio) +
                QStringLiteral(" and dtbaixa<=") + datasql(f.fim);
    if (f.codigo > 0)
        c += QStringLiteral(" and codigo=") + QString::number(f.codigo);
    if (const QString t = f.documento.trimmed(); !t.isEmpty())
        c += QStringLiteral(" and ") + comeca(QStringLiteral("documento"), t);
    if (const QString t = f.descricao.trimmed(); !t.isEmpty())
        c += QStringLiteral(" and ") + comeca(QStringLiteral("descricao"), t);
    if (f.tipo >= 0)
        c += QStringLiteral(" and tipo=") + QString::number(f.tipo);
    return c;
}

Tsomascp somascp(const QString &condicao)
{
    Tdm &d = dm();
    Consulta q(d.dbdados, d.catalogo());
    q.setSql(QStringLiteral("select sum(valor) total,sum(juro) juros,sum(multa) multa from cp") +
             onde(condicao));
    q.open();
    return {q.value(QStringLiteral("total")).toDouble(),
            q.value(QStringLiteral("juros")).toDouble(),
            q.value(QStringLiteral("multa")).toDouble()};
}

Tsomascpb somascpb(const QString &condicao)
{
    Tdm &d = dm();
    Consulta q(d.dbdados, d.catalogo());
    q.setSql(QStringLiteral("select sum(valor) total,sum(vlpgto) pago from cp") + onde(condicao));
    q.open();
    return {q.value(QStringLiteral("total")).toDouble(),
            q.value(QStringLiteral("pago")).toDouble()};
}

double totalresumocp(tesorel::store::Dataset *resumo)
{
    double total = 0;
    // Each row's total is read as text through valordotexto rather than as a number.
    for (int i = 0; i < resumo->recordCount(); ++i)
        total += valordotexto(resumo->rowText(i, QStringLiteral("total")));
    return total;
}

void acumulacccp(const QString &condicao)
{
    Tdm &d = dm();
    Consulta q(d.dbdados, d.catalogo());
    q.setSql(QStringLiteral("select cc,sum(valor) total from cp") + onde(condicao) +
             QStringLiteral(" group by cc"));
    q.open();
    // The reset runs first in the same script, so a centre with no titles ends at 0 instead of
    // keeping an older total.
    QStringList comandos{QStringLiteral("update cc set entrada=0,saida=0")};
    for (q.first(); !q.eof(); q.next()) {
        const QVariant cc = q.value(QStringLiteral("cc"));
        // Titles without a cost centre add to no centre.
        if (cc.isNull())
            continue;
        comandos << QStringLiteral("update cc set entrada=") +
                        numerosql(q.value(QStringLiteral("total")).toDouble()) +
                        QStringLiteral(" where codigo=") + QString::number(cc.toLongLong());
    }
    tesorel::store::executaScript(d.dbdados, d.catalogo(), comandos);
}

Ttotaiscccp totaiscccp()
{
    Tdm &d = dm();
    Consulta q(d.dbdados, d.catalogo());
    q.setSql(QStringLiteral("select custo,entrada from cc"));
    q.open();
    Ttotaiscccp t;
    for (q.first(); !q.eof(); q.next()) {
        const double entrada = q.value(QStringLiteral("entrada")).toDouble();
        if (q.value(QStringLiteral("custo")).toBool())
            t.despesas += entrada;
        else
            t.custos += entrada;
    }
    return t;
}

int migranotascp(const QString &condicao, QStringList *avisos)
{
    // The cp notes go to files named with the obscp_ prefix; movenotasantigas does the work.
    return movenotasantigas(QStringLiteral("cp"), QStringLiteral("obscp_"), condicao, avisos);
}

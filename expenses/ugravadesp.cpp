/*
 * Writes, deletes and queries rows of the "despesas" table. gravadespesa and apagadespesa each
 * queue their statements on one Toperacao, logged under a name built with formatolog, and send
 * them with executa; the note files are written by callbacks handed to depois. condicaodespesas
 * builds a where-clause that condicaolistada, sqlresumodiario and acumulaccdespesas take as given.
 * totaiscc reads back the "saida" accumulators that acumulaccdespesas fills, so it reflects the
 * last condition accumulated.
 */
#include "expenses/ugravadesp.h"

#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "common/uvalores.h"
#include "data/ucomandos.h"
#include "data/udm.h"
#include "data/uoperacao.h"
#include "platform/store/consulta.h"
#include "platform/store/database.h"
#include "suite/uservidorarquivos.h"

using tesorel::store::Consulta;
using tesorel::store::literal;

namespace {

// Year down to millisecond, passed with each operation's log prefix to nomelog.
const QString formatolog = QStringLiteral("yyyyMMddhhmmsszzz");

// Turns a false result of gravatexto into a Terro naming the file, so whatever runs a depois
// callback sees the failure as an exception.
void gravanota(const QString &texto, const QString &arquivo)
{
    if (!gravatexto(texto, pastadocumentos(), arquivo))
        throw Terro(naogravou(arquivo));
}

// A typed text searched as itself by "like": "\", "%" and "_" escaped (the escape clause only when
// one of them is there), before and after it what the search adds.
QString como(const QString &coluna, const QString &texto, bool contem)
{
    QString t = texto;
    const bool especial = t.contains(QLatin1Char('%')) || t.contains(QLatin1Char('_')) ||
                          t.contains(QLatin1Char('\\'));
    if (especial) {
        // Backslash first: done after the others, it would double the backslashes they add,
        // turning "\%" into "\\%".
        t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
        t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    }
    // contem adds a leading "%" so the text may sit anywhere; without it only a prefix matches,
    // e.g. "NF" gives "NF%".
    const QString padrao = (contem ? QStringLiteral("%") : QString()) + t + QLatin1Char('%');
    // Example: column "documento", text "10%_a", contem false gives "documento like '10\%\_a%'
    // escape '\'"; plain "NF" gives only "documento like 'NF%'".
    return coluna + QStringLiteral(" like ") + literal(padrao) +
           (especial ? QStringLiteral(" escape '\\'") : QString());
}

} // namespace

bool dataforadoprazo(const QDate &data, const QDate &hoje)
{
    // Counts in both directions: exactly 30 days away is still inside the limit, 31 days before or
    // after returns true.
    return qAbs(hoje.daysTo(data)) > 30;
}

const QStringList &colunasdadespesa()
{
    // Built once on the first call and returned by reference, so every caller shares the same
    // list.
    static const QStringList c = {
        QStringLiteral("data"),  QStringLiteral("descricao"), QStringLiteral("documento"),
        QStringLiteral("valor"), QStringLiteral("forma"),     QStringLiteral("classe"),
        QStringLiteral("conta"), QStringLiteral("cc"),        QStringLiteral("movimento"),
        QStringLiteral("movimentocaixa")};
    return c;
}

qint64 gravadespesa(Tdespesa &d, bool novo, QStringList *avisos)
{
    // Both checks come before any database work, so a bad date or a value failing the positive
    // check throws before an operation exists.
    conferedata(d.data, QStringLiteral("Data inválida para lançamento !"));
    conferevalor(d.valor, Tsinal::positivo);
    Tdm &base = dm();
    // The data folder of the note files as the workstation says now.
    base.tblpath->close();
    base.tblpath->open();
    // Workstation name and address go into the cash row built by caixadadespesa.
    const QString terminal = nomecomputador();
    const QString serial = ipcomputador();

    // Statements are queued with << and confere and sent together by executa at the end.
    Toperacao op(base, nomelog(QStringLiteral("edicao_desp_"), formatolog));
    // The count must come out as 1, else the operation refuses with the message; a cc of 0 or less
    // skips the check.
    if (d.cc > 0)
        op.conta(QStringLiteral("select count(*) from cc where codigo=") + QString::number(d.cc), 1,
                 QStringLiteral("O centro de custo de código %1 não está cadastrado !").arg(d.cc));
    Tlinhadespesa l;
    if (novo) {
        // op.movimento is called twice, drawing two numbers; the expense takes the first as both
        // its movimento and its nro.
        l.movimento = qRound64(op.movimento());
        l.movimentocaixa = qRound64(op.movimento());
        l.nro = l.movimento;
    } else {
        l.nro = d.nro;
        // A stored number of 0 or less means the row had none; a fresh one is drawn so the new
        // cash row still gets a number of its own.
        l.movimento = d.movimento > 0 ? d.movimento : qRound64(op.movimento());
        l.movimentocaixa = d.movimentocaixa > 0 ? d.movimentocaixa : qRound64(op.movimento());
    }
    l.data = d.data;
    l.descricao = d.descricao;
    l.documento = d.documento;
    l.valor = d.valor;
    l.forma = d.forma;
    // Classe 2 is what tipo 2 of condicaodespesas selects.
    l.classe = 2;
    l.conta = d.conta;
    l.cc = d.cc;
    // Derived from the finished line, so it carries the numbers just chosen; stamped with the
    // current time of day.
    const Tlinhacaixa caixa = caixadadespesa(l, agora().time(), terminal, serial, sessao().quem);

    if (novo) {
        op << insertdespesa(l);
    } else {
        // Only the cash row of this expense: with no number of its own it has no cash row to find.
        if (const QString apaga = deletecaixa("movimento", d.movimento); !apaga.isEmpty())
            op << apaga;
        // Over the expense as the window read it only.
        QString altera = updatedespesa(l);
        // The last character, the statement's ";", is dropped so the read-values clause of
        // comoforamlidos can follow the where before it is put back; confere expects exactly 1 row
        // changed, else it reports conflitolancamento.
        altera.chop(1);
        op.confere(altera + comoforamlidos(d.lido) + QLatin1Char(';'), 1, conflitolancamento());
    }
    // Queued in both cases; when altering it follows the delete of the old cash row.
    op << insertcaixa(caixa);
    // Copied to locals so the callbacks capture values by copy rather than the reference d.
    const QString obs = d.obs;
    const qint64 nro = l.nro;
    // Each file on its own: one that fails does not keep the other from being written.
    op.depois([obs, nro] { gravanota(obs, arquivonotadesp(nro)); });
    op.depois([obs, nro] {
        gravanota(obs, QStringLiteral("obscx_") + QString::number(nro) + QStringLiteral(".txt"));
    });
    op.executa();
    // Warnings are appended to whatever the list already holds.
    if (avisos != nullptr)
        *avisos << op.avisos();
    // Written back only after executa returns; if it throws, d keeps its old numbers.
    d.nro = l.nro;
    d.movimento = l.movimento;
    d.movimentocaixa = l.movimentocaixa;
    return l.nro;
}

void apagadespesa(qint64 nro, qint64 movimentocaixa)
{
    Toperacao op(dm(), nomelog(QStringLiteral("exclusao_desp_"), formatolog));
    // Keyed on movimentocaixa, whereas an alteration in gravadespesa deletes the cash row by
    // movimento.
    if (const QString apaga = deletecaixa("movimentocaixa", movimentocaixa); !apaga.isEmpty())
        op << apaga;
    op << QStringLiteral("delete from despesas where nro=") + QString::number(nro) +
              QLatin1Char(';');
    op.executa();
}

QString arquivonotadesp(qint64 nro)
{
    // Example: nro 42 gives "obsdesp_42.txt".
    return QStringLiteral("obsdesp_") + QString::number(nro) + QStringLiteral(".txt");
}

QString notadesp(qint64 nro)
{
    QString nota = recebetexto(pastadocumentos(), arquivonotadesp(nro));
    // One trailing CRLF is removed before the rest become LF, so "a\r\nb\r\n" becomes "a\nb" with
    // no empty last line.
    if (nota.endsWith(QStringLiteral("\r\n")))
        nota.chop(2);
    nota.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return nota;
}

int migranotasdesp(const QString &condicao, QStringList *avisos)
{
    // Same migration as other books, fixed to the expense table and its note prefix.
    return movenotasantigas(QStringLiteral("despesas"), QStringLiteral("obsdesp_"), condicao,
                            avisos);
}

QString condicaodespesas(const Tfiltrodesp &f)
{
    QStringList partes;
    // Each box adds a clause only when filled; with none filled the result is empty, which the
    // callers below take as no where-clause.
    if (f.inicio.isValid())
        partes << QStringLiteral("data>=") + datasql(f.inicio);
    if (f.fim.isValid())
        partes << QStringLiteral("data<=") + datasql(f.fim);
    if (const QString t = f.documento.trimmed(); !t.isEmpty())
        partes << como(QStringLiteral("documento"), t, false);
    if (const QString t = f.descricao.trimmed(); !t.isEmpty())
        partes << como(QStringLiteral("descricao"), t, true);
    // The kind list and classe swap: item 0 selects classe 1, item 1 selects classe 0.
    switch (f.tipo) {
    case 0:
        partes << QStringLiteral("classe=1");
        break;
    case 1:
        partes << QStringLiteral("classe=0");
        break;
    case 2: // what shows "Lcto.Manual": 2, no kind, or any other
        // The null test is needed because classe<>0 is unknown for a null classe in SQL, which
        // would drop those rows.
        partes << QStringLiteral("(classe is null or (classe<>0 and classe<>1))");
        break;
    default:
        break;
    }
    if (f.cc > 0)
        partes << QStringLiteral("cc=") + QString::number(f.cc);
    // Only digits, at most 9, so the number fits and needs no quotes: "12-345" gives filial=12345,
    // "0012" gives filial=12.
    if (const QString t = apenasdigitos(f.filial); !t.isEmpty())
        partes << QStringLiteral("filial=") + QString::number(t.left(9).toLongLong());
    return partes.join(QStringLiteral(" and "));
}

Tlistada condicaolistada(const QString &condicao)
{
    Tdm &base = dm();
    Consulta q(base.dbdados, base.catalogo());
    // With the sum beside it, the minimum is taken over the rows the condition's index finds:
    // alone, PostgreSQL would look for it walking the key from the oldest expense.
    q.setSql(QStringLiteral("select sum(valor) total,min(nro) primeiro from despesas") +
             (condicao.trimmed().isEmpty() ? QString() : QStringLiteral(" where ") + condicao));
    q.open();
    // The total is taken before the empty test, so an empty condition still gets its sum but no
    // number bound.
    Tlistada r{condicao, q.value(QStringLiteral("total")).toDouble()};
    if (condicao.trimmed().isEmpty())
        return r;
    QVariant primeiro = q.value(QStringLiteral("primeiro"));
    // No row matches: the bound becomes the highest number plus 1, so the list stays empty now but
    // takes expenses written later; on an empty table max is null and the bound is 1.
    if (primeiro.isNull()) {
        q.setSql(QStringLiteral("select max(nro) ultimo from despesas"));
        q.open();
        primeiro = q.value(QStringLiteral("ultimo")).toLongLong() + 1;
    }
    // Example: a condition whose rows have numbers 500 to 620 becomes "(condition) and nro>=500".
    r.condicao = QLatin1Char('(') + condicao + QStringLiteral(") and nro>=") +
                 QString::number(primeiro.toLongLong());
    return r;
}

QString sqlresumodiario(const QString &condicao)
{
    // Ordered: grouping alone gives the days in no particular order on PostgreSQL.
    return QStringLiteral("select data,sum(valor) total from despesas") +
           (condicao.trimmed().isEmpty() ? QString() : QStringLiteral(" where ") + condicao) +
           QStringLiteral(" group by data order by data");
}

void acumulaccdespesas(const QString &condicao)
{
    Tdm &base = dm();
    Consulta q(base.dbdados, base.catalogo());
    q.setSql(QStringLiteral("select cc,sum(valor) total from despesas") +
             (condicao.trimmed().isEmpty() ? QString() : QStringLiteral(" where ") + condicao) +
             QStringLiteral(" group by cc"));
    q.open();
    // The reset runs first in the same script, so a centre with no expenses under the condition
    // ends at 0 instead of keeping an older sum.
    QStringList comandos{QStringLiteral("update cc set entrada=0,saida=0")};
    for (q.first(); !q.eof(); q.next()) {
        const QVariant cc = q.value(QStringLiteral("cc"));
        // Expenses with no cost centre form a null group; skipped, they reach no centre.
        if (cc.isNull())
            continue;
        comandos << QStringLiteral("update cc set saida=") +
                        numerosql(q.value(QStringLiteral("total")).toDouble()) +
                        QStringLiteral(" where codigo=") + QString::number(cc.toLongLong());
    }
    // The reset and every centre's update go in as one script.
    tesorel::store::executaScript(base.dbdados, base.catalogo(), comandos);
}

Ttotaiscc totaiscc()
{
    Tdm &base = dm();
    Consulta q(base.dbdados, base.catalogo());
    q.setSql(QStringLiteral("select custo,saida from cc"));
    q.open();
    Ttotaiscc t;
    for (q.first(); !q.eof(); q.next()) {
        const double saida = q.value(QStringLiteral("saida")).toDouble();
        // A centre marked custo adds to despesas, one not marked adds to custos.
        if (q.value(QStringLiteral("custo")).toBool())
            t.despesas += saida;
        else
            t.custos += saida;
    }
    return t;
}

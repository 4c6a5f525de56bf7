/*
 * Writes a receivable title: its document number, the date window, the SQL of its insert or
 * guarded update and of its history rows, and gravacr, which puts them into one Toperacao together
 * with checks that the client, representative and cost centre exist. An edit's update is accepted
 * only when it touches exactly one row, so a title settled, voided or changed since it was read is
 * rejected with conflitotitulo. After the operation runs, the title table is reopened and
 * positioned on the title, and its history table is reopened.
 */
#include "receivables/utitulocr.h"

#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "common/uvalores.h"
#include "data/udm.h"
#include "data/uoperacao.h"
#include "platform/store/database.h"
#include "receivables/unotacr.h"

using tesorel::store::literal;

// The document is "51", the branch rendered by zeros at width 2 and the number at width 8,
// followed by the check digit digitoean13 computes over that base.
QString documentocr(qint64 nro, qint64 filial)
{
    const QString base = QStringLiteral("51") + zeros(filial, 2) + zeros(nro, 8);
    return base + digitoean13(base);
}

// True when the issue date is after today or more than 30 days back, or the due date is more than
// 360 days ahead or more than 30 days back; an issue date exactly 30 days back still passes, 31
// does not.
bool datasforadoprazo(const QDate &data, const QDate &vencimento, const QDate &hoje)
{
    return data < hoje.addDays(-30) || data > hoje || vencimento > hoje.addDays(360) ||
           vencimento < hoje.addDays(-30);
}

// A blank text gives 0; any other text that is not an integer throws Terro quoting it as given, so
// " 12 " gives 12 but "12a" throws.
qint64 inteirodotexto(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        throw Terro(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return n;
}

namespace {

QString numeromovimento(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("null") : QString::number(qint64(v.toDouble()));
}

// An empty optional is written as SQL null.
template<typename T> QString ounulo(const std::optional<T> &v)
{
    return v ? QString::number(*v) : QStringLiteral("null");
}

} // namespace

// valores and colunas must stay in the same order: the insert lists them side by side and the
// update pairs them by index. dtatualizacao takes the date passed in.
QString comandotitulocr(const Ttitulocr &t, bool novo, const QDate &hoje)
{
    const QStringList valores = {QString::number(t.codigo),
                                 literal(t.nome),
                                 datasql(t.data),
                                 literal(t.descricao),
                                 literal(t.documento),
                                 datasql(t.vencimento),
                                 numerosql(t.valor),
                                 numerosql(t.juro),
                                 numerosql(t.multa),
                                 numerosql(t.jurop),
                                 numerosql(t.multap),
                                 QString::number(t.tolerancia),
                                 QString::number(t.tipo),
                                 datasql(hoje),
                                 numeromovimento(t.movimento),
                                 numeromovimento(t.movimentocaixa),
                                 ounulo(t.cc),
                                 literal(t.forma_pgto),
                                 ounulo(t.representante)};
    static const QStringList colunas = {QStringLiteral("codigo"),
                                        QStringLiteral("nome"),
                                        QStringLiteral("data"),
                                        QStringLiteral("descricao"),
                                        QStringLiteral("documento"),
                                        QStringLiteral("vencimento"),
                                        QStringLiteral("valor"),
                                        QStringLiteral("juro"),
                                        QStringLiteral("multa"),
                                        QStringLiteral("jurop"),
                                        QStringLiteral("multap"),
                                        QStringLiteral("tolerancia"),
                                        QStringLiteral("tipo"),
                                        QStringLiteral("dtatualizacao"),
                                        QStringLiteral("movimento"),
                                        QStringLiteral("movimentocaixa"),
                                        QStringLiteral("cc"),
                                        QStringLiteral("forma_pgto"),
                                        QStringLiteral("codigo_func_responsavel")};
    // A new title is open and unmarked in so many words: the lists find open titles by
    // "baixado=false and anulado=false", which an empty column does not meet.
    if (novo)
        return QStringLiteral("insert into cr (nro,") + colunas.join(QLatin1Char(',')) +
               QStringLiteral(",baixado,anulado,marca) values(") + QString::number(t.nro) +
               QLatin1Char(',') + valores.join(QLatin1Char(',')) +
               QStringLiteral(",false,false,false);");
    // An edit writes what the window holds, never the settlement's fields, and only over the
    // title as the window read it, still open.
    QStringList pares;
    // The update skips both movement columns, so an edit leaves them as the title had them.
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas.at(i) != QLatin1String("movimento") &&
            colunas.at(i) != QLatin1String("movimentocaixa"))
            pares << colunas.at(i) + QLatin1Char('=') + valores.at(i);
    // comoforamlidos appends the conditions on the read values, so a title changed since it was
    // read matches no row.
    return QStringLiteral("update cr set ") + pares.join(QLatin1Char(',')) +
           QStringLiteral(" where nro=") + QString::number(t.nro) +
           QStringLiteral(" and baixado<>true and anulado<>true") + comoforamlidos(t.lido) +
           QLatin1Char(';');
}

const QStringList &colunasdaedicaocr()
{
    // vl_abatimento is listed here but comandotitulocr never writes it; the list is built once.
    static const QStringList c = {
        QStringLiteral("codigo"),        QStringLiteral("nome"),
        QStringLiteral("data"),          QStringLiteral("descricao"),
        QStringLiteral("documento"),     QStringLiteral("vencimento"),
        QStringLiteral("valor"),         QStringLiteral("juro"),
        QStringLiteral("multa"),         QStringLiteral("jurop"),
        QStringLiteral("multap"),        QStringLiteral("tolerancia"),
        QStringLiteral("tipo"),          QStringLiteral("dtatualizacao"),
        QStringLiteral("cc"),            QStringLiteral("forma_pgto"),
        QStringLiteral("codigo_func_responsavel"), QStringLiteral("movimento"),
        QStringLiteral("movimentocaixa"), QStringLiteral("vl_abatimento")};
    return c;
}

// Only dates and amounts are checked here: interest and fine may be 0 but not negative. Codes are
// checked against the database inside gravacr.
void conferetitulocr(const Ttitulocr &t)
{
    conferedata(t.data, QStringLiteral("Data de emissão inválida !"));
    conferedata(t.vencimento, QStringLiteral("Data de vencimento inválida !"));
    conferevalor(t.valor, Tsinal::naonegativo);
    conferevalor(t.juro, Tsinal::naonegativo);
    conferevalor(t.multa, Tsinal::naonegativo);
}

// The single-title form goes through the list form, so both write the same row.
QString comandohistoricocr(qint64 nro, const QString &descricao, const QDate &hoje,
                           const QTime &agora, int funcion)
{
    return comandohistoricocr(QList<qint64>{nro}, descricao, hoje, agora, funcion);
}

// Writes one insert with a row per number, each sharing the date, time, description and user:
// numbers {7, 9} give "(7,…),(9,…)".
QString comandohistoricocr(const QList<qint64> &nros, const QString &descricao, const QDate &hoje,
                           const QTime &agora, int funcion)
{
    const QString resto = QLatin1Char(',') + datasql(hoje) + QLatin1Char(',') + horasql(agora) +
                          QLatin1Char(',') + literal(descricao) + QLatin1Char(',') +
                          QString::number(funcion) + QLatin1Char(')');
    QString linhas;
    for (qint64 nro : nros)
        linhas += (linhas.isEmpty() ? QStringLiteral("(") : QStringLiteral(",(")) +
                  QString::number(nro) + resto;
    return QStringLiteral("insert into cr1 (numero,data,hora,descricao,funcion) values ") + linhas +
           QLatin1Char(';');
}

// t is changed in place: a new title receives its number, both movement fields and its document
// before anything is written. The operation's notes are returned.
QStringList gravacr(Ttitulocr &t, bool novo)
{
    conferetitulocr(t);
    Tdm &d = dm();
    // The trace of an edit goes once it has run.
    Toperacao op(d, nomelog(QStringLiteral("edicao_cr_"), QStringLiteral("yyyyMMddhhmmsszzz")),
                 true);
    if (novo) {
        // One movement number is drawn and stored in both movement fields.
        const double movimento = op.movimento();
        t.nro = op.numerocr();
        t.movimento = t.movimentocaixa = QVariant(qint64(movimento));
        // The system table is reopened so that the branch read for the document is the stored one.
        d.tblsistema->close();
        d.tblsistema->open();
        t.documento =
            documentocr(t.nro, d.tblsistema->value(QStringLiteral("filial")).toLongLong());
    }
    // One moment serves both dtatualizacao and the history row, so the two agree.
    const QDateTime momento = agora();
    // The codes it names are there, even when typed and never confirmed in the window.
    op.conta(QStringLiteral("select count(*) from cliente where codigo=") +
                 QString::number(t.codigo),
             1, QStringLiteral("O cliente de código %1 não está cadastrado !").arg(t.codigo));
    if (t.representante)
        op.conta(QStringLiteral("select count(*) from funcion where codigo=") +
                     QString::number(*t.representante),
                 1,
                 QStringLiteral("O representante de código %1 não está cadastrado !")
                     .arg(*t.representante));
    // A cost centre of 0 or less counts as none and is not looked up.
    if (t.cc && *t.cc > 0)
        op.conta(QStringLiteral("select count(*) from cc where codigo=") + QString::number(*t.cc),
                 1,
                 QStringLiteral("O centro de custo de código %1 não está cadastrado !").arg(*t.cc));
    // An insert is queued as it is, while an update goes through confere, which expects one row
    // and otherwise fails the operation with conflitotitulo.
    if (novo)
        op << comandotitulocr(t, novo, momento.date());
    else
        op.confere(comandotitulocr(t, novo, momento.date()), 1, conflitotitulo());
    op << comandohistoricocr(t.nro,
                             novo ? QStringLiteral("INCLUSÃO DO TÍTULO")
                                  : QStringLiteral("ALTERAÇÃO DOS DADOS DO TÍTULO"),
                             momento.date(), momento.time(), sessao().quemfez);
    // The note and number are copied into the lambda, so it does not refer to t.
    const QString obs = t.obs;
    const qint64 nro = t.nro;
    op.depois([obs, nro] { gravanota(obs, arquivonotacr(nro)); });
    op.executa();

    // The table is reopened so it shows what was written and lands on the title's row; the history
    // table is reopened the same way.
    Tabela *cr = d.tblcr;
    cr->close();
    cr->open();
    cr->locate(QStringLiteral("nro"), nro);
    d.tblcr1->close();
    d.tblcr1->open();
    return op.avisos();
}

/*
 * Gathers the SQL statements of one operation on the shared database and runs them in a single
 * transaction. Each statement is written to a log file as it is added; the file name is reserved
 * in the temp folder when the operation is constructed. Statements are either plain, or checks
 * that compare rows affected (confere) or a counted selection (conta) against an expected number;
 * a mismatch throws Tconflito before the commit. Rows recorded with registra() are inserted into
 * tesorel_operacoes in the same transaction, which lets executa() tell whether an unanswered
 * commit actually landed. executa() runs once; after it, adding statements throws. The log is then
 * removed if asked, and deferred actions run with their Terro messages kept as warnings.
 */
#include "data/uoperacao.h"

#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "platform/store/consulta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>

using tesorel::store::ConexaoPerdida;
using tesorel::store::literal;
using tesorel::store::Transacao;

namespace {

// A single function-local hook shared by every operation; setting it through aoConfirmar()
// replaces it for all later executions.
std::function<void(Toperacao &)> &gancho()
{
    static std::function<void(Toperacao &)> g;
    return g;
}

} // namespace

void Toperacao::aoConfirmar(std::function<void(Toperacao &)> g)
{
    gancho() = std::move(g);
}

namespace {

// Creates the file, so that the name is this operation's alone.
QString reserva(const QString &nome)
{
    // NewOnly fails when the file exists, so the first free name wins: for "cr.txt", then
    // "cr_2.txt", "cr_3.txt", and so on up to 999. A failure where the file does not exist is not
    // a name clash, so it throws at once. The created file stays empty and is closed when f goes
    // out of scope.
    QDir().mkpath(pastatemp());
    const QFileInfo base(nome);
    const QString raiz = base.completeBaseName();
    const QString extensao = base.suffix().isEmpty() ? QString() : QLatin1Char('.') + base.suffix();
    for (int n = 1; n < 1000; ++n) {
        const QString candidato =
            n == 1 ? nome : raiz + QLatin1Char('_') + QString::number(n) + extensao;
        QFile f(pastatemp() + QLatin1Char('/') + candidato);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidato;
        if (!f.exists())
            throw Terro(naogravou(f.fileName()));
    }
    throw Terro(naogravou(pastatemp() + QLatin1Char('/') + nome));
}

} // namespace

QString conflitotitulo()
{
    return QStringLiteral("Este título foi alterado em outra estação desde que foi lido. Nada foi "
                          "gravado e os dados atuais foram recarregados !");
}

QString conflitoconta()
{
    return QStringLiteral("Esta conta a pagar foi alterada em outra estação desde que foi lida. "
                          "Nada foi gravado e os dados atuais foram recarregados !");
}

QString conflitomarcados()
{
    return QStringLiteral("Títulos marcados foram alterados em outra estação desde que a lista foi "
                          "lida. Nada foi gravado: confira a lista recarregada e tente de novo !");
}

QString conflitocadastro()
{
    return QStringLiteral("Este cadastro foi alterado em outra estação desde que foi lido. Nada "
                          "foi gravado e os dados atuais foram recarregados !");
}

QString conflitolancamento()
{
    return QStringLiteral("Este lançamento foi alterado em outra estação desde que foi lido. Nada "
                          "foi gravado e os dados atuais foram recarregados !");
}

// Takes the current row's values of the given columns, in the given order.
Tlida lida(const Tabela *t, const QStringList &colunas)
{
    Tlida l;
    for (const QString &c : colunas)
        l.append({c, t->value(c)});
    return l;
}

// Builds a condition tail, each part starting with " and ", that matches the row only if those
// columns still hold the values read. Doubles get a ±1e-6 window: 10.5 gives col>=10.499999000 and
// col<=10.500001000. Null uses "is null" because "= null" never matches, and other values go
// through literal().
QString comoforamlidos(const Tlida &l)
{
    QString r;
    for (const auto &[coluna, v] : l) {
        r += QStringLiteral(" and ") + coluna;
        if (v.isNull()) {
            r += QStringLiteral(" is null");
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double x = v.toDouble();
            r += QStringLiteral(">=") + QString::number(x - 1e-6, 'f', 9) +
                 QStringLiteral(" and ") + coluna + QStringLiteral("<=") +
                 QString::number(x + 1e-6, 'f', 9);
            break;
        }
        case QMetaType::Bool:
            r += v.toBool() ? QStringLiteral("=true") : QStringLiteral("=false");
            break;
        case QMetaType::QDate:
            r += QLatin1Char('=') + datasql(v.toDate());
            break;
        case QMetaType::QTime:
            r += QLatin1Char('=') + horasql(v.toTime());
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            r += QLatin1Char('=') + QString::number(v.toLongLong());
            break;
        default:
            r += QLatin1Char('=') + literal(v.toString());
            break;
        }
    }
    return r;
}

QString nomelog(const QString &prefixo, const QString &formato, const QString &sufixo)
{
    // The name comes from the current time formatted with formato, for example a prefix, the time
    // text, the suffix, then ".txt".
    return prefixo + agora().toString(formato) + sufixo + QStringLiteral(".txt");
}

Toperacao::Toperacao(Tdm &dm, const QString &arquivo, bool apagaLog)
    : m_dm(dm)
    , m_arquivo(reserva(arquivo))
    , m_apagaLog(apagaLog)
    , m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

double Toperacao::movimento()
{
    return m_dm.proximomovimento();
}

qint64 Toperacao::numerocr()
{
    return m_dm.proximonumerocr();
}

qint64 Toperacao::numerocli()
{
    return m_dm.proximonumerocli();
}

Toperacao &Toperacao::acrescenta(Comando c)
{
    if (m_executada)
        throw Terro(QStringLiteral("A operação já foi gravada"));
    // The statement is logged before it is stored, so if gravalog throws, the statement is not
    // added.
    gravalog(c.sql, m_arquivo);
    m_comandos.append(std::move(c));
    ++m_quantos;
    return *this;
}

Toperacao &Toperacao::operator<<(const QString &comando)
{
    return acrescenta({comando, Comando::simples, 0, {}});
}

Toperacao &Toperacao::confere(const QString &comando, qint64 linhas, const QString &mensagem)
{
    return acrescenta({comando, Comando::confere, linhas, mensagem});
}

Toperacao &Toperacao::conta(const QString &selecao, qint64 esperado, const QString &mensagem)
{
    return acrescenta({selecao, Comando::conta, esperado, mensagem});
}

Toperacao &Toperacao::operator<<(const QStringList &comandos)
{
    if (m_executada)
        throw Terro(QStringLiteral("A operação já foi gravada"));
    if (comandos.isEmpty())
        return *this;
    // The whole list is logged as one block joined by CRLF; an empty list logs and adds nothing.
    gravalog(comandos.join(QStringLiteral("\r\n")), m_arquivo);
    for (const QString &c : comandos)
        m_comandos.append({c, Comando::simples, 0, {}});
    m_quantos += int(comandos.size());
    return *this;
}

void Toperacao::depois(std::function<void()> acao)
{
    m_depois.append(std::move(acao));
}

void Toperacao::registra(const QString &tipo, qint64 titulo, const QString &tabela, qint64 linha)
{
    if (m_executada)
        throw Terro(QStringLiteral("A operação já foi gravada"));
    // The time and terminal part is built on the first call only, so every row of the operation
    // shares the same date, time and terminal; it also carries the closing parenthesis.
    if (m_vinculos.isEmpty()) {
        const QDateTime m = agora();
        m_momento = QLatin1Char(',') + datasql(m.date()) + QLatin1Char(',') + horasql(m.time()) +
                    QLatin1Char(',') + literal(nomecomputador()) + QLatin1Char(')');
    }
    m_vinculos << QLatin1Char('(') + literal(m_id) + QLatin1Char(',') + literal(tipo) +
                      QLatin1Char(',') + QString::number(titulo) + QLatin1Char(',') +
                      literal(tabela) + QLatin1Char(',') + QString::number(linha) + m_momento;
}

void Toperacao::executa()
{
    if (m_executada)
        throw Terro(QStringLiteral("A operação já foi gravada"));
    // Refused inside an open transaction, so that the commit in grava() is the final one and the
    // recovery check after it is meaningful.
    if (m_dm.dbdados.transactionDepth() > 0)
        throw Terro(QStringLiteral("Uma operação é gravada em transação própria, fora de outra"));
    // Its rows of money go with it, in the same transaction.
    constexpr qsizetype porcomando = 500;
    QStringList vinculos;
    for (qsizetype i = 0; i < m_vinculos.size(); i += porcomando)
        vinculos << QStringLiteral("insert into tesorel_operacoes (operacao,tipo,titulo,tabela,"
                                   "linha,data,hora,terminal) values ") +
                        m_vinculos.mid(i, porcomando).join(QLatin1Char(',')) + QLatin1Char(';');
    *this << vinculos;
    m_executada = true;
    // With no statements, nothing is written, but the log removal and deferred actions below still
    // run.
    if (m_quantos > 0) {
        try {
            grava();
        } catch (const ConexaoPerdida &e) {
            // When incerto() is false, the server undid the transaction and the error propagates
            // unchanged.
            if (!e.incerto())
                throw; // undone on the server: nothing written
            // The commit went unanswered. An operation that recorded its rows is known by them;
            // the others are checked by the user (each refuses what another did first).
            bool gravada = false;
            try {
                // Any row carrying m_id proves that the commit reached the server.
                gravada =
                    !m_vinculos.isEmpty() &&
                    m_dm.dbdados
                            .scalar(QStringLiteral("SELECT count(*) FROM tesorel_operacoes "
                                                   "WHERE operacao = ?"),
                                    {m_id})
                            .toLongLong() > 0;
            } catch (const Terro &) {
                // If the check itself fails, the original connection error's message is thrown.
                throw Terro(e.mensagem());
            }
            if (m_vinculos.isEmpty())
                throw Terro(e.mensagem());
            if (!gravada)
                throw ConexaoPerdida(QStringLiteral("A conexão com o servidor do banco de dados "
                                                    "caiu e a operação não foi gravada. Tente de "
                                                    "novo !"),
                                     e.comando(), false, e.motivo());
            // The commit is known to have landed, so execution continues as a success and a
            // warning is kept.
            m_avisos << QStringLiteral("A conexão com o servidor do banco de dados caiu ao fim "
                                       "da gravação, mas a operação foi gravada.");
        }
    }
    // The log survives any throw above, because it is removed only here.
    if (m_apagaLog)
        QFile::remove(pastatemp() + QLatin1Char('/') + m_arquivo);
    // Every action runs even when an earlier one failed; Terro becomes a warning, while other
    // exceptions propagate.
    for (const auto &acao : std::as_const(m_depois)) {
        try {
            acao();
        } catch (const Terro &e) {
            m_avisos << e.mensagem();
        }
    }
}

void Toperacao::grava()
{
    // The log is the operation's trace: an operation whose log could not be kept is not run.
    if (!QFile::exists(pastatemp() + QLatin1Char('/') + m_arquivo))
        throw Terro(QStringLiteral("Não foi possível ler o arquivo ") + pastatemp() +
                    QLatin1Char('/') + m_arquivo);
    // Each statement is translated for the engine before the transaction starts.
    Database &db = m_dm.dbdados;
    const auto catalogo = m_dm.catalogo();
    QStringList sqls;
    QStringList traduzidos;
    for (const Comando &c : std::as_const(m_comandos)) {
        sqls << c.sql;
        traduzidos << tesorel::store::translateStatement(c.sql, db.engine(), catalogo);
    }
    Transacao t(db);
    // Told when the transaction ends, whichever way: a refused operation reloads the lists too.
    for (const QString &nome : tesorel::store::tabelasEscritas(sqls))
        db.notifyChanged(nome.toLower());
    // Consecutive plain statements go in one execVarios batch; a check flushes the batch first, so
    // its count sees the earlier writes.
    QStringList lote;
    auto despeja = [&] {
        if (!lote.isEmpty())
            db.execVarios(lote);
        lote.clear();
    };
    for (qsizetype i = 0; i < m_comandos.size(); ++i) {
        const Comando &c = m_comandos.at(i);
        if (c.tipo == Comando::simples) {
            lote << traduzidos.at(i);
            continue;
        }
        despeja();
        // For example, a confere update guarded by comoforamlidos() expects 1, and gets 0 when
        // another station changed the row, which throws Tconflito.
        const qint64 n = c.tipo == Comando::confere
                             ? qint64(db.exec(traduzidos.at(i)).numRowsAffected())
                             : db.scalar(traduzidos.at(i)).toLongLong();
        if (n != c.esperado)
            throw Tconflito(c.mensagem);
    }
    despeja();
    // The hook sees the operation after all its statements and before the commit; if it throws,
    // nothing is confirmed.
    if (gancho())
        gancho()(*this);
    t.confirma();
}

#include "data/uoperacao.h"

#include "common/relogio.h"
#include "common/ufuncoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Creates the file, so that the name is this operation's alone.
QString reserva(const QString &nome)
{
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

QString nomelog(const QString &prefixo, const QString &formato, const QString &sufixo)
{
    return prefixo + agora().toString(formato) + sufixo + QStringLiteral(".txt");
}

Toperacao::Toperacao(Tdm &dm, const QString &arquivo, bool apagaLog)
    : m_dm(dm)
    , m_arquivo(reserva(arquivo))
    , m_apagaLog(apagaLog)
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

Toperacao &Toperacao::operator<<(const QString &comando)
{
    if (m_executada)
        throw Terro(QStringLiteral("A operação já foi gravada"));
    gravalog(comando, m_arquivo);
    ++m_quantos;
    return *this;
}

Toperacao &Toperacao::operator<<(const QStringList &comandos)
{
    if (m_executada)
        throw Terro(QStringLiteral("A operação já foi gravada"));
    if (comandos.isEmpty())
        return *this;
    gravalog(comandos.join(QStringLiteral("\r\n")), m_arquivo);
    m_quantos += int(comandos.size());
    return *this;
}

void Toperacao::depois(std::function<void()> acao)
{
    m_depois.append(std::move(acao));
}

void Toperacao::executa()
{
    if (m_executada)
        throw Terro(QStringLiteral("A operação já foi gravada"));
    if (m_dm.dbdados.transactionDepth() > 0)
        throw Terro(QStringLiteral("Uma operação é gravada em transação própria, fora de outra"));
    m_executada = true;
    if (m_quantos > 0)
        m_dm.executalog(m_arquivo);
    if (m_apagaLog)
        QFile::remove(pastatemp() + QLatin1Char('/') + m_arquivo);
    for (const auto &acao : std::as_const(m_depois)) {
        try {
            acao();
        } catch (const Terro &e) {
            m_avisos << e.mensagem();
        }
    }
}

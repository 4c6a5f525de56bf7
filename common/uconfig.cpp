/*
 * A matching environment variable wins even when it is set to an empty value. Otherwise
 * tesorel.ini is read, with padrao when the key is absent.
 */
#include "common/uconfig.h"

#include "common/ufuncoes.h"

#include <QSettings>

QString configuracao(const QString &chave, const QString &padrao)
{
    QString variavel = QStringLiteral("TESOREL_") + chave.toUpper();
    variavel.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QByteArray nome = variavel.toLatin1();
    if (qEnvironmentVariableIsSet(nome.constData()))
        return qEnvironmentVariable(nome.constData());
    const QSettings ini(pastatrabalho() + QStringLiteral("/tesorel.ini"), QSettings::IniFormat);
    return ini.value(chave, padrao).toString();
}

int configuracaoInteira(const QString &chave, int padrao)
{
    bool ok = false;
    // The default goes through as text. A value that does not read as an integer after trimming,
    // such as "12a" or "", gives padrao.
    const int n = configuracao(chave, QString::number(padrao)).trimmed().toInt(&ok);
    return ok ? n : padrao;
}

/*
 * Holds the session record shared by every window, and two access queries over funcion joined to
 * acessos, each with its values bound as placeholders.
 */
#include "app/usessao.h"

#include "data/udm.h"

#include <QSqlQuery>

Tsessao &sessao()
{
    // One function-local static, built on the first call: every caller changes the same record.
    static Tsessao s;
    return s;
}

bool funcionariotemacesso(int funcionario, int acesso)
{
    QSqlQuery q = dm().dbdados.exec(
        QStringLiteral("select funcion.codigo,funcion.nome,acessos.acesso from funcion,acessos "
                       "where acessos.codigo=funcion.codigo and acesso=? and funcion.codigo=?"),
        {acesso, funcionario});
    return q.next() && !q.value(0).isNull();
}

std::optional<Tautorizado> autentica(int acesso, const QString &usuario, const QString &senha)
{
    QSqlQuery q = dm().dbdados.exec(
        QStringLiteral("select funcion.codigo,funcion.nome,acessos.acesso from funcion,acessos "
                       "where acessos.codigo=funcion.codigo and acesso=? and funcion.codenome=? "
                       "and funcion.senha=?"),
        {acesso, usuario, senha});
    // There is no row for a wrong name or password, or for an employee without the code; when
    // several rows match, the first is used.
    if (!q.next())
        return std::nullopt;
    return Tautorizado{q.value(0).toInt(), q.value(1).toString()};
}

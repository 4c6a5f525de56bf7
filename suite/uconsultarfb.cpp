/*
 * Reads a CNPJ registration from a configurable JSON service. captcharfb fetches the optional
 * captcha picture and its session, consultarfb sends them with the CNPJ, and lerespostarfb turns
 * the JSON into a Trespostarfb. Each call builds its own client through cliente and its URL
 * through endereco, so the calls share nothing but the setting.
 */
#include "suite/uconsultarfb.h"

#include "common/uconfig.h"
#include "common/ufuncoes.h"
#include "platform/core/terro.h"
#include "platform/http/client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace {

tesorel::http::Client cliente()
{
    tesorel::http::ClientSettings a;
    a.connectTimeoutMs = 10000;
    a.readTimeoutMs = 10000;
    a.accept = "application/json, image/png";
    a.userAgent = "Tesorel";
    a.maxBodyBytes = 2 * 1024 * 1024;
    // Up to three redirects are followed here, both time-outs are fixed at 10000 ms, and the body
    // is limited to 2 MiB.
    a.maxRedirects = 3;
    return tesorel::http::Client(a);
}

QUrl endereco(const QString &caminho)
{
    QString base = enderecorfb();
    // Trailing slashes are removed so that a setting ending in "/v1/" joined with "/captcha" gives
    // "/v1/captcha" and not "/v1//captcha".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + caminho);
}

QString texto(const QJsonObject &o, const char *campo)
{
    // simplified trims the ends and collapses inner runs of blanks; a missing or non-string field
    // gives an empty text.
    return o.value(QLatin1String(campo)).toString().simplified();
}

QString atividade(const QJsonValue &v)
{
    // Joins the two as "code - text", so code "1234" and text "Venda" give "1234 - Venda". With
    // one of them missing the other comes alone, and with both missing the result is empty.
    const QJsonObject o = v.toObject();
    const QString codigo = texto(o, "code");
    const QString descricao = texto(o, "text");
    if (descricao.isEmpty())
        return codigo;
    return codigo.isEmpty() ? descricao : codigo + QStringLiteral(" - ") + descricao;
}

} // namespace

QString enderecorfb()
{
    return configuracao(QStringLiteral("rfb/endereco"),
                        QStringLiteral("https://receitaws.com.br/v1"));
}

Tcaptcha captcharfb()
{
    const tesorel::http::Answer a = cliente().get(endereco(QStringLiteral("/captcha")));
    Tcaptcha c;
    // A 404 reported as an HTTP status means the service asks no captcha, so an empty Tcaptcha
    // with exigido false comes back; any other failure throws.
    if (a.failure == tesorel::http::Failure::HttpStatus && a.status == 404)
        return c;
    if (!a.ok())
        throw Terro(QStringLiteral("Falha na comunicação com o serviço de consulta de CNPJ: %1")
                        .arg(a.errorString));
    c.exigido = true;
    c.png = a.body;
    c.sessao = QString::fromLatin1(a.header("X-Sessao")).trimmed();
    return c;
}

Trespostarfb lerespostarfb(const QByteArray &json)
{
    QJsonParseError erro;
    const QJsonDocument d = QJsonDocument::fromJson(json, &erro);
    if (!d.isObject())
        throw Terro(QStringLiteral("Resposta inválida do serviço de consulta de CNPJ: %1")
                        .arg(erro.errorString()));
    const QJsonObject o = d.object();
    Trespostarfb r;
    // Any status but "OK", in any letter case, counts as a refusal, and then only ok and mensagem
    // are filled.
    r.ok = texto(o, "status").compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0;
    r.mensagem = texto(o, "message");
    if (!r.ok)
        return r;
    r.tipo = texto(o, "tipo");
    r.razaosocial = texto(o, "nome");
    r.porte = texto(o, "porte");
    const QString abertura = texto(o, "abertura");
    // The date is tried as dd/MM/yyyy, then as ISO; when neither parses, abertura stays an invalid
    // QDate.
    r.abertura = QDate::fromString(abertura, QStringLiteral("dd/MM/yyyy"));
    if (!r.abertura.isValid())
        r.abertura = QDate::fromString(abertura, Qt::ISODate);
    r.fantasia = texto(o, "fantasia");
    r.endereco = texto(o, "logradouro");
    r.numero = texto(o, "numero");
    r.complemento = texto(o, "complemento");
    r.bairro = texto(o, "bairro");
    r.cidade = texto(o, "municipio");
    r.uf = texto(o, "uf");
    r.cep = texto(o, "cep");
    r.situacao = texto(o, "situacao");
    const QJsonArray principal = o.value(QLatin1String("atividade_principal")).toArray();
    if (!principal.isEmpty())
        r.cnae1 = atividade(principal.first());
    for (const QJsonValue &v : o.value(QLatin1String("atividades_secundarias")).toArray()) {
        const QString a = atividade(v);
        if (!a.isEmpty())
            r.cnae2 << a;
    }
    r.email = texto(o, "email");
    r.telefone = texto(o, "telefone");
    return r;
}

Trespostarfb consultarfb(const QString &cnpj, const QString &captcha, const QString &sessao)
{
    QUrl url = endereco(QStringLiteral("/cnpj/") + chavedocumento(cnpj));
    // The query is added only when a captcha or a session is given, and then both items are sent,
    // an empty one included.
    if (!captcha.isEmpty() || !sessao.isEmpty()) {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("captcha"),
                       QString::fromLatin1(QUrl::toPercentEncoding(captcha)));
        q.addQueryItem(QStringLiteral("sessao"),
                       QString::fromLatin1(QUrl::toPercentEncoding(sessao)));
        url.setQuery(q);
    }
    const tesorel::http::Answer a = cliente().get(url);
    if (!a.ok())
        throw Terro(QStringLiteral("Falha na comunicação com o serviço de consulta de CNPJ: %1")
                        .arg(a.errorString));
    return lerespostarfb(a.body);
}

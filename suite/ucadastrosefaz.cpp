/*
 * Queries a state's contributor register. consultacadastro checks the UF and CNPJ and finds the
 * state's address through servicocadastro. It wraps the request from xmlconscad in the SOAP
 * envelope of envelopeconscad and posts it, trying again only when the service cannot be reached.
 * It then hands the body to leretconscad. The three namespaces are shared by the writers and the
 * reader, and the SOAP one is also what marks a fault. Every failure along the way ends as a Terro
 * with a message for the user.
 */
#include "suite/ucadastrosefaz.h"

#include "common/uconfig.h"
#include "platform/core/terro.h"
#include "platform/http/client.h"

#include <QFile>
#include <QThread>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString nsnfe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString nswsdl =
    QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4");
const QString nssoap = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");

// Accepts exactly two ASCII capitals; the tests below 128 drop capitals of other scripts that
// isUpper would also accept.
bool ufvalida(const QString &uf)
{
    return uf.size() == 2 && uf.at(0).isUpper() && uf.at(1).isUpper() && uf.at(0).unicode() < 128 &&
           uf.at(1).unicode() < 128;
}

// Keeps only the digits and pads them on the left to eight, so "1234-567" gives "01234567". A text
// with no digits stays empty instead of becoming eight zeros, and more than eight digits are kept
// as they are.
QString tiracep(const QString &cep)
{
    QString digitos;
    for (const QChar c : cep)
        if (c.isDigit())
            digitos += c;
    return digitos.isEmpty() ? digitos : digitos.rightJustified(8, QLatin1Char('0'));
}

void preenche(Tinfcad &cad, QStringView nome, const QString &texto)
{
    // Maps an infCad element name to its field; a name not listed, such as "ender" or an unknown
    // one, changes nothing, and a repeated name overwrites the earlier value.
    static const QList<std::pair<QString, QString Tinfcad::*>> campos = {
        {QStringLiteral("IE"), &Tinfcad::IE},           {QStringLiteral("CNPJ"), &Tinfcad::CNPJ},
        {QStringLiteral("CPF"), &Tinfcad::CPF},         {QStringLiteral("UF"), &Tinfcad::UF},
        {QStringLiteral("cSit"), &Tinfcad::cSit},       {QStringLiteral("xNome"), &Tinfcad::xNome},
        {QStringLiteral("xFant"), &Tinfcad::xFant},     {QStringLiteral("xLgr"), &Tinfcad::xLgr},
        {QStringLiteral("nro"), &Tinfcad::nro},         {QStringLiteral("xCpl"), &Tinfcad::xCpl},
        {QStringLiteral("xBairro"), &Tinfcad::xBairro}, {QStringLiteral("cMun"), &Tinfcad::cMun},
        {QStringLiteral("xMun"), &Tinfcad::xMun},
    };
    if (nome == QLatin1String("CEP")) {
        cad.CEP = tiracep(texto);
        return;
    }
    for (const auto &[n, membro] : campos)
        if (nome == n)
            cad.*membro = texto;
}

} // namespace

Tservicocadastro servicocadastro(const QString &uf, Tambiente ambiente)
{
    const QString arquivo =
        configuracao(QStringLiteral("nfe/servicos"), QStringLiteral(":/nfe/cadastrosefaz.xml"));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Terro(QStringLiteral("Não foi possível ler a lista de serviços da SEFAZ %1: %2")
                        .arg(arquivo, f.errorString()));
    QXmlStreamReader x(&f);
    while (!x.atEnd()) {
        x.readNext();
        // Only the first "uf" element whose "sigla" matches is used; a later entry for the same
        // state is never reached.
        if (!x.isStartElement() || x.name() != QLatin1String("uf") ||
            x.attributes().value(QLatin1String("sigla")) != uf)
            continue;
        const QString endereco =
            x.attributes()
                .value(ambiente == Tambiente::producao ? QLatin1String("producao")
                                                       : QLatin1String("homologacao"))
                .toString()
                .trimmed();
        Tservicocadastro s;
        s.endereco = QUrl(endereco);
        s.comOperacao = x.attributes().value(QLatin1String("operacao")) == QLatin1String("sim");
        // An empty address for the environment means the state has no service there, and it falls
        // through to the same error as a state missing from the list, unless the list itself is
        // malformed.
        if (endereco.isEmpty())
            break;
        // Anything but a valid https address is refused here, before any connection is tried.
        if (!s.endereco.isValid() || s.endereco.scheme() != QLatin1String("https"))
            throw Terro(QStringLiteral("Endereço do serviço de cadastro da UF %1 inválido: %2")
                            .arg(uf, endereco));
        return s;
    }
    if (x.hasError())
        throw Terro(QStringLiteral("A lista de serviços da SEFAZ %1 é inválida: %2")
                        .arg(arquivo, x.errorString()));
    throw Terro(QStringLiteral("A UF %1 não oferece a consulta de cadastro no ambiente de %2")
                    .arg(uf, ambiente == Tambiente::producao ? QStringLiteral("produção")
                                                             : QStringLiteral("homologação")));
}

QByteArray xmlconscad(const QString &uf, const QString &cnpj)
{
    QByteArray xml;
    QXmlStreamWriter x(&xml);
    // No writeStartDocument is called, so the output carries no XML declaration and can be
    // embedded in the envelope as it is.
    x.writeStartElement(QStringLiteral("ConsCad"));
    x.writeDefaultNamespace(nsnfe);
    x.writeAttribute(QStringLiteral("versao"), QStringLiteral("2.00"));
    x.writeStartElement(QStringLiteral("infCons"));
    x.writeTextElement(QStringLiteral("xServ"), QStringLiteral("CONS-CAD"));
    x.writeTextElement(QStringLiteral("UF"), uf);
    // A value of eleven characters goes as CPF and any other length as CNPJ: "12345678901" gives a
    // CPF element, a 14-character value a CNPJ one.
    x.writeTextElement(cnpj.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"), cnpj);
    x.writeEndElement();
    x.writeEndElement();
    return xml;
}

QByteArray envelopeconscad(const QString &uf, const QString &cnpj, bool comOperacao)
{
    QByteArray corpo =
        "<nfeDadosMsg xmlns=\"" + nswsdl.toUtf8() + "\">" + xmlconscad(uf, cnpj) + "</nfeDadosMsg>";
    if (comOperacao)
        corpo =
            "<consultaCadastro xmlns=\"" + nswsdl.toUtf8() + "\">" + corpo + "</consultaCadastro>";
    // The envelope is joined as bytes around the request, whose own texts were already escaped by
    // the stream writer.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap12:Envelope xmlns:soap12=\"" +
           nssoap.toUtf8() + "\"><soap12:Body>" + corpo + "</soap12:Body></soap12:Envelope>";
}

// Reads the answer in one pass with some state. A SOAP Fault starts the collection of every later
// Text element, and nothing counts before retConsCad. Inside it, each infCad opens a new entry
// that the following elements fill until the next infCad.
Tretconscad leretconscad(const QByteArray &resposta)
{
    QXmlStreamReader x(resposta);
    Tretconscad r;
    bool achou = false;
    bool falha = false;
    QString textofalha;
    Tinfcad *atual = nullptr;
    int cStat = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const QStringView nome = x.name();
        if (nome == QLatin1String("Fault") && x.namespaceUri() == nssoap) {
            falha = true;
        } else if (falha && nome == QLatin1String("Text")) {
            textofalha += x.readElementText().trimmed() + QLatin1Char(' ');
        } else if (nome == QLatin1String("retConsCad")) {
            achou = true;
        } else if (!achou) {
            continue;
        } else if (nome == QLatin1String("infCad")) {
            // atual is taken again after every append, so the pointer into the list is only used
            // until the list grows.
            r.cadastros.append(Tinfcad{});
            atual = &r.cadastros.last();
        } else if (atual == nullptr && nome == QLatin1String("cStat")) {
            bool ok = false;
            cStat = x.readElementText().trimmed().toInt(&ok);
            if (!ok)
                cStat = -1;
        } else if (atual == nullptr && nome == QLatin1String("xMotivo")) {
            r.xMotivo = x.readElementText().trimmed();
        } else if (atual != nullptr && nome != QLatin1String("ender")) {
            preenche(*atual, nome,
                     x.readElementText(QXmlStreamReader::SkipChildElements).trimmed());
        }
    }
    // The checks run in order: malformed XML first, then a fault with its collected texts, then a
    // body without retConsCad or without a numeric cStat.
    if (x.hasError())
        throw Terro(QStringLiteral("Resposta inválida da SEFAZ: %1").arg(x.errorString()));
    if (falha)
        throw Terro(QStringLiteral("A SEFAZ recusou a consulta: %1").arg(textofalha.trimmed()));
    if (!achou || cStat < 0)
        throw Terro(QStringLiteral("Resposta inválida da SEFAZ: sem o retorno da consulta"));
    r.cStat = cStat;
    // Only 111 and 112 return; any other status, say 999 with xMotivo "Rejeicao", throws "999 -
    // Rejeicao" and the entries read are dropped.
    if (cStat != 111 && cStat != 112)
        throw Terro(QStringLiteral("%1 - %2").arg(cStat).arg(r.xMotivo));
    return r;
}

Tretconscad consultacadastro(const Tcomponentenfe &c, const QString &uf, const QString &cnpj)
{
    // The UF, like the CNPJ below, is checked before the service list is read or any connection is
    // made.
    if (!ufvalida(uf))
        throw Terro(QStringLiteral("UF inválida: %1").arg(uf));
    // Digits, and the capitals of an alphanumeric CNPJ.
    for (const QChar ch : cnpj)
        if (!(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) &&
            !(ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')))
            throw Terro(QStringLiteral("CNPJ inválido: %1").arg(cnpj));
    const Tservicocadastro servico = servicocadastro(uf, c.ambiente);

    tesorel::http::ClientSettings ajustes;
    // A time-out of zero or less falls back to 10000 ms, used both for connecting and for reading.
    const int tempo = c.TimeOut > 0 ? c.TimeOut : 10000;
    ajustes.connectTimeoutMs = tempo;
    ajustes.readTimeoutMs = tempo;
    ajustes.accept = "application/soap+xml, text/xml";
    ajustes.userAgent = "Tesorel";
    ajustes.postContentType =
        "application/soap+xml; charset=utf-8; action=\"" + nswsdl.toUtf8() + "/consultaCadastro\"";
    ajustes.maxBodyBytes = 4 * 1024 * 1024;
    // No redirect is followed: the post goes only to the address from the list.
    ajustes.maxRedirects = 0;
    ajustes.tls = configuracaotls(c);
    tesorel::http::Client cliente(ajustes);

    const QByteArray envelope = envelopeconscad(uf, cnpj, servico.comOperacao);
    // A Tentativas below one still makes one post.
    const int tentativas = std::max(1, c.Tentativas);
    tesorel::http::Answer a;
    for (int i = 1;; ++i) {
        a = cliente.post(servico.endereco, envelope);
        using F = tesorel::http::Failure;
        // Only failures where no answer came are tried again. With Tentativas 3 and three
        // time-outs there are three posts and two pauses of IntervaloTentativas ms. A TLS failure
        // or any HTTP answer ends the loop at once.
        const bool inalcancavel =
            a.failure == F::NoConnection || a.failure == F::Timeout || a.failure == F::HostNotFound;
        if (!inalcancavel || i >= tentativas)
            break;
        if (c.IntervaloTentativas > 0)
            QThread::msleep(static_cast<unsigned long>(c.IntervaloTentativas));
    }
    // The last answer decides; a failure is sorted into a certificate problem, a connection closed
    // with no status, or any other communication failure.
    if (!a.ok()) {
        if (a.failure == tesorel::http::Failure::Tls)
            throw Terro(QStringLiteral("Falha no canal seguro com a SEFAZ (certificado): %1")
                            .arg(a.errorString));
        // Under TLS 1.3 a server that refuses our certificate says so only once the handshake
        // seemed done, by closing the connection before any answer.
        if (a.failure == tesorel::http::Failure::BadAnswer && a.status == 0)
            throw Terro(QStringLiteral("A SEFAZ encerrou a conexão sem responder: verifique se o "
                                       "certificado digital é aceito por ela (%1)")
                            .arg(a.errorString));
        throw Terro(QStringLiteral("Falha na comunicação com a SEFAZ: %1").arg(a.errorString));
    }
    return leretconscad(a.body);
}

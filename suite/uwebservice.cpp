/*
 * Builds and sends the web service's requests and reads its answers. Each request goes through
 * mensagem, which wraps the caller's elements (already escaped by elemento) with a fresh
 * time-based key and the request type; envia then posts it to the address built from the
 * "webservice" settings. Answers are read by tag with valortag and unescaped by valordoxml.
 * respondeok decides whether any field is read at all, so a failed exchange leaves the caller's
 * record as the header describes. The key mixes the clock with five shared letters, so requests
 * sent at different moments carry different keys.
 */
#include "suite/uwebservice.h"

#include "common/relogio.h"
#include "common/uconfig.h"
#include "common/ufuncoes.h"
#include "platform/text/cp1252.h"
#include "suite/uenvelope.h"
#include "suite/uservidorarquivos.h"

#include <QUrl>
#include <exception>

namespace {

// Agreed with the web service; a shop that changes it on the service sets "webservice/chave".
constexpr char16_t segredopadrao[] = u"QELWS";

QString comzeros(int n, int largura)
{
    // Pads with zeros up to the width, so comzeros(7, 3) is "007". A number wider than the width
    // is not cut: 1234 at width 3 stays "1234".
    return QStringLiteral("%1").arg(n, largura, 10, QLatin1Char('0'));
}

QString elemento(const QString &nome, const QString &valor)
{
    // Only the value is escaped. The name goes in as given, so callers pass fixed tag names.
    return QLatin1Char('<') + nome + QLatin1Char('>') + valorxml(valor) + QStringLiteral("</") +
           nome + QLatin1Char('>');
}

// The message: key, type, then the request's own elements.
QString mensagem(const QString &tipo, const QString &campos)
{
    // The type and the fields are not escaped here, because the fields arrive already built by
    // elemento.
    return QStringLiteral("<qel><req><chave>") + chavewebservice() +
           QStringLiteral("</chave><tpreq>") + tipo + QStringLiteral("</tpreq>") + campos +
           QStringLiteral("</req></qel>");
}

// The answer, or the FALHA answer when the exchange fails in any way (enviarequisicao).
QString envia(const QString &texto)
{
    // Host and port are read from the settings on each call.
    return enviarequisicao(texto, enderecowebservice(hostwebservice(), portawebservice()));
}

QString valor(const QString &resposta, const QString &tag)
{
    // The element's raw content is taken first and only then unescaped. An escaped "<" inside a
    // value therefore cannot be mistaken for the end of the element.
    return valordoxml(valortag(tag, resposta));
}

bool ufvalida(const QString &uf)
{
    // The comparison is exact and case-sensitive, so callers trim and uppercase first, as
    // consultacep does.
    static const QStringList estados{
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"),
        QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
        QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MT"), QStringLiteral("MS"),
        QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PR"),
        QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"),
        QStringLiteral("SP"), QStringLiteral("SE"), QStringLiteral("TO")};
    return estados.contains(uf);
}

// The digits of the registration in its state's mask. A value with no digit at all ("ISENTO")
// stays as received rather than becoming empty, and so does one the formatting rejects.
QString iedigitos(const QString &ie, const QString &uf)
{
    try {
        const QString digitos = apenasdigitos(formataie(ie, uf));
        return digitos.isEmpty() ? ie : digitos;
    } catch (const std::exception &) {
        return ie;
    }
}

} // namespace

QString hostwebservice()
{
    return configuracao(QStringLiteral("webservice/host"), QStringLiteral("127.0.0.1")).trimmed();
}

quint16 portawebservice()
{
    const int porta = configuracaoInteira(QStringLiteral("webservice/porta"), 19007);
    // A setting of 0, a negative number or 70000 falls back to 19007, since none of them fits in a
    // port.
    return porta > 0 && porta <= 65535 ? quint16(porta) : quint16(19007);
}

QString enderecowebservice(const QString &host, quint16 porta)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // StrictMode rejects a host with characters an address cannot hold, such as a space. The URL
    // is then invalid and the function answers empty.
    url.setHost(host.trimmed(), QUrl::StrictMode);
    url.setPort(porta);
    // An empty host is refused as well, so a blank setting yields an empty address.
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url.toString(QUrl::FullyEncoded);
}

QString segredowebservice()
{
    const QString segredo =
        configuracao(QStringLiteral("webservice/chave"), QString::fromUtf16(segredopadrao))
            .trimmed();
    // A setting of the wrong length, or with any character outside A-Z, falls back to the built-in
    // letters. The key therefore always carries exactly five letters and keeps its length.
    if (segredo.size() != 5)
        return QString::fromUtf16(segredopadrao);
    for (const QChar c : segredo)
        if (c < u'A' || c > u'Z')
            return QString::fromUtf16(segredopadrao);
    return segredo;
}

QString chavewebservice()
{
    // One reading of the clock serves both date and time, so the two never come from different
    // moments around midnight.
    const QDateTime momento = agora();
    const QTime t = momento.time();
    const QDate d = momento.date();
    // Four digits whatever the year, so that the key keeps its length.
    const int ano = ((d.year() % 10000) + 10000) % 10000;
    // The fields add up to 3+2+2+2+5+4+2+2 = 22 ASCII characters, so the CP1252 conversion gives
    // 22 bytes. Base64 of 22 bytes is 32 characters; 22 leaves one byte over a multiple of 3,
    // hence the "==" padding.
    const QString texto = comzeros(t.msec(), 3) + comzeros(t.hour(), 2) + comzeros(t.minute(), 2) +
                          comzeros(t.second(), 2) + segredowebservice() + comzeros(ano, 4) +
                          comzeros(d.day(), 2) + comzeros(d.month(), 2);
    return QString::fromLatin1(tesorel::text::toCp1252(texto).toBase64());
}

QString valorxml(const QString &valor)
{
    QString r;
    r.reserve(valor.size());
    // "&" is escaped too; otherwise a value holding "&lt;" would come back as "<" when decoded.
    // Example: "A&B<C" becomes "A&amp;B&lt;C". Quotes and apostrophes stay as they are.
    for (const QChar c : valor) {
        if (c == u'&')
            r += QStringLiteral("&amp;");
        else if (c == u'<')
            r += QStringLiteral("&lt;");
        else if (c == u'>')
            r += QStringLiteral("&gt;");
        else
            r += c;
    }
    return r;
}

QString valordoxml(const QString &valor)
{
    static const QString entidades[][2] = {{QStringLiteral("&amp;"), QStringLiteral("&")},
                                           {QStringLiteral("&lt;"), QStringLiteral("<")},
                                           {QStringLiteral("&gt;"), QStringLiteral(">")}};
    QString r;
    r.reserve(valor.size());
    qsizetype i = 0;
    // One pass from the left: "&amp;lt;" is the text "&lt;", never "<".
    while (i < valor.size()) {
        bool trocou = false;
        if (valor.at(i) == u'&') {
            for (const auto &e : entidades) {
                // Only the three entities are recognised. Any other "&", as in "&quot;" or a lone
                // "&", is copied as a plain character and the scan continues after it.
                if (QStringView(valor).sliced(i).startsWith(e[0])) {
                    r += e[1];
                    // Jumping past the whole entity means the character it decodes to is never
                    // scanned again.
                    i += e[0].size();
                    trocou = true;
                    break;
                }
            }
        }
        if (!trocou)
            r += valor.at(i++);
    }
    return r;
}

bool consultaparticipante(const QString &cnpj, TCadastro_cliente &cadastro)
{
    if (cnpj.trimmed().isEmpty())
        return false; // no partner can be asked for by nothing
    const QString resposta =
        envia(mensagem(QStringLiteral("PART"), elemento(QStringLiteral("cnpj"), cnpj)));
    // A failed or rejected exchange returns before any field is written, so the record stays as
    // the caller had it.
    if (!respostaok(resposta))
        return false;

    bool numero = false;
    // A code that is empty or not a number becomes 0 instead of failing the whole query. For
    // example, " 42 " gives 42 after trimming.
    const int codigo = valor(resposta, QStringLiteral("codigo")).trimmed().toInt(&numero);
    cadastro.codigo = numero ? codigo : 0;
    // Fields the answer does not carry keep what the caller had: consultou, encontrou, im, the
    // e-mails, the dates and the rest.
    cadastro.cnpj = valor(resposta, QStringLiteral("cnpj"));
    cadastro.nome = valor(resposta, QStringLiteral("xNome"));
    cadastro.fantasia = valor(resposta, QStringLiteral("xFant"));
    cadastro.endereco = valor(resposta, QStringLiteral("xLgr"));
    cadastro.numero = valor(resposta, QStringLiteral("nro"));
    cadastro.complemento = valor(resposta, QStringLiteral("xCpl"));
    cadastro.bairro = valor(resposta, QStringLiteral("xBairro"));
    cadastro.cidade = valor(resposta, QStringLiteral("xMun"));
    cadastro.uf = valor(resposta, QStringLiteral("UF"));
    cadastro.cep = valor(resposta, QStringLiteral("CEP"));
    cadastro.fone = valor(resposta, QStringLiteral("fone"));
    // The state is read before the registration because the registration's mask depends on it.
    cadastro.ie = iedigitos(valor(resposta, QStringLiteral("IE")), cadastro.uf);
    return true;
}

QString cadastraparticipante(const TCadastro_cliente &cadastro)
{
    // The same code stands both for a record with no CNPJ/CPF and for a failed exchange, so the
    // caller cannot tell the two apart.
    const QString semcodigo = QStringLiteral("99999");
    if (cadastro.cnpj.trimmed().isEmpty())
        return semcodigo;
    const QString campos = elemento(QStringLiteral("cnpj"), cadastro.cnpj) +
                           elemento(QStringLiteral("xNome"), cadastro.nome) +
                           elemento(QStringLiteral("xFant"), cadastro.fantasia) +
                           elemento(QStringLiteral("xLgr"), cadastro.endereco) +
                           elemento(QStringLiteral("nro"), cadastro.numero) +
                           elemento(QStringLiteral("xCpl"), cadastro.complemento) +
                           elemento(QStringLiteral("xBairro"), cadastro.bairro) +
                           elemento(QStringLiteral("xMun"), cadastro.cidade) +
                           elemento(QStringLiteral("UF"), cadastro.uf) +
                           elemento(QStringLiteral("CEP"), cadastro.cep) +
                           elemento(QStringLiteral("fone"), cadastro.fone) +
                           elemento(QStringLiteral("IE"), cadastro.ie);
    const QString resposta = envia(mensagem(QStringLiteral("CADPART"), campos));
    if (!respostaok(resposta))
        return semcodigo;
    // The code comes back as text, neither trimmed nor checked as a number.
    return valor(resposta, QStringLiteral("codigo"));
}

bool consultacep(const QString &cep, const QString &uf, TEndereco &endereco)
{
    // Cleared first so that every early return below leaves definido false, even when the record
    // held an earlier address.
    endereco.definido = false;
    if (cep.trimmed().isEmpty())
        return false;
    const QString estado = uf.trimmed().toUpper();
    const QString campos = elemento(QStringLiteral("cep"), cep) +
                           (ufvalida(estado) ? elemento(QStringLiteral("uf"), estado) : QString());
    const QString resposta = envia(mensagem(QStringLiteral("CEP"), campos));
    if (!respostaok(resposta))
        return false;

    endereco.logradouro = valor(resposta, QStringLiteral("xLgr"));
    endereco.numero = valor(resposta, QStringLiteral("nro"));
    endereco.complemento = valor(resposta, QStringLiteral("xCpl"));
    endereco.bairro = valor(resposta, QStringLiteral("xBairro"));
    endereco.cidade = valor(resposta, QStringLiteral("xMun"));
    endereco.uf = valor(resposta, QStringLiteral("UF"));
    endereco.cep = valor(resposta, QStringLiteral("CEP"));
    endereco.longitude = valor(resposta, QStringLiteral("longitude"));
    endereco.latitude = valor(resposta, QStringLiteral("latitude"));
    // Set only after every field has been copied.
    endereco.definido = true;
    return true;
}

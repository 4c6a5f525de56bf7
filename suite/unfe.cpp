/*
 * Keeps the NF-e settings file "confnf.xml" and prepares the program's NF-e component and TLS
 * channel from it. One table of fields, each with its name, a writer and a reader, drives both
 * leconfnf and gravaconfnf, so the file is always written in that table's order and read against
 * the same names. configuranfe loads the file, or writes one with Tconfnf's defaults when it is
 * missing. It then copies the values into the component, keeping each library choice within its
 * range, and adds fixed settings and values from the "confignf" and "sistema" tables.
 * configuracaotls opens the PKCS#12 certificate with the password from senhacertificado and builds
 * the TLS settings for a request.
 */
#include "suite/unfe.h"

#include "common/uconfig.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/core/terro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <functional>

namespace {

// The field names in the table are ASCII, so reading them as Latin-1 gives the same text as the
// element names in the file.
QString nomecampo(const char *nome)
{
    return QString::fromLatin1(nome);
}

// The fields of the file in their order, with how each is read and written.
struct Campo {
    const char *nome;
    // Only the integer and boolean readers can fail; the text fields take any text.
    std::function<QString(const Tconfnf &)> escreve;
    std::function<bool(Tconfnf &, const QString &)> le; // false: not a value of the field
};

// The text is trimmed before parsing, so " 12 " gives 12; "12a" or an empty text returns false and
// leaves destino unchanged.
bool leinteiro(int &destino, const QString &texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (ok)
        destino = v;
    return ok;
}

const QList<Campo> &campos()
{
    // Built once, on the first call. Any field added here is written by gravaconfnf and becomes
    // required by leconfnf.
    static const QList<Campo> lista = {
        {"AguardarConsultaRet",
         [](const Tconfnf &c) { return QString::number(c.AguardarConsultaRet); },
         [](Tconfnf &c, const QString &t) { return leinteiro(c.AguardarConsultaRet, t); }},
        {"AjustaAguardaConsultaRet",
         [](const Tconfnf &c) {
             return c.AjustaAguardaConsultaRet ? QStringLiteral("true") : QStringLiteral("false");
         },
         [](Tconfnf &c, const QString &t) {
             // Matching ignores case, so "TRUE" is accepted; "1" or "yes" is not a value of this
             // field.
             const QString v = t.trimmed().toLower();
             if (v != QLatin1String("true") && v != QLatin1String("false"))
                 return false;
             c.AjustaAguardaConsultaRet = v == QLatin1String("true");
             return true;
         }},
        {"IntervaloTentativas",
         [](const Tconfnf &c) { return QString::number(c.IntervaloTentativas); },
         [](Tconfnf &c, const QString &t) { return leinteiro(c.IntervaloTentativas, t); }},
        {"Tentativas", [](const Tconfnf &c) { return QString::number(c.Tentativas); },
         [](Tconfnf &c, const QString &t) { return leinteiro(c.Tentativas, t); }},
        {"TimeOut", [](const Tconfnf &c) { return QString::number(c.TimeOut); },
         [](Tconfnf &c, const QString &t) { return leinteiro(c.TimeOut, t); }},
        {"SSLCryptLib", [](const Tconfnf &c) { return c.SSLCryptLib; },
         [](Tconfnf &c, const QString &t) { return c.SSLCryptLib = t, true; }},
        {"SSLHttpLib", [](const Tconfnf &c) { return c.SSLHttpLib; },
         [](Tconfnf &c, const QString &t) { return c.SSLHttpLib = t, true; }},
        {"SSLLib", [](const Tconfnf &c) { return c.SSLLib; },
         [](Tconfnf &c, const QString &t) { return c.SSLLib = t, true; }},
        {"SSLXmlSignLib", [](const Tconfnf &c) { return c.SSLXmlSignLib; },
         [](Tconfnf &c, const QString &t) { return c.SSLXmlSignLib = t, true; }},
        {"retentativas", [](const Tconfnf &c) { return QString::number(c.retentativas); },
         [](Tconfnf &c, const QString &t) { return leinteiro(c.retentativas, t); }},
        {"NFCE_NFE_TLS_Protocolo", [](const Tconfnf &c) { return c.NFCE_NFE_TLS_Protocolo; },
         [](Tconfnf &c, const QString &t) { return c.NFCE_NFE_TLS_Protocolo = t, true; }},
    };
    return lista;
}

// A library choice read as "0" + text: an empty field is 0; anything that is then no number in
// the range leaves the setting unchanged.
void aplicafaixa(int &destino, const QString &texto, int maximo)
{
    bool ok = false;
    // The "0" prefix turns an empty field into 0 and keeps digits as they are ("3" becomes "03",
    // which is 3). A sign no longer parses: "-1" becomes "0-1", which fails. So does any value
    // above maximo, such as "7" for a maximum of 4, and in both cases destino keeps its value.
    const int v = QString(QStringLiteral("0") + texto.trimmed()).toInt(&ok);
    if (ok && v >= 0 && v <= maximo)
        destino = v;
}

QString semzeros(const QString &serie)
{
    // Only letters and digits are kept, upper-cased, so separators and case do not matter. Leading
    // zeros are stripped down to one character: "00:1a:2B" becomes "1A2B" and "000" becomes "0".
    QString s;
    for (const QChar c : serie)
        if (c.isLetterOrNumber())
            s += c.toUpper();
    while (s.size() > 1 && s.startsWith(QLatin1Char('0')))
        s.remove(0, 1);
    return s;
}

} // namespace

QString arquivoconfnf()
{
    return QDir(pastatrabalho()).filePath(QStringLiteral("confnf.xml"));
}

Tconfnf leconfnf(const QString &caminho)
{
    // Every error this reader throws starts with this prefix, so the message always names the
    // file.
    const QString erro = QStringLiteral("Não foi possível ler o arquivo %1: ").arg(caminho);
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Terro(erro + f.errorString());
    QXmlStreamReader x(&f);
    Tconfnf c;
    QStringList vistos;
    // The first element must be the root "confnf"; its children are then read one level deep.
    if (!x.readNextStartElement() || x.name() != QLatin1String("confnf"))
        throw Terro(erro + QStringLiteral("não é um arquivo de configuração da NF-e"));
    while (x.readNextStartElement()) {
        const QString nome = x.name().toString();
        // readElementText raises an error when a field holds child elements. The loop then stops
        // and the error is thrown below.
        const QString texto = x.readElementText();
        if (x.hasError())
            break;
        // Elements with a name not in the table are skipped. A field that appears twice is read
        // twice, and the later value wins.
        for (const Campo &campo : campos()) {
            if (nomecampo(campo.nome) != nome)
                continue;
            if (!campo.le(c, texto))
                throw Terro(
                    erro +
                    QStringLiteral("o campo %1 não tem um valor válido (%2)").arg(nome, texto));
            vistos << nome;
        }
    }
    if (x.hasError())
        throw Terro(erro + x.errorString());
    // Every field in the table must be present, even though Tconfnf has a default for each. A file
    // written before a field was added is therefore rejected.
    for (const Campo &campo : campos())
        if (!vistos.contains(nomecampo(campo.nome)))
            throw Terro(erro + QStringLiteral("falta o campo %1").arg(nomecampo(campo.nome)));
    return c;
}

void gravaconfnf(const Tconfnf &c, const QString &caminho)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed write
    // leaves the previous file as it was.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw Terro(naogravou(caminho));
    QXmlStreamWriter x(&f);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("confnf"));
    for (const Campo &campo : campos())
        x.writeTextElement(nomecampo(campo.nome), campo.escreve(c));
    x.writeEndElement();
    x.writeEndDocument();
    // commit is not called once the writer has an error, so a partial document never replaces the
    // file.
    if (x.hasError() || !f.commit())
        throw Terro(naogravou(caminho));
}

Tcomponentenfe &componentenfe()
{
    // A function-local static: it is built on the first call and shared by every caller for the
    // rest of the program.
    static Tcomponentenfe c;
    return c;
}

void configuranfe()
{
    configuranfe(componentenfe(), arquivoconfnf());
}

void configuranfe(Tcomponentenfe &c, const QString &arquivo)
{
    Tabela *cfg = dm().tblconfignf;
    // Closing and reopening the table makes it show its current first row before "serie" and
    // "operacao" are read below.
    cfg->close();
    cfg->open();

    Tconfnf conf;
    // A file that exists but cannot be parsed throws here and is not overwritten with defaults.
    if (QFileInfo::exists(arquivo))
        conf = leconfnf(arquivo);
    else
        gravaconfnf(conf, arquivo);

    aplicafaixa(c.SSLCryptLib, conf.SSLCryptLib, 3);
    aplicafaixa(c.SSLHttpLib, conf.SSLHttpLib, 4);
    aplicafaixa(c.SSLLib, conf.SSLLib, 5);
    aplicafaixa(c.SSLXmlSignLib, conf.SSLXmlSignLib, 4);
    // The TLS protocol comes from the text field NFCE_NFE_TLS_Protocolo and is stored as SSLType
    // in the range 0..6.
    aplicafaixa(c.SSLType, conf.NFCE_NFE_TLS_Protocolo, 6);
    // The waits, tries and time-out are copied without any range check.
    c.AguardarConsultaRet = conf.AguardarConsultaRet;
    c.AjustaAguardaConsultaRet = conf.AjustaAguardaConsultaRet;
    c.IntervaloTentativas = conf.IntervaloTentativas;
    c.Tentativas = conf.Tentativas;
    c.TimeOut = conf.TimeOut;

    c.carregadas = false;
    c.tipoEmissao = QStringLiteral("normal");
    c.salvar = true;
    c.pastaArquivos = pastatemp();
    c.pastaSchemas = QDir(pastatrabalho()).filePath(QStringLiteral("Schemas"));
    c.separaPorModelo = true;
    c.separaPorMes = true;
    c.salvaApenasProcessadas = true;
    c.versao = QStringLiteral("4.00");
    c.modelo = 55;
    c.exibeMensagens = false;
    c.danfeRetrato = true;
    c.danfeSemSistema = true;
    c.danfeLogoNoTopo = false;
    c.danfeComEAN = false;
    // The margins are set only when they are still 0, so values the caller already set on the
    // component survive repeated calls.
    if (c.margemEsquerda == 0)
        c.margemEsquerda = 5;
    if (c.margemDireita == 0)
        c.margemDireita = 5;

    Tabela *s = dm().tblsistema;
    s->close();
    s->open();
    c.uf = s->text(u"uf").trimmed().toUpper();
    c.email = s->text(u"email").trimmed();
    // An empty "confignf" table gives an empty serial number, so any certificate is accepted. It
    // also gives operation 0, which selects homologacao.
    c.numeroSerie = cfg->eof() ? QString() : cfg->text(u"serie").trimmed();
    const qint64 operacao = cfg->eof() ? 0 : cfg->value(u"operacao").toLongLong();
    c.ambiente = operacao != 0 ? Tambiente::producao : Tambiente::homologacao;
}

QString senhacertificado()
{
    // The environment variable takes precedence whenever it is non-empty; the file setting is then
    // not consulted.
    const QByteArray doambiente = qgetenv("TESOREL_NFE_SENHA");
    if (!doambiente.isEmpty())
        return QString::fromUtf8(doambiente);
    const QString arquivo = configuracao(QStringLiteral("nfe/arquivosenha"), {});
    // With neither source set, the password is empty. importPkcs12 in configuracaotls then tries
    // the certificate with an empty password.
    if (arquivo.isEmpty())
        return {};
    const QFileInfo info(arquivo);
    if (!info.exists())
        throw Terro(
            QStringLiteral("O arquivo da senha do certificado não existe: %1").arg(arquivo));
    // Any read or write permission for the group or others is refused, so only modes such as 600
    // or 400 pass.
    const auto outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther;
    if (info.permissions() & outros)
        throw Terro(QStringLiteral("O arquivo da senha do certificado pode ser lido por outros "
                                   "usuários; deixe-o legível só pelo dono (chmod 600): %1")
                        .arg(arquivo));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Terro(QStringLiteral("Não foi possível ler o arquivo da senha do certificado: %1")
                        .arg(arquivo));
    QByteArray senha = f.readAll();
    // Only trailing line breaks are removed: "abc\r\n" becomes "abc", while spaces and any inner
    // line breaks are kept.
    while (senha.endsWith('\n') || senha.endsWith('\r'))
        senha.chop(1);
    return QString::fromUtf8(senha);
}

QSslConfiguration configuracaotls(const Tcomponentenfe &c)
{
    const QString caminho = configuracao(QStringLiteral("nfe/certificado"), {});
    if (caminho.isEmpty())
        throw Terro(QStringLiteral("O certificado digital não foi configurado (nfe/certificado)"));
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Terro(QStringLiteral("Não foi possível abrir o certificado digital %1: %2")
                        .arg(caminho, f.errorString()));
    QSslKey chave;
    QSslCertificate certificado;
    QList<QSslCertificate> cadeia;
    // A wrong password and a damaged file give the same result here, which is why the message
    // names both.
    if (!QSslCertificate::importPkcs12(&f, &chave, &certificado, &cadeia,
                                       senhacertificado().toUtf8()))
        throw Terro(QStringLiteral("Não foi possível abrir o certificado digital %1: senha "
                                   "errada ou arquivo inválido")
                        .arg(caminho));
    // Serial numbers are compared after semzeros, so differences in separators, case or leading
    // zeros do not cause a mismatch.
    if (!c.numeroSerie.isEmpty() &&
        semzeros(c.numeroSerie) != semzeros(QString::fromLatin1(certificado.serialNumber())))
        throw Terro(QStringLiteral("O certificado digital %1 não é o de número de série %2")
                        .arg(caminho, c.numeroSerie));

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificado);
    tls.setPrivateKey(chave);
    // The chain starts with our own certificate, followed by the other certificates carried in the
    // PKCS#12 file.
    tls.setLocalCertificateChain(QList<QSslCertificate>{certificado} + cadeia);
    const QString autoridades = configuracao(QStringLiteral("nfe/cadeia"), {});
    // These authorities are added to the default configuration's CA list, not put in its place. A
    // path that yields no certificate is an error, not a silent skip.
    if (!autoridades.isEmpty()) {
        const QList<QSslCertificate> lidas = QSslCertificate::fromPath(autoridades);
        if (lidas.isEmpty())
            throw Terro(QStringLiteral("Não foi possível ler as autoridades certificadoras de %1")
                            .arg(autoridades));
        tls.addCaCertificates(lidas);
    }
    // Only the protocols still safe: asking for SSL 2/3 or TLS 1.0/1.1 gets the current ones.
    tls.setProtocol(c.SSLType == 5 ? QSsl::TlsV1_2OrLater : QSsl::SecureProtocols);
    // The server's certificate must verify against the trusted authorities, or the connection
    // fails.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return tls;
}

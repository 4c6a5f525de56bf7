/*
 * Finds the NF-e XML of a purchase through the "compra" table, fetches the file from the purchases
 * folder with recebetexto, repairs text that is UTF-8 read as CP1252, and parses it with lenfe.
 * The result carries the situation reached, the file name and the error text.
 */
#include "suite/unfecompra.h"

#include "data/udm.h"
#include "platform/text/cp1252.h"
#include "suite/unfe.h"
#include "suite/uservidorarquivos.h"

#include <QStringDecoder>

QString pastaxmlcompras()
{
    // The path is joined with backslashes, whatever the platform separator.
    return pastadados() + QStringLiteral("\\xml\\compras");
}

QString mensagemcompra(Tsituacaocompra situacao)
{
    // carregou has no message and gives an empty text.
    switch (situacao) {
    case Tsituacaocompra::semcompra:
        return QStringLiteral("O título selecionado não é vinculado a uma compra !");
    case Tsituacaocompra::semarquivo:
        return QStringLiteral("O arquivo XML da compra não está relacionado com este título !");
    case Tsituacaocompra::naocarregou:
        return QStringLiteral("O arquivo XML da compra não foi encontrado !!");
    case Tsituacaocompra::carregou:
        break;
    }
    return {};
}

QString textoutf8(const QString &texto)
{
    // Text that contains a character CP1252 lacks does not survive the round trip. It cannot have
    // come from a CP1252 reading, so it is returned unchanged.
    const QByteArray bytes = tesorel::text::toCp1252(texto);
    if (tesorel::text::fromCp1252(bytes) != texto)
        return texto; // it holds characters the code page has not: it was read right already
    // Decodes the CP1252 bytes as UTF-8: "Ã§" (bytes C3 A7) becomes "ç". Plain ASCII comes out the
    // same, and bytes that are not valid UTF-8 leave the text unchanged.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString lido = utf8.decode(bytes);
    return utf8.hasError() ? texto : lido;
}

Tnfecompra nfedacompra(const QVariant &compra)
{
    Tnfecompra r;
    // A null value and 0 both mean no purchase, and the result keeps its default situation,
    // semcompra.
    const qint64 numero = compra.isNull() ? 0 : compra.toLongLong();
    if (numero == 0)
        return r;
    // Uses the shared query dm().qru and closes it again before returning.
    Consulta *q = dm().qru;
    q->setSql(QStringLiteral("select Arquivo_XML as arquivo from compra where numero=") +
              QString::number(numero) + QLatin1Char(';'));
    q->open();
    const QVariant arquivo = q->eof() ? QVariant() : q->value(QStringLiteral("arquivo"));
    q->close();
    r.arquivo = arquivo.toString().trimmed();
    if (arquivo.isNull() || r.arquivo.isEmpty()) {
        r.situacao = Tsituacaocompra::semarquivo;
        return r;
    }
    // The component is configured before the file is read and may throw Terro. From this point on,
    // a failed load reports naocarregou with the reason in erro.
    configuranfe();
    r.situacao = Tsituacaocompra::naocarregou;
    // Only a bare file name is accepted; a path or ".." is reported as an error instead of being
    // fetched.
    if (r.arquivo.contains(QLatin1Char('/')) || r.arquivo.contains(QLatin1Char('\\')) ||
        r.arquivo.contains(QStringLiteral(".."))) {
        r.erro = QStringLiteral("Nome de arquivo inválido: %1").arg(r.arquivo);
        return r;
    }
    const QString texto = recebetexto(pastaxmlcompras(), r.arquivo);
    if (texto.isEmpty()) {
        r.erro = QStringLiteral("Arquivo vazio ou não encontrado: %1").arg(r.arquivo);
        return r;
    }
    if (lenfe(textoutf8(texto), r.nfe, r.erro))
        r.situacao = Tsituacaocompra::carregou;
    return r;
}

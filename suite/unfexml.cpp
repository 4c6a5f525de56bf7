/*
 * Reads an NF-e XML into Tnfe and checks its access key. lenfe walks the document with a stream
 * reader. Below infNFe or protNFe it keeps the path of open elements, and at each leaf it looks
 * the path up in the caminhos table of setters. Items ("det") and duplicates ("cobr/dup") are
 * appended when their element opens, so later leaf values go to the last one added. Item ICMS
 * groups, duplicate fields and the protocol's key are handled separately. digitochave and
 * chavevalida compute and check the key's modulo-11 digit.
 */
#include "suite/unfexml.h"

#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>
#include <functional>

namespace {

using Atribui = std::function<void(Tnfe &, const QString &)>;

// Builds one hash entry: a path such as "ide/nNF" and a setter that stores the text in that member
// of Tnfe.
#define CAMPO(caminho, membro)                                                                     \
    {                                                                                              \
        QStringLiteral(caminho), [](Tnfe &n, const QString &v) { n.membro = v; }                   \
    }

// Adds setters for one party through member pointers: for example "emit/CNPJ" for its identity and
// "emit/enderEmit/xMun" for its address.
void participante(QHash<QString, Atribui> &m, const QString &bloco, const QString &ender,
                  Tparticipantenfe Tnfe::*p)
{
    const QList<std::pair<QString, QString Tparticipantenfe::*>> campos = {
        {QStringLiteral("CNPJ"), &Tparticipantenfe::CNPJ},
        {QStringLiteral("CPF"), &Tparticipantenfe::CPF},
        {QStringLiteral("xNome"), &Tparticipantenfe::xNome},
        {QStringLiteral("xFant"), &Tparticipantenfe::xFant},
        {QStringLiteral("IE"), &Tparticipantenfe::IE},
        {QStringLiteral("IEST"), &Tparticipantenfe::IEST},
        {QStringLiteral("IM"), &Tparticipantenfe::IM},
    };
    for (const auto &[nome, membro] : campos)
        m.insert(bloco + QLatin1Char('/') + nome,
                 [p, membro](Tnfe &n, const QString &v) { (n.*p).*membro = v; });
    const QList<std::pair<QString, QString Tendereconfe::*>> endereco = {
        {QStringLiteral("xLgr"), &Tendereconfe::xLgr},
        {QStringLiteral("nro"), &Tendereconfe::nro},
        {QStringLiteral("xCpl"), &Tendereconfe::xCpl},
        {QStringLiteral("xBairro"), &Tendereconfe::xBairro},
        {QStringLiteral("xMun"), &Tendereconfe::xMun},
        {QStringLiteral("UF"), &Tendereconfe::UF},
        {QStringLiteral("CEP"), &Tendereconfe::CEP},
        {QStringLiteral("fone"), &Tendereconfe::fone},
    };
    for (const auto &[nome, membro] : endereco)
        m.insert(bloco + QLatin1Char('/') + ender + QLatin1Char('/') + nome,
                 [p, membro](Tnfe &n, const QString &v) { (n.*p).ender.*membro = v; });
}

// Paths under infNFe (and under protNFe/infProt), each to its field.
const QHash<QString, Atribui> &caminhos()
{
    // Built once on first use, by a lambda that is called immediately.
    static const QHash<QString, Atribui> m = [] {
        QHash<QString, Atribui> h = {
            CAMPO("ide/natOp", natOp),
            CAMPO("ide/mod", mod),
            CAMPO("ide/serie", serie),
            CAMPO("ide/nNF", nNF),
            CAMPO("ide/dhEmi", dhEmi),
            CAMPO("ide/dhSaiEnt", dhSaiEnt),
            CAMPO("ide/tpNF", tpNF),
            CAMPO("ide/tpAmb", tpAmb),
            CAMPO("ide/tpEmis", tpEmis),
            CAMPO("total/ICMSTot/vBC", vBC),
            CAMPO("total/ICMSTot/vICMS", vICMS),
            CAMPO("total/ICMSTot/vBCST", vBCST),
            CAMPO("total/ICMSTot/vST", vST),
            CAMPO("total/ICMSTot/vProd", vProd),
            CAMPO("total/ICMSTot/vFrete", vFrete),
            CAMPO("total/ICMSTot/vSeg", vSeg),
            CAMPO("total/ICMSTot/vDesc", vDesc),
            CAMPO("total/ICMSTot/vOutro", vOutro),
            CAMPO("total/ICMSTot/vIPI", vIPI),
            CAMPO("total/ICMSTot/vNF", vNF),
            CAMPO("total/ICMSTot/vTotTrib", vTotTrib),
            CAMPO("transp/modFrete", modFrete),
            CAMPO("transp/transporta/xNome", transpNome),
            CAMPO("transp/transporta/CNPJ", transpCNPJ),
            CAMPO("transp/transporta/CPF", transpCNPJ),
            CAMPO("transp/transporta/IE", transpIE),
            CAMPO("transp/transporta/xEnder", transpEnder),
            CAMPO("transp/transporta/xMun", transpMun),
            CAMPO("transp/transporta/UF", transpUF),
            CAMPO("transp/veicTransp/placa", placa),
            CAMPO("transp/veicTransp/UF", placaUF),
            CAMPO("transp/veicTransp/RNTC", RNTC),
            CAMPO("transp/vol/qVol", qVol),
            CAMPO("transp/vol/esp", esp),
            CAMPO("transp/vol/marca", marca),
            CAMPO("transp/vol/nVol", nVol),
            CAMPO("transp/vol/pesoL", pesoL),
            CAMPO("transp/vol/pesoB", pesoB),
            CAMPO("cobr/fat/nFat", nFat),
            CAMPO("cobr/fat/vOrig", vOrig),
            CAMPO("cobr/fat/vDesc", vDescFat),
            CAMPO("cobr/fat/vLiq", vLiq),
            CAMPO("infAdic/infCpl", infCpl),
            CAMPO("infAdic/infAdFisco", infAdFisco),
            CAMPO("infProt/nProt", nProt),
            CAMPO("infProt/dhRecbto", dhRecbto),
            CAMPO("infProt/cStat", cStat),
        };
        participante(h, QStringLiteral("emit"), QStringLiteral("enderEmit"), &Tnfe::emit);
        participante(h, QStringLiteral("dest"), QStringLiteral("enderDest"), &Tnfe::dest);
        const QList<std::pair<const char *, QString Titemnfe::*>> prod = {
            {"prod/cProd", &Titemnfe::cProd},
            {"prod/xProd", &Titemnfe::xProd},
            {"prod/NCM", &Titemnfe::NCM},
            {"prod/CFOP", &Titemnfe::CFOP},
            {"prod/uCom", &Titemnfe::uCom},
            {"prod/qCom", &Titemnfe::qCom},
            {"prod/vUnCom", &Titemnfe::vUnCom},
            {"prod/vProd", &Titemnfe::vProd},
            {"infAdProd", &Titemnfe::infAdProd},
            {"imposto/IPI/IPITrib/vIPI", &Titemnfe::vIPI},
            {"imposto/IPI/IPITrib/pIPI", &Titemnfe::pIPI},
        };
        // Item setters write to the last item. That item was appended when its "det" opened, and a
        // value with no item is dropped.
        for (const auto &[c, membro] : prod)
            h.insert(QStringLiteral("det/") + QLatin1String(c),
                     [membro](Tnfe &n, const QString &v) {
                         if (!n.itens.isEmpty())
                             n.itens.last().*membro = v;
                     });
        return h;
    }();
    return m;
}

#undef CAMPO

// The ICMS group of an item is named after its situation (ICMS00, ICMSSN102, ...).
void icms(Tnfe &n, const QString &campo, const QString &v)
{
    // Reached for paths such as "det/imposto/ICMS/ICMS00/CST". CSOSN, used in place of CST under
    // the Simples groups, goes to the same CST field.
    if (n.itens.isEmpty())
        return;
    Titemnfe &i = n.itens.last();
    if (campo == QLatin1String("orig"))
        i.orig = v;
    else if (campo == QLatin1String("CST") || campo == QLatin1String("CSOSN"))
        i.CST = v;
    else if (campo == QLatin1String("vBC"))
        i.vBC = v;
    else if (campo == QLatin1String("pICMS"))
        i.pICMS = v;
    else if (campo == QLatin1String("vICMS"))
        i.vICMS = v;
}

} // namespace

int digitochave(const QString &quarentaetres)
{
    // Weights run 2, 3, ..., 9 from the rightmost digit and then start again at 2. For "12": 2×2 +
    // 1×3 = 7, remainder 7, digit 11 − 7 = 4. A remainder of 0 or 1 gives 0.
    int soma = 0;
    int peso = 2;
    for (qsizetype i = quarentaetres.size() - 1; i >= 0; --i) {
        soma += quarentaetres.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

bool chavevalida(const QString &chave)
{
    if (chave.size() != 44)
        return false;
    // Only ASCII digits pass, because digitValue would also accept digits from other scripts.
    for (const QChar c : chave)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return digitochave(chave.first(43)) == chave.at(43).digitValue();
}

QString chaveagrupada(const QString &chave)
{
    QStringList grupos;
    // A 44-digit key gives 11 groups of four. A length that is not a multiple of 4 leaves a
    // shorter last group, and an empty key gives an empty text.
    for (qsizetype i = 0; i < chave.size(); i += 4)
        grupos << chave.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

bool lenfe(const QString &xml, Tnfe &nfe, QString &erro)
{
    Tnfe n;
    QXmlStreamReader x(xml);
    QStringList pilha; // element names from infNFe or protNFe down
    // True between the start and the end of infNFe or protNFe. Elements outside them, such as the
    // nfeProc and NFe wrappers, are skipped.
    bool dentro = false;
    bool temnfe = false;
    QString texto;
    // The key named by the protocol, checked against the invoice's key at the end.
    QString chprot;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QString nome = x.name().toString();
            // Text is cleared whenever an element opens. Only a leaf's own text reaches its end
            // tag, and a parent's text before its first child is lost.
            texto.clear();
            if (!dentro && (nome == QLatin1String("infNFe") || nome == QLatin1String("protNFe"))) {
                dentro = true;
                pilha.clear();
                if (nome == QLatin1String("infNFe")) {
                    temnfe = true;
                    QString id = x.attributes().value(QLatin1String("Id")).toString();
                    // An Id such as "NFe" followed by 44 digits keeps only the digits, which
                    // chavevalida checks later.
                    if (id.startsWith(QLatin1String("NFe")))
                        id.remove(0, 3);
                    n.chave = id;
                }
                continue;
            }
            if (!dentro)
                continue;
            pilha << nome;
            // Only a "det" directly under infNFe starts a new item, and its nItem attribute is
            // kept as text.
            if (pilha.size() == 1 && nome == QLatin1String("det")) {
                n.itens.append(Titemnfe{});
                n.itens.last().nItem = x.attributes().value(QLatin1String("nItem")).toString();
            } else if (pilha == QStringList{QStringLiteral("cobr"), QStringLiteral("dup")}) {
                n.duplicatas.append(Tduplicatanfe{});
            }
        } else if (x.isCharacters() && dentro) {
            texto += x.text();
        } else if (x.isEndElement() && dentro) {
            // The closing tag with an empty stack is that of infNFe or protNFe itself, since
            // neither was pushed.
            if (pilha.isEmpty()) {
                dentro = false; // infNFe or protNFe ends
                continue;
            }
            const QString caminho = pilha.join(QLatin1Char('/'));
            // Whitespace-only text, such as the text between a parent's children, is empty after
            // trimming and sets nothing.
            const QString valor = texto.trimmed();
            texto.clear();
            if (!valor.isEmpty()) {
                const auto &m = caminhos();
                // The table is consulted first. Only paths missing from it fall to the ICMS case:
                // five levels with "ICMS" at the third, and the field name at the fifth.
                const auto it = m.constFind(caminho);
                if (it != m.cend())
                    (*it)(n, valor);
                else if (pilha.size() == 5 && pilha.at(0) == QLatin1String("det") &&
                         pilha.at(2) == QLatin1String("ICMS"))
                    icms(n, pilha.at(4), valor);
                else if (pilha.size() == 3 && pilha.at(0) == QLatin1String("cobr") &&
                         pilha.at(1) == QLatin1String("dup") && !n.duplicatas.isEmpty()) {
                    Tduplicatanfe &d = n.duplicatas.last();
                    if (pilha.at(2) == QLatin1String("nDup"))
                        d.nDup = valor;
                    else if (pilha.at(2) == QLatin1String("dVenc"))
                        d.dVenc = valor;
                    else if (pilha.at(2) == QLatin1String("vDup"))
                        d.vDup = valor;
                } else if (caminho == QLatin1String("infProt/chNFe"))
                    chprot = valor;
            }
            // Popped for every closing tag, including ones whose value was empty or unknown, so
            // the path stays in step with the document.
            pilha.removeLast();
        }
    }
    // A parse error anywhere fails the whole load, even when part of the invoice was already read.
    if (x.hasError()) {
        erro =
            QStringLiteral("XML inválido: %1 (linha %2)").arg(x.errorString()).arg(x.lineNumber());
        return false;
    }
    if (!temnfe) {
        erro = QStringLiteral("O arquivo não contém uma NF-e");
        return false;
    }
    if (!chavevalida(n.chave)) {
        erro = QStringLiteral("Chave de acesso inválida: %1").arg(n.chave);
        return false;
    }
    // A file without a protocol passes; one with a protocol must name the same key.
    if (!chprot.isEmpty() && chprot != n.chave) {
        erro =
            QStringLiteral("A chave do protocolo (%1) não é a da NF-e (%2)").arg(chprot, n.chave);
        return false;
    }
    // The caller's nfe is replaced only on success; on any failure it keeps what it held.
    nfe = n;
    return true;
}

#pragma once

// An authorised NF-e (nfeProc: the invoice and its authorisation protocol, layout 4.00) read for
// its DANFE. Values stay as the XML writes them (amounts with a decimal point); the DANFE formats
// them.
#include <QList>
#include <QString>

struct Tendereconfe {
    QString xLgr, nro, xCpl, xBairro, xMun, UF, CEP, fone;
};

struct Tparticipantenfe {
    QString CNPJ, CPF, xNome, xFant, IE, IEST, IM;
    Tendereconfe ender;
};

struct Titemnfe {
    QString nItem, cProd, xProd, infAdProd, NCM, CFOP, uCom, qCom, vUnCom, vProd;
    QString orig, CST; // CST or CSOSN
    QString vBC, pICMS, vICMS, vIPI, pIPI;
};

struct Tduplicatanfe {
    QString nDup, dVenc, vDup;
};

struct Tnfe {
    QString chave; // 44 digits
    // ide
    QString natOp, mod, serie, nNF, dhEmi, dhSaiEnt, tpNF, tpAmb, tpEmis;
    Tparticipantenfe emit, dest;
    QList<Titemnfe> itens;
    // total/ICMSTot
    QString vBC, vICMS, vBCST, vST, vProd, vFrete, vSeg, vDesc, vOutro, vIPI, vNF, vTotTrib;
    // transp
    QString modFrete, transpNome, transpCNPJ, transpIE, transpEnder, transpMun, transpUF;
    QString placa, placaUF, RNTC, qVol, esp, marca, nVol, pesoL, pesoB;
    // cobr
    QString nFat, vOrig, vDescFat, vLiq;
    QList<Tduplicatanfe> duplicatas;
    // infAdic
    QString infCpl, infAdFisco;
    // protNFe/infProt
    QString nProt, dhRecbto, cStat;
};

// The access key's check digit over its first 43 digits (weights 2..9 from the right).
int digitochave(const QString &quarentaetres);
// 44 digits whose last is their check digit.
bool chavevalida(const QString &chave);
// The key in groups of 4 digits.
QString chaveagrupada(const QString &chave);

// Reads an nfeProc (or a bare NFe, without its protocol); false with the reason in `erro` when the
// text is no NF-e, is badly formed, or its key (infNFe/@Id) is not a valid key or differs from the
// protocol's chNFe.
bool lenfe(const QString &xml, Tnfe &nfe, QString &erro);

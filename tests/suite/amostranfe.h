/*
 * Builds the XML of an authorised NF-e with its protocol, for tests that read NF-e files.
 * .arg(chaveamostra, chprot) fills %1 with the sample key, used in the Id and the signature
 * reference. It fills %2 with chprot, the key in protNFe, so a test can make the two keys differ.
 * The second .arg then fills %3, both tpAmb elements, with tpAmb. The amounts are consistent with
 * each other: products 1500.00+37.50=1537.50, plus freight 10.00 and IPI 75.00, give vNF 1622.50.
 * That total is split into two bills of 811.25.
 */
#pragma once

// An authorised NF-e written for the tests: two items, two bills, accents and an "&" in names.
#include <QString>

namespace teste {

// The default for chprot, so by default the protocol and the Id carry the same key.
inline const QString chaveamostra = QStringLiteral("41180678393592000146558900000006041028190697");

inline QString amostranfe(const QString &chprot = chaveamostra, int tpAmb = 1)
{
    // The "&" in the issuer's name is escaped as &amp; so the XML stays well formed. The accented
    // names test how the text is decoded as UTF-8.
    return QStringLiteral(
               R"(<?xml version="1.0" encoding="UTF-8"?>
<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">
<NFe><infNFe Id="NFe%1" versao="4.00">
<ide><cUF>41</cUF><cNF>02819069</cNF><natOp>VENDA DE MERCADORIA ADQUIRIDA</natOp><mod>55</mod>
<serie>890</serie><nNF>604</nNF><dhEmi>2018-06-12T10:15:00-03:00</dhEmi>
<dhSaiEnt>2018-06-12T11:20:00-03:00</dhSaiEnt><tpNF>1</tpNF><idDest>2</idDest><tpImp>1</tpImp>
<tpEmis>1</tpEmis><cDV>7</cDV><tpAmb>%3</tpAmb><finNFe>1</finNFe></ide>
<emit><CNPJ>78393592000146</CNPJ><xNome>DISTRIBUIDORA AÇÚCAR &amp; CIA LTDA</xNome>
<enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>4106902</cMun>
<xMun>CURITIBA</xMun><UF>PR</UF><CEP>80010000</CEP><fone>4133334444</fone></enderEmit>
<IE>9012345678</IE><CRT>3</CRT></emit>
<dest><CNPJ>11222333000181</CNPJ><xNome>LOJA SÃO JOÃO LTDA</xNome>
<enderDest><xLgr>AVENIDA BRASIL</xLgr><nro>2000</nro><xBairro>JARDIM ÁGUA VERDE</xBairro>
<xMun>SÃO PAULO</xMun><UF>SP</UF><CEP>01310100</CEP></enderDest><IE>110042490114</IE></dest>
<det nItem="1"><prod><cProd>RAC-01</cProd><cEAN>SEM GTIN</cEAN><xProd>RAÇÃO PARA CÃES 15KG</xProd>
<NCM>23091000</NCM><CFOP>6102</CFOP><uCom>UN</uCom><qCom>10.0000</qCom><vUnCom>150.0000</vUnCom>
<vProd>1500.00</vProd></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC>
<vBC>1500.00</vBC><pICMS>12.00</pICMS><vICMS>180.00</vICMS></ICMS00></ICMS><IPI><cEnq>999</cEnq>
<IPITrib><CST>50</CST><vBC>1500.00</vBC><pIPI>5.00</pIPI><vIPI>75.00</vIPI></IPITrib></IPI></imposto></det>
<det nItem="2"><prod><cProd>COL-07</cProd><xProd>COLEIRA DE COURO</xProd><NCM>42010090</NCM>
<CFOP>6102</CFOP><uCom>PC</uCom><qCom>3.0000</qCom><vUnCom>12.5000</vUnCom><vProd>37.50</vProd></prod>
<imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS></imposto></det>
<total><ICMSTot><vBC>1500.00</vBC><vICMS>180.00</vICMS><vBCST>0.00</vBCST><vST>0.00</vST>
<vProd>1537.50</vProd><vFrete>10.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vIPI>75.00</vIPI>
<vOutro>0.00</vOutro><vNF>1622.50</vNF></ICMSTot></total>
<transp><modFrete>0</modFrete><transporta><CNPJ>12345678000195</CNPJ><xNome>TRANSPORTES RÁPIDO LTDA</xNome>
<xMun>CURITIBA</xMun><UF>PR</UF></transporta><vol><qVol>2</qVol><esp>CAIXA</esp><pesoL>30.000</pesoL>
<pesoB>31.500</pesoB></vol></transp>
<cobr><fat><nFat>604</nFat><vOrig>1622.50</vOrig><vDesc>0.00</vDesc><vLiq>1622.50</vLiq></fat>
<dup><nDup>001</nDup><dVenc>2018-07-12</dVenc><vDup>811.25</vDup></dup>
<dup><nDup>002</nDup><dVenc>2018-08-11</dVenc><vDup>811.25</vDup></dup></cobr>
<infAdic><infCpl>PEDIDO 4471</infCpl></infAdic>
</infNFe>
<Signature xmlns="http://www.w3.org/2000/09/xmldsig#"><SignedInfo><Reference URI="#NFe%1">
<DigestValue>AAAA</DigestValue></Reference></SignedInfo><SignatureValue>BBBB</SignatureValue></Signature>
</NFe>
<protNFe versao="4.00"><infProt><tpAmb>%3</tpAmb><verAplic>PR-v4</verAplic><chNFe>%2</chNFe>
<dhRecbto>2018-06-12T10:16:30-03:00</dhRecbto><nProt>141180000123456</nProt><digVal>AAAA</digVal>
<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>
</nfeProc>
)")
        .arg(chaveamostra, chprot)
        .arg(tpAmb);
}

} // namespace teste

// Collection slips and CNAB 240 files, checked against the banks' published examples and against
// files laid out field by field as the FEBRABAN layout places them.
#include "platform/bank/boleto.h"
#include "platform/bank/cnab240.h"
#include "platform/bank/statement.h"
#include "platform/text/cp1252.h"

#include <gtest/gtest.h>

using namespace tesorel::bank;

namespace {

std::string s(const QString &t)
{
    return t.toStdString();
}

Agreement bb()
{
    return {Bank::BancoDoBrasil,     QStringLiteral("1234"), QStringLiteral("3"),
            QStringLiteral("99999"), QStringLiteral("7"),    QStringLiteral("1234567"),
            QStringLiteral("17"),    QStringLiteral("019")};
}
Agreement bradesco()
{
    return {
        Bank::Bradesco,      QStringLiteral("1172"), QStringLiteral("0"),  QStringLiteral("403005"),
        QStringLiteral("2"), QStringLiteral("4567"), QStringLiteral("09"), {}};
}
Agreement itau()
{
    return {Bank::Itau, QStringLiteral("0057"), {}, QStringLiteral("12345"), QStringLiteral("7"),
            {},         QStringLiteral("109"),  {}};
}

} // namespace

// The banks' manuals work these digits out by hand: Bradesco's "nosso número" 19/00000000002 has
// digit 8; Itaú's branch 0057, account 12345 has digit 7, and with wallet 110 and number 12345678
// the number's digit is 8. The general digit turns 0, 10 and 11 into 1.
TEST(Boleto, CheckDigitsOfTheManuals)
{
    Agreement b = bradesco();
    b.wallet = QStringLiteral("19");
    EXPECT_EQ(s(ourNumberPrinted(b, 2)), "19/00000000002-8");
    Agreement i = itau();
    i.wallet = QStringLiteral("110");
    EXPECT_EQ(s(ourNumberPrinted(i, 12345678)), "110/12345678-8");
    EXPECT_EQ(modulo10(u"005712345"), 7);
    EXPECT_EQ(agreementError(i), QString());
    i.accountDigit = QStringLiteral("3");
    EXPECT_NE(agreementError(i), QString());

    // 09 and 2: 2x2 + 9x7 = 67, remainder 1, "P"; 09 and 7: 7x2 + 9x7 = 77, remainder 0, "0".
    EXPECT_EQ(s(ourNumberPrinted(bradesco(), 2)), "09/00000000002-P");
    EXPECT_EQ(s(ourNumberPrinted(bradesco(), 7)), "09/00000000007-0");

    const struct {
        const char *digitos;
        int digito;
    } mod11[] = {{"0", 1}, {"6", 1}, {"5", 1}, {"1", 9}, {"11", 6}};
    for (const auto &c : mod11)
        EXPECT_EQ(modulo11Febraban(QString::fromLatin1(c.digitos)), c.digito) << c.digitos;
}

// The factor counts days from 07/10/1997; it reached 9999 on 21/02/2025 and began again at 1000 the
// next day; 9000 days on, 13/10/2049 is 9999 again and 14/10/2049 is 1000.
TEST(Boleto, DueFactorAcrossItsRestarts)
{
    const struct {
        QDate data;
        int fator;
    } casos[] = {{QDate(2000, 7, 3), 1000},   {QDate(2000, 7, 4), 1001},
                 {QDate(2025, 2, 21), 9999},  {QDate(2025, 2, 22), 1000},
                 {QDate(2025, 2, 23), 1001},  {QDate(2026, 12, 15), 1661},
                 {QDate(2049, 10, 13), 9999}, {QDate(2049, 10, 14), 1000}};
    for (const auto &c : casos)
        EXPECT_EQ(dueFactor(c.data), c.fator) << s(c.data.toString());
    EXPECT_FALSE(dueFactor(QDate(2000, 7, 2)));
    EXPECT_FALSE(dueFactor(QDate()));

    // Either side of the restart, the slip carries the factor in positions 6 to 9.
    const QString livre = freeField(bb(), 1);
    EXPECT_EQ(s(makeSlip(Bank::BancoDoBrasil, 100, QDate(2025, 2, 21), livre)->barcode.mid(5, 4)),
              "9999");
    EXPECT_EQ(s(makeSlip(Bank::BancoDoBrasil, 100, QDate(2025, 2, 22), livre)->barcode.mid(5, 4)),
              "1000");
}

// Each bank's free field as its layout puts it, the bar code around it, and the typed line that
// gives the bar code back.
TEST(Boleto, FreeFieldsBarCodesAndTypedLines)
{
    EXPECT_EQ(s(freeField(bb(), 123)), "0000001234567000000012317");
    EXPECT_EQ(s(ourNumberPrinted(bb(), 123)), "12345670000000123");
    EXPECT_EQ(s(freeField(bradesco(), 123)), "1172090000000012304030050");
    // Itaú's digit of 0057 12345 109 00000123: the products' digits add up to 52, so 8.
    EXPECT_EQ(s(freeField(itau(), 123)), "1090000012380057123457000");
    EXPECT_EQ(s(ourNumberPrinted(itau(), 123)), "109/00000123-8");

    const auto slip =
        makeSlip(Bank::BancoDoBrasil, 123456, QDate(2026, 12, 15), freeField(bb(), 123));
    ASSERT_TRUE(slip);
    EXPECT_EQ(s(slip->barcode), "00192166100001234560000001234567000000012317");
    EXPECT_EQ(slip->typedLine.size(), 47);
    EXPECT_EQ(s(formatTypedLine(slip->typedLine)),
              "00190.00009 01234.567004 00000.123174 2 16610000123456");
    EXPECT_EQ(barcodeFromTypedLine(formatTypedLine(slip->typedLine)), slip->barcode);
    for (int i : {0, 9, 20, 32, 46}) {
        QString errada = slip->typedLine;
        errada[i] = QChar(u'0' + (errada.at(i).unicode() - u'0' + 1) % 10);
        EXPECT_FALSE(barcodeFromTypedLine(errada)) << i;
    }

    // The amounts at the ends of the field, and past them.
    const QString livre = freeField(itau(), 9);
    EXPECT_EQ(s(makeSlip(Bank::Itau, 1, QDate(2026, 1, 5), livre)->barcode.mid(9, 10)),
              "0000000001");
    EXPECT_EQ(s(makeSlip(Bank::Itau, Q_INT64_C(9999999999), QDate(2026, 1, 5), livre)
                    ->barcode.mid(9, 10)),
              "9999999999");
    QString erro;
    EXPECT_FALSE(makeSlip(Bank::Itau, Q_INT64_C(10000000000), QDate(2026, 1, 5), livre, &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(makeSlip(Bank::Itau, 0, QDate(2026, 1, 5), livre));

    // What the banks' layouts refuse.
    Agreement a = bb();
    a.agreement = QStringLiteral("123456");
    EXPECT_TRUE(freeField(a, 1, &erro).isEmpty());
    EXPECT_TRUE(erro.contains(QStringLiteral("7 dígitos")));
    EXPECT_TRUE(freeField(itau(), 100000000).isEmpty()); // eight digits at most
    EXPECT_TRUE(freeField(bradesco(), 0).isEmpty());
}

// --- CNAB 240
// --------------------------------------------------------------------------------------

namespace {

// A record laid out by position, as a bank's manual prints the layout.
struct Registro {
    QByteArray l = QByteArray(240, ' ');
    Registro &p(int de, const QByteArray &v)
    {
        l.replace(de - 1, v.size(), v);
        return *this;
    }
    Registro &n(int de, int tam, qint64 v)
    {
        return p(de, QByteArray::number(v).rightJustified(tam, '0'));
    }
};

Remittance remessa()
{
    Remittance r;
    r.company = {itau(), QStringLiteral("Loja Exemplo Ltda"), QStringLiteral("12345678000195")};
    r.fileNumber = 7;
    r.generated = QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5));
    RemittanceTitle t;
    t.sequence = 41;
    t.document = QStringLiteral("5101000000014");
    t.companyUse = QStringLiteral("1");
    t.issued = QDate(2026, 12, 1);
    t.due = QDate(2027, 1, 10);
    t.centavos = 15050;
    t.interestPerDay = 15;
    t.payer = {QStringLiteral("José da Conceição"),
               QStringLiteral("11144477735"),
               QStringLiteral("Rua das Flores, 10"),
               QStringLiteral("Centro"),
               QStringLiteral("84010-000"),
               QStringLiteral("Ponta Grossa"),
               QStringLiteral("PR")};
    r.titles << t;
    t.sequence = 42;
    t.document = QStringLiteral("5101000000021");
    t.companyUse = QStringLiteral("2");
    t.centavos = 999999999999;
    t.interestPerDay = 0;
    t.payer.document = QStringLiteral("12345678000195");
    r.titles << t;
    return r;
}

// A return of Itaú for the remittance above: the first title paid with interest and a fee, the
// second refused, a third number no slip has.
QList<Registro> retorno()
{
    QList<Registro> r;
    r << Registro()
             .p(1, "341")
             .p(4, "0000")
             .p(8, "0")
             .p(18, "2")
             .p(19, "12345678000195")
             .p(53, "00057")
             .p(59, "000000012345")
             .p(71, "7")
             .p(143, "2")
             .p(144, "16122026")
             .p(158, "000031");
    r << Registro().p(1, "341").p(4, "0001").p(8, "1").p(9, "T").p(10, "01");
    int seq = 0;
    auto t = [&](const char *mov, const QByteArray &nosso, qint64 nominal, const char *motivo) {
        r << Registro()
                 .p(1, "341")
                 .p(4, "0001")
                 .p(8, "3")
                 .n(9, 5, ++seq)
                 .p(14, "T")
                 .p(16, mov)
                 .p(38, "109" + nosso)
                 .p(74, "10012027")
                 .n(82, 15, nominal)
                 .n(199, 15, 250)
                 .p(214, motivo);
    };
    auto u = [&](qint64 juros, qint64 pago, const char *quando) {
        r << Registro()
                 .p(1, "341")
                 .p(4, "0001")
                 .p(8, "3")
                 .n(9, 5, ++seq)
                 .p(14, "U")
                 .p(16, "06")
                 .n(18, 15, juros)
                 .n(78, 15, pago)
                 .n(93, 15, pago - 250)
                 .p(138, quando)
                 .p(146, "17122026");
    };
    t("06", "000000412", 15050, "");
    u(120, 15170, "16122026");
    t("03", "000000420", 999999999999LL, "4548");
    u(0, 0, "00000000");
    t("06", "000009991", 1000, "");
    u(0, 1000, "16122026");
    r << Registro()
             .p(1, "341")
             .p(4, "0001")
             .p(8, "5")
             .n(18, 6, seq + 2)
             .n(24, 6, 3)
             .n(30, 17, 15050 + 999999999999LL + 1000);
    r << Registro().p(1, "341").p(4, "9999").p(8, "9").n(18, 6, 1).n(24, 6, seq + 4);
    return r;
}

QByteArray arquivo(const QList<Registro> &r)
{
    QByteArray a;
    for (const Registro &x : r)
        a += x.l + "\r\n";
    return a;
}

} // namespace

// What a remittance writes reads back the same: the agreement, each title and its payer.
TEST(Cnab240, RemittanceRoundTrip)
{
    const Remittance r = remessa();
    QString erro;
    const QByteArray a = writeRemittance(r, &erro);
    ASSERT_FALSE(a.isEmpty()) << s(erro);
    const QList<QByteArray> linhas = a.split('\n');
    EXPECT_EQ(linhas.size(), 2 + 2 * 2 + 2 + 1); // the newline after the last line
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i)
        EXPECT_EQ(linhas.at(i).size(), 241) << i; // 240 and the CR
    // The fields a bank reads, where its layout puts them.
    const QByteArray p = linhas.at(2);
    EXPECT_EQ(p.mid(13, 1), "P");
    EXPECT_EQ(p.mid(37, 12), "109000000412"); // digit 2: the products add up to 48
    EXPECT_EQ(p.mid(77, 8), "10012027");
    EXPECT_EQ(p.mid(85, 15), "000000000015050");
    EXPECT_EQ(linhas.at(3).mid(33, 40).trimmed(), "JOSE DA CONCEICAO");

    const auto lida = readRemittance(a, &erro);
    ASSERT_TRUE(lida) << s(erro);
    EXPECT_EQ(lida->fileNumber, 7);
    EXPECT_EQ(lida->generated, r.generated);
    EXPECT_EQ(lida->company.agreement.bank, Bank::Itau);
    ASSERT_EQ(lida->titles.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const RemittanceTitle &e = r.titles.at(i), &l = lida->titles.at(i);
        EXPECT_EQ(l.sequence, e.sequence);
        EXPECT_EQ(l.document, e.document);
        EXPECT_EQ(l.companyUse, e.companyUse);
        EXPECT_EQ(l.due, e.due);
        EXPECT_EQ(l.issued, e.issued);
        EXPECT_EQ(l.centavos, e.centavos);
        EXPECT_EQ(l.interestPerDay, e.interestPerDay);
        EXPECT_EQ(l.payer.document, e.payer.document);
        EXPECT_EQ(l.payer.city, QStringLiteral("PONTA GROSSA"));
        EXPECT_EQ(l.payer.postcode, QStringLiteral("84010-000"));
    }
    // A return reader is not fooled by a remittance, nor the other way round.
    EXPECT_FALSE(readReturn(a, &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("remessa")));
}

TEST(Cnab240, ReturnWithPaidRefusedAndUnknownLines)
{
    QString erro;
    const auto r = readReturn(arquivo(retorno()), &erro);
    ASSERT_TRUE(r) << s(erro);
    EXPECT_EQ(r->bank, Bank::Itau);
    EXPECT_EQ(r->fileNumber, 31);
    EXPECT_EQ(r->generated, QDate(2026, 12, 16));
    ASSERT_EQ(r->entries.size(), 3);
    const ReturnEntry &pago = r->entries.at(0);
    EXPECT_TRUE(pago.isPayment());
    EXPECT_EQ(s(pago.ourNumber), s(ourNumber(itau(), 41)));
    EXPECT_EQ(pago.nominal, 15050);
    EXPECT_EQ(pago.interest, 120);
    EXPECT_EQ(pago.paid, 15170);
    EXPECT_EQ(pago.credited, 14920);
    EXPECT_EQ(pago.fee, 250);
    EXPECT_EQ(pago.occurred, QDate(2026, 12, 16));
    EXPECT_EQ(pago.credited_on, QDate(2026, 12, 17));
    const ReturnEntry &recusado = r->entries.at(1);
    EXPECT_FALSE(recusado.isPayment());
    EXPECT_EQ(s(recusado.reasons), "4548");
    EXPECT_EQ(s(reasonText(QStringLiteral("48"))), "CEP inválido");
    EXPECT_EQ(s(movementText(recusado.movement)), "Entrada rejeitada");
}

// A file that is not a whole, right return is refused with its reason.
TEST(Cnab240, BadReturnsAreRefused)
{
    const struct {
        const char *caso;
        std::function<void(QList<Registro> &)> estraga;
        const char *motivo;
    } casos[] = {
        {"linha curta", [](QList<Registro> &r) { r[3].l.chop(1); }, "239 caracteres"},
        {"banco desconhecido",
         [](QList<Registro> &r) {
             for (Registro &x : r)
                 x.p(1, "999");
         },
         "Banco 999 desconhecido"},
        {"total do lote", [](QList<Registro> &r) { r[r.size() - 2].n(30, 17, 1); },
         "trailer do lote soma"},
        {"registros do lote", [](QList<Registro> &r) { r[r.size() - 2].n(18, 6, 3); },
         "trailer do lote conta"},
        {"registros do arquivo", [](QList<Registro> &r) { r.last().n(24, 6, 99); },
         "trailer do arquivo conta"},
        {"sem trailer", [](QList<Registro> &r) { r.removeLast(); }, "sem o trailer"},
        {"T sem U", [](QList<Registro> &r) { r.removeAt(3); }, "segmento"},
    };
    for (const auto &c : casos) {
        QList<Registro> r = retorno();
        c.estraga(r);
        QString erro;
        EXPECT_FALSE(readReturn(arquivo(r), &erro)) << c.caso;
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.motivo))) << c.caso << ": " << s(erro);
    }
}

// --- Statements
// ------------------------------------------------------------------------------------

namespace {

QString extrato(const char *nome)
{
    return qEnvironmentVariable("TESOREL_FONTES") + QStringLiteral("/tests/platform/extratos/") +
           QString::fromLatin1(nome);
}

} // namespace

// OFX 1.x in SGML written in Windows-1252 and OFX 2.x in XML written in UTF-8 read alike: the
// account, the day of each posting, signed amounts to the centavo, the accents; a repeated
// transaction id once; the bank's fee and its reversal as two lines.
TEST(Extrato, OfxOfBothGenerationsAndEncodings)
{
    QString erro;
    const auto sgml = readOfx(extrato("itau_sgml_cp1252.ofx"), &erro);
    ASSERT_TRUE(sgml) << s(erro);
    EXPECT_EQ(s(sgml->branch), "0057");
    EXPECT_EQ(s(sgml->account), "12345-7");
    ASSERT_EQ(sgml->lines.size(), 4);
    EXPECT_EQ(sgml->repeated, 1);
    const StatementLine &d = sgml->lines.at(0);
    EXPECT_EQ(s(d.id), "202612150001");
    EXPECT_EQ(d.date, QDate(2026, 12, 15));
    EXPECT_EQ(d.centavos, 15000);
    EXPECT_EQ(s(d.description), "DEPÓSITO EM DINHEIRO");
    EXPECT_EQ(s(d.document), "000123");
    EXPECT_EQ(sgml->lines.at(1).centavos, -1250);
    EXPECT_EQ(s(sgml->lines.at(1).description), "TARIFA BANCÁRIA COBRANÇA");
    EXPECT_EQ(sgml->lines.at(2).centavos, 1250);
    EXPECT_EQ(sgml->lines.at(2).date, QDate(2026, 12, 17));
    EXPECT_EQ(s(sgml->lines.at(3).description), "LIQUIDAÇÃO BOLETO JOSÉ DA CONCEIÇÃO");

    const auto xml = readStatement(extrato("bb_xml_utf8.ofx"), &erro);
    ASSERT_TRUE(xml) << s(erro);
    EXPECT_EQ(s(xml->bankId), "001");
    ASSERT_EQ(xml->lines.size(), 2);
    EXPECT_EQ(xml->lines.at(0).centavos, -123456);
    EXPECT_EQ(s(xml->lines.at(0).description), "Pagamento de título - Fornecedor São João Ltda");
    EXPECT_EQ(xml->lines.at(1).centavos, Q_INT64_C(9999999999));
    EXPECT_EQ(xml->lines.at(1).date, QDate(2026, 12, 3));

    EXPECT_FALSE(readOfx(extrato("../test_bank.cpp"), &erro));
}

// A CSV statement in either encoding: the heading and the balance lines passed over, amounts in the
// Brazilian and the plain form, equal lines kept apart with ids that come out the same each time.
TEST(Extrato, CsvOfTheBanks)
{
    const QString texto = QStringLiteral("Data;Histórico;Valor\r\n"
                                         "15/12/2026;DEPÓSITO;1.234,56\r\n"
                                         "16/12/2026;TARIFA;-12,50\r\n"
                                         "16/12/2026;TARIFA;-12,50\r\n"
                                         "17/12/2026;SALDO DO DIA;\r\n"
                                         "2026-12-18;\"PIX RECEBIDO; JOÃO\";99.5\r\n");
    for (const QByteArray &bytes : {texto.toUtf8(), tesorel::text::toCp1252(texto)}) {
        QString erro;
        const auto st = readCsv(bytes, &erro);
        ASSERT_TRUE(st) << s(erro);
        ASSERT_EQ(st->lines.size(), 4);
        EXPECT_EQ(st->lines.at(0).centavos, 123456);
        EXPECT_EQ(s(st->lines.at(0).description), "DEPÓSITO");
        EXPECT_EQ(st->lines.at(1).centavos, -1250);
        EXPECT_NE(st->lines.at(1).id, st->lines.at(2).id);
        EXPECT_EQ(st->lines.at(3).date, QDate(2026, 12, 18));
        EXPECT_EQ(st->lines.at(3).centavos, 9950);
        EXPECT_EQ(readCsv(bytes)->lines.at(2).id, st->lines.at(2).id);
    }
    EXPECT_FALSE(readCsv("nada por aqui\n"));
}

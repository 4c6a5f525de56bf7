/*
 * Exercises the party register through its free functions and through a fixture run on each
 * database engine. The first two tests check pure string helpers: search patterns, filter SQL,
 * city keys, party ids, and the cutting of look-up answers to the record's column sizes. The
 * Cadastro fixture fixes the clock, seeds the sistema row and four parties (codes 10 to 13) before
 * each test. Its codigos helper reopens the one shared customer table with a filter and an order
 * and returns the codes it yields. Later tests save parties with salvacli and read columns back
 * with scalar queries or through codigos; some drop the word index to compare the answers.
 */
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/schema/esquema.h"
#include "parties/uclientes.h"
#include "platform/fiscal/documents.h"
#include "platform/store/ddl.h"
#include "platform/store/modelo_grade.h"
#include "suite/uservidorarquivos.h"
#include "suite/uwebservice.h"
#include "tests/suite/fakewebservice.h"
#include "tests/support/ambiente.h"
#include "data/uoperacao.h"

#include <algorithm>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace tesorel::store;

// Each blank-separated word of the typed text gets a trailing asterisk, and an asterisk typed
// inside a word is dropped, so MA*RIA becomes MARIA*.
TEST(Clientes, SearchPatternsAndFilters)
{
    EXPECT_EQ(padraobusca(QStringLiteral("MARIA SIL")), QStringLiteral("MARIA* SIL*"));
    EXPECT_EQ(padraobusca(QStringLiteral("MA*RIA")), QStringLiteral("MARIA*"));
    // Blanks are not trimmed: the empty word before the leading blank still takes an asterisk,
    // while the trailing blank adds nothing.
    EXPECT_EQ(padraobusca(QStringLiteral(" MARIA ")),
              QStringLiteral("* MARIA*")); // as the rule says
    // An asterisk already at the end of a word is kept once, not doubled.
    EXPECT_EQ(padraobusca(QStringLiteral("TAXA ENT*")), QStringLiteral("TAXA* ENT*"));
    // The customer search wraps the pattern in percent signs and ORs one TEXTSEARCH per column,
    // seven of them from nome to endereco.
    EXPECT_EQ(
        filtrobuscacli(QStringLiteral("MARIA* SIL*")),
        QStringLiteral("(TEXTSEARCH('%MARIA* SIL*%' IN nome)) or (TEXTSEARCH('%MARIA* SIL*%' IN "
                       "fantasia)) or (TEXTSEARCH('%MARIA* SIL*%' IN cidade)) or "
                       "(TEXTSEARCH('%MARIA* SIL*%' IN bairro)) or (TEXTSEARCH('%MARIA* SIL*%' IN "
                       "contato)) or (TEXTSEARCH('%MARIA* SIL*%' IN referencia)) or "
                       "(TEXTSEARCH('%MARIA* SIL*%' IN endereco))"));
    // The service search puts no percent signs around the pattern and covers only three columns.
    EXPECT_EQ(
        filtrobuscaserv(QStringLiteral("TAXA* ENT*")),
        QStringLiteral("(TEXTSEARCH ('TAXA* ENT*' in descricao)) or (TEXTSEARCH ('TAXA* ENT*' in "
                       "grupo)) or (TEXTSEARCH ('TAXA* ENT*' in subgrupo))"));
    // An empty filter still yields codigo>0 with a trailing space, so each later clause can always
    // begin with and.
    EXPECT_EQ(condicaofiltro({}), QStringLiteral("codigo>0 "));

    Tfiltrocli f;
    f.nome = QStringLiteral("JOAO");
    f.contato = QStringLiteral("ana");
    f.representante = QStringLiteral("7");
    // In this expectation, 0 in clientes produces cliente=true and 1 in fornecedores produces
    // fornecedor<>true. These fields are not plain yes/no flags.
    f.clientes = 0;
    f.fornecedores = 1;
    // Name matches as a prefix and contact anywhere in the text, both upper-cased and compared
    // through dobra. The representative goes in as a bare number.
    EXPECT_EQ(condicaofiltro(f), QStringLiteral("codigo>0  and dobra(nome) like 'JOAO%' and "
                                                "dobra(contato) like '%ANA%' and "
                                                "codigo_representante=7 and cliente=true and "
                                                "fornecedor<>true"));

    // Cities as their table keeps them.
    EXPECT_EQ(chavecidade(QStringLiteral("São João d'Aliança")),
              QStringLiteral("SAO JOAO D ALIANCA"));
    // Blanks at both ends are trimmed and a hyphen becomes a space, as the apostrophe did above;
    // accents are removed and the text is upper-cased.
    EXPECT_EQ(chavecidade(QStringLiteral(" Mogi-Guaçu ")), QStringLiteral("MOGI GUACU"));

    // The id is 54, the branch in two digits, the code padded to eight digits, and then its EAN-13
    // check digit: code 123 in branch 1 gives 540100000123 plus that digit.
    EXPECT_EQ(idcliente(123, 1),
              QStringLiteral("540100000123") + digitoean13(QStringLiteral("540100000123")));
    EXPECT_TRUE(
        validagtin(idcliente(123456789, 12))); // codes longer than 8 digits keep the right ones
    // Branch 12 and code 123456789 give 54, then 12, then 23456789, the rightmost eight digits of
    // the code.
    EXPECT_TRUE(idcliente(123456789, 12).startsWith(QStringLiteral("541223456789")));
}

TEST(Clientes, WhatALookUpGivesIsFittedToTheRecordAndWhatWasCutIsNamed)
{
    // Each case cuts a text to a size. The cut ends at a word boundary, and becomes a hard cut
    // when the first word alone is too long.
    const struct {
        const char *texto;
        int tamanho;
        const char *esperado;
    } cortes[] = {
        {"RUA A", 10, "RUA A"},
        {"AVENIDA PAULISTA", 10, "AVENIDA"},
        {"AVENIDA PAULISTA", 7, "AVENIDA"},
        {"AVENIDA PAULISTA", 8, "AVENIDA"},
        {"SUPERCALIFRAGILISTICO", 5, "SUPER"},
    };
    // AVENIDA PAULISTA at sizes 7, 8 and 10 gives AVENIDA each time, because PAULISTA never fits
    // whole. SUPERCALIFRAGILISTICO at 5 has no blank to stop at, so it is cut in the middle of the
    // word.
    for (const auto &c : cortes)
        EXPECT_EQ(cortanapalavra(QString::fromUtf8(c.texto), c.tamanho),
                  QString::fromUtf8(c.esperado))
            << c.texto << " " << c.tamanho;

    // The record holds an address and complement too long for their columns, plus several values
    // in forms the register does not keep. The test sees which values are cut and named, and which
    // are only normalised.
    TCadastro_cliente c;
    c.nome = QStringLiteral("NOVA LOJA LTDA");
    c.endereco =
        QStringLiteral("AVENIDA BRIGADEIRO FARIA LIMA, CONJUNTO EMPRESARIAL TORRE NORTE 1500");
    c.complemento = QStringLiteral("SALA 1204 ANDAR 12 BLOCO");
    c.numero = QStringLiteral("1500A");
    c.cep = QStringLiteral("01.310-100");
    c.cidade = QStringLiteral("São Paulo");
    c.email = QStringLiteral(" Contato@NovaLoja.COM.br ");
    // ajustaconsulta edits the record in place. It returns one line per field it had to cut,
    // holding the field's label and its full value as received. Fields that are only normalised,
    // such as postcode, city or e-mail, are not listed.
    EXPECT_EQ(ajustaconsulta(c),
              (QStringList{QStringLiteral("Endereço: AVENIDA BRIGADEIRO FARIA LIMA, CONJUNTO "
                                          "EMPRESARIAL TORRE NORTE 1500"),
                           QStringLiteral("Complemento: SALA 1204 ANDAR 12 BLOCO")}));
    // The address is cut after CONJUNTO, at a word boundary within its column.
    EXPECT_EQ(c.endereco, QStringLiteral("AVENIDA BRIGADEIRO FARIA LIMA, CONJUNTO"));
    EXPECT_EQ(c.complemento, QStringLiteral("SALA 1204"));
    // 1500A is kept as 1500, and unlike the cut address this change is not listed.
    EXPECT_EQ(c.numero, QStringLiteral("1500"));
    // The postcode loses its dot and keeps the 5-3 form with a hyphen. The city is upper-cased
    // without accents, and the e-mail is trimmed and lower-cased.
    EXPECT_EQ(c.cep, QStringLiteral("01310-100"));
    EXPECT_EQ(c.cidade, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(c.email, QStringLiteral("contato@novaloja.com.br"));
    // A name that fits is left exactly as it came.
    EXPECT_EQ(c.nome, QStringLiteral("NOVA LOJA LTDA"));

    // A postcode that is no 8 digits stays as it came; so does what already fits.
    TCadastro_cliente d;
    // 1310-100 has seven digits, so it is not reformatted.
    d.cep = QStringLiteral("1310-100");
    d.endereco = QStringLiteral("RUA A");
    // When nothing was cut, the list is empty.
    EXPECT_TRUE(ajustaconsulta(d).isEmpty());
    EXPECT_EQ(d.cep, QStringLiteral("1310-100"));
    EXPECT_EQ(d.endereco, QStringLiteral("RUA A"));
}

namespace {

// Every TEST_P on this fixture runs once per engine supplied by the instantiation below, so each
// expectation has to hold on both engines.
class Cadastro : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // The clock is fixed before the environment is built, so saves stamp 2024-05-20 14:30:05.
        // TearDown releases it.
        fixarelogio(QDateTime(QDate(2024, 5, 20), QTime(14, 30, 5)));
        amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*amb);
        // A new party's code is the stored sequence number plus one, so the first party saved here
        // gets 42.
        amb->executa(
            QStringLiteral("insert into sistema (filial,CLI_Numero_sequencial) values (1,41)"));
        // The four parties are 10 (customer only), 11 (supplier only), 12 (both), and 13, whose
        // name holds a percent sign for the literal-match checks.
        amb->executa(
            QStringLiteral("insert into cliente (codigo,nome,cnpj,cliente,fornecedor) values "
                           "(10,'MARIA DA SILVA','111.444.777-35',true,false),(11,'JOSE "
                           "SOUZA','529.982.247-25',false,true),"
                           "(12,'MARIANA ALVES',null,true,true),(13,'ANA 100% "
                           "NATURAL','11.222.333/0001-81',true,false)"));
        amb->cria();
    }
    void TearDown() override { soltarelogio(); }

    // The table is shared, so it must be closed before its index and filter change and reopened
    // for them to apply; an empty order leaves no index name set. Codes come back in the order the
    // table yields them, so callers that compare without sorting rely on that order.
    std::vector<int> codigos(const QString &filtro, const QString &ordem = QString())
    {
        Tabela *t = dm().tblcliente;
        t->close();
        t->setIndexName(ordem);
        t->setFilter(filtro);
        t->setFiltered(true);
        t->open();
        std::vector<int> r;
        for (t->first(); !t->eof(); t->next())
            r.push_back(int(t->value(QStringLiteral("codigo")).toLongLong()));
        return r;
    }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

TEST_P(Cadastro, FilterWindowConditionsSearchTypedTextLiterally)
{
    Tfiltrocli f;
    f.nome = QStringLiteral("MARIA");
    // MARIA as a name prefix finds 10 and 12, but not 13, whose name starts with ANA.
    EXPECT_EQ(codigos(condicaofiltro(f)), (std::vector<int>{10, 12}));
    f = {};
    // The percent sign is matched as a character, so only 13 has 100%. 100_ finds nothing, which
    // shows the underscore is no wildcard either.
    f.busca = QStringLiteral("100%");
    EXPECT_EQ(codigos(condicaofiltro(f)), std::vector<int>{13});
    f.busca = QStringLiteral("100_");
    EXPECT_TRUE(codigos(condicaofiltro(f)).empty());
    f = {};
    // A name made of quotes and SQL words is compared as text and matches no name.
    f.nome = QStringLiteral("' or 1=1 or nome like '");
    EXPECT_TRUE(codigos(condicaofiltro(f)).empty());
    f = {};
    // With no other box set, the filter keeps only parties that are not customers, and 11 is the
    // one such party.
    f.clientes = 1; // not customers: the supplier only
    EXPECT_EQ(codigos(condicaofiltro(f)), std::vector<int>{11});
    // Every word must match: MARIA SIL finds 10 only, while MARI alone also reaches MARIANA at 12.
    EXPECT_EQ(codigos(filtrobuscacli(padraobusca(QStringLiteral("MARIA SIL")))),
              std::vector<int>{10});
    EXPECT_EQ(codigos(filtrobuscacli(padraobusca(QStringLiteral("MARI")))),
              (std::vector<int>{10, 12}));
}

TEST_P(Cadastro, SavingANewPartyAndUpdatingIt)
{
    // The fake service lives across both saves; exactly one request is expected after the first
    // one.
    teste::FakeWebService ws; // the partner register hears of every save
    Tdadoscli d;
    // An apostrophe and an ampersand in name and address must reach the database unchanged.
    d.nome = QStringLiteral("D'ÁVILA & FILHOS");
    d.endereco = QStringLiteral("RUA D'OESTE");
    // An alphanumeric CNPJ, checked later in the partner request exactly as typed.
    d.cnpj = QStringLiteral("12.ABC.345/01DE-35");
    // The limit uses a dot for thousands and a comma for decimals, and is stored as 1234.5.
    d.limite = QStringLiteral("1.234,50");
    // A date mask with no digits counts as no date; the registration date is then taken from the
    // fixed clock, as checked below.
    d.datacadastro = QStringLiteral("  /  /    ");
    d.obs = QStringLiteral("Cliente antigo\r\nPaga em dia");
    // true saves a new party, so the code comes from the sequence: 41 plus one.
    const qint64 codigo = salvacli(d, true);
    EXPECT_EQ(codigo, 42);
    // salvacli fills d.id from the new code and branch 1.
    EXPECT_EQ(d.id, idcliente(42, 1));
    EXPECT_TRUE(validagtin(d.id));
    Database &db = amb->banco();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT nome FROM cliente WHERE codigo=42")).toString(),
              d.nome);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT endereco FROM cliente WHERE codigo=42")).toString(),
              d.endereco);
    // No birth date was given, so the column holds null rather than an empty value.
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT dtnascim FROM cliente WHERE codigo=42")).isNull());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT datacadastro FROM cliente WHERE codigo=42"))
                  .toString()
                  .left(10),
              QStringLiteral("2024-05-20"));
    EXPECT_DOUBLE_EQ(
        db.scalar(QStringLiteral("SELECT limite FROM cliente WHERE codigo=42")).toDouble(), 1234.5);
    // The change time also comes from the fixed clock.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT hora_alteracao FROM cliente WHERE codigo=42"))
                  .toString()
                  .left(8),
              QStringLiteral("14:30:05"));
    if (dm().local()) { // remote notes travel through the file server, tested with it
        // The note is written to obscli_ plus the code, with a CRLF added after its last line.
        EXPECT_EQ(recebetexto(pastadados() + QStringLiteral("\\documentos"),
                              QStringLiteral("obscli_42.txt")),
                  QStringLiteral("Cliente antigo\r\nPaga em dia\r\n"));
    }
    ASSERT_EQ(ws.pedidos().size(), 1);
    EXPECT_TRUE(
        ws.pedidos().first().contains("<tpreq>CADPART</tpreq><cnpj>12.ABC.345/01DE-35</cnpj>"));

    // false updates the row whose code d holds, and the birth date typed as dd/mm/yyyy is stored
    // in ISO form.
    d.nome = QStringLiteral("D'ÁVILA LTDA");
    d.dtnascim = QStringLiteral("31/12/1980");
    EXPECT_EQ(salvacli(d, false), 42);
    // Five rows: the four seeded plus 42. The update added none.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM cliente")).toInt(), 5);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT nome FROM cliente WHERE codigo=42")).toString(),
              d.nome);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT dtnascim FROM cliente WHERE codigo=42"))
                  .toString()
                  .left(10),
              QStringLiteral("1980-12-31"));
}

TEST_P(Cadastro, AFailedStatementWritesNothingAndSaysWhy)
{
    // With the sequence at 9, the next code is 10, so the insert collides with MARIA DA SILVA and
    // must fail.
    amb->executa(QStringLiteral("update sistema set CLI_Numero_sequencial=9")); // 10 is taken
    const bool local = dm().local();
    // A note for party 10 is written first, to show that the failed save does not replace it with
    // the new party's note. On a remote database this step is skipped.
    ASSERT_TRUE(!local || gravatexto(QStringLiteral("Nota da Maria"),
                                     pastadados() + QStringLiteral("\\documentos"),
                                     QStringLiteral("obscli_10.txt")));
    Tdadoscli d;
    d.nome = QStringLiteral("NOVO");
    d.obs = QStringLiteral("nota do novo");
    // The failure reaches the caller as Terro.
    EXPECT_THROW(salvacli(d, true), Terro);
    if (local) {
        EXPECT_EQ(recebetexto(pastadados() + QStringLiteral("\\documentos"),
                              QStringLiteral("obscli_10.txt")),
                  QStringLiteral("Nota da Maria\r\n"));
    }
    // Party 10 keeps its name and no row is added, so the count stays at the four seeded.
    EXPECT_EQ(
        amb->banco().scalar(QStringLiteral("SELECT nome FROM cliente WHERE codigo=10")).toString(),
        QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(amb->banco().scalar(QStringLiteral("SELECT count(*) FROM cliente")).toInt(), 4);
}

TEST_P(Cadastro, TheFilterFindsContactsAndTheNotesTheRecordWrites)
{
    Tdadoscli d;
    d.nome = QStringLiteral("LOJA NOVA");
    d.contato = QStringLiteral("JOÃO DA SILVA");
    d.obs = QStringLiteral("Prefere boleto.\r\nAtenção: só entrega à tarde");
    // A new party with a contact and a two-line note holding accented words.
    const qint64 codigo = salvacli(d, true);
    // The contact box matches any part of the contact, in either case and with or without accents,
    // but a misspelt word finds nothing.
    const std::pair<const char *, std::vector<int>> casos[] = {
        {"joão", {int(codigo)}},
        {"JOAO", {int(codigo)}}, // with or without its accent
        {"silva", {int(codigo)}},
        {"JUAO", {}},
    };
    for (const auto &[contato, esperados] : casos) {
        Tfiltrocli f;
        f.contato = QString::fromUtf8(contato);
        EXPECT_EQ(codigos(condicaofiltro(f)), esperados) << contato;
    }
    // Note searches match any part of the note, whole phrases included, with or without accents
    // and in either case; a word absent from it finds nothing.
    const std::pair<const char *, std::vector<int>> notas[] = {
        {"BOLETO", {int(codigo)}},
        {"ATENÇÃO", {int(codigo)}},
        {"SÓ ENTREGA À TARDE", {int(codigo)}},
        {"so entrega a tarde", {int(codigo)}},
        {"PIX", {}},
    };
    for (const auto &[obs, esperados] : notas) {
        Tfiltrocli f;
        f.obs = QString::fromUtf8(obs);
        EXPECT_EQ(codigos(condicaofiltro(f)), esperados) << obs;
    }

    // A save that keeps the party's note leaves its file and its copy alone.
    d.obs.clear();
    // With gravanota false, the empty obs does not clear the stored note.
    d.gravanota = false;
    salvacli(d, false);
    Tfiltrocli f;
    f.obs = QStringLiteral("BOLETO");
    // BOLETO still finds the party, so the searchable copy of the note in the row was left alone.
    EXPECT_EQ(codigos(condicaofiltro(f)), std::vector<int>{int(codigo)});
    if (dm().local()) {
        // The note file on disk still begins with the first line written at creation.
        EXPECT_TRUE(recebetexto(pastadocumentos(), arquivonotacli(QString::number(codigo)))
                        .startsWith(QStringLiteral("Prefere boleto.")));
    }
}

// What a clerk types or a look-up brings, with or without accents and in either case, finds the
// same parties in the word search and in every box of the filter.
TEST_P(Cadastro, EverySearchAndFilterMatchesWithAndWithoutAccents)
{
    // Party 10 gets the city without its accent and 11 with it, so every search must find both.
    amb->executa(QStringLiteral("UPDATE cliente SET cidade='SAO PAULO' WHERE codigo=10"));
    // A spelling written before the register kept the list's.
    amb->executa(QStringLiteral(
        "UPDATE cliente SET nome='JOSÉ ANTÔNIO', cidade='SÃO PAULO' WHERE codigo=11"));
    // An accented note on 13 is used by the busca and obs boxes below.
    amb->executa(QStringLiteral("UPDATE cliente SET obs='Entrega após às 18h' WHERE codigo=13"));
    // Word order does not matter: ANTONIO JOSE finds JOSÉ ANTÔNIO, and SAU PAULO finds nothing.
    const std::pair<const char *, std::vector<int>> palavras[] = {
        {"SÃO PAULO", {10, 11}}, {"SAO PAULO", {10, 11}}, {"são paulo", {10, 11}},
        {"JOSE ANT", {11}},      {"JOSÉ", {11}},          {"ANTONIO JOSE", {11}},
        {"SAU PAULO", {}},
    };
    // Each search runs with no index, by codigo and by nome. The codes are sorted because only the
    // set found is checked, not its order.
    for (const auto &[busca, esperados] : palavras)
        for (const char *ordem : {"", "codigo", "nome"}) {
            std::vector<int> achados = codigos(
                filtrobuscacli(padraobusca(QString::fromUtf8(busca))), QString::fromLatin1(ordem));
            std::sort(achados.begin(), achados.end());
            EXPECT_EQ(achados, esperados) << busca << " " << ordem;
        }

    // A pointer to member chooses which box of the filter each case fills, so one loop covers
    // several boxes.
    const struct {
        QString Tfiltrocli::*caixa;
        const char *texto;
        std::vector<int> esperados;
    } filtros[] = {
        {&Tfiltrocli::cidade, "SÃO PAULO", {10, 11}},
        {&Tfiltrocli::cidade, "sao paulo", {10, 11}},
        {&Tfiltrocli::nome, "JOSE", {11}},
        {&Tfiltrocli::nome, "JOSÉ ANTÔNIO", {11}},
        {&Tfiltrocli::busca, "ENTREGA APÓS", {13}},
        {&Tfiltrocli::busca, "entrega apos", {13}},
        {&Tfiltrocli::obs, "ÀS 18H", {13}},
    };
    // The busca box also reaches the note: ENTREGA APÓS, present only in 13's obs, finds 13.
    for (const auto &c : filtros) {
        Tfiltrocli f;
        f.*(c.caixa) = QString::fromUtf8(c.texto);
        EXPECT_EQ(codigos(condicaofiltro(f)), c.esperados) << c.texto;
    }
}

TEST_P(Cadastro, TheRegisterKeepsOneSpellingPerCityAndOneFormPerPostcode)
{
    teste::FakeWebService ws;
    // Each case saves a new party, then checks the stored city and postcode and what d holds
    // afterwards.
    const struct {
        const char *cidade, *cep;
        const char *cidadeGravada, *cepGravado;
    } casos[] = {
        {"SÃO PAULO", "01.310-100", "SAO PAULO", "01310-100"},
        {"Mogi-Guaçu", "13840000", "MOGI GUACU", "13840-000"},
        {"", "1310-100", "", "1310-100"}, // no postcode of 8 digits: as typed
    };
    // Mogi-Guaçu becomes MOGI GUACU, as chavecidade gives it, and eight bare digits gain their
    // hyphen: 13840000 becomes 13840-000.
    for (const auto &c : casos) {
        Tdadoscli d;
        d.nome = QStringLiteral("LOJA");
        d.cidade = QString::fromUtf8(c.cidade);
        d.cep = QString::fromUtf8(c.cep);
        const qint64 codigo = salvacli(d, true);
        const QString onde = QStringLiteral(" FROM cliente WHERE codigo=") + QString::number(codigo);
        EXPECT_EQ(amb->banco().scalar(QStringLiteral("SELECT cidade") + onde).toString(),
                  QString::fromUtf8(c.cidadeGravada));
        EXPECT_EQ(amb->banco().scalar(QStringLiteral("SELECT cep") + onde).toString(),
                  QString::fromUtf8(c.cepGravado));
        // salvacli writes the stored spelling of the city back into d.
        EXPECT_EQ(d.cidade, QString::fromUtf8(c.cidadeGravada)); // what the window shows after
    }
}

TEST_P(Cadastro, AnUnpairedSurrogateCannotOpenTheStatementOfASave)
{
    // Read as UTF-16, a lone surrogate would take the closing quote of the name with it: the next
    // texts would become SQL that copies the users' passwords into every party.
    teste::FakeWebService ws;
    // A user row with a password; no party may end up holding that text.
    amb->executa(QStringLiteral(
        "insert into funcion (codigo,nome,codenome,senha) values (1,'ADMIN','ADM','SEGREDO')"));
    Database &db = amb->banco();
    // Collects the names of all parties in code order, so the whole table can be compared before
    // and after.
    const auto nomes = [&db] {
        QStringList r;
        QSqlQuery q = db.exec(QStringLiteral("SELECT nome FROM cliente ORDER BY codigo"));
        while (q.next())
            r << q.value(0).toString();
        return r;
    };
    const QStringList antes = nomes();
    Tdadoscli d;
    // The save updates party 12, third in code order, which is why index 2 is the only name
    // replaced below.
    d.codigo = QStringLiteral("12");
    // 0xD800 with no low surrogate after it is stored as the replacement character.
    d.nome = QStringLiteral("X") + QChar(char16_t(0xD800));
    // Text shaped like an SQL fragment must be stored in fantasia as plain text, cut to 60
    // characters.
    d.fantasia =
        QStringLiteral("||(select group_concat(codenome||char(58)||senha) from funcion)||");
    d.endereco = QStringLiteral(" where 1=1 -- ");
    EXPECT_EQ(salvacli(d, false), 12);
    QStringList esperados = antes;
    esperados[2] = QStringLiteral("X") + QChar(QChar::ReplacementCharacter);
    EXPECT_EQ(nomes(), esperados);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT fantasia FROM cliente WHERE codigo=12")).toString(),
              d.fantasia.left(60)); // the column's size
    // The address, SQL comment marks and blanks included, is stored exactly as typed.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT endereco FROM cliente WHERE codigo=12")).toString(),
              d.endereco);
}

// Two workstations edit one party, each a field of its own: the one that saves second is refused
// with nothing written, and the first one's change stays.
TEST_P(Cadastro, TheSecondOfTwoEditsOfOnePartyIsRefused)
{
    teste::FakeWebService ws;
    // The shared table is opened without a filter and moved to party 10, so both copies below read
    // the same row.
    Tabela *t = dm().tblcliente;
    t->close();
    t->setFilter(QString());
    t->setFiltered(false);
    t->open();
    ASSERT_TRUE(t->locate(QStringLiteral("codigo"), 10));
    // Builds a save as if it were read from the current row. lida records the register's columns
    // as read, and the refusal below shows that salvacli checks the row against them before it
    // writes.
    auto comolido = [t] {
        Tdadoscli d;
        d.codigo = t->text(QStringLiteral("codigo"));
        d.id = t->text(QStringLiteral("id"));
        d.nome = t->text(QStringLiteral("nome"));
        d.fone = t->text(QStringLiteral("fone"));
        d.cidade = t->text(QStringLiteral("cidade"));
        // The note stays out of these saves.
        d.gravanota = false;
        d.lido = lida(t, colunasdocadastro());
        return d;
    };
    Tdadoscli a = comolido();
    Tdadoscli b = comolido();
    a.fone = QStringLiteral("(41) 9999-0000");
    // a saves first and succeeds, which changes the row.
    salvacli(a, false);
    b.cidade = QStringLiteral("CURITIBA");
    // b was read before a's save, so it throws Tconflito even though it touches another field, and
    // its city is never written.
    EXPECT_THROW(salvacli(b, false), Tconflito);
    Database &db = amb->banco();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT fone FROM cliente WHERE codigo=10")).toString(),
              QStringLiteral("(41) 9999-0000"));
    EXPECT_NE(db.scalar(QStringLiteral("SELECT cidade FROM cliente WHERE codigo=10")).toString(),
              QStringLiteral("CURITIBA"));
}

// A credit limit that is no amount is refused by the save itself, never written as no limit.
TEST_P(Cadastro, ACreditLimitThatIsNoAmountIsRefused)
{
    // Letters, a negative amount, and a comma followed by three digits each throw Terro, and none
    // of them adds a row.
    for (const char *limite : {"abc", "-5,00", "1,234"}) {
        Tdadoscli d;
        d.nome = QStringLiteral("NOVO");
        d.limite = QString::fromLatin1(limite);
        EXPECT_THROW(salvacli(d, true), Terro) << limite;
    }
    EXPECT_EQ(amb->banco().scalar(QStringLiteral("SELECT count(*) FROM cliente")).toInt(), 4);
}

// Runs every Cadastro test once for each engine listed by ambosMotores, with test names taken from
// nomeMotor.
INSTANTIATE_TEST_SUITE_P(Motores, Cadastro, teste::ambosMotores(), teste::nomeMotor);

TEST_P(Cadastro, ALargeWordSearchShowsItsFirstRowsAndReadsTheRestWhenNeeded)
{
    // Searches finding up to 2,000 rows read them whole here (20,000 in the program), so that
    // a few thousand parties make a large search.
    const int limite = Tabela::buscaOrdenadaAte();
    Tabela::setBuscaOrdenadaAte(2000);
    const auto volta = qScopeGuard([limite] { Tabela::setBuscaOrdenadaAte(limite); });
    {
        // 2600 rows are inserted in one transaction. Codes from 1000 upward get names from
        // COMERCIO 9999 down to COMERCIO 7400, so name order is the reverse of code order.
        Transacao t(amb->banco());
        for (int i = 0; i < 2600; ++i)
            amb->banco().exec(
                QStringLiteral("INSERT INTO cliente (codigo, nome) VALUES (?, ?)"),
                {1000 + i, QStringLiteral("COMERCIO %1").arg(9999 - i, 4, 10, QLatin1Char('0'))});
        t.confirma();
    }
    Tabela *t = dm().tblcliente;
    t->close();
    // Sorted by name and filtered by the COMERC word search, which matches all 2600 rows.
    t->setIndexName(QStringLiteral("nome"));
    t->setFilter(filtrobuscacli(padraobusca(QStringLiteral("COMERC"))));
    t->setFiltered(true);
    t->open();
    {
        // A grid shows the first rows; on PostgreSQL the count comes when the grid reads on.
        ModeloGrade grade(t, {{QStringLiteral("nome"), QStringLiteral("Nome")}});
        int inseridas = 0;
        // Each batch the grid adds must end at its new row count, and the rows added are tallied.
        QObject::connect(&grade, &QAbstractItemModel::rowsInserted,
                         [&](const QModelIndex &, int de, int ate) {
                             EXPECT_EQ(ate + 1, grade.rowCount()); // after the rows shown
                             inseridas += ate - de + 1;
                         });
        // On PostgreSQL the grid starts with 300 rows and can fetch more; on the other engine all
        // 2600 are there at once.
        const bool aosPoucos = GetParam() == Engine::PostgreSQL;
        EXPECT_EQ(grade.rowCount(), aosPoucos ? 300 : 2600);
        EXPECT_EQ(grade.canFetchMore({}), aosPoucos);
        // Row 299 by name is the 300th name counting up from 7400, which is COMERCIO 7699.
        EXPECT_EQ(grade.index(299, 0).data().toString(), QStringLiteral("COMERCIO 7699"));
        // recNo counts from 1, so record 300 is the row the grid shows at index 299.
        t->setRecNo(300);
        EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("COMERCIO 7699"));
        // The grid reads on as it is scrolled, more at each step, never all at once.
        int passos = 0;
        while (grade.canFetchMore({})) {
            const int antes = grade.rowCount();
            grade.fetchMore({});
            ASSERT_GT(grade.rowCount(), antes);
            ++passos;
        }
        // PostgreSQL needs more than one fetch and adds 2300 rows after the first 300. The other
        // engine fetches nothing more.
        EXPECT_EQ(passos > 1, aosPoucos);
        EXPECT_EQ(grade.rowCount(), 2600);
        EXPECT_EQ(inseridas, aosPoucos ? 2300 : 0);
        EXPECT_FALSE(grade.canFetchMore({}));
        EXPECT_EQ(grade.index(2599, 0).data().toString(), QStringLiteral("COMERCIO 9999"));
        t->refresh(); // the first rows again; moving to the last row shows every row
        EXPECT_EQ(grade.rowCount(), aosPoucos ? 300 : 2600);
        // Moving to the last record forces the rest to be read, so the grid again holds all 2600
        // rows.
        t->last();
        EXPECT_EQ(grade.rowCount(), 2600);
        t->first();
    }
    t->refresh();
    // recordCount gives the full total even after a refresh that reads only the first rows.
    EXPECT_EQ(t->recordCount(), 2600);
    EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("COMERCIO 7400"));
    // Record 2000 is 7400 plus 1999, which is COMERCIO 9399.
    t->setRecNo(2000); // past the first rows read
    EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("COMERCIO 9399"));
    t->first();
    // findPrefix moves to the first name beginning with COMERCIO 99, which is COMERCIO 9900.
    EXPECT_TRUE(t->findPrefix(QStringLiteral("COMERCIO 99")));
    EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("COMERCIO 9900"));
    // Code 1000 holds COMERCIO 9999, the last name in order, so locate lands on record 2600.
    EXPECT_TRUE(t->locate(QStringLiteral("codigo"), 1000));
    EXPECT_EQ(t->recNo(), 2600);
    int n = 0;
    QString anterior;
    // Walking the whole set shows names strictly ascending, with no repeats, over all 2600 rows.
    for (t->first(); !t->eof(); t->next()) {
        EXPECT_LT(anterior, t->text(QStringLiteral("nome")));
        anterior = t->text(QStringLiteral("nome"));
        ++n;
    }
    EXPECT_EQ(n, 2600);

    // Reopened on the same search, a row found past the first ones becomes current at once.
    t->close();
    t->open();
    EXPECT_TRUE(t->findPrefix(QStringLiteral("COMERCIO 99")));
    // COMERCIO 9900 is record 2501 (9900 minus 7400, plus one), past the first 300 read after the
    // reopen.
    EXPECT_EQ(t->recNo(), 2501);
    t->close();
    t->open();
    t->last();
    EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("COMERCIO 9999"));
}

TEST_P(Cadastro, WordsOfOneOrTwoLettersAreFoundAsAnyOther)
{
    // The word index keeps short beginnings apart; these must answer as the search itself, also
    // after a row changes.
    amb->banco().exec(QStringLiteral(
        "UPDATE cliente SET bairro = 'CENTRO', cidade = 'SAO PAULO' WHERE codigo = 12"));
    // "º" only separates words, as in the search; an accented word is found on either engine.
    amb->banco().exec(QStringLiteral("UPDATE cliente SET endereco = 'RUA 7, Nº5', bairro = 'JOSÉ "
                                     "BONIFÁCIO' WHERE codigo = 13"));
    // Each word is a prefix, and every word must match some column. M D S finds MARIA DA SILVA. D
    // SILVA O fails because no word of 10 starts with O. Nº5 splits into N and 5, so 5 and N 5
    // find 13.
    const std::pair<const char *, std::vector<int>> casos[] = {
        {"MARIA D", {10}},
        {"M D S", {10}},
        {"A 1", {13}},
        {"J SO", {11}},
        {"S PA", {12}},
        {"CE", {12}},
        {"SA PAULO", {12}},
        {"D SILVA O", {}},
        {"ZZ", {}},
        {"5", {13}},
        {"N 5", {13}},
        {"BONIFÁCIO", {13}},
        {"BONIFACIO JOSÉ", {13}},
    };
    // Checked under three orders without sorting; each case expects a single code or none.
    for (const auto &[busca, esperados] : casos)
        for (const char *ordem : {"", "codigo", "nome"})
            EXPECT_EQ(codigos(filtrobuscacli(padraobusca(QString::fromUtf8(busca))),
                              QString::fromLatin1(ordem)),
                      esperados)
                << busca << " " << ordem;
    // After 11 is renamed JOAO BATISTA, J SO stops matching and J BA matches, so the index follows
    // updates to the row.
    amb->banco().exec(QStringLiteral("UPDATE cliente SET nome = 'JOAO BATISTA' WHERE codigo = 11"));
    EXPECT_TRUE(codigos(filtrobuscacli(padraobusca(QStringLiteral("J SO")))).empty());
    EXPECT_EQ(codigos(filtrobuscacli(padraobusca(QStringLiteral("J BA")))), std::vector<int>{11});
}

TEST_P(Cadastro, WordsOfEveryScriptAreFoundAlikeWithAndWithoutTheWordIndex)
{
    // Vietnamese, Cyrillic and Chinese names, a name holding a literal asterisk, and JOSE followed
    // by a combining acute accent.
    amb->banco().exec(QString::fromUtf8(
        "insert into cliente (codigo,nome,cidade) values (20,'NGUYỄN VAN THI','HANOI'),"
        "(21,'NGUYEN VAN AN','HUE'),(22,'ПРИВЕТ МИР',null),(23,'中文 LTDA',null),"
        "(24,'A*B COMERCIO',null),(25,'JOSE\u0301 DA SILVA',null)"));
    const auto busca = [](const char *digitado) {
        return filtrobuscacli(padraobusca(QString::fromUtf8(digitado)));
    };
    // Builds a bare TEXTSEARCH on nome, quoted through literal, to check the function without the
    // asterisks padraobusca adds.
    const auto palavra = [](const char *p) -> QString {
        return QStringLiteral("TEXTSEARCH(") + literal(QString::fromUtf8(p)) +
               QStringLiteral(" IN nome)");
    };
    // Without an asterisk a word must match whole, so A alone finds nothing. A* finds every name
    // with a word starting with A, and A** finds only 24, whose name holds A*B. The combining
    // accent after JOSE does not stop it matching 11 or 25.
    const std::pair<QString, std::vector<int>> casos[] = {
        {busca("NGUYỄN VAN"), {20, 21}},
        {busca("NGUY"), {20, 21}},
        {busca("ПРИВЕТ"), {22}},
        {busca("中文"), {23}},
        {busca("中"), {23}},
        {palavra("nguyễn"), {20, 21}}, // Latin letters with and without accents, any case
        {palavra("привет"), {}},       // the others as written
        {palavra("A"), {}},
        {palavra("A*B"), {24}},
        {palavra("A*"), {12, 13, 21, 24}},
        {palavra("A**"), {24}},
        {palavra("JOSE"), {11, 25}},
        {palavra("JOSE\u0301"), {11, 25}},
        {palavra("SILVA"), {10, 25}},
    };
    // Runs every case under three orders and sorts the codes, since only the set found is checked.
    const auto confere = [&] {
        for (const auto &[filtro, esperados] : casos)
            for (const char *ordem : {"", "codigo", "nome"}) {
                std::vector<int> achados = codigos(filtro, QString::fromLatin1(ordem));
                std::sort(achados.begin(), achados.end());
                EXPECT_EQ(achados, esperados) << filtro.toStdString() << " " << ordem;
            }
    };
    confere();
    // An old database whose index has another layout is searched row by row, with the same answers.
    Database &db = amb->banco();
    // On SQLite the index has three triggers, suffixed _i, _u and _d; on the other engine it has
    // one trigger on cliente.
    const QString indice = textIndexName(*esquema::tabela(u"cliente"), GetParam());
    if (GetParam() == Engine::SQLite) {
        for (const char *gatilho : {"_i", "_u", "_d"})
            db.exec(QStringLiteral("DROP TRIGGER ") + indice + QLatin1String(gatilho));
    } else {
        db.exec(QStringLiteral("DROP TRIGGER ") + indice + QStringLiteral(" ON cliente"));
    }
    db.exec(QStringLiteral("DROP TABLE ") + indice);
    // cria reconnects, so the missing index is noticed before the same cases run again.
    amb->cria();
    confere();
}

TEST_P(Cadastro, ADatabaseWithoutTheWordIndexStillSearches)
{
    Database &db = amb->banco();
    const QString indice = textIndexName(*esquema::tabela(u"cliente"), GetParam());
    if (GetParam() == Engine::SQLite) {
        for (const char *gatilho : {"_i", "_u", "_d"})
            db.exec(QStringLiteral("DROP TRIGGER ") + indice + QLatin1String(gatilho));
        db.exec(QStringLiteral("DROP TABLE ") + indice);
    } else {
        db.exec(QStringLiteral("DROP TRIGGER ") + indice + QStringLiteral(" ON cliente"));
        db.exec(QStringLiteral("DROP TABLE ") + indice);
        // On PostgreSQL the trigger function is dropped too, so no part of the index is left.
        db.exec(QStringLiteral("DROP FUNCTION ") + indice + QStringLiteral("_f()"));
    }
    amb->cria(); // a new connection, which looks for the index afresh
    EXPECT_EQ(codigos(filtrobuscacli(padraobusca(QStringLiteral("MARIA SIL")))),
              std::vector<int>{10});
}

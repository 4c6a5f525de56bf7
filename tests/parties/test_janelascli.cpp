/*
 * Drives the party windows through simulated keys and clicks: the customer search, the filter
 * window, the party record and the service search. Each test gets a fresh SQLite environment from
 * the JanelasCli fixture: four parties, one employee, two services, sequence number 50, a fixed
 * clock and a web service on a closed port. Results are read from the tables in dm(), from the
 * database through banco(), and from the dialogs and messages recorded by the teste helpers.
 * TearDown checks that no answer queued with the teste helpers is left pending.
 */
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "parties/ubuscacli.h"
#include "parties/ubuscaserv.h"
#include "parties/ucadcli.h"
#include "parties/ufiltrocli.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grade.h"
#include "suite/uservidorarquivos.h"
#include "tests/suite/fakewebservice.h"
#include "tests/support/ambiente.h"
#include "tests/support/escuta.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Makes a window the active one, so that focus moves send the events a user's would.
void ativa(QWidget *w)
{
    w->show();
    w->activateWindow();
    // The active window is also set directly, so the focus checks do not depend on the window
    // system granting activation.
    QApplication::setActiveWindow(w);
}

// Every test below runs on this fixture, with fresh data and settings built in SetUp and undone in
// TearDown.
class JanelasCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        teste::limpaDialogos();
        // The registration date of a new record, 20/05/2024, comes from this fixed clock.
        fixarelogio(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        // With sequence number 50, the first party saved gets code 51, which several tests read
        // through nomeDe(51).
        amb->executa(
            QStringLiteral("insert into sistema (filial,CLI_Numero_sequencial) values (1,50)"));
        // Party 11 is customer and supplier with alert=true, and party 12 is only a supplier, so
        // "cliente=true" leaves three rows. Party 10's CPF is the one the duplicate tests type
        // again. Party 12's trade name MARIA SIL matters to the word search.
        amb->executa(
            QStringLiteral("insert into cliente "
                           "(codigo,nome,fantasia,cnpj,ie,uf,cliente,fornecedor,alerta) values "
                           "(10,'MARCOS LIMA',null,'111.444.777-35',null,'SP',true,false,false),"
                           "(11,'MARIA DE SOUZA','MARIA SILVEIRA',null,null,'SP',true,true,true),"
                           "(12,'JOSE SILVA','MARIA SIL',null,null,'PR',false,true,false),"
                           "(13,'PEDRO ALVES',null,'529.982.247-25',null,'RJ',true,false,false)"));
        // Employee 1, ADM, is the session user below and the representative that code 1 finds.
        amb->executa(QStringLiteral(
            "insert into funcion (codigo,nome,codenome,senha) values (1,'ADM','ADM','1')"));
        amb->executa(QStringLiteral("insert into acessos (codigo,acesso) values (1,200),(1,100)"));
        // Services 1 and 2 are the only ones, so any other code names no service.
        amb->executa(
            QStringLiteral("insert into servicos (codigo,descricao,valor,grupo,subgrupo) values "
                           "(1,'FRETE CAPITAL',15,'ENTREGA','CAPITAL'),"
                           "(2,'TELE ENTREGA',8,'TAXAS','TAXA DE ENTREGA')"));
        amb->cria();
        // The session is replaced before setting the user, so nothing from a previous test carries
        // over.
        sessao() = Tsessao();
        sessao().quementrou = 1;
        // A web service nobody answers: every look-up leaves the window as it was.
        qputenv("TESOREL_WEBSERVICE_HOST", "127.0.0.1");
        qputenv("TESOREL_WEBSERVICE_PORTA", QByteArray::number(teste::portaFechada()));
    }
    void TearDown() override
    {
        EXPECT_EQ(teste::respostasPendentes(), 0);
        qunsetenv("TESOREL_WEBSERVICE_HOST");
        qunsetenv("TESOREL_WEBSERVICE_PORTA");
        soltarelogio();
    }

    Database &banco() { return amb->banco(); }
    // Reads from the database, not through dm()'s tables, so it shows what a save actually wrote.
    QString nomeDe(int codigo)
    {
        return banco()
            .scalar(QStringLiteral("SELECT nome FROM cliente WHERE codigo=?"), {codigo})
            .toString();
    }

    // Rebuilt in each SetUp; banco() dereferences it, so it is only usable once SetUp has run.
    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

TEST_F(JanelasCli, SearchPositionsByNameThenFiltersByWords)
{
    Tfrmbuscacli f;
    // Set before show, so the caller's restriction holds from the start: three of the four
    // parties.
    f.filtro = QStringLiteral("cliente=true");
    f.show();
    Tabela *t = dm().tblcliente;
    EXPECT_EQ(t->recordCount(), 3);
    // "mar" is upper-cased into edtbusca and positions on the first name beginning MAR, with the
    // filter untouched.
    teste::digita(f.dbgridforn, QStringLiteral("mar"));
    EXPECT_EQ(f.edtbusca->text(), QStringLiteral("MAR"));
    EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("MARCOS LIMA"));
    EXPECT_EQ(t->filter(), QStringLiteral("cliente=true")); // positioned, not filtered
    EXPECT_EQ(f.detalhes.at(1)->text(), QStringLiteral("MARCOS LIMA"));

    // With "MARIA SIL" the search filters instead: each word gets a trailing * and filtrobuscacli
    // builds the condition. That condition replaces the caller's cliente=true, which is why the
    // supplier JOSE SILVA is listed.
    teste::digita(f.dbgridforn, QStringLiteral("ia sil"));
    EXPECT_EQ(t->filter(), filtrobuscacli(QStringLiteral("MARIA* SIL*")));
    EXPECT_EQ(t->recordCount(), 2); // a trade name, and a name with both words in one column
    QStringList nomes;
    for (t->first(); !t->eof(); t->next())
        nomes << t->text(QStringLiteral("nome"));
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("JOSE SILVA"), QStringLiteral("MARIA DE SOUZA")}));

    // Erasing the whole text removes every filter, the caller's too.
    for (int i = 0; i < 10; ++i)
        teste::enviaTecla(f.dbgridforn, Qt::Key_Backspace);
    // Ten backspaces are more than the nine characters of "MARIA SIL", so the box ends empty.
    EXPECT_EQ(f.edtbusca->text(), QString());
    EXPECT_FALSE(t->filtered());
    EXPECT_EQ(t->recordCount(), 4);

    // F7/F8/F9 order; F12 clears the text.
    teste::enviaTecla(f.dbgridforn, Qt::Key_F7);
    // F7's order has no index name; F9's is cnpj.
    EXPECT_EQ(t->indexName(), QString());
    teste::enviaTecla(f.dbgridforn, Qt::Key_F9);
    EXPECT_EQ(t->indexName(), QStringLiteral("cnpj"));

    // Esc rejects and leaves no current record: recNo 0 and an empty codigo.
    teste::enviaTecla(f.dbgridforn, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(t->recNo(), 0);
    EXPECT_EQ(t->text(QStringLiteral("codigo")), QString());
}

TEST_F(JanelasCli, OkOnAPartyWithAnAlertShowsItsNote)
{
    // The alert's note is the text file obscli_<code>.txt in the data folder's documentos, here
    // for party 11, which has alert=true.
    ASSERT_TRUE(gravatexto(QStringLiteral("Só vende à vista"),
                           pastadados() + QStringLiteral("\\documentos"),
                           QStringLiteral("obscli_11.txt")));
    Tfrmbuscacli f;
    f.show();
    teste::digita(f.dbgridforn, QStringLiteral("maria"));
    QString nota, nome;
    // Runs when the alert dialog opens: reads the memo and the second line edit, then closes it
    // with Esc.
    teste::responde([&](QWidget *w) {
        nota = w->findChild<QPlainTextEdit *>(QStringLiteral("memo"))->toPlainText();
        nome = w->findChildren<QLineEdit *>().value(1)->text();
        teste::enviaTecla(w, Qt::Key_Escape);
    });
    // Return accepts; the alert is shown before this returns, and the table stays on party 11.
    teste::enviaTecla(f.dbgridforn, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(teste::dialogosVistos().value(0).titulo, QStringLiteral("Alerta"));
    EXPECT_EQ(nome, QStringLiteral("MARIA DE SOUZA"));
    EXPECT_EQ(nota, QStringLiteral("Só vende à vista\n"));
    EXPECT_EQ(dm().tblcliente->text(QStringLiteral("codigo")), QStringLiteral("11"));
}

TEST_F(JanelasCli, FilterWindowBuildsItsConditionAndItsKeys)
{
    Tfrmbuscacli busca;
    busca.show();
    teste::responde(
        [](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btaplicar"))->click(); });
    teste::enviaTecla(busca.dbgridforn, Qt::Key_F10);
    EXPECT_EQ(dm().tblcliente->filter(), QStringLiteral("codigo>0 "));
    EXPECT_EQ(dm().tblcliente->recordCount(), 4);

    Tfrmfiltro f;
    ativa(&f);
    // The quote is dropped and the letters upper-cased, so ma"r becomes MAR.
    teste::digita(f.edtnome, QStringLiteral("ma\"r"));
    EXPECT_EQ(f.edtnome->text(), QStringLiteral("MAR"));
    teste::enviaTecla(f.edtnome, Qt::Key_F3);
    teste::enviaTecla(f.edtnome, Qt::Key_F6);
    f.edtcod_representante->setFocus();
    // Return looks up code 1, fills the name ADM and moves focus to edtbusca; the condition below
    // uses 1.
    teste::digita(f.edtcod_representante, QStringLiteral("1x"));
    teste::enviaTecla(f.edtcod_representante, Qt::Key_Return);
    EXPECT_EQ(f.edtnome_representante->text(), QStringLiteral("ADM"));
    EXPECT_EQ(f.focusWidget(), f.edtbusca);
    f.btaplicar->click();
    // Each part is appended as " and ..." after the base "codigo>0 ", hence the double space.
    EXPECT_EQ(dm().tblcliente->filter(),
              QStringLiteral(
                  "codigo>0  and dobra(nome) like 'MAR%' and codigo_representante=1 and cliente<>true "
                  "and fornecedor=true"));

    Tfrmfiltro g;
    ativa(&g);
    // Code 9 names no employee: the message is answered with Return and the code box is emptied.
    teste::digita(g.edtcod_representante, QStringLiteral("9"));
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(g.edtcod_representante, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas().last(),
              QStringLiteral("O cadastro solicitado não foi encontrado !"));
    EXPECT_EQ(g.edtcod_representante->text(), QString());
}

TEST_F(JanelasCli, NewPartyGetsTheNextNumberAndAValidCardCode)
{
    Tfrmcadcli f;
    ativa(&f);
    // A new record hides the contacts page until it is saved, starts in the document search box,
    // and has the customer, supplier and service boxes ticked.
    EXPECT_FALSE(f.pgc->isVisible());
    EXPECT_EQ(f.focusWidget(), f.edtbuscacnpj);
    EXPECT_TRUE(f.cbcliente->isChecked() && f.cbfornece->isChecked() && f.cbserv->isChecked());

    // An unreachable web service: the search leaves the boxes as they were, within its time-out.
    QElapsedTimer relogio;
    relogio.start();
    teste::digita(f.edtbuscacnpj, QStringLiteral("935.411.347-80"));
    teste::enviaTecla(f.edtbuscacnpj, Qt::Key_Return);
    // A failed look-up must give up within this bound; the typed document is still copied to
    // edtcnpj and focus moves on to the name.
    EXPECT_LT(relogio.elapsed(), 5500);
    EXPECT_EQ(f.edtnome->text(), QString());
    EXPECT_EQ(f.edtcnpj->text(), QStringLiteral("935.411.347-80"));
    EXPECT_EQ(f.focusWidget(), f.edtnome);

    // The name is upper-cased; the apostrophes in name and address are written and read back
    // unchanged, as the queries below check.
    teste::digita(f.edtnome, QStringLiteral("d'ávila ltda"));
    f.edtendereco->setText(QStringLiteral("RUA D'AJUDA"));
    f.edtcep->setText(QStringLiteral("80010-000"));
    f.btbuscacep->click(); // nothing answers: nothing changes
    EXPECT_EQ(f.edtendereco->text(), QStringLiteral("RUA D'AJUDA"));
    f.edtlimite->setFocus();
    // "1.5" is read as 1.5 and shown through formatavalor once the box is left.
    teste::digita(f.edtlimite, QStringLiteral("1.5"));
    teste::enviaTecla(f.edtlimite, Qt::Key_Return); // leaving: formatted, and the limit is ticked
    EXPECT_EQ(f.edtlimite->text(), formatavalor(1.5));
    EXPECT_TRUE(f.cblimite->isChecked());
    EXPECT_EQ(f.edtdtcad->text(), QStringLiteral("20/05/2024"));
    f.edtobs->setPlainText(QStringLiteral("primeira compra"));

    // The first save takes 51 from the sequence, clears novo, raises no message and shows the
    // contacts page.
    f.btsalva->click();
    EXPECT_TRUE(teste::mensagensVistas().isEmpty());
    EXPECT_EQ(f.edtcodigo->text(), QStringLiteral("51"));
    EXPECT_FALSE(f.novo);
    EXPECT_TRUE(f.pgc->isVisible());
    EXPECT_EQ(nomeDe(51), QStringLiteral("D'ÁVILA LTDA"));
    // The stored id must begin with 5401 and pass validagtin.
    const QString id =
        banco().scalar(QStringLiteral("SELECT id FROM cliente WHERE codigo=51")).toString();
    EXPECT_TRUE(id.startsWith(QStringLiteral("5401")));
    EXPECT_TRUE(validagtin(id));
    // The birth date was never typed, and it is stored as NULL.
    EXPECT_TRUE(
        banco().scalar(QStringLiteral("SELECT dtnascim FROM cliente WHERE codigo=51")).isNull());
    EXPECT_EQ(
        banco().scalar(QStringLiteral("SELECT endereco FROM cliente WHERE codigo=51")).toString(),
        QStringLiteral("RUA D'AJUDA"));

    // Contacts can now be added: a phone without a name will do; neither will not.
    f.btnovo->click();
    teste::digita(f.edtfonecontato, QStringLiteral("9999-0000"));
    // A phone alone is enough for a contact row in cliente1.
    f.Btsalvacontato->click();
    EXPECT_EQ(dm().tblcliente1->recordCount(), 1);
    f.btnovo->click();
    // With neither name nor phone, the save is refused with a message, and cliente1 still holds
    // one row for 51.
    teste::respondeTeclas({Qt::Key_Return});
    f.Btsalvacontato->click();
    EXPECT_EQ(teste::mensagensVistas().last(),
              QStringLiteral("Falta dados para salvar o registro !!"));
    EXPECT_EQ(
        banco().scalar(QStringLiteral("SELECT count(*) FROM cliente1 WHERE codigo=51")).toInt(), 1);

    // A later save is an update of the same row.
    f.edtnome->setText(QStringLiteral("D'ÁVILA E FILHOS"));
    f.btsalva->click();
    EXPECT_EQ(nomeDe(51), QStringLiteral("D'ÁVILA E FILHOS"));
    // Five rows: the four from SetUp plus 51, so the second save inserted nothing.
    EXPECT_EQ(banco().scalar(QStringLiteral("SELECT count(*) FROM cliente")).toInt(), 5);
}

TEST_F(JanelasCli, ADuplicateCpfUpdatesTheOtherPartyWhenConfirmed)
{
    {
        Tfrmcadcli f;
        ativa(&f);
        f.edtnome->setText(QStringLiteral("MARCOS LIMA FILHO"));
        f.edtcnpj->setText(QStringLiteral("111.444.777-35"));
        teste::respondeTeclas({Qt::Key_Escape}); // "No": nothing written
        f.btsalva->click();
        EXPECT_EQ(teste::mensagensVistas().last(),
                  QStringLiteral("Cliente já cadastrado. Atualizar dados ?!"));
        EXPECT_EQ(nomeDe(10), QStringLiteral("MARCOS LIMA"));
        teste::respondeTeclas({Qt::Key_Return}); // "Yes"
        // After "Yes" the window takes party 10's code and the data go to row 10.
        f.btsalva->click();
        EXPECT_EQ(f.edtcodigo->text(), QStringLiteral("10"));
    }
    // The CPF still appears in only one row.
    EXPECT_EQ(
        banco()
            .scalar(QStringLiteral("SELECT count(*) FROM cliente WHERE cnpj='111.444.777-35'"))
            .toInt(),
        1);
    EXPECT_EQ(nomeDe(10), QStringLiteral("MARCOS LIMA FILHO"));

    // Editing party 13 and typing party 10's CPF: 10 takes the data, 13 stays as it was.
    Tabela *t = dm().tblcliente;
    // With novo false, the record window shows the table's current row, so locating 13 first
    // chooses what it edits.
    ASSERT_TRUE(t->locate(QStringLiteral("codigo"), 13));
    Tfrmcadcli e;
    e.novo = false;
    ativa(&e);
    EXPECT_EQ(e.edtnome->text(), QStringLiteral("PEDRO ALVES"));
    EXPECT_EQ(e.edtnome->selectedText(), QStringLiteral("PEDRO ALVES")); // typing replaces it
    e.edtnome->setText(QStringLiteral("OUTRO NOME"));
    e.edtcnpj->setText(QStringLiteral("111.444.777-35"));
    // "Yes" to the duplicate: the typed data go to party 10 and the window closes accepted, while
    // row 13 keeps its name.
    teste::respondeTeclas({Qt::Key_Return});
    e.btsalva->click();
    EXPECT_EQ(e.result(), QDialog::Accepted);
    EXPECT_EQ(nomeDe(10), QStringLiteral("OUTRO NOME"));
    EXPECT_EQ(nomeDe(13), QStringLiteral("PEDRO ALVES"));
}

TEST_F(JanelasCli, DocumentAndStateRegistrationAreCheckedOnLeaving)
{
    Tfrmcadcli f;
    ativa(&f);
    f.edtcnpj->setFocus();
    // Twelve digits are refused on leaving; the message is answered and the box emptied.
    teste::digita(f.edtcnpj, QStringLiteral("123456789012"));
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.edtcnpj, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas().value(0), QStringLiteral("CNPJ / CPF inválido !!"));
    EXPECT_EQ(f.edtcnpj->text(), QString());

    // A person: the box holds the RG, whatever it is.
    f.edtcnpj->setText(QStringLiteral("111.444.777-35"));
    f.edtie->setFocus();
    teste::digita(f.edtie, QStringLiteral("12.345.678-X"));
    teste::enviaTecla(f.edtie, Qt::Key_Return);
    EXPECT_EQ(f.edtie->text(), QStringLiteral("12.345.678-X"));
    // Only the earlier document message was seen, so the RG raised no dialog.
    EXPECT_EQ(teste::dialogosVistos().size(), 1);

    // A company: checked against its state, and written with the state's mask.
    f.edtcnpj->setText(QStringLiteral("11.222.333/0001-81"));
    f.edtuf->setText(QStringLiteral("SP"));
    f.edtie->setFocus();
    f.edtie->setText(QStringLiteral("110042490114"));
    teste::enviaTecla(f.edtie, Qt::Key_Return);
    EXPECT_EQ(f.edtie->text(), QStringLiteral("110.042.490.114"));
    f.edtie->setFocus();
    f.edtie->setText(QStringLiteral("110042490115"));
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.edtie, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas().last(),
              QStringLiteral("Inscrição estadual inválida para a UF !"));
    EXPECT_EQ(f.edtie->text(), QString());

    // The alphanumeric CNPJ is a CNPJ.
    f.edtcnpj->setFocus();
    // Letters are upper-cased and masked in place of digits: 12abc34501de35 becomes
    // 12.ABC.345/01DE-35.
    f.edtcnpj->setText(QStringLiteral("12abc34501de35"));
    teste::enviaTecla(f.edtcnpj, Qt::Key_Return);
    EXPECT_EQ(f.edtcnpj->text(), QStringLiteral("12.ABC.345/01DE-35"));
}

TEST_F(JanelasCli, WithTheWebServiceItsAnswerFillsTheBoxes)
{
    teste::FakeWebService ws;
    // Registers one answer for the CNPJ; the name keeps <, & and > as given.
    ws.cadastra({QStringLiteral("77"), QStringLiteral("11222333000181"),
                 QStringLiteral("EMPRESA <&> LTDA"), QStringLiteral("EMPRESA"),
                 QStringLiteral("AV BRASIL"), QStringLiteral("100"), QString(),
                 QStringLiteral("CENTRO"), QStringLiteral("SAO PAULO"), QStringLiteral("SP"),
                 QStringLiteral("01001-000"), QStringLiteral("1133334444"),
                 QStringLiteral("110042490114")});
    Tfrmcadcli f;
    ativa(&f);
    // The masked search text finds the answer, which fills the name, the document and the state
    // registration, the last masked for SP.
    teste::digita(f.edtbuscacnpj, QStringLiteral("11.222.333/0001-81"));
    teste::enviaTecla(f.edtbuscacnpj, Qt::Key_Return);
    EXPECT_EQ(f.edtnome->text(), QStringLiteral("EMPRESA <&> LTDA"));
    EXPECT_EQ(f.edtie->text(), QStringLiteral("110.042.490.114"));
    EXPECT_EQ(f.edtcnpj->text(), QStringLiteral("11.222.333/0001-81"));
    // The save writes the name with those characters untouched, under code 51.
    f.btsalva->click();
    EXPECT_EQ(nomeDe(51), QStringLiteral("EMPRESA <&> LTDA"));
}

TEST_F(JanelasCli, ServiceSearchAndTheServiceBox)
{
    {
        Tfrmbuscaserv s;
        s.show();
        Tabela *t = dm().tblservicos;
        // One word positions on FRETE CAPITAL without filtering.
        teste::digita(s.dbgridserv, QStringLiteral("fre"));
        EXPECT_EQ(t->text(QStringLiteral("descricao")), QStringLiteral("FRETE CAPITAL"));
        EXPECT_FALSE(t->filtered());
        // F12 clears the text before the two-word search, which filters through filtrobuscaserv
        // and leaves one service.
        teste::enviaTecla(s.dbgridserv, Qt::Key_F12);
        teste::digita(s.dbgridserv, QStringLiteral("taxa ent"));
        EXPECT_EQ(t->filter(), filtrobuscaserv(QStringLiteral("TAXA* ENT*")));
        EXPECT_EQ(t->recordCount(), 1);
        // F12 again removes the filter and the text.
        teste::enviaTecla(s.dbgridserv, Qt::Key_F12);
        EXPECT_FALSE(t->filtered());
        EXPECT_EQ(s.edtbusca->text(), QString());
    }
    Tfrmcadcli f;
    ativa(&f);
    f.edtservico->setFocus();
    // "0" opens the service window; leaving it with Esc changes nothing and says nothing.
    teste::respondeTeclas({Qt::Key_Escape});
    teste::digita(f.edtservico, QStringLiteral("0"));
    teste::enviaTecla(f.edtservico, Qt::Key_Return);
    // Only the service window opened, and cbserv keeps the new record's tick.
    ASSERT_EQ(teste::dialogosVistos().size(), 1);
    EXPECT_EQ(teste::dialogosVistos().first().classe, QStringLiteral("Tfrmbuscaserv"));
    EXPECT_EQ(f.edtservico->text(), QString());
    EXPECT_TRUE(f.cbserv->isChecked());
    // A code that names no service is refused and empties the boxes.
    teste::respondeTeclas({Qt::Key_Return});
    teste::digita(f.edtservico, QStringLiteral("9"));
    teste::enviaTecla(f.edtservico, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas().last(),
              QStringLiteral("O cadastro solicitado não foi encontrado !"));
    EXPECT_EQ(f.edtservico->text(), QString());
    // Besides the message, a refused code unticks cbserv.
    EXPECT_FALSE(f.cbserv->isChecked());
    f.edtservico->setFocus();
    // Code 2 fills description and value and ticks cbserv again.
    teste::digita(f.edtservico, QStringLiteral("2"));
    teste::enviaTecla(f.edtservico, Qt::Key_Return);
    EXPECT_EQ(f.edtdescserv->text(), QStringLiteral("TELE ENTREGA"));
    EXPECT_EQ(f.edtvalor->text(), formatavalor(8));
    EXPECT_TRUE(f.cbserv->isChecked());
    // F7, even with focus in the name box, unticks cbserv.
    teste::enviaTecla(f.edtnome, Qt::Key_F7);
    EXPECT_FALSE(f.cbserv->isChecked());
}

TEST_F(JanelasCli, PastedTextObeysTheBoxRules)
{
    Tfrmcadcli f;
    ativa(&f);
    QString longo;
    // 216 characters of a name with quotes and accents, far over the box's length.
    while (longo.size() < 216)
        longo += QStringLiteral("joão \"da\" silva ");
    longo.truncate(216);
    QGuiApplication::clipboard()->setText(longo);
    f.edtnome->setFocus();
    // Ctrl+V goes through the box's rules: 80 characters, upper case, no quotes.
    teste::enviaTecla(&f, Qt::Key_V, Qt::ControlModifier);
    const QString nome = f.edtnome->text();
    EXPECT_EQ(nome.size(), 80);
    EXPECT_EQ(nome, nome.toUpper());
    EXPECT_FALSE(nome.contains(QLatin1Char('"')));
    EXPECT_TRUE(nome.startsWith(QStringLiteral("JOÃO DA SILVA JOÃO")));

    QGuiApplication::clipboard()->setText(QStringLiteral("12a-3"));
    f.edtnumero->setFocus();
    // Shift+Insert pastes too; the number box keeps only digits, so "12a-3" becomes 123.
    teste::enviaTecla(&f, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(f.edtnumero->text(), QStringLiteral("123"));

    // The save stores exactly the name the box ended with.
    f.btsalva->click();
    EXPECT_EQ(nomeDe(51), nome);
}

TEST_F(JanelasCli, FunctionKeysTypedInTheNoteStayThere)
{
    Tfrmcadcli f;
    ativa(&f);
    const QList<QCheckBox *> marcas = {f.cblimite, f.cbbloqueio, f.cbcliente, f.cbfornece,
                                       f.cbserv};
    QList<bool> antes;
    for (QCheckBox *c : marcas)
        antes << c->isChecked();
    f.edtobs->setFocus();
    // These keys act on the window elsewhere; with the note focused, none may toggle a box or
    // close the window.
    for (int k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7})
        teste::enviaTecla(&f, k);
    teste::digita(&f, QStringLiteral("paga em dia"));
    for (int i = 0; i < marcas.size(); ++i)
        EXPECT_EQ(marcas.at(i)->isChecked(), antes.at(i)) << marcas.at(i)->text().toStdString();
    EXPECT_EQ(f.edtobs->toPlainText(), QStringLiteral("paga em dia"));
    EXPECT_TRUE(f.isVisible());

    // Ctrl+A is "CTRL+A - Lembrete" there too: the note is not selected, so typing goes on.
    EXPECT_FALSE(f.cbalerta->isChecked());
    // Ctrl+A ticks cbalerta instead of selecting; had it selected the note, ", sempre" would
    // replace the text.
    teste::enviaTecla(&f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(f.cbalerta->isChecked());
    teste::digita(&f, QStringLiteral(", sempre"));
    EXPECT_EQ(f.edtobs->toPlainText(), QStringLiteral("paga em dia, sempre"));
}

TEST_F(JanelasCli, ARefusedKeyLeavesTheSelectedTextAlone)
{
    Tfrmcadcli f;
    ativa(&f);
    f.edtnumero->setText(QStringLiteral("123"));
    f.edtnome->setText(QStringLiteral("LOJA"));
    // Each pair is a box and a key it refuses: a letter and a quote in the number box, and a quote
    // in the name box.
    for (auto [caixa, tecla] : {std::pair{f.edtnumero, "a"}, std::pair{f.edtnumero, "\""},
                                std::pair{f.edtnome, "\""}}) {
        const QString antes = caixa->text();
        caixa->setFocus();
        caixa->selectAll();
        teste::digita(&f, QString::fromLatin1(tecla));
        // The refused key must neither replace the selection nor drop it.
        EXPECT_EQ(caixa->text(), antes) << tecla;
        EXPECT_EQ(caixa->selectedText(), antes) << tecla;
    }
    // The last pair left edtnome focused with LOJA selected, so an accepted key replaces it: BAR.
    teste::digita(&f, QStringLiteral("bar"));
    EXPECT_EQ(f.edtnome->text(), QStringLiteral("BAR"));
}

// The registration comes before the state in the boxes' order: a company's is checked once the
// state is known (from the city or typed), and a save waits for a state it fits.
TEST_F(JanelasCli, ACompanysRegistrationIsCheckedOnceItsStateIsKnown)
{
    // The only city, SAO PAULO in SP, is what the typed city finds.
    amb->executa(QStringLiteral("insert into cidades (id,uf,codigo,cidade) values "
                                "('3550308','SP',1,'SAO PAULO')"));
    Tfrmcadcli f;
    ativa(&f);
    f.edtcnpj->setFocus();
    // Return after the CNPJ moves focus to edtie, the next box in the order.
    teste::digita(&f, QStringLiteral("11222333000181"));
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.edtie);
    teste::digita(&f, QStringLiteral("110042490114"));
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.edtie->text(), QStringLiteral("110042490114")); // waits for the state
    EXPECT_TRUE(teste::dialogosVistos().isEmpty());
    f.edtcidade->setFocus();
    // Choosing the city fills SP, which masks the waiting registration, without a dialog; then
    // focus moves to edtcnpj.
    teste::digita(&f, QStringLiteral("são paulo"));
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.edtuf->text(), QStringLiteral("SP"));
    EXPECT_EQ(f.edtie->text(), QStringLiteral("110.042.490.114"));
    EXPECT_EQ(f.focusWidget(), f.edtcnpj);
    EXPECT_TRUE(teste::dialogosVistos().isEmpty());

    // One that fits no state given is said when the state is typed, and kept to be mended.
    f.edtuf->clear();
    f.edtie->setFocus();
    f.edtie->setText(QStringLiteral("110042490115"));
    // With no state, leaving the box shows nothing.
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_TRUE(teste::dialogosVistos().isEmpty());
    f.edtuf->setFocus();
    // Typing the state checks the waiting registration: the message is answered, the value kept
    // and focus returned to edtie.
    teste::digita(&f, QStringLiteral("sp"));
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas().value(0),
              QStringLiteral("Inscrição estadual inválida para a UF !"));
    EXPECT_EQ(f.edtie->text(), QStringLiteral("110042490115"));
    EXPECT_EQ(f.focusWidget(), f.edtie);

    // Saved only with a state it fits.
    f.edtuf->clear();
    // A save with no state gives the same message as the second one, moves focus to edtuf and
    // assigns no code.
    teste::respondeTeclas({Qt::Key_Return});
    f.btsalva->click();
    EXPECT_EQ(teste::mensagensVistas().value(1),
              QStringLiteral("Inscrição estadual inválida para a UF !"));
    EXPECT_EQ(f.focusWidget(), f.edtuf);
    EXPECT_EQ(f.edtcodigo->text(), QString());
    // With a matching registration and state, the save writes the masked value.
    f.edtie->setText(QStringLiteral("110042490114"));
    f.edtuf->setText(QStringLiteral("SP"));
    f.btsalva->click();
    EXPECT_EQ(banco()
                  .scalar(QStringLiteral("SELECT ie FROM cliente WHERE cnpj='11.222.333/0001-81'"))
                  .toString(),
              QStringLiteral("110.042.490.114"));
}

TEST_F(JanelasCli, InTheCodeOrderATypedCodeFindsItsRow)
{
    {
        Tfrmbuscacli f;
        f.show();
        Tabela *t = dm().tblcliente;
        // In the code order, digits accumulate: "1" lands on 10, then "12" on 12, without any
        // filter.
        teste::enviaTecla(f.dbgridforn, Qt::Key_F7);
        teste::digita(f.dbgridforn, QStringLiteral("1"));
        EXPECT_EQ(t->text(QStringLiteral("codigo")), QStringLiteral("10"));
        teste::digita(f.dbgridforn, QStringLiteral("2"));
        EXPECT_EQ(t->text(QStringLiteral("codigo")), QStringLiteral("12"));
        EXPECT_FALSE(t->filtered()); // positioned, the list whole
        EXPECT_EQ(t->recordCount(), 4);
    }
    Tfrmbuscaserv s;
    s.show();
    Tabela *t = dm().tblservicos;
    teste::enviaTecla(s.dbgridserv, Qt::Key_F7);
    // The service search does the same: "2" lands on service 2.
    teste::digita(s.dbgridserv, QStringLiteral("2"));
    EXPECT_EQ(t->text(QStringLiteral("descricao")), QStringLiteral("TELE ENTREGA"));
    EXPECT_FALSE(t->filtered());
}

TEST_F(JanelasCli, AfterAServiceIsPickedTheNextBoxTakesWhatIsTyped)
{
    // Changed in the database, so the table is closed and reopened to read it before locating 10.
    amb->executa(QStringLiteral("UPDATE cliente SET limite=2200 WHERE codigo=10"));
    Tabela *t = dm().tblcliente;
    t->close();
    t->open();
    ASSERT_TRUE(t->locate(QStringLiteral("codigo"), 10));
    Tfrmcadcli f;
    f.novo = false;
    ativa(&f);
    // The 2200 limit is shown as 2.200,00.
    EXPECT_EQ(f.edtlimite->text().trimmed(), QStringLiteral("2.200,00"));

    // As a window manager does, the record gets the focus back only after the service window's
    // code has gone on (and moved to the next box).
    teste::reativacaoTardia(true);
    f.edtservico->setFocus();
    // The service window that "0" opens is given "tele" and Return, which picks TELE ENTREGA.
    teste::respondeTexto(QStringLiteral("tele"), {Qt::Key_Return});
    teste::digita(&f, QStringLiteral("0"));
    teste::enviaTecla(&f, Qt::Key_Return);
    // Right after Return the record is not yet active; qWaitFor waits for the late reactivation.
    EXPECT_NE(QApplication::activeWindow(), &f);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &f; }));
    EXPECT_EQ(f.edtdescserv->text(), QStringLiteral("TELE ENTREGA"));
    // When it returns, focus must already be in edtlimite, the box after the service, and typing
    // goes there.
    EXPECT_EQ(QApplication::focusWidget(), f.edtlimite);
    teste::digita(&f, QStringLiteral("150"));
    EXPECT_EQ(f.edtlimite->text(), QStringLiteral("150"));
    // Leaving formats 150 and ticks cblimite.
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.edtlimite->text(), formatavalor(150));
    EXPECT_TRUE(f.cblimite->isChecked());
}

TEST_F(JanelasCli, CancellingALookupChangesNothingAndSaysNothing)
{
    Tfrmfiltro g;
    ativa(&g);
    g.edtcod_representante->setFocus();
    // Code 1 fills ADM; both cancelled look-ups below must leave these two boxes as they are.
    teste::digita(&g, QStringLiteral("1"));
    teste::enviaTecla(&g, Qt::Key_Return);
    EXPECT_EQ(g.edtnome_representante->text(), QStringLiteral("ADM"));

    teste::respondeTeclas({Qt::Key_Escape}); // "..." then Esc in the employee window
    g.btrepresentante->click();
    // The filter window is made active again before the next focus steps.
    ativa(&g);
    g.edtcod_representante->setFocus();
    teste::respondeTeclas({Qt::Key_Escape}); // "0" then Esc
    teste::digita(&g, QStringLiteral("0"));
    teste::enviaTecla(&g, Qt::Key_Return);

    // Both ways opened the employee window and nothing else.
    ASSERT_EQ(teste::dialogosVistos().size(), 2);
    for (const auto &d : teste::dialogosVistos())
        EXPECT_EQ(d.classe, QStringLiteral("Tfrmbuscafunc"));
    EXPECT_EQ(g.edtcod_representante->text(), QStringLiteral("1"));
    EXPECT_EQ(g.edtnome_representante->text(), QStringLiteral("ADM"));
}

TEST_F(JanelasCli, YesToAnExistingCpfKeepsThatPartysNoteUnlessOneIsTyped)
{
    const QString docs = pastadados() + QStringLiteral("\\documentos");
    // Reads the file on each call, so every check sees what was last written.
    auto nota = [&docs] { return recebetexto(docs, QStringLiteral("obscli_10.txt")); };
    ASSERT_TRUE(
        gravatexto(QStringLiteral("Cobrar só à vista"), docs, QStringLiteral("obscli_10.txt")));
    {
        Tfrmcadcli f;
        ativa(&f);
        f.edtnome->setText(QStringLiteral("MARCOS LIMA FILHO"));
        f.edtcnpj->setText(QStringLiteral("111.444.777-35"));
        // "Yes" to party 10's CPF brings its note into the memo and leaves the file, with its
        // trailing \r\n, as it was.
        teste::respondeTeclas({Qt::Key_Return});
        f.btsalva->click();
        EXPECT_EQ(nomeDe(10), QStringLiteral("MARCOS LIMA FILHO"));
        EXPECT_EQ(nota(), QStringLiteral("Cobrar só à vista\r\n"));
        EXPECT_EQ(f.edtobs->toPlainText(), QStringLiteral("Cobrar só à vista"));
        f.btsalva->click(); // a later save writes the note it shows
        EXPECT_EQ(nota(), QStringLiteral("Cobrar só à vista\r\n"));
    }
    Tfrmcadcli f;
    ativa(&f);
    f.edtcnpj->setText(QStringLiteral("111.444.777-35"));
    f.edtobs->setFocus();
    // A note typed before the "Yes" replaces the stored one.
    teste::digita(&f, QStringLiteral("nova nota"));
    teste::respondeTeclas({Qt::Key_Return});
    f.btsalva->click();
    EXPECT_EQ(nota(), QStringLiteral("nova nota\r\n"));
}

TEST_F(JanelasCli, AfterANewPartyTheSearchKeepsTheCallersRestriction)
{
    Tfrmbuscacli f;
    f.filtro = QStringLiteral("cliente=true");
    f.show();
    Tabela *t = dm().tblcliente;
    // "pedro" positions on PEDRO ALVES within the cliente=true list.
    teste::digita(f.dbgridforn, QStringLiteral("pedro"));
    teste::responde([](QWidget *w) {
        // The window Insert opens is the record window; saving a new party keeps it open, so Esc
        // closes it.
        auto *cad = qobject_cast<Tfrmcadcli *>(w);
        ASSERT_NE(cad, nullptr);
        cad->edtnome->setText(QStringLiteral("ZULMIRA COSTA"));
        cad->btsalva->click(); // a new party: the window stays, on its contacts
        teste::enviaTecla(cad, Qt::Key_Escape);
    });
    teste::enviaTecla(f.dbgridforn, Qt::Key_Insert);
    // Afterwards the caller's filter and the name order are back, the search text is empty and the
    // table is on the new row.
    EXPECT_EQ(t->filter(), QStringLiteral("cliente=true"));
    EXPECT_TRUE(t->filtered());
    EXPECT_EQ(t->indexName(), QStringLiteral("nome"));
    EXPECT_EQ(t->recordCount(), 4); // the three customers and the new one; no supplier
    EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("ZULMIRA COSTA"));
    EXPECT_EQ(f.edtbusca->text(), QString());

    // Nothing saved: the list stays as it was, its search included.
    teste::digita(f.dbgridforn, QStringLiteral("mar"));
    const QString antes = t->text(QStringLiteral("nome"));
    teste::respondeTeclas({Qt::Key_Escape});
    // The window F2 opens is closed with Esc, so position, filter and text stay as they were.
    teste::enviaTecla(f.dbgridforn, Qt::Key_F2);
    EXPECT_EQ(t->filter(), QStringLiteral("cliente=true"));
    EXPECT_EQ(t->text(QStringLiteral("nome")), antes);
    EXPECT_EQ(f.edtbusca->text(), QStringLiteral("MAR"));
}

TEST_F(JanelasCli, AccentedLettersAreTypedIntoTheSearch)
{
    amb->executa(QStringLiteral("UPDATE cliente SET nome='JOÃO DA CONCEIÇÃO' WHERE codigo=13"));
    Tfrmbuscacli f;
    f.show();
    Tabela *t = dm().tblcliente;
    // Accented letters typed into the grid reach edtbusca upper-cased and still position on the
    // name.
    teste::digita(f.dbgridforn, QStringLiteral("joão"));
    EXPECT_EQ(f.edtbusca->text(), QStringLiteral("JOÃO"));
    EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("JOÃO DA CONCEIÇÃO"));
    teste::enviaTecla(f.dbgridforn, Qt::Key_F12);
    // After F12, CONCEIÇÃO, a word inside the name, leaves only party 13.
    teste::digita(f.dbgridforn, QStringLiteral("conceição"));
    EXPECT_EQ(f.edtbusca->text(), QStringLiteral("CONCEIÇÃO"));
    EXPECT_EQ(t->recordCount(), 1);
    EXPECT_EQ(t->text(QStringLiteral("codigo")), QStringLiteral("13"));
}

TEST_F(JanelasCli, ACityTypedWithItsAccentsIsFound)
{
    amb->executa(QStringLiteral("insert into cidades (id,uf,codigo,cidade) values "
                                "('3550308','SP',1,'SAO PAULO'),('5300108','DF',2,'BRASILIA')"));
    Tfrmcadcli f;
    ativa(&f);
    f.edtcidade->setFocus();
    // "são paulo" with its accent finds SAO PAULO; the box takes the stored spelling, SP fills the
    // state and focus moves to edtcnpj.
    teste::digita(&f, QStringLiteral("são paulo"));
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.edtcidade->text(), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(f.edtuf->text(), QStringLiteral("SP"));
    EXPECT_EQ(f.focusWidget(), f.edtcnpj);
}

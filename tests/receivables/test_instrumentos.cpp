/*
 * Checks the receivables instruments (promissory note, duplicata, instalment booklet with optional
 * Pix codes, customer history report) and the windows around a title: history line, notes, related
 * entries, the sale and the browser. Reports are written as PDF into the environment's folder and
 * read back as page text, through pdfinfo, or rendered with pdftoppm and scanned with zbarimg.
 * Windows are driven by queued answers and keystrokes from the modal support, and afterwards the
 * shown dialogs and messages are compared. Every print call reads the current row of dm().tblcr,
 * which lista() reopens with a filter. TearDown requires every queued answer to be used.
 */
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udmr.h"
#include "platform/core/terro.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "receivables/ucr.h"
#include "receivables/uhistoricocliente.h"
#include "receivables/uhistoricocr.h"
#include "receivables/uinstrumentoscr.h"
#include "receivables/ulancamentos.h"
#include "receivables/unotacr.h"
#include "receivables/uobsprod.h"
#include "receivables/uqrinstrumentos.h"
#include "receivables/ureceita.h"
#include "receivables/urecibocr.h"
#include "receivables/utitulocr.h"
#include "tests/support/ambiente.h"
#include "tests/support/modal.h"
#include "tests/support/pdf.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

const QDate dia0(2024, 5, 20);

// Shows the window and makes it the active one, so sent keys reach it and
// QApplication::focusWidget() means something.
void ativa(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
}

// Every blank run as one blank: what pdftotext lays out across columns or wrapped lines.
QString junto(const QStringList &paginas)
{
    return paginas.join(QLatin1Char(' ')).simplified();
}

// Whether the text holds the words, however the blanks between them were laid out (a caption and
// its value in boxes side by side may come out with none).
bool tem(const QString &texto, const QString &palavras)
{
    // Every whitespace character goes on both sides, so "Número.: 5101000000014" also matches
    // "Número.:5101000000014". The cost is that word boundaries are never checked.
    auto sem = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    return sem(texto).contains(sem(palavras));
}

// Ana (address and documents) and a customer with no address; title 1 of Ana issued on
// 05/03/2024, title 2 of the other, twelve instalments of one sale of Ana; the cash rows,
// expense and sale behind title 1.
class Instrumentos : public ::testing::Test {
protected:
    // Dialog records are cleared first, so dialogosVistos and mensagensVistas only show what this
    // test caused. The clock is frozen at 20/05/2024 16:40.
    void SetUp() override
    {
        teste::limpaDialogos();
        fixarelogio(QDateTime(dia0, QTime(16, 40, 0)));
        amb = std::make_unique<teste::Ambiente>(Engine::SQLite);
        // The company row supplies the creditor's trade name, legal name, CNPJ, state registration
        // and city printed on the note and the duplicata.
        amb->executa(QStringLiteral(
            "insert into sistema (fantasia,razao,endereco,nro,bairro,cidade,uf,cep,telefone,email,"
            "cnpj,ie,filial,movimento) values ('LOJA TESOREL','TESOREL COMERCIO LTDA',"
            "'RUA DAS FLORES','10','CENTRO','CURITIBA','PR','80010-000','(41) 3333-4444',"
            "'loja@tesorel.com.br','11.222.333/0001-81','1234567850',1,100)"));
        amb->executa(QStringLiteral(
            "insert into cliente (codigo,nome,endereco,numero,bairro,cidade,uf,cep,cnpj,ie,"
            "cliente,fornecedor) values (10,'ANA DA SILVA','RUA XV DE NOVEMBRO','0100','BATEL',"
            "'PONTA GROSSA','PR','84010-000','529.982.247-25','ISENTO',true,false),"
            "(11,'JOSE SEM ENDERECO',null,null,null,null,null,null,null,null,true,false)"));
        // Title 1 carries movimento 10, movimentocaixa 11 and sale 100 for the related-entries and
        // sale tests. Rates 3/2/5 are what the booklet prints as mora, fine and grace days. Title
        // 2 belongs to the customer with no address.
        amb->executa(QStringLiteral(
            "insert into cr (nro,codigo,nome,data,documento,vencimento,valor,jurop,multap,"
            "tolerancia,baixado,anulado,movimento,movimentocaixa,cupom) values "
            "(1,10,'ANA DA SILVA','2024-03-05','5101000000014','2024-04-05',1234.56,3,2,5,false,"
            "false,10,11,100),"
            "(2,11,'JOSE SEM ENDERECO','2024-03-05','D2','2024-04-05',50,3,2,5,false,false,0,0,"
            "null)"));
        // Twelve instalments, nro 20 to 31, each due on the 1st of a month from 01/06/2024.
        // documentos keeps their numbers in order, so documentos.at(0) belongs to nro 20.
        for (int i = 0; i < 12; ++i) {
            const int nro = 20 + i;
            documentos << documentocr(nro, 1);
            amb->executa(QStringLiteral("insert into cr (nro,codigo,nome,data,documento,vencimento,"
                                        "valor,jurop,multap,tolerancia,baixado,anulado) values "
                                        "(%1,10,'ANA DA SILVA','2024-05-01','%2',%3,100,3,2,5,"
                                        "false,false)")
                             .arg(nro)
                             .arg(documentos.last(), datasql(QDate(2024, 6, 1).addMonths(i))));
        }
        // Row 1 matches title 1 by movimento 10 and row 2 by movimentocaixa 11. Row 3 matches
        // neither, so the related-entries window must show rows 1 and 2 only.
        amb->executa(QStringLiteral(
            "insert into caixa (nro,data,descricao,entrada,movimento,movimentocaixa,id,origem) "
            "values (1,'2024-03-05','VENDA 100',100,10,10,60,'PDV'),"
            "(2,'2024-03-06','RECTO',50,12,11,30,'CR'),(3,'2024-03-06','OUTRA',5,13,13,1,'CX')"));
        // Only expense 1 shares movimento 10. Expense 2 must stay out.
        amb->executa(QStringLiteral(
            "insert into despesas (nro,data,descricao,valor,movimento,movimentocaixa) values "
            "(1,'2024-03-05','FRETE DA VENDA',12,10,10),(2,'2024-03-05','OUTRA',3,14,14)"));
        // Sale 100 with one item and one instalment, whose dup equals title 1's document. The sale
        // window shows these.
        amb->executa(
            QStringLiteral("insert into cupom (numero,codigo,data,hora,total,terminal) values "
                           "(100,10,'2024-03-05','09:00:00',1234.56,'CAIXA 01')"));
        amb->executa(QStringLiteral(
            "insert into cupom1 (numero,codigo,qtde,valor) values (100,1,1,1234.56)"));
        amb->executa(QStringLiteral("insert into cupom2 (numero,dup,venc,valor,forma) values "
                                    "(100,'5101000000014','2024-04-05',1234.56,'CREDIARIO')"));
        amb->cria();
        sessao() = Tsessao();
        sessao().quemfez = 2;
    }
    // A queued answer left over means a window the test expected never opened.
    void TearDown() override
    {
        EXPECT_EQ(teste::respostasPendentes(), 0);
        soltarelogio();
    }

    // The list as the browser leaves it: those titles, current the first.
    Tabela *lista(const QString &filtro)
    {
        // The table is closed before its index and filter change, then reopened and moved to its
        // first row, so the current title is the earliest due one that matches filtro.
        Tabela *cr = dm().tblcr;
        cr->close();
        cr->setIndexName(QStringLiteral("vencimento"));
        cr->setFilter(filtro);
        cr->setFiltered(true);
        cr->open();
        cr->first();
        return cr;
    }
    QString pdf(const Trelatorio &r, const QString &nome)
    {
        const QString arquivo = QDir(amb->pasta()).filePath(nome);
        // A failed write is reported with its error text. The path is still returned, so later
        // reads fail on their own.
        const auto saida = gravarelatoriopdf(r, arquivo);
        EXPECT_TRUE(saida.ok) << saida.error.toStdString();
        return arquivo;
    }
    QStringList historicos(int nro)
    {
        QStringList r;
        // The history texts of one title in rid order, which the expected lists follow.
        QSqlQuery q = amb->banco().exec(
            QStringLiteral("select descricao from cr1 where numero=%1 order by rid").arg(nro));
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    void previa()
    {
        // Queues the answer for the next window: it must be a print preview, and Escape closes it.
        // Each previewing call needs its own previa first.
        teste::responde([](QWidget *w) {
            EXPECT_NE(qobject_cast<QPrintPreviewDialog *>(w), nullptr);
            teste::enviaTecla(w, Qt::Key_Escape);
        });
    }

    std::unique_ptr<teste::Ambiente> amb;
    QStringList documentos;
};

} // namespace

TEST(DatasDosInstrumentos, InPortugueseWhateverTheMachinesLanguage)
{
    // An English default locale proves the spelled dates do not follow the machine's language.
    // Only EXPECTs come before the restore, so it always runs.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(dataporextenso(QDate(2024, 3, 5)), QStringLiteral("TERÇA-FEIRA, 5 DE MARÇO DE 2024"));
    EXPECT_EQ(dataporextenso(QDate(2024, 12, 29)),
              QStringLiteral("DOMINGO, 29 DE DEZEMBRO DE 2024"));
    // An invalid date gives empty text, both here and in datadaduplicata's month.
    EXPECT_EQ(dataporextenso(QDate()), QString());
    const Tdatadaduplicata d = datadaduplicata(QDate(2024, 3, 5));
    EXPECT_EQ(d.dia, QStringLiteral("05"));
    EXPECT_EQ(d.mes, QStringLiteral("Março"));
    EXPECT_EQ(d.ano, QStringLiteral("2024"));
    EXPECT_EQ(datadaduplicata(QDate()).mes, QString());
    QLocale::setDefault(QLocale::system());
}

TEST_F(Instrumentos, PromissoryNoteWithTheDueDateAndTheAmountInWords)
{
    // The note is built from title 1, the current row of a list filtered to nro=1.
    const QString t = junto(teste::paginasDoPdf(pdf(
        Tqrpromissoria(instrumentodotitulo(lista(QStringLiteral("nro=1"))), empresainstrumento()),
        QStringLiteral("promissoria.pdf"))));
    for (const QString &s : QStringList{
             QStringLiteral("NOTA PROMISSÓRIA"), QStringLiteral("LOJA TESOREL"),
             QStringLiteral("Data de emissão.: 05/03/2024"),
             QStringLiteral("Número.: 5101000000014"), QStringLiteral("Valor R$ 1.234,56"),
             QStringLiteral("Vencimento.: 05/04/2024"),
             QStringLiteral("(SEXTA-FEIRA, 5 DE ABRIL DE 2024)"),
             QStringLiteral("Que pagarei por esta única via de NOTA PROMISSÓRIA a TESOREL COMERCIO "
                            "LTDA"),
             QStringLiteral("CNPJ.: 11.222.333/0001-81"),
             QStringLiteral("de 12% a.a. e multa de 2% em caso de atraso, pagável na cidade de "
                            "CURITIBA"),
             QString(QStringLiteral("(") + valorextenso(1234.56) + QStringLiteral(")")),
             QStringLiteral("Nome / Razão Social.: ANA DA SILVA"),
             QStringLiteral("CPF / CNPJ.: 529.982.247-25"),
             QStringLiteral("Endereço.: RUA XV DE NOVEMBRO, 0100"),
             QStringLiteral("Bairro.: BATEL"), QStringLiteral("Cidade.: PONTA GROSSA"),
             QStringLiteral("Local de emissão.: CURITIBA"),
             QStringLiteral("Assinatura do emitente")})
        EXPECT_TRUE(tem(t, s)) << s.toStdString() << "\n" << t.toStdString();

    // A customer with no address: the lines are there, empty.
    const QStringList p = teste::paginasDoPdf(pdf(
        Tqrpromissoria(instrumentodotitulo(lista(QStringLiteral("nro=2"))), empresainstrumento()),
        QStringLiteral("promissoria2.pdf")));
    // The one page is read line by line, not through junto, because joining would merge the empty
    // address caption with the next line. viu keeps the check from passing when the caption is
    // absent.
    ASSERT_EQ(p.size(), 1);
    bool viu = false;
    for (const QString &l : p.first().split(QLatin1Char('\n')))
        if (l.contains(QStringLiteral("Endereço.:"))) {
            viu = true;
            EXPECT_EQ(l.trimmed(), QStringLiteral("Endereço.:"));
        }
    EXPECT_TRUE(viu);
}

TEST_F(Instrumentos, DuplicataTwoCopiesOnLetterWithTheIssueDateSpelled)
{
    const QString arquivo =
        pdf(Tqrduplicata(instrumentodotitulo(lista(QStringLiteral("nro=1"))), empresainstrumento()),
            QStringLiteral("duplicata.pdf"));
    // pdfinfo's page size line shows the duplicata prints on US letter.
    EXPECT_TRUE(teste::ferramenta(QStringLiteral("pdfinfo"), {arquivo})
                    .contains(QStringLiteral("612 x 792 pts (letter)")));
    const QStringList p = teste::paginasDoPdf(arquivo);
    ASSERT_EQ(p.size(), 1);
    const QString t = junto(p);
    // Two copies on one page, so the heading and the spelled issue date each appear exactly twice.
    EXPECT_EQ(t.count(QStringLiteral("DUPLICATA Nº")), 2);
    EXPECT_EQ(t.count(QRegularExpression(QStringLiteral("05 MÊS DE Março DE 2024"))), 2)
        << t.toStdString();
    for (const QString &s : QStringList{
             QStringLiteral("Data de Emissão : 05/03/2024"),
             QStringLiteral("CNPJ nº 11.222.333/0001-81"),
             QStringLiteral("Inscrição Estadual nº 1234567850"),
             QStringLiteral("NOME DO SACADO: ANA DA SILVA"),
             QStringLiteral("ENDEREÇO..............: RUA XV DE NOVEMBRO, 0100"),
             QStringLiteral("CEP..........................: 84010-000"),
             QStringLiteral("PRAÇA DE PGTO....: PONTA GROSSA"),
             QStringLiteral("INSC.EST./RG Nº: ISENTO"), valorextenso(1234.56),
             QStringLiteral("conforme duplicata de igual número, pagável à TESOREL COMERCIO LTDA"),
             QStringLiteral("que pagarei(emos) à TESOREL COMERCIO LTDA"),
             QStringLiteral("EM______/______/_________"), QStringLiteral("Assinatura do sacado")})
        EXPECT_TRUE(tem(t, s)) << s.toStdString() << "\n" << t.toStdString();
}

// Twelve instalments: twelve bands, each a stub and a coupon whose bar codes a reader decodes.
TEST_F(Instrumentos, BookletOfTwelveInstalmentsHasTwelveReadableBands)
{
    const QString arquivo =
        pdf(Tqrcarne(lista(QStringLiteral("codigo=10 and nro>=20")), empresainstrumento()),
            QStringLiteral("carne.pdf"));
    const QString t = junto(teste::paginasDoPdf(arquivo));
    // 24 = twelve bands × a stub and a coupon, each with its own invoice caption.
    EXPECT_EQ(t.count(QStringLiteral("Fatura Nr.")), 24);
    EXPECT_EQ(t.count(QStringLiteral("Observações / Informações")), 24);
    // contains, not tem, so the spacing must match after blanks are collapsed.
    EXPECT_TRUE(t.contains(QStringLiteral("Mora % 3,00 Multa % 2,00 Tolerância 5 dias")))
        << t.toStdString();
    EXPECT_TRUE(tem(t, QStringLiteral("Vencimento 01/06/2024")));
    EXPECT_TRUE(tem(t, QStringLiteral("Valor R$ 100,00")));

    const QString prefixo = QDir(amb->pasta()).filePath(QStringLiteral("carne"));
    // Every page becomes a grey PNG at 200 dpi named after the carne prefix. entryList sorts them
    // by name, so imagens.first() is page 1.
    teste::ferramenta(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                       QStringLiteral("-gray"), arquivo, prefixo});
    const QStringList imagens =
        QDir(amb->pasta()).entryList({QStringLiteral("carne*.png")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(imagens.isEmpty());
    QStringList lidos;
    for (const QString &img : imagens)
        lidos += teste::ferramenta(QStringLiteral("zbarimg"),
                                   {QStringLiteral("-q"), QStringLiteral("--raw"),
                                    QDir(amb->pasta()).filePath(img)})
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The reader tells a symbol once per picture: the stub and coupon of a band are one reading.
    EXPECT_EQ(lidos.size(), 12);
    // Every instalment's document is read at least once and nothing else is read.
    EXPECT_EQ(QSet<QString>(lidos.begin(), lidos.end()),
              QSet<QString>(documentos.begin(), documentos.end()));
    // The stubs alone (the left 84 mm of the first page) are read as well.
    const QImage pagina(QDir(amb->pasta()).filePath(imagens.first()));
    const QString canhotos = QDir(amb->pasta()).filePath(QStringLiteral("canhotos.png"));
    // The crop keeps the left 84/210 of the page width, the stub column. The expected 4 means the
    // first page's stubs carry four codes on their own.
    ASSERT_TRUE(pagina.copy(0, 0, pagina.width() * 84 / 210, pagina.height()).save(canhotos));
    const QStringList doscanhotos =
        teste::ferramenta(QStringLiteral("zbarimg"),
                          {QStringLiteral("-q"), QStringLiteral("--raw"), canhotos})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(doscanhotos.size(), 4);
}

// With the shop's Pix key the coupon of each title still owed carries the BR Code of its amount
// and document; a settled or voided title's coupon carries none (it would be paid again), though
// its bar code still reads. A mistyped key leaves the codes out, said before the booklet prints.
TEST_F(Instrumentos, BookletCouponsCarryThePixCodeOfTheInstalmentsStillOwed)
{
    // The destructor clears the three Pix variables however the test ends, ASSERT returns
    // included.
    struct Limpa {
        ~Limpa()
        {
            for (const char *v : {"TESOREL_PIX_CHAVE", "TESOREL_PIX_NOME", "TESOREL_PIX_CIDADE"})
                qunsetenv(v);
        }
    } limpa;
    qputenv("TESOREL_PIX_CHAVE", "loja@example.com");
    qputenv("TESOREL_PIX_NOME", "LOJA TESOREL");
    qputenv("TESOREL_PIX_CIDADE", "PONTA GROSSA");
    // As "Situação: Todos" lists them: 21 settled (by another program, that left "anulado"
    // empty), 22 voided.
    amb->executa(QStringLiteral("update cr set baixado=true, anulado=null where nro=21"));
    amb->executa(QStringLiteral("update cr set anulado=true where nro=22"));
    // What a reader finds on the booklet's one page.
    auto codigos = [this](const Trelatorio &r, const QString &nome) {
        const QString arquivo = pdf(r, nome + QStringLiteral(".pdf"));
        const QString prefixo = QDir(amb->pasta()).filePath(nome);
        // -singlefile writes only the first page, as prefix.png.
        teste::ferramenta(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                           QStringLiteral("-gray"), QStringLiteral("-singlefile"), arquivo,
                           prefixo});
        return teste::ferramenta(QStringLiteral("zbarimg"),
                                 {QStringLiteral("-q"), QStringLiteral("--raw"),
                                  prefixo + QStringLiteral(".png")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    const Tpixdocumento configurado = pixdocumento();
    ASSERT_TRUE(configurado.pix.has_value());
    const QStringList lidos =
        codigos(Tqrcarne(lista(QStringLiteral("codigo=10 and nro>=20 and nro<=22")),
                         empresainstrumento(), configurado.pix),
                QStringLiteral("carnepix"));
    // Readings that start with "000201" are taken as Pix payloads. The rest are document bar
    // codes.
    QStringList pix;
    for (const QString &l : lidos)
        if (l.startsWith(QStringLiteral("000201")))
            pix << l;
    // One Pix code, that of nro 20: 100 and its document. Titles 21 and 22 get none.
    EXPECT_EQ(pix, QStringList{pixdotitulo(100, documentos.at(0))});
    EXPECT_EQ(lidos.size(), 4); // and the Code 39 of every document still reads

    // A mistyped key: said, then the booklet without codes rather than none at all.
    qputenv("TESOREL_PIX_CHAVE", "not a key");
    const Tpixdocumento errado = pixdocumento();
    EXPECT_FALSE(errado.pix.has_value());
    EXPECT_TRUE(errado.aviso.startsWith(QStringLiteral("Pix não configurado")));
    EXPECT_EQ(codigos(Tqrcarne(lista(QStringLiteral("nro=20")), empresainstrumento(), errado.pix),
                      QStringLiteral("semchave")),
              QStringList{documentos.at(0)});
    // preview=1 in the local path table makes the print calls open a preview.
    amb->local().exec(QStringLiteral("UPDATE path SET preview=1"));
    // Return answers the warning shown before the booklet prints, and previa answers the preview
    // that follows. Exactly these two windows must appear, in that order.
    teste::respondeTeclas({Qt::Key_Return});
    previa();
    imprimecarne(lista(QStringLiteral("nro=20")));
    const auto vistos = teste::dialogosVistos();
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_EQ(vistos.at(0).textos.value(0),
              errado.aviso + QStringLiteral(" O carnê sai sem os códigos Pix !"));
    EXPECT_EQ(vistos.at(1).classe, QStringLiteral("QPrintPreviewDialog"));
}

TEST_F(Instrumentos, PrintedNotesAndDuplicatasGoIntoTheHistoryTheBookletDoesNot)
{
    // Two notes, one duplicata and one booklet, each answered by its own previa. cr1 then holds
    // two note lines and one duplicata line, in print order, and nothing from the booklet.
    amb->local().exec(QStringLiteral("UPDATE path SET preview=1"));
    Tabela *cr = lista(QStringLiteral("nro=1"));
    previa();
    imprimepromissoria(cr);
    previa();
    imprimepromissoria(cr);
    previa();
    imprimeduplicata(cr);
    previa();
    imprimecarne(cr);
    EXPECT_EQ(historicos(1),
              (QStringList{historicopromissoria, historicopromissoria, historicoduplicata}));
    for (const teste::DialogoVisto &v : teste::dialogosVistos())
        EXPECT_EQ(v.classe, QStringLiteral("QPrintPreviewDialog"));
    teste::limpaDialogos();

    // No title: refused, nothing shown, nothing written.
    cr = lista(QStringLiteral("nro=999"));
    for (int i = 0; i < 3; ++i)
        teste::respondeTeclas({Qt::Key_Return});
    imprimepromissoria(cr);
    imprimeduplicata(cr);
    imprimecarne(cr);
    EXPECT_EQ(teste::mensagensVistas(),
              (QStringList{QStringLiteral("Não há título para imprimir !"),
                           QStringLiteral("Não há título para imprimir !"),
                           QStringLiteral("Sem registro para imprimir")}));
    EXPECT_EQ(amb->banco().scalar(QStringLiteral("select count(*) from cr1")).toInt(), 3);
}

TEST_F(Instrumentos, CustomerHistoryReportPrintsItsLinesUnderTheCompanyHeading)
{
    QString titulo;
    // preparahistoricocliente fills dmr().tbllista, and the report prints that list under the
    // title it returned.
    ASSERT_TRUE(preparahistoricocliente(10, &titulo));
    const QString t = junto(teste::paginasDoPdf(
        pdf(Tqrhistoricocliente(dmr().tbllista, titulo), QStringLiteral("historico.pdf"))));
    for (const QString &s :
         QStringList{QStringLiteral("LOJA TESOREL"),
                     QStringLiteral("HISTÓRICO DE CLIENTE - 10 ANA DA SILVA"),
                     QStringLiteral("H I S T O R I C O D E C L I E N T E"),
                     QStringLiteral("PARCELAMENTO DAS VENDAS"),
                     QStringLiteral("05/03/2024 5101000000014 1.234,56 05/04/2024 PENDENTE")})
        EXPECT_TRUE(tem(t, s)) << s.toStdString() << "\n" << t.toStdString();

    // Always in the preview; an unknown customer shows nothing.
    previa();
    EXPECT_TRUE(historicocliente(10));
    EXPECT_FALSE(historicocliente(99));
}

TEST_F(Instrumentos, HistoryLineRefusesABlankTextAndSavesWithEnter)
{
    // The window for title 1. Return on an empty text shows the message, keeps the window open
    // with focus back in edtdescricao, and writes nothing.
    Tfrmhistoricocr f(1);
    ativa(&f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Utilitários de Contas a Receber"));
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTeclas(&f, {Qt::Key_Return});
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("Falta digitar o histórico !!")});
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f.edtdescricao);
    EXPECT_TRUE(historicos(1).isEmpty());

    // The typed lower-case text is saved in upper case, and Return both saves and accepts the
    // dialog.
    teste::digita(&f, QStringLiteral("cliente ligou"));
    teste::enviaTeclas(&f, {Qt::Key_Return});
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(historicos(1), QStringList{QStringLiteral("CLIENTE LIGOU")});
}

// The notes window saves into the file it shows: what was typed is what the next opening shows,
// and the title's column stays empty for the move of old notes.
TEST_F(Instrumentos, NotesAreSavedIntoTheFileTheWindowShows)
{
    // The note is written with CR LF. The window shows it with LF only, and lenotacr reads it back
    // the same way.
    gravanota(QStringLiteral("PRIMEIRA\r\nSEGUNDA"), arquivonotacr(1));
    {
        Tfrmobsprod f(1);
        ativa(&f);
        EXPECT_EQ(f.edtobs->toPlainText(), QStringLiteral("PRIMEIRA\nSEGUNDA"));
        f.edtobs->appendPlainText(QStringLiteral("Terceira, com acento: ação"));
        f.btsalvar->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    EXPECT_EQ(lenotacr(1), QStringLiteral("PRIMEIRA\nSEGUNDA\nTerceira, com acento: ação"));
    // The note lives in its file. The title's obs column stays null.
    EXPECT_TRUE(amb->banco().scalar(QStringLiteral("select obs from cr where nro=1")).isNull());
    {
        Tfrmobsprod f(1);
        ativa(&f);
        EXPECT_EQ(f.edtobs->toPlainText(), lenotacr(1));
        // Esc in the memo: closed, nothing saved.
        f.edtobs->setFocus();
        f.edtobs->appendPlainText(QStringLiteral("DESCARTADA"));
        teste::enviaTeclas(&f, {Qt::Key_Escape});
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    EXPECT_FALSE(lenotacr(1).contains(QStringLiteral("DESCARTADA")));
}

TEST_F(Instrumentos, RelatedEntriesShareEitherMovementNumber)
{
    // A title of no movement: the window closes by itself.
    {
        // With both numbers at zero, exec() returns Rejected without any key being sent.
        Tfrmlancamentos f(QVariant(0.0), QVariant(0.0));
        EXPECT_EQ(f.exec(), int(QDialog::Rejected));
    }
    // Whole doubles print without decimals ("10", not "10.0"). Two null values give an empty
    // condition.
    EXPECT_EQ(Tfrmlancamentos::condicao(10.0, 11.0),
              QStringLiteral("movimento=10 or movimentocaixa=11"));
    EXPECT_EQ(Tfrmlancamentos::condicao(QVariant(), QVariant()), QString());

    Tdm &d = dm();
    auto nros = [](Tabela *t) {
        QSet<int> r;
        for (t->first(); !t->eof(); t->next())
            r.insert(t->value(QStringLiteral("nro")).toInt());
        return r;
    };
    {
        // Caixa rows 1 and 2 match, one by each number. Only the freight expense matches, and
        // title 1 is the related title. descricao_id must be filled for the current caixa row.
        Tfrmlancamentos f(10.0, 11.0);
        ativa(&f);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Lançamentos  relacionados"));
        EXPECT_EQ(nros(d.tblcaixa2), (QSet<int>{1, 2}));
        EXPECT_EQ(d.tblcaixa2->text(QStringLiteral("descricao_id")).isEmpty(), false);
        EXPECT_EQ(d.tbldespesas3->recordCount(), 1);
        EXPECT_EQ(d.tbldespesas3->text(QStringLiteral("descricao")),
                  QStringLiteral("FRETE DA VENDA"));
        EXPECT_EQ(nros(d.tblcr2), (QSet<int>{1}));
        teste::enviaTeclas(&f, {Qt::Key_Escape});
        EXPECT_FALSE(f.isVisible());
    }
    // Closing the window closes the tables it opened.
    EXPECT_FALSE(d.tblcaixa2->isActive());
    EXPECT_FALSE(d.tbldespesas3->isActive());
}

TEST_F(Instrumentos, TheSaleBehindATitle)
{
    // A null sale number refuses with a message, answered by Return.
    teste::respondeTeclas({Qt::Key_Return});
    abremovimento(nullptr, QVariant());
    EXPECT_EQ(
        teste::mensagensVistas(),
        QStringList{QStringLiteral("Este tíutulo não está vinculado a um movimento de venda !")});

    // Whatever filter the sales had, the sale is found and shown with its items and instalments.
    Tdm &d = dm();
    // A filter that matches no sale. The sale window must still find sale 100.
    d.tblcupom->setFilter(QStringLiteral("numero=0"));
    d.tblcupom->setFiltered(true);
    QStringList visto;
    teste::responde([&visto](QWidget *w) {
        auto *f = qobject_cast<Tfrmreceita *>(w);
        ASSERT_NE(f, nullptr);
        // Read inside the answer while the window is open: its number, customer, total, terminal,
        // the item count and the instalment's dup.
        visto << f->windowTitle() << f->edtnumero->text() << f->edtnome->text()
              << f->edttotal->text().trimmed() << f->edtterminal->text()
              << QString::number(dm().tblcupom1->recordCount())
              << dm().tblcupom2->text(QStringLiteral("dup"));
        teste::enviaTecla(w, Qt::Key_Escape);
    });
    abremovimento(nullptr, 100);
    EXPECT_EQ(visto, (QStringList{QStringLiteral("Movimento financeiro e venda"),
                                  QStringLiteral("100"), QStringLiteral("ANA DA SILVA"),
                                  QStringLiteral("1.234,56"), QStringLiteral("CAIXA 01"),
                                  QStringLiteral("1"), QStringLiteral("5101000000014")}));
    // Once the window closes, the item table is no longer active.
    EXPECT_FALSE(d.tblcupom1->isActive());
}

// The browser's keys and buttons open each of them on the current title.
TEST_F(Instrumentos, TheBrowserOpensThemOnItsCurrentTitle)
{
    amb->local().exec(QStringLiteral("UPDATE path SET preview=1"));
    // The browser opens on dm().tblcr. Its filter and row on title 1 are noted so they can be
    // compared once every window has come and gone.
    Tfrmcr f;
    ativa(&f);
    Tabela *cr = dm().tblcr;
    ASSERT_TRUE(cr->locate(QStringLiteral("nro"), 1));
    const QString condicao = cr->filter();
    // Queues an answer that checks the next window's class and closes it with Escape.
    auto abre = [](const char *classe) {
        teste::responde([classe](QWidget *w) {
            EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()),
                      QString::fromLatin1(classe));
            teste::enviaTecla(w, Qt::Key_Escape);
        });
    };
    // F7 opens the history line window, F3 the sale, and F10 a print preview. The order of history
    // lines checked at the end shows F10 printed a duplicata.
    abre("Tfrmhistoricocr");
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_F7);
    abre("Tfrmreceita");
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_F3);
    abre("QPrintPreviewDialog");
    teste::enviaTecla(f.dbgridcr->grade, Qt::Key_F10);
    // Each of the three buttons opens a print preview. Of these, only the note writes a history
    // line.
    for (const char *b : {"btpromissoria", "bthistoricocli", "btcarne"}) {
        abre("QPrintPreviewDialog");
        f.findChild<QPushButton *>(QLatin1String(b))->click();
    }
    abre("Tfrmlancamentos");
    f.btlancamentos->click();
    EXPECT_EQ(historicos(1), (QStringList{historicoduplicata, historicopromissoria}));
    // The list as it was, on the same title.
    EXPECT_EQ(cr->filter(), condicao);
    EXPECT_EQ(cr->value(QStringLiteral("nro")).toInt(), 1);
}

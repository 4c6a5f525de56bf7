// Every money box of the program, driven by keys in its own window: amounts as Brazilians type
// them are read whole, and what is no amount the box takes is refused with its reason and kept.
#include "app/uformulario.h"
#include "app/usessao.h"
#include "cashbook/uedtcaixa.h"
#include "cashbook/urecibo.h"
#include "cashbook/utransfere.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "common/uvalores.h"
#include "expenses/uedtdesp.h"
#include "parties/ucadcli.h"
#include "payables/ubaixacp.h"
#include "payables/uedtcp.h"
#include "promotions/uedtpromocao.h"
#include "receivables/ubaixacr.h"
#include "receivables/uedtcr.h"
#include "tests/support/ambiente.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The day the clock is fixed to, at 10:00, for every money box test.
const QDate dia(2024, 5, 20);

// A window over the shop's rows, and the money box under test in it.
struct Janela {
    // Owns the window. caixa points into it and is only valid while janela lives.
    std::unique_ptr<QWidget> janela;
    Tcampovalor *caixa = nullptr;
};

// Takes a pointer to the money-box member of window type T. The window is owned by the unique_ptr
// before it is shown, and it is activated both ways so that focus and key events reach it with no
// real user.
template<typename T> Janela abre(Tcampovalor *T::*caixa)
{
    auto *f = new T;
    Janela j{std::unique_ptr<QWidget>(f), f->*caixa};
    f->show();
    f->activateWindow();
    QApplication::setActiveWindow(f);
    return j;
}

// Clears filter and index, reopens, and moves to row 1. This is the open title from SetUp that the
// settlement and payment windows work on.
void posiciona(Tabela *t)
{
    t->close();
    t->setFilter(QString());
    t->setFiltered(false);
    t->setIndexName(QString());
    t->open();
    ASSERT_TRUE(t->locate(QStringLiteral("nro"), 1));
}

class CaixasValor : public ::testing::Test {
protected:
    // Seeds one open receivable and one open payable of the same party, plus the accounts, centre
    // and form the windows refer to.
    void SetUp() override
    {
        teste::limpaDialogos();
        fixarelogio(QDateTime(dia, QTime(10, 0)));
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        amb->executa(QStringLiteral(
            "insert into sistema (fantasia,razao,movimento,contacaixa,cccaixa,ccdespesas,filial,"
            "mora,multa,tolerancia) values ('LOJA','LOJA LTDA',40,1,1,1,1,3,2,5)"));
        amb->executa(QStringLiteral("insert into contas (codigo,descricao) values (1,'CAIXA'),"
                                    "(2,'BANCO')"));
        amb->executa(
            QStringLiteral("insert into cc (codigo,descricao,custo) values (1,'LOJA',false)"));
        amb->executa(QStringLiteral("insert into formas (codigo,descricao) values (1,'DINHEIRO')"));
        amb->executa(QStringLiteral("insert into cliente (codigo,nome,cliente,fornecedor) values "
                                    "(10,'ANA DA SILVA',true,true)"));
        amb->executa(QStringLiteral(
            "insert into cr (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,multa,"
            "jurop,multap,tolerancia,tipo,baixado,anulado) values (1,10,'ANA DA SILVA',"
            "'2024-05-01','VENDA','5101000000014','2024-06-01',100,0,0,3,2,5,0,false,false)"));
        amb->executa(QStringLiteral(
            "insert into cp (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,multa,"
            "baixado,tipo,cc) values (1,10,'ANA DA SILVA','2024-05-01','MERCADORIAS','NF 1',"
            "'2024-06-01',100,0,0,false,0,1)"));
        amb->cria();
        sessao() = Tsessao();
        // The same employee entered, authorised and made the change, so no password window should
        // come up.
        sessao().quementrou = sessao().quem = sessao().quemfez = 1;
    }
    void TearDown() override
    {
        // Every queued answer must have been used by a dialog that really opened.
        EXPECT_EQ(teste::respostasPendentes(), 0);
        soltarelogio();
    }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

// Ten boxes × seven inputs: each box is opened fresh for each input.
TEST_F(CaixasValor, EveryMoneyBoxReadsAmountsWholeAndRefusesWhatIsNone)
{
    // Each entry has a name for the trace and a factory. Two of them position the table before
    // opening, because their windows work on the current title.
    const struct {
        const char *nome;
        std::function<Janela()> abre;
    } caixas[] = {
        {"settlement",
         [] {
             posiciona(dm().tblcr);
             return abre(&Tfrmbaixacr::edtpgto);
         }},
        {"title", [] { return abre(&Tfrmedtcr::edtvalor); }},
        {"bill", [] { return abre(&Tfrmedtcp::edtvalor); }},
        {"payment",
         [] {
             posiciona(dm().tblcp);
             return abre(&Tfrmbaixacp::edtpgto);
         }},
        {"expense", [] { return abre(&Tfrmedtdesp::edtvalor); }},
        {"cash entry", [] { return abre(&Tfrmedtcaixa::edtentrada); }},
        {"transfer", [] { return abre(&Tfrmtransferencia::edtvalor); }},
        {"receipt", [] { return abre(&Tfrmrecibo::edtvalor); }},
        {"credit limit", [] { return abre(&Tfrmcadcli::edtlimite); }},
        {"promotion", [] { return abre(&Tfrmedtpromocao::edtvenda); }},
    };
    // "1.500" reads as 1.5 and 1500000000 is accepted, while 10000000000000 is refused as over the
    // limit. Each refusal has its own message function.
    const struct {
        const char *digitado;
        double valor;   // when read
        QString recusa; // when refused
    } casos[] = {
        {"1.234,56", 1234.56, {}},
        {"R$ 1.234,56", 1234.56, {}},
        {"1.500", 1.5, {}}, // the keypad's point
        {"1500000000", 1500000000, {}},
        {"abc", 0, mensagemvalorinvalido()},
        {"-5", 0, mensagemvalornegativo()},
        {"10000000000000", 0, mensagemvalorlimite()},
    };
    for (const auto &caixa : caixas) {
        for (const auto &caso : casos) {
            SCOPED_TRACE(std::string(caixa.nome) + " <- " + caso.digitado);
            // Cleared per case, so mensagensVistas holds only what this input caused.
            teste::limpaDialogos();
            Janela j = caixa.abre();
            ASSERT_NE(j.caixa, nullptr);
            tesorel::ui::CadeiaFoco::vai(j.caixa);
            ASSERT_EQ(QApplication::focusWidget(), j.caixa);
            teste::digita(j.caixa, QString::fromUtf8(caso.digitado));
            // The answer to the refusal message is queued before Enter, because Enter is what
            // raises it.
            if (!caso.recusa.isEmpty())
                teste::respondeTeclas({Qt::Key_Return});
            teste::enviaTecla(j.caixa, Qt::Key_Return);
            if (caso.recusa.isEmpty()) {
                EXPECT_TRUE(teste::mensagensVistas().isEmpty())
                    << teste::mensagensVistas().join(QLatin1Char('|')).toStdString();
                // Accepted: focus moves on, the text is rewritten by formatavalor, and valor()
                // holds the number.
                EXPECT_NE(QApplication::focusWidget(), j.caixa);
                EXPECT_EQ(j.caixa->text(), formatavalor(caso.valor));
                EXPECT_EQ(j.caixa->valor(), caso.valor);
            } else {
                // Refused: exactly that one message, focus stays in the box, the typed text is
                // kept as typed, and valor() is empty.
                EXPECT_EQ(teste::mensagensVistas(), QStringList{caso.recusa});
                EXPECT_EQ(QApplication::focusWidget(), j.caixa);
                EXPECT_EQ(j.caixa->text(), QString::fromUtf8(caso.digitado));
                EXPECT_FALSE(j.caixa->valor().has_value());
            }
            j.janela->hide();
        }
    }
}

// Left by a click (no chain key to hold the user), the refusal comes once the focus settled, and
// the user is back in the box with what was typed.
TEST_F(CaixasValor, ABoxLeftByTheMouseCallsTheUserBack)
{
    // "12,3,4" has two commas, so it is no amount.
    Janela j = abre(&Tfrmedtcaixa::edtentrada);
    auto *f = static_cast<Tfrmedtcaixa *>(j.janela.get());
    tesorel::ui::CadeiaFoco::vai(f->edtentrada);
    teste::digita(f->edtentrada, QStringLiteral("12,3,4"));
    teste::respondeTeclas({Qt::Key_Return});
    // Leaving by mouse: right after the focus change the text is still what was typed. The refusal
    // and the return of focus only come once pending events run.
    f->edtdescricao->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(f->edtentrada->text(), QStringLiteral("12,3,4")); // not a silent 0,00
    QCoreApplication::processEvents();
    EXPECT_EQ(teste::mensagensVistas(), QStringList{mensagemvalorinvalido()});
    EXPECT_EQ(QApplication::focusWidget(), f->edtentrada);
    EXPECT_EQ(f->edtentrada->text(), QStringLiteral("12,3,4"));
}

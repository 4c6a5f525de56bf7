/*
 * Tests Tfrmedtcr, the window that edits or creates one receivable: charges recomputed from the
 * pinned clock, the keyboard path through its fields, dates out of term that need a password, and
 * saves refused by the database or by a title settled meanwhile. The fixture seeds defaults of 3 %
 * interest, 2 % fine and five grace days, a last title number of 122, and title 7, ten days
 * overdue. edita opens the window over title 7 the way the browser does, by positioning dm().tblcr
 * on it; novo opens an empty one with a customer and a value filled in without Enter. Outcomes are
 * read from the database, from the window's fields and from the dialogs answered through the
 * queue.
 */
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "receivables/uedtcr.h"
#include "receivables/unotacr.h"
#include "receivables/utitulocr.h"
#include "suite/uservidorarquivos.h"
#include "tests/support/ambiente.h"
#include "tests/support/modal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

using tesorel::ui::Campo;

namespace {

const QDate dia0(2024, 5, 20);

using teste::ativa;

// Formats a date relative to the pinned day the way the window's date fields show it.
QString dia(int deslocamento)
{
    return datatexto(dia0.addDays(deslocamento));
}

class EdicaoCr : public ::testing::Test {
protected:
    void SetUp() override
    {
        teste::limpaDialogos();
        fixarelogio(QDateTime(dia0, QTime(9, 0)));
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        // mora 3, multa 2 and tolerancia 5 reappear as a new title's defaults, and sequence 122
        // makes the next title number 123.
        amb->executa(QStringLiteral(
            "insert into sistema (filial,movimento,CR_Numero_sequencial,mora,multa,tolerancia) "
            "values (1,0,122,3,2,5)"));
        // Customer 11 is flagged as a supplier only; the last tests show it can still be saved by
        // code.
        amb->executa(QStringLiteral("insert into cliente (codigo,nome,cliente,fornecedor) values "
                                    "(10,'JOÃO D''ÁVILA',true,false),(11,'ZECA',false,true)"));
        amb->executa(QStringLiteral(
            "insert into funcion (codigo,nome,codenome,senha) values (1,'ADM','ADM','1')"));
        // Employee 1 holds code 153, the one that lets an out-of-term date through.
        amb->executa(QStringLiteral("insert into acessos (codigo,acesso) values (1,153)"));
        amb->executa(QStringLiteral("insert into cc (codigo,descricao) values (1,'LOJA'),"
                                    "(2,'OFICINA')"));
        amb->executa(QStringLiteral("insert into formas (codigo,descricao) values (1,'DINHEIRO')"));
        // Ten days late.
        amb->executa(
            QStringLiteral("insert into cr (nro,codigo,nome,data,descricao,documento,vencimento,"
                           "valor,juro,multa,jurop,multap,tolerancia,tipo,movimento,"
                           "movimentocaixa,cc,baixado,anulado) values (7,10,'JOÃO D''ÁVILA',") +
            datasql(dia0.addDays(-15)) + QStringLiteral(",'MAIO','5101000000070',") +
            datasql(dia0.addDays(-10)) + QStringLiteral(",500,0,0,3,2,5,2,5,6,2,false,false)"));
        amb->cria();
        sessao() = Tsessao();
        sessao().quementrou = 1;
        sessao().quemfez = 1;
    }
    void TearDown() override
    {
        soltarelogio();
    }

    QVariant valor(const QString &sql) { return amb->banco().scalar(sql); }
    // Counts every history row, so a save that writes none leaves it at 0.
    int contacr1() { return valor(QStringLiteral("select count(*) from cr1")).toInt(); }

    // The edit window over title 7, as the browser opens it.
    std::unique_ptr<Tfrmedtcr> edita()
    {
        // Reopening and locating title 7 puts the shared table's cursor where the window reads it;
        // EXPECT rather than ASSERT still returns a window if the row is missing.
        Tabela *cr = dm().tblcr;
        cr->close();
        cr->open();
        EXPECT_TRUE(cr->locate(QStringLiteral("nro"), 7));
        auto f = std::make_unique<Tfrmedtcr>();
        // Set before the window is activated, marking it as an edit of the current row.
        f->novo = false;
        ativa(f.get());
        return f;
    }

    // A new window with a customer and a value, ready to save.
    std::unique_ptr<Tfrmedtcr> novo()
    {
        // Fields are set directly, without Enter, so the customer code is checked only at save.
        auto f = std::make_unique<Tfrmedtcr>();
        ativa(f.get());
        f->edtcodigo->setText(QStringLiteral("10"));
        f->edtnome->setText(QStringLiteral("JOÃO D'ÁVILA"));
        f->edtvalor->setText(QStringLiteral("100,00"));
        return f;
    }

    // Trims the padding the formatted fields show around their numbers.
    static QString texto(const Campo *c) { return c->text().trimmed(); }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

// Title 7 is 10 days late at 3,00 % on 500,00 with grace 5 and fine 2,00 %.
TEST_F(EdicaoCr, EditShowsTheChargesOfTodayAndStoresThem)
{
    auto f = edita();
    EXPECT_EQ(f->focusWidget(), f->edtdata);
    // Ten days late: interest 500 × 3 % × 10 / 30 = 5,00; ten days exceed the five of grace, so
    // the fine is 2 % of 500 = 10,00, corrected 515,00.
    EXPECT_EQ(texto(f->edtatraso), QStringLiteral("10"));
    EXPECT_EQ(texto(f->edtvljuros), QStringLiteral("5,00"));
    EXPECT_EQ(texto(f->edtvlmulta), QStringLiteral("10,00"));
    EXPECT_EQ(texto(f->edtvlcorrigido), QStringLiteral("515,00"));
    EXPECT_EQ(f->cbcc->currentText(), QStringLiteral("002 OFICINA"));
    EXPECT_EQ(f->cbtipo->currentIndex(), 2);

    // Saving stores today's charges and update date, keeps the movement and cost centre and writes
    // one history row.
    f->btsalvar->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select juro from cr where nro=7")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select multa from cr where nro=7")).toDouble(), 10);
    EXPECT_EQ(valor(QStringLiteral("select dtatualizacao from cr where nro=7")).toDate(), dia0);
    EXPECT_EQ(valor(QStringLiteral("select movimentocaixa from cr where nro=7")).toInt(), 6);
    EXPECT_EQ(valor(QStringLiteral("select cc from cr where nro=7")).toInt(), 2);
    EXPECT_EQ(contacr1(), 1);
}

// Leaving a field recomputes from nothing: within the grace days no fine; not late, no charges.
TEST_F(EdicaoCr, MovingTheDueDateRecomputesFromZero)
{
    auto f = edita();
    // Value 100 due three days back: interest 100 × 3 % × 3 / 30 = 0,30, and three days fall
    // within the grace, so no fine.
    f->edtvalor->setText(QStringLiteral("100"));
    f->edtvenc->setText(dia(-3));
    f->edtvenc->setFocus();
    teste::enviaTecla(f->edtvenc, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->edtjuro);
    EXPECT_EQ(texto(f->edtvalor), QStringLiteral("100,00"));
    EXPECT_EQ(texto(f->edtvljuros), QStringLiteral("0,30"));
    EXPECT_EQ(texto(f->edtvlmulta), QStringLiteral("0,00"));

    // A due date ahead zeroes delay and charges, recomputed from scratch rather than from the
    // previous values.
    f->edtvenc->setText(dia(5));
    f->edtvenc->setFocus();
    teste::enviaTecla(f->edtvenc, Qt::Key_Up);
    EXPECT_EQ(texto(f->edtatraso), QStringLiteral("0"));
    EXPECT_EQ(texto(f->edtvljuros), QStringLiteral("0,00"));
    EXPECT_EQ(texto(f->edtvlmulta), QStringLiteral("0,00"));
    EXPECT_EQ(texto(f->edtvlcorrigido), QStringLiteral("100,00"));

    // An emptied grace and an invalid date come back when the field is left.
    f->edttolerancia->clear();
    f->edtdata->setText(QStringLiteral("31/02/2024"));
    f->edtdata->setFocus();
    teste::enviaTecla(f->edtdata, Qt::Key_Down);
    EXPECT_EQ(f->edttolerancia->text(), QStringLiteral("5"));
    EXPECT_EQ(f->edtdata->text(), dia(0));
}

// A new title typed as the user types it: the customer by its code, the form of payment from the
// list, the value with a point, Enter in the grace days saves.
TEST_F(EdicaoCr, NewTitleFromTheKeyboard)
{
    // An old note file for number 123 is written first; the new title's note must still come back
    // empty.
    ASSERT_TRUE(gravatexto(QStringLiteral("antiga"), pastadados() + QStringLiteral("\\documentos"),
                           QStringLiteral("obscr_123.txt")));
    Tfrmedtcr f;
    ativa(&f);
    EXPECT_EQ(f.edtvenc->text(), dia(0));
    EXPECT_EQ(texto(f.edtjuro), QStringLiteral("3,00"));
    EXPECT_EQ(f.edttolerancia->text(), QStringLiteral("5"));
    teste::enviaTecla(f.edtdata, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.edtcodigo);

    // Not found: said, emptied, the focus stays.
    teste::digita(f.edtcodigo, QStringLiteral("999"));
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(f.edtcodigo, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas().value(0),
              QStringLiteral("O cadastro solicitado não foi encontrado !"));
    EXPECT_EQ(f.edtcodigo->text(), QString());
    EXPECT_EQ(f.focusWidget(), f.edtcodigo);
    // Empty: the customer search, customers only; left with Esc it changes nothing.
    QString filtro;
    // An empty code opens the customer search, filtered to customers; after Escape the table's
    // filter is removed.
    teste::responde([&filtro](QWidget *w) {
        filtro = dm().tblcliente->filter();
        teste::enviaTecla(w, Qt::Key_Escape);
    });
    teste::enviaTecla(f.edtcodigo, Qt::Key_Return);
    EXPECT_EQ(filtro, QStringLiteral("cliente=true"));
    EXPECT_FALSE(dm().tblcliente->filtered());
    EXPECT_EQ(f.focusWidget(), f.edtcodigo);

    teste::digita(f.edtcodigo, QStringLiteral("10"));
    teste::enviaTecla(f.edtcodigo, Qt::Key_Return);
    EXPECT_EQ(f.edtnome->text(), QStringLiteral("JOÃO D'ÁVILA"));
    EXPECT_EQ(f.focusWidget(), f.edtdoc);
    // The double quote is dropped as it is typed.
    teste::digita(f.edtdoc, QStringLiteral("X\"Y"));
    EXPECT_EQ(f.edtdoc->text(), QStringLiteral("XY"));
    teste::enviaTecla(f.edtdoc, Qt::Key_Return);
    teste::digita(f.edtdescricao, QStringLiteral("conta de maio"));
    teste::enviaTecla(f.edtdescricao, Qt::Key_Return);
    // The lookup still finds employee 1, ADM, and moves on to the form of payment.
    teste::digita(f.edtcod_representante, QStringLiteral("1a"));
    teste::enviaTecla(f.edtcod_representante, Qt::Key_Return);
    EXPECT_EQ(f.edtnome_representante->text(), QStringLiteral("ADM"));
    EXPECT_EQ(f.focusWidget(), f.edtforma);

    // A printable key opens the list of forms; the key itself is not typed.
    teste::respondeTeclas({Qt::Key_Return});
    teste::digita(f.edtforma, QStringLiteral("x"));
    EXPECT_EQ(f.edtforma->text(), QStringLiteral("DINHEIRO"));
    teste::enviaTecla(f.edtforma, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.cbtipo);
    // The list drops down; Enter in it takes the item and goes on.
    QApplication::processEvents();
    ASSERT_TRUE(f.cbtipo->view()->isVisible());
    f.cbtipo->view()->setCurrentIndex(f.cbtipo->model()->index(1, 0));
    teste::enviaTecla(f.cbtipo->view(), Qt::Key_Return);
    EXPECT_EQ(f.cbtipo->currentIndex(), 1);
    EXPECT_EQ(f.focusWidget(), f.edtvalor);

    // A typed point shows as a comma; on Enter the value is read as 1,5 and shown as 1,50.
    teste::digita(f.edtvalor, QStringLiteral("1.500"));
    EXPECT_EQ(f.edtvalor->text(), QStringLiteral("1,500"));
    teste::enviaTecla(f.edtvalor, Qt::Key_Return);
    EXPECT_EQ(texto(f.edtvalor), QStringLiteral("1,50"));
    f.edttolerancia->setFocus();
    // Enter in the grace field saves the title.
    teste::enviaTecla(f.edttolerancia, Qt::Key_Return);

    EXPECT_EQ(f.result(), QDialog::Accepted);
    // Number 123 is the seeded sequence 122 plus one, and its document comes from documentocr(123,
    // 1).
    EXPECT_EQ(valor(QStringLiteral("select nome from cr where nro=123")).toString(),
              QStringLiteral("JOÃO D'ÁVILA"));
    EXPECT_EQ(valor(QStringLiteral("select documento from cr where nro=123")).toString(),
              documentocr(123, 1));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select valor from cr where nro=123")).toDouble(), 1.5);
    EXPECT_EQ(valor(QStringLiteral("select descricao from cr where nro=123")).toString(),
              QStringLiteral("CONTA DE MAIO"));
    EXPECT_EQ(valor(QStringLiteral("select forma_pgto from cr where nro=123")).toString(),
              QStringLiteral("DINHEIRO"));
    EXPECT_EQ(valor(QStringLiteral("select tipo from cr where nro=123")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select cc from cr where nro=123")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select codigo_func_responsavel from cr where nro=123")).toInt(),
              1);
    EXPECT_EQ(lenotacr(123), QString());
}

TEST_F(EdicaoCr, DatesOutOfTermAskForAuthorisation)
{
    // A date 31 days back asks for a password, 30 does not; a due date 361 days ahead asks, 360
    // does not.
    const struct {
        int data, vencimento;
        bool pede;
    } casos[] = {{-31, 0, true}, {-30, 0, false}, {0, 361, true}, {0, 360, false}};
    int titulos = 0;
    for (const auto &c : casos) {
        teste::limpaDialogos();
        auto f = novo();
        f->edtdata->setText(dia(c.data));
        f->edtvenc->setText(dia(c.vencimento));
        // Escape refuses the password prompt, Return dismisses the message that follows.
        if (c.pede) {
            teste::respondeTeclas({Qt::Key_Escape}); // refused
            teste::respondeTeclas({Qt::Key_Return}); // the message
        }
        f->btsalvarClick();
        const auto vistos = teste::dialogosVistos();
        if (c.pede) {
            ASSERT_EQ(vistos.size(), 2) << c.data << " " << c.vencimento;
            EXPECT_EQ(vistos.at(0).classe, QStringLiteral("Tfrmsenha"));
            EXPECT_EQ(vistos.at(1).textos.value(0),
                      QStringLiteral("Está faltando dados para salvar o registro !"));
            EXPECT_NE(f->result(), QDialog::Accepted);
            EXPECT_EQ(f->focusWidget(), f->edtcodigo);
        } else {
            EXPECT_TRUE(vistos.isEmpty());
            EXPECT_EQ(f->result(), QDialog::Accepted);
            ++titulos;
        }
        // Only the cases that saved add a title to the seeded one.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from cr")).toInt(), 1 + titulos);
    }

    // Someone who holds the code lets it through.
    teste::limpaDialogos();
    auto f = novo();
    // A due date 31 days back, with today's date kept, also asks for the password.
    f->edtvenc->setText(dia(-31));
    // Types user ADM and password 1 into the prompt; employee 1 holds the needed code.
    teste::responde([](QWidget *w) {
        teste::digita(w, QStringLiteral("ADM"));
        teste::enviaTecla(w, Qt::Key_Return);
        teste::digita(w, QStringLiteral("1"));
        teste::enviaTecla(w, Qt::Key_Return);
    });
    f->btsalvarClick();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from cr")).toInt(), 2 + titulos);
}

TEST_F(EdicaoCr, EscChangesNothing)
{
    auto f = edita();
    // Typing in two fields and leaving with Escape writes nothing: description, update date and
    // history unchanged.
    teste::digita(f->edtdata, QStringLiteral("01012020"));
    f->edtdescricao->setFocus();
    teste::digita(f->edtdescricao, QStringLiteral("OUTRA"));
    teste::enviaTecla(f->edtdescricao, Qt::Key_Escape);
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_EQ(valor(QStringLiteral("select descricao from cr where nro=7")).toString(),
              QStringLiteral("MAIO"));
    EXPECT_TRUE(valor(QStringLiteral("select dtatualizacao from cr where nro=7")).isNull());
    EXPECT_EQ(contacr1(), 0);
}

// The database refuses the title: the error is said, the window stays with what was typed, and
// the note of the title that holds that number is left alone.
TEST_F(EdicaoCr, ARefusedSaveKeepsTheWindowAndWritesNoNote)
{
    // A row already holding number 123 makes the insert of the next title fail.
    amb->executa(QStringLiteral("insert into cr (nro,nome,valor) values (123,'OUTRO',1)"));
    auto f = novo();
    f->edtdescricao->setText(QStringLiteral("NOVA"));
    f->edtobs->setPlainText(QStringLiteral("não gravar"));
    teste::respondeTeclas({Qt::Key_Return});
    f->btsalvarClick();
    ASSERT_EQ(teste::dialogosVistos().size(), 1);
    EXPECT_EQ(teste::dialogosVistos().at(0).textos.value(0),
              QStringLiteral("O título não foi gravado !"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->edtdescricao->text(), QStringLiteral("NOVA"));
    EXPECT_EQ(f->edtobs->toPlainText(), QStringLiteral("não gravar"));
    // The refused save writes no note for the title that already holds 123, and no history.
    EXPECT_EQ(lenotacr(123), QString());
    EXPECT_EQ(contacr1(), 0);
}

// A customer code typed and never confirmed with Enter is looked up at save: one that names
// nobody is refused (the previous customer's name is not saved with it).
TEST_F(EdicaoCr, ACustomerCodeTypedWithoutEnterIsCheckedAtSave)
{
    auto f = novo();
    // A code typed without Enter is looked up at save; 999 is reported and cleared, and nothing is
    // saved.
    f->edtcodigo->setText(QStringLiteral("999"));
    teste::respondeTeclas({Qt::Key_Return});
    f->btsalvarClick();
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O cadastro solicitado não foi encontrado !")});
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->edtcodigo->text(), QString());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from cr")).toInt(), 1);

    // Typed over a confirmed one, a registered code fills its own name.
    teste::limpaDialogos();
    // Code 11 typed over the confirmed customer brings its own name, ZECA, into the saved title.
    f->edtcodigo->setText(QStringLiteral("11"));
    f->btsalvarClick();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(valor(QStringLiteral("select nome from cr where codigo=11")).toString(),
              QStringLiteral("ZECA"));
}

// The edit window open while another workstation settles the title: its save is refused, the
// window closes, and the title stays settled with its movement numbers.
TEST_F(EdicaoCr, AnEditOverATitleSettledMeanwhileWritesNothing)
{
    auto f = edita();
    // Settling title 7 behind the open window makes its save fail and close, leaving description,
    // movements and the settlement as they were.
    amb->executa(QStringLiteral("update cr set baixado=true,vlpgto=515 where nro=7"));
    f->edtdescricao->setText(QStringLiteral("OUTRA"));
    teste::respondeTeclas({Qt::Key_Return});
    f->btsalvarClick();
    ASSERT_EQ(teste::dialogosVistos().size(), 1);
    EXPECT_EQ(teste::dialogosVistos().at(0).textos.value(0),
              QStringLiteral("O título não foi gravado !"));
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from cr where nro=7 and baixado=true and "
                                   "descricao='MAIO' and movimento=5 and movimentocaixa=6"))
                  .toInt(),
              1);
    EXPECT_EQ(contacr1(), 0);
}

// The promotion windows as their users drive them: keys, the dialogs they answer, the rows left.
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/grade.h"
#include "promotions/ubuscaprod.h"
#include "promotions/uedtpromocao.h"
#include "promotions/uofertas.h"
#include "promotions/upromocao.h"
#include "tests/support/ambiente.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <gtest/gtest.h>

using tesorel::store::Tabela;

namespace {

using teste::ativa;

// The texts of every wait notice shown while it lives.
class Avisos : public QObject {
public:
    Avisos() { qApp->installEventFilter(this); }
    ~Avisos() override { qApp->removeEventFilter(this); }
    QStringList textos;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("frmaviso"))
            for (const QLabel *l : o->findChildren<QLabel *>())
                textos << l->text();
        return false;
    }
};

class JanelasPromocao : public ::testing::Test {
protected:
    void SetUp() override
    {
        teste::limpaDialogos();
        fixarelogio(QDateTime(QDate(2024, 5, 20), QTime(10, 0, 0)));
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        amb->executa(QStringLiteral("insert into sistema (fantasia) values ('LOJA TESOREL')"));
        amb->executa(QStringLiteral(
            "insert into produtos (codigo,ref,descricao,un,barra,marca,custo,venda,\"similar\","
            "produto,linha) values "
            "(1,'MAR-00001','MARTELO DE UNHA','UN','7891000315507','TRAMONTINA',10.5,19.9,"
            "'0001','Cabo de madeira','FERRAMENTAS'),"
            "(2,'PAR-00002','PARAFUSO SEXTAVADO','PC','4006381333931','CISER',0.5,1.2,'0002',"
            "'Aço zincado','FIXACAO'),"
            "(3,'12345','FITA ISOLANTE','RL','FITA3M','3M',3,6.5,'0003',null,'ELETRICA'),"
            "(4,'CAB-00004','CABO FLEXIVEL','M','12345','SIL',1.1,2.4,'0003','Cabo de cobre',"
            "'ELETRICA')"));
        amb->cria();
    }
    void TearDown() override
    {
        soltarelogio();
    }

    Database &banco() { return amb->banco(); }
    int conta(const QString &condicao = QStringLiteral("1=1"))
    {
        return banco()
            .scalar(QStringLiteral("SELECT count(*) FROM ofertas WHERE ") + condicao)
            .toInt();
    }
    void limpaEDigita(Tfrmedtpromocao &f, tesorel::ui::Campo *c, const QString &texto)
    {
        c->setFocus();
        c->selectAll();
        teste::digita(&f, texto);
    }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

TEST_F(JanelasPromocao, EntryFindsTheProductByItsBarCodeAndSaves)
{
    Tfrmedtpromocao f;
    ativa(&f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Programação de promoções"));
    EXPECT_EQ(f.edtdti->text(), QStringLiteral("20/05/2024"));
    EXPECT_EQ(f.edtdtf->text(), QStringLiteral("21/05/2024"));
    EXPECT_EQ(f.edthi->text(), QStringLiteral("10:00:00"));
    EXPECT_EQ(f.edthf->text(), QStringLiteral("23:59:59"));
    EXPECT_EQ(f.focusWidget(), f.edtref);

    // A reference is no bar code: not found, and the product is emptied.
    teste::digita(&f, QStringLiteral("mar-00001"));
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("O cadastro solicitado não foi encontrado !")});
    EXPECT_EQ(f.edtref->text(), QString());
    EXPECT_EQ(f.edtcodigo->text(), QString());
    EXPECT_EQ(f.edtvenda->text().trimmed(), QStringLiteral("0,00"));
    EXPECT_EQ(f.focusWidget(), f.edtref);

    // Product 3's reference is product 4's bar code: product 4, its reference and unit.
    teste::digita(&f, QStringLiteral("12345"));
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.edtcodigo->text(), QStringLiteral("4"));
    EXPECT_EQ(f.edtref->text(), QStringLiteral("CAB-00004"));
    EXPECT_EQ(f.edtun->text(), QStringLiteral("M"));
    EXPECT_EQ(f.edtdescricao->text(), QStringLiteral("CABO FLEXIVEL"));
    EXPECT_EQ(f.edtcusto->text().trimmed(), QStringLiteral("1,10"));
    EXPECT_EQ(f.edtpreco->text().trimmed(), QStringLiteral("2,40"));
    EXPECT_EQ(f.edtvenda->text().trimmed(), QStringLiteral("2,40"));
    EXPECT_EQ(f.focusWidget(), f.edtvenda);

    // Back on the reference, Enter goes on: the box shows the chosen product, not a bar code.
    teste::enviaTecla(&f, Qt::Key_Up);
    EXPECT_EQ(f.focusWidget(), f.edtref);
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.edtvenda);
    EXPECT_EQ(f.edtcodigo->text(), QStringLiteral("4"));

    // The price takes a point for the comma; what is no date or time becomes its default.
    teste::digita(&f, QStringLiteral("1.99"));
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.edtvenda->text().trimmed(), QStringLiteral("1,99"));
    EXPECT_EQ(f.focusWidget(), f.edtdti);
    teste::digita(&f, QStringLiteral("310224"));
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.edtdti->text(), QStringLiteral("20/05/2024"));
    teste::digita(&f, QStringLiteral("0915"));
    teste::enviaTecla(&f, Qt::Key_Down);
    EXPECT_EQ(f.edthi->text(), QStringLiteral("10:00:00"));
    teste::digita(&f, QStringLiteral("31052024"));
    teste::enviaTecla(&f, Qt::Key_Return);
    teste::digita(&f, QStringLiteral("2"));
    teste::enviaTecla(&f, Qt::Key_Return); // Enter on the end time saves
    EXPECT_EQ(f.result(), QDialog::Accepted);

    QSqlQuery q = banco().exec(
        QStringLiteral("SELECT codigo, ref, venda, dti, hi, dtf, hf, ativo FROM ofertas"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("CAB-00004"));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 1.99);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("2024-05-20"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("10:00:00"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("2024-05-31"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("23:59:59"));
    EXPECT_EQ(q.value(7).toInt(), 0);
    EXPECT_FALSE(q.next());
}

TEST_F(JanelasPromocao, NoProductNoSaveAndTheSearchFillsTheEntry)
{
    Tfrmedtpromocao f;
    ativa(&f);
    teste::respondeTeclas({Qt::Key_Return});
    f.btsalvar->click();
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("Falta dados para gravar a programação !")});
    EXPECT_EQ(f.focusWidget(), f.edtref);

    // Enter on an empty reference opens the search; a cancelled search changes nothing.
    teste::limpaDialogos();
    QString titulo;
    teste::responde([&titulo](QWidget *w) {
        titulo = w->windowTitle();
        teste::enviaTecla(w, Qt::Key_Escape);
    });
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(titulo, QStringLiteral("Pesquisa de produtos"));
    EXPECT_EQ(teste::dialogosVistos().size(), 1); // no message after it
    EXPECT_EQ(f.edtcodigo->text(), QString());
    EXPECT_EQ(f.focusWidget(), f.edtref);

    // A product chosen there fills the entry and the price takes the focus.
    teste::responde([](QWidget *w) {
        teste::digita(w, QStringLiteral("PAR"));
        teste::enviaTecla(w, Qt::Key_Return);
    });
    teste::enviaTecla(&f, Qt::Key_Return);
    EXPECT_EQ(f.edtcodigo->text(), QStringLiteral("2"));
    EXPECT_EQ(f.edtref->text(), QStringLiteral("PAR-00002"));
    EXPECT_EQ(f.edtmarca->text(), QStringLiteral("CISER"));
    EXPECT_EQ(f.focusWidget(), f.edtvenda);

    // "..." fills without moving the focus.
    teste::responde([](QWidget *w) {
        teste::digita(w, QStringLiteral("FITA"));
        teste::enviaTecla(w, Qt::Key_Return);
    });
    f.btbusca->click();
    EXPECT_EQ(f.edtcodigo->text(), QStringLiteral("3"));
    EXPECT_EQ(f.edtun->text(), QStringLiteral("RL"));
    EXPECT_EQ(f.focusWidget(), f.edtvenda);

    // A reference typed over the chosen product names none until it is looked up.
    limpaEDigita(f, f.edtref, QStringLiteral("789"));
    EXPECT_EQ(f.edtcodigo->text(), QString());
    teste::limpaDialogos();
    teste::respondeTeclas({Qt::Key_Return});
    f.btsalvar->click();
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("Falta dados para gravar a programação !")});
    EXPECT_EQ(conta(), 0);
    teste::enviaTecla(&f, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_F(JanelasPromocao, ProductSearchPositionsSearchesFiltersAndCancels)
{
    Avisos avisos;
    {
        Tfrmbuscaprod f;
        ativa(&f);
        Tabela *t = dm().tblprodutos;
        EXPECT_EQ(t->indexName(), QStringLiteral("descricao"));
        EXPECT_FALSE(t->filtered());

        // A description that begins so becomes current; the list is not filtered.
        teste::digita(f.dbgridprod, QStringLiteral("ca\""));
        EXPECT_EQ(f.edtbusca->text(), QStringLiteral("CA")); // the double quote is refused
        EXPECT_EQ(t->value(u"codigo").toInt(), 4);
        EXPECT_FALSE(t->filtered());
        // Its similar products are those of its group.
        EXPECT_EQ(dm().tblsimilares->recordCount(), 2);

        // Else the words are searched in the memo.
        teste::digita(f.dbgridprod, QStringLiteral("bo m"));
        EXPECT_EQ(t->filter(), filtrobuscaprod(QStringLiteral("CABO M")));
        EXPECT_EQ(t->recordCount(), 1);
        EXPECT_EQ(t->value(u"codigo").toInt(), 1);
        teste::enviaTecla(f.dbgridprod, Qt::Key_F12);
        EXPECT_EQ(f.edtbusca->text(), QString());
        EXPECT_FALSE(t->filtered());

        // F10: the text in any of ten columns, under the notice.
        teste::digita(f.dbgridprod, QStringLiteral("eletrica"));
        teste::enviaTecla(f.dbgridprod, Qt::Key_F10);
        EXPECT_EQ(avisos.textos, (QStringList{QStringLiteral("Aplicando Filtragem"),
                                              QStringLiteral("Aguarde !!!"), QString()}));
        EXPECT_EQ(t->filter(), filtroprodutos(QStringLiteral("ELETRICA")));
        EXPECT_EQ(t->recordCount(), 2);

        teste::enviaTecla(f.dbgridprod, Qt::Key_F9);
        EXPECT_EQ(t->indexName(), QStringLiteral("marca"));
        teste::enviaTecla(f.dbgridprod, Qt::Key_F7);
        EXPECT_EQ(t->indexName(), QStringLiteral("ref"));

        // F2: the similar products; Esc goes back, Enter there chooses one.
        EXPECT_EQ(t->value(u"codigo").toInt(), 4); // kept through the new orders
        teste::enviaTecla(f.dbgridprod, Qt::Key_F2);
        EXPECT_EQ(QApplication::focusWidget(), f.dbgridsimilar);
        teste::enviaTecla(f.dbgridsimilar, Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), f.dbgridprod);
        EXPECT_TRUE(f.isVisible());
        teste::enviaTecla(f.dbgridprod, Qt::Key_F2);
        EXPECT_EQ(dm().tblsimilares->value(u"codigo").toInt(), 3);
        teste::enviaTecla(f.dbgridsimilar, Qt::Key_Return);
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(t->value(u"codigo").toInt(), 3);
    }
    // Both grids keep their layouts in the working folder.
    EXPECT_TRUE(QFile::exists(QDir(amb->pasta()).filePath(QStringLiteral("gridbuscaprodcad.cnf"))));
    EXPECT_TRUE(
        QFile::exists(QDir(amb->pasta()).filePath(QStringLiteral("gridbuscaprodsimcad.cnf"))));

    // Cancelled: no product is current, and the next window finds products as usual.
    Tfrmbuscaprod g;
    ativa(&g);
    EXPECT_FALSE(dm().tblprodutos->filtered()); // the search opens on every product
    EXPECT_EQ(dm().tblprodutos->recordCount(), 4);
    teste::enviaTecla(g.dbgridprod, Qt::Key_Escape);
    EXPECT_EQ(g.result(), QDialog::Rejected);
    EXPECT_EQ(dm().tblprodutos->recNo(), 0);
    EXPECT_EQ(dm().tblprodutos->text(u"codigo"), QString());
    Tfrmedtpromocao e;
    ativa(&e);
    teste::digita(&e, QStringLiteral("4006381333931"));
    teste::enviaTecla(&e, Qt::Key_Return);
    EXPECT_EQ(e.edtcodigo->text(), QStringLiteral("2"));
}

TEST_F(JanelasPromocao, TheListItsKeysAndTheCleanUp)
{
    amb->executa(QStringLiteral(
        "insert into ofertas (codigo,ref,venda,dti,hi,dtf,hf,ativo) values "
        "(1,'MAR-00001',17.5,'2024-05-01','08:00:00','2024-05-19','23:59:59',false),"
        "(2,'PAR-00002',0.99,'2024-05-01','08:00:00','2024-05-20','23:59:59',false),"
        "(4,'CAB-00004',2.2,'2024-05-01','08:00:00','2024-05-20','09:00:00',false)"));
    amb->local().exec(QStringLiteral("UPDATE path SET preview=1"));
    Tfrmpromocao f;
    ativa(&f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Programação de promoções"));
    Tabela *t = dm().tblofertas;
    EXPECT_EQ(f.edtref->text(), QStringLiteral("MAR-00001"));
    EXPECT_EQ(f.edtdescricao->text(), QStringLiteral("MARTELO DE UNHA"));
    EXPECT_EQ(f.edtpreco->text(), QStringLiteral("19,90"));
    EXPECT_EQ(f.edtvenda->text(), QStringLiteral("17,50"));
    EXPECT_EQ(f.edtdtf->text(), QStringLiteral("19/05/2024"));
    EXPECT_EQ(f.edthf->text(), QStringLiteral("23:59:59"));
    QWidget *grade = f.lista->grade;

    // The list and the poster go to the preview.
    QStringList previas;
    auto previa = [&previas] {
        teste::responde([&previas](QWidget *w) {
            if (qobject_cast<QPrintPreviewDialog *>(w) != nullptr)
                previas << w->windowTitle();
            teste::enviaTecla(w, Qt::Key_Escape);
        });
    };
    previa();
    teste::enviaTecla(grade, Qt::Key_F5);
    previa();
    teste::enviaTecla(grade, Qt::Key_F6);
    EXPECT_EQ(previas, (QStringList{QStringLiteral("Relação de Promoçoes"),
                                    QStringLiteral("Cartaz A4 - MARTELO DE UNHA")}));

    // F2 leaves the promotion that ends tonight.
    teste::enviaTecla(grade, Qt::Key_F2);
    EXPECT_EQ(t->recordCount(), 1);
    EXPECT_EQ(f.edtref->text(), QStringLiteral("PAR-00002"));

    // Enter alters the current one, loaded whole with its reference selected.
    QString ref, venda, inicio;
    bool selecionada = false;
    teste::responde([&](QWidget *w) {
        auto *e = static_cast<Tfrmedtpromocao *>(w);
        ref = e->edtref->text();
        selecionada = e->edtref->selectedText() == ref && e->focusWidget() == e->edtref;
        venda = e->edtvenda->text().trimmed();
        inicio = e->edtdti->text() + QLatin1Char(' ') + e->edthi->text();
        teste::enviaTecla(w, Qt::Key_Return); // on to the price
        teste::digita(w, QStringLiteral("0,89"));
        e->btsalvar->click();
    });
    teste::enviaTecla(grade, Qt::Key_Return);
    EXPECT_EQ(ref, QStringLiteral("PAR-00002"));
    EXPECT_TRUE(selecionada);
    EXPECT_EQ(venda, QStringLiteral("0,99"));
    EXPECT_EQ(inicio, QStringLiteral("01/05/2024 08:00:00"));
    EXPECT_EQ(conta(), 1);
    EXPECT_EQ(f.edtvenda->text(), QStringLiteral("0,89"));

    // INS: a new one, current when the list comes back.
    teste::responde([](QWidget *w) {
        teste::digita(w, QStringLiteral("7891000315507"));
        teste::enviaTecla(w, Qt::Key_Return);
        static_cast<Tfrmedtpromocao *>(w)->btsalvar->click();
    });
    teste::enviaTecla(grade, Qt::Key_Insert);
    EXPECT_EQ(conta(), 2);
    EXPECT_EQ(f.edtref->text(), QStringLiteral("MAR-00001"));

    // DEL asks first; No keeps the row.
    teste::respondeTeclas({Qt::Key_Escape});
    teste::enviaTecla(grade, Qt::Key_Delete);
    EXPECT_EQ(conta(), 2);
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(grade, Qt::Key_Delete);
    EXPECT_EQ(conta(QStringLiteral("codigo=1")), 0);
    EXPECT_EQ(conta(), 1);

    // F3 removes them all.
    teste::limpaDialogos();
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(grade, Qt::Key_F3);
    EXPECT_EQ(conta(), 0);
    EXPECT_EQ(f.edtref->text(), QString());

    // With nothing listed, Enter and DEL say so.
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(grade, Qt::Key_Return);
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(grade, Qt::Key_Delete);
    EXPECT_EQ(teste::mensagensVistas(),
              (QStringList{QStringLiteral("As promoções serão eliminadas ?!"),
                           QStringLiteral("Não há ítem para alterar !"),
                           QStringLiteral("Não há ítem para excluir !")}));

    teste::enviaTecla(grade, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_FALSE(t->isActive());
}

// "Ver movimento" in the payables browser: the DANFE of the title's purchase, or what is missing.
#include "app/usessao.h"
#include "common/relogio.h"
#include "data/udm.h"
#include "payables/ucp.h"
#include "tests/suite/amostranfe.h"
#include "tests/support/ambiente.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(MovimentoCp, ShowsThePurchasesDanfeAndKeepsTheRow)
{
    teste::limpaDialogos();
    fixarelogio(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    teste::Ambiente amb(tesorel::store::Engine::SQLite);
    amb.executa(QStringLiteral("insert into sistema (fantasia,uf,filial) values ('LOJA','SP',1)"));
    amb.executa(QStringLiteral("insert into compra (numero,Arquivo_XML) values (7,'nfe604.xml')"));
    amb.executa(QStringLiteral(
        "insert into cp (nro,codigo,nome,data,descricao,documento,vencimento,valor,baixado,tipo,"
        "compra) values (1,10,'DISTRIBUIDORA','2024-03-01','AVULSO','R 1','2024-03-10',10,false,0,"
        "null),(2,10,'DISTRIBUIDORA','2024-03-01','MERCADORIAS','NF 604','2024-03-20',1622.5,"
        "false,0,7),(3,10,'DISTRIBUIDORA','2024-03-01','OUTRA','NF "
        "9','2024-03-30',5,false,0,null)"));
    const QString pasta = amb.dados() + QStringLiteral("/xml/compras");
    ASSERT_TRUE(QDir().mkpath(pasta));
    QFile x(pasta + QStringLiteral("/nfe604.xml"));
    ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    x.write(teste::amostranfe().toUtf8());
    x.close();
    amb.cria();
    sessao() = Tsessao();
    sessao().quementrou = 1;

    Tfrmcp f;
    f.show();
    QApplication::setActiveWindow(&f);
    Tabela *cp = dm().tblcp;
    ASSERT_TRUE(cp->locate(QStringLiteral("nro"), 1));
    teste::respondeTeclas({Qt::Key_Return});
    f.btvermovimento->click();
    EXPECT_EQ(teste::mensagensVistas().value(0),
              QStringLiteral("O título selecionado não é vinculado a uma compra !"));

    ASSERT_TRUE(cp->locate(QStringLiteral("nro"), 2));
    bool previa = false;
    teste::responde([&](QWidget *w) {
        previa = qobject_cast<QPrintPreviewDialog *>(w) != nullptr &&
                 w->windowTitle().contains(teste::chaveamostra);
        teste::enviaTecla(w, Qt::Key_Escape);
    });
    f.btvermovimento->click();
    EXPECT_TRUE(previa);
    EXPECT_EQ(cp->value(QStringLiteral("nro")).toLongLong(), 2);
    soltarelogio();
}

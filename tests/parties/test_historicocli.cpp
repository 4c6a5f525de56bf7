// The customer search's F3 reaches the customer history only through the hook the receivables
// fill: nothing registered, nothing offered.
#include "app/umenu.h"
#include "app/usessao.h"
#include "parties/ubuscacli.h"
#include "platform/ui/grade.h"
#include "tests/support/ambiente.h"
#include "tests/support/modal.h"

#include <QPushButton>
#include <gtest/gtest.h>

// Checks that F3 in the customer search reaches the history only through ganchohistoricocliente().
// With nothing registered, the history button is disabled and F3 opens no dialog. Once a function
// is registered, F3 calls it with the search window and the code of the current row, and the
// search stays open.
TEST(HistoricoDoCliente, F3AsksTheHookForTheCurrentPartyAndIsIdleWithoutOne)
{
    teste::limpaDialogos();
    teste::Ambiente amb(tesorel::store::Engine::SQLite);
    amb.executa(QStringLiteral("insert into cliente (codigo,nome,cliente,fornecedor,alerta) values "
                               "(10,'MARCOS LIMA',true,false,false),"
                               "(11,'MARIA DE SOUZA',true,false,false)"));
    amb.cria();
    sessao() = Tsessao();

    {
        // Scoped, so this window is gone before anything is registered and the second one is built
        // afterwards.
        Tfrmbuscacli f;
        f.show();
        EXPECT_FALSE(f.bthistorico->isEnabled());
        teste::enviaTecla(f.dbgridforn, Qt::Key_F3);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(teste::dialogosVistos().isEmpty());
    }

    QList<std::pair<QWidget *, qint64>> pedidos;
    ganchohistoricocliente().registra([&pedidos](QWidget *pai, qint64 codigo) {
        pedidos.append({pai, codigo});
    });
    Tfrmbuscacli f;
    f.show();
    EXPECT_TRUE(f.bthistorico->isEnabled());
    teste::digita(f.dbgridforn, QStringLiteral("maria"));
    teste::enviaTecla(f.dbgridforn, Qt::Key_F3);
    // Cleared before the checks, so the hook no longer holds this lambda, which refers to the
    // local list.
    ganchohistoricocliente().registra(nullptr);
    // Typing "maria" positions on MARIA DE SOUZA, code 11, so there is one request: this window
    // and 11.
    EXPECT_EQ(pedidos, (QList<std::pair<QWidget *, qint64>>{{&f, 11}}));
    EXPECT_TRUE(f.isVisible()); // the search stays open under the report
}

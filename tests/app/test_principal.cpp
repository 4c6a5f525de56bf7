/*
 * Tests the main window Tfrmprinc on a SQLite store, from start-up to its function-key menu:
 * sign-in with and without passwords, a missing data folder, a refused sign-in, and the access
 * checks made before module windows open. The Principal fixture resets the session and the module
 * registry, fills in employees and their access codes, and offers helpers that queue answers for
 * the password window before it appears. Test modules are JanelaDeModulo dialogs registered on
 * menu keys. Each appends its name to abertas and accepts at once, so a test reads from that list
 * which modules opened.
 */
#include "app/umenu.h"
#include "app/uprinc.h"
#include "app/usenha.h"
#include "app/usessao.h"
#include "common/ufuncoes.h"
#include "tests/support/ambiente.h"
#include "tests/support/modal.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// The module windows a test plugs into the menu: each records that it opened and closes at once.
class JanelaDeModulo : public QDialog {
public:
    // The name is appended in the constructor, so it is recorded even though the dialog closes
    // itself.
    explicit JanelaDeModulo(QWidget *pai, QStringList *abertas, const QString &nome)
        : QDialog(pai)
    {
        abertas->append(nome);
        // The zero-delay shot fires once the dialog's event loop runs and accepts it. The menu key
        // then returns without the test having to answer the window.
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

class Principal : public ::testing::Test {
protected:
    void SetUp() override
    {
        teste::limpaDialogos();
        // Resets the global session, so whoever signed in during an earlier test does not carry
        // over.
        sessao() = Tsessao();
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        amb->executa(QStringLiteral("insert into sistema (fantasia,movimento) values ('LOJA',0)"));
        // Two employees: 1 ADMIN with password SEGREDO and 2 CAIXA with 1234. Both hold access 1;
        // only employee 1 holds 150 and 250.
        amb->executa(
            QStringLiteral("insert into funcion (codigo,nome,codenome,senha) values "
                           "(1,'ADMINISTRADOR','ADMIN','SEGREDO'),(2,'CAIXA','CAIXA','1234')"));
        amb->executa(QStringLiteral(
            "insert into acessos (codigo,acesso) values (1,1),(2,1),(1,150),(1,250)"));
        abertas.clear();
        // Clears any module left on the menu keys by an earlier test. TearDown does the same
        // again.
        esquecemodulos();
    }
    void TearDown() override
    {
        esquecemodulos();
        // Passes null to registra, so no customer-history hook outlives the test.
        ganchohistoricocliente().registra(nullptr);
    }

    // Test modules on three keys, as a module would register itself.
    void registraModulosDeTeste()
    {
        // F3 needs access 150, F5 needs 250 and F8 needs 0. Each factory captures this, so every
        // window appends to this fixture's abertas.
        for (auto [tecla, acesso, nome] :
             {std::tuple{Qt::Key_F3, 150, "cr"}, std::tuple{Qt::Key_F5, 250, "cp"},
              std::tuple{Qt::Key_F8, 0, "promocao"}})
            registramodulo(tecla, acesso, [this, n = QString::fromLatin1(nome)](QWidget *p) {
                return new JanelaDeModulo(p, &abertas, n);
            });
    }
    static void esquecemodulos()
    {
        // A null factory with access 0 on each menu key.
        for (int tecla : teclasDoMenu)
            registramodulo(tecla, 0, nullptr);
    }
    static constexpr int teclasDoMenu[] = {Qt::Key_F3, Qt::Key_F5, Qt::Key_F6,
                                           Qt::Key_F7, Qt::Key_F8, Qt::Key_F9};

    // Writes the FINANCEIRO row of the local configs: senha 0 turns passwords off and 1 turns them
    // on. Each test calls it before amb->cria().
    void senhasDesligadas(bool desligadas)
    {
        amb->local().exec(
            QStringLiteral("INSERT INTO configs (programa, senha) VALUES ('FINANCEIRO', ?)"),
            {desligadas ? 0 : 1});
    }

    // Answers the next password window: user, Enter, password, Enter.
    static void entra(const QString &usuario, const QString &senha)
    {
        // The answer is queued and runs when the next dialog appears.
        teste::responde([usuario, senha](QWidget *w) {
            teste::digita(w, usuario);
            teste::enviaTecla(w, Qt::Key_Return);
            teste::digita(w, senha);
            teste::enviaTecla(w, Qt::Key_Return);
        });
    }

    // Shows the main window and lets its start-up run.
    void inicia(Tfrmprinc &f)
    {
        // Waits 50 ms, then up to 100 more waits of 20 ms (2 s) while queued answers are still
        // pending. The start-up's password window has then been answered before the test checks.
        f.show();
        QTest::qWait(50);
        for (int i = 0; i < 100 && teste::respostasPendentes() > 0; ++i)
            QTest::qWait(20);
    }

    std::unique_ptr<teste::Ambiente> amb;
    QStringList abertas;
};

} // namespace

TEST_F(Principal, LocalStoreStartsWithoutAnyFileServerAndSignsIn)
{
    amb->cria();
    // The lowercase user still signs in as CAIXA.
    entra(QStringLiteral("caixa"), QStringLiteral("1234"));
    Tfrmprinc f;
    inicia(f);
    ASSERT_FALSE(f.encerrado());
    EXPECT_EQ(teste::dialogosVistos().size(), 1);
    EXPECT_EQ(teste::dialogosVistos().first().titulo, QStringLiteral("Segurança"));
    // CAIXA is employee 2, recorded both as who signed in and as who acted.
    EXPECT_EQ(sessao().quementrou, 2);
    EXPECT_EQ(sessao().nomequementrou, QStringLiteral("CAIXA"));
    EXPECT_EQ(sessao().quemfez, 2);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tesorel v. ") + versaoprograma());
    f.close();
}

TEST_F(Principal, AMissingDataFolderEndsTheProgram)
{
    amb->cria();
    // The database file is renamed away first, then the folder is removed.
    QDir(amb->dados()).rename(QStringLiteral("dados.sqlite"), QStringLiteral("x"));
    QDir(amb->dados()).removeRecursively();
    // Answers the one message the start-up shows.
    teste::respondeTeclas({Qt::Key_Return});
    Tfrmprinc f;
    inicia(f);
    EXPECT_TRUE(f.encerrado());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(teste::mensagensVistas(),
              QStringList{QStringLiteral("A pasta de dados não existe no servidor !")});
}

TEST_F(Principal, PasswordsOffSignInAsAutomaticoAndGrantEveryCheck)
{
    registraModulosDeTeste();
    senhasDesligadas(true);
    amb->cria();
    Tfrmprinc f;
    inicia(f);
    ASSERT_FALSE(f.encerrado());
    // With passwords off no dialog appears, and F5's access 250 is granted without asking.
    EXPECT_TRUE(teste::dialogosVistos().isEmpty());
    EXPECT_EQ(sessao().quementrou, 1);
    EXPECT_EQ(sessao().nomequementrou, QStringLiteral("AUTOMATICO"));
    teste::enviaTecla(&f, Qt::Key_F5);
    EXPECT_EQ(abertas, QStringList{QStringLiteral("cp")});
    f.close();
}

TEST_F(Principal, RefusedSignInEndsTheProgram)
{
    amb->cria();
    teste::respondeTeclas({Qt::Key_Escape}); // the password window
    teste::respondeTeclas({Qt::Key_Return}); // the message
    Tfrmprinc f;
    inicia(f);
    EXPECT_TRUE(f.encerrado());
    // The password window takes the first entry; the refusal is the second.
    EXPECT_EQ(teste::mensagensVistas().value(1),
              QStringLiteral("Usuário não autorizado a realizar a operação !"));
}

TEST_F(Principal, MenuKeysCheckAccessAndOtherKeysDoNothing)
{
    registraModulosDeTeste();
    senhasDesligadas(false);
    amb->cria();
    entra(QStringLiteral("CAIXA"), QStringLiteral("1234"));
    Tfrmprinc f;
    inicia(f);
    ASSERT_FALSE(f.encerrado());
    teste::limpaDialogos();

    // F4, F10 and letters do nothing; F6 has no window yet and does nothing either.
    for (int k : {int(Qt::Key_F4), int(Qt::Key_F10), int(Qt::Key_A), int(Qt::Key_F6)})
        teste::enviaTecla(&f, k);
    EXPECT_TRUE(abertas.isEmpty());
    EXPECT_TRUE(teste::dialogosVistos().isEmpty());
    // F6 has no module registered, so its button is disabled. F3's test module makes btcr enabled.
    EXPECT_FALSE(f.btdesp->isEnabled());
    EXPECT_TRUE(f.btcr->isEnabled());

    // F8 opens without a check.
    teste::enviaTecla(&f, Qt::Key_F8);
    EXPECT_EQ(abertas, QStringList{QStringLiteral("promocao")});

    // F3: the cashier lacks 150, which the registration names; a wrong password is refused with
    // the double "!!".
    int pedido = 0;
    // Records the access code the password window asks for, or -1 when another window appears, and
    // then escapes it.
    teste::responde([&pedido](QWidget *w) {
        pedido = qobject_cast<Tfrmsenha *>(w) ? static_cast<Tfrmsenha *>(w)->acesso : -1;
        teste::digita(w, QStringLiteral("ADMIN"));
        teste::enviaTecla(w, Qt::Key_Escape);
    });
    // Answers the refusal message that follows the escaped password window.
    teste::respondeTeclas({Qt::Key_Return});
    teste::enviaTecla(&f, Qt::Key_F3);
    EXPECT_EQ(pedido, 150);
    // abertas still holds only promocao.
    EXPECT_EQ(abertas.size(), 1);
    EXPECT_EQ(teste::mensagensVistas().value(1),
              QStringLiteral("Usuário não autorizado a realizar a operação !!"));

    // The administrator authorises it: the module opens and records him.
    entra(QStringLiteral("ADMIN"), QStringLiteral("SEGREDO"));
    teste::enviaTecla(&f, Qt::Key_F3);
    EXPECT_EQ(abertas.last(), QStringLiteral("cr"));
    // quemfez becomes the authorising administrator, while quementrou stays the cashier.
    EXPECT_EQ(sessao().quemfez, 1);
    EXPECT_EQ(sessao().quementrou, 2);
    EXPECT_FALSE(dm().tblcr->isActive());
    f.close();
}

// The program's own menu, as main() sets it up: every key a built module took asks the access code
// of its menu entry first (F8 none); a key no module took yet is greyed and does nothing.
TEST_F(Principal, TheProgramsMenuAsksEachModulesAccessCode)
{
    // Registers the program's own modules, as main() does.
    registramodulos();
    senhasDesligadas(false);
    amb->cria();
    entra(QStringLiteral("CAIXA"), QStringLiteral("1234")); // holds no menu code
    Tfrmprinc f;
    inicia(f);
    ASSERT_FALSE(f.encerrado());
    // A copy of the session, to check that keys with no module leave quemfez unchanged.
    const Tsessao antes = sessao();

    struct Entrada {
        int tecla;
        QPushButton *botao;
        int acesso;
        QString recusa;
    };
    const QString realizar = QStringLiteral("Usuário não autorizado a realizar a operação !!");
    // The access code and refusal text expected for each key. F9's refusal reads "efetuar" rather
    // than "realizar", and F8 expects no question.
    const Entrada entradas[] = {
        {Qt::Key_F3, f.btcr, 150, realizar},
        {Qt::Key_F5, f.btcp, 250, realizar},
        {Qt::Key_F6, f.btdesp, 1000, realizar},
        {Qt::Key_F7, f.btcaixa, 1100, realizar},
        {Qt::Key_F8, f.btpreco, 0, QString()},
        {Qt::Key_F9, f.btturno, 224,
         QStringLiteral("Usuário não autorizado a efetuar a operação !!")},
    };
    for (const Entrada &e : entradas) {
        SCOPED_TRACE(e.botao->text().toStdString());
        teste::limpaDialogos();
        const Tmodulo *modulo = moduloregistrado(e.tecla);
        // A button is enabled exactly where a module is registered on its key.
        EXPECT_EQ(e.botao->isEnabled(), modulo != nullptr);
        if (modulo == nullptr) {
            teste::enviaTecla(&f, e.tecla);
            EXPECT_TRUE(teste::dialogosVistos().isEmpty());
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(sessao().quemfez, antes.quemfez);
            continue;
        }
        EXPECT_EQ(modulo->acesso, e.acesso);
        int pedido = 0;
        teste::responde([&pedido](QWidget *w) {
            pedido = qobject_cast<Tfrmsenha *>(w) ? static_cast<Tfrmsenha *>(w)->acesso : -1;
            teste::enviaTecla(w, Qt::Key_Escape);
        });
        // Only keys with an access code lead to a refusal message that needs an answer.
        if (e.acesso > 0)
            teste::respondeTeclas({Qt::Key_Return}); // the refusal
        teste::enviaTecla(&f, e.tecla);
        if (e.acesso > 0) {
            EXPECT_EQ(pedido, e.acesso);
            EXPECT_EQ(teste::mensagensVistas().value(1), e.recusa);
        } else {
            EXPECT_EQ(pedido, -1); // the module's own window, no password first
        }
        EXPECT_TRUE(f.isVisible());
    }
    f.close();
}

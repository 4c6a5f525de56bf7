#include "app/usenha.h"
#include "app/usessao.h"
#include "common/ufuncoes.h"
#include "platform/ui/campo.h"
#include "tests/support/ambiente.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

QString cracha(int codigo)
{
    const QString base = QStringLiteral("5601") + zeros(codigo, 8);
    return base + digitoean13(base);
}

class Senha : public ::testing::Test {
protected:
    void SetUp() override
    {
        teste::limpaDialogos();
        amb = std::make_unique<teste::Ambiente>(tesorel::store::Engine::SQLite);
        amb->executa(QStringLiteral("insert into funcion (codigo,nome,codenome,senha,id) values "
                                    "(1,'ADMINISTRADOR','ADMIN','SEGREDO','%1'),"
                                    "(2,'CAIXA','CAIXA','1234','%2'),"
                                    "(3,'O''HARA','O''HARA','X\"Y',null)")
                         .arg(cracha(1), cracha(2)));
        amb->executa(QStringLiteral(
            "insert into acessos (codigo,acesso) values (1,150),(1,152),(2,150),(3,150)"));
        amb->cria();
        sessao() = Tsessao();
    }
    void TearDown() override { EXPECT_EQ(teste::respostasPendentes(), 0); }

    // Types into the password window as a user: user, Enter, password, Enter.
    static void digitaSenha(const QString &usuario, const QString &senha)
    {
        teste::responde([usuario, senha](QWidget *w) {
            teste::digita(w, usuario);
            teste::enviaTecla(w, Qt::Key_Return);
            if (w->isVisible()) {
                teste::digita(w, senha);
                teste::enviaTecla(w, Qt::Key_Return);
            }
        });
    }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

TEST_F(Senha, PasswordsOffGrantAsAutomatico)
{
    sessao().quementrou = 2;
    sessao().pedirsenha = false;
    EXPECT_TRUE(temacesso(152)); // the cashier lacks it; passwords are off
    EXPECT_EQ(sessao().quemfez, 1);
    EXPECT_EQ(sessao().nomequem, QStringLiteral("AUTOMATICO"));
    EXPECT_TRUE(teste::dialogosVistos().isEmpty());

    // A direct prompt is shown even so.
    digitaSenha(QStringLiteral("admin"), QStringLiteral("segredo"));
    EXPECT_TRUE(pedesenha(153, true) == false); // the administrator lacks 153
    EXPECT_EQ(teste::dialogosVistos().size(), 1);
    EXPECT_EQ(teste::dialogosVistos().first().titulo, QStringLiteral("Segurança"));
}

TEST_F(Senha, AnEmployeeHoldingTheCodeIsNeverPrompted)
{
    sessao().quementrou = 1;
    sessao().quem = 2; // the last one who authorised something
    sessao().nomequem = QStringLiteral("CAIXA");
    EXPECT_TRUE(temacesso(152));
    EXPECT_EQ(sessao().quemfez, 2);
    EXPECT_TRUE(teste::dialogosVistos().isEmpty());
}

TEST_F(Senha, SomeoneHoldingTheCodeAuthorisesByPassword)
{
    sessao().quementrou = 2;
    digitaSenha(QStringLiteral("admin"),
                QStringLiteral("segredo")); // lower case: the field upper-cases
    EXPECT_TRUE(temacesso(152));
    EXPECT_EQ(sessao().quem, 1);
    EXPECT_EQ(sessao().nomequem, QStringLiteral("ADMINISTRADOR"));
    EXPECT_EQ(sessao().quemfez, 1);

    // One attempt: a wrong password closes the window, not authorised.
    digitaSenha(QStringLiteral("ADMIN"), QStringLiteral("ERRADA"));
    EXPECT_FALSE(temacesso(152));
    EXPECT_EQ(sessao().quem, 0);
    EXPECT_EQ(sessao().nomequem, QString());

    // An empty password closes without asking the database.
    digitaSenha(QStringLiteral("ADMIN"), QString());
    EXPECT_FALSE(pedesenha(152, true));

    // Esc gives up.
    teste::respondeTeclas({Qt::Key_Escape});
    EXPECT_FALSE(pedesenha(152, true));
}

TEST_F(Senha, QuotesAreJustPartOfTheNameAndPassword)
{
    digitaSenha(QStringLiteral("O'HARA"), QStringLiteral("X\"Y")); // the double quote is refused
    EXPECT_FALSE(pedesenha(150, true));
    digitaSenha(QStringLiteral("' OR '1'='1"), QStringLiteral("' OR '1'='1"));
    EXPECT_FALSE(pedesenha(150, true));
    EXPECT_EQ(amb->banco().scalar(QStringLiteral("SELECT count(*) FROM funcion")).toInt(), 3);
}

TEST_F(Senha, TypingAndKeysOfTheFields)
{
    Tfrmsenha f;
    f.show();
    f.edtuser->setFocus();
    teste::digita(&f, QStringLiteral("ab\"c"));
    EXPECT_EQ(f.edtuser->text(), QStringLiteral("ABC"));
    teste::enviaTecla(&f, Qt::Key_Down);
    EXPECT_EQ(f.focusWidget(), f.edtsenha);
    teste::enviaTecla(&f, Qt::Key_Up);
    EXPECT_EQ(f.focusWidget(), f.edtuser);
    EXPECT_EQ(f.edtsenha->echoMode(), QLineEdit::Password);
}

TEST_F(Senha, ABadgeSignsInAndAnUnknownBadgeIsSaid)
{
    teste::responde([](QWidget *w) {
        teste::digita(w, cracha(2));
        teste::enviaTecla(w, Qt::Key_Return); // the badge fills both fields and presses OK
    });
    EXPECT_TRUE(pedesenha(150, true));
    EXPECT_EQ(sessao().quem, 2);

    // Enter in the password field looks at the user field too.
    teste::responde([](QWidget *w) {
        auto *f = static_cast<Tfrmsenha *>(w);
        teste::digita(w, cracha(1));
        f->edtsenha->setFocus();
        teste::enviaTecla(w, Qt::Key_Return);
    });
    EXPECT_TRUE(pedesenha(152, true));
    EXPECT_EQ(sessao().quem, 1);

    // A valid badge nobody has: said, both fields emptied, the window waits for the next scan in
    // the user field.
    bool vazio = false;
    teste::responde([&vazio](QWidget *w) {
        teste::digita(w, cracha(9));
        teste::enviaTecla(w, Qt::Key_Return);
        auto *f = static_cast<Tfrmsenha *>(w);
        vazio = f->edtuser->text().isEmpty() && f->edtsenha->text().isEmpty() && f->isVisible();
        teste::digita(w, cracha(2));
        teste::enviaTecla(w, Qt::Key_Return);
    });
    teste::respondeTeclas({Qt::Key_Return}); // the message
    EXPECT_TRUE(pedesenha(150, true));
    EXPECT_EQ(sessao().quem, 2);
    EXPECT_TRUE(vazio);
    EXPECT_EQ(teste::mensagensVistas().value(3), QStringLiteral("Usuário não encontrado !"));

    // A badge with a wrong check digit is an ordinary user name: no message, just refused.
    QString errado = cracha(2);
    errado[12] = QChar(u'0' + (errado.at(12).digitValue() + 1) % 10);
    digitaSenha(errado, QStringLiteral("1234"));
    EXPECT_FALSE(pedesenha(150, true));
    EXPECT_EQ(teste::dialogosVistos().size(), 5);
}

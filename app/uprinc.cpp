/*
 * Runs the main window: a banner, six large buttons that each open a module's window through the
 * registrations of app/umenu.h, and a picture. Function keys F3 and F5 to F9 click the matching
 * button. A button is enabled only while a module is registered on its key, and this is refreshed
 * at construction and on every show. The first show centres the window and then, queued, runs the
 * start-up: the file server and data folder checks, the reopening of the system tables, the
 * sign-in and the session's user fields. Any failure beeps, alerts and closes the window with the
 * encerrado flag set.
 */
#include "app/uprinc.h"

#include "app/ualerta.h"
#include "app/umenu.h"
#include "app/usenha.h"
#include "app/usessao.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "suite/uservidorarquivos.h"
#include "suite/uwebservice.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

// One refusal message shared by the receivables, payables, expenses and cash buttons; it is built
// on the first call and kept for the life of the program.
const QString &naoautorizado()
{
    static const QString m = QStringLiteral("Usuário não autorizado a realizar a operação !!");
    return m;
}

// Builds one menu button at least 300 by 58 pixels, with its font three points larger and bold and
// its text left-aligned. NoFocus keeps every button from holding the keyboard focus, so a key
// press is not taken by a focused button.
QPushButton *botaoGrande(QWidget *pai, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(300, 58);
    QFont f = b->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 18px;"));
    return b;
}

} // namespace

Tfrmprinc::Tfrmprinc(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmprinc"));
    setWindowTitle(QStringLiteral("Tesorel"));

    // FormCreate: the suite's web-service host, which a shop may point elsewhere.
    sessao().host_qel_ws = hostwebservice();

    banner = new QLabel(QStringLiteral("Tesorel"), this);
    banner->setObjectName(QStringLiteral("banner"));
    QFont f = banner->font();
    f.setPointSize(28);
    f.setBold(true);
    banner->setFont(f);
    banner->setStyleSheet(QStringLiteral("color: white; background: #1f4f8a; padding: 14px 22px;"));

    btcr = botaoGrande(this, QStringLiteral("F3 - Contas a receber"), "btcr");
    btcp = botaoGrande(this, QStringLiteral("F5 - Contas a Pagar"), "btcp");
    btdesp = botaoGrande(this, QStringLiteral("F6 - Controle de Despesas"), "btdesp");
    btcaixa = botaoGrande(this, QStringLiteral("F7 - Controle de Caixa"), "btcaixa");
    btpreco = botaoGrande(this, QStringLiteral("F8 - Promoção de preços"), "btpreco");
    btturno = botaoGrande(this, QStringLiteral("F9 - Turnos de caixa"), "btturno");
    connect(btcr, &QPushButton::clicked, this, &Tfrmprinc::btcrClick);
    connect(btcp, &QPushButton::clicked, this, &Tfrmprinc::btcpClick);
    connect(btdesp, &QPushButton::clicked, this, &Tfrmprinc::btdespClick);
    connect(btcaixa, &QPushButton::clicked, this, &Tfrmprinc::btcaixaClick);
    connect(btpreco, &QPushButton::clicked, this, &Tfrmprinc::btprecoClick);
    connect(btturno, &QPushButton::clicked, this, &Tfrmprinc::btturnoClick);

    imagem = new QLabel(this);
    imagem->setObjectName(QStringLiteral("imagem"));
    imagem->setAlignment(Qt::AlignCenter);
    imagem->setMinimumSize(480, 380);

    auto *botoes = new QVBoxLayout;
    for (QPushButton *b : {btcr, btcp, btdesp, btcaixa, btpreco, btturno})
        botoes->addWidget(b);
    botoes->addStretch();
    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(16, 16, 16, 16);
    corpo->addLayout(botoes);
    corpo->addWidget(imagem, 1);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(banner);
    l->addLayout(corpo, 1);
    // Fixes the window at its layouts' size hint, so it cannot be resized; the picture area is
    // held at 480 by 380 by imagem's minimum size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // A program open all day keeps its memory small.
    Timer = new QTimer(this);
    Timer->setInterval(5000);
    connect(Timer, &QTimer::timeout, this, [] { liberamemoria(); });
    Timer->start();
    // Buttons start enabled or greyed according to the registrations as they stand now; showEvent
    // checks them again each time the window appears.
    atualizabotoes();
}

// A module not built yet has no window: its button is shown greyed and its key does nothing.
void Tfrmprinc::atualizabotoes()
{
    // Each button paired with the key that its click handler passes to abremodulo, so enabling and
    // opening look up the same registration.
    const std::pair<QPushButton *, int> teclas[] = {{btcr, Qt::Key_F3},    {btcp, Qt::Key_F5},
                                                    {btdesp, Qt::Key_F6},  {btcaixa, Qt::Key_F7},
                                                    {btpreco, Qt::Key_F8}, {btturno, Qt::Key_F9}};
    for (const auto &[botao, tecla] : teclas)
        botao->setEnabled(moduloregistrado(tecla) != nullptr);
}

void Tfrmprinc::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    atualizabotoes();
    // m_entrou makes the centring and the start-up checks run on the first show only; later shows
    // only refresh the buttons.
    if (m_entrou)
        return;
    m_entrou = true;
    if (const QScreen *s = screen()) {
        const QRect r = s->availableGeometry();
        // Centres the window on the available area of its screen, which leaves out the space
        // reserved by the desktop.
        move(r.center() - rect().center());
    }
    // The checks run once the window is on screen, so that their messages stand over it.
    QTimer::singleShot(0, this, &Tfrmprinc::FormActivate);
}

void Tfrmprinc::encerra()
{
    // The flag is set before close, so encerrado() already reads true while the window is closing.
    m_encerrado = true;
    close();
}

void Tfrmprinc::FormActivate()
{
    try {
        Tdm &d = dm();
        d.mostra_obs_desp = false;
        if (!servidorativo()) {
            QApplication::beep();
            exibealerta(QStringLiteral("O servidor de arquivos não está ativo !"), 0);
            encerra();
            return;
        }
        if (!pastaexiste(pastadados())) {
            QApplication::beep();
            exibealerta(QStringLiteral("A pasta de dados não existe no servidor !"), 0);
            encerra();
            return;
        }
        // The system and path tables are reopened before the picture and the sign-in, so that they
        // hold the store's current rows. Path is reopened again after a successful sign-in, and
        // system once more at the end.
        d.tblsistema->close();
        d.tblsistema->open();
        d.tblpath->close();
        d.tblpath->open();

        // The picture comes from frente.bmp in the working folder; a missing or unreadable file
        // leaves the label empty, with no message. It is scaled to fit 480 by 380 keeping its
        // proportions, so a 960 by 600 image shows at 480 by 300.
        const QString frente = pastatrabalho() + QStringLiteral("/frente.bmp");
        if (QFileInfo::exists(frente)) {
            const QPixmap p(frente);
            if (!p.isNull())
                imagem->setPixmap(
                    p.scaled(imagem->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }

        Tsessao &s = sessao();
        d.tblconfigs->close();
        d.tblconfigs->open();
        // The password is asked unless a configs row with programa FINANCEIRO exists and its senha
        // text is not true; with no such row it is asked.
        s.pedirsenha = true;
        if (d.tblconfigs->locate(QStringLiteral("programa"), QStringLiteral("FINANCEIRO")) &&
            !textoverdadeiro(d.tblconfigs->text(QStringLiteral("senha"))))
            s.pedirsenha = false;

        // On success the signed-in user becomes both the one who entered and the one credited with
        // later actions, by code and by name.
        if (pedesenha(1, s.pedirsenha)) {
            s.quemfez = s.quem;
            s.quementrou = s.quem;
            s.nomequemfez = s.nomequem;
            s.nomequementrou = s.nomequem;
            d.tblpath->close();
            d.tblpath->open();
        } else {
            QApplication::beep();
            exibealerta(QStringLiteral("Usuário não autorizado a realizar a operação !"), 0);
            encerra();
            return;
        }
        d.tblsistema->close();
        d.tblsistema->open();
        // The version is added to the title only after every check has passed.
        setWindowTitle(windowTitle() + QStringLiteral(" v. ") + versaoprograma());
    } catch (const Terro &e) {
        // The store could not be reached: say why and stop, as a failed check does.
        QApplication::beep();
        exibealerta(e.mensagem(), 0);
        encerra();
    }
}

void Tfrmprinc::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F3:
        btcr->click();
        break;
    case Qt::Key_F5:
        btcp->click();
        break;
    case Qt::Key_F6:
        btdesp->click();
        break;
    case Qt::Key_F7:
        btcaixa->click();
        break;
    case Qt::Key_F8:
        btpreco->click();
        break;
    case Qt::Key_F9:
        btturno->click();
        break;
    default:
        break; // every other key is ignored
    }
}

bool Tfrmprinc::abremodulo(int tecla, const QString &recusa)
{
    // A key with no registration returns false quietly, with no beep or message; the button for
    // such a key is already greyed.
    const Tmodulo *modulo = moduloregistrado(tecla);
    if (modulo == nullptr)
        return false;
    // A copy: the window may change the registrations while it is open.
    const auto fabrica = modulo->janela;
    try {
        // An access level of 0 or less opens without a permission check; otherwise a refusal beeps
        // and shows recusa.
        if (modulo->acesso > 0 && !temacesso(modulo->acesso)) {
            QApplication::beep();
            exibealerta(recusa, 0);
            return false;
        }
        // The factory's window is shown modally and deleted by the unique_ptr when exec returns or
        // throws. True means the window was opened, whatever the user did in it.
        std::unique_ptr<QDialog> janela(fabrica(this));
        janela->exec();
        return true;
    } catch (const Terro &e) {
        QApplication::beep();
        exibealerta(e.mensagem(), 0);
        return false;
    }
}

void Tfrmprinc::btcrClick()
{
    // The tables are closed only when the window was really opened; a refusal or an error leaves
    // them as they were.
    if (abremodulo(Qt::Key_F3, naoautorizado())) {
        // The receivables window closes only "cr"; its history and summary go too.
        dm().tblcr->close();
        dm().tblcr1->close();
        dm().qrresumocr->close();
    }
}

void Tfrmprinc::btcpClick()
{
    abremodulo(Qt::Key_F5, naoautorizado());
}

void Tfrmprinc::btdespClick()
{
    abremodulo(Qt::Key_F6, naoautorizado());
}

void Tfrmprinc::btcaixaClick()
{
    abremodulo(Qt::Key_F7, naoautorizado());
}

void Tfrmprinc::btprecoClick()
{
    abremodulo(Qt::Key_F8, QString());
}

void Tfrmprinc::btturnoClick()
{
    abremodulo(Qt::Key_F9, QStringLiteral("Usuário não autorizado a efetuar a operação !!"));
}

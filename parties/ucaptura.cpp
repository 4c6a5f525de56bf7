/*
 * Polls a network camera on a worker thread and shows its picture in a capture dialog, where the
 * user captures a frame or loads a file, and Ok writes the chosen picture as a JPEG. Tleitorcamera
 * owns a thread and a worker object: busca queues one fetch onto that thread, and the result
 * returns through the chegou signal, which also clears m_buscando. A shared Ponte, guarded by its
 * mutex, lets a fetch that outlives its reader see that its owner is gone. The dialog's
 * single-shot timer starts each fetch, and each arrival restarts the timer while the dialog is
 * visible, so one dialog's fetches never overlap.
 */
#include "parties/ucaptura.h"

#include "app/uformulario.h"
#include "data/udm.h"
#include "parties/ufigura.h"
#include "parties/ufotos.h"
#include "platform/ui/file_dialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

// --- The camera's thread --------------------------------------------------------------------

// What the fetching thread knows of its owner: nothing once the owner is gone.
struct Tleitorcamera::Ponte {
    QMutex mutex;
    // Cleared by the destructor under the mutex; the fetch reads it only under the same mutex, so
    // it never emits through a destroyed owner.
    Tleitorcamera *dono = nullptr;
};

Tleitorcamera::Tleitorcamera(QObject *parent)
    : QObject(parent)
    , m_ponte(std::make_shared<Ponte>())
    , m_thread(new QThread)
    , m_trabalho(new QObject)
{
    // Set before the thread starts, so no fetch can see a null owner while this reader is alive.
    m_ponte->dono = this;
    m_thread->setObjectName(QStringLiteral("camera"));
    // Queued calls on m_trabalho then run on the camera thread rather than the window's.
    m_trabalho->moveToThread(m_thread);
    // The thread outlives its owner while a fetch ends; then it takes itself away.
    connect(m_thread, &QThread::finished, m_trabalho, &QObject::deleteLater);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    // The signal is emitted on the camera thread, so this slot is queued to the owner's thread.
    // Connected before the dialog's slot, it clears m_buscando before the dialog restarts its
    // timer.
    connect(this, &Tleitorcamera::chegou, this, [this] { m_buscando = false; });
    m_thread->start();
}

Tleitorcamera::~Tleitorcamera()
{
    {
        QMutexLocker trava(&m_ponte->mutex);
        // A fetch holding the mutex finishes its emit first; any later check finds null and drops
        // its picture.
        m_ponte->dono = nullptr;
    }
    // No wait: the event loop ends after the queued fetch returns, and the finished connections
    // above then delete the thread and the worker.
    m_thread->quit();
}

bool Tleitorcamera::busca(const QString &endereco, const QString &arquivo)
{
    // One fetch per reader; the caller retries later.
    if (m_buscando)
        return false;
    m_buscando = true;
    // The lambda holds its own copy of the shared pointer, so Ponte stays valid after the reader
    // is destroyed.
    QMetaObject::invokeMethod(
        m_trabalho,
        [ponte = m_ponte, endereco, arquivo] {
            // One camera request in the whole program: a window closed while its request waits
            // and opened again must not ask the camera a second time meanwhile.
            static QMutex umavez;
            // Static, so fetches from every reader in the program run one after another.
            QMutexLocker vez(&umavez);
            {
                QMutexLocker trava(&ponte->mutex);
                if (ponte->dono == nullptr)
                    return; // its window went while it waited for its turn
            }
            QImage imagem;
            // A failed fetch leaves the image null, which the window shows as a camera that does
            // not answer.
            if (buscaimagemcamera(endereco, arquivo))
                imagem = leimagemarquivo(arquivo, "jpeg");
            // Held across the emit so the destructor cannot clear the owner halfway through.
            QMutexLocker trava(&ponte->mutex);
            if (ponte->dono != nullptr)
                Q_EMIT ponte->dono->chegou(imagem); // queued to the owner's thread
        },
        Qt::QueuedConnection);
    return true;
}

// --- The window -----------------------------------------------------------------------------

namespace {

// autoDefault off keeps Enter from clicking a focused button, so keyPressEvent receives it.
QPushButton *botao(QWidget *pai, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    b->setMinimumSize(150, 32);
    return b;
}

// Stacks a caption above its content; the stretch factor 1 gives the content all the extra height.
QWidget *titulado(QWidget *pai, const QString &titulo, QWidget *conteudo)
{
    auto *c = new QWidget(pai);
    auto *l = new QVBoxLayout(c);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(new QLabel(titulo, c));
    l->addWidget(conteudo, 1);
    return c;
}

// The picture files the window reads, by their extension.
QByteArray formatodaextensao(const QString &arquivo)
{
    const QString e = QFileInfo(arquivo).suffix().toLower();
    if (e == QLatin1String("bmp"))
        return "bmp";
    if (e == QLatin1String("png"))
        return "png";
    if (e == QLatin1String("jpg") || e == QLatin1String("jpeg"))
        return "jpeg";
    if (e == QLatin1String("gif"))
        return "gif";
    return {};
}

} // namespace

Tfrmcaptura::Tfrmcaptura(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmcaptura"));
    setWindowTitle(QStringLiteral("Captura imagem da WEB CAM"));
    resize(980, 560);

    placa_camera = new QFrame(this);
    placa_camera->setObjectName(QStringLiteral("placa_camera"));
    placa_camera->setAutoFillBackground(true);
    camera_titulo = new QLabel(QStringLiteral("Captura de imagem"), placa_camera);
    camera_titulo->setObjectName(QStringLiteral("camera_titulo"));
    camera_titulo->setAlignment(Qt::AlignCenter);
    QFont f = camera_titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    camera_titulo->setFont(f);
    auto *lp = new QHBoxLayout(placa_camera);
    lp->addWidget(camera_titulo);

    foto_camera = new Tfigura(this);
    foto_camera->setObjectName(QStringLiteral("foto_camera"));
    foto = new Tfigura(this);
    foto->setObjectName(QStringLiteral("foto"));
    cbtransparente = new QCheckBox(QStringLiteral("Ativar transparência"), this);
    cbtransparente->setObjectName(QStringLiteral("cbtransparente"));
    btcaptura = botao(this, QStringLiteral("F2 - Capturar"), "btcaptura");
    btcarregar = botao(this, QStringLiteral("F3 - Carregar do arquivo"), "btcarregar");
    btok = botao(this, QStringLiteral("&Ok"), "btok");
    btvoltar = botao(this, QStringLiteral("ESC - Cancelar"), "btvoltar");

    auto *l = new QVBoxLayout(this);
    l->addWidget(placa_camera);
    auto *fotos = new QHBoxLayout;
    fotos->addWidget(titulado(this, QStringLiteral("Imagem da WEB CAM"), foto_camera), 1);
    fotos->addWidget(titulado(this, QStringLiteral("Imagem capturada"), foto), 1);
    l->addLayout(fotos, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cbtransparente);
    botoes->addStretch();
    for (QPushButton *b : {btcaptura, btcarregar, btok, btvoltar})
        botoes->addWidget(b);
    l->addLayout(botoes);

    timer = new QTimer(this);
    timer->setSingleShot(true);
    // The interval runs from one arrival to the next fetch, not at a fixed rate.
    timer->setInterval(intervalo);
    // A child of the dialog, so it is destroyed with it; a fetch still under way then ends
    // unheard.
    leitor = new Tleitorcamera(this);

    connect(timer, &QTimer::timeout, this, &Tfrmcaptura::TimerTimer);
    connect(leitor, &Tleitorcamera::chegou, this, &Tfrmcaptura::chegou);
    connect(btcaptura, &QPushButton::clicked, this, &Tfrmcaptura::btcapturaClick);
    connect(btcarregar, &QPushButton::clicked, this, &Tfrmcaptura::btcarregarClick);
    connect(btok, &QPushButton::clicked, this, &Tfrmcaptura::btokClick);
    connect(btvoltar, &QPushButton::clicked, this, &QDialog::reject);
    // Transparency affects only the captured picture, not the live one.
    connect(cbtransparente, &QCheckBox::toggled, foto, &Tfigura::setTransparente);
}

void Tfrmcaptura::showEvent(QShowEvent *event)
{
    // Only the first show centres the dialog and reads the camera address; m_aberto is never
    // cleared, so reopening keeps both.
    if (!m_aberto)
        centraliza(this);
    QDialog::showEvent(event);
    if (m_aberto)
        return;
    m_aberto = true;
    camera_ativa = false;
    Tabela *p = dm().tblpath;
    p->close(); // as the workstation's settings are now
    p->open();
    m_endereco = p->text(QStringLiteral("CAMERA_Host_IP"));
    // The first fetch starts one interval after the dialog appears.
    timer->start();
}

void Tfrmcaptura::done(int r)
{
    // Stops further fetches; one already under way still reaches chegou, which restarts nothing
    // once the dialog is hidden.
    timer->stop();
    QDialog::done(r);
}

void Tfrmcaptura::TimerTimer()
{
    timer->stop();
    // Refused while the last fetch is still running, so the timer is rearmed.
    if (!leitor->busca(m_endereco, arquivoimagemcam()))
        timer->start();
}

void Tfrmcaptura::chegou(const QImage &imagem)
{
    foto_camera->setImagem(imagem);
    // A null picture means the camera did not answer, which turns the banner red.
    camera_ativa = !imagem.isNull();
    // Green on cream while reading; yellow on red when the camera does not answer.
    QPalette placa = placa_camera->palette();
    placa.setColor(QPalette::Window, camera_ativa ? QColor(255, 251, 240) : QColor(Qt::red));
    placa_camera->setPalette(placa);
    QPalette titulo = camera_titulo->palette();
    titulo.setColor(QPalette::WindowText, camera_ativa ? QColor(0, 128, 0) : QColor(Qt::yellow));
    camera_titulo->setPalette(titulo);
    camera_titulo->setText(camera_ativa ? QStringLiteral("CAPTURA DE IMAGEM - LENDO")
                                        : QStringLiteral("CÂMERA NÃO ACESSÍVEL"));
    // Polling stops as soon as the dialog is hidden.
    if (isVisible())
        timer->start();
}

void Tfrmcaptura::btcapturaClick()
{
    if (!camera_ativa) {
        recusa(QStringLiteral("Imagem não disponivel para captura. Câmera não conectada !"));
        return;
    }
    // A deep copy, so the captured frame does not depend on the live image.
    foto->setImagem(foto_camera->imagem().copy());
    capturou = true;
}

void Tfrmcaptura::btcarregarClick()
{
    const QString arquivo = tesorel::ui::fileDialogs().escolheimagem(
        QString(), QStringLiteral("Todos os arquivos (*.*)|*.*"), this);
    if (arquivo.isEmpty())
        return;
    const QByteArray formato = formatodaextensao(arquivo);
    // An unknown extension gets the same refusal as an unreadable file.
    const QImage imagem = formato.isEmpty() ? QImage() : leimagemarquivo(arquivo, formato);
    if (imagem.isNull()) {
        recusa(QStringLiteral("A imagem não pode ser carregada !"));
        return;
    }
    // Shown in both panes; the next camera arrival replaces only the live one.
    foto_camera->setImagem(imagem);
    foto->setImagem(imagem);
    capturou = true;
}

void Tfrmcaptura::btokClick()
{
    // Ok with a live camera and nothing captured takes the current frame.
    if (camera_ativa && !capturou)
        btcapturaClick();
    // Reached only when the camera is down and nothing was loaded.
    if (!camera_ativa && !capturou) {
        recusa(QStringLiteral("Camera não conectada e imagem não capturada !"));
        return;
    }
    // A failed write keeps the dialog open, so the picture is not lost.
    if (!gravajpeg(foto->imagem(), arquivofoto(), qualidadecamera())) {
        recusa(QStringLiteral("A imagem não pode ser gravada !"));
        return;
    }
    accept();
}

void Tfrmcaptura::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // Enter captures instead of accepting the dialog; Ok needs its button or its Alt shortcut.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        btcapturaClick();
        return;
    case Qt::Key_F3:
        btcarregarClick();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

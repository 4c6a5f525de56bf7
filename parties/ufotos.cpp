/*
 * Keeps the pictures of a party. A new capture is moved out of the working folder under a name no
 * "cliente2" row holds. It is sent to the pictures folder through the file server and then
 * recorded as a tblcliente2 row inside a transaction. Editing and deleting act on tblcliente2's
 * current row, and gravafoto leaves its new row current. Reading works the other way: a bare name
 * is checked, its file is copied into the working "temp" folder, and exportafoto writes that copy
 * to a chosen path before removing it.
 */
#include "parties/ufotos.h"

#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/http/client.h"
#include "platform/store/database.h"
#include "suite/uservidorarquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>

namespace {

// Bigger than any camera's still picture; an answer that goes on past it is no picture.
constexpr qint64 limiteimagemcamera = 32 * 1024 * 1024;

// Counts the cliente2 rows holding exactly this file name, whatever party they belong to. Any
// count above zero makes the name taken.
bool nomeemuso(const QString &nome)
{
    return dm().dbdados
               .scalar(QStringLiteral("SELECT count(*) FROM cliente2 WHERE arquivo=?"), {nome})
               .toLongLong() > 0;
}

// Opens tblcliente2 only when it is closed. An open table keeps its filter and current row, and
// the functions below act on that row.
Tabela *fotos()
{
    Tabela *t = dm().tblcliente2;
    if (!t->isActive())
        t->open();
    return t;
}

} // namespace

QString pastaimagens()
{
    // Joined with a backslash, the form the file server is told. The working-folder paths below
    // use '/'.
    return pastadados() + QStringLiteral("\\imagens");
}

QString arquivofoto()
{
    return pastatrabalho() + QStringLiteral("/foto.jpg");
}

QString arquivoimagemcam()
{
    return pastatrabalho() + QStringLiteral("/imagem.tmp");
}

QString nomefoto(const QDateTime &momento)
{
    // "cli", then 17 digits from year to millisecond, then ".jpg": always 24 characters, and names
    // sort by capture time.
    return QStringLiteral("cli") + momento.toString(QStringLiteral("yyyyMMddhhmmsszzz")) +
           QStringLiteral(".jpg");
}

QString proximonomefoto()
{
    // The clock alone does not tell two quick captures apart: a name a row holds is taken.
    QDateTime momento = agora();
    // Each turn adds one millisecond and queries again. Three names already taken in a row cost
    // four queries, and the loop ends only on a name no row holds.
    while (nomeemuso(nomefoto(momento)))
        momento = momento.addMSecs(1);
    // Nothing reserves the name between this check and the row gravafoto writes; that row is what
    // claims it.
    return nomefoto(momento);
}

bool nomefotovalido(const QString &arquivo)
{
    // "." and ".." hold no separator but still name folders, so they are refused along with the
    // empty name.
    if (arquivo.isEmpty() || arquivo == QLatin1String(".") || arquivo == QLatin1String(".."))
        return false;
    // A slash, backslash or colon could lead the name out of the pictures folder. Control
    // characters below 0x20 are refused as well, and one such character rejects the whole name.
    for (const QChar c : arquivo)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.unicode() < 0x20)
            return false;
    return true;
}

int qualidadecamera()
{
    Tabela *p = dm().tblpath;
    p->close(); // as the workstation's settings are now
    p->open();
    const QVariant q = p->value(QStringLiteral("CAMERA_qualidade"));
    // A missing or blank setting gives 30. Otherwise the clamp turns "150" into 100, and "0", "-5"
    // or non-numeric text (read as 0) into 1.
    if (q.isNull() || q.toString().trimmed().isEmpty())
        return 30;
    return std::clamp(q.toInt(), 1, 100);
}

QString gravafoto(qint64 codigo, const QString &origem)
{
    const QString nome = proximonomefoto();
    const QString local = pastatrabalho() + QLatin1Char('/') + nome;
    // QFile::rename fails when the target exists, so a leftover file of that name is removed
    // first.
    QFile::remove(local);
    // A move, not a copy: after success `origem` no longer exists.
    if (!QFile::rename(origem, local))
        throw Terro(naogravou(local));
    // The local file goes whether or not the send worked. On failure no row is written.
    const bool enviou = enviaarquivo(pastaimagens(), nome, local);
    QFile::remove(local);
    if (!enviou)
        throw Terro(QStringLiteral("Não foi possível gravar a imagem na pasta de imagens !"));

    Tabela *t = fotos();
    // The row is written only after its file reached the pictures folder. If append, post or
    // confirma throws Terro, the pending row is cancelled, the transaction stays unconfirmed, and
    // the error goes on to the caller.
    try {
        tesorel::store::Transacao tr(dm().dbdados);
        t->append();
        t->setValue(QStringLiteral("codigo"), codigo);
        t->setValue(QStringLiteral("descricao"),
                    QString(QStringLiteral("FOTO CAPTURADA EM ") +
                            agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))));
        t->setValue(QStringLiteral("arquivo"), nome);
        t->post();
        tr.confirma();
    } catch (const Terro &) {
        t->cancel();
        throw;
    }
    // The new row is sought by its file name once the transaction is over, so it is current when
    // the name is returned.
    t->locate(QStringLiteral("arquivo"), nome);
    return nome;
}

void gravadescricaofoto(const QString &descricao)
{
    Tabela *t = fotos();
    // With no current row there is nothing to describe, and the call does nothing.
    if (t->recNo() <= 0)
        return;
    try {
        tesorel::store::Transacao tr(dm().dbdados);
        t->edit();
        t->setValue(QStringLiteral("descricao"), descricao);
        t->post();
        tr.confirma();
    } catch (const Terro &) {
        t->cancel();
        throw;
    }
}

void apagafoto()
{
    Tabela *t = fotos();
    if (t->recNo() <= 0)
        return;
    tesorel::store::Transacao tr(dm().dbdados);
    // Only the row goes; the file sent by gravafoto stays in the pictures folder.
    t->remove();
    tr.confirma();
}

QString baixafoto(const QString &arquivo)
{
    // The name is checked before the file server is asked, so a row naming another folder never
    // reaches baixaarquivo. A file that is not there also gives an empty string.
    if (!nomefotovalido(arquivo) || !baixaarquivo(pastaimagens(), arquivo))
        return {};
    return pastatemp() + QLatin1Char('/') + arquivo;
}

bool exportafoto(const QString &arquivo, const QString &destino)
{
    const QString copia = baixafoto(arquivo);
    if (copia.isEmpty())
        return false;
    bool ok = false;
    {
        QFile entrada(copia);
        QSaveFile saida(destino);
        if (entrada.open(QIODevice::ReadOnly) && saida.open(QIODevice::WriteOnly)) {
            const QByteArray bytes = entrada.readAll();
            // readAll returns whatever it read, so the device error is checked. A short write or a
            // failed commit also gives false.
            ok = entrada.error() == QFileDevice::NoError && saida.write(bytes) == bytes.size() &&
                 saida.commit();
        }
    }
    QFile::remove(copia);
    return ok;
}

bool buscaimagemcamera(const QString &endereco, const QString &destino)
{
    // The old file goes first, so a failed download leaves no file at all.
    QFile::remove(destino);
    QString texto = endereco.trimmed();
    if (texto.isEmpty())
        return false;
    if (!texto.contains(QStringLiteral("://")))
        texto.prepend(QStringLiteral("http://"));

    tesorel::http::ClientSettings ajustes;
    ajustes.userAgent = "Mozilla/4.0, Indy Library (Windows; en-US)";
    ajustes.maxRedirects = 0; // a camera answers for itself
    ajustes.maxBodyBytes = limiteimagemcamera;
    tesorel::http::Client cliente(ajustes);
    QSaveFile arquivo(destino);
    if (!arquivo.open(QIODevice::WriteOnly))
        return false;
    const tesorel::http::Answer resposta = cliente.get(QUrl(texto), &arquivo);
    // A failed answer or an empty body discards the partial file, so nothing appears at `destino`.
    if (!resposta.ok() || arquivo.size() <= 0) {
        arquivo.cancelWriting();
        return false;
    }
    // Only commit moves the downloaded bytes into place; its result is the answer.
    return arquivo.commit();
}

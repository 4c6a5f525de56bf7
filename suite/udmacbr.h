#pragma once

// The program's third data module. Here it holds the one-shot file-offer listener: during an
// upload to the suite's file server, the server comes back to this workstation to fetch the file,
// and this listener hands it that one file.
#include "platform/http/one_shot_listener.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

// The offer listener's port: the environment variable TESOREL_PORTA_OFERTA, else 80 (the suite's
// port, which needs root on Linux; the file server's --porta-oferta must name the same port).
quint16 portaoferta();

class Tdmacbr : public QObject {
    Q_OBJECT
public:
    explicit Tdmacbr(QObject *parent = nullptr);
    ~Tdmacbr() override;

    static Tdmacbr *instancia();

    // Starts listening on portaoferta() for the one file at `caminho` (an absolute path), answering
    // only `servidor`, until it has been fetched or `tempooferta` ms have passed; false when the
    // port cannot be opened. Any earlier offer ends first.
    bool ofereceArquivo(const QString &caminho, const QHostAddress &servidor);
    void encerraOferta();
    bool ofertaativa() const { return IdHTTPServer.isActive(); }

    int tempooferta = 30000;

    tesorel::http::OneShotListener IdHTTPServer;

    // The answer to one request that reached the listener (on its thread): the offered file's
    // bytes to a DOWNLOAD request naming exactly that file, which ends the offer; any other
    // request is refused and the listener goes on waiting for the right one.
    static tesorel::http::OneShotListener::Reply
    IdHTTPServerCommandGet(const QString &oferecido, const tesorel::http::Request &request);
};

// The data module of the running program (the last one created).
Tdmacbr &dmacbr();

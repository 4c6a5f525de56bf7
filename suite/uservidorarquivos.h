#pragma once

// The suite's file-server client: notes, pictures and other documents of the data folder. With a
// local store the six operations act on the file system directly; with a remote one they ask the
// suite's file server (tools/tesorel-arquivos) in the XML envelope of suite/uenvelope.h, where
// valortag also lives.
//
// Folders are full paths as the data folder gives them (pastadados() + "\documentos"); "\" and "/"
// both separate. File names are bare names.
#include "platform/http/client.h"
#include "suite/uenvelope.h"

#include <QString>

// The file server's port: the environment variable TESOREL_PORTA_ARQUIVOS, else 12003.
quint16 portaservidorarquivos();

// The host's first IPv4 address as four decimal numbers; this workstation's own for an empty name;
// empty when the name does not resolve.
QString ipdohost(const QString &host);

// "http://" + the address of path.hostserver (or the address given) + ":" + the port; empty when
// the host does not resolve.
QString enderecoservidorarquivos();
QString enderecoservidorarquivos(const QString &ip);

// A client with the suite's settings (time-outs, headers, redirects).
tesorel::http::Client criaclientehttp();

// Posts the request text (trimmed, one line, 7-bit ASCII) and answers the server's text, or
// respostafalha() when the exchange fails in any way. The connection is closed afterwards.
QString enviarequisicao(const QString &requisicao);
QString enviarequisicao(const QString &requisicao, const QString &endereco);

// The documents folder of the data folder, and the file of a party's note in it.
QString pastadocumentos();
QString arquivonotacli(const QString &codigo);
// Moves the old notes kept in the `obs` column of a table keyed by `nro` (its rows under the
// condition, which may be empty) into note files "<prefixo><nro>.txt" of the documents folder, or
// "(2)" beside a file already there (someone's note stays). A note under 3 characters means nothing
// and is only cleared; one that cannot be written stays in its row and its file is named in
// avisos. Answers how many notes went into files.
int movenotasantigas(const QString &tabela, const QString &prefixo, const QString &condicao,
                     QStringList *avisos = nullptr);

bool servidorativo();
bool pastaexiste(const QString &pasta);
// The file's text (each line ended by CR LF in local mode); empty when it cannot be read.
QString recebetexto(const QString &pasta, const QString &arquivo);
// Replaces the file with the text; true only when it was written.
bool gravatexto(const QString &texto, const QString &pasta, const QString &arquivo);
// Copies the local file `origem` to the folder as `arquivo`, replacing it. In remote mode the file
// server fetches it from this workstation's offer listener (Tdmacbr, which must exist).
bool enviaarquivo(const QString &pasta, const QString &arquivo, const QString &origem);
// Copies the folder's file to "temp" under the working folder; false, leaving no file there, when
// there is no such file or it is empty (remote mode). In remote mode a failed exchange (no
// connection, time-out, an error status) is an error, not an answer: it throws Terro.
bool baixaarquivo(const QString &pasta, const QString &arquivo);

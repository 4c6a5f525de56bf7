#pragma once

// The pictures of a party: JPEG files in the data folder's "imagens" (on the suite's file server
// when the store is remote), one "cliente2" row each, naming its file. Only what needs no screen.
#include <QDateTime>
#include <QString>

// The pictures folder as the file server is told it: pastadados() + "\imagens".
QString pastaimagens();

// The working files: the picture the capture window hands over, and the last camera picture.
QString arquivofoto();      // "foto.jpg" in the working folder
QString arquivoimagemcam(); // "imagem.tmp" in the working folder

// "cli" + the moment as yyyymmddhhmmsszzz + ".jpg".
QString nomefoto(const QDateTime &momento);
// The name of a new picture, from now: never one a row holds, so a second capture in the same
// millisecond takes the next millisecond.
QString proximonomefoto();

// A name a row may hold to be fetched, sent or removed: a bare file name, nothing that leads to
// another folder. A row written by anything else is taken only on these terms.
bool nomefotovalido(const QString &arquivo);

// The JPEG quality of a saved capture: path.CAMERA_qualidade within 1..100, 30 when empty.
int qualidadecamera();

// Stores the picture file `origem` (a JPEG in the working folder, moved away) for the party: under
// a new name in the pictures folder, then its row, described "FOTO CAPTURADA EM " + now. The new
// row is current in tblcliente2; returns its file name. Throws Terro with no row kept when the
// picture cannot be sent or the row cannot be written (a file sent stays, unnamed, as the file of
// a deleted picture does).
QString gravafoto(qint64 codigo, const QString &origem);

// The current picture row's new description, in a transaction of its own.
void gravadescricaofoto(const QString &descricao);

// Deletes the current picture row; its file stays in the pictures folder, as the suite keeps it
// (its file server has no request that removes a file).
void apagafoto();

// The picture's file copied into "temp" of the working folder: that copy's path, or empty when
// the name is not a bare name or the file is not there. Throws Terro when the file server could
// not be asked.
QString baixafoto(const QString &arquivo);

// The picture's file written over `destino`; the temporary copy goes. False when it could not be
// fetched or written (nothing half written at `destino`). Throws as baixafoto.
bool exportafoto(const QString &arquivo, const QString &destino);

// One camera picture: any old `destino` goes, then an HTTP GET of the address (redirects not
// followed, at most 32 MiB) is written there. True when it came whole and not empty; otherwise no
// file is left. An address without "http://" is taken as one.
bool buscaimagemcamera(const QString &endereco, const QString &destino);

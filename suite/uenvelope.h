#pragma once

// The suite's XML envelope, shared by the file server, its client and the web-service client:
// one line "<qel><req>…</req></qel>" out, "<qel><resp><status>…</status>…</resp></qel>" back,
// elements read by plain text search.
#include <QByteArray>
#include <QString>

// The text between the first "<tag>" and the first "</tag>" of the text; empty when either is
// missing or the closing tag comes first. No entity is decoded.
QString valortag(const QString &tag, const QString &texto);

// What the client behaves as when an exchange fails in any way.
QString respostafalha();
// Whether a received text holds a request envelope ("<qel>", "<req>" and their ends).
bool temenvelope(const QString &texto);
// Whether an answer's status is "OK".
bool respostaok(const QString &resposta);

// A free text (a note) as it travels inside an element: "&", "<" and ">" as entities and every
// character outside printable ASCII (accents, line breaks) as a numeric reference, so that the
// request stays one line of 7-bit ASCII and no text can close the element early.
QString textoxml(const QString &texto);
// Back from textoxml (also the five named entities and "&#x..;"); anything that is not a
// well-formed reference stays as it is.
QString textodoxml(const QString &valor);

// The bytes of a request as text: UTF-8 when they are valid UTF-8 (plain ASCII is), else CP1252.
QString textorecebido(const QByteArray &bytes);

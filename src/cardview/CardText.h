#pragma once

#include <QByteArray>
#include <QString>

// Card text as the store holds it (bytes) and as the card areas show it.
namespace CardText {

// The stored bytes as text with every line ending (CR, LF, CR LF) made LF.
// Bytes that are not valid UTF-8 are shown readably as Latin-1; nothing is
// written back until the user saves an edit.
QString forDisplay(const QByteArray &stored);

// The stored bytes as text, line endings as they are: UTF-8, or Latin-1
// where the bytes are not valid UTF-8.
QString decode(const QByteArray &stored);

// True when the bytes are valid UTF-8.
bool isUtf8(const QByteArray &bytes);

} // namespace CardText

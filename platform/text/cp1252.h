#pragma once

#include <QByteArray>
#include <QString>

// The suite's files and the shop's printers speak Windows code page 1252; Qt 6 has no codec for it,
// so the conversion goes through glibc's iconv.
namespace tesorel::text {

// Characters that CP1252 cannot hold become "?", as the Windows conversion does.
QByteArray toCp1252(QStringView text);

// Every byte becomes one character; the five bytes CP1252 leaves undefined map to the C1 control of
// the same value, so no byte is ever lost.
QString fromCp1252(const QByteArray &bytes);

} // namespace tesorel::text

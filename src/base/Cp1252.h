#pragma once

#include <QByteArray>
#include <QString>

namespace qel {

// The settings file, the language file, panel texts and stored credentials are
// 8-bit text in the Windows Latin-1 code page (1252). These two functions are
// the only place where such bytes meet Qt's Unicode strings.
//
// Every byte decodes to a character, the five bytes that code page 1252 leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) to the C1 control of the same
// value, so decoding and encoding again gives back the very same bytes.
// A character with no byte in the code page encodes as '?'.
QString fromCp1252(const QByteArray &bytes);
QByteArray toCp1252(const QString &text);

} // namespace qel

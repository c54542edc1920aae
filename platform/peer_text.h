#pragma once

// Text that arrives from outside (a datagram, a reply, a file) and names no encoding of its
// own. No widgets here.

#include <QByteArray>
#include <QString>

namespace platform {

// UTF-8 when the bytes are valid UTF-8; otherwise Latin-1, byte by byte, as an 8-bit
// Windows program writes its text. Decoding such bytes as UTF-8 would store a replacement
// character for every accented letter, for good. `isUtf8`, when given, says which it was.
QString utf8OrLatin1(const QByteArray& bytes, bool* isUtf8 = nullptr);

// Every control character (C0, DEL and C1, CR, LF and TAB among them) and every line or
// paragraph separator becomes one blank, so a text stays on one line wherever it is
// written and keeps its length.
QString blankControlCharacters(QString text);

// Whether the text holds a control character (C0, DEL or C1).
bool holdsControlCharacter(QStringView text);
// The text with each character that `inHex` picks shown as "<XX>" (its code in hexadecimal,
// upper case) and the others as they are.
QString showInHexadecimal(QStringView text, bool (*inHex)(QChar));
// The text with each control character shown as "<XX>", so that a NUL or a line break in it
// can be seen in a message.
QString showControlCharacters(QStringView text);

}  // namespace platform

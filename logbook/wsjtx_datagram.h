#pragma once

// Reading WSJT-X's datagrams as the link needs them: the message type, the text searched for
// a decode term, and the values of a logged contact's ADIF record. No widgets here.

#include "logbook/contact_row.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace wsjtx {

inline constexpr int DecodeMessage = 2;
inline constexpr int LoggedAdifMessage = 12;

// The two low bytes of the 32-bit message type (bytes 10 and 11, high byte first), or
// nothing for a datagram too short to hold them. The magic number and the schema are not
// checked, nor the high half of the type.
std::optional<int> messageType(const QByteArray& datagram);

// What a datagram's frame says it is.
enum class Frame {
    Message,      // WSJT-X's magic number, and every text the link reads inside the datagram
    TooShort,     // not even the magic number, schema and type
    NotWsjtx,     // another magic number: another program's datagram
    TextPastEnd,  // a text's declared length runs past the datagram's end (it was cut short)
};

// A datagram read through WSJT-X's message frame: big-endian 32-bit magic number, schema and
// type, then the sender's Id and the message's fields, a text being a 32-bit length
// (0xffffffff: a null text) and that many bytes of UTF-8. Bytes after the last field the
// link reads are left alone, and so is the schema number: WSJT-X raises it between versions
// and adds fields at the end.
struct Message {
    Frame frame = Frame::TooShort;
    int type = -1;  // as messageType() reads it
    // A Logged ADIF message's ADIF text: the record, with any header before it. Null for any
    // other message.
    QByteArray adif;
};
Message readMessage(const QByteArray& datagram);

// Why a datagram was no message, for the traffic log.
QString frameFaultText(Frame frame);

// The datagram as text, one character per byte, every control character (NUL among them) a
// blank: every text searched for is ASCII, so positions in the text are byte positions.
QString datagramText(const QByteArray& datagram);

// The decode search: the text from the first occurrence of the term (upper-cased) to the end
// of the datagram text without its trailing blanks, or a null text when there is none. An
// empty term never matches.
QString findDecodeTerm(const QString& datagramText, const QString& term);

// The record of a Logged ADIF message's ADIF text: from the first "<call:" (in any case) to
// the text's end, read as UTF-8 when it is valid UTF-8 and as Latin-1 otherwise, with every
// control character a blank; a null text when there is no "<call:". Never null otherwise.
QString recordText(const QByteArray& adif);

// Whether the record in the ADIF text (from its first "<call:") holds at least one whole
// field: a tag "<name:length>" or "<name:length:type>" with at least that many bytes after
// it. A record cut off inside its first tag ("<call:") holds none and is no contact.
bool holdsWholeField(const QByteArray& adif);

// How a value is cut after its tag is found.
enum class CutRule {
    // Up to two characters before the next "<" (the blank before it is dropped).
    BeforeNextTag,
    // Up to the next blank followed by "<".
    BeforeBlankTag,
};

// The value of one field: search is looked for in `searchIn` (the record itself or a copy of
// the same length), the value is cut from `record`. Null when the search text is not found;
// empty when the value's end is missing or before its start.
QString cutValue(const QString& record, const QString& searchIn, QLatin1String search, CutRule rule);

// The record's ASCII letters in lower case; every other character unchanged, so positions
// hold.
QString asciiLower(const QString& text);

// The log-book row of the record's values; a column it finds no tag for is null.
logbook::ContactRow intakeCells(const QString& record);

// What a received contact is plotted with; empty where a tag is missing.
struct PlotValues {
    QString myGrid, call, grid, band;
};
PlotValues plotValues(const QString& record);

}  // namespace wsjtx

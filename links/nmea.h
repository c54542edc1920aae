#pragma once

// NMEA 0183 sentences from the GPS receiver: cutting the byte stream into lines, the
// checksum, the GGA time of day and the RMC position. Nothing here touches a widget.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace nmea {

// Bytes from the receiver not yet cut into lines. A line ends at CR LF; the CR stays on the
// line (the traffic log and the last RMC field keep it), the LF goes.
class LineBuffer {
public:
    // A receiver sends lines of at most 82 characters: more than this without CR LF is noise.
    static constexpr qsizetype kLimit = 1024;

    // Appends received bytes. Complete lines are never dropped; only the tail that has no
    // CR LF is capped, its oldest bytes first. Returns true when bytes were dropped and
    // the overflow had not been reported since the last complete line.
    bool append(const QByteArray& bytes);
    // The next complete line (empty lines skipped), or nothing.
    std::optional<QByteArray> takeLine();
    void clear();

private:
    QByteArray m_bytes;
    bool m_overflowReported = false;
};

// "$GP…" and "$GN…" lines are sentences for us; anything else ("$GL…", "$PGRMZ") is not.
bool isSentence(const QByteArray& line);

// A sentence without "*hh" is taken as it is; one whose checksum does not match the XOR of
// the characters between "$" and "*" (or whose "*" is not followed by two hex digits) is not.
bool checksumOk(const QByteArray& sentence);

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The GGA time field, read up to its comma as hhmmss with an optional fraction (".45" is
// 450 ms). Nothing for an empty, short or garbled field or a time out of range; a leap
// second's 60 reads as 59.
std::optional<TimeOfDay> ggaTime(const QByteArray& sentence);

// Whether a GGA reports a fix: its fix-quality field (field 6) is a number of 1 or more. A
// receiver that is still searching sends a time that may be hours off, with quality 0.
bool ggaHasFix(const QByteArray& sentence);

// "GPS: hh:mm:ss.mmm".
QString gpsTimeText(const TimeOfDay& t);

// The UTC instant of a GPS time of day. GGA carries no date, so the date is the PC's UTC
// date, the day before or the day after, whichever puts the GPS time nearest to the PC's
// clock: near midnight the two may lie on different sides of it.
QDateTime gpsDateTime(const TimeOfDay& t, const QDateTime& pcUtc);

// The sentence split at every ","; empty fields count; the CR stays in the last field.
QStringList fields(const QByteArray& sentence);

// One coordinate field of an RMC in ddmm.mmmm (latitude) or dddmm.mmmm (longitude), in
// degrees, held in single precision as the receiver's resolution warrants.
enum class CoordinateError { None, NotANumber, OutOfRange };
struct Coordinate {
    float degrees = 0;
    CoordinateError error = CoordinateError::None;
};
Coordinate coordinate(const QString& field, const QString& hemisphere, float maxDegrees);

struct RmcPosition {
    float latitude = 0;
    float longitude = 0;
};
// What an RMC in the 12-, 13- or 14-field layouts (NMEA 2.0, 2.3 and 4.10 agree on fields 2
// to 6) says about the station's position.
struct RmcReading {
    enum class Kind {
        Position,  // status "A" and both coordinates in range
        NoFix,     // a whole sentence whose status is not "A": the receiver has lost its fix
        // Cut short (the last line of a log, a receiver's cold start), no layout at all, or a
        // coordinate that is not a number or out of range: it tells nothing, not even that
        // the fix was lost.
        Unusable,
    };
    Kind kind = Kind::Unusable;
    RmcPosition position;
    QString badField;  // with Unusable: a coordinate field that is not a number, else null
};
RmcReading readRmc(const QStringList& fields);

// "DEBUG: " followed by each byte and a closing zero byte as "%02X ".
QString hexDump(const QByteArray& bytes);

}  // namespace nmea

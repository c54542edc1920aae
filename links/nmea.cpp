#include "links/nmea.h"

#include <cmath>
#include <limits>

namespace nmea {

bool LineBuffer::append(const QByteArray& bytes) {
    m_bytes += bytes;
    // Only what follows the last line end can be cut short; the lines before it are whole.
    const qsizetype lastEnd = m_bytes.lastIndexOf("\r\n");
    const qsizetype tailStart = lastEnd < 0 ? 0 : lastEnd + 2;
    const qsizetype tail = m_bytes.size() - tailStart;
    if (tail <= kLimit) return false;
    m_bytes.remove(tailStart, tail - kLimit);
    if (m_overflowReported) return false;
    m_overflowReported = true;
    return true;
}

std::optional<QByteArray> LineBuffer::takeLine() {
    for (;;) {
        const qsizetype end = m_bytes.indexOf("\r\n");
        if (end < 0) return std::nullopt;
        if (end == 0) {
            m_bytes.remove(0, 2);
            continue;
        }
        QByteArray line = m_bytes.left(end + 1);
        m_bytes.remove(0, end + 2);
        m_overflowReported = false;
        return line;
    }
}

void LineBuffer::clear() {
    m_bytes.clear();
    m_overflowReported = false;
}

bool isSentence(const QByteArray& line) { return line.startsWith("$GP") || line.startsWith("$GN"); }

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Two decimal digits at `pos`, or -1.
int twoDigits(const QByteArray& s, qsizetype pos) {
    if (pos + 1 >= s.size()) return -1;
    const char a = s[pos], b = s[pos + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

}  // namespace

bool checksumOk(const QByteArray& sentence) {
    const qsizetype star = sentence.indexOf('*');
    if (star < 0) return true;
    if (star + 2 >= sentence.size()) return false;  // fewer than two characters after "*"
    const int hi = hexDigit(sentence[star + 1]);
    const int lo = hexDigit(sentence[star + 2]);
    if (hi < 0 || lo < 0) return false;
    unsigned char sum = 0;
    for (qsizetype i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
    return sum == hi * 16 + lo;
}

std::optional<TimeOfDay> ggaTime(const QByteArray& sentence) {
    // "$GPGGA," is seven characters; the time field follows up to its comma.
    constexpr qsizetype start = 7;
    if (sentence.size() <= start || sentence[start - 1] != ',') return std::nullopt;
    qsizetype end = sentence.indexOf(',', start);
    if (end < 0) return std::nullopt;
    const QByteArray field = sentence.mid(start, end - start);
    if (field.size() < 6) return std::nullopt;
    TimeOfDay t;
    t.hour = twoDigits(field, 0);
    t.minute = twoDigits(field, 2);
    t.second = twoDigits(field, 4);
    if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60)
        return std::nullopt;
    if (t.second == 60) t.second = 59;
    if (field.size() > 6) {
        if (field[6] != '.' || field.size() == 7) return std::nullopt;
        int ms = 0, scale = 100;
        for (qsizetype i = 7; i < field.size(); ++i) {
            const char c = field[i];
            if (c < '0' || c > '9') return std::nullopt;
            ms += (c - '0') * scale;
            scale /= 10;
        }
        t.millisecond = ms;
    }
    return t;
}

bool ggaHasFix(const QByteArray& sentence) {
    // The checksum is no part of the last field it follows.
    const qsizetype star = sentence.indexOf('*');
    const QList<QByteArray> f = (star < 0 ? sentence : sentence.left(star)).trimmed().split(',');
    if (f.size() <= 6 || f[6].isEmpty()) return false;
    for (char c : f[6])
        if (c < '0' || c > '9') return false;
    return f[6].toInt() >= 1;
}

QString gpsTimeText(const TimeOfDay& t) {
    return QString::asprintf("GPS: %02d:%02d:%02d.%03d", t.hour, t.minute, t.second, t.millisecond);
}

QDateTime gpsDateTime(const TimeOfDay& t, const QDateTime& pcUtc) {
    const QDateTime utc = pcUtc.toUTC();
    const QTime time(t.hour, t.minute, t.second, t.millisecond);
    QDateTime best;
    qint64 bestDistance = 0;
    for (int dayOffset : {0, -1, 1}) {
        const QDateTime candidate(utc.date().addDays(dayOffset), time, Qt::UTC);
        const qint64 distance = std::llabs(candidate.msecsTo(utc));
        if (!best.isValid() || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

QStringList fields(const QByteArray& sentence) { return QString::fromLatin1(sentence).split(QLatin1Char(',')); }

Coordinate coordinate(const QString& field, const QString& hemisphere, float maxDegrees) {
    const QString text = field.trimmed();
    bool ok = false;
    // Receivers write plain decimals; signs, exponents and blanks inside are noise.
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.')) return {0, CoordinateError::NotANumber};
    const double parsed = text.toDouble(&ok);  // QString::toDouble is locale-free
    if (!ok || text.isEmpty()) return {0, CoordinateError::NotANumber};
    // A run of digits past single precision would turn into infinity, and the arithmetic
    // below into NaN, which no range check refuses.
    if (!(parsed < double(std::numeric_limits<float>::max()))) return {0, CoordinateError::OutOfRange};
    const float v = static_cast<float>(parsed);
    const float whole = std::trunc(v / 100.0f);
    const float minutes = v - 100.0f * whole;
    float degrees = whole + minutes / 60.0f;
    // The pole and the antimeridian itself have no locator square either.
    if (minutes >= 60.0f || degrees >= maxDegrees) return {0, CoordinateError::OutOfRange};
    if (hemisphere == QLatin1String("S") || hemisphere == QLatin1String("W")) degrees = -degrees;
    return {degrees, CoordinateError::None};
}

RmcReading readRmc(const QStringList& f) {
    using Kind = RmcReading::Kind;
    if (f.size() < 12 || f.size() > 14) return {};
    if (f[2] != QLatin1String("A")) return {Kind::NoFix, {}, {}};
    const Coordinate lat = coordinate(f[3], f[4], 90.0f);
    const Coordinate lon = coordinate(f[5], f[6], 180.0f);
    if (lat.error == CoordinateError::None && lon.error == CoordinateError::None)
        return {Kind::Position, {lat.degrees, lon.degrees}, {}};
    RmcReading bad;
    if (lat.error == CoordinateError::NotANumber) bad.badField = f[3];
    else if (lon.error == CoordinateError::NotANumber) bad.badField = f[5];
    return bad;
}

QString hexDump(const QByteArray& bytes) {
    QString text = QStringLiteral("DEBUG: ");
    for (char c : bytes) text += QString::asprintf("%02X ", static_cast<unsigned char>(c));
    text += QStringLiteral("00 ");
    return text;
}

}  // namespace nmea

/*
 * Tests the NMEA helpers that turn a receiver's byte stream into GPS time and position. Bytes go
 * into LineBuffer, which cuts them into CR-ended lines and caps any run with no line end. Each
 * line can then be filtered by isSentence and checksumOk. GGA lines give a time of day and a fix
 * flag, and gpsDateTime places that time on the calendar day nearest the PC clock. RMC lines go
 * through fields and readRmc, which returns a position, a lost fix, or nothing usable, and names
 * the field that failed to parse.
 */
#include "links/nmea.h"

#include <gtest/gtest.h>

using namespace nmea;

namespace {

// Sentences as receivers send them: an older GPS-only receiver (NMEA 2.0, 12-field RMC),
// an NMEA 2.3 one (13 fields, with the mode indicator) and an NMEA 4.10 multi-system one
// (14 fields, with the navigational status).
const QByteArray kRmc12 = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r";
// The three RMC layouts carry the same position, so readRmc is expected to read all of them alike.
const QByteArray kRmc13 = "$GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*29\r";
const QByteArray kRmc14 = "$GNRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A,V*4D\r";
// The time 123519.45 is read as 12:35:19.450, and fix quality 1 counts as a fix.
const QByteArray kGga = "$GPGGA,123519.45,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*68\r";

}  // namespace

// A line ends only at LF; the CR before it stays in the line, and lines holding nothing but a line
// end are never returned.
TEST(NmeaLineBuffer, CutsAtCrLfKeepsTheCrAndDropsEmptyLines) {
    LineBuffer b;
    // append returns false here because a short fragment never reaches the cap, even though it
    // holds a line end.
    EXPECT_FALSE(b.append("\r\n$GPGGA,1*00\r\n\r\n$GNRMC,"));
    EXPECT_EQ(b.takeLine(), QByteArray("$GPGGA,1*00\r"));
    EXPECT_EQ(b.takeLine(), std::nullopt);
    b.append("2*00\r");
    EXPECT_EQ(b.takeLine(), std::nullopt);  // CR alone ends nothing
    b.append("\n");
    EXPECT_EQ(b.takeLine(), QByteArray("$GNRMC,2*00\r"));
}

// Whole lines never count toward the cap. Only an unended tail longer than kLimit is trimmed to
// its newest bytes, and append returns true just once until a line end closes that run.
TEST(NmeaLineBuffer, CapsOnlyTheTailWithoutLineEndAndReportsOncePerEpisode) {
    LineBuffer b;
    QByteArray burst;
    for (int i = 0; i < 100; ++i) burst += kGga + "\n";  // far more than the cap, all whole lines
    EXPECT_FALSE(b.append(burst));
    int lines = 0;
    while (b.takeLine()) ++lines;
    EXPECT_EQ(lines, 100);

    // The 3000 x's with no line end start an overflow run, so append returns true.
    EXPECT_TRUE(b.append(QByteArray(3000, 'x')));
    EXPECT_FALSE(b.append(QByteArray(3000, 'y')));  // the same episode: reported once
    b.append("\r\n");
    const auto noise = b.takeLine();
    ASSERT_TRUE(noise);
    // The y's came last, so the kept kLimit bytes are all y's, and the CR is kept on top of them.
    EXPECT_EQ(noise->size(), LineBuffer::kLimit + 1);  // the newest bytes and the CR
    EXPECT_TRUE(noise->startsWith('y'));
    // The line end closed the earlier run, so a new overflow is reported again.
    EXPECT_TRUE(b.append(QByteArray(2000, 'z')));  // a new episode after a line
}

// Only GP and GN talkers pass. GLONASS-only GL, proprietary P sentences and lower-case text are
// rejected.
TEST(Nmea, SentencesAreGpsAndMultiSystemTalkersOnly) {
    EXPECT_TRUE(isSentence(kGga));
    EXPECT_TRUE(isSentence(kRmc14));
    EXPECT_FALSE(isSentence("$GLGSV,3,1,09*67\r"));
    EXPECT_FALSE(isSentence("$PGRMZ,246,f,3*1B\r"));
    EXPECT_FALSE(isSentence("$gpgga,\r"));
}

// A sentence with no star is accepted as it stands, lower-case hex digits are accepted, and a star
// followed by one hex digit or by a non-hex digit fails.
TEST(Nmea, Checksum) {
    const struct {
        const char* name;
        QByteArray sentence;
        bool ok;
    } cases[] = {
        {"right", kRmc12, true},
        {"right, lower-case hex", "$GPGGA,,,,,,0,00,99.99,,,,,,*48\r", true},
        {"right, a receiver's cold start", "$GPGGA,000040.00,,,,,0,,,,,,,,*4C\r", true},
        {"none: taken as it is", "$GPGGA,123519,4807.038,N\r", true},
        {"wrong", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6B\r", false},
        {"one character flipped", "$GPRMC,123519,A,4807.039,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r", false},
        {"cut after the star", "$GPGGA,1*4\r", false},
        {"not hex", "$GPGGA,1*G0\r", false},
    };
    for (const auto& c : cases) EXPECT_EQ(checksumOk(c.sentence), c.ok) << c.name;
    // A trailing CR is not needed for the check.
    EXPECT_TRUE(checksumOk("$GPGGA,,,,,,0,00,99.99,,,,,,*48"));
}

// The fraction is scaled to milliseconds by its digit count, so .4 gives 400 ms and .456 gives 456
// ms. A dot with no digits, a stray letter, an hour of 24 or more, or a minute of 60 gives no
// time.
TEST(Nmea, GgaTimeField) {
    const struct {
        QByteArray sentence;
        std::optional<std::array<int, 4>> time;
    } cases[] = {
        {kGga, std::array{12, 35, 19, 450}},
        {"$GNGGA,141500.00,4807.038,N*71\r", std::array{14, 15, 0, 0}},
        {"$GPGGA,235959,4807.038,N\r", std::array{23, 59, 59, 0}},   // no fraction
        {"$GPGGA,010203.4,4807.038,N\r", std::array{1, 2, 3, 400}},  // one digit
        {"$GPGGA,010203.456,x\r", std::array{1, 2, 3, 456}},
        {"$GPGGA,235960.00,x\r", std::array{23, 59, 59, 0}},  // a leap second
        {"$GPGGA,,,,,,0,00,99.99,,,,,,*48\r", std::nullopt},  // no lock
        {"$GPGGA,,4807.038,N\r", std::nullopt},               // empty time, next field not
        {"$GPGGA,1235\r", std::nullopt},                       // short, no comma
        {"$GPGGA,1235,x\r", std::nullopt},
        {"$GPGGA,12a519.45,x\r", std::nullopt},
        {"$GPGGA,243519.45,x\r", std::nullopt},
        {"$GPGGA,126019.45,x\r", std::nullopt},
        {"$GPGGA,123519.,x\r", std::nullopt},
        {"$GPGGA,123519.4x,x\r", std::nullopt},
        {"$GPGGA,-12519.45,x\r", std::nullopt},
        {"$GPGGA", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence.toStdString());
        const auto t = ggaTime(c.sentence);
        ASSERT_EQ(t.has_value(), c.time.has_value());
        if (t) {
            EXPECT_EQ((std::array{t->hour, t->minute, t->second, t->millisecond}), *c.time);
        }
    }
    // Milliseconds are shown with three digits after a dot.
    EXPECT_EQ(gpsTimeText({12, 35, 19, 450}), QStringLiteral("GPS: 12:35:19.450"));
}

// A fix needs a quality field that parses as a whole number of 1 or more. An empty, non-numeric or
// negative quality means no fix, and so does a sentence cut before that field.
TEST(Nmea, GgaFixQuality) {
    const struct {
        const char* name;
        QByteArray sentence;
        bool fix;
    } cases[] = {
        {"GPS fix", kGga, true},
        {"differential fix", "$GNGGA,141500.00,4807.038,N,01131.000,E,2,12,0.8,545.4,M,46.9,M,,\r", true},
        {"dead reckoning counts as 1 or more", "$GPGGA,141500.00,4807.038,N,01131.000,E,6,00,,,,,,,\r", true},
        {"a cold start: time but quality 0", "$GPGGA,000040.00,,,,,0,,,,,,,,*4C\r", false},
        {"no time, no fix", "$GPGGA,,,,,,0,00,99.99,,,,,,*48\r", false},
        {"quality empty", "$GPGGA,141500.00,4807.038,N,01131.000,E,,08,0.9,545.4,M,46.9,M,,\r", false},
        {"quality not a number", "$GPGGA,141500.00,4807.038,N,01131.000,E,x,08,0.9,545.4,M,46.9,M,,\r", false},
        {"quality negative", "$GPGGA,141500.00,4807.038,N,01131.000,E,-1,08,0.9,545.4,M,46.9,M,,\r", false},
        {"cut before the quality", "$GPGGA,141500.00,4807.038,N,01131.000,E\r", false},
        {"cut right after the quality, with the checksum", "$GPGGA,141500.00,4807.038,N,01131.000,E,1*71\r", true},
        {"cut right after a quality of 0", "$GPGGA,141500.00,4807.038,N,01131.000,E,0*70\r", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ggaHasFix(c.sentence), c.fix) << c.name;
}

// The GPS gives only a time of day, so the date is taken from whichever day puts that time nearest
// the PC clock.
TEST(Nmea, GpsTimeTakesTheDayNearestThePcClock) {
    const QDateTime noon(QDate(2025, 2, 17), QTime(12, 0), Qt::UTC);
    const QDateTime justBeforeMidnight(QDate(2025, 2, 17), QTime(23, 59, 59, 900), Qt::UTC);
    const QDateTime justAfterMidnight(QDate(2025, 2, 18), QTime(0, 0, 0, 200), Qt::UTC);
    EXPECT_EQ(gpsDateTime({14, 15, 0, 0}, noon), QDateTime(QDate(2025, 2, 17), QTime(14, 15), Qt::UTC));
    // The PC is slow: the GPS already says the next day.
    EXPECT_EQ(gpsDateTime({0, 0, 1, 0}, justBeforeMidnight), QDateTime(QDate(2025, 2, 18), QTime(0, 0, 1), Qt::UTC));
    // The PC is fast: the GPS still says the day before.
    EXPECT_EQ(gpsDateTime({23, 59, 58, 0}, justAfterMidnight),
              QDateTime(QDate(2025, 2, 17), QTime(23, 59, 58), Qt::UTC));
}

// The conversion is degrees plus minutes over 60. 4807.038 N gives 48 + 7.038/60 = 48.1173, and
// 01131.000 E gives 11 + 31/60 = 11.516666.
TEST(Nmea, RmcPositionInEveryLayout) {
    for (const QByteArray& s : {kRmc12, kRmc13, kRmc14}) {
        SCOPED_TRACE(s.toStdString());
        const RmcReading r = readRmc(fields(s));
        ASSERT_EQ(r.kind, RmcReading::Kind::Position);
        EXPECT_EQ(QString::number(r.position.latitude, 'f', 6), QStringLiteral("48.117302"));
        EXPECT_EQ(QString::number(r.position.longitude, 'f', 6), QStringLiteral("11.516666"));
        // Single precision shows its rounding in full.
        EXPECT_EQ(QString::number(double(r.position.latitude), 'g', 15), QStringLiteral("48.117301940918"));
    }
}

// A whole sentence without a fix says the position is lost; a cut or garbled one says
// nothing at all.
TEST(Nmea, RmcWithoutAUsablePosition) {
    using Kind = RmcReading::Kind;
    const struct {
        const char* name;
        QByteArray sentence;
        Kind kind;
        // badField stays null unless a coordinate field failed to parse. Values that parse but
        // fall out of range, such as 60 minutes or latitude 91, are Unusable with no badField.
        const char* badField;  // the field named as not a number, if any
    } cases[] = {
        {"status V", "$GNRMC,123519.00,V,,,,,,,230394,,,N,V*1B\r", Kind::NoFix, nullptr},
        {"status V, 12 fields", "$GPRMC,123519,V,,,,,,,230394,,*33\r", Kind::NoFix, nullptr},
        {"status a", "$GPRMC,123519.00,a,4807.038,N,01131.000,E,0,0,230394,,,A\r", Kind::NoFix, nullptr},
        {"11 fields", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1\r", Kind::Unusable, nullptr},
        {"15 fields", "$GNRMC,123519.00,A,4807.038,N,01131.000,E,0,0,230394,,,A,V,X\r", Kind::Unusable, nullptr},
        {"cut in the longitude", "$GPRMC,123519.00,A,4807.038,N,011\r", Kind::Unusable, nullptr},
        {"cut after the status", "$GPRMC,123519.00,A", Kind::Unusable, nullptr},
        {"cut, status V", "$GNRMC,123519.00,V,,,,\r", Kind::Unusable, nullptr},
        {"only the talker", "$GPRMC\r", Kind::Unusable, nullptr},
        {"minutes of 60", "$GPRMC,123519.00,A,4860.000,N,01131.000,E,000.0,000.0,230394,,,A*54\r", Kind::Unusable,
         nullptr},
        {"latitude past 90", "$GPRMC,123519.00,A,9100.000,N,01131.000,E,000.0,000.0,230394,,,A*56\r", Kind::Unusable,
         nullptr},
        {"longitude past 180", "$GPRMC,123519.00,A,4807.038,N,18100.000,E,0,0,230394,,,A\r", Kind::Unusable, nullptr},
        {"latitude not a number", "$GPRMC,123519.00,A,48x7.038,N,01131.000,E,000.0,000.0,230394,,,A*16\r",
         Kind::Unusable, "48x7.038"},
        {"a letter O for a zero", "$GPRMC,123519.00,A,48O7.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A\r",
         Kind::Unusable, "48O7.038"},
        {"longitude empty", "$GPRMC,123519.00,A,4807.038,N,,E,0,0,230394,,,A\r", Kind::Unusable, ""},
        {"signed", "$GPRMC,123519.00,A,-4807.038,N,01131.000,E,0,0,230394,,,A\r", Kind::Unusable, "-4807.038"},
        // Past the range of single precision: no position may come out as "nan".
        {"latitude of 40 digits", "$GPRMC,123519.00,A,4" + QByteArray(39, '0') + ",N,01131.000,E,0,0,230394,,,A\r",
         Kind::Unusable, nullptr},
        {"longitude of 40 digits", "$GPRMC,123519.00,A,4807.038,N,1" + QByteArray(39, '0') + ",E,0,0,230394,,,A\r",
         Kind::Unusable, nullptr},
    };
    for (const auto& c : cases) {
        const RmcReading r = readRmc(fields(c.sentence));
        EXPECT_EQ(r.kind, c.kind) << c.name;
        if (c.badField) {
            EXPECT_EQ(r.badField, QString::fromLatin1(c.badField)) << c.name;
        } else {
            EXPECT_TRUE(r.badField.isNull()) << c.name;
        }
    }
}

TEST(Nmea, SouthAndWestAreNegative) {
    // 3355.500 S gives -(33 + 55.5/60) = -33.925, and 15112.250 W gives -(151 + 12.25/60) =
    // -151.204167.
    const RmcReading r = readRmc(fields("$GPRMC,123519.00,A,3355.500,S,15112.250,W,000.0,000.0,230394,,,A*57\r"));
    ASSERT_EQ(r.kind, RmcReading::Kind::Position);
    EXPECT_NEAR(r.position.latitude, -33.925, 1e-5);
    EXPECT_NEAR(r.position.longitude, -151.204167, 1e-5);
}

// Each byte is shown as two upper-case hex digits plus a space, and a 00 byte always follows the
// content, so even an empty input gives one byte.
TEST(Nmea, HexDump) {
    EXPECT_EQ(hexDump("AB"), QStringLiteral("DEBUG: 41 42 00 "));
    EXPECT_EQ(hexDump(""), QStringLiteral("DEBUG: 00 "));
}

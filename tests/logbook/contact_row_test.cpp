// The row Auto Log makes of the entry, the radio's state and the clock, without a window.
#include "logbook/contact_row.h"

#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

using logbook::AutoLogEntry;
using logbook::autoLogRow;

namespace {

AutoLogEntry usbOn20m() {
    AutoLogEntry e;
    e.vfoAFrequency = QStringLiteral("014074000");
    e.modeCode = 2;  // USB
    e.powerCaption = QStringLiteral("100");
    e.call = QStringLiteral("k1abc");
    e.grid = QStringLiteral("fn42ab");
    e.sent = QStringLiteral("59");
    e.rcvd = QStringLiteral("57");
    e.comment = QStringLiteral("hello, there");
    e.myCall = QStringLiteral("W1AW");
    e.myGrid = QStringLiteral("FN31pr");
    return e;
}

const QDateTime kMorning(QDate(2026, 3, 7), QTime(9, 5, 2), Qt::UTC);

QStringList texts(const logbook::ContactRow& cells) { return QStringList(cells.begin(), cells.end()); }

}  // namespace

TEST(AutoLogRow, ModesBandsReportsPowerParkAndTheUtcDay) {
    const struct {
        const char* name;
        std::function<void(AutoLogEntry&)> change;
        QDateTime now;
        QStringList row;
        QStringList notWholeNumbers;
    } cases[] = {
        {"USB on 20 m: call and locator in upper case, the station's as typed", [](AutoLogEntry&) {}, kMorning,
         {"20260307", "090502", "K1ABC", "FN42AB", "SSB", "USB", "20M", "14.074000", "59", "57", "W1AW", "FN31pr",
          "100W", "hello, there", "", "20260307", "090502"},
         {}},
        {"LSB on 40 m",
         [](AutoLogEntry& e) {
             e.modeCode = 1;
             e.vfoAFrequency = QStringLiteral("007185500");
         },
         kMorning,
         {"20260307", "090502", "K1ABC", "FN42AB", "SSB", "LSB", "40M", "7.185500", "59", "57", "W1AW", "FN31pr",
          "100W", "hello, there", "", "20260307", "090502"},
         {}},
        {"CW LSB is CW without a submode, 80 m",
         [](AutoLogEntry& e) {
             e.modeCode = 7;
             e.vfoAFrequency = QStringLiteral("003550000");
             e.sent = QStringLiteral("599");
             e.rcvd = QStringLiteral("579");
         },
         kMorning,
         {"20260307", "090502", "K1ABC", "FN42AB", "CW", "", "80M", "3.550000", "599", "579", "W1AW", "FN31pr",
          "100W", "hello, there", "", "20260307", "090502"},
         {}},
        {"DATA USB has no logging mode", [](AutoLogEntry& e) { e.modeCode = 12; }, kMorning,
         {"20260307", "090502", "K1ABC", "FN42AB", "", "", "20M", "14.074000", "59", "57", "W1AW", "FN31pr", "100W",
          "hello, there", "", "20260307", "090502"},
         {}},
        {"DATA FM NAR is FM, on 2 m",
         [](AutoLogEntry& e) {
             e.modeCode = 11;
             e.vfoAFrequency = QStringLiteral("145500000");
         },
         kMorning,
         {"20260307", "090502", "K1ABC", "FN42AB", "FM", "", "2M", "145.500000", "59", "57", "W1AW", "FN31pr",
          "100W", "hello, there", "", "20260307", "090502"},
         {}},
        {"C4FM on 70 cm",
         [](AutoLogEntry& e) {
             e.modeCode = 14;
             e.vfoAFrequency = QStringLiteral("432100000");
         },
         kMorning,
         {"20260307", "090502", "K1ABC", "FN42AB", "C4FM", "", "70CM", "432.100000", "59", "57", "W1AW", "FN31pr",
          "100W", "hello, there", "", "20260307", "090502"},
         {}},
        {"off the bands", [](AutoLogEntry& e) { e.vfoAFrequency = QStringLiteral("013000000"); }, kMorning,
         {"20260307", "090502", "K1ABC", "FN42AB", "SSB", "USB", "UNK", "13.000000", "59", "57", "W1AW", "FN31pr",
          "100W", "hello, there", "", "20260307", "090502"},
         {}},
        {"empty reports, an empty locator and a low power",
         [](AutoLogEntry& e) {
             e.sent.clear();
             e.rcvd.clear();
             e.grid.clear();
             e.powerCaption = QStringLiteral("005");
         },
         kMorning,
         {"20260307", "090502", "K1ABC", "", "SSB", "USB", "20M", "14.074000", "", "", "W1AW", "FN31pr", "5W",
          "hello, there", "", "20260307", "090502"},
         {}},
        {"leading zeros and blanks drop, no power reported yet",
         [](AutoLogEntry& e) {
             e.sent = QStringLiteral("059");
             e.rcvd = QStringLiteral(" 57");
             e.powerCaption = QStringLiteral("000");
         },
         kMorning,
         {"20260307", "090502", "K1ABC", "FN42AB", "SSB", "USB", "20M", "14.074000", "59", "57", "W1AW", "FN31pr",
          "0W", "hello, there", "", "20260307", "090502"},
         {}},
        {"texts that are no whole number: empty cells, named in reading order",
         [](AutoLogEntry& e) {
             e.sent = QStringLiteral("5x");
             e.rcvd = QStringLiteral("5 9");
             e.powerCaption = QStringLiteral("abc");
         },
         kMorning,
         {"20260307", "090502", "K1ABC", "FN42AB", "SSB", "USB", "20M", "14.074000", "", "", "W1AW", "FN31pr", "",
          "hello, there", "", "20260307", "090502"},
         {"5x", "5 9", "abc"}},
        {"the radio fields' invalid number is no report", [](AutoLogEntry& e) { e.sent = QStringLiteral("-10000"); },
         kMorning,
         {"20260307", "090502", "K1ABC", "FN42AB", "SSB", "USB", "20M", "14.074000", "", "57", "W1AW", "FN31pr",
          "100W", "hello, there", "", "20260307", "090502"},
         {}},
        {"no power caption at all", [](AutoLogEntry& e) { e.powerCaption.clear(); }, kMorning,
         {"20260307", "090502", "K1ABC", "FN42AB", "SSB", "USB", "20M", "14.074000", "59", "57", "W1AW", "FN31pr", "",
          "hello, there", "", "20260307", "090502"},
         {}},
        {"park to park, no comment",
         [](AutoLogEntry& e) {
             e.dxPark = QStringLiteral("US-0001");
             e.comment.clear();
         },
         kMorning,
         {"20260307", "090502", "K1ABC", "FN42AB", "SSB", "USB", "20M", "14.074000", "59", "57", "W1AW", "FN31pr",
          "100W", "", "US-0001", "20260307", "090502"},
         {}},
        // A second after midnight UTC, the clock read in Honolulu (UTC-10), where it is still
        // the day before, and a second before it, read in Kiritimati (UTC+14), already the next.
        {"just after midnight UTC, read ten hours behind", [](AutoLogEntry&) {},
         QDateTime(QDate(2026, 3, 6), QTime(14, 0, 1), QTimeZone(-10 * 3600)),
         {"20260307", "000001", "K1ABC", "FN42AB", "SSB", "USB", "20M", "14.074000", "59", "57", "W1AW", "FN31pr",
          "100W", "hello, there", "", "20260307", "000001"},
         {}},
        {"just before midnight UTC, read fourteen hours ahead", [](AutoLogEntry&) {},
         QDateTime(QDate(2026, 3, 8), QTime(13, 59, 59), QTimeZone(14 * 3600)),
         {"20260307", "235959", "K1ABC", "FN42AB", "SSB", "USB", "20M", "14.074000", "59", "57", "W1AW", "FN31pr",
          "100W", "hello, there", "", "20260307", "235959"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutoLogEntry entry = usbOn20m();
        c.change(entry);
        const std::optional<logbook::AutoLogRow> row = autoLogRow(entry, c.now);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(texts(row->cells), c.row);
        EXPECT_EQ(row->notWholeNumbers, c.notWholeNumbers);
    }
}

// Before the first frequency reply the text is empty; a frequency that is no number or 0
// logs nothing either.
TEST(AutoLogRow, NoRowWithoutAFrequency) {
    for (const char* hertz : {"", "000", "000000000", "abc074000", "014abcdef"}) {
        AutoLogEntry entry = usbOn20m();
        entry.vfoAFrequency = QString::fromLatin1(hertz);
        EXPECT_FALSE(autoLogRow(entry, kMorning).has_value()) << hertz;
    }
}

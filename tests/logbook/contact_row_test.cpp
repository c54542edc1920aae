// The row Auto Log makes of the entry, the radio's state and the clock, without a window.
#include "logbook/contact_row.h"

#include <QTimeZone>
#include <functional>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

using logbook::AutoLogEntry;
using logbook::autoLogRow;

namespace {

// Tests autoLogRow, which turns an Auto Log entry and a clock reading into a row of cell texts.
// The entry may come back as no row at all. usbOn20m builds one base entry. Each table case
// changes a fresh copy of it through a lambda. The expected row is morningRow with only the listed
// columns overwritten. The case's list of texts that are not whole numbers is also checked. A
// second test feeds frequency texts that must yield no row.
AutoLogEntry usbOn20m() {
    AutoLogEntry e;
    // Frequency is nine-digit hertz text: 014074000 Hz becomes 14.074000 in the frequency cell and
    // 20M in the band cell of morningRow.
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

// Already in UTC, so 2026-03-07 09:05:02 shows as 20260307 and 090502 in both the start and end
// date and time cells.
const QDateTime kMorning(QDate(2026, 3, 7), QTime(9, 5, 2), Qt::UTC);

// Copies the row's cells into a QStringList so EXPECT_EQ can compare them with the expected list
// and print both on failure.
QStringList texts(const logbook::ContactRow& cells) { return QStringList(cells.begin(), cells.end()); }

}  // namespace

TEST(AutoLogRow, ModesBandsReportsPowerParkAndTheUtcDay) {
    using namespace logbook;
    // The row of usbOn20m() at kMorning; each case names the cells that differ from it.
    const QStringList morningRow = {"20260307", "090502", "K1ABC",  "FN42AB", "SSB",          "USB",
                                    "20M",      "14.074000", "59", "57",     "W1AW",         "FN31pr",
                                    "100W",     "hello, there",    "",       "20260307",     "090502"};
    // Each case holds a label for SCOPED_TRACE and an edit to the base entry. It also holds the
    // clock reading, the columns whose text differs from morningRow, and the expected list of
    // texts that are not whole numbers.
    const struct {
        const char* name;
        std::function<void(AutoLogEntry&)> change;
        QDateTime now;
        std::vector<std::pair<ContactColumn, const char*>> differs;
        QStringList notWholeNumbers;
    } cases[] = {
        {"USB on 20 m: call and locator in upper case, the station's as typed", [](AutoLogEntry&) {}, kMorning, {}, {}},
        {"LSB on 40 m",
         [](AutoLogEntry& e) {
             e.modeCode = 1;
             e.vfoAFrequency = QStringLiteral("007185500");
         },
         kMorning, {{ColSubMode, "LSB"}, {ColBand, "40M"}, {ColFrequency, "7.185500"}}, {}},
        {"CW LSB is CW without a submode, 80 m",
         [](AutoLogEntry& e) {
             e.modeCode = 7;
             e.vfoAFrequency = QStringLiteral("003550000");
             e.sent = QStringLiteral("599");
             e.rcvd = QStringLiteral("579");
         },
         kMorning,
         {{ColMode, "CW"}, {ColSubMode, ""}, {ColBand, "80M"}, {ColFrequency, "3.550000"}, {ColSent, "599"},
          {ColRcvd, "579"}},
         {}},
        {"DATA USB has no logging mode", [](AutoLogEntry& e) { e.modeCode = 12; }, kMorning,
         {{ColMode, ""}, {ColSubMode, ""}}, {}},
        {"DATA FM NAR is FM, on 2 m",
         [](AutoLogEntry& e) {
             e.modeCode = 11;
             e.vfoAFrequency = QStringLiteral("145500000");
         },
         kMorning, {{ColMode, "FM"}, {ColSubMode, ""}, {ColBand, "2M"}, {ColFrequency, "145.500000"}}, {}},
        {"C4FM keeps its name, on 70 cm",
         [](AutoLogEntry& e) {
             e.modeCode = 14;
             e.vfoAFrequency = QStringLiteral("432100000");
         },
         kMorning, {{ColMode, "C4FM"}, {ColSubMode, ""}, {ColBand, "70CM"}, {ColFrequency, "432.100000"}}, {}},
        {"off the bands", [](AutoLogEntry& e) { e.vfoAFrequency = QStringLiteral("013000000"); }, kMorning,
         {{ColBand, "UNK"}, {ColFrequency, "13.000000"}}, {}},
        {"empty reports, an empty locator and a low power",
         [](AutoLogEntry& e) {
             e.sent.clear();
             e.rcvd.clear();
             e.grid.clear();
             e.powerCaption = QStringLiteral("005");
         },
         kMorning, {{ColSent, ""}, {ColRcvd, ""}, {ColDxGrid, ""}, {ColTxPwr, "5W"}}, {}},
        {"leading zeros and blanks drop",
         [](AutoLogEntry& e) {
             e.sent = QStringLiteral("059");
             e.rcvd = QStringLiteral(" 57");
             // 059 and ' 57' still read as 59 and 57, the same as the base cells, so only the
             // power cell differs: 000 becomes 0W.
             e.powerCaption = QStringLiteral("000");
         },
         kMorning, {{ColTxPwr, "0W"}}, {}},
        {"texts that are no whole number: empty cells, named in reading order",
         [](AutoLogEntry& e) {
             // Each text that is not a whole number empties its cell and is listed. The order is
             // sent, received, then power.
             e.sent = QStringLiteral("5x");
             e.rcvd = QStringLiteral("5 9");
             e.powerCaption = QStringLiteral("abc");
         },
         kMorning, {{ColSent, ""}, {ColRcvd, ""}, {ColTxPwr, ""}}, {"5x", "5 9", "abc"}},
        {"the radio fields' invalid number is no report", [](AutoLogEntry& e) { e.sent = QStringLiteral("-10000"); },
         kMorning, {{ColSent, ""}}, {}},
        {"no power reported yet: no caption", [](AutoLogEntry& e) { e.powerCaption.clear(); }, kMorning, {{ColTxPwr, ""}}, {}},
        {"park to park, no comment",
         [](AutoLogEntry& e) {
             e.dxPark = QStringLiteral("US-0001");
             e.comment.clear();
         },
         kMorning, {{ColDxPark, "US-0001"}, {ColComments, ""}}, {}},
        // A second after midnight UTC, the clock read in Honolulu (UTC-10), where it is still
        // the day before, and a second before it, read in Kiritimati (UTC+14), already the next:
        // both are logged on the UTC day, 7 March.
        {"just after midnight UTC, read ten hours behind", [](AutoLogEntry&) {},
         QDateTime(QDate(2026, 3, 6), QTime(14, 0, 1), QTimeZone(-10 * 3600)),
         {{ColTime, "000001"}, {ColTimeEnd, "000001"}}, {}},
        {"just before midnight UTC, read fourteen hours ahead", [](AutoLogEntry&) {},
         QDateTime(QDate(2026, 3, 8), QTime(13, 59, 59), QTimeZone(14 * 3600)),
         {{ColTime, "235959"}, {ColTimeEnd, "235959"}}, {}},
    };
    // Each case starts from a new usbOn20m entry, so edits made by earlier cases never carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutoLogEntry entry = usbOn20m();
        c.change(entry);
        QStringList expected = morningRow;
        // Indexing by ContactColumn assumes the column values are positions in the 17-cell row, in
        // the order morningRow lists them.
        for (const auto& [column, text] : c.differs) expected[column] = QString::fromLatin1(text);
        const std::optional<AutoLogRow> row = autoLogRow(entry, c.now);
        // ASSERT_TRUE returns from the whole test on failure. The cases after it are then skipped,
        // and row is never dereferenced while empty.
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(texts(row->cells), expected);
        EXPECT_EQ(row->notWholeNumbers, c.notWholeNumbers);
    }
}

// Before the first frequency reply the text is empty; a frequency that is no number or 0
// logs nothing either.
TEST(AutoLogRow, NoRowWithoutAFrequency) {
    // The inputs cover an empty text, zero written with three or nine digits, and letters at the
    // start or at the end of the digits.
    for (const char* hertz : {"", "000", "000000000", "abc074000", "014abcdef"}) {
        AutoLogEntry entry = usbOn20m();
        entry.vfoAFrequency = QString::fromLatin1(hertz);
        // Streams the hertz text into the failure message so a failure shows which input produced
        // a row.
        EXPECT_FALSE(autoLogRow(entry, kMorning).has_value()) << hertz;
    }
}

#include "logbook_fixture.h"

#include "logbook/contact_row.h"

#include <QDate>
#include <random>

namespace fixture {

namespace {

struct BandPlan {
    const char* band;
    int lowKhz, highKhz;
};
const BandPlan kBands[] = {{"160M", 1800, 2000},    {"80M", 3500, 4000},    {"40M", 7000, 7300},
                           {"30M", 10100, 10150},   {"20M", 14000, 14350},  {"17M", 18068, 18168},
                           {"15M", 21000, 21450},   {"12M", 24890, 24990},  {"10M", 28000, 29700},
                           {"6M", 50000, 54000},    {"2M", 144000, 148000}};

}  // namespace

logbook::LogTable makeLogBook(int contacts, unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto letter = [&] { return QChar(u'A' + pick(26)); };
    auto digit = [&] { return QChar(u'0' + pick(10)); };

    logbook::LogTable t;
    t.setColumnCount(logbook::kContactColumnCount);
    t.setRowCount(contacts + 2);
    for (int c = 0; c < logbook::kContactColumnCount; ++c) {
        t.setCell(c, 0, QString::fromLatin1(logbook::kContactColumnTitles[size_t(c)]));
        t.setColumnWidth(c, 60 + 7 * c);
    }
    QDate day(2019, 1, 1);
    int secondOfDay = 0;
    for (int r = 1; r <= contacts; ++r) {
        // A few dozen contacts a day, in time order.
        secondOfDay += 60 + pick(1800);
        if (secondOfDay >= 86400) {
            secondOfDay %= 86400;
            day = day.addDays(1 + pick(3));
        }
        const QString date = day.toString(QStringLiteral("yyyyMMdd"));
        const QString time = QString::asprintf("%02d%02d%02d", secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
        QString call;
        call += letter();
        if (pick(2)) call += letter();
        call += digit();
        for (int i = 0, n = 1 + pick(3); i < n; ++i) call += letter();
        if (pick(40) == 0) call += QStringLiteral("/P");
        const BandPlan& b = kBands[pick(int(std::size(kBands)))];
        const int khz = b.lowKhz + pick(b.highKhz - b.lowKhz);
        const int mode = pick(10);
        const bool ssb = mode < 5;
        // A locator as a log holds it: fields A-R, squares 0-9, and often a subsquare a-x.
        QString grid;
        if (pick(3)) {
            grid += QChar(u'A' + pick(18));
            grid += QChar(u'A' + pick(18));
            grid += digit();
            grid += digit();
            if (pick(2)) {
                grid += QChar(u'a' + pick(24));
                grid += QChar(u'a' + pick(24));
            }
        }
        const logbook::ContactRow cells = {
            date,
            time,
            call,
            grid,
            ssb ? QStringLiteral("SSB") : mode < 8 ? QStringLiteral("CW") : QStringLiteral("FM"),
            ssb ? (khz < 10000 ? QStringLiteral("LSB") : QStringLiteral("USB")) : QString(),
            QString::fromLatin1(b.band),
            QString::asprintf("%d.%06d", khz / 1000, (khz % 1000) * 1000),
            ssb ? QStringLiteral("59") : QStringLiteral("599"),
            ssb ? QString::number(50 + pick(10)) : QString::number(500 + 10 * pick(10) + 9),
            QStringLiteral("W1AW"),
            QStringLiteral("FN31pr"),
            QString::asprintf("%dW", 5 + 5 * pick(20)),
            pick(5) == 0 ? QStringLiteral("Name %1, QTH near the river").arg(r) : QString(),
            pick(20) == 0 ? QString::asprintf("US-%04d", pick(9999)) : QString(),
            date,
            time,
        };
        for (int c = 0; c < logbook::kContactColumnCount; ++c) t.setCell(c, r, cells[size_t(c)]);
    }
    return t;
}

}  // namespace fixture

// The log books the benchmarks measure on stand for real ones.
#include "logbook/adif.h"
#include "logbook/contact_row.h"
#include "logbook/locator.h"
#include "logbook_fixture.h"

#include <QSet>
#include <gtest/gtest.h>
#include <cmath>
#include <utility>

// Every locator is one a real log holds, so a figure measured on these log books runs the
// path real contacts take, not the rejection of impossible ones; and the whole range of
// each character is drawn, the last letter included.
TEST(LogbookFixture, LocatorsAreOnesARealLogHolds) {
    const int contacts = 5000;
    const logbook::LogTable book = fixture::makeLogBook(contacts, 7);
    constexpr int kLocatorColumn = logbook::ColDxGrid;
    QSet<QChar> drawn[6];
    QSet<qsizetype> lengths;
    int bad = 0;
    for (int r = 1; r <= contacts; ++r) {
        const QString grid = book.cell(kLocatorColumn, r);
        if (grid.isEmpty()) continue;
        lengths << grid.size();
        std::pair<double, double> latLon{1000, 1000};
        const bool placed = LocatorToLatLon(grid, QString(), latLon);
        const bool onTheGlobe = placed && std::abs(latLon.first) < 90 && std::abs(latLon.second) < 180;
        // The subsquare in small letters, as the program's own locators have it.
        const bool smallSubsquare = grid.size() < 6 || grid.mid(4) == grid.mid(4).toLower();
        if (!logbook::IsAdifGridSquare(grid.toUpper().toLatin1()) || !onTheGlobe || !smallSubsquare) {
            ADD_FAILURE() << "row " << r << ": " << grid.toStdString();
            if (++bad == 5) break;
        }
        for (qsizetype i = 0; i < grid.size(); ++i) drawn[i] << grid[i];
    }
    EXPECT_EQ(lengths, (QSet<qsizetype>{4, 6})) << "squares alone and with their subsquares";
    const QString ranges[6] = {"AR", "AR", "09", "09", "ax", "ax"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].size(), ranges[i][1].unicode() - ranges[i][0].unicode() + 1);
        EXPECT_TRUE(drawn[i].contains(ranges[i][0]) && drawn[i].contains(ranges[i][1]));
    }
}

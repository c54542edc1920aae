// Runs only in the time-zone runs of the log-book suites (see tests/CMakeLists.txt).
#include <QByteArray>
#include <QDateTime>
#include <gtest/gtest.h>

// A zone the machine has no data for falls back to UTC without a word, and the run would
// then prove nothing: the zone must really be in force.
TEST(TimeZoneOfTheRun, TheZoneNamedInTzIsInForce) {
    const QByteArray zone = qgetenv("TZ");
    if (zone.isEmpty() || zone == "UTC") GTEST_SKIP() << "the machine's own zone";
    const QDateTime noon(QDate(2026, 3, 7), QTime(12, 0), Qt::UTC);
    EXPECT_NE(noon.toLocalTime().offsetFromUtc(), 0) << zone.constData() << " is not installed (tzdata)";
}

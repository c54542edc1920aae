#include "logbook/locator.h"
#include "radio/reply_fields.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

std::pair<double, double> position(const QString& locator) {
    std::pair<double, double> latLon{0, 0};
    EXPECT_TRUE(LocatorToLatLon(locator, QString(), latLon)) << locator;
    return latLon;
}

}  // namespace

TEST(Locator, SquareAndSubsquareCentresInEitherCase) {
    struct Case {
        const char* locator;
        double latitude, longitude;
    };
    const Case cases[] = {
        {"FN20", 40.5, -75.0},          {"fn20", 40.5, -75.0},          {"JN58", 48.5, 11.0},
        {"AA00", -89.5, -179.0},        {"RR99", 89.5, 179.0},          {"FN20xq", 40.6874887, -74.041674},
        {"FN20XQ", 40.6874887, -74.041674}, {"fn20XQ", 40.6874887, -74.041674}, {"JN58sc", 48.1041647, 11.541661},
        // Letters are not checked: past R the position leaves the globe without an error.
        {"ZZ99", 169.5, 339.0},
    };
    for (const Case& c : cases) {
        const auto [latitude, longitude] = position(c.locator);
        EXPECT_NEAR(latitude, c.latitude, 1e-9) << c.locator;
        EXPECT_NEAR(longitude, c.longitude, 1e-9) << c.locator;
    }
}

TEST(Locator, OtherLengthsLeaveThePositionAsItWas) {
    for (const char* locator : {"", "F", "FN2", "FN20x", "FN20xq1", "FN20xq12"}) {
        std::pair<double, double> latLon{12.25, -3.5};
        EXPECT_FALSE(LocatorToLatLon(locator, QStringLiteral("K1ABC"), latLon)) << locator;
        EXPECT_EQ(latLon, std::make_pair(12.25, -3.5)) << locator;
    }
}

TEST(Locator, ASquareThatIsNoNumberRaises) {
    for (const char* locator : {"FNx0", "FN2o", "FN 0xq", "FN2+xq"}) {
        std::pair<double, double> latLon{1, 2};
        EXPECT_THROW(LocatorToLatLon(locator, QString(), latLon), ConversionError) << locator;
    }
}

TEST(Locator, PositionsToLocatorsWithTheirEdges) {
    struct Case {
        double longitude, latitude;
        const char* locator;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {-74.044502, 40.689247, "FN20xq"},
        {0, 0, "JJ00aa"},
        {-180, -90, "AA00aa"},
        // The upper edges are accepted and fall into the field past R.
        {180, 90, "SS00aa"},
        {180, 0, "SJ00aa"},
        {-0.000001, -0.000001, "II99xx"},
        {179.999999, 89.999999, "RR99xx"},
        {0, 90.000001, "ERROR"},
        {0, -90.000001, "ERROR"},
        {180.000001, 0, "ERROR"},
        {-180.000001, 0, "ERROR"},
        {nan, 0, "ERROR"},
        {0, nan, "ERROR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LatLonToGridLocator(c.longitude, c.latitude), c.locator) << c.longitude << ", " << c.latitude;
}

TEST(Locator, EverySubsquareCentreConvertsBackToItsLocator) {
    const QString fields = QStringLiteral("ABCDEFGHIJKLMNOPQR");
    const QString subsquares = QStringLiteral("abcdefghijklmnopqrstuvwx");
    QStringList locators;
    // Every field with a corner square, and every subsquare of two squares.
    for (const QChar lon : fields)
        for (const QChar lat : fields) locators << QString(lon) + lat + "09" + "xa";
    for (const QChar lon : subsquares)
        for (const QChar lat : subsquares) locators << QStringLiteral("FN20") + lon + lat << QStringLiteral("AR90") + lon + lat;
    for (const QString& locator : locators) {
        const auto [latitude, longitude] = position(locator);
        EXPECT_EQ(LatLonToGridLocator(longitude, latitude), locator);
    }
    // A square's centre is the middle of its subsquares.
    const auto [latitude, longitude] = position(QStringLiteral("FN20"));
    EXPECT_EQ(LatLonToGridLocator(longitude, latitude), "FN20mm");
}

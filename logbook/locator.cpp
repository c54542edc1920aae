#include "logbook/locator.h"

#include "radio/reply_fields.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kFieldLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWX";
constexpr char kSubsquareLetters[] = "abcdefghijklmnopqrstuvwx";
constexpr int kLetterCount = 24;

// Only ASCII letters change: any other character counts by its own code.
QString asciiUpper(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

int code(QChar c) { return int(c.unicode()); }

int digit(QChar c) { return strictIntField(QString(c)); }

std::pair<double, double> GridSquare4ToLatLon(const QString& loc) {
    const double latitude = double(10 * (code(loc[1]) - 'A') + digit(loc[3])) + double(0.5f) + double(-90.0f);
    // +1 to the square's centre and -180 to the west edge, in one step.
    const double longitude = double(20 * (code(loc[0]) - 'A') + 2 * digit(loc[2]) - 179);
    return {latitude, longitude};
}

// The rounded constants (0.041666 rather than 1/24, and so on) are kept so that positions
// do not move against those computed before; they stay far inside the subsquare, so the
// position converts back to the same locator. The subsquare letter counts from 1 (A is
// 1), so half a subsquare is taken off again.
std::pair<double, double> GridSquare6ToLatLon(const QString& loc) {
    double latitude = (code(loc[5]) - 64) * 0.041666;
    latitude += double(10 * (code(loc[1]) - 'A') + digit(loc[3]));
    latitude += -0.0208333;
    latitude += double(-90.0f);
    double longitude = (code(loc[4]) - 64) * 0.083333;
    longitude += double(20 * (code(loc[0]) - 'A') + 2 * digit(loc[2]));
    longitude += -0.041666;
    longitude += double(-180.0f);
    return {latitude, longitude};
}

// Rounding can carry a value a hair below the upper edge onto it; the tables have no
// letter past their end to give for it.
char letterAt(const char* table, double index) { return table[std::clamp(int(std::trunc(index)), 0, kLetterCount - 1)]; }

}  // namespace

bool LocatorToLatLon(const QString& locator, const QString& /*unused*/, std::pair<double, double>& latLon) {
    if (locator.size() == 4) {
        latLon = GridSquare4ToLatLon(asciiUpper(locator));
        return true;
    }
    if (locator.size() == 6) {
        latLon = GridSquare6ToLatLon(asciiUpper(locator));
        return true;
    }
    return false;
}

QString LatLonToGridLocator(double longitude, double latitude) {
    // Written as a positive test so that NaN is refused too.
    if (!(latitude >= -90.0f && latitude <= 90.0f && longitude >= -180.0f && longitude <= 180.0f))
        return QStringLiteral("ERROR");
    const double la = latitude + 90.0f;
    const double lo = longitude + 180.0f;
    const int m = int(std::trunc(lo * 0.5f));
    const int n = int(std::trunc(la));
    QString out;
    out += QLatin1Char(letterAt(kFieldLetters, lo / 20.0f));
    out += QLatin1Char(letterAt(kFieldLetters, la / 10.0f));
    out += QLatin1Char(char('0' + m % 10));
    out += QLatin1Char(char('0' + n % 10));
    out += QLatin1Char(letterAt(kSubsquareLetters, (lo - 2 * m) * 60.0f / 5.0f));
    out += QLatin1Char(letterAt(kSubsquareLetters, (la - n) * 60.0f / 2.5f));
    return out;
}

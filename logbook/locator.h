#pragma once

// Maidenhead locators and positions. Positions are in degrees, north and east positive.

#include <QString>
#include <utility>

// A locator of 4 characters (FN20) gives the centre of its square, one of 6 characters
// (FN20xq) the centre of its subsquare; case does not matter. Any other length returns
// false and leaves latLon (latitude, longitude) as it was. The letters are not checked: a
// letter past R gives a position outside the globe. A third or fourth character that is
// not a digit raises ConversionError (radio/reply_fields.h). The second text is not looked
// at; callers pass it along with the locator.
bool LocatorToLatLon(const QString& locator, const QString& unused, std::pair<double, double>& latLon);

// The 6-character locator of a position, or "ERROR" outside -90..90 and -180..180. The
// upper edges belong to the field past R: longitude 180, latitude 90 is SS00aa.
QString LatLonToGridLocator(double longitude, double latitude);

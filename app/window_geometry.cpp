#include "app/window_geometry.h"

#include <algorithm>

namespace {

// One axis: a length and where it starts, within [areaStart, areaStart + areaLength).
struct Span {
    qint64 start, length;
};

Span placeSpan(std::optional<int> storedStart, std::optional<int> storedLength, int designStart, int designLength,
               qint64 areaStart, qint64 areaLength) {
    qint64 length = storedLength && *storedLength > 0 ? *storedLength : designLength;
    length = std::min(length, areaLength);
    const qint64 start = storedStart.value_or(designStart);
    // A window longer than the area starts where the area does.
    const qint64 lastStart = std::max(areaStart, areaStart + areaLength - length);
    return {std::clamp(start, areaStart, lastStart), length};
}

}  // namespace

QRect restoredWindowGeometry(const StoredWindowGeometry& stored, const QRect& design, const QRect& available) {
    if (available.isEmpty()) return design;
    const Span x = placeSpan(stored.left, stored.width, design.x(), design.width(), available.x(), available.width());
    const Span y = placeSpan(stored.top, stored.height, design.y(), design.height(), available.y(), available.height());
    // Every value now lies inside the available area, so each fits an int.
    return QRect(int(x.start), int(y.start), int(x.length), int(y.length));
}

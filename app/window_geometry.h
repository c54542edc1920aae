#pragma once

#include <QRect>
#include <optional>

// The main window's place and size as the settings file gives them, each value missing
// when it was not stored or could not be read.
struct StoredWindowGeometry {
    std::optional<int> top, left, height, width;
};

// Where the main window opens. A stored size that makes no sense (zero or negative) gives
// way to the design size; a size larger than the available screen area is cut to it; the
// window is then moved, as far as it fits, onto that area. `design` is the window as built,
// `available` the screen area windows may use (an empty one keeps the design).
// Computed in 64 bits: the file may hold any 32-bit value.
QRect restoredWindowGeometry(const StoredWindowGeometry& stored, const QRect& design, const QRect& available);

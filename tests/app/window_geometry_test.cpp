/*
 * Checks that restoredWindowGeometry turns a stored top, left, height and width into a window
 * rectangle. Each row is run against a design rectangle and a screen rectangle, and the result
 * must equal an expected QRect.
 */
#include "app/window_geometry.h"

#include <gtest/gtest.h>
#include <climits>

TEST(WindowGeometry, StoredPlaceAndSizeAreKeptOnTheScreenAndNonsenseGivesTheDesignSize) {
    // Used whenever a stored width or height is missing, zero or negative, as the INT_MIN and -750
    // rows show.
    const QRect design(0, 0, 1200, 750);
    const QRect screen(0, 0, 1920, 1080);
    const std::optional<int> none;
    // Expected values are QRect(left, top, width, height), so stored {50, 40, 800, 1300} becomes
    // {40, 50, 1300, 800}. A left of INT_MAX with width 1300 on a 1920-wide screen lands at 1920 -
    // 1300 = 620.
    struct Case {
        const char* name;
        StoredWindowGeometry stored;  // top, left, height, width
        QRect screen;
        QRect expected;
    } cases[] = {
        {"nothing stored", {}, screen, design},
        {"an ordinary place and size", {50, 40, 800, 1300}, screen, {40, 50, 1300, 800}},
        {"a window filling the screen", {0, 0, 1080, 1920}, screen, {0, 0, 1920, 1080}},
        {"largest width", {50, 40, 800, INT_MAX}, screen, {0, 50, 1920, 800}},
        {"largest height", {50, 40, INT_MAX, 1300}, screen, {40, 0, 1300, 1080}},
        {"smallest width", {50, 40, 800, INT_MIN}, screen, {40, 50, 1200, 800}},
        {"smallest height", {50, 40, INT_MIN, 1300}, screen, {40, 50, 1300, 750}},
        {"zero width and height", {50, 40, 0, 0}, screen, {40, 50, 1200, 750}},
        {"negative width and height", {50, 40, -1, -750}, screen, {40, 50, 1200, 750}},
        {"largest left", {50, INT_MAX, 800, 1300}, screen, {620, 50, 1300, 800}},
        {"smallest left", {50, INT_MIN, 800, 1300}, screen, {0, 50, 1300, 800}},
        {"largest top", {INT_MAX, 40, 800, 1300}, screen, {40, 280, 1300, 800}},
        {"smallest top", {INT_MIN, 40, 800, 1300}, screen, {40, 0, 1300, 800}},
        {"partly off the left and bottom", {900, -100, 800, 1300}, screen, {0, 280, 1300, 800}},
        {"all four at the largest", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, screen, {0, 0, 1920, 1080}},
        {"all four at the smallest", {INT_MIN, INT_MIN, INT_MIN, INT_MIN}, screen, {0, 0, 1200, 750}},
        {"a place without a size", {300, 200, none, none}, screen, {200, 300, 1200, 750}},
        {"a second screen to the left of the first", {100, -1800, 800, 1300}, QRect(-1920, 0, 3840, 1080),
         {-1800, 100, 1300, 800}},
        {"a screen below the window's size", {50, 40, 800, 1300}, QRect(0, 0, 800, 600), {0, 0, 800, 600}},
        {"no screen known: the design", {50, INT_MAX, 800, INT_MAX}, QRect(), design},
    };
    for (const Case& c : cases) {
        // All rows share one loop, so this names the failing row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(restoredWindowGeometry(c.stored, design, c.screen), c.expected);
    }
}

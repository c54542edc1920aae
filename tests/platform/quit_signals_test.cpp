#include "platform/quit_signals.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

struct ForgetTheQuit {
    ~ForgetTheQuit() { platform::clearQuitRequest(); }
};

}  // namespace

// A pause of the window's thread for the radio (the power-on's) ends the moment a quit comes,
// or at once when it came before; the close is not held up for the rest of it.
TEST(QuitSignals, APauseEndsWhenAQuitComes) {
    const ForgetTheQuit forget;
    constexpr int kLong = 60000;  // far past any test's time: only the quit can end it
    QElapsedTimer waited;
    waited.start();
    std::atomic<bool> ended{false};
    std::thread pausing([&] {
        platform::pauseUnlessQuitting(kLong);
        ended = true;
    });
    platform::requestQuit();
    pausing.join();
    EXPECT_TRUE(ended);
    EXPECT_LT(waited.elapsed(), kLong / 2);

    waited.restart();
    platform::pauseUnlessQuitting(kLong);  // the quit has come already
    EXPECT_LT(waited.elapsed(), kLong / 2);
}

#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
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

// The radio's receive path lets pending events through once per reply, and replies come back
// to back: a close that, found inside such a handler, only tried again a little later kept
// landing inside the next one. It runs the moment the handler in hand returns, once.
TEST(QuitSignals, AQuitFoundInsideAHandlerThatLetsEventsThroughClosesOnceThatHandlerReturns) {
    const ForgetTheQuit forget;
    int closes = 0;
    int handlers = 0;
    int handlersAtTheClose = -1;
    platform::onQuitSignal([&] {
        ++closes;
        handlersAtTheClose = handlers;
    });
    platform::messageLoopRunning();
    constexpr int kHandlers = 40;
    std::function<void()> handleAReply = [&] {
        // As the application's notify() counts them: the event this handler came with, and
        // the handler's own work.
        const platform::HandlingEvent event;
        const platform::HandlingEvent inHand;
        if (++handlers == 1) platform::requestQuit();
        // Long enough for any timer of the close's to come due inside.
        for (int i = 0; i < 25; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        // The next reply is there as this one is done (a descriptor, not a posted event, wakes
        // its handler).
        if (closes == 0 && handlers < kHandlers) QTimer::singleShot(1, handleAReply);
    };
    QTimer::singleShot(1, handleAReply);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closes > 0 || handlers >= kHandlers; }, 60000));
    QTest::qWait(30);  // a second close would come within this
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(handlersAtTheClose, 1) << "the close ran after " << handlersAtTheClose << " handlers";
}

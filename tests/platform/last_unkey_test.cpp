// The last "TX0;" where the close cannot run. Each case runs in a child process of its own: it
// installs the program's signal handlers and ends the process.
#include "platform/last_unkey.h"
#include "platform/serial_port.h"
#include "support/child_process.h"
#include "support/pty.h"

#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>

using namespace std::chrono_literals;
using testsupport::PtyPair;

namespace {

// How the child ends.
enum class End { Signal, Exit, StackOverflow };

// The state a child starts from: which ports are open, whether the radio said it transmits.
struct Link {
    bool radioSaidTx = false;
    bool extOpen = false;
    bool sdrOpen = false;
    bool extClosedAfterOpening = false;
};

// Never reached: the compiler cannot tell that the recursion below has no end.
volatile int g_deepest = -1;

// Never inlined into a loop: each call takes a frame of its own until the stack is gone.
[[gnu::noinline]] int recurse(int depth) {
    volatile char frame[256];
    frame[0] = char(depth);
    if (depth == g_deepest) return frame[0];
    return recurse(depth + 1) + frame[0];
}

// Opens the radio, EXT and SDR ports as `link` says, each publishing its descriptor as the
// program's ports do, and ends the child as `end` says.
testsupport::ChildEnd endWith(const Link& link, End end, PtyPair& radio, PtyPair& ext, PtyPair& sdr) {
    return testsupport::inChildProcess([&] {
        platform::RadioLinkState& state = platform::radioLinkState();
        platform::SerialPort radioPort, extPort, sdrPort;
        const auto open = [](platform::SerialPort& port, platform::PublishedPort& slot, const PtyPair& pty) {
            port.setPortName(pty.slavePath());
            port.publishDescriptor(&slot);
            port.open();
        };
        open(radioPort, state.radio, radio);
        if (link.extOpen || link.extClosedAfterOpening) open(extPort, state.ext, ext);
        if (link.extClosedAfterOpening) extPort.close();
        if (link.sdrOpen) open(sdrPort, state.sdr, sdr);
        state.transmitting = link.radioSaidTx;
        platform::unkeyOnEveryEnd();
        switch (end) {
        case End::Signal:
            ::raise(SIGUSR1);
            break;
        case End::Exit:
            std::exit(3);
        case End::StackOverflow:
            recurse(0);
            break;
        }
        return QStringList{"lived on"};
    });
}

// What a child, gone by now, left on the radio's wire. A pseudo-terminal hands its bytes on a
// moment after they were written: what is expected is waited for, and a little more for
// anything behind it.
QByteArray leftOnTheWire(PtyPair& radio, const QByteArray& expected) {
    const QByteArray wire = expected.isEmpty() ? QByteArray() : radio.readAtLeast(int(expected.size()));
    return wire + radio.readFor(50ms);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

}  // namespace

// Under the close's rule: the radio port open, and the radio said it transmits or the EXT or
// SDR port is open (a client there may have keyed it). A port that was closed counts for
// nothing; the program then ends by the signal as it would have.
TEST(LastUnkey, AnEndingSignalUnkeysTheRadioUnderTheClosesRule) {
    struct Case {
        const char* name;
        Link link;
        bool unkeys;
    };
    const Case cases[] = {
        {"the radio said it transmits", {.radioSaidTx = true}, true},
        {"the EXT port open only", {.extOpen = true}, true},
        {"the SDR port open only", {.sdrOpen = true}, true},
        {"nothing", {}, false},
        {"the EXT port closed after opening", {.extClosedAfterOpening = true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair radio, ext, sdr;
        const testsupport::ChildEnd end = endWith(c.link, End::Signal, radio, ext, sdr);
        EXPECT_EQ(end.signal, SIGUSR1);
        const QByteArray expected = c.unkeys ? "TX0;" : "";
        EXPECT_EQ(leftOnTheWire(radio, expected), expected);
    }
}

// An exit() from a library that gives up keeps its code; a stack overflow has no stack left for
// a handler, which then runs on one of its own. A sanitizer build reports the overflow first,
// and aborts.
TEST(LastUnkey, AnExitOrAStackOverflowUnkeysTheRadioAndEndsAsBefore) {
    {
        SCOPED_TRACE("exit(3)");
        PtyPair radio, ext, sdr;
        const testsupport::ChildEnd end = endWith({.radioSaidTx = true}, End::Exit, radio, ext, sdr);
        EXPECT_EQ(end.exitCode, 3);
        EXPECT_EQ(leftOnTheWire(radio, "TX0;"), "TX0;");
    }
    {
        SCOPED_TRACE("a stack overflow");
        PtyPair radio, ext, sdr;
        const testsupport::ChildEnd end = endWith({.radioSaidTx = true}, End::StackOverflow, radio, ext, sdr);
        EXPECT_EQ(end.signal, kSanitized ? SIGABRT : SIGSEGV);
        EXPECT_EQ(leftOnTheWire(radio, "TX0;"), "TX0;");
    }
}

namespace {

// A profiler's or a library's own handler, there before the program's: it ends the process in
// its own way, so that the test sees it ran.
void theirHandler(int) { ::_exit(7); }

}  // namespace

// A signal somebody set to be ignored ends nothing and unkeys nothing; one that had a handler
// before still reaches it, after the "TX0;".
TEST(LastUnkey, AnIgnoredSignalEndsNothingAndAHandlerThatWasThereStillGetsItsSignal) {
    struct Case {
        const char* name;
        void (*before)(int);
        int exitCode;  // 0: it lived on
        QByteArray wire;
    };
    const Case cases[] = {{"ignored", SIG_IGN, 0, ""}, {"a handler there before", theirHandler, 7, "TX0;"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair radio;
        const testsupport::ChildEnd end = testsupport::inChildProcess([&] {
            ::signal(SIGUSR2, c.before);
            platform::RadioLinkState& state = platform::radioLinkState();
            platform::SerialPort radioPort;
            radioPort.setPortName(radio.slavePath());
            radioPort.publishDescriptor(&state.radio);
            radioPort.open();
            state.transmitting = true;
            platform::unkeyOnEveryEnd();
            ::raise(SIGUSR2);
            return QStringList{"lived on"};
        });
        EXPECT_EQ(end.exitCode, c.exitCode);
        EXPECT_EQ(leftOnTheWire(radio, c.wire), c.wire);
    }
}

// A quit unkeys from a thread of its own while the window's thread may be anywhere: the
// "TX0;" goes between two of the port's commands, never inside one that the line has taken
// only half of; and it stands for the close only while nothing has been sent since.
TEST(LastUnkey, AQuitsUnkeyWaitsForTheCommandOnTheWireAndStandsUntilTheNextWrite) {
    PtyPair radio, ext;
    platform::RadioLinkState& state = platform::radioLinkState();
    platform::SerialPort radioPort, extPort;
    radioPort.setPortName(radio.slavePath());
    radioPort.publishDescriptor(&state.radio);
    radioPort.open();
    extPort.setPortName(ext.slavePath());
    extPort.publishDescriptor(&state.ext);
    extPort.open();  // a client there may have keyed the radio

    // More than the line takes at once: the rest of the command waits for it.
    const QByteArray longCommand = "EX" + QByteArray(256 * 1024, '7') + ";";
    radioPort.write(longCommand);
    ASSERT_GT(radioPort.bytesToWrite(), 0);
    EXPECT_FALSE(platform::unkeyBetweenCommands()) << "not inside a command";
    EXPECT_FALSE(platform::unkeyedAndNothingSentSince());

    QByteArray wire = radio.readAtLeast(int(longCommand.size()), 20000ms);
    ASSERT_EQ(radioPort.bytesToWrite(), 0);
    EXPECT_TRUE(platform::unkeyBetweenCommands());
    wire += radio.readAtLeast(4);
    EXPECT_EQ(wire, longCommand + "TX0;");
    EXPECT_TRUE(platform::unkeyedAndNothingSentSince());

    radioPort.write("FA;");
    EXPECT_FALSE(platform::unkeyedAndNothingSentSince()) << "the close must unkey again";
    extPort.close();
    radioPort.close();
    EXPECT_FALSE(platform::unkeyBetweenCommands()) << "no port to write to";
}

// The last "TX0;" where the close cannot run. Each case runs in a child process of its own: it
// installs the program's signal handlers and ends the process.
#include "platform/last_unkey.h"
#include "platform/serial_port.h"
#include "support/child_process.h"
#include "support/pty.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using testsupport::PtyPair;

namespace {

// A port open on `path` that keeps `slot` up to date, as the program's ports do.
void openPublished(platform::SerialPort& port, const QString& path, platform::PublishedPort& slot) {
    port.setPortName(path);
    port.publishDescriptor(&slot);
    port.open();
}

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
            openPublished(port, pty.slavePath(), slot);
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
// One that lets the program run on (a profiler's tick, a crash reporter that mends the fault).
void theirHandlerThatReturns(int) {}

}  // namespace

// A signal somebody set to be ignored ends nothing and unkeys nothing; one that somebody
// handled before is left to that handler, a crash signal aside, which unkeys first. Where the
// program runs on, it sends the radio "FA;" and then ends by SIGQUIT: the unkey of a signal
// that ended nothing keeps that end from unkeying no more than a stop's does.
TEST(LastUnkey, AnIgnoredSignalEndsNothingAndAHandlerThatWasThereStillGetsItsSignal) {
    struct Case {
        const char* name;
        int sig;
        void (*before)(int);
        int exitCode;  // -1: it lived on and ended by SIGQUIT
        QByteArray wire;
    };
    const Case cases[] = {
        {"USR2 ignored", SIGUSR2, SIG_IGN, -1, "FA;TX0;"},
        {"USR2 handled before, and the handler ends the program", SIGUSR2, theirHandler, 7, ""},
        {"USR1 handled before", SIGUSR1, theirHandlerThatReturns, -1, "FA;TX0;"},
        {"PROF handled before", SIGPROF, theirHandlerThatReturns, -1, "FA;TX0;"},
        {"TSTP handled before", SIGTSTP, theirHandlerThatReturns, -1, "FA;TX0;"},
        {"FPE, a crash, handled before and mended", SIGFPE, theirHandlerThatReturns, -1, "TX0;FA;TX0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair radio;
        const testsupport::ChildEnd end = testsupport::inChildProcess([&] {
            ::signal(c.sig, c.before);
            platform::RadioLinkState& state = platform::radioLinkState();
            platform::SerialPort radioPort;
            openPublished(radioPort, radio.slavePath(), state.radio);
            state.transmitting = true;
            platform::unkeyOnEveryEnd();
            ::raise(c.sig);
            radioPort.write("FA;");
            ::raise(SIGQUIT);
            return QStringList{"lived on"};
        });
        EXPECT_EQ(end.exitCode, c.exitCode);
        EXPECT_EQ(end.signal, c.exitCode < 0 ? SIGQUIT : 0);
        EXPECT_EQ(leftOnTheWire(radio, c.wire), c.wire);
    }
}

namespace {

// Everything the far end can read now, without the event loop (a child's port must not drain
// what it holds): read until the line has stayed quiet for a moment.
QByteArray readUntilQuiet(int masterFd) {
    QByteArray out;
    for (;;) {
        char buf[4096];
        const ssize_t n = ::read(masterFd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, n);
            continue;
        }
        pollfd p{masterFd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) return out;
    }
}

// Fills the line from a descriptor of its own, as a far end that stops reading lets it fill,
// with ";" alone: whatever the line took, it stands between two commands. How many it took.
// A line that refuses a long write may still take a short one: the writes get shorter down to
// a byte. The far end's own buffer fills a moment after the line's, and makes room on the line
// as it does: the line is full once that buffer is (a pseudo-terminal's holds 4095 bytes).
int fillTheLine(const QString& slavePath, int masterFd) {
    const int fd = ::open(slavePath.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    const QByteArray semicolons(4096, ';');
    int taken = 0;
    QElapsedTimer sinceTheStart;
    sinceTheStart.start();
    size_t size = size_t(semicolons.size());
    for (int refusedWhenFull = 0; refusedWhenFull < 2 && sinceTheStart.elapsed() < 20000;) {
        int farEndHolds = 0;
        ::ioctl(masterFd, FIONREAD, &farEndHolds);
        const ssize_t n = ::write(fd, semicolons.constData(), size);
        if (n > 0) {
            taken += int(n);
            refusedWhenFull = 0;
        } else if (size > 1) {
            size /= 2;
        } else {
            if (farEndHolds >= 4095) ++refusedWhenFull;
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 10);
            size = size_t(semicolons.size());
        }
    }
    ::close(fd);
    return taken;
}

}  // namespace

// A quit unkeys from a thread of its own while the window's thread may be anywhere: the
// "TX0;" goes between two of the port's commands, never inside one that the line has taken
// only half of; it stands for the close only while nothing has been sent since, and only when
// the line took it. A crash, which cannot wait, closes the half command first.
TEST(LastUnkey, AQuitsUnkeyWaitsForTheCommandOnTheWireAndStandsUntilTheNextWrite) {
    // More than the line takes at once: the rest of the command waits for it.
    const QByteArray longCommand = "EX" + QByteArray(256 * 1024, '7') + ";";
    {
        SCOPED_TRACE("a crash in the middle of a command");
        PtyPair radio;
        const testsupport::ChildEnd end = testsupport::inChildProcess([&] {
            platform::RadioLinkState& state = platform::radioLinkState();
            platform::SerialPort radioPort;
            openPublished(radioPort, radio.slavePath(), state.radio);
            state.transmitting = true;
            platform::unkeyOnEveryEnd();
            radioPort.write(longCommand);
            // The far end reads what the line took, and the line has room again; the rest of
            // the command is the port's, which nothing drains here.
            readUntilQuiet(radio.masterFd());
            ::raise(SIGILL);
            return QStringList{"lived on"};
        });
        EXPECT_EQ(end.signal, SIGILL);
        EXPECT_EQ(leftOnTheWire(radio, ";TX0;"), ";TX0;");
    }

    PtyPair radio, ext;
    platform::RadioLinkState& state = platform::radioLinkState();
    state.transmitting = false;
    platform::SerialPort radioPort, extPort;
    openPublished(radioPort, radio.slavePath(), state.radio);
    openPublished(extPort, ext.slavePath(), state.ext);  // a client there may have keyed the radio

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
    EXPECT_EQ(radio.readAtLeast(3), "FA;");

    {
        SCOPED_TRACE("a stalled line");
        const int filled = fillTheLine(radio.slavePath(), radio.masterFd());
        ASSERT_GT(filled, 0);
        EXPECT_FALSE(platform::unkeyBetweenCommands()) << "the line took nothing";
        EXPECT_FALSE(platform::unkeyedAndNothingSentSince());
        EXPECT_EQ(readUntilQuiet(radio.masterFd()), QByteArray(filled, ';'));
    }
    {
        SCOPED_TRACE("the port reopened after a close inside a command");
        radioPort.write(longCommand);
        ASSERT_GT(radioPort.bytesToWrite(), 0);
        radioPort.close();  // the rest of the command goes with the port
        QByteArray wire = readUntilQuiet(radio.masterFd());
        radioPort.open();
        EXPECT_TRUE(platform::unkeyBetweenCommands()) << "a new line holds no half command";
        for (QByteArray more = radio.readAtLeast(4); !more.isEmpty();
             more = wire.endsWith("TX0;") ? QByteArray() : radio.readAtLeast(1))
            wire += more;
        ASSERT_TRUE(wire.endsWith("TX0;"));
        const QByteArray cut = wire.chopped(4);
        EXPECT_LT(cut.size(), longCommand.size());
        EXPECT_TRUE(longCommand.startsWith(cut)) << "only the command's first part before the \"TX0;\"";
    }
    {
        SCOPED_TRACE("nothing keyed and no EXT or SDR port");
        extPort.close();
        EXPECT_FALSE(platform::unkeyBetweenCommands());
        radioPort.write("FA;");
        EXPECT_EQ(radio.readAtLeast(3), "FA;") << "nothing before it";
    }
    {
        SCOPED_TRACE("a \"TX0;\" written past the port and cut short");
        // As a stop's unkey leaves the line when it stalls after "TX": the port closes that
        // command before its own.
        const int fd = ::open(radio.slavePath().toLocal8Bit().constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "TX", 2), 2);
        ::close(fd);
        state.radio.midCommand = true;
        radioPort.write("FA;");
        EXPECT_EQ(radio.readAtLeast(6), "TX;FA;");
    }
    radioPort.close();
    EXPECT_FALSE(platform::unkeyBetweenCommands()) << "no port to write to";
}

namespace {

// Runs `call` on this thread while another thread holds `lock`, and lets it go `holdFor`
// after the call began. True when `happened` came true while the lock was still held.
bool happensWhileTheLockIsHeld(std::mutex& lock, std::chrono::nanoseconds holdFor, const std::function<void()>& call,
                               const std::function<bool()>& happened) {
    std::atomic<bool> held{false}, calling{false}, seen{false};
    std::thread holder([&] {
        const std::lock_guard<std::mutex> hold(lock);
        held = true;
        while (!calling) std::this_thread::yield();
        const auto until = std::chrono::steady_clock::now() + holdFor;
        while (!seen && std::chrono::steady_clock::now() < until) {
            if (happened()) seen = true;
            else std::this_thread::sleep_for(100us);
        }
    });
    while (!held) std::this_thread::yield();
    calling = true;
    call();
    holder.join();
    return seen;
}

}  // namespace

// The port's writes, its withdrawal of the descriptor at the close and a quit's unkey all hold
// the port's write lock: while another thread holds it, none of them reaches the line.
TEST(LastUnkey, ThePortsWritesItsWithdrawalAndAQuitsUnkeyWaitForTheWriteLock) {
    PtyPair radio, ext;
    platform::RadioLinkState& state = platform::radioLinkState();
    state.transmitting = false;
    platform::SerialPort radioPort, extPort;
    openPublished(radioPort, radio.slavePath(), state.radio);
    openPublished(extPort, ext.slavePath(), state.ext);

    QByteArray wire;
    const auto onTheWire = [&] {
        char buf[64];
        const ssize_t n = ::read(radio.masterFd(), buf, sizeof buf);
        if (n > 0) wire.append(buf, n);
        return !wire.isEmpty();
    };
    // How long a write takes to reach the far end here, with nothing in its way: each call
    // below is held many times that.
    QElapsedTimer unhindered;
    unhindered.start();
    radioPort.write("FA;");
    while (!onTheWire() && unhindered.elapsed() < 20000) std::this_thread::sleep_for(100us);
    ASSERT_EQ(wire, "FA;");
    const auto holdFor = std::max<std::chrono::nanoseconds>(50 * std::chrono::nanoseconds(unhindered.nsecsElapsed()), 20ms);

    struct Case {
        const char* name;
        std::function<void()> call;
        std::function<bool()> happened;
        QByteArray wire;
    };
    const Case cases[] = {
        {"the port's write", [&] { radioPort.write("IF;"); }, onTheWire, "IF;"},
        {"a quit's unkey", [] { platform::unkeyBetweenCommands(); }, onTheWire, "TX0;"},
        {"the withdrawal at the close", [&] { radioPort.close(); }, [&] { return state.radio.fd.load() < 0; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wire.clear();
        EXPECT_FALSE(happensWhileTheLockIsHeld(state.radio.writing, holdFor, c.call, c.happened));
        if (!c.wire.isEmpty()) {
            EXPECT_EQ(wire + radio.readAtLeast(int(c.wire.size() - wire.size())), c.wire);
        }
    }
    EXPECT_FALSE(radioPort.isOpen());
    extPort.close();
}

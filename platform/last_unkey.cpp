#include "platform/last_unkey.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <poll.h>
#include <unistd.h>
#endif

namespace platform {

RadioLinkState& radioLinkState() {
    static RadioLinkState state;
    return state;
}

#ifdef Q_OS_UNIX

namespace {

std::atomic<bool> g_unkeyed{false};

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_before[std::size(kFatalSignals)];

// A crash on an overflowed stack has no stack left for its handler: it runs on this one.
alignas(16) char g_handlerStack[64 * 1024];

// Puts the signal back into the hands of whoever had it before, and lets it take its course.
void passOn(int sig, const siginfo_t* info) {
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == sig) ::sigaction(sig, &g_before[i], nullptr);
    // Sent by a process (kill, abort(), raise): sent again, it reaches that handler, or the
    // default action, as soon as this one returns (the signal is blocked until then). A
    // fault raised by an instruction needs nothing: the instruction runs again and faults
    // again.
    if (info == nullptr || info->si_code <= 0) ::raise(sig);
}

void onFatalSignal(int sig, siginfo_t* info, void*) {
    const int savedErrno = errno;
    unkeyIfMayBeKeyed();
    passOn(sig, info);
    errno = savedErrno;
}

}  // namespace

void unkeyIfMayBeKeyed() {
    RadioLinkState& s = radioLinkState();
    const int fd = s.radioFd.load();
    if (fd < 0 || !(s.transmitting.load() || s.extFd.load() >= 0 || s.sdrFd.load() >= 0)) return;
    if (g_unkeyed.exchange(true)) return;
    static const char kUnkey[] = "TX0;";
    size_t done = 0;
    // The port is non-blocking: a line that takes nothing for now is given a little time,
    // never long enough to hold the end up noticeably.
    for (int waits = 0; done < sizeof kUnkey - 1 && waits < 5;) {
        const ssize_t n = ::write(fd, kUnkey + done, sizeof kUnkey - 1 - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            ++waits;
        } else {
            return;  // the device is gone
        }
    }
}

void unkeyOnEveryEnd() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t ours{};
        ours.ss_sp = g_handlerStack;
        ours.ss_size = sizeof g_handlerStack;
        ::sigaltstack(&ours, nullptr);
    }
    struct sigaction sa{};
    sa.sa_sigaction = onFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
        if (::sigaction(kFatalSignals[i], nullptr, &g_before[i]) != 0) continue;
        // A signal the process was told to ignore ends nothing.
        if (!(g_before[i].sa_flags & SA_SIGINFO) && g_before[i].sa_handler == SIG_IGN) continue;
        ::sigaction(kFatalSignals[i], &sa, nullptr);
    }
    // An exit() that bypasses the close (a library that gives up) still leaves the radio
    // unkeyed; after the close the radio port is closed and this does nothing.
    std::atexit(unkeyIfMayBeKeyed);
}

#else

void unkeyIfMayBeKeyed() {}
void unkeyOnEveryEnd() {}

#endif

}  // namespace platform

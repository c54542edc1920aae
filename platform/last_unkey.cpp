#include "platform/last_unkey.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>
#endif

namespace platform {

RadioLinkState& radioLinkState() {
    static RadioLinkState state;
    return state;
}

bool radioMayBeKeyed() {
    const RadioLinkState& s = radioLinkState();
    return s.radio.fd.load() >= 0 && (s.transmitting.load() || s.ext.fd.load() >= 0 || s.sdr.fd.load() >= 0);
}

#ifdef Q_OS_UNIX

namespace {

std::atomic<bool> g_unkeyedAtTheEnd{false};
// The radio port's count of writes right after unkeyBetweenCommands() wrote its "TX0;"; 0: none.
std::atomic<std::uint64_t> g_unkeyedAfterWrite{0};

// Async-signal-safe. The port is non-blocking: a line that takes nothing for now is given a
// little time, never long enough to hold the end up noticeably. False when not all of it went.
bool writeToRadio(const char* bytes, size_t size) {
    const int fd = radioLinkState().radio.fd.load();
    if (fd < 0) return false;
    size_t done = 0;
    for (int waits = 0; done < size && waits < 5;) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            ++waits;
        } else {
            return false;  // the device is gone
        }
    }
    return done == size;
}

// Where nothing may wait for the port's own writer. A command the line took only half of is
// closed first: the radio refuses that one, and takes "TX0;" as a command of its own.
void unkeyFromASignal() {
    if (!radioMayBeKeyed()) return;
    static const char kCut[] = ";TX0;";
    const bool cut = radioLinkState().radio.midCommand.load();
    writeToRadio(cut ? kCut : kCut + 1, cut ? sizeof kCut - 1 : sizeof kCut - 2);
}

// A fault raised by an instruction comes back by itself once its handler returns: the
// instruction runs again and faults again. Every other signal must be sent again.
bool comesBackByItself(int sig, const siginfo_t* info) {
    return (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) && info != nullptr &&
           info->si_code > 0;
}

struct sigaction g_before[NSIG];
struct sigaction g_ours[NSIG];

// Puts the signal back into the hands of whoever had it before, and lets it take its course:
// that handler, or the default action, as soon as this one returns (the signal is blocked
// until then).
void onEndingSignal(int sig, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (!g_unkeyedAtTheEnd.exchange(true)) unkeyFromASignal();
    ::sigaction(sig, &g_before[sig], nullptr);
    if (!comesBackByItself(sig, info)) ::raise(sig);
    errno = savedErrno;
}

// A stop may be followed by a SIGCONT, and the radio keyed again before the next one: every
// stop unkeys.
void onStopSignal(int sig, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    unkeyFromASignal();
    const struct sigaction& before = g_before[sig];
    if (before.sa_flags & SA_SIGINFO) {
        before.sa_sigaction(sig, info, context);
    } else if (before.sa_handler != SIG_DFL) {
        before.sa_handler(sig);
    } else {
        // The default action, here: the program stops inside raise() and carries on from there
        // when it is continued, with this handler put back for the next stop. A stop that
        // comes before it is back takes the default action alone; the program has sent the
        // radio nothing since its "TX0;" by then.
        ::sigaction(sig, &before, nullptr);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, sig);
        ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(sig);
        ::sigaction(sig, &g_ours[sig], nullptr);
    }
    errno = savedErrno;
}

// A crash on an overflowed stack has no stack left for its handler: it runs on this one.
alignas(16) char g_handlerStack[64 * 1024];

void takeOver(int sig, void (*handler)(int, siginfo_t*, void*)) {
    if (sig <= 0 || sig >= NSIG || ::sigaction(sig, nullptr, &g_before[sig]) != 0) return;
    // A signal the process was told to ignore ends nothing.
    if (!(g_before[sig].sa_flags & SA_SIGINFO) && g_before[sig].sa_handler == SIG_IGN) return;
    struct sigaction& sa = g_ours[sig];
    sa.sa_sigaction = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
}

}  // namespace

void unkeyIfMayBeKeyed() {
    if (!g_unkeyedAtTheEnd.exchange(true)) unkeyFromASignal();
}

bool unkeyBetweenCommands() {
    PublishedPort& radio = radioLinkState().radio;
    const std::lock_guard<std::mutex> lock(radio.writing);
    if (!radioMayBeKeyed() || radio.midCommand.load()) return false;
    static const char kUnkey[] = "TX0;";
    if (!writeToRadio(kUnkey, sizeof kUnkey - 1)) return false;
    g_unkeyedAfterWrite = radio.writes.load();
    return true;
}

bool unkeyedAndNothingSentSince() {
    const std::uint64_t at = g_unkeyedAfterWrite.load();
    return at != 0 && at == radioLinkState().radio.writes.load();
}

void unkeyOnEveryEnd() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t ours{};
        ours.ss_sp = g_handlerStack;
        ours.ss_size = sizeof g_handlerStack;
        ::sigaltstack(&ours, nullptr);
    }
    // Every signal whose default action ends the process, but the quit signals (the close's
    // own) and the two a write raises (ignored: a closed pipe or a file-size limit is said as
    // the failed write it is).
    for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGUSR1,
                          SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
                          SIGPWR,
#endif
#ifdef SIGSTKFLT
                          SIGSTKFLT,
#endif
         })
        takeOver(sig, onEndingSignal);
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) takeOver(sig, onEndingSignal);
#endif
    for (const int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) takeOver(sig, onStopSignal);
    // An exit() that bypasses the close (a library that gives up) still leaves the radio
    // unkeyed; after the close the radio port is closed and this does nothing.
    std::atexit(unkeyIfMayBeKeyed);
}

#else

void unkeyIfMayBeKeyed() {}
bool unkeyBetweenCommands() { return false; }
bool unkeyedAndNothingSentSince() { return false; }
void unkeyOnEveryEnd() {}

#endif

}  // namespace platform

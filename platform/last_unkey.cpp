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
// What the device took is told to the port's slot, as the port's own writes tell it: a "TX0;"
// cut short leaves the line inside a command, which the port's next write closes first.
bool writeToRadio(const char* bytes, size_t size) {
    PublishedPort& radio = radioLinkState().radio;
    const int fd = radio.fd.load();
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
            break;  // the device is gone
        }
    }
    if (done > 0) {
        radio.midCommand = bytes[done - 1] != ';';
        ++radio.writes;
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

// The signals a fault or an abort raises: whatever handled them before, the program is most
// likely at its end, and the radio is unkeyed first.
bool isCrashSignal(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGABRT;
}

// A fault raised by an instruction comes back by itself once its handler returns: the
// instruction runs again and faults again. Every other signal must be sent again.
bool comesBackByItself(int sig, const siginfo_t* info) {
    return (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) && info != nullptr &&
           info->si_code > 0;
}

struct sigaction g_before[NSIG];
struct sigaction g_ours[NSIG];

bool hasAHandler(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) || (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

void callTheirHandler(const struct sigaction& theirs, int sig, siginfo_t* info, void* context) {
    if (theirs.sa_flags & SA_SIGINFO)
        theirs.sa_sigaction(sig, info, context);
    else
        theirs.sa_handler(sig);
}

// Lets the signal take its course as it would have without this handler. A fault that comes
// back by itself meets whoever had it before as soon as this returns. Any other signal is sent
// again to the default action, or handed to the handler that was there before (a crash signal
// a sanitizer or a crash reporter handles); such a handler may let the program run on, and
// then the next end unkeys again.
void onEndingSignal(int sig, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const bool alreadyUnkeyed = g_unkeyedAtTheEnd.exchange(true);
    if (!alreadyUnkeyed) unkeyFromASignal();
    const struct sigaction& before = g_before[sig];
    if (comesBackByItself(sig, info) || !hasAHandler(before)) {
        ::sigaction(sig, &before, nullptr);
        if (!comesBackByItself(sig, info)) ::raise(sig);
    } else {
        callTheirHandler(before, sig, info, context);
        if (!alreadyUnkeyed) g_unkeyedAtTheEnd = false;
    }
    errno = savedErrno;
}

// A stop may be followed by a SIGCONT, and the radio keyed again before the next one: every
// stop unkeys.
void onStopSignal(int sig, siginfo_t*, void*) {
    const int savedErrno = errno;
    unkeyFromASignal();
    // The default action (a stop somebody handles is not taken over), here: the program stops
    // inside raise() and carries on from there when it is continued, with this handler put
    // back for the next stop. A stop that comes before it is back takes the default action
    // alone; the program has sent the radio nothing since its "TX0;" by then.
    ::sigaction(sig, &g_before[sig], nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
    ::sigaction(sig, &g_ours[sig], nullptr);
    errno = savedErrno;
}

// A crash on an overflowed stack has no stack left for its handler: it runs on this one.
alignas(16) char g_handlerStack[64 * 1024];

void takeOver(int sig, void (*handler)(int, siginfo_t*, void*)) {
    if (sig <= 0 || sig >= NSIG || ::sigaction(sig, nullptr, &g_before[sig]) != 0) return;
    // A signal the process was told to ignore ends nothing. One that somebody handles already
    // (a profiler's SIGPROF, a library's SIGUSR1) is theirs, and may well end nothing either;
    // only a crash is taken whoever handles it.
    const struct sigaction& before = g_before[sig];
    if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) return;
    if (hasAHandler(before) && !isCrashSignal(sig)) return;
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

#include "platform/quit_signals.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/exception_guard.h"
#include "platform/last_unkey.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

// The event loop (or a box's) has heard of a quit.
bool g_requested = false;
// Set by the thread that takes the signals the moment one comes, before it unkeys the radio:
// the window's thread may be busy for long before its event loop hears of it.
std::atomic<bool> g_quitCame{false};
// Held by a write to the radio that is not the close's, and by the quit while it sets
// g_quitCame: a write either sees the quit or goes out before the quit's "TX0;".
std::mutex g_beforeTheQuit;
// Wakes a pause of the window's thread when a quit comes.
std::condition_variable g_quitWakes;
// A quit has reached the event loop and its close has not run yet.
bool g_closeDue = false;
// The close found itself inside a handler that let its event through.
bool g_closeWaitsForAHandler = false;
bool g_loopRunning = false;
// Events being handled, one inside the other, on this thread (a worker's events count for it).
thread_local int g_eventsInHand = 0;
std::function<void()> g_handler;
std::vector<const AbortOnQuit*> g_waits;

// A box waits for its OK in a loop of its own; ending it lets the code that showed it go on,
// as if the user had pressed OK.
void closeOpenBoxes() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QDialog*>(w); box && box->isVisible() && box->isModal()) box->done(QDialog::Rejected);
}

// The close runs from the program's own message loop only: inside a box's loop the code
// that showed the box is still half-way, and so is a handler that let this event through
// (this one is the event in hand at the loop's own level). Found inside such a handler, it
// runs the moment that handler returns (~HandlingEvent), before any other event: a timer
// alone could fire inside the next such handler again, and again.
void runHandlerWhenBackInTheLoop() {
    if (!g_closeDue) return;  // ran already
    if (QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget() || g_eventsInHand > 1) {
        g_closeWaitsForAHandler = g_eventsInHand > 1;
        QTimer::singleShot(10, qApp, runHandlerWhenBackInTheLoop);
        return;
    }
    g_closeDue = false;
    if (g_handler) g_handler();
}

void markQuitComing() {
    {
        const std::lock_guard<std::mutex> lock(g_beforeTheQuit);
        g_quitCame = true;
    }
    g_quitWakes.notify_all();
}

void onSignal() {
    markQuitComing();
    g_requested = true;
    g_closeDue = true;
    // Newest first: a wait started inside another ends before the one it interrupted.
    // An abort only asks its wait to end; nothing unwinds until this returns.
    for (auto it = g_waits.rbegin(); it != g_waits.rend(); ++it) (*it)->abort();
    closeOpenBoxes();
    if (g_loopRunning) QTimer::singleShot(0, qApp, runHandlerWhenBackInTheLoop);
}

#ifdef Q_OS_UNIX
// From the watcher to the event loop.
int g_pipe[2] = {-1, -1};
// From the signal handlers to the watcher.
int g_toWatcher[2] = {-1, -1};

sigset_t quitSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, sig);
    return set;
}

// Only async-signal-safe work here: one byte into the pipe wakes the watcher.
void wakeWatcher(int) {
    const int savedErrno = errno;
    const char b = 1;
    [[maybe_unused]] const auto n = ::write(g_toWatcher[1], &b, 1);
    errno = savedErrno;
}

// The one thread that takes the quit signals. It unkeys the radio at once, whatever the
// window's thread is doing, then wakes the event loop for the close.
void watchForQuits() {
    const sigset_t quits = quitSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &quits, nullptr);
    for (;;) {
        char b;
        const ssize_t n = ::read(g_toWatcher[0], &b, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        // From here on the window's thread sends the radio nothing but the close: a relayed
        // command on its way is written before this "TX0;", never behind it.
        markQuitComing();
        unkeyBetweenCommands();
        [[maybe_unused]] const auto w = ::write(g_pipe[1], &b, 1);
    }
}
#endif

}  // namespace

void takeQuitSignalsOnAThreadOfTheirOwn() {
#ifdef Q_OS_UNIX
    if (g_toWatcher[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return;
    if (::pipe2(g_toWatcher, O_CLOEXEC) != 0) return;
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    ::fcntl(g_toWatcher[1], F_SETFL, O_NONBLOCK);
    const sigset_t quits = quitSignals();
    ::pthread_sigmask(SIG_BLOCK, &quits, nullptr);
    std::thread(watchForQuits).detach();
#endif
}

void onQuitSignal(std::function<void()> handler) {
#ifdef Q_OS_UNIX
    takeQuitSignalsOnAThreadOfTheirOwn();
    if (g_toWatcher[0] < 0 || g_handler) return;
    g_handler = std::move(handler);
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buf[16];
        [[maybe_unused]] const auto n = ::read(g_pipe[0], buf, sizeof buf);
        onSignal();
    });
    struct sigaction sa{};
    sa.sa_handler = wakeWatcher;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    // One set to be ignored when the program started stays so: `nohup`, and a shell's
    // background job that must outlive a Ctrl+C, count on it.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction before{};
        if (::sigaction(sig, nullptr, &before) == 0 && !(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(sig, &sa, nullptr);
    }
#else
    g_handler = std::move(handler);
#endif
}

HandlingEvent::HandlingEvent() { ++g_eventsInHand; }

HandlingEvent::~HandlingEvent() {
    // The outermost handler has returned: the close that waited for it runs now, between two
    // events at the loop's own level. Queued or timed, it would wait behind the other sources
    // ready in the same pass of the loop (the next reply's), and be found inside that
    // handler again.
    if (--g_eventsInHand == 0 && g_closeWaitsForAHandler && QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
        g_closeWaitsForAHandler = false;
        guarded([] { runHandlerWhenBackInTheLoop(); });
    }
}

void pauseUnlessQuitting(int ms) {
    std::unique_lock<std::mutex> lock(g_beforeTheQuit);
    g_quitWakes.wait_for(lock, std::chrono::milliseconds(ms), [] { return g_quitCame.load(); });
}

bool writeUnlessQuitting(const std::function<void()>& write) {
    const std::lock_guard<std::mutex> lock(g_beforeTheQuit);
    if (g_quitCame) return false;
    write();
    return true;
}

AbortOnQuit::AbortOnQuit(std::function<void()> abort) : m_abort(std::move(abort)) { g_waits.push_back(this); }

AbortOnQuit::~AbortOnQuit() { std::erase(g_waits, this); }

void messageLoopRunning() {
    g_loopRunning = true;
    if (g_closeDue) runHandlerWhenBackInTheLoop();
}

bool quitRequested() { return g_requested; }

bool quitComing() { return g_quitCame; }

void requestQuit() { onSignal(); }

void clearQuitRequest() {
    g_requested = false;
    g_quitCame = false;
    g_closeDue = false;
    g_closeWaitsForAHandler = false;
}

}  // namespace platform

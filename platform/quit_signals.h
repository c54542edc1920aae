#pragma once

#include <functional>

namespace platform {

// Called first, before any other thread is started: the quit signals are taken off this
// thread, and off every thread started from it, by one thread of their own. The window's
// thread can sit for long in a sync of a slow disk, and no signal handler runs on a thread
// before such a system call returns; that thread unkeys the radio the moment a quit comes
// (between two of the radio port's commands), and then hands the quit to the event loop.
void takeQuitSignalsOnAThreadOfTheirOwn();

// Turns SIGTERM, SIGINT and SIGHUP (the system's polite "please close", and the terminal
// going away) into one normal close of the program. A signal closes any open message box
// at once; the handler then runs on the user-interface thread as soon as control is back
// in the message loop, never inside a box or a step of the start-up. One of the three that was
// set to be ignored when the program started (`nohup`) stays ignored.
// Call once, after the application object exists.
void onQuitSignal(std::function<void()> handler);

// Said by the program entry from its message loop: until then a signal only stops the
// start-up, and the handler waits for this.
void messageLoopRunning();

// True once a quit signal has arrived: the start-up stops at its next step and no new
// message box is shown.
bool quitRequested();
// True from the very moment a quit signal comes, on any thread, before the event loop hears
// of it (quitRequested()): from then on the radio gets nothing but the close, and nothing
// waits for the radio any more.
bool quitComing();
// For a write to the radio from the window's thread that is not the close's own: runs `write`
// and returns true unless a quit has come. A quit that comes meanwhile waits for the write to
// end before it unkeys the radio, so nothing written here lands behind the quit's "TX0;".
bool writeUnlessQuitting(const std::function<void()>& write);
// Waits `ms` milliseconds, or less: a quit ends the wait the moment it comes.
void pauseUnlessQuitting(int ms);
// While one lives, a quit signal runs its `abort` at once, before anything else: a wait
// that the close must not sit behind (a web request) ends there, wherever it waits.
class AbortOnQuit {
public:
    explicit AbortOnQuit(std::function<void()> abort);
    ~AbortOnQuit();
    AbortOnQuit(const AbortOnQuit&) = delete;
    AbortOnQuit& operator=(const AbortOnQuit&) = delete;
    void abort() const { m_abort(); }

private:
    std::function<void()> m_abort;
};

// Lives around every event the application hands to a handler (its notify()): a quit is
// acted on only once no handler runs. One that lets pending events through (the radio's
// receive path does, once per reply) would otherwise find the window closed and its ports
// gone when it goes on.
class HandlingEvent {
public:
    HandlingEvent();
    ~HandlingEvent();
    HandlingEvent(const HandlingEvent&) = delete;
    HandlingEvent& operator=(const HandlingEvent&) = delete;
};

// What a signal does: for a test that cannot send one to itself, and for an end nobody can
// answer a box at (the display gone). clearQuitRequest undoes it.
void requestQuit();
void clearQuitRequest();

}  // namespace platform

#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace platform {

// A port as the last "TX0;" sees it. Kept by the port itself (SerialPort::publishDescriptor).
struct PublishedPort {
    // The descriptor while the port is open, -1 otherwise; withdrawn before it is closed.
    std::atomic<int> fd{-1};
    // The last byte the device took was not a command's closing ";": the rest of a command
    // waits for the line, and a "TX0;" written now would land inside it.
    std::atomic<bool> midCommand{false};
    // Writes handed to the device so far.
    std::atomic<std::uint64_t> writes{0};
    // Held while the port writes or withdraws its descriptor. Taken by threads that may wait,
    // never by a signal handler.
    std::mutex writing;
};

// A radio keyed when the program ends stays on the air until its own time-out timer ends the
// transmission. The close unkeys it through the program's own path; this is for the moments
// that path cannot wait for or can no longer run: a quit signal while the window's thread
// waits for the disk, a stop from the terminal, a crash, an abort, any other signal that ends
// the program, or an exit() from inside a library. Signal handlers may only make
// async-signal-safe calls, so everything a last "TX0;" needs is kept here as atomic values.
struct RadioLinkState {
    PublishedPort radio;
    // The EXT and SDR ports: a client there may have keyed the radio.
    PublishedPort ext;
    PublishedPort sdr;
    // The radio's last TX reply said it transmits.
    std::atomic<bool> transmitting{false};
};
RadioLinkState& radioLinkState();

// The close's rule: the radio port is open and the radio reported transmitting, or the EXT or
// SDR port is open.
bool radioMayBeKeyed();

// Writes "TX0;" to the radio port under the close's rule, at most once per run; a command cut
// short on a stalled line is closed first (";TX0;"), so that "TX0;" stands as a command of
// its own. Async-signal-safe: for the ends where nothing may wait.
void unkeyIfMayBeKeyed();

// For a thread that may wait (never a signal handler): writes "TX0;" under the close's rule
// at once, between two of the port's commands, whatever the window's thread is doing. While
// the line holds a command half-sent, the "TX0;" is left to the close, which queues it behind
// that command. True when it was written.
bool unkeyBetweenCommands();

// Whether the last "TX0;" of unkeyBetweenCommands() is still the last thing the radio was
// sent: the close then has nothing to add.
bool unkeyedAndNothingSentSince();

// From here on every signal whose default action ends or stops the program, and that was not
// set to be ignored nor given a handler by somebody else already (a profiler, a library loaded
// first: theirs, but for a crash or an abort), unkeys the radio first (the close's rule): a
// crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL), an abort (SIGABRT: a failed check, std::terminate,
// a fatal toolkit message), SIGQUIT, a CPU-time limit, a sandbox's refusal, the timers' and
// user signals and the real-time ones. An ending signal then takes its course as it would have: the handler
// that was there before (a sanitizer's report) or the default action, core dump included; a
// handler there before that lets the program run on leaves the next end to unkey again. A
// stop from the terminal (SIGTSTP, SIGTTIN, SIGTTOU) stops the program as before, each time.
// An exit() that bypasses the close keeps its status. The quit signals (SIGTERM, SIGINT,
// SIGHUP) are the close's (quit_signals.h). Call once, early.
void unkeyOnEveryEnd();

}  // namespace platform

#pragma once

#include <atomic>

namespace platform {

// A radio keyed when the program ends stays on the air until its own time-out timer ends the
// transmission. The close and the quit signals unkey it through the program's own path; this
// is for the ends where that path can no longer run: a crash, an abort, or an exit() from
// inside a library. There only async-signal-safe calls are allowed, so everything a last
// "TX0;" needs is kept here, up to date, as plain atomic values.
struct RadioLinkState {
    // The radio port's descriptor while it is open, -1 otherwise; the EXT and SDR ports' the
    // same (a client there may have keyed the radio). Kept by the ports themselves
    // (SerialPort::publishDescriptor), so a descriptor is withdrawn before it is closed.
    std::atomic<int> radioFd{-1};
    std::atomic<int> extFd{-1};
    std::atomic<int> sdrFd{-1};
    // The radio's last TX reply said it transmits.
    std::atomic<bool> transmitting{false};
};
RadioLinkState& radioLinkState();

// Writes "TX0;" to the radio port under the close's rule: the port is open and the radio
// reported transmitting, or the EXT or SDR port is open. At most once per run.
// Async-signal-safe.
void unkeyIfMayBeKeyed();

// From here on a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL), an abort (SIGABRT: a failed check,
// std::terminate, a fatal toolkit message) and an exit() that bypasses the close unkey the
// radio first. The signal then takes its course as it would have: the handler that was there
// before (a sanitizer's report) or the default action, core dump included; an exit() keeps
// its status. Call once, early.
void unkeyOnEveryEnd();

}  // namespace platform

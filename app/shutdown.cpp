// Closing the main window.
#include "app/form1.h"
#include "cat/traffic_log.h"
#include "radio/radio_state.h"
#include "platform/exception_guard.h"
#include "platform/last_unkey.h"
#include "platform/serial_port.h"
#include "platform/settings_file.h"

#include <QCloseEvent>
#include <chrono>
#include <cstdio>

namespace {

// Long enough for a line held up for a moment, short enough for a shut-down that sends SIGKILL
// a few seconds after SIGTERM.
constexpr std::chrono::milliseconds kLastCommandWait{2000};

}  // namespace

void TForm1::closeEvent(QCloseEvent* event) {
    platform::guarded([&] { FormClose(); });
    // Whatever failed was reported; the user is never trapped in a window that will not close.
    event->accept();
}

void TForm1::FormClose() {
    if (m_closed) return;
    m_closed = true;
    StopMemoryTransfer();  // the radio gets its RF gain back while its port is still open
    // The settings are taken from the window while its ports are open (an open port is stored
    // by name and baud index), but written only once the radio is safe: a failed write may
    // hold a box open for as long as nobody is at the screen.
    std::unique_ptr<platform::SettingsWriter> settings;
    const std::optional<QString> notCollected = platform::failureOf([&] { settings = collectSettings(); });
    // A radio left keyed stays on the air after the program is gone: when it reported
    // transmitting, or a client on the EXT or SDR port may have keyed it, "TX0;" goes out
    // now, while the radio port is still open (the EXT and SDR close handlers' own fail-safe
    // finds it closed). A quit signal sent it the moment it came; while that is still the
    // last thing the radio was sent, it stands.
    if (SerComm->isOpen() && (TransmitActive || ExtSerComm->isOpen() || SdrSerComm->isOpen())) {
        if (platform::unkeyedAndNothingSentSince() && SerComm->bytesToWrite() == 0)
            logFailSafeUnkey();
        else
            FailSafeUnkey();
        // A line that has stopped taking bytes (the radio holding its flow control, a virtual
        // port whose reader pauses) gets a moment for the rest of the command in hand and the
        // "TX0;" behind it; the close goes on without them after that, and says so.
        if (!SerComm->drainWithin(kLastCommandWait)) {
            const QString said = QStringLiteral("Fail safe:  the radio port took no \"TX0;\" within %1 s: the radio may still be keyed")
                                     .arg(kLastCommandWait.count() / 1000);
            WriteTrafficLogLine(LogSys, LogWarning, said);
            std::fprintf(stderr, "%s\n", said.toLocal8Bit().constData());
            std::fflush(stderr);
            SerComm->purge();  // nor does the port's close wait for the line
        }
    }
    // Contacts WSJT-X sent before the close are saved with it (the radio unkeyed first).
    takeWsjtxContactsWaitingAtClose();
    SerComm->close();
    ExtSerComm->close();
    GpsSerComm->close();
    SdrSerComm->close();
    // Now the files. Whatever fails is said in one box with what the log files lack (their
    // last try comes here too), never one box after the other.
    QStringList failed;
    if (notCollected) failed << QStringLiteral("Settings could not be saved: ") + *notCollected;
    if (settings)
        if (const QString f = writeSettings(*settings); !f.isEmpty()) failed << f;
    if (const QString f = SaveApiKeyFile(); !f.isEmpty()) failed << f;
    saveUnsavedContactsAtClose(failed);
}

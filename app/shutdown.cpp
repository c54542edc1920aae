// Closing the main window.
#include "app/form1.h"
#include "radio/radio_state.h"
#include "platform/exception_guard.h"
#include "platform/serial_port.h"

#include <QCloseEvent>

void TForm1::closeEvent(QCloseEvent* event) {
    platform::guarded([&] { FormClose(); });
    // Whatever failed was reported; the user is never trapped in a window that will not close.
    event->accept();
}

void TForm1::FormClose() {
    if (m_closed) return;
    m_closed = true;
    StopMemoryTransfer();  // the radio gets its RF gain back while its port is still open
    SaveApiKeyFile();
    SaveSettings();
    // A radio left keyed stays on the air after the program is gone: when it reported
    // transmitting, or a client on the EXT or SDR port may have keyed it, "TX0;" goes out
    // now, while the radio port is still open (the EXT and SDR close handlers' own fail-safe
    // finds it closed).
    if (SerComm->isOpen() && (TransmitActive || ExtSerComm->isOpen() || SdrSerComm->isOpen())) FailSafeUnkey();
    SerComm->close();
    ExtSerComm->close();
    GpsSerComm->close();
    SdrSerComm->close();
    // A log file whose save failed (a full disk since freed) gets its last chance, and what
    // cannot be saved is said before the window goes. Last, so that the radio is unkeyed and
    // its ports let go while the box waits for the user.
    saveUnsavedContactsAtClose();
}

#pragma once

#include "links/cat_rx_buffer.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One thing the relay does with what the EXT client sent, in the order it must happen.
struct RelayStep {
    enum Kind {
        LogReceived,   // an EXT received line with the client's command
        ToRadio,       // the text goes to the radio
        ToClient,      // the text goes back to the client
        RadioWarning,  // a RADIO warning line
        Unkey,         // the fail-safe unkey of the radio
        SysWarning,    // a SYS warning line
    };
    Kind kind;
    QString text;
    bool operator==(const RelayStep&) const = default;
};

// What the relay does with one command of the client (";" included): commands outside the
// whitelist (which takes printable ASCII only) unkey the radio; an "AI" command in any case
// is answered "AI0;" by the relay while the radio gets "AI1;", so the auto-information the
// program's displays live on stays on; everything else goes to the radio as typed, a
// transmit change with a warning.
QList<RelayStep> relayExtCommand(const QString& command);

// The client's bytes as they arrive: appended to the buffer, cut at ";", each command
// logged (other bytes than printable ASCII shown as "<XX>") and relayed. Bytes after the
// last ";" wait in the buffer.
QList<RelayStep> relayExtBytes(CatRxBuffer& buffer, const QByteArray& bytes);

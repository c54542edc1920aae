// The radio's bytes: cut into replies at ";", logged, offered to the EXT client and
// dispatched by prefix.
#include "app/form1.h"
#include "app/globals.h"
#include "cat/reply_routes.h"
#include "cat/traffic_log.h"
#include "platform/quit_signals.h"
#include "platform/serial_port.h"

#include <QCoreApplication>

namespace {
// A real reply is a few dozen bytes; noise without any ";" must not grow the buffer
// without bound.
constexpr qsizetype kRxBufferLimit = 4096;
}  // namespace

void TForm1::appendRadioBytes(const QByteArray& bytes) {
    RadioRxBuffer += bytes;
    // Only the tail behind the last ";" can be noise: the complete replies before it are
    // all cut in this receive event, however many one read brought.
    const qsizetype tailStart = RadioRxBuffer.lastIndexOf(';') + 1;
    const qsizetype tail = RadioRxBuffer.size() - tailStart;
    if (tail > kRxBufferLimit) {
        // Dropping the oldest noise keeps the path able to recover at the next ";".
        const qsizetype dropped = tail - kRxBufferLimit;
        RadioRxBuffer.remove(tailStart, dropped);
        if (!m_rxOverflowReported) {
            m_rxOverflowReported = true;
            WriteTrafficLogLine(LogSys, LogWarning,
                                QStringLiteral("Radio receive buffer overflow: %1 bytes without \";\" dropped")
                                    .arg(dropped));
        }
    }
}

qsizetype TForm1::nextReplyEnd() {
    // An empty reply (";" first) is dropped, so the replies behind it are still cut.
    qsizetype leading = 0;
    while (leading < RadioRxBuffer.size() && RadioRxBuffer[leading] == ';') ++leading;
    if (leading) RadioRxBuffer.remove(0, leading);
    return RadioRxBuffer.indexOf(';');
}

void TForm1::SerCommRxChar() {
    if (m_inRadioRx) return;  // the running loop reads the port again before it returns
    m_inRadioRx = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_inRadioRx};

    appendRadioBytes(SerComm->readAll());
    qsizetype end = nextReplyEnd();
    while (end >= 1) {
        // A quit waits for this handler to return, and under a steady flow of replies the loop
        // would never end: the replies still buffered go with the port. Nor does a reply let
        // further events in once the quit has come (a contact's turn each, on a slow disk).
        if (m_closed || platform::quitComing()) return;
        try {
            const QString reply = QString::fromLatin1(RadioRxBuffer.constData(), end + 1);
            RadioRxBuffer.remove(0, end + 1);
            m_rxOverflowReported = false;
            WriteTrafficLogLine(LogRadio, LogReceived, reply);
            ForwardReplyToExtPort(reply);
            QCoreApplication::processEvents();
            // The window's close may have run meanwhile (its close box): the port is gone,
            // and nothing more is the radio's.
            if (m_closed) return;
            DispatchCatReply(reply);
        } catch (...) {
            // The reply that raised has left the buffer; the complete replies behind it
            // wait for the next receive event.
            WriteTrafficLogLine(LogRadio, LogReceived, QStringLiteral("Failed delete char."));
            return;
        }
        try {
            appendRadioBytes(SerComm->readAll());
            end = nextReplyEnd();
        } catch (...) {
            WriteTrafficLogLine(LogRadio, LogReceived, QStringLiteral("Failed to ReadText"));
            return;
        }
    }
}

void TForm1::DispatchCatReply(const QString& reply) {
    AwaitingFirstReply = false;
    if (reply.size() < 4) return;
    const ReplyAction action = routeReply(reply, RadioModelId);
    if (!action.handler) return;
    QString data = action.passPrefix ? reply.left(2) : replyData(reply);
    if (action.dropLastChar) data.chop(1);
    if (ReplyHandlerProbe) ReplyHandlerProbe(action.handler, data);
    else (this->*action.handler)(data);
    if (action.thenMemoryGroupOff) {
        MemoryGroupOff();
        SendCatCommand(QStringLiteral("SC0;"));
    }
}

#pragma once

#include "platform/serial_port.h"

#include <QByteArray>
#include <functional>

namespace testsupport {

// A serial port without a device: the test feeds what the radio "sends" and reads back what
// the program wrote. Opening always succeeds and raises the open event like the real port.
class ScriptedSerialPort : public platform::SerialPort {
public:
    using platform::SerialPort::SerialPort;

    void open() override {
        if (m_open) return;
        m_open = true;
        raiseOpened();
    }
    void close() override {
        if (!m_open) return;
        m_open = false;
        raiseClosed();
    }
    bool isOpen() const override { return m_open; }
    void write(const QByteArray& bytes) override {
        if (onWrite) onWrite(bytes);
        written += bytes;
    }
    QByteArray readAll() override {
        QByteArray out;
        out.swap(m_incoming);
        return out;
    }
    void purge() override { m_incoming.clear(); }

    // Bytes arrive from the device: queue them and raise the receive event.
    void feed(const QByteArray& bytes) {
        m_incoming += bytes;
        emit rxChar();
    }
    // Bytes that arrive while the program is busy: queued, no event of their own.
    void queue(const QByteArray& bytes) { m_incoming += bytes; }

    QByteArray written;
    // Called with each write as it is made, to see what else holds at that moment.
    std::function<void(const QByteArray&)> onWrite;

private:
    bool m_open = false;
    QByteArray m_incoming;
};

}  // namespace testsupport

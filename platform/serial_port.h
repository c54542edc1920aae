#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <chrono>
#include <stdexcept>

#include "platform/last_unkey.h"

namespace platform {

// The failure of a port operation; its text is what the traffic log and message boxes show.
class PortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bits per second of a baud index, as the port components number their rates:
// 0 is the user-defined rate ("brUser"), 1..15 are 110 to 256000. -1 for an index out of range.
int baudRateOfIndex(int index);
// The sixteen item texts of a baud combo, in index order.
const QStringList& baudItemTexts();

// One serial port with the events the program's handlers use. The open and close events
// are raised synchronously inside open() and close(), as the handlers rely on. Received
// bytes, errors and removal are delivered on the thread that owns the port.
class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    void setPortName(const QString& name) { m_name = name; }
    QString portName() const { return m_name; }
    void setBaudIndex(int index) { m_baudIndex = index; }
    int baudIndex() const { return m_baudIndex; }
    void setDtrRtsEnabled(bool on) { m_dtrRts = on; }
    bool dtrRtsEnabled() const { return m_dtrRts; }
    // Off: the device keeps the line settings the system has for it (the GPS receiver).
    void setApplyLineSettings(bool on) { m_applyLineSettings = on; }
    // While the device is open its descriptor is kept in `slot` too, and withdrawn (-1)
    // before the descriptor is closed: a signal handler or another thread may write to it at
    // any moment. The port's own writes and the withdrawal hold the slot's lock.
    void publishDescriptor(PublishedPort* slot) { m_published = slot; }

    // Opens the device and raises opened() before returning. On failure throws PortError
    // with the port's name in quotes and the system's reason: "\"/dev/ttyUSB0\": Permission denied".
    // A name holding a control character is refused before the system sees it.
    virtual void open();
    // Closes an open port and raises closed(); does nothing on a closed port.
    virtual void close();
    virtual bool isOpen() const;
    // Hands the bytes to the device without waiting for them to leave: what the device
    // cannot take at once (a stalled line, a full adapter) waits behind any bytes already
    // queued and is drained as the device takes it, so the order on the wire holds.
    // Throws PortError("Write error (%d), %s") when the system refuses the write.
    virtual void write(const QByteArray& bytes);
    // Waits on this thread, `bound` at most, until the device has taken every byte handed to
    // write(). True when it has; for the close, when the radio must get its last command.
    bool drainWithin(std::chrono::milliseconds bound);
    // Bytes handed to write() that the device has not taken yet.
    virtual qint64 bytesToWrite() const { return m_pending.size(); }
    virtual QByteArray readAll();
    // Discards both directions: what was received and not read, and what waits to be sent.
    virtual void purge();

signals:
    void opened();
    void closed();
    void lineError();
    void rxChar();
    // The device behind an open port went away (read or resource error), reported once.
    void deviceLost(const QString& portName);

protected:
    // For fakes: raise the events the way the real port does.
    void raiseOpened() { emit opened(); }
    void raiseClosed() { emit closed(); }

private:
    void onError(QSerialPort::SerialPortError error);
    void reportLost();
    void drainPending();
    // Writes until the line takes no more; errorCode is set when the system refuses.
    qsizetype writeWhatTheLineTakes(const char* data, qsizetype size, int& errorCode);
    // The same, holding the published slot's lock and telling it where the line stopped.
    qsizetype writeOut(const char* data, qsizetype size, int& errorCode);
    void withdrawDescriptor();
    void dropPending();
    void forgetDevice();

    QSerialPort* m_port;
    QString m_name;
    int m_baudIndex = 10;
    bool m_dtrRts = false;
    bool m_applyLineSettings = true;
    QByteArray m_pending;
    QSocketNotifier* m_writable = nullptr;
    bool m_lostReported = false;
    PublishedPort* m_published = nullptr;
    // The last byte this port handed to the device was not a command's closing ";".
    bool m_cutMidCommand = false;
    // Read errors since the last data: one alone can be a spurious wake-up with nothing to
    // read; a device that is gone repeats it at once.
    int m_readErrors = 0;
};

}  // namespace platform

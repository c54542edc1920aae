#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

namespace testsupport {

// A pseudo-terminal pair in raw mode. The program opens slavePath() like a serial device;
// the test reads and writes the far end.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    QString slavePath() const { return m_slavePath; }
    void write(const QByteArray& bytes);
    // Reads what arrived within the time, processing the Qt event loop meanwhile.
    QByteArray readFor(std::chrono::milliseconds wait);
    // Reads until `expected` bytes have arrived or the time is up.
    QByteArray readAtLeast(int expected, std::chrono::milliseconds limit = std::chrono::milliseconds(3000));
    // Pulls the far end away, as when a USB adapter is unplugged.
    void closeMaster();

private:
    int m_master = -1;
    int m_slave = -1;  // kept open so the slave side does not hang up between test steps
    QString m_slavePath;
};

}  // namespace testsupport

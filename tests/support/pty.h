#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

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
    // The test's end itself, for a thread or a child that must not run the event loop.
    int masterFd() const { return m_master; }
    // Pulls the far end away, as when a USB adapter is unplugged.
    void closeMaster();

private:
    int m_master = -1;
    int m_slave = -1;  // kept open so the slave side does not hang up between test steps
    QString m_slavePath;
};

// Two pseudo-terminals joined back to back, as a null-modem cable joins two serial ports:
// what one side's user writes to its device, the other side's user reads from its own.
// A thread copies the bytes between the two far ends, so both users may be anything that
// opens a device path (the program, an outside CAT client).
class PtyCable {
public:
    PtyCable();
    ~PtyCable();
    PtyCable(const PtyCable&) = delete;
    PtyCable& operator=(const PtyCable&) = delete;

    QString endA() const { return m_path[0]; }
    QString endB() const { return m_path[1]; }

private:
    void copy();

    int m_master[2] = {-1, -1};
    int m_slave[2] = {-1, -1};  // kept open so neither end hangs up when its user closes it
    QString m_path[2];
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace testsupport

#pragma once

// A stream of WSJT-X contacts that never lets up, and the contacts the two log files hold.

#include <QByteArray>
#include <QList>
#include <atomic>
#include <thread>

namespace testsupport {

// The calls of the contacts in vexo.log's text (column 2) and in WSJT.log's, in file order.
QList<QByteArray> logBookCalls(const QByteArray& book);
QList<QByteArray> wsjtLogCalls(const QByteArray& wsjt);

// Bytes waiting in the receive queue of the UDP socket bound to 127.0.0.1 and `port`.
qint64 udpQueued(quint16 port);

// Sends logged contacts to `port` on 127.0.0.1 from its own thread, keeping the listener's
// queue full, until stopped; the calls sent, in order.
class ContactFlood {
public:
    explicit ContactFlood(quint16 port) : m_port(port), m_thread([this] { run(); }) {}
    ~ContactFlood() { stop(); }
    ContactFlood(const ContactFlood&) = delete;
    ContactFlood& operator=(const ContactFlood&) = delete;
    void stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    int sent() const { return m_sent; }
    QList<QByteArray> calls() const { return m_calls; }  // after stop()

private:
    void run();
    quint16 m_port;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_sent{0};
    QList<QByteArray> m_calls;
    std::thread m_thread;
};

}  // namespace testsupport

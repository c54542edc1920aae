#include "support/pty.h"

#include "pty_lock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

// A raw pseudo-terminal whose number no other process still holds a serial lock on: the
// program would find such a one busy (see pty_lock.h).
void openFreePty(int* master, int* slave, char* name) {
    std::vector<int> held;
    for (int tries = 0;; ++tries) {
        termios raw{};
        cfmakeraw(&raw);
        if (openpty(master, slave, name, &raw, nullptr) != 0) throw std::runtime_error("openpty failed");
        // The test's own ends stay out of the processes it starts: an inherited end would
        // keep the line up after the test pulls it away, and pass for the child's own open.
        fcntl(*master, F_SETFD, FD_CLOEXEC);
        fcntl(*slave, F_SETFD, FD_CLOEXEC);
        if (tries == 16 || !ptylock::isHeldByAnother(name)) break;
        held.insert(held.end(), {*master, *slave});
    }
    for (int fd : held) ::close(fd);
}

}  // namespace

PtyPair::PtyPair() {
    char name[256] = {};
    openFreePty(&m_master, &m_slave, name);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair() {
    closeMaster();
    if (m_slave >= 0) ::close(m_slave);
}

void PtyPair::write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) throw std::runtime_error("pty write failed");
        done += n;
    }
}

QByteArray PtyPair::readFor(std::chrono::milliseconds wait) {
    QByteArray out;
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents();
        char buf[4096];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) out.append(buf, n);
        else QThread::msleep(2);
    } while (t.elapsed() < wait.count());
    return out;
}

QByteArray PtyPair::readAtLeast(int expected, std::chrono::milliseconds limit) {
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (out.size() < expected && t.elapsed() < limit.count()) {
        QCoreApplication::processEvents();
        char buf[4096];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) out.append(buf, n);
        else QThread::msleep(2);
    }
    return out;
}

void PtyPair::closeMaster() {
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
}

}  // namespace testsupport

namespace testsupport {

PtyCable::PtyCable() {
    for (int i = 0; i < 2; ++i) {
        char name[256] = {};
        openFreePty(&m_master[i], &m_slave[i], name);
        m_path[i] = QString::fromLocal8Bit(name);
        // Bytes nobody reads on the far side are lost, as on a cable; the copier never blocks.
        fcntl(m_master[i], F_SETFL, fcntl(m_master[i], F_GETFL) | O_NONBLOCK);
    }
    m_thread = std::thread([this] { copy(); });
}

PtyCable::~PtyCable() {
    m_stop = true;
    m_thread.join();
    for (int fd : {m_master[0], m_master[1], m_slave[0], m_slave[1]}) ::close(fd);
}

void PtyCable::copy() {
    while (!m_stop) {
        pollfd p[2] = {{m_master[0], POLLIN, 0}, {m_master[1], POLLIN, 0}};
        if (::poll(p, 2, 20) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (!(p[i].revents & POLLIN)) continue;
            char buf[4096];
            const ssize_t n = ::read(m_master[i], buf, sizeof buf);
            for (ssize_t done = 0; n > 0 && done < n;) {
                const ssize_t w = ::write(m_master[1 - i], buf + done, size_t(n - done));
                if (w <= 0) break;
                done += w;
            }
        }
    }
}

}  // namespace testsupport

/*
 * Forks a helper process that takes an exclusive, non-blocking flock() on the folder and reports
 * through a one-byte ready pipe whether it got it. The helper then blocks on a release pipe whose
 * write end only the test keeps. Closing that end, through release() or the destructor, lets the
 * helper's read return, and its _exit() drops the lock. The destructor also kills and reaps the
 * helper.
 */
#include "support/lock_holder.h"

#include "platform/profile_lock.h"
#include "support/file_bytes.h"

#include <QFile>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

LockHolder::LockHolder(const QString& folder, bool leaderEnds) {
    const QByteArray path = QFile::encodeName(folder);
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(m_release) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(m_release[1]);
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
        pthread_t holder;
        if (leaderEnds && ::pthread_create(&holder, nullptr, waitForRelease, &m_release[0]) != 0) ::_exit(1);
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &held, 1);
        // The raw exit system call ends only the calling thread, unlike exit() or _exit(), so the
        // waiting thread keeps the process and its lock alive.
        if (leaderEnds) ::syscall(SYS_exit, 0);  // this thread alone
        waitForRelease(&m_release[0]);
    }
    ::close(ready[1]);
    ::close(m_release[0]);
    char held = 0;
    m_holding = m_pid > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
    ::close(ready[0]);
    if (m_holding && leaderEnds)
        m_holding = QTest::qWaitFor([this] { return platform::statSaysEnding(readFile(statPath())); }, 20000);
}

LockHolder::~LockHolder() {
    release();
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

QString LockHolder::statPath() const { return QStringLiteral("/proc/%1/stat").arg(m_pid); }

void LockHolder::release() {
    if (m_release[1] >= 0) ::close(m_release[1]);
    m_release[1] = -1;
}

void* LockHolder::waitForRelease(void* fd) {
    char byte;
    // Returns on end of file once the test closes its write end; _exit() then ends every thread.
    while (::read(*static_cast<int*>(fd), &byte, 1) < 0 && errno == EINTR) {}
    ::_exit(0);
}

}  // namespace testsupport

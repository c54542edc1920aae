#include "platform/profile_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QThread>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif
#endif

namespace platform {

qint64 flockHolderIn(const QByteArray& locksTable, const LockedFileId& file) {
    for (const QByteArray& line : locksTable.split('\n')) {
        // "1: FLOCK  ADVISORY  WRITE 4711 fe:00:10953006 0 EOF"; a process waiting for a
        // lock has "->" before its type and holds nothing. The device is major:minor in hex.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK") continue;
        const QList<QByteArray> id = fields[5].split(':');
        if (id.size() != 3) continue;
        bool ok[3] = {};
        const LockedFileId listed{id[0].toUInt(&ok[0], 16), id[1].toUInt(&ok[1], 16), id[2].toULongLong(&ok[2])};
        const bool same = ok[0] && ok[1] && ok[2] && listed.major == file.major && listed.minor == file.minor &&
                          listed.inode == file.inode;
        const qint64 pid = fields[4].toLongLong();
        if (same && pid > 0) return pid;
    }
    return 0;
}

bool statSaysEnding(const QByteArray& statText) {
    if (statText.isEmpty()) return true;
    // "4711 (name) S 1 4711 ..."; the name may hold spaces and parentheses itself, so the
    // fields are counted from the last ")". After it: state, ppid, pgrp, session, tty_nr,
    // tpgid, flags.
    const qsizetype nameEnd = statText.lastIndexOf(')');
    if (nameEnd < 0) return false;
    const QList<QByteArray> fields = statText.mid(nameEnd + 1).simplified().split(' ');
    if (fields.isEmpty() || fields[0].isEmpty()) return false;
    const char state = fields[0][0];
    if (state == 'Z' || state == 'X' || state == 'x') return true;
    // The kernel's PF_EXITING: set as a process starts to end, before it lets go of its files.
    constexpr quint64 kExiting = 0x4;
    bool ok = false;
    const quint64 flags = fields.value(6).toULongLong(&ok);
    return ok && (flags & kExiting) != 0;
}

bool processIsEnding(qint64 pid) {
#ifdef Q_OS_LINUX
    if (pid <= 0) return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // Gone by now: it ended, or is about to be reaped.
    if (!stat.open(QIODevice::ReadOnly)) return !QFileInfo::exists(stat.fileName());
    return statSaysEnding(stat.readAll());
#else
    Q_UNUSED(pid);
    return false;
#endif
}

ProfileLock::State ProfileLock::takeWaiting(const Patience& patience, const std::function<bool()>& stop) {
    const auto start = std::chrono::steady_clock::now();
    bool ending = false;
    for (;;) {
        const State state = take();
        if (state != State::HeldByOther) return state;
        // A holder seen ending may let go between the try and the look at the table of locks,
        // which then names nobody: that is the same holder finishing its end.
        ending = processIsEnding(m_holderPid) || (ending && m_holderPid == 0);
        const std::chrono::milliseconds limit = ending ? patience.whileEnding : patience.whileRunning;
        if (std::chrono::steady_clock::now() - start >= limit || (stop && stop())) return state;
        QThread::msleep(static_cast<unsigned long>(patience.step.count()));
    }
}

#ifdef Q_OS_WIN

qint64 folderLockHolder(const QString&) { return 0; }

ProfileLock::ProfileLock(const QString& folder)
    : m_folder(folder), m_lock(QDir(folder).filePath(QStringLiteral("VEXO.lock"))) {
    // A copy runs for days: only a holder that is no longer running makes a lock stale,
    // never its age.
    m_lock.setStaleLockTime(0);
}

ProfileLock::~ProfileLock() = default;

ProfileLock::State ProfileLock::take() {
    m_holderPid = 0;
    m_noFolder = !QFileInfo(m_folder).isDir();
    if (m_noFolder) return State::Failed;
    if (m_lock.tryLock(0)) return State::Held;
    if (m_lock.error() != QLockFile::LockFailedError) return State::Failed;
    qint64 pid = 0;
    QString host, app;
    if (m_lock.getLockInfo(&pid, &host, &app)) m_holderPid = pid;
    // A lock file that names nobody (cut short by a power loss) would keep the profile shut
    // for good. Its holder keeps it open without sharing its deletion, so the removal fails
    // while a copy is still writing it.
    if (m_holderPid == 0 && m_lock.removeStaleLockFile() && m_lock.tryLock(0)) return State::Held;
    return State::HeldByOther;
}

QString ProfileLock::failureReason() const {
    if (m_noFolder) return QStringLiteral("the folder does not exist");
    switch (m_lock.error()) {
    case QLockFile::PermissionError:
        return QStringLiteral("the lock file cannot be made (no permission)");
    default:
        return QStringLiteral("the lock file cannot be made");
    }
}

#else

namespace {

qint64 holderOf(const struct stat& st) {
#ifdef Q_OS_LINUX
    QFile table(QStringLiteral("/proc/locks"));
    if (!table.open(QIODevice::ReadOnly)) return 0;
    return flockHolderIn(table.readAll(), {quint32(major(st.st_dev)), quint32(minor(st.st_dev)), quint64(st.st_ino)});
#else
    Q_UNUSED(st);
    return 0;
#endif
}

}  // namespace

qint64 folderLockHolder(const QString& folder) {
    struct stat st {};
    return ::stat(QFile::encodeName(folder).constData(), &st) == 0 ? holderOf(st) : 0;
}

ProfileLock::ProfileLock(const QString& folder) : m_folder(folder) {}

ProfileLock::~ProfileLock() {
    if (m_fd >= 0) ::close(m_fd);
}

ProfileLock::State ProfileLock::take() {
    m_holderPid = 0;
    // Close-on-exec: a program started from this one (a web browser) must not carry the lock
    // on after this copy has ended.
    m_fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    m_opened = m_fd >= 0;
    if (!m_opened) {
        m_error = errno;
        return State::Failed;
    }
    int result;
    do result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0) return State::Held;
    m_error = errno;
    const bool heldByOther = m_error == EWOULDBLOCK;
    struct stat st {};
    if (heldByOther && ::fstat(m_fd, &st) == 0) m_holderPid = holderOf(st);
    ::close(m_fd);
    m_fd = -1;
    return heldByOther ? State::HeldByOther : State::Failed;
}

QString ProfileLock::failureReason() const {
    const QString why = QString::fromLocal8Bit(std::strerror(m_error));
    return m_opened ? QStringLiteral("the system refuses the lock (%1)").arg(why)
                    : QStringLiteral("the folder cannot be opened (%1)").arg(why);
}

#endif

QString profileInUseText(const QString& folder, qint64 holderPid) {
    const QString holder = holderPid > 0 ? QStringLiteral(" (process %1)").arg(holderPid) : QString();
    return QStringLiteral("VEXO is already running with this profile%1.\n"
                          "Only one copy may use the profile in %2; this one ends.")
        .arg(holder, QDir::toNativeSeparators(folder));
}

QString profileNotLockedText(const QString& folder, const QString& reason) {
    return QStringLiteral("VEXO cannot lock its profile in %1: %2.\n"
                          "A second copy started on this profile would not be kept out, and the two would "
                          "save over each other's contacts and settings. This copy runs on.")
        .arg(QDir::toNativeSeparators(folder), reason);
}

}  // namespace platform

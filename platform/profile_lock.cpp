#include "platform/profile_lock.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

ProfileLock::ProfileLock(const QString& folder)
    : m_folder(folder), m_path(QDir(folder).filePath(QStringLiteral("VEXO.lock"))), m_lock(m_path) {
    // A copy runs for days: only a holder that is no longer running makes a lock stale,
    // never its age.
    m_lock.setStaleLockTime(0);
}

ProfileLock::State ProfileLock::take() {
    m_noFolder = !QFileInfo(m_folder).isDir();
    if (m_noFolder) return State::Failed;
    if (m_lock.tryLock(0)) return State::Held;
    if (m_lock.error() != QLockFile::LockFailedError) return State::Failed;
    // A lock file that names nobody (cut short by a power loss before it reached the disk)
    // would keep the profile shut for good. It is removed unless a copy holds it open, as
    // one that is still writing it does.
    if (holderPid() == 0 && m_lock.removeStaleLockFile() && m_lock.tryLock(0)) return State::Held;
    return State::HeldByOther;
}

qint64 ProfileLock::holderPid() const {
    qint64 pid = 0;
    QString host, app;
    return m_lock.getLockInfo(&pid, &host, &app) ? pid : 0;
}

QString ProfileLock::failureReason() const {
    if (m_noFolder) return QStringLiteral("the data folder does not exist");
    switch (m_lock.error()) {
    case QLockFile::PermissionError:
        return QStringLiteral("no permission to create it");
    case QLockFile::UnknownError:
        return QStringLiteral("it cannot be created");
    default:
        return QString();
    }
}

QString profileInUseText(const QString& folder, qint64 holderPid) {
    const QString holder = holderPid > 0 ? QStringLiteral(" (process %1)").arg(holderPid) : QString();
    return QStringLiteral("VEXO is already running with this profile%1.\n"
                          "Only one copy may use the profile in %2; this one ends.")
        .arg(holder, QDir::toNativeSeparators(folder));
}

}  // namespace platform

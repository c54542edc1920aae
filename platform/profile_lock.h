#pragma once

#include <QLockFile>
#include <QString>

namespace platform {

// One copy of the program per profile: two copies on one data folder and one settings file
// would save over each other's contacts and settings. The lock is a file in the data
// folder, held for the whole run and removed at exit; one left by a copy that is gone (a
// crash, a kill) is taken over.
class ProfileLock {
public:
    enum class State {
        Held,         // this copy holds the profile
        HeldByOther,  // another running copy holds it
        Failed,       // the lock file could not be made (no folder, no rights)
    };

    // The lock file "VEXO.lock" in `folder`.
    explicit ProfileLock(const QString& folder);
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // Takes the lock at once, without waiting for another copy to let go. A lock file that
    // names no holder and that no process holds open is taken over too.
    State take();
    QString path() const { return m_path; }
    // The process id of the copy that holds the profile (HeldByOther), 0 when unknown.
    qint64 holderPid() const;
    // Why the lock could not be made (Failed).
    QString failureReason() const;

private:
    QString m_folder;
    QString m_path;
    bool m_noFolder = false;
    QLockFile m_lock;
};

// The text a second copy says before it ends.
QString profileInUseText(const QString& folder, qint64 holderPid);

}  // namespace platform

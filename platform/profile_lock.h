#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>

#ifdef Q_OS_WIN
#include <QLockFile>
#endif

namespace platform {

// One copy of the program per profile: two copies on one data folder and one settings file
// would save over each other's contacts and settings.
//
// On Linux (and other Unix systems) the lock is the kernel's flock() on the data folder
// itself, held through an open descriptor for the whole run. The kernel lets go when the
// process ends, however it ends, so a crash or a kill leaves nothing behind; taking it is
// one step, so two copies started at the same instant cannot both win; and no file is made,
// so a full disk or a folder without write rights keeps a second copy out all the same.
// A "VEXO.lock" file that earlier versions left in the folder plays no part.
//
// On Windows the lock is the file "VEXO.lock" in the data folder (QLockFile), held open
// for the whole run; one left by a copy that is gone is taken over.
class ProfileLock {
public:
    enum class State {
        Held,         // this copy holds the profile
        HeldByOther,  // another running copy holds it
        Failed,       // no lock can be had here (no folder, no rights, no locks on its file system)
    };

    explicit ProfileLock(const QString& folder);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // Takes the lock at once, without waiting for another copy to let go.
    State take();

    // How long a start waits for another copy to let go. The kernel lets go of a killed or
    // crashed copy's lock only once that copy has finished ending, which takes from a few ms
    // to a few hundred (longer for a big log book or a core dump): a start made at once after
    // it would otherwise be kept out by a copy that no longer runs.
    struct Patience {
        std::chrono::milliseconds whileRunning{1000};  // the holder runs on, as far as can be seen
        std::chrono::milliseconds whileEnding{10000};  // the holder is seen ending
        std::chrono::milliseconds step{20};             // between tries
    };
    // Takes the lock, trying again while another copy holds it: for `patience.whileRunning`,
    // and up to `patience.whileEnding` while that copy is seen ending. `stop` (asked between
    // tries) ends the wait early, as for a quit signal. A failure is final at once.
    State takeWaiting(const Patience& patience, const std::function<bool()>& stop = {});
    // The process id of the copy that holds the profile (HeldByOther), 0 when unknown: the
    // holder may run on another computer (a profile in a network home) or have just ended.
    qint64 holderPid() const { return m_holderPid; }
    // Why no lock could be had (Failed), in the system's words.
    QString failureReason() const;

private:
    QString m_folder;
    qint64 m_holderPid = 0;
#ifdef Q_OS_WIN
    bool m_noFolder = false;
    QLockFile m_lock;
#else
    int m_fd = -1;
    int m_error = 0;       // errno of the step that failed
    bool m_opened = false;  // the folder was opened; the flock() was what failed
#endif
};

// The process that holds `folder` locked with flock(), from the kernel's table of locks; 0
// when none is listed (or there is no such table, as outside Linux).
qint64 folderLockHolder(const QString& folder);

// A file as the kernel's table of locks (/proc/locks) names it: its device's major and
// minor numbers and its inode.
struct LockedFileId {
    quint32 major = 0;
    quint32 minor = 0;
    quint64 inode = 0;
};
// The process that holds `file` with a flock() lock in `locksTable` (the text of
// /proc/locks); 0 when none does.
qint64 flockHolderIn(const QByteArray& locksTable, const LockedFileId& file);

// Whether the process whose /proc/<pid>/stat reads `statText` is ending: a zombie or dead
// (its other threads may still be letting go of its files), or flagged as exiting. Empty
// text (no such process any more) counts as ending too.
bool statSaysEnding(const QByteArray& statText);
// Whether process `pid` is ending (false where that cannot be seen, as outside Linux).
bool processIsEnding(qint64 pid);

// The text a second copy says before it ends.
QString profileInUseText(const QString& folder, qint64 holderPid);
// The text a copy says when it runs without the lock.
QString profileNotLockedText(const QString& folder, const QString& reason);

}  // namespace platform

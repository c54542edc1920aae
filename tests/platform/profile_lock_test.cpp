#include "platform/profile_lock.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/lock_holder.h"
#include "support/refused_locks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::ProfileLock;
using testsupport::readFile;
using testsupport::writeFile;

TEST(ProfileLock, OneHolderPerFolderUntilItLetsGo) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        ProfileLock first(folder.path());
        ASSERT_EQ(first.take(), ProfileLock::State::Held);

        ProfileLock second(folder.path());
        EXPECT_EQ(second.take(), ProfileLock::State::HeldByOther);
        EXPECT_EQ(second.holderPid(), QCoreApplication::applicationPid());
        EXPECT_EQ(platform::profileInUseText(folder.path(), second.holderPid()),
                  QStringLiteral("VEXO is already running with this profile (process %1).\n"
                                 "Only one copy may use the profile in %2; this one ends.")
                      .arg(QCoreApplication::applicationPid())
                      .arg(folder.path()));
        EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "no file is made";
    }
    ProfileLock next(folder.path());
    EXPECT_EQ(next.take(), ProfileLock::State::Held) << "let go with its holder";
}

// A copy in another process is named from the kernel's table of locks; once it is killed,
// nothing of its lock is left.
TEST(ProfileLock, AHolderInAnotherProcessIsNamedUntilItIsKilled) {
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.path());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // Nothing but system calls in the child: the lock the program takes, then a wait for
        // the kill.
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &held, 1);
        for (;;) ::pause();
    }
    ASSERT_GT(holder, 0);
    ::close(ready[1]);
    char held = 0;
    const ssize_t got = ::read(ready[0], &held, 1);
    ::close(ready[0]);
    ProfileLock lock(folder.path());
    const ProfileLock::State whileItRuns = got == 1 && held ? lock.take() : ProfileLock::State::Failed;
    const qint64 named = lock.holderPid();
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ASSERT_EQ(whileItRuns, ProfileLock::State::HeldByOther);
    EXPECT_EQ(named, holder);
    EXPECT_EQ(platform::folderLockHolder(folder.path()), 0);
    ProfileLock next(folder.path());
    EXPECT_EQ(next.take(), ProfileLock::State::Held);
    EXPECT_EQ(platform::folderLockHolder(folder.path()), QCoreApplication::applicationPid());
}

// The lock file earlier versions kept in the data folder is no lock now, whatever it names:
// nobody (cut short by a power loss), a process that runs here, or one on another computer
// (a profile in a network home). The profile is taken and the file left as it was.
TEST(ProfileLock, AnEarlierVersionsLockFileKeepsNothingShut) {
    const QByteArray runningHere = QByteArray::number(QCoreApplication::applicationPid()) + "\nVEXO Control\n" +
                                   QSysInfo::machineHostName().toUtf8() + "\n";
    for (const QByteArray& content : {QByteArray(), QByteArray("\0\0\0\0", 4), QByteArray("12"), runningHere,
                                      QByteArray("4000000\nVEXO Control\nshack-pc\n")}) {
        SCOPED_TRACE(content.toHex().toStdString());
        QTemporaryDir folder;
        writeFile(folder.filePath("VEXO.lock"), content);
        ProfileLock lock(folder.path());
        EXPECT_EQ(lock.take(), ProfileLock::State::Held);
        ASSERT_TRUE(QFile::exists(folder.filePath("VEXO.lock")));
        EXPECT_EQ(readFile(folder.filePath("VEXO.lock")), content);
    }
}

// Where no lock can be had that is a failure in the system's words: never "held", and never
// another copy.
TEST(ProfileLock, AFolderThatCannotBeOpenedIsAFailure) {
    QTemporaryDir base;
    writeFile(base.filePath("VEXO"), "a file where the folder belongs");
    const struct {
        const char* what;
        QString folder;
        int error;
    } cases[] = {
        {"no folder", base.filePath("missing/VEXO"), ENOENT},
        {"a file in its place", base.filePath("VEXO"), ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileLock lock(c.folder);
        EXPECT_EQ(lock.take(), ProfileLock::State::Failed);
        EXPECT_EQ(lock.holderPid(), 0);
        EXPECT_EQ(lock.failureReason(),
                  QStringLiteral("the folder cannot be opened (%1)").arg(QString::fromLocal8Bit(std::strerror(c.error))));
        // Final at once: the start's wait neither tries again nor asks whether to stop.
        int asked = 0;
        ProfileLock waiting(c.folder);
        EXPECT_EQ(waiting.takeWaiting({}, [&] { return ++asked > 100; }), ProfileLock::State::Failed);
        EXPECT_EQ(asked, 0);
    }
    EXPECT_EQ(platform::profileNotLockedText("/x/VEXO", "the system refuses the lock (No locks available)"),
              "VEXO cannot lock its profile in /x/VEXO: the system refuses the lock (No locks available).\n"
              "A second copy started on this profile would not be kept out, and the two would save over each "
              "other's contacts and settings. This copy runs on.");
    EXPECT_EQ(platform::profileInUseText("/x/VEXO", 0),
              "VEXO is already running with this profile.\nOnly one copy may use the profile in /x/VEXO; this one ends.");
}

TEST(ProfileLock, TheHolderIsReadFromTheKernelsTableOfLocks) {
    const platform::LockedFileId folder{0xfe, 0x00, 10953006};
    const struct {
        const char* what;
        QByteArray table;
        platform::LockedFileId file;
        qint64 holder;
    } cases[] = {
        {"held", "1: FLOCK  ADVISORY  WRITE 4711 fe:00:10953006 0 EOF\n", folder, 4711},
        {"among locks of other kinds and files",
         "1: POSIX  ADVISORY  WRITE 99 fe:00:10953006 0 EOF\n"
         "2: OFDLCK ADVISORY  READ  -1 fe:00:10953006 0 EOF\n"
         "3: FLOCK  ADVISORY  WRITE 12 fe:00:10953007 0 EOF\n"
         "4: FLOCK  ADVISORY  WRITE 13 fe:01:10953006 0 EOF\n"
         "5: FLOCK  ADVISORY  WRITE 14 00:fe:10953006 0 EOF\n"
         "6: FLOCK  ADVISORY  WRITE 4711 fe:00:10953006 0 EOF\n",
         folder, 4711},
        {"a process waiting for it holds nothing",
         "1: -> FLOCK  ADVISORY  WRITE 99 fe:00:10953006 0 EOF\n"
         "1: FLOCK  ADVISORY  WRITE 4711 fe:00:10953006 0 EOF\n",
         folder, 4711},
        {"numbers past two hex digits", "1: FLOCK  ADVISORY  WRITE 4711 103:1a0:77 0 EOF\n", {0x103, 0x1a0, 77}, 4711},
        {"not held", "1: POSIX  ADVISORY  WRITE 99 fe:00:10953006 0 EOF\n", folder, 0},
        {"no table", "", folder, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::flockHolderIn(c.table, c.file), c.holder);
    }
}

// A file system that refuses locks (ENOLCK) is no other copy: the start is told it cannot
// lock, at once, and runs on.
TEST(ProfileLock, AFileSystemThatRefusesLocksIsAFailureNotAnotherCopy) {
    if (!testsupport::fileLocksCanBeRefused()) GTEST_SKIP() << "no seccomp filter can be set here";
    QTemporaryDir folder;
    const std::optional<QStringList> seen = testsupport::inChildProcess([&] {
                                                testsupport::refuseFileLocks();
                                                ProfileLock lock(folder.path());
                                                const ProfileLock::State state = lock.takeWaiting({});
                                                return QStringList{QString::number(int(state)),
                                                                   QString::number(lock.holderPid()),
                                                                   lock.failureReason()};
                                            }).answer;
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, (QStringList{QString::number(int(ProfileLock::State::Failed)), "0",
                                  "the system refuses the lock (No locks available)"}));
}

using testsupport::LockHolder;

// A start waits a while for another copy to let go: a copy that was just killed lets go
// only once it has ended. The wait asks its `stop` between tries.
TEST(ProfileLock, AStartWaitsForAHolderThatLetsGo) {
    QTemporaryDir folder;
    const std::chrono::milliseconds minute{60000}, none{0};
    const struct {
        const char* what;
        bool leaderEnds;
        ProfileLock::Patience patience;
    } cases[] = {
        {"a holder that runs", false, {minute, minute, std::chrono::milliseconds(5)}},
        // Not waited for while it seems to run: only because it is seen ending.
        {"a holder seen ending", true, {none, minute, std::chrono::milliseconds(5)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LockHolder holder(folder.path(), c.leaderEnds);
        ASSERT_TRUE(holder.holding());
        EXPECT_EQ(platform::processIsEnding(holder.pid()), c.leaderEnds) << readFile(holder.statPath()).constData();
        int asked = 0;
        ProfileLock lock(folder.path());
        const ProfileLock::State state = lock.takeWaiting(c.patience, [&] {
            if (++asked == 2) holder.release();  // a try finds it held, then it ends
            return false;
        });
        EXPECT_EQ(state, ProfileLock::State::Held);
        EXPECT_GE(asked, 2);
    }
    // One that runs on keeps the start out once the patience is spent, or the stop says so.
    LockHolder holder(folder.path(), false);
    ASSERT_TRUE(holder.holding());
    ProfileLock impatient(folder.path());
    EXPECT_EQ(impatient.takeWaiting({none, none, none}), ProfileLock::State::HeldByOther);
    EXPECT_EQ(impatient.holderPid(), holder.pid());
    int asked = 0;
    ProfileLock stopped(folder.path());
    EXPECT_EQ(stopped.takeWaiting({minute, minute, std::chrono::milliseconds(1)}, [&] { return ++asked == 3; }),
              ProfileLock::State::HeldByOther);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(stopped.holderPid(), holder.pid());
}

TEST(ProfileLock, AProcessIsEndingWhenItsStatusSaysSo) {
    const struct {
        const char* what;
        QByteArray stat;
        bool ending;
    } cases[] = {
        {"running", "4711 (vexo) R 1 4711 4711 0 -1 4194560 120 0 0 0", false},
        {"sleeping", "4711 (vexo) S 1 4711 4711 0 -1 4194560 120 0 0 0", false},
        {"waiting on the disk", "4711 (vexo) D 1 4711 4711 0 -1 4194560 120 0 0 0", false},
        {"a zombie", "4711 (vexo) Z 1 4711 4711 0 -1 4227076 120 0 0 0", true},
        {"dead", "4711 (vexo) X 1 4711 4711 0 -1 4227076 120 0 0 0", true},
        {"running, flagged as exiting", "4711 (vexo) R 1 4711 4711 0 -1 4194564 120 0 0 0", true},
        {"a name with spaces and parentheses", "4711 (a) Z (b) S 1 4711 4711 0 -1 4194560 120 0", false},
        {"a name ending like a zombie's line", "4711 (x) Z 1 2 3 0 -1 4) R 1 4711 4711 0 -1 4194560 1", false},
        {"gone", "", true},
        {"not a status line", "garbage", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::statSaysEnding(c.stat), c.ending);
    }
    EXPECT_FALSE(platform::processIsEnding(QCoreApplication::applicationPid()));
    EXPECT_FALSE(platform::processIsEnding(0)) << "an unknown holder is not seen ending";
}

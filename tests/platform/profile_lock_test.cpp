#include "platform/profile_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::ProfileLock;

TEST(ProfileLock, OneHolderPerFolderUntilItLetsGo) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString lockPath = folder.filePath("VEXO.lock");
    {
        ProfileLock first(folder.path());
        ASSERT_EQ(first.take(), ProfileLock::State::Held);
        EXPECT_EQ(first.path(), lockPath);
        EXPECT_TRUE(QFile::exists(lockPath));

        ProfileLock second(folder.path());
        EXPECT_EQ(second.take(), ProfileLock::State::HeldByOther);
        EXPECT_EQ(second.holderPid(), QCoreApplication::applicationPid());
        EXPECT_EQ(platform::profileInUseText(folder.path(), second.holderPid()),
                  QStringLiteral("VEXO is already running with this profile (process %1).\n"
                                 "Only one copy may use the profile in %2; this one ends.")
                      .arg(QCoreApplication::applicationPid())
                      .arg(folder.path()));
    }
    EXPECT_FALSE(QFile::exists(lockPath)) << "let go with its holder";
    ProfileLock next(folder.path());
    EXPECT_EQ(next.take(), ProfileLock::State::Held);
}

TEST(ProfileLock, AFolderThatIsNotThereIsAFailureNotAnotherCopy) {
    QTemporaryDir base;
    ProfileLock lock(base.filePath("missing/VEXO"));
    EXPECT_EQ(lock.take(), ProfileLock::State::Failed);
    EXPECT_EQ(lock.failureReason(), "the data folder does not exist");
    EXPECT_EQ(platform::profileInUseText("/x/VEXO", 0),
              "VEXO is already running with this profile.\nOnly one copy may use the profile in /x/VEXO; this one ends.");
}

// A power loss can leave the lock file empty or cut short: it names nobody, and nobody holds
// it open, so it must not keep the profile shut.
TEST(ProfileLock, ALockFileThatNamesNobodyIsTakenOver) {
    for (const QByteArray& content : {QByteArray(), QByteArray("\0\0\0\0", 4), QByteArray("12")}) {
        SCOPED_TRACE(content.toHex().toStdString());
        QTemporaryDir folder;
        QFile stale(folder.filePath("VEXO.lock"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write(content);
        stale.close();
        ProfileLock lock(folder.path());
        ASSERT_EQ(lock.take(), ProfileLock::State::Held);
        ProfileLock second(folder.path());
        EXPECT_EQ(second.take(), ProfileLock::State::HeldByOther);
        EXPECT_EQ(second.holderPid(), QCoreApplication::applicationPid());
    }
}

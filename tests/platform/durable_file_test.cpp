// The one writer of the program's files: whole on the disk, or the old file untouched.
#include "platform/durable_file.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using platform::DiskWrite;
using platform::FileSystemCalls;

using testsupport::readFile;
using testsupport::writeFile;

namespace {

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

// A call that fails: sets errno and returns -1.
int refuse(int error) {
    errno = error;
    return -1;
}

// The system's calls with one fault put in. `calls` counts each kind, from 1.
struct Faults {
    FileSystemCalls calls = platform::systemFileCalls();
    std::shared_ptr<int> writes = std::make_shared<int>(0);
    std::shared_ptr<int> syncs = std::make_shared<int>(0);
    std::shared_ptr<int> closes = std::make_shared<int>(0);
    std::shared_ptr<int> reads = std::make_shared<int>(0);
    std::shared_ptr<int> creates = std::make_shared<int>(0);

    Faults() {
        const FileSystemCalls real = calls;
        // Counting wrappers; a case then replaces the one it breaks.
        calls.pwrite = [real, n = writes](int fd, const void* d, size_t s, off_t o) { return ++*n, real.pwrite(fd, d, s, o); };
        calls.fsync = [real, n = syncs](int fd) { return ++*n, real.fsync(fd); };
        calls.close = [real, n = closes](int fd) { return ++*n, real.close(fd); };
        calls.pread = [real, n = reads](int fd, void* d, size_t s, off_t o) { return ++*n, real.pread(fd, d, s, o); };
    }
    // The n-th write takes at most `take` bytes (none when 0) and then fails with `error`
    // (when not 0); the writes after it fail likewise, as on a disk that stays full.
    void writesFailFrom(int n, size_t take, int error) {
        const auto real = platform::systemFileCalls().pwrite;
        calls.pwrite = [real, count = writes, n, take, error](int fd, const void* d, size_t s, off_t o) -> ssize_t {
            ++*count;
            if (*count < n) return real(fd, d, s, o);
            if (*count == n && take > 0) return real(fd, d, std::min(s, take), o);
            return error ? refuse(error) : 0;
        };
    }
};

struct FaultCase {
    const char* name;
    std::function<void(Faults&)> fault;
    int error;  // 0: the write succeeds
};

// Runs each case on a file "vexo.log" holding `oldBytes`: a case that fails must give the
// system's reason and leave the file as it was, one that passes must leave `whole` in it;
// either way nothing else is left in its folder.
template <size_t N>
void expectEveryCase(const FaultCase (&cases)[N], const QByteArray& oldBytes, const QByteArray& whole,
                     const std::function<DiskWrite(const QString&, const FileSystemCalls&)>& write) {
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("vexo.log");
        writeFile(path, oldBytes);
        Faults faults;
        c.fault(faults);
        const DiskWrite written = write(path, faults.calls);
        if (c.error == 0) {
            EXPECT_TRUE(written.ok()) << written.error;
            EXPECT_EQ(readFile(path), whole);
        } else {
            EXPECT_EQ(written.error, qt_error_string(c.error));
            EXPECT_EQ(readFile(path), oldBytes);
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vexo.log"}) << "nothing left beside it";
    }
}

}  // namespace

TEST(DurableFile, ReplacesWholeOrLeavesTheOldFileAtEveryFailurePoint) {
    const FaultCase cases[] = {
        {"the new file cannot be made",
         [](Faults& f) {
             const auto real = f.calls.open;
             f.calls.open = [real](const char* p, int flags, mode_t m) {
                 return (flags & O_CREAT) ? refuse(EACCES) : real(p, flags, m);
             };
         },
         EACCES},
        {"no room for the first byte", [](Faults& f) { f.writesFailFrom(1, 0, ENOSPC); }, ENOSPC},
        {"room for part of it", [](Faults& f) { f.writesFailFrom(1, 5, ENOSPC); }, ENOSPC},
        {"a write that takes nothing", [](Faults& f) { f.writesFailFrom(1, 0, 0); }, ENOSPC},
        {"the device fails on the sync", [](Faults& f) { f.calls.fsync = [](int) { return refuse(EIO); }; }, EIO},
        {"the close reports a lost write",
         [](Faults& f) {
             const auto real = f.calls.close;
             f.calls.close = [real](int fd) { return real(fd), refuse(EIO); };
         },
         EIO},
        {"the rename is refused", [](Faults& f) { f.calls.rename = [](const char*, const char*) { return refuse(EXDEV); }; },
         EXDEV},
        {"short writes and signals",
         [](Faults& f) {
             const auto real = f.calls.pwrite;
             auto first = std::make_shared<bool>(true);
             f.calls.pwrite = [real, first](int fd, const void* d, size_t s, off_t o) -> ssize_t {
                 if (std::exchange(*first, false)) return refuse(EINTR);
                 return real(fd, d, std::min<size_t>(s, 3), o);
             };
             auto interrupted = std::make_shared<bool>(false);
             f.calls.fsync = [real = f.calls.fsync, interrupted](int fd) {
                 return std::exchange(*interrupted, true) ? real(fd) : refuse(EINTR);
             };
         },
         0},
    };
    const QByteArray newBytes = "the new contents, which are longer\r\n";
    expectEveryCase(cases, "the old contents\r\n", newBytes, [&](const QString& path, const FileSystemCalls& calls) {
        return platform::replaceFileDurably(path, newBytes, platform::FileAccess::AsBefore, calls);
    });
}

TEST(DurableFile, AnAppendThatFailsPutsTheFileBackAsItWas) {
    const QByteArray oldBytes = "17,3\r\nrow one\r\n";
    const QByteArray tail = "row two\r\n";
    const QByteArray head = "17,4\r\n";
    const FaultCase cases[] = {
        {"the first bytes cannot be read", [](Faults& f) { f.calls.pread = [](int, void*, size_t, off_t) -> ssize_t { return refuse(EIO); }; },
         EIO},
        {"no room for the row", [](Faults& f) { f.writesFailFrom(1, 0, ENOSPC); }, ENOSPC},
        {"room for part of the row", [](Faults& f) { f.writesFailFrom(1, 4, EFBIG); }, EFBIG},
        {"the row's sync fails", [](Faults& f) { f.calls.fsync = [](int) { return refuse(EIO); }; }, EIO},
        // The count line is written over the old one: a part of it written is put back.
        {"the count line fails half-way", [](Faults& f) { f.writesFailFrom(2, 2, EIO); }, EIO},
        {"the count line's sync fails",
         [](Faults& f) {
             // The row's sync passes; the next one fails.
             f.calls.fsync = [real = f.calls.fsync, n = std::make_shared<int>(0)](int fd) {
                 return ++*n >= 2 ? refuse(EIO) : real(fd);
             };
         },
         EIO},
        {"the close reports a lost write",
         [](Faults& f) {
             f.calls.close = [real = f.calls.close, n = f.closes](int fd) { return ++*n == 1 ? (real(fd), refuse(EIO)) : real(fd); };
         },
         EIO},
        {"short writes and signals",
         [](Faults& f) {
             f.calls.pwrite = [real = f.calls.pwrite, first = std::make_shared<bool>(true)](int fd, const void* d, size_t s,
                                                                                              off_t o) -> ssize_t {
                 if (std::exchange(*first, false)) return refuse(EINTR);
                 return real(fd, d, std::min<size_t>(s, 2), o);
             };
         },
         0},
    };
    expectEveryCase(cases, oldBytes, "17,4\r\nrow one\r\nrow two\r\n", [&](const QString& path, const FileSystemCalls& calls) {
        return platform::appendInPlace(path, oldBytes.size(), tail, head, calls);
    });
}

// The kernel's own refusal, in a child whose files may not grow past a limit: the write
// takes what fits and fails for the rest with EFBIG, as a full disk does with ENOSPC.
TEST(DurableFile, AFileSizeLimitLeavesEveryOldFileWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString replaced = dir.filePath("API_Key");
    const QString appended = dir.filePath("vexo.log");
    const QByteArray oldBytes(2000, 'o');
    const QByteArray newBytes(5000, 'n');
    // No byte at all, part of the new file, part of the appended row.
    for (const qint64 limit : {qint64(0), qint64(1024), qint64(oldBytes.size() + 10)}) {
        SCOPED_TRACE(limit);
        writeFile(replaced, oldBytes);
        writeFile(appended, oldBytes);
        const std::optional<QStringList> errors = testsupport::underFileSizeLimit(limit, [&] {
            return QStringList{platform::replaceFileDurably(replaced, newBytes).error,
                               platform::appendInPlace(appended, oldBytes.size(), newBytes, "OO").error};
        });
        ASSERT_TRUE(errors.has_value());
        EXPECT_EQ(*errors, QStringList({"File too large", "File too large"}));
        EXPECT_EQ(readFile(replaced), oldBytes);
        EXPECT_EQ(readFile(appended), oldBytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"API_Key", "vexo.log"}));
    }
}

TEST(DurableFile, PermissionsOwnerOnlyFromTheFirstByteOrAsTheUserSetThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const mode_t oldMask = ::umask(022);
    const struct {
        const char* name;
        platform::FileAccess access;
        mode_t before;  // 0: no file yet
        mode_t after;
    } cases[] = {
        {"a secret, first write", platform::FileAccess::OwnerOnly, 0, 0600},
        {"a secret someone opened to all", platform::FileAccess::OwnerOnly, 0644, 0600},
        {"a new file", platform::FileAccess::AsBefore, 0, 0644},
        {"a file the user shares with a group", platform::FileAccess::AsBefore, 0640, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("file");
        QFile::remove(path);
        if (c.before != 0) {
            writeFile(path, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);
        }
        // What others could read of the new file while its bytes are written.
        auto modeWhileWriting = std::make_shared<mode_t>(07777);
        FileSystemCalls calls = platform::systemFileCalls();
        calls.pwrite = [real = calls.pwrite, modeWhileWriting](int fd, const void* d, size_t s, off_t o) {
            struct stat st {};
            if (*modeWhileWriting == 07777 && ::fstat(fd, &st) == 0 && st.st_size == 0) *modeWhileWriting = st.st_mode & 07777;
            return real(fd, d, s, o);
        };
        ASSERT_TRUE(platform::replaceFileDurably(path, "Service,Api Key\r\nGoogle,secret\r\n", c.access, calls).ok());
        EXPECT_EQ(*modeWhileWriting, c.after);
        EXPECT_EQ(modeOf(path), c.after);
    }
    ::umask(oldMask);
}

TEST(DurableFile, LinksLeadToTheFileTheyNameAndNothingElseIsReplaced) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = dir.filePath("real.log");
    const QString link = dir.filePath("vexo.log");
    writeFile(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(platform::replaceFileDurably(link, "new").ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays a link";
    EXPECT_EQ(readFile(real), "new");

    const QString folder = dir.filePath("folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(platform::replaceFileDurably(folder, "x").error, qt_error_string(EISDIR));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    const QString loop = dir.filePath("loop");
    ASSERT_TRUE(QFile::link(loop, loop));
    EXPECT_EQ(platform::replaceFileDurably(loop, "x").error, qt_error_string(ELOOP));
    EXPECT_TRUE(QFileInfo(loop).isSymLink());

    EXPECT_EQ(platform::replaceFileDurably(dir.filePath("no/such/folder/x"), "x").error, qt_error_string(ENOENT));
}

// The one writer of the program's files: whole on the disk, or the old file untouched.
#include "platform/durable_file.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// A file holding `bytes`, alone in a folder of its own.
struct LoneFile {
    QTemporaryDir dir;
    QString path;
    explicit LoneFile(const QByteArray& bytes, const QString& name = "vexo.log") : path(dir.filePath(name)) {
        writeFile(path, bytes);
    }
};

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

// The descriptors the process has open: a failed save that kept one would hold the new
// file's blocks on a full disk until the program ends.
qsizetype openDescriptors() {
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

bool opensUnnamedFile(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

// The two ways a file is replaced: through a new file that has no name until it is whole,
// and, where the file system has no such files, through a named one.
struct WriteMode {
    const char* name;
    bool named;
    std::function<void(Faults&)> setUp;
};
const WriteMode kWriteModes[] = {
    {"an unnamed new file", false, [](Faults&) {}},
    {"a named new file: the file system has no unnamed ones", true,
     [](Faults& f) {
         f.calls.open = [real = f.calls.open](const char* p, int flags, mode_t m) {
             return opensUnnamedFile(flags) ? refuse(EOPNOTSUPP) : real(p, flags, m);
         };
     }},
};

struct FaultCase {
    const char* name;
    std::function<void(Faults&)> fault;
    int error;  // 0: the write succeeds
    // Where the new file gets a name from the start, the write passes this step.
    bool passesWithANamedFile = false;
};

// Runs each case on a file "vexo.log" holding `oldBytes`: a case that fails must give the
// system's reason and leave the file as it was, one that passes must leave `whole` in it;
// either way nothing else is left in its folder.
template <size_t N>
void expectEveryCase(const FaultCase (&cases)[N], const QByteArray& oldBytes, const QByteArray& whole,
                     const std::function<DiskWrite(const QString&, const FileSystemCalls&)>& write,
                     const WriteMode& mode = kWriteModes[0]) {
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LoneFile file(oldBytes);
        Faults faults;
        mode.setUp(faults);
        c.fault(faults);
        const qsizetype descriptorsBefore = openDescriptors();
        const DiskWrite written = write(file.path, faults.calls);
        EXPECT_EQ(openDescriptors(), descriptorsBefore) << "every descriptor closed";
        if (c.error == 0 || (mode.named && c.passesWithANamedFile)) {
            EXPECT_TRUE(written.ok()) << written.error;
            EXPECT_EQ(readFile(file.path), whole);
        } else {
            EXPECT_EQ(written.error, qt_error_string(c.error));
            EXPECT_EQ(readFile(file.path), oldBytes);
        }
        EXPECT_EQ(QDir(file.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vexo.log"})
            << "nothing left beside it";
    }
}

}  // namespace

TEST(DurableFile, ReplacesWholeOrLeavesTheOldFileAtEveryFailurePoint) {
    const FaultCase cases[] = {
        {"the new file cannot be made",
         [](Faults& f) {
             const auto real = f.calls.open;
             f.calls.open = [real](const char* p, int flags, mode_t m) {
                 return (flags & O_CREAT) || opensUnnamedFile(flags) ? refuse(EACCES) : real(p, flags, m);
             };
         },
         EACCES},
        // A kernel that does not know the flag opens the folder, or refuses the flags.
        {"a kernel without unnamed files",
         [](Faults& f) {
             f.calls.open = [real = f.calls.open](const char* p, int flags, mode_t m) {
                 return opensUnnamedFile(flags) ? refuse(EISDIR) : real(p, flags, m);
             };
         },
         0},
        {"unnamed files refused as invalid",
         [](Faults& f) {
             f.calls.open = [real = f.calls.open](const char* p, int flags, mode_t m) {
                 return opensUnnamedFile(flags) ? refuse(EINVAL) : real(p, flags, m);
             };
         },
         0},
        {"no room for the first byte", [](Faults& f) { f.writesFailFrom(1, 0, ENOSPC); }, ENOSPC},
        {"room for part of it", [](Faults& f) { f.writesFailFrom(1, 5, ENOSPC); }, ENOSPC},
        {"a write that takes nothing", [](Faults& f) { f.writesFailFrom(1, 0, 0); }, ENOSPC},
        {"the device fails on the sync", [](Faults& f) { f.calls.fsync = [](int) { return refuse(EIO); }; }, EIO},
        {"no /proc to name the unnamed file by",
         [](Faults& f) { f.calls.linkat = [](int, const char*, int, const char*, int) { return refuse(ENOENT); }; }, 0},
        {"the name taken by another file",
         [](Faults& f) {
             auto first = std::make_shared<bool>(true);
             f.calls.linkat = [real = f.calls.linkat, first](int a, const char* from, int b, const char* to, int flags) {
                 return std::exchange(*first, false) ? refuse(EEXIST) : real(a, from, b, to, flags);
             };
         },
         0},
        {"no room in the folder for its name",
         [](Faults& f) { f.calls.linkat = [](int, const char*, int, const char*, int) { return refuse(EDQUOT); }; },
         EDQUOT, true},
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
    for (const WriteMode& mode : kWriteModes) {
        SCOPED_TRACE(mode.name);
        expectEveryCase(
            cases, "the old contents\r\n", newBytes,
            [&](const QString& path, const FileSystemCalls& calls) {
                return platform::replaceFileDurably(path, newBytes, platform::FileAccess::AsBefore, calls);
            },
            mode);
    }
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
        return platform::appendInPlace(path, platform::stampFile(path), tail, head, calls);
    });
}

// Each sync waits for the disk, which a slow one (an SD card, a busy disk) makes long: an
// append syncs once for its new bytes and once more only for bytes written over its head.
TEST(DurableFile, AnAppendSyncsOnlyWhatItWrote) {
    for (const QByteArray& head : {QByteArray("17,4\r\n"), QByteArray()}) {
        SCOPED_TRACE(head.isEmpty() ? "nothing over the head" : "a new head");
        LoneFile file("17,3\r\nrow one\r\n");
        Faults counted;
        ASSERT_TRUE(platform::appendInPlace(file.path, platform::stampFile(file.path), "row two\r\n", head, counted.calls).ok());
        EXPECT_EQ(*counted.syncs, head.isEmpty() ? 1 : 2);
        EXPECT_EQ(readFile(file.path), (head.isEmpty() ? "17,3" : "17,4") + QByteArray("\r\nrow one\r\nrow two\r\n"));
    }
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
            const qsizetype descriptorsBefore = openDescriptors();
            return QStringList{platform::replaceFileDurably(replaced, newBytes).error,
                               platform::appendInPlace(appended, platform::stampFile(appended), newBytes, "OO").error,
                               QString::number(openDescriptors() - descriptorsBefore)};
        });
        ASSERT_TRUE(errors.has_value());
        EXPECT_EQ(*errors, QStringList({"File too large", "File too large", "0"})) << "and every descriptor closed";
        EXPECT_EQ(readFile(replaced), oldBytes);
        EXPECT_EQ(readFile(appended), oldBytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"API_Key", "vexo.log"}));
    }
}

// A new file under a free name, whole; a name already taken, by whatever, is left as it is;
// a write that fails leaves nothing under the name.
TEST(DurableFile, ANewFileIsMadeOnlyUnderAFreeName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("kept");
    const QString other = dir.filePath("other");
    const QByteArray bytes(3000, 'k');
    struct Case {
        const char* name;
        std::function<void()> before;  // what is at the name already
    };
    const Case cases[] = {
        {"a free name", [] {}},
        {"a file", [&] { writeFile(target, "mine"); }},
        {"a link to a file", [&] { ASSERT_TRUE(QFile::link(other, target)); }},
        {"a link that leads nowhere", [&] { ASSERT_TRUE(QFile::link(dir.filePath("none"), target)); }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(target)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        QFile::remove(target);
        QFile::remove(dir.filePath("none"));
        writeFile(other, "other");
        c.before();
        const QFileInfo was(target);
        const bool free = !was.exists() && !was.isSymLink();
        const DiskWrite made = platform::createFileDurably(target, bytes, platform::FileAccess::OwnerOnly);
        EXPECT_EQ(made.ok(), free) << made.error.toStdString();
        EXPECT_EQ(made.nameTaken, !free);
        if (free) {
            EXPECT_EQ(readFile(target), bytes);
            EXPECT_EQ(modeOf(target), mode_t(0600));
        } else if (was.isFile() && !was.isSymLink()) {
            EXPECT_EQ(readFile(target), "mine");
        }
        EXPECT_EQ(readFile(other), "other");
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("none")));
    }
    QDir(target).removeRecursively();
    const std::optional<QStringList> full = testsupport::underFileSizeLimit(1024, [&] {
        return QStringList{platform::createFileDurably(target, bytes).error};
    });
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(*full, QStringList{"File too large"});
    EXPECT_FALSE(QFileInfo(target).exists() || QFileInfo(target).isSymLink()) << "a short file left behind";
}

// A copy beside a file takes the first free name of its stamp, whatever holds the others; a
// refusal other than a taken name is said as the system words it, not tried a thousand times.
TEST(DurableFile, ACopyIsKeptUnderTheFirstFreeNameOrItsRefusalSaid) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("vexo.log");
    const QString base = file + ".changed-20261213-154400";
    const QDateTime utc(QDate(2026, 12, 13), QTime(15, 44), Qt::UTC);
    writeFile(base, "first");
    ASSERT_TRUE(QDir().mkpath(base + "-2"));
    ASSERT_TRUE(QFile::link(dir.filePath("none"), base + "-3"));
    const platform::KeptCopy kept = platform::keepCopyBeside(file, ".changed-", "held", utc);
    EXPECT_EQ(kept.path, base + "-4") << kept.error.toStdString();
    EXPECT_EQ(readFile(base + "-4"), "held");
    EXPECT_EQ(readFile(base), "first");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none")));

    const QString nowhere = dir.filePath("no folder/vexo.log");
    const platform::KeptCopy refused = platform::keepCopyBeside(nowhere, ".changed-", "held", utc);
    EXPECT_EQ(refused.error, nowhere + ".changed-20261213-154400: No such file or directory");
    EXPECT_TRUE(refused.path.isEmpty());
}

// A file's stamp tells it apart from the file it was, even for a change of the same size
// within one tick of the file system's clock (its time put back here), and is taken from a
// pipe at the name without waiting for a writer.
TEST(DurableFile, AStampTellsAnotherFileOrOtherBytesAtTheName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("WSJT.log");
    const QByteArray name = QFile::encodeName(path);
    // Longer than the bytes a stamp keeps: a change in the last letter is seen only there.
    const QByteArray bytes = "<call:5>K1ABC <eor>\r\n<call:5>W1ABC <eor>\r\n<call:5>G4ABC <eor>\r\n<call:4>F5ZZ <eor>\r\n";
    // Writes `after` as another program would, then gives the file the time it had.
    auto sameTime = [&](const std::function<void()>& write) {
        struct stat before {};
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        write();
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    };
    const struct {
        const char* name;
        std::function<void()> change;
        bool same;
    } cases[] = {
        {"nothing done", [] {}, true},
        {"the same bytes written over in place", [&] { sameTime([&] { writeFile(path, bytes); }); }, true},
        {"its last letter changed in place",
         [&] { sameTime([&] { writeFile(path, QByteArray(bytes).replace("F5ZZ", "F5ZY")); }); }, false},
        {"the same bytes renamed over it", [&] {
             sameTime([&] {
                 writeFile(path + ".new", bytes);
                 ASSERT_EQ(::rename(QFile::encodeName(path + ".new").constData(), name.constData()), 0);
             });
         }, false},
        {"deleted", [&] { QFile::remove(path); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, bytes);
        const platform::FileStamp before = platform::stampFile(path);
        EXPECT_TRUE(before.exists && before.regular);
        c.change();
        EXPECT_EQ(platform::stampFile(path) == before, c.same);
    }
    QFile::remove(path);
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    const platform::FileStamp pipe = platform::stampFile(path);
    EXPECT_TRUE(pipe.exists);
    EXPECT_FALSE(pipe.regular);
}

// A write's stamp is the one its own file has; an append to a file that is not as that stamp
// says writes nothing, and one whose file another program adds to while it syncs leaves a
// stamp that the file no longer has.
TEST(DurableFile, AWritesStampIsOfItsOwnBytesAndAnAppendToAChangedFileWritesNothing) {
    const QByteArray bytes = "17,3\r\n" + QByteArray(70, 'r') + "\r\n";
    const QByteArray row = "row two\r\n";
    const QByteArray other = "another program's line\r\n";
    const struct {
        const char* name;
        std::function<void(const QString& path)> change;  // before the append
    } changes[] = {
        {"a line added", [&](const QString& path) { writeFile(path, readFile(path) + other); }},
        {"another file renamed over it",
         [&](const QString& path) {
             writeFile(path + ".new", readFile(path));
             ASSERT_EQ(::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()), 0);
         }},
        {"deleted", [](const QString& path) { QFile::remove(path); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        const LoneFile file("");
        const DiskWrite replaced = platform::replaceFileDurably(file.path, bytes);
        ASSERT_TRUE(replaced.ok());
        EXPECT_EQ(replaced.stamp, platform::stampFile(file.path));
        const DiskWrite appended = platform::appendInPlace(file.path, replaced.stamp, row, "17,4\r\n");
        ASSERT_TRUE(appended.ok());
        EXPECT_EQ(appended.stamp, platform::stampFile(file.path));
        c.change(file.path);
        const QByteArray left = QFileInfo::exists(file.path) ? readFile(file.path) : QByteArray();
        const DiskWrite refused = platform::appendInPlace(file.path, appended.stamp, row, "17,5\r\n");
        EXPECT_TRUE(refused.changed);
        EXPECT_FALSE(refused.ok());
        EXPECT_EQ(QFileInfo::exists(file.path) ? readFile(file.path) : QByteArray(), left) << "nothing written";
    }
    // Another program adds a line while the append syncs, or renames its own file over it.
    const std::function<void(const QString&)> during[] = {changes[0].change, changes[1].change};
    for (const auto& change : during) {
        const LoneFile file(bytes);
        Faults faults;
        faults.calls.fsync = [&, real = faults.calls.fsync, first = true](int fd) mutable {
            if (std::exchange(first, false)) change(file.path);
            return real(fd);
        };
        const DiskWrite appended =
            platform::appendInPlace(file.path, platform::stampFile(file.path), row, QByteArray(), faults.calls);
        ASSERT_TRUE(appended.ok());
        EXPECT_NE(appended.stamp, platform::stampFile(file.path));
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

    // A FIFO, or a link to a device: no file takes its place. (Root could rename over
    // /dev/null itself, so root's device is a node of its own here.)
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString device = QStringLiteral("/dev/null");
    if (::geteuid() == 0) {
        device = dir.filePath("null");
        // Where even root may make no device node, the FIFO alone.
        if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) device.clear();
    }
    const QString deviceLink = dir.filePath("device.log");
    QStringList refused{fifo};
    if (!device.isEmpty()) {
        ASSERT_TRUE(QFile::link(device, deviceLink));
        refused << deviceLink;
    }
    for (const QString& path : refused) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(platform::replaceFileDurably(path, "x").error, "Not a regular file");
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    if (!device.isEmpty()) {
        ASSERT_EQ(::stat(QFile::encodeName(device).constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(QFileInfo(deviceLink).symLinkTarget(), device);
    }
}

namespace {

// Everything in the folder but "." and "..", links and folders included.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool isFolder(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// A write cut short leaves nothing in the folder when the new file has no name while its
// bytes are written.
TEST(DurableFile, TheNewFileHasNoNameWhileItsBytesAreWritten) {
    const LoneFile file("old");
    const QString dir = file.dir.path();
    auto seen = std::make_shared<QList<QStringList>>();
    FileSystemCalls calls = platform::systemFileCalls();
    calls.pwrite = [real = calls.pwrite, seen, dir](int fd, const void* d, size_t s, off_t o) {
        *seen << entriesOf(dir);
        return real(fd, d, s, o);
    };
    calls.fsync = [real = calls.fsync, seen, dir](int fd) {
        if (!isFolder(fd)) *seen << entriesOf(dir);
        return real(fd);
    };
    ASSERT_TRUE(platform::replaceFileDurably(file.path, "new", platform::FileAccess::AsBefore, calls).ok());
    EXPECT_EQ(*seen, QList<QStringList>(2, QStringList{"vexo.log"})) << "at the write and at the sync";
    EXPECT_EQ(readFile(file.path), "new");
}

// Killed at any point of a write (a crash, a power loss), the old file stays whole, and what
// is left beside it is only ever a "<name>.vexo-tmp-XXXXXX" file, which the next start
// removes: none pile up.
TEST(DurableFile, AWriteKilledAtAnyPointLeavesTheOldFileAndNothingTheCleanUpMisses) {
    const QByteArray oldBytes = "the old contents\r\n";
    const QByteArray newBytes = "the new contents, which are longer\r\n";
    const auto killedWhileWriting = [](Faults& f) {
        f.calls.pwrite = [real = f.calls.pwrite](int fd, const void* d, size_t s, off_t o) -> ssize_t {
            real(fd, d, s / 2, o);
            ::raise(SIGKILL);
            return -1;
        };
    };
    const auto killedAtTheSync = [](Faults& f) {
        f.calls.fsync = [](int) {
            ::raise(SIGKILL);
            return -1;
        };
    };
    const struct {
        const char* name;
        const WriteMode& mode;
        std::function<void(Faults&)> kill;
        std::optional<QByteArray> leftOver;  // the bytes of the file left beside it, if any
    } cases[] = {
        {"killed while writing", kWriteModes[0], killedWhileWriting, std::nullopt},
        {"killed at the sync", kWriteModes[0], killedAtTheSync, std::nullopt},
        {"killed between naming the new file and renaming it", kWriteModes[0],
         [](Faults& f) {
             f.calls.linkat = [real = f.calls.linkat](int a, const char* from, int b, const char* to, int flags) {
                 const int linked = real(a, from, b, to, flags);
                 ::raise(SIGKILL);
                 return linked;
             };
         },
         newBytes},
        {"killed while writing a named new file", kWriteModes[1], killedWhileWriting,
         newBytes.left(newBytes.size() / 2)},
        {"killed at the sync of a named new file", kWriteModes[1], killedAtTheSync, newBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoneFile file(oldBytes);
        const QString dir = file.dir.path();
        const testsupport::ChildEnd end = testsupport::inChildProcess([&] {
            Faults faults;
            c.mode.setUp(faults);
            c.kill(faults);
            return QStringList{
                platform::replaceFileDurably(file.path, newBytes, platform::FileAccess::AsBefore, faults.calls).error};
        });
        ASSERT_EQ(end.signal, SIGKILL) << "the write got past the point";
        EXPECT_EQ(readFile(file.path), oldBytes);
        QStringList leftOver = entriesOf(dir);
        leftOver.removeOne("vexo.log");
        if (c.leftOver) {
            ASSERT_EQ(leftOver.size(), 1);
            EXPECT_TRUE(leftOver[0].startsWith("vexo.log.vexo-tmp-")) << leftOver[0];
            EXPECT_EQ(readFile(dir + "/" + leftOver[0]), *c.leftOver);
        } else {
            EXPECT_EQ(leftOver, QStringList());
        }
        EXPECT_EQ(platform::removeLeftOverTemporaryFiles(dir), leftOver);
        EXPECT_EQ(entriesOf(dir), QStringList{"vexo.log"});
    }
}

// The start-up clean-up takes the writer's left-overs and nothing a user could have named
// or put there.
TEST(DurableFile, TheCleanUpRemovesLeftOverNewFilesAndNothingElse) {
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
    enum Kind { File, Folder, Link };
    const struct {
        const char* name;
        Kind kind;
        bool removed;
    } cases[] = {
        {"vexo.log.vexo-tmp-Ab12Cd", File, true},
        {"VEXO.conf.vexo-tmp-zz0099", File, true},
        {".hidden.vexo-tmp-ABCDEF", File, true},
        {"vexo.log", File, false},
        {"vexo.log.backup", File, false},
        {"vexo.log.Ab12Cd", File, false},  // an earlier version's left-over, or the user's own
        {"vexo.log.vexo-tmp-Ab12C", File, false},
        {"vexo.log.vexo-tmp-Ab12Cde", File, false},
        {"vexo.log.vexo-tmp-Ab-2Cd", File, false},
        {"vexo.log.vexo-tmp-Ab12Cé", File, false},
        {".vexo-tmp-Ab12Cd", File, false},
        {"notes.vexo-tmp-Ab12Cd.txt", File, false},
        {"export.vexo-tmp-Ab12Cd", Folder, false},
        {"link.vexo-tmp-Ab12Cd", Link, false},
    };
    // The link leads out of the folder to a file of the same pattern.
    const QString outside = elsewhere.filePath("kept.vexo-tmp-Ab12Cd");
    writeFile(outside, "outside");
    QStringList removed, kept;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        if (c.kind == File) writeFile(path, "left");
        if (c.kind == Folder) writeFile(path + "/inner.vexo-tmp-Ab12Cd", "inside");
        if (c.kind == Link) {
            ASSERT_TRUE(QFile::link(outside, path));
        }
        (c.removed ? removed : kept) << QString::fromUtf8(c.name);
    }
    QStringList said = platform::removeLeftOverTemporaryFiles(dir.path());
    QStringList left = entriesOf(dir.path());
    for (QStringList* names : {&said, &left, &removed, &kept}) names->sort();
    EXPECT_EQ(said, removed);
    EXPECT_EQ(left, kept);
    EXPECT_EQ(readFile(dir.filePath("export.vexo-tmp-Ab12Cd/inner.vexo-tmp-Ab12Cd")), "inside") << "not recursive";
    EXPECT_EQ(readFile(outside), "outside");
    EXPECT_TRUE(QFileInfo(dir.filePath("link.vexo-tmp-Ab12Cd")).isSymLink());
    EXPECT_EQ(platform::removeLeftOverTemporaryFiles(dir.filePath("no such folder")), QStringList());
}

// Without the folder's sync after the rename, the new name may not be on the disk after a
// power loss: the old file, or none, comes back.
TEST(DurableFile, TheFolderIsSyncedAfterTheRename) {
    for (const WriteMode& mode : kWriteModes) {
        SCOPED_TRACE(mode.name);
        const LoneFile file("old");
        Faults faults;
        mode.setUp(faults);
        auto renamed = std::make_shared<bool>(false);
        auto folderSyncsAfter = std::make_shared<int>(0);
        faults.calls.rename = [real = faults.calls.rename, renamed](const char* from, const char* to) {
            *renamed = true;
            return real(from, to);
        };
        faults.calls.fsync = [real = faults.calls.fsync, renamed, folderSyncsAfter](int fd) {
            if (*renamed && isFolder(fd)) ++*folderSyncsAfter;
            return real(fd);
        };
        ASSERT_TRUE(platform::replaceFileDurably(file.path, "new", platform::FileAccess::AsBefore, faults.calls).ok());
        EXPECT_EQ(*folderSyncsAfter, 1);
    }
}

// A file the user made read-only is not replaced, though its folder would let the rename
// through. Root may write anything, so the write runs as a user without privileges.
TEST(DurableFile, AFileTheUserMadeReadOnlyIsNotReplaced) {
    const std::optional<testsupport::User> user = testsupport::unprivilegedUser();
    if (!user) GTEST_SKIP() << "runs as root and cannot become a user without privileges";
    // Where the user can get to it, or the refusal would be the private temporary folder's.
    const std::unique_ptr<QTemporaryDir> dir = testsupport::temporaryDirReachableBy(*user);
    const QString path = dir->filePath("vexo.log");
    writeFile(path, "old");
    for (const QString& entry : {dir->path(), path})
        ASSERT_EQ(::chown(QFile::encodeName(entry).constData(), user->uid, user->gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    const std::optional<QStringList> error = testsupport::asUser(
        *user, {}, [&] { return QStringList{platform::replaceFileDurably(path, "new").error}; });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, QStringList{"Permission denied"});
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(modeOf(path), 0444u);
    EXPECT_EQ(entriesOf(dir->path()), QStringList{"vexo.log"});
}

// A log the user shares with a group (dialout, mode 0640) is still shared after a rewrite;
// whoever may not keep the group still gets the file written.
TEST(DurableFile, AReplacedFileKeepsItsOwnerAndGroupWhereTheSystemAllows) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file another owner and group takes root";
    const std::optional<testsupport::User> user = testsupport::unprivilegedUser();
    if (!user) GTEST_SKIP() << "cannot become a user without privileges";
    const group* dialout = ::getgrnam("dialout");
    const gid_t shared = dialout ? dialout->gr_gid : 20;
    ASSERT_NE(shared, user->gid);
    const struct {
        const char* name;
        bool asUser;  // written as the user (a member of `groups`), otherwise as root
        QList<gid_t> groups;
        platform::FileAccess access;
        uid_t uid;
        gid_t gid;
        mode_t mode;
        uid_t uidAfter;
        gid_t gidAfter;
        mode_t modeAfter;
    } cases[] = {
        {"root writes a user's shared log", false, {}, platform::FileAccess::AsBefore, user->uid, shared, 0640,
         user->uid, shared, 0640},
        {"root writes a user's secret", false, {}, platform::FileAccess::OwnerOnly, user->uid, shared, 0640, user->uid,
         shared, 0600},
        // A change of owner clears them: the permissions go on after it.
        {"set-id bits", false, {}, platform::FileAccess::AsBefore, user->uid, shared, 06750, user->uid, shared, 06750},
        {"a member of the group writes another's file", true, {shared}, platform::FileAccess::AsBefore, 0, shared, 0664,
         user->uid, shared, 0664},
        {"the owner is no member of the group", true, {}, platform::FileAccess::AsBefore, user->uid, shared, 0640,
         user->uid, user->gid, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Where the user can get to it: a private temporary folder is closed to the user.
        const std::unique_ptr<QTemporaryDir> dir = testsupport::temporaryDirReachableBy(*user);
        const QString path = dir->filePath("WSJT.log");
        writeFile(path, "old");
        const QByteArray name = QFile::encodeName(path);
        ASSERT_EQ(::chown(QFile::encodeName(dir->path()).constData(), user->uid, user->gid), 0);
        ASSERT_EQ(::chown(name.constData(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
        const auto write = [&] { return QStringList{platform::replaceFileDurably(path, "new", c.access).error}; };
        const std::optional<QStringList> error =
            c.asUser ? testsupport::asUser(*user, c.groups, write) : std::optional(write());
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, QStringList{QString()});
        EXPECT_EQ(readFile(path), "new");
        struct stat st {};
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        EXPECT_EQ(st.st_uid, c.uidAfter);
        EXPECT_EQ(st.st_gid, c.gidAfter);
        EXPECT_EQ(st.st_mode & 07777, c.modeAfter);
    }
}

// Another program writes the old file up to the moment the new one takes its name: a line
// added, or its own file renamed over it. Told what the old file holds, the replace keeps what
// it finds there instead beside the new file, under a copy's name. Where the file system
// cannot swap two files, the old one gets a second name just before the rename; where it has
// no second names either, it is opened just before: a line added to it is kept then, a file
// renamed over it in that moment is not. A change right after the new file took the name is
// in no copy, and the write's stamp tells it.
TEST(DurableFile, AReplacedFileChangedUntilItLosesItsNameIsKeptBesideIt) {
    const QByteArray oldBytes = "17,3\r\nrow one\r\n";
    const QByteArray newBytes = "17,4\r\nrow one\r\nrow two\r\n";
    const QByteArray line = "another program's line\r\n";
    const QDateTime utc(QDate(2026, 3, 7), QTime(9, 5, 2), Qt::UTC);
    enum class Swap : quint8 { Exchange, SecondName, ReadBefore };
    const struct {
        const char* name;
        Swap swap;
    } swaps[] = {
        {"swapped", Swap::Exchange},
        {"the file system cannot swap", Swap::SecondName},
        {"the file system has neither swaps nor second names", Swap::ReadBefore},
    };
    enum class When : quint8 { Before, After };
    const struct {
        const char* name;
        std::function<void(const QString& path)> change;
        When when;
        bool renames;
    } changes[] = {
        {"nothing", [](const QString&) {}, When::Before, false},
        {"the time alone changed", [](const QString& path) { writeFile(path, readFile(path)); }, When::Before, false},
        {"a line added", [&](const QString& path) { writeFile(path, readFile(path) + line); }, When::Before, false},
        {"an edited file renamed over it",
         [&](const QString& path) {
             writeFile(path + ".new", readFile(path).replace("one", "ONE"));
             ASSERT_EQ(::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()), 0);
         },
         When::Before, true},
        {"a line added right after", [&](const QString& path) { writeFile(path, readFile(path) + line); }, When::After,
         false},
    };
    for (const auto& s : swaps) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(s.name) + ": " + c.name);
            const LoneFile file(oldBytes);
            QByteArray changed;  // what the change left at the name
            Faults faults;
            auto around = [&](const std::function<int()>& takeName) {
                if (c.when == When::Before && changed.isNull()) {
                    c.change(file.path);
                    changed = readFile(file.path);
                }
                const int taken = takeName();
                if (c.when == When::After && taken == 0) c.change(file.path);
                return taken;
            };
            faults.calls.renameat2 = [&, real = faults.calls.renameat2](const char* from, const char* to, unsigned f) {
                if (s.swap != Swap::Exchange) return refuse(EINVAL);
                return around([&] { return real(from, to, f); });
            };
            faults.calls.rename = [&, real = faults.calls.rename](const char* from, const char* to) {
                return around([&] { return real(from, to); });
            };
            if (s.swap == Swap::ReadBefore)
                faults.calls.linkat = [real = faults.calls.linkat](int a, const char* from, int b, const char* to, int f) {
                    // The new file still gets its name through /proc; the old one gets no other.
                    return QByteArray(from).startsWith("/proc/") ? real(a, from, b, to, f) : refuse(EPERM);
                };
            platform::ReplacedFile old{platform::stampFile(file.path), oldBytes,
                                       [&](const QByteArray& found) { return found == oldBytes; },
                                       QStringLiteral(".changed-"), utc};
            const DiskWrite written =
                platform::replaceFileDurably(file.path, newBytes, platform::FileAccess::AsBefore, faults.calls, &old);
            ASSERT_TRUE(written.ok()) << written.error.toStdString();
            EXPECT_TRUE(written.displaced.error.isEmpty()) << written.displaced.error.toStdString();
            const bool lost = c.renames && s.swap != Swap::Exchange;
            const bool kept = changed.contains(line) || (c.renames && !lost);
            const QString copy = file.path + ".changed-20260307-090502";
            EXPECT_EQ(written.displaced.path, kept ? copy : QString());
            if (kept) {
                EXPECT_EQ(readFile(copy), changed);
            }
            QStringList names{"vexo.log"};
            if (kept) names << QFileInfo(copy).fileName();
            EXPECT_EQ(QDir(file.dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), names)
                << "no second name left";
            if (c.when == When::After) {
                EXPECT_EQ(readFile(file.path), newBytes + line);
                EXPECT_NE(written.stamp, platform::stampFile(file.path)) << "the stamp is of the program's own file";
            } else {
                EXPECT_EQ(readFile(file.path), newBytes);
                EXPECT_EQ(written.stamp, platform::stampFile(file.path));
            }
        }
    }
}

// An append goes where the file ends when its bytes are written: a line another program added
// after the file was looked at stays before them, and the next append finds the change; a file
// cut short in that moment gets no gap of NUL bytes.
TEST(DurableFile, AnAppendGoesWhereTheFileEndsWhenItIsWritten) {
    const QByteArray oldBytes = "17,3\r\nrow one\r\n";
    const QByteArray row = "row two\r\n";
    const QByteArray line = "another program's line\r\n";
    const struct {
        const char* name;
        QByteArray head;
        std::function<void(const QString& path)> change;
        QByteArray left;
    } cases[] = {
        {"a line added", "17,4\r\n", [&](const QString& path) { writeFile(path, readFile(path) + line); },
         "17,4\r\nrow one\r\n" + line + row},
        {"cut short", {}, [](const QString& path) { ASSERT_TRUE(QFile::resize(path, 8)); }, "17,3\r\nro" + row},
        {"emptied", {}, [](const QString& path) { ASSERT_TRUE(QFile::resize(path, 0)); }, row},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoneFile file(oldBytes);
        Faults faults;
        faults.calls.pwrite = [&, real = faults.calls.pwrite, first = true](int fd, const void* d, size_t n,
                                                                            off_t at) mutable {
            if (std::exchange(first, false)) c.change(file.path);
            return real(fd, d, n, at);
        };
        const DiskWrite appended =
            platform::appendInPlace(file.path, platform::stampFile(file.path), row, c.head, faults.calls);
        ASSERT_TRUE(appended.ok()) << appended.error.toStdString();
        EXPECT_EQ(readFile(file.path), c.left);
        EXPECT_FALSE(readFile(file.path).contains('\0'));
        EXPECT_TRUE(platform::appendInPlace(file.path, appended.stamp, row, QByteArray()).changed)
            << "the next append finds the change";
    }
}

#include "platform/durable_file.h"

#include "platform/regular_file.h"
#include "platform/services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <string>
#include <windows.h>
#endif

Q_LOGGING_CATEGORY(lcFiles, "vexo.platform.files")

namespace platform {

namespace {

// A link is followed as far as it leads, as the file it names is the one the user means.
// Empty when the links go round in a circle.
QString followLinks(const QString& path) {
    QString current = path;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink()) return current;
        const QString target = info.symLinkTarget();
        if (target.isEmpty()) return current;
        current = target;
    }
    return {};
}

// What comes between a target's name and the random letters of its new file's name: no file
// of the user's is named so, which lets a left-over be told apart from anything else.
const QLatin1String kTemporaryMark(".vexo-tmp-");
constexpr int kRandomLetters = 6;

// The new file's name: beside the target, so the rename stays on one file system, and
// unlikely to meet anything already there (it is created exclusively all the same).
QString temporaryName(const QString& target) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < kRandomLetters; ++i)
        suffix += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))]);
    return target + kTemporaryMark + suffix;
}

bool isTemporaryName(const QString& name) {
    const qsizetype mark = name.size() - kRandomLetters - kTemporaryMark.size();
    if (mark < 1 || !QStringView(name).sliced(mark).startsWith(kTemporaryMark)) return false;
    return std::all_of(name.end() - kRandomLetters, name.end(),
                       [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

// Enough to hold the last line another program adds, or a part of it.
constexpr qint64 kStampTail = 64;

// The last bytes of the file that `was` stamps once `tail` is added at its end and `head`
// written over its first bytes: the program's own, known without reading them back.
QByteArray lastBytesAfterAppend(const FileStamp& was, const QByteArray& tail, const QByteArray& head) {
    const qint64 newSize = was.size + tail.size();
    QByteArray last = (was.tail + tail).right(std::min(kStampTail, newSize));
    const qint64 start = newSize - last.size();
    for (qint64 i = start; i < std::min<qint64>(head.size(), newSize); ++i) last[i - start] = head[i];
    return last;
}

// Makes a copy of `path` under the first free name "<path><mark><yyyyMMdd-HHmmss of utc>",
// "-2", "-3" ... "-1000": `make` is given each name in turn until it does not find it taken.
KeptCopy keepUnderFreeName(const QString& path, const QString& mark, const QDateTime& utc,
                           const std::function<DiskWrite(const QString& copy)>& make) {
    const QString base = path + mark + utc.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n <= 1000; ++n) {
        const QString copy = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        const DiskWrite made = make(copy);
        if (made.nameTaken) continue;
        if (!made.ok()) return {QString(), QStringLiteral("%1: %2").arg(copy, made.error)};
        return {copy, QString()};
    }
    return {QString(), QStringLiteral("every name from %1 to %1-1000 is taken").arg(base)};
}

DiskWrite changedSince() {
    DiskWrite refused{QStringLiteral("it was changed by another program")};
    refused.changed = true;
    return refused;
}

}  // namespace

#ifdef Q_OS_UNIX

namespace {

// The stamp of a file of `size` bytes ending in `tail`, from what the system says of it.
FileStamp stampOf(const struct stat& st, qint64 size, const QByteArray& tail) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.regular = S_ISREG(st.st_mode);
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = size;
#ifdef Q_OS_DARWIN
    const struct timespec& modified = st.st_mtimespec;
#else
    const struct timespec& modified = st.st_mtim;
#endif
    stamp.modifiedNs = qint64(modified.tv_sec) * 1'000'000'000 + qint64(modified.tv_nsec);
    stamp.tail = tail;
    return stamp;
}

// The reason for errno as the system words it.
DiskWrite failed(int error) { return {qt_error_string(error)}; }

// Runs `step` (a read or a write of what is left from a position) until all `size` bytes
// are done: a call may take fewer bytes than offered, or be interrupted by a signal before
// it took any. A call that takes nothing fails with `none`. The error, or 0.
template <class Step>
int transferAll(qint64 size, int none, Step step) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = step(done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return none;
        done += n;
    }
    return 0;
}

int writeAll(const FileSystemCalls& calls, int fd, const QByteArray& bytes, off_t offset) {
    // A regular file that takes nothing has no room for it.
    return transferAll(bytes.size(), ENOSPC, [&](qint64 done) {
        return calls.pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), offset + off_t(done));
    });
}

int readAll(const FileSystemCalls& calls, int fd, QByteArray& bytes, off_t offset) {
    // The file is shorter than it was said to be.
    return transferAll(bytes.size(), EIO, [&](qint64 done) {
        return calls.pread(fd, bytes.data() + done, size_t(bytes.size() - done), offset + off_t(done));
    });
}

int syncFile(const FileSystemCalls& calls, int fd) {
    while (calls.fsync(fd) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

// The stamp of the file open on `fd`: what stampFile() gives for its name while the name is
// this file. The error, or 0.
int stampOpenFile(const FileSystemCalls& calls, int fd, FileStamp& stamp) {
    struct stat st{};
    if (::fstat(fd, &st) != 0) return errno;
    QByteArray tail;
    if (S_ISREG(st.st_mode)) {
        tail.resize(std::min(kStampTail, qint64(st.st_size)));
        if (const int error = readAll(calls, fd, tail, off_t(st.st_size - tail.size()))) return error;
    }
    stamp = stampOf(st, qint64(st.st_size), tail);
    return 0;
}

// The folder's entry for the renamed file is on the disk only once the folder is synced.
// By then the new file is whole under its name either way, so a folder that cannot be
// synced (some file systems refuse) is no failure of the write.
void syncFolder(const FileSystemCalls& calls, const QString& folder) {
    const int fd = calls.open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    syncFile(calls, fd);
    calls.close(fd);
}

// What the new file takes over from the old one.
struct NewFileRules {
    FileAccess access;
    const struct stat* old;  // null: there is no old file
    // What the old file is to hold; null: it is renamed over, whatever it holds.
    const ReplacedFile* expected = nullptr;
};

// The new file while it is written: its descriptor while open, its name once it has one.
struct NewFile {
    int fd = -1;
    QByteArray name;
};

// Gives the new file up: closed, and its name, if it has one, removed.
DiskWrite abandon(const FileSystemCalls& calls, NewFile& file, int error) {
    if (file.fd >= 0) calls.close(file.fd);
    if (!file.name.isEmpty()) ::unlink(file.name.constData());
    return failed(error);
}

// Owner, group and permissions before the first byte: a secret is never readable by others,
// and a replaced file keeps what the user gave it (a log shared with the group dialout stays
// so). The owner is kept only by root; a user who is no member of the old group cannot keep
// that either, which is no failure of the write. The permissions come after: a change of
// owner may clear the set-id bits. Then the bytes, synced. The error, or 0.
int fillNewFile(const FileSystemCalls& calls, int fd, const QByteArray& bytes, const NewFileRules& rules) {
    if (rules.old && calls.fchown(fd, rules.old->st_uid, rules.old->st_gid) != 0)
        calls.fchown(fd, uid_t(-1), rules.old->st_gid);
    if (rules.access == FileAccess::OwnerOnly) {
        struct stat made{};
        if (::fchmod(fd, 0600) != 0) return errno;
        if (::fstat(fd, &made) != 0) return errno;
        if ((made.st_mode & 077) != 0) return EPERM;
    } else if (rules.old && ::fchmod(fd, rules.old->st_mode & 07777) != 0) {
        return errno;
    }
    if (const int error = writeAll(calls, fd, bytes, 0)) return error;
    return syncFile(calls, fd);
}

mode_t createMode(const NewFileRules& rules) { return rules.access == FileAccess::OwnerOnly ? 0600 : 0666; }

#if defined(RENAME_EXCHANGE) && defined(RENAME_NOREPLACE)
constexpr unsigned kExchange = RENAME_EXCHANGE;
constexpr unsigned kNoReplace = RENAME_NOREPLACE;
#else
constexpr unsigned kExchange = 1U << 1;
constexpr unsigned kNoReplace = 1U << 0;
#endif

// The file system (or the kernel) cannot swap or rename without replacing.
bool cannotRenameSo(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// The whole content of the file open on `fd`, which its stamp says is `stamp.size` bytes long
// (a file growing meanwhile is read on to its end). The error, or 0.
int readToEnd(const FileSystemCalls& calls, int fd, QByteArray& bytes, qint64 size) {
    bytes.resize(size);
    if (const int error = readAll(calls, fd, bytes, 0)) return error;
    char more[4096];
    for (;;) {
        const ssize_t n = calls.pread(fd, more, sizeof more, off_t(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        bytes.append(more, n);
    }
}

// The old file, open on `fd`, has just lost its name to the new one: when it is not what the
// caller expects it to hold, and the new bytes would lose something of it, it is kept beside
// the new one under a copy's name. `secondName` is a name it has still (it is then given the
// copy's name as another one, with no byte copied: what the other program goes on writing
// to it is in the copy too), or empty.
void keepDisplaced(const FileSystemCalls& calls, int fd, const QByteArray& secondName, const QString& target,
                   const ReplacedFile& expected, DiskWrite& written) {
    FileStamp found;
    QByteArray bytes;
    if (int error = stampOpenFile(calls, fd, found)) {
        written.displaced.error = qt_error_string(error);
        return;
    }
    if (found == expected.stamp || !found.regular) return;
    if (const int error = readToEnd(calls, fd, bytes, found.size)) {
        written.displaced.error = qt_error_string(error);
        return;
    }
    if (expected.bytes && bytes == *expected.bytes) return;
    if (expected.losesNothing && expected.losesNothing(bytes)) return;
    const KeptCopy kept = keepUnderFreeName(target, expected.mark, expected.utc, [&](const QString& copy) -> DiskWrite {
        const QByteArray copyName = QFile::encodeName(copy);
        if (!secondName.isEmpty()) {
            if (calls.linkat(AT_FDCWD, secondName.constData(), AT_FDCWD, copyName.constData(), 0) == 0) return {};
            if (errno == EEXIST) {
                DiskWrite taken = failed(EEXIST);
                taken.nameTaken = true;
                return taken;
            }
        }
        // No second name, or the file system has no such names: a copy of the bytes read.
        return createFileDurably(copy, bytes, FileAccess::AsBefore, calls);
    });
    written.displaced = {kept.path, kept.error};
}

// The new file, closed and named, takes the target's place.
DiskWrite putInPlace(const FileSystemCalls& calls, NewFile& file, const QString& target, const QByteArray& bytes,
                     const NewFileRules& rules) {
    // Stamped through its own descriptor: once renamed, the name may be another file already.
    struct stat made{};
    if (::fstat(file.fd, &made) != 0) return abandon(calls, file, errno);
    DiskWrite written;
    written.stamp = stampOf(made, bytes.size(), bytes.right(kStampTail));
    const int closed = calls.close(file.fd);
    file.fd = -1;
    // A network file system may report a failed write only when the file is closed.
    if (closed != 0) return abandon(calls, file, errno);
    const QByteArray targetName = QFile::encodeName(target);
    if (!rules.expected) {
        if (calls.rename(file.name.constData(), targetName.constData()) != 0) return abandon(calls, file, errno);
        syncFolder(calls, QFileInfo(target).absolutePath());
        return written;
    }
    // The old file, once the new one has its name: open, and under which name.
    int oldFd = -1;
    QByteArray oldName;
    auto openOld = [&](const QByteArray& name) {
        oldFd = calls.open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
        if (oldFd >= 0) oldName = name;
    };
    bool swapped = false;
    // A few rounds: the old file may be removed, or a new one made, between two tries.
    for (int tries = 0; !swapped && tries < 3; ++tries) {
        if (calls.renameat2(file.name.constData(), targetName.constData(), kExchange) == 0) {
            swapped = true;
            // The new file's temporary name is now the old file's.
            openOld(file.name);
            file.name.clear();
            break;
        }
        if (errno == ENOENT) {
            // No old file: the name is taken only while nobody else has made one.
            if (calls.renameat2(file.name.constData(), targetName.constData(), kNoReplace) == 0) {
                file.name.clear();
                swapped = true;
            } else if (errno != EEXIST && !cannotRenameSo(errno)) {
                return abandon(calls, file, errno);
            } else if (errno != EEXIST) {
                break;
            }
            continue;
        }
        if (!cannotRenameSo(errno)) return abandon(calls, file, errno);
        break;
    }
    if (!swapped) {
        // No swap here: the old file gets a second name of its own just before the rename, so
        // what is added to it up to the rename is still found. Where no file has two names,
        // what it holds is read just before the rename; what comes between is lost.
        for (int tries = 0; oldName.isEmpty() && tries < 100; ++tries) {
            const QByteArray second = QFile::encodeName(temporaryName(target));
            if (calls.linkat(AT_FDCWD, targetName.constData(), AT_FDCWD, second.constData(), 0) == 0) {
                openOld(second);
                if (oldFd < 0) ::unlink(second.constData());
                break;
            }
            if (errno != EEXIST) break;
        }
        if (oldName.isEmpty()) oldFd = calls.open(targetName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
        if (calls.rename(file.name.constData(), targetName.constData()) != 0) {
            const int error = errno;
            if (oldFd >= 0) calls.close(oldFd);
            if (!oldName.isEmpty()) ::unlink(oldName.constData());
            return abandon(calls, file, error);
        }
        file.name.clear();
    }
    if (oldFd >= 0) {
        keepDisplaced(calls, oldFd, oldName, target, *rules.expected, written);
        calls.close(oldFd);
    }
    if (!oldName.isEmpty()) ::unlink(oldName.constData());
    syncFolder(calls, QFileInfo(target).absolutePath());
    return written;
}

// The bytes go to a file without a name (O_TMPFILE), which is named only once it is whole
// and synced: a crash while it is written leaves nothing behind. Nothing when the file
// system or the system cannot do that; the caller then uses a named file.
std::optional<DiskWrite> replaceThroughUnnamedFile(const FileSystemCalls& calls, const QString& target,
                                                   const QByteArray& bytes, const NewFileRules& rules) {
#ifdef O_TMPFILE
    NewFile file;
    file.fd = calls.open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                         O_WRONLY | O_TMPFILE | O_CLOEXEC, createMode(rules));
    if (file.fd < 0) {
        // The file system has no such files (EOPNOTSUPP); a kernel that does not know the
        // flag takes the open for one of a folder (EISDIR) or refuses it (EINVAL).
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return std::nullopt;
        return failed(errno);
    }
    if (const int error = fillNewFile(calls, file.fd, bytes, rules)) return abandon(calls, file, error);
    // Named through /proc with the link followed: naming the descriptor itself
    // (AT_EMPTY_PATH) needs a privilege the program does not have. It stays open until it
    // has its name, as the name in /proc lives only as long as the descriptor.
    const QByteArray descriptor = "/proc/self/fd/" + QByteArray::number(file.fd);
    for (int tries = 0; file.name.isEmpty() && tries < 100; ++tries) {
        const QByteArray name = QFile::encodeName(temporaryName(target));
        if (calls.linkat(AT_FDCWD, descriptor.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            file.name = name;
        } else if (errno == ENOENT) {
            // No /proc mounted: the bytes go to a named file instead.
            calls.close(file.fd);
            return std::nullopt;
        } else if (errno != EEXIST) {
            return abandon(calls, file, errno);
        }
    }
    if (file.name.isEmpty()) return abandon(calls, file, EEXIST);
    return putInPlace(calls, file, target, bytes, rules);
#else
    Q_UNUSED(calls);
    Q_UNUSED(target);
    Q_UNUSED(bytes);
    Q_UNUSED(rules);
    return std::nullopt;
#endif
}

// The bytes go to a file named for this write alone; a crash while it is written leaves it
// behind, for removeLeftOverTemporaryFiles() to find.
DiskWrite replaceThroughNamedFile(const FileSystemCalls& calls, const QString& target, const QByteArray& bytes,
                                  const NewFileRules& rules) {
    NewFile file;
    for (int tries = 0; file.fd < 0 && tries < 100; ++tries) {
        const QByteArray name = QFile::encodeName(temporaryName(target));
        file.fd = calls.open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode(rules));
        if (file.fd >= 0)
            file.name = name;
        else if (errno != EEXIST)
            return failed(errno);
    }
    if (file.fd < 0) return failed(EEXIST);
    if (const int error = fillNewFile(calls, file.fd, bytes, rules)) return abandon(calls, file, error);
    return putInPlace(calls, file, target, bytes, rules);
}

}  // namespace

const FileSystemCalls& systemFileCalls() {
    static const FileSystemCalls calls{
        [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        [](int fd, void* data, size_t size, off_t offset) { return ::pread(fd, data, size, offset); },
        [](int fd, const void* data, size_t size, off_t offset) { return ::pwrite(fd, data, size, offset); },
        [](int fd, off_t size) { return ::ftruncate(fd, size); },
        [](int fd) {
            if (const auto& slow = services().beforeDiskSync) slow();
            return ::fsync(fd);
        },
        [](int fd) { return ::close(fd); },
        [](const char* from, const char* to) { return ::rename(from, to); },
        [](const char* from, const char* to, unsigned flags) {
#if defined(RENAME_EXCHANGE) && defined(RENAME_NOREPLACE)
            return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
#else
            Q_UNUSED(from);
            Q_UNUSED(to);
            Q_UNUSED(flags);
            errno = EINVAL;
            return -1;
#endif
        },
        [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
            return ::linkat(fromFolder, from, toFolder, to, flags);
        },
        [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
    };
    return calls;
}

const FileSystemCalls& fileCalls() {
    const std::shared_ptr<const FileSystemCalls>& chosen = services().fileSystemCalls;
    return chosen ? *chosen : systemFileCalls();
}

DiskWrite replaceFileDurably(const QString& path, const QByteArray& bytes, FileAccess access) {
    return replaceFileDurably(path, bytes, access, fileCalls());
}

DiskWrite replaceFileDurably(const QString& path, const QByteArray& bytes, const ReplacedFile& old) {
    return replaceFileDurably(path, bytes, FileAccess::AsBefore, fileCalls(), &old);
}

DiskWrite replaceFileDurably(const QString& path, const QByteArray& bytes, FileAccess access,
                             const FileSystemCalls& calls, const ReplacedFile* expected) {
    const QString target = followLinks(path);
    if (target.isEmpty()) return failed(ELOOP);
    const QByteArray targetName = QFile::encodeName(target);

    struct stat old{};
    const bool existed = ::stat(targetName.constData(), &old) == 0;
    if (!existed && errno != ENOENT) return failed(errno);
    if (existed) {
        if (S_ISDIR(old.st_mode)) return failed(EISDIR);
        // A device or a pipe would be replaced by a plain file, not written to.
        if (!S_ISREG(old.st_mode)) return {QStringLiteral("Not a regular file")};
        // A file the user made read-only stays as it is.
        if (::access(targetName.constData(), W_OK) != 0) return failed(errno);
    }
    const NewFileRules rules{access, existed ? &old : nullptr, expected};
    if (std::optional<DiskWrite> written = replaceThroughUnnamedFile(calls, target, bytes, rules)) return *written;
    return replaceThroughNamedFile(calls, target, bytes, rules);
}

DiskWrite createFileDurably(const QString& path, const QByteArray& bytes, FileAccess access) {
    return createFileDurably(path, bytes, access, fileCalls());
}

DiskWrite createFileDurably(const QString& path, const QByteArray& bytes, FileAccess access,
                            const FileSystemCalls& calls) {
    const NewFileRules rules{access, nullptr};
    NewFile file;
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL: the name is taken in the same step as the check, and a link of that name is
    // not followed.
    file.fd = calls.open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode(rules));
    if (file.fd < 0) {
        const int error = errno;
        DiskWrite refused = failed(error);
        refused.nameTaken = error == EEXIST;
        return refused;
    }
    file.name = name;
    if (const int error = fillNewFile(calls, file.fd, bytes, rules)) return abandon(calls, file, error);
    const int closed = calls.close(file.fd);
    file.fd = -1;
    if (closed != 0) return abandon(calls, file, errno);
    syncFolder(calls, QFileInfo(path).absolutePath());
    return {};
}

DiskWrite appendInPlace(const QString& path, const FileStamp& was, const QByteArray& tail, const QByteArray& head) {
    return appendInPlace(path, was, tail, head, fileCalls());
}

DiskWrite appendInPlace(const QString& path, const FileStamp& was, const QByteArray& tail, const QByteArray& head,
                        const FileSystemCalls& calls) {
    const QByteArray name = QFile::encodeName(path);
    // Each write of the tail goes where the file ends at that moment, whatever another program
    // did to it since it was looked at (on Linux a positioned write does so too).
    int fd = calls.open(name.constData(), O_RDWR | O_APPEND | O_CLOEXEC, 0);
    // Gone since: not the file the caller left either.
    if (fd < 0) return errno == ENOENT ? changedSince() : failed(errno);
    // Bytes that go over the first ones (the head, the old head put back) go where they are
    // told.
    auto writeInPlace = [&](int onFd, const QByteArray& bytes) {
        const int flags = ::fcntl(onFd, F_GETFL);
        if (flags < 0 || ::fcntl(onFd, F_SETFL, flags & ~O_APPEND) != 0) return errno;
        return writeAll(calls, onFd, bytes, 0);
    };
    // Looked at through the descriptor the bytes go through: the name may have been given to
    // another file since the caller looked, and a file grown since holds another program's
    // line where the new bytes would go.
    FileStamp found;
    if (const int error = stampOpenFile(calls, fd, found)) {
        calls.close(fd);
        return failed(error);
    }
    if (found != was) {
        calls.close(fd);
        return changedSince();
    }
    const qint64 size = was.size;
    // The first bytes as they are, to be put back if the new ones do not reach the disk.
    QByteArray oldHead(head.size(), '\0');
    if (const int error = readAll(calls, fd, oldHead, 0)) {
        calls.close(fd);
        return failed(error);
    }
    // Puts the file back as it was: its old first bytes, its old length, synced. Whatever
    // was written cannot be trusted, so the old bytes go back even where the new ones were
    // not started.
    // A file another program cut shorter meanwhile is not made longer: that would fill it
    // with NUL bytes up to the old size.
    auto restore = [&](int restoreFd) {
        writeInPlace(restoreFd, oldHead);
        struct stat now{};
        if (::fstat(restoreFd, &now) != 0 || now.st_size > off_t(size))
            while (calls.ftruncate(restoreFd, off_t(size)) != 0 && errno == EINTR) {}
        syncFile(calls, restoreFd);
    };
    auto fail = [&](int error) {
        restore(fd);
        calls.close(fd);
        return failed(error);
    };
    if (const int error = writeAll(calls, fd, tail, off_t(size))) return fail(error);
    if (const int error = syncFile(calls, fd)) return fail(error);
    // Nothing to write over the first bytes (WSJT.log's lines): a second sync would only
    // wait for the disk once more, which a slow one makes long.
    if (!head.isEmpty()) {
        if (const int error = writeInPlace(fd, head)) return fail(error);
        if (const int error = syncFile(calls, fd)) return fail(error);
    }
    // The time this write gave the file is known only from its own descriptor; its size and
    // last bytes are the ones written, whatever another program added after them meanwhile.
    struct stat written{};
    if (::fstat(fd, &written) != 0) return fail(errno);
    DiskWrite done;
    done.stamp = stampOf(written, size + tail.size(), lastBytesAfterAppend(was, tail, head));
    if (calls.close(fd) != 0) {
        const int error = errno;
        fd = calls.open(name.constData(), O_RDWR | O_CLOEXEC, 0);
        if (fd >= 0) {
            restore(fd);
            calls.close(fd);
        }
        return failed(error);
    }
    return done;
}

#elif defined(Q_OS_WIN)

namespace {

DiskWrite failed(DWORD error) { return {qt_error_string(int(error))}; }

std::wstring nativeName(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

BOOL syncToDisk(HANDLE file) {
    if (const auto& slow = services().beforeDiskSync) slow();
    return FlushFileBuffers(file);
}

DWORD writeAll(HANDLE file, const QByteArray& bytes, qint64 offset) {
    LARGE_INTEGER at;
    at.QuadPart = offset;
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return GetLastError();
    qint64 done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        const DWORD chunk = DWORD(std::min<qint64>(bytes.size() - done, 1 << 30));
        if (!WriteFile(file, bytes.constData() + done, chunk, &n, nullptr)) return GetLastError();
        if (n == 0) return ERROR_DISK_FULL;
        done += n;
    }
    return ERROR_SUCCESS;
}

// The stamp stampFile() gives the file written through `file`, which holds `size` bytes ending
// in `tail`: its time is known only from its own handle, as the name may be another file's.
FileStamp stampWritten(HANDLE file, qint64 size, const QByteArray& tail) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.regular = true;
    stamp.size = size;
    stamp.tail = tail;
    FILETIME written{};
    if (GetFileTime(file, nullptr, nullptr, &written)) {
        ULARGE_INTEGER ticks;
        ticks.LowPart = written.dwLowDateTime;
        ticks.HighPart = written.dwHighDateTime;
        // Ticks of 100 ns since 1601; stampFile() has whole milliseconds since 1970.
        stamp.modifiedNs = (qint64(ticks.QuadPart / 10000) - 11644473600000LL) * 1'000'000;
    }
    return stamp;
}

}  // namespace

DiskWrite replaceFileDurably(const QString& path, const QByteArray& bytes, FileAccess) {
    // Files under the user's profile are private to the user by the folder's own rights.
    const QString target = followLinks(path);
    if (target.isEmpty()) return failed(ERROR_CANT_RESOLVE_FILENAME);
    const QFileInfo old(target);
    if (old.isDir()) return failed(ERROR_DIRECTORY);
    if (old.exists() && !old.isWritable()) return failed(ERROR_ACCESS_DENIED);

    QString tempName;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int tries = 0; file == INVALID_HANDLE_VALUE && tries < 100; ++tries) {
        tempName = temporaryName(target);
        file = CreateFileW(nativeName(tempName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return failed(GetLastError());
    }
    if (file == INVALID_HANDLE_VALUE) return failed(ERROR_FILE_EXISTS);
    auto abandon = [&](DWORD error) {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        DeleteFileW(nativeName(tempName).c_str());
        return failed(error);
    };
    if (const DWORD error = writeAll(file, bytes, 0)) return abandon(error);
    if (!syncToDisk(file)) return abandon(GetLastError());
    DiskWrite done;
    done.stamp = stampWritten(file, bytes.size(), bytes.right(kStampTail));
    const BOOL closed = CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    if (!closed) return abandon(GetLastError());
    if (!MoveFileExW(nativeName(tempName).c_str(), nativeName(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return abandon(GetLastError());
    return done;
}

DiskWrite replaceFileDurably(const QString& path, const QByteArray& bytes, const ReplacedFile&) {
    return replaceFileDurably(path, bytes, FileAccess::AsBefore);
}

DiskWrite appendInPlace(const QString& path, const FileStamp& was, const QByteArray& tail, const QByteArray& head) {
    const qint64 size = was.size;
    HANDLE file = CreateFileW(nativeName(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? changedSince() : failed(error);
    }
    // The open shares no writing: once the length checks out, nobody adds to it meanwhile.
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(file, &length) || length.QuadPart != size || stampFile(path) != was) {
        CloseHandle(file);
        return changedSince();
    }
    QByteArray oldHead(head.size(), '\0');
    DWORD got = 0;
    if (!ReadFile(file, oldHead.data(), DWORD(oldHead.size()), &got, nullptr) || got != DWORD(oldHead.size())) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        return failed(error ? error : ERROR_HANDLE_EOF);
    }
    auto fail = [&](DWORD error) {
        writeAll(file, oldHead, 0);
        LARGE_INTEGER at;
        at.QuadPart = size;
        if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) SetEndOfFile(file);
        syncToDisk(file);
        CloseHandle(file);
        return failed(error);
    };
    if (const DWORD error = writeAll(file, tail, size)) return fail(error);
    if (!syncToDisk(file)) return fail(GetLastError());
    if (!head.isEmpty()) {
        if (const DWORD error = writeAll(file, head, 0)) return fail(error);
        if (!syncToDisk(file)) return fail(GetLastError());
    }
    DiskWrite done;
    done.stamp = stampWritten(file, size + tail.size(), lastBytesAfterAppend(was, tail, head));
    CloseHandle(file);
    return done;
}

#endif

namespace {

// A new file under `path`, or nameTaken when that name is taken.
DiskWrite createCopy(const QString& path, const QByteArray& bytes, FileAccess access) {
#ifdef Q_OS_UNIX
    return createFileDurably(path, bytes, access);
#else
    Q_UNUSED(access);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        DiskWrite refused{file.errorString()};
        refused.nameTaken = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
        return refused;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const DiskWrite written{file.errorString()};
        file.close();
        file.remove();
        return written;
    }
    file.close();
    return {};
#endif
}

}  // namespace

FileStamp stampFile(const QString& path) {
    FileStamp stamp;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat st{};
    if (::stat(name.constData(), &st) != 0) return stamp;
    stamp = stampOf(st, qint64(st.st_size), {});
    if (!stamp.regular || stamp.size == 0) return stamp;
    // Without waiting: a pipe put in the file's place since would hold the open up.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return stamp;
    FileStamp opened;
    if (stampOpenFile(systemFileCalls(), fd, opened) == 0 && opened.device == stamp.device &&
        opened.inode == stamp.inode && opened.size == stamp.size)
        stamp.tail = opened.tail;
    ::close(fd);
#else
    const QFileInfo info(path);
    if (!info.exists()) return stamp;
    stamp.exists = true;
    stamp.regular = info.isFile();
    stamp.size = info.size();
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1'000'000;
    QFile file(path);
    if (stamp.regular && file.open(QIODevice::ReadOnly) && file.seek(std::max<qint64>(0, stamp.size - kStampTail)))
        stamp.tail = file.read(kStampTail);
#endif
    return stamp;
}

StampedBytes readStamped(const QString& path) {
    StampedBytes read;
    QFile file;
    if (const FileOpening opened = openRegularFile(file, path); !opened.ok()) {
        read.error = opened.error;
        return read;
    }
#ifdef Q_OS_UNIX
    if (const int error = stampOpenFile(systemFileCalls(), file.handle(), read.stamp)) {
        read.error = qt_error_string(error);
        return read;
    }
#else
    read.stamp = stampFile(path);
#endif
    read.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) read.error = file.errorString();
    return read;
}

KeptCopy keepCopyBeside(const QString& path, const QString& mark, const QByteArray& bytes, const QDateTime& utc,
                        FileAccess access) {
    return keepUnderFreeName(path, mark, utc, [&](const QString& copy) { return createCopy(copy, bytes, access); });
}

QStringList removeLeftOverTemporaryFiles(const QString& folder) {
    QStringList removed;
    // Links are not listed: the file a link leads to may be anywhere, and is nobody's
    // left-over.
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!isTemporaryName(name)) continue;
        const QString path = dir.filePath(name);
        if (QFile::remove(path)) {
            removed << name;
            qCInfo(lcFiles) << "Removed" << path << "left by a write that was cut short";
        } else {
            qCWarning(lcFiles) << "Could not remove" << path << "left by a write that was cut short";
        }
    }
    return removed;
}

}  // namespace platform

#include "platform/durable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <algorithm>
#include <string>
#include <windows.h>
#endif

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

// The new file's name: beside the target, so the rename stays on one file system, and
// unlikely to meet anything already there (it is created exclusively all the same).
QString temporaryName(const QString& target) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i) suffix += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))]);
    return target + QLatin1Char('.') + suffix;
}

}  // namespace

#ifdef Q_OS_UNIX

namespace {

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

// The folder's entry for the renamed file is on the disk only once the folder is synced.
// By then the new file is whole under its name either way, so a folder that cannot be
// synced (some file systems refuse) is no failure of the write.
void syncFolder(const FileSystemCalls& calls, const QString& folder) {
    const int fd = calls.open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    syncFile(calls, fd);
    calls.close(fd);
}

}  // namespace

const FileSystemCalls& systemFileCalls() {
    static const FileSystemCalls calls{
        [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        [](int fd, void* data, size_t size, off_t offset) { return ::pread(fd, data, size, offset); },
        [](int fd, const void* data, size_t size, off_t offset) { return ::pwrite(fd, data, size, offset); },
        [](int fd, off_t size) { return ::ftruncate(fd, size); },
        [](int fd) { return ::fsync(fd); },
        [](int fd) { return ::close(fd); },
        [](const char* from, const char* to) { return ::rename(from, to); },
    };
    return calls;
}

DiskWrite replaceFileDurably(const QString& path, const QByteArray& bytes, FileAccess access) {
    return replaceFileDurably(path, bytes, access, systemFileCalls());
}

DiskWrite replaceFileDurably(const QString& path, const QByteArray& bytes, FileAccess access,
                             const FileSystemCalls& calls) {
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

    const mode_t createMode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    QByteArray tempName;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        tempName = QFile::encodeName(temporaryName(target));
        fd = calls.open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd < 0 && errno != EEXIST) return failed(errno);
    }
    if (fd < 0) return failed(EEXIST);

    auto abandon = [&](int error) {
        if (fd >= 0) calls.close(fd);
        ::unlink(tempName.constData());
        return failed(error);
    };
    // Permissions before the first byte: a secret is never readable by others, and a
    // replaced file keeps the permissions the user gave it.
    if (access == FileAccess::OwnerOnly) {
        struct stat made{};
        if (::fchmod(fd, 0600) != 0) return abandon(errno);
        if (::fstat(fd, &made) != 0) return abandon(errno);
        if ((made.st_mode & 077) != 0) return abandon(EPERM);
    } else if (existed && ::fchmod(fd, old.st_mode & 07777) != 0) {
        return abandon(errno);
    }

    if (const int error = writeAll(calls, fd, bytes, 0)) return abandon(error);
    if (const int error = syncFile(calls, fd)) return abandon(error);
    const int closed = calls.close(fd);
    fd = -1;
    // A network file system may report a failed write only when the file is closed.
    if (closed != 0) return abandon(errno);
    if (calls.rename(tempName.constData(), targetName.constData()) != 0) return abandon(errno);
    syncFolder(calls, QFileInfo(target).absolutePath());
    return {};
}

DiskWrite appendInPlace(const QString& path, qint64 size, const QByteArray& tail, const QByteArray& head) {
    return appendInPlace(path, size, tail, head, systemFileCalls());
}

DiskWrite appendInPlace(const QString& path, qint64 size, const QByteArray& tail, const QByteArray& head,
                        const FileSystemCalls& calls) {
    const QByteArray name = QFile::encodeName(path);
    int fd = calls.open(name.constData(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) return failed(errno);
    // The first bytes as they are, to be put back if the new ones do not reach the disk.
    QByteArray oldHead(head.size(), '\0');
    if (const int error = readAll(calls, fd, oldHead, 0)) {
        calls.close(fd);
        return failed(error);
    }
    // Puts the file back as it was: its old first bytes, its old length, synced. Whatever
    // was written cannot be trusted, so the old bytes go back even where the new ones were
    // not started.
    auto restore = [&](int restoreFd) {
        writeAll(calls, restoreFd, oldHead, 0);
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
    if (const int error = writeAll(calls, fd, head, 0)) return fail(error);
    if (const int error = syncFile(calls, fd)) return fail(error);
    if (calls.close(fd) != 0) {
        const int error = errno;
        fd = calls.open(name.constData(), O_RDWR | O_CLOEXEC, 0);
        if (fd >= 0) {
            restore(fd);
            calls.close(fd);
        }
        return failed(error);
    }
    return {};
}

#elif defined(Q_OS_WIN)

namespace {

DiskWrite failed(DWORD error) { return {qt_error_string(int(error))}; }

std::wstring nativeName(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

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
    if (!FlushFileBuffers(file)) return abandon(GetLastError());
    const BOOL closed = CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    if (!closed) return abandon(GetLastError());
    if (!MoveFileExW(nativeName(tempName).c_str(), nativeName(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return abandon(GetLastError());
    return {};
}

DiskWrite appendInPlace(const QString& path, qint64 size, const QByteArray& tail, const QByteArray& head) {
    HANDLE file = CreateFileW(nativeName(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failed(GetLastError());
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
        FlushFileBuffers(file);
        CloseHandle(file);
        return failed(error);
    };
    if (const DWORD error = writeAll(file, tail, size)) return fail(error);
    if (!FlushFileBuffers(file)) return fail(GetLastError());
    if (const DWORD error = writeAll(file, head, 0)) return fail(error);
    if (!FlushFileBuffers(file)) return fail(GetLastError());
    CloseHandle(file);
    return {};
}

#endif

}  // namespace platform

#include "platform/regular_file.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef Q_OS_UNIX

namespace {

QString notRegular(const QString& path, mode_t mode) {
    // As the system says it for a folder, which the writers refuse with the same words.
    if (S_ISDIR(mode)) return qt_error_string(EISDIR);
    const char* kind = S_ISFIFO(mode)  ? "a FIFO"
                       : S_ISCHR(mode) ? "a character device"
                       : S_ISBLK(mode) ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "no file";
    QString text = QStringLiteral("Not a regular file (%1").arg(QLatin1String(kind));
    // A link to /dev/zero is told by where it leads.
    if (const QFileInfo info(path); info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty()) text += QStringLiteral(", %1").arg(target);
    }
    return text + QLatin1Char(')');
}

}  // namespace

FileOpening openRegularFile(QFile& file, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        const int error = errno;
        // ENOTDIR: a file where a folder should be, which a write would fail on too.
        return {qt_error_string(error), error == ENOENT};
    }
    if (!S_ISREG(st.st_mode)) return {notRegular(path, st.st_mode)};
    int fd;
    while ((fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) < 0 && errno == EINTR) {}
    if (fd < 0) {
        const int error = errno;
        return {qt_error_string(error), error == ENOENT};
    }
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return {qt_error_string(error)};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return {notRegular(path, st.st_mode)};
    }
    // A regular file never waits: the flag only mattered for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {file.errorString()};
    }
    return {};
}

#else

FileOpening openRegularFile(QFile& file, const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {QStringLiteral("No such file or directory"), true};
    if (info.isDir()) return {QStringLiteral("Is a directory")};
    if (!info.isFile()) return {QStringLiteral("Not a regular file")};
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) return {file.errorString()};
    return {};
}

#endif

}  // namespace platform

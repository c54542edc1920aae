/*
 * Sets RLIMIT_FSIZE for the calling process or a forked one, and gives a child a folder on a small
 * tmpfs filled to the last byte in its own user and mount namespace; each body runs through
 * inChildProcess, so neither the limit nor the mount reaches the test runner.
 */
#include "support/file_size_limit.h"

#include "support/child_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

namespace {

// One write of the whole text to an existing file; false when it cannot be opened or not every
// byte goes in.
bool writeText(const char* path, const QByteArray& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

QString systemError(const char* step) { return QStringLiteral("%1: %2").arg(QLatin1String(step), qt_error_string(errno)); }

// Makes `folder` a full file system of its own in this (single-threaded, forked) process;
// why not, when the system refuses a step.
QString fillFolder(const QString& folder) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // The new user namespace lets this process mount, without root, in the mount namespace made
    // with it.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return systemError("unshare");
    // The same user inside as outside, so the files keep their owner.
    if (!writeText("/proc/self/setgroups", "deny") ||
        !writeText("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1") ||
        !writeText("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
        return systemError("id maps");
    // Makes every mount private, so the tmpfs below stays in this child and the runner still sees
    // the real folder.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return systemError("private mounts");
    const QDir dir(folder);
    // The files are read before the mount, since the tmpfs mounted over the folder hides them.
    QList<std::pair<QString, QByteArray>> files;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read ") + f.fileName();
        files.append({name, f.readAll()});
    }
    const QByteArray path = QFile::encodeName(folder);
    if (::mount("tmpfs", path.constData(), "tmpfs", 0, "size=1m,mode=0755") != 0) return systemError("mount");
    for (const auto& [name, bytes] : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QStringLiteral("cannot copy ") + name;
    }
    // Every byte left taken by a file of the test's.
    QFile filler(dir.filePath(QStringLiteral(".filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return QStringLiteral("no filler");
    const QByteArray block(4096, 'x');
    // Whole blocks first, then single bytes until even one fails; Unbuffered sends each write
    // straight to the file system.
    while (filler.write(block) > 0) {}
    const QByteArray one(1, 'x');
    while (filler.write(one) > 0) {}
    return {};
}

}  // namespace

void applyFileSizeLimit(qint64 limitBytes, PastTheLimit past) {
    ::signal(SIGXFSZ, past == PastTheLimit::WriteFails ? SIG_IGN : SIG_DFL);
    // The hard limit stays, so that a body can free the space again.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered; the hard limit stays, so liftFileSizeLimit can raise it
    // back.
    limit.rlim_cur = rlim_t(limitBytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

std::optional<QStringList> underFileSizeLimit(qint64 limitBytes, const std::function<QStringList()>& body) {
    // The lambda takes `body` and `limitBytes` by reference; inChildProcess waits for the child,
    // so they outlive it.
    return inChildProcess([&] {
               applyFileSizeLimit(limitBytes);
               return body();
           })
        .answer;
}

void liftFileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Back up to the hard limit, which applyFileSizeLimit left as it was.
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

void limitFileSize(QProcess& process, qint64 limitBytes) {
    // The modifier runs in the forked child before the program starts, so only that program is
    // limited.
    process.setChildProcessModifier([limitBytes] { applyFileSizeLimit(limitBytes); });
}

std::optional<QStringList> withFolderOnAFullDisk(const QString& folder, const std::function<QStringList()>& body) {
    return inChildProcess([&] {
               const QString refused = fillFolder(folder);
               // The body runs only when the folder was filled; otherwise the answer is the
               // refusal after "unsupported: ".
               return refused.isEmpty() ? body() : QStringList{QStringLiteral("unsupported: ") + refused};
           })
        .answer;
}

}  // namespace testsupport

#include "support/file_size_limit.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

void applyLimit(qint64 limitBytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The hard limit stays, so that the body can free the space again.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(limitBytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Runs `prepare`, then `body`, in a fork of the test process; the body's answer, or the
// text `prepare` failed with as "unsupported: <text>".
std::optional<QStringList> inChildProcess(const std::function<QString()>& prepare,
                                          const std::function<QStringList()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        QByteArray answer;
        try {
            const QString refused = prepare();
            QDataStream out(&answer, QIODevice::WriteOnly);
            out << (refused.isEmpty() ? body() : QStringList{QStringLiteral("unsupported: ") + refused});
        } catch (...) {
            // Never back into the test runner: the child would go on with the other tests.
            ::_exit(3);
        }
        for (qsizetype done = 0; done < answer.size();) {
            const ssize_t n = ::write(fds[1], answer.constData() + done, size_t(answer.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ::_exit(2);
            done += n;
        }
        // Nothing of the test process's own clean-up runs here: it is the parent's.
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray answer;
    QElapsedTimer waited;
    waited.start();
    bool finished = false;
    while (!finished && waited.elapsed() < 60000) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) finished = true;
        else answer.append(buffer, n);
    }
    ::close(fds[0]);
    if (!finished) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    QStringList result;
    QDataStream in(answer);
    in >> result;
    return result;
}

bool writeText(const char* path, const QByteArray& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

QString systemError(const char* step) { return QStringLiteral("%1: %2").arg(QLatin1String(step), qt_error_string(errno)); }

// Makes `folder` a full file system of its own in this (single-threaded, forked) process.
QString fillFolder(const QString& folder) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return systemError("unshare");
    // The same user inside as outside, so the files keep their owner.
    if (!writeText("/proc/self/setgroups", "deny") ||
        !writeText("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1") ||
        !writeText("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
        return systemError("id maps");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return systemError("private mounts");
    const QDir dir(folder);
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
    while (filler.write(block) > 0) {}
    QByteArray one(1, 'x');
    while (filler.write(one) > 0) {}
    return {};
}

}  // namespace

std::optional<QStringList> underFileSizeLimit(qint64 limitBytes, const std::function<QStringList()>& body) {
    return inChildProcess(
        [limitBytes] {
            applyLimit(limitBytes);
            return QString();
        },
        body);
}

void liftFileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

std::optional<QStringList> withFolderOnAFullDisk(const QString& folder, const std::function<QStringList()>& body) {
    return inChildProcess([folder] { return fillFolder(folder); }, body);
}

void limitFileSize(QProcess& process, qint64 limitBytes) {
    process.setChildProcessModifier([limitBytes] { applyLimit(limitBytes); });
}

}  // namespace testsupport

#include "support/child_process.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

// Takes `user`'s identity for good (the saved ids too), in `groups` only besides its own.
bool become(const User& user, const QList<gid_t>& groups) {
    const std::vector<gid_t> list(groups.begin(), groups.end());
    return ::setgroups(list.size(), list.data()) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0;
}

}  // namespace

ChildEnd inChildProcess(const std::function<QStringList()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        ::close(fds[0]);
        QByteArray answer;
        try {
            QDataStream out(&answer, QIODevice::WriteOnly);
            out << body();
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
    ChildEnd end;
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    if (finished && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        QStringList result;
        QDataStream in(answer);
        in >> result;
        end.answer = result;
    }
    return end;
}

std::optional<User> unprivilegedUser() {
    if (::geteuid() != 0) return User{::geteuid(), ::getegid()};
    const passwd* nobody = ::getpwnam("nobody");
    const User user = nobody && nobody->pw_uid != 0 ? User{nobody->pw_uid, nobody->pw_gid} : User{65534, 65534};
    // A container may map no id but root's.
    const ChildEnd tried = inChildProcess([&] { return become(user, {}) ? QStringList{} : QStringList{"no"}; });
    if (tried.answer != QStringList{}) return std::nullopt;
    return user;
}

std::optional<QStringList> asUser(const User& user, const QList<gid_t>& groups,
                                  const std::function<QStringList()>& body) {
    if (::geteuid() != 0) return body();
    return inChildProcess([&] {
               if (!become(user, groups)) ::_exit(3);
               return body();
           })
        .answer;
}

bool canReach(const User& user, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    return asUser(user, {}, [&] { return QStringList{::access(name.constData(), X_OK) == 0 ? "yes" : "no"}; }) ==
           QStringList{"yes"};
}

std::unique_ptr<QTemporaryDir> temporaryDirReachableBy(const User& user) {
    for (const QString& base : {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QStringLiteral("/dev/shm")}) {
        auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/vexo-test-XXXXXX"));
        if (dir->isValid() && ::chmod(QFile::encodeName(dir->path()).constData(), 0755) == 0 && canReach(user, dir->path()))
            return dir;
    }
    return std::make_unique<QTemporaryDir>();
}

}  // namespace testsupport

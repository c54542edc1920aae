#include "support/file_size_limit.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

void applyFileSizeLimit(qint64 limitBytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

std::optional<QStringList> underFileSizeLimit(qint64 limitBytes, const std::function<QStringList()>& body) {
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
        applyFileSizeLimit(limitBytes);
        QByteArray answer;
        {
            QDataStream out(&answer, QIODevice::WriteOnly);
            out << body();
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

void limitFileSize(QProcess& process, qint64 limitBytes) {
    process.setChildProcessModifier([limitBytes] { applyFileSizeLimit(limitBytes); });
}

}  // namespace testsupport

#include "support/file_size_limit.h"

#include "support/child_process.h"

#include <QProcess>
#include <csignal>
#include <sys/resource.h>

namespace testsupport {

void applyFileSizeLimit(qint64 limitBytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

std::optional<QStringList> underFileSizeLimit(qint64 limitBytes, const std::function<QStringList()>& body) {
    return inChildProcess([&] {
               applyFileSizeLimit(limitBytes);
               return body();
           })
        .answer;
}

void limitFileSize(QProcess& process, qint64 limitBytes) {
    process.setChildProcessModifier([limitBytes] { applyFileSizeLimit(limitBytes); });
}

}  // namespace testsupport

#include "support/file_size_limit.h"

#include "support/child_process.h"

#include <QProcess>
#include <csignal>
#include <sys/resource.h>

namespace testsupport {

namespace {

void applyLimit(qint64 limitBytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

std::optional<QStringList> underFileSizeLimit(qint64 limitBytes, const std::function<QStringList()>& body) {
    return inChildProcess([&] {
               applyLimit(limitBytes);
               return body();
           })
        .answer;
}

void limitFileSize(QProcess& process, qint64 limitBytes) {
    process.setChildProcessModifier([limitBytes] { applyLimit(limitBytes); });
}

}  // namespace testsupport

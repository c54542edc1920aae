#pragma once

// A full disk without root: a process whose files may not grow past a size limit
// (RLIMIT_FSIZE, with SIGXFSZ ignored) gets EFBIG from the write that would pass it, as a
// full disk gives ENOSPC: the write takes what fits and fails for the rest. The limit is set
// in a child process only, so the test runner itself writes freely.

#include <QStringList>
#include <functional>
#include <optional>

class QProcess;

namespace testsupport {

// Runs `body` in a fork of the test process under the limit and returns what it returned;
// nothing when the child did not finish (within a minute) and exit normally. The body runs
// on copies of everything (the window included): only its files and its answer come back.
std::optional<QStringList> underFileSizeLimit(qint64 limitBytes, const std::function<QStringList()>& body);

// The program started by `process` runs under the limit.
void limitFileSize(QProcess& process, qint64 limitBytes);

// Puts the calling process under the limit: for a forked child before it runs the program.
// Async-signal-safe.
void applyFileSizeLimit(qint64 limitBytes);

}  // namespace testsupport

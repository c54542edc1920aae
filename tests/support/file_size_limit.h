#pragma once

// A full disk without root: a process whose files may not grow past a size limit
// (RLIMIT_FSIZE, with SIGXFSZ ignored) gets EFBIG from the write that would pass it, as a
// full disk gives ENOSPC: the write takes what fits and fails for the rest. The limit is set
// in a child process only, so the test runner itself writes freely.

#include <QStringList>
#include <functional>
#include <optional>

class QProcess;
class QString;

namespace testsupport {

// Runs `body` in a fork of the test process under the limit and returns what it returned;
// nothing when the child did not finish (within a minute) and exit normally. The body runs
// on copies of everything (the window included): only its files and its answer come back.
std::optional<QStringList> underFileSizeLimit(qint64 limitBytes, const std::function<QStringList()>& body);
// Inside such a body: the space is freed, files may grow again.
void liftFileSizeLimit();

// The program started by `process` runs under the limit.
void limitFileSize(QProcess& process, qint64 limitBytes);

// What a write past the limit raises besides its EFBIG: SIGXFSZ, which the tests that want
// only the failed write ignore; a shell's `ulimit -f` leaves it to end the process.
enum class PastTheLimit { WriteFails, SignalAsUnderAShell };

// Puts the calling process under the limit: for a forked child before it runs the program.
// The hard limit stays as it was. Async-signal-safe.
void applyFileSizeLimit(qint64 limitBytes, PastTheLimit past = PastTheLimit::WriteFails);

// One file system full while the others have room: `body` runs in a fork of the test process
// in which `folder` is a small file system of its own (in a user and mount namespace of the
// child's), holding the folder's files and no free byte. Only the body's answer comes back;
// what it wrote to `folder` stays in the child. A first item "unsupported: <why>" when the
// system allows no such namespace; nothing when the child failed.
std::optional<QStringList> withFolderOnAFullDisk(const QString& folder, const std::function<QStringList()>& body);

}  // namespace testsupport

#pragma once

// A body run in a fork of the test process, for what the test process itself may not do:
// live under a file size limit, be another user, die at a chosen point. The body runs on
// copies of everything (the window included): only its files and its answer come back.

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

class QTemporaryDir;

namespace testsupport {

struct ChildEnd {
    // What the body returned, when the child got to its end and exited normally.
    std::optional<QStringList> answer;
    // The signal that ended the child; 0 when none did.
    int signal = 0;
    // The child's exit code, when it ended by itself; -1 when a signal ended it.
    int exitCode = -1;
};

// Runs `body` in a child and waits for it, a minute at most (then it is killed).
ChildEnd inChildProcess(const std::function<QStringList()>& body);

struct User {
    uid_t uid;
    gid_t gid;
};

// A user without privileges for whom access() and the permissions mean what they say: the
// test's own where it does not run as root; where it does, nobody (65534) if a child can
// become it. Nothing otherwise.
std::optional<User> unprivilegedUser();

// Runs `body` as `user`, member of `groups` besides its own group: in a child that takes that
// identity where the test runs as root, otherwise directly (the test's own user then, and
// `groups` must be among its own). Nothing when the child did not end normally.
std::optional<QStringList> asUser(const User& user, const QList<gid_t>& groups,
                                  const std::function<QStringList()>& body);

// Whether `user` can search the folder at `path` and every folder above it.
bool canReach(const User& user, const QString& path);

// A new temporary folder, readable and searchable by all and writable by its owner, that
// `user` can reach: in the temporary folder where that user can get there, otherwise in the
// first of /tmp, /var/tmp and /dev/shm that it can. A private temporary folder (mode 0700,
// as TMPDIR often is) is closed to every other user. Where none can be reached, one in the
// temporary folder all the same, and the test fails on it visibly.
std::unique_ptr<QTemporaryDir> temporaryDirReachableBy(const User& user);

}  // namespace testsupport

#pragma once

#include <QString>
#include <sys/types.h>

namespace testsupport {

// Another process that holds a folder locked (flock(), as the program holds its profile)
// until release(). With `leaderEnds` its first thread ends at once and only a second one
// holds on, as in a copy whose threads end one after the other after a kill: the process is
// then listed as a zombie while it still holds the lock.
class LockHolder {
public:
    LockHolder(const QString& folder, bool leaderEnds);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holding() const { return m_holding; }
    pid_t pid() const { return m_pid; }
    QString statPath() const;
    // The holder ends, and with it its lock.
    void release();

private:
    static void* waitForRelease(void* fd);
    pid_t m_pid = -1;
    int m_release[2] = {-1, -1};
    bool m_holding = false;
};

}  // namespace testsupport

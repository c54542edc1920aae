#pragma once

#include "support/file_size_limit.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <utility>

class QTemporaryDir;

namespace testsupport {

class PtyPair;

// The program started as a process, offscreen, on a profile (settings and data folders) of
// its own in a temporary folder; a second copy may be started on the same profile.
class Program {
public:
    Program();
    // Another copy on `sameProfile`'s profile.
    explicit Program(const Program& sameProfile);
    ~Program();
    Program& operator=(const Program&) = delete;

    QString settingsPath() const;
    // The per-user data folder, or a file in it.
    QString dataPath(const QString& file = QString()) const;
    void store(const QList<std::pair<QString, QVariant>>& values);
    QVariant stored(const QString& key) const;
    void setEnv(const QString& name, const QString& value) { m_env.insert(name, value); }
    // Every sync of the program's file writes waits `ms` milliseconds more, as on an SD card,
    // a USB stick or a busy disk (bench/slow_sync, preloaded).
    void slowEverySync(int ms) {
        setEnv(QStringLiteral("LD_PRELOAD"), QStringLiteral(SLOW_SYNC_PATH));
        setEnv(QStringLiteral("VEXO_BENCH_SYNC_MS"), QString::number(ms));
        // A sanitizer build wants its runtime first among the preloaded libraries.
        setEnv(QStringLiteral("ASAN_OPTIONS"),
               qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
    }
    QByteArray settingsBytes() const;
    // Writes a file into the data folder before the start; reads one back.
    void writeData(const QString& name, const QByteArray& bytes);
    QByteArray data(const QString& name) const;
    // Its files may not grow past `bytes`: as on a full disk, a write past that fails.
    void limitFileSize(qint64 bytes, PastTheLimit past = PastTheLimit::WriteFails) {
        m_fileSizeLimit = bytes;
        m_pastTheLimit = past;
    }
    // Its error output goes into a pipe that the test reads, as into a pager or `head`
    // (`vexo 2>&1 | less`), with SIGPIPE as a shell leaves it; endErrorOutputReader() closes
    // the reading end, as such a reader that ends does. Before start().
    void pipeErrorOutput();
    void endErrorOutputReader();
    // Its flock() fails with ENOLCK, as on a file system that refuses locks (see
    // fileLocksCanBeRefused()).
    void refuseLocks() { m_refuseLocks = true; }

    bool start();
    void signal(int sig);
    qint64 pid() const { return m_process.processId(); }
    // Gone, however it ended.
    bool finished(int withinMs = 20000) { return m_process.waitForFinished(withinMs); }
    // Ended by itself (not by a crash or a signal) with this exit code.
    bool endedWith(int exitCode, int withinMs = 20000);
    // The signal that ended it, once it has ended; 0 while it runs or when it ended by itself.
    int endingSignal() const {
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::CrashExit
                   ? m_process.exitCode()
                   : 0;
    }
    bool endedNormally(int withinMs = 20000) { return endedWith(0, withinMs); }
    // Waits until the error output holds `wanted`; what it wrote so far is errorOutput().
    bool waitForErrorOutput(const QByteArray& wanted, int withinMs = 15000);
    QByteArray errorOutput() const { return m_errorOutput; }
    // The error output so far, with what has arrived but not been read yet.
    QByteArray errors();
    // What the process holds open: the targets of its file descriptors ("socket:[inode]" for
    // a socket).
    QStringList openFiles() const;

    // Lets other users read and search the profile's folders (its data folder made first),
    // for a copy run as another user; none of them may write there.
    void openToOtherUsers();
    // For a copy run as the user and group `id`: the profile moves to a new folder that user
    // can reach (before anything is stored in it), and where the build's program is out of
    // its reach (a clone in a private folder) the copies run a copy of it, with the modules
    // and lists it loads from its folder, kept beside the profile. False when that user
    // still cannot reach either.
    [[nodiscard]] bool placeWithinReachOf(int id);

private:
    friend class GatedProgram;
    void collectErrorOutput();
    void useHome(std::shared_ptr<QTemporaryDir> home);
    std::shared_ptr<QTemporaryDir> m_home;
    QString m_program;  // the executable the copies run
    QProcessEnvironment m_env;
    QProcess m_process;
    QByteArray m_errorOutput;
    qint64 m_fileSizeLimit = -1;
    PastTheLimit m_pastTheLimit = PastTheLimit::WriteFails;
    bool m_refuseLocks = false;
    int m_errorPipeRead = -1;  // the test's end of a piped error output
    int m_errorPipeWrite = -1;  // the program's end, until it has started
};

// A barrier at which copies of the program wait, each in its own process, until open()
// lets them all go at one instant.
class StartingGate {
public:
    StartingGate();
    ~StartingGate();
    StartingGate(const StartingGate&) = delete;
    StartingGate& operator=(const StartingGate&) = delete;
    void open();

private:
    friend class GatedProgram;
    int m_read = -1;
    int m_write = -1;
};

// What a copy does in its own process before it waits at the gate.
struct BeforeTheGate {
    qint64 fileSizeLimit = -1;  // its files may not grow past this, as on a full disk; -1: no limit
    int user = -1;              // runs with this user and group id; -1: as the tests do
    // Started as a shell with job control starts a job: in a process group of its own (one a
    // stop signal can stop), every signal at its default action and none blocked, whatever
    // the test run inherited (a run started in the background ignores SIGINT and SIGQUIT).
    bool asAJob = false;
    // Set to be ignored before the program runs, as `nohup` sets SIGHUP; 0: none.
    int ignored = 0;
};

// A copy of the program on `profile`'s profile, forked at once and held at `gate`; it runs
// the program (execve) when the gate opens. Copies let go together reach their first step
// within microseconds of each other, as copies started one after the other never do. The
// child does nothing but system calls before the program runs: the test process may have
// threads, and a fork keeps only the calling one.
class GatedProgram {
public:
    GatedProgram(const Program& profile, const StartingGate& gate, const BeforeTheGate& setup = {});
    // Never left running behind a test that failed half-way.
    ~GatedProgram();
    GatedProgram(const GatedProgram&) = delete;
    GatedProgram& operator=(const GatedProgram&) = delete;

    bool forked() const { return m_pid > 0; }
    qint64 pid() const { return m_pid; }
    // Not ended yet, however it is to end.
    bool running();
    // The error output so far, with what has arrived since.
    QByteArray errors();
    void signal(int sig);
    // Gone, however it ended.
    bool finished(int withinMs = 20000);
    // Ended by itself (not by a signal) with this exit code.
    bool endedWith(int exitCode, int withinMs = 20000);
    // The signal that ended it, once it has ended; 0 when it ended by itself or runs on.
    int endingSignal(int withinMs = 20000);
    // Stopped (by a stop signal) and not continued yet; waits for it up to `withinMs`.
    bool stopped(int withinMs = 20000);

private:
    int m_pid = -1;
    int m_errorFd = -1;
    int m_status = -1;  // as waitpid() gave it, once it has ended
    QByteArray m_errorOutput;
};

// Whether a process of ours can take on the user and group id `id` (a test that must run the
// program as an unprivileged user, where the tests run as root). Such a copy runs on a
// profile placed within that user's reach (Program::placeWithinReachOf()).
bool canRunAsUser(int id);

// Whether the process has its handler for `sig` in place (the program installs its quit
// handlers before its windows).
bool catchesSignal(qint64 pid, int sig);
bool waitUntilCatching(qint64 pid, int sig);

// Collects what the program writes to the radio until `wanted` is among it (searched from
// `from` on), or the time is up.
bool readUntil(PtyPair& radio, QByteArray& seen, const QByteArray& wanted, qsizetype from = 0);

// Whether a UDP socket of this machine is bound to 127.0.0.1 and `port` (the program's
// WSJT-X listener is up).
bool udpListening(quint16 port);

}  // namespace testsupport

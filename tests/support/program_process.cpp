/*
 * Starts the program under test in two ways. Program wraps a QProcess on a temporary profile whose
 * config and data folders are named by XDG variables. GatedProgram forks a child by hand that
 * makes only system calls, then blocks reading a StartingGate pipe until open() closes the last
 * write end, so every waiting copy execs at the same moment. Copies of a Program share its
 * temporary folder through a shared_ptr, so the profile lasts until the last copy is destroyed.
 * Error output is drained as it arrives, either through a QProcess signal or by non-blocking pipe
 * reads, so a program that writes a lot never stalls.
 */
#include "support/program_process.h"

#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/pty.h"
#include "support/refused_locks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace testsupport {

Program::Program() : m_program(QStringLiteral(VEXO_PATH)) {
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert("QT_QPA_PLATFORM", "offscreen");
    useHome(std::make_shared<QTemporaryDir>());
    collectErrorOutput();
}

// Shares the home, program path and environment; the file size limit, lock refusal and error pipe
// start at their defaults in the copy.
Program::Program(const Program& sameProfile)
    : m_home(sameProfile.m_home), m_program(sameProfile.m_program), m_env(sameProfile.m_env) {
    collectErrorOutput();
}

// Both variables point inside the home, so the paths from settingsPath() and dataPath() fall under
// the folders the environment names.
void Program::useHome(std::shared_ptr<QTemporaryDir> home) {
    m_home = std::move(home);
    m_env.insert("XDG_CONFIG_HOME", m_home->path() + "/config");
    m_env.insert("XDG_DATA_HOME", m_home->path() + "/data");
}

bool Program::placeWithinReachOf(int id) {
    const User user{uid_t(id), gid_t(id)};
    useHome(temporaryDirReachableBy(user));
    // If the user can already run the build's program, only the home moves.
    if (canReach(user, m_program)) return canReach(user, m_home->path());
    // The program's own folder holds what it loads at run time (the sound module, the
    // IF-width lists); other programs of the build there are left out.
    const QFileInfo built(QStringLiteral(VEXO_PATH));
    const QString folder = m_home->path() + "/program";
    QDir().mkpath(folder);
    for (const QFileInfo& f : QDir(built.path()).entryInfoList(QDir::Files)) {
        // Kept: the program itself, every non-executable file and executable .so files; any other
        // executable is skipped.
        if (f.fileName() != built.fileName() && f.isExecutable() && f.suffix() != QLatin1String("so")) continue;
        const QString copy = folder + '/' + f.fileName();
        // A second name for the same file where the file system allows it: nothing copied.
        if (::link(QFile::encodeName(f.filePath()).constData(), QFile::encodeName(copy).constData()) != 0 &&
            !QFile::copy(f.filePath(), copy))
            return false;
    }
    // From now on start() and GatedProgram run this copy.
    m_program = folder + '/' + built.fileName();
    return canReach(user, m_program) && canReach(user, m_home->path());
}

void Program::collectErrorOutput() {
    // Read as it comes, so a chatty program never fills the pipe and stalls.
    QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                     [this] { m_errorOutput += m_process.readAllStandardError(); });
    m_process.setStandardOutputFile(QProcess::nullDevice());
}

Program::~Program() {
    // Never left running behind a test that failed half-way.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Either end may still be open if start() never ran or the reader was never ended.
    for (const int fd : {m_errorPipeRead, m_errorPipeWrite})
        if (fd >= 0) ::close(fd);
}

// Only once. Both ends are close-on-exec; the dup2() in start() makes a copy without that flag, so
// only standard error carries the pipe into the program. The read end is non-blocking so errors()
// can drain it without waiting.
void Program::pipeErrorOutput() {
    if (m_errorPipeRead >= 0) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    m_errorPipeRead = fds[0];
    m_errorPipeWrite = fds[1];
    ::fcntl(m_errorPipeRead, F_SETFL, O_NONBLOCK);
}

// Drains what is buffered first, so nothing already written is lost; after the close, a further
// write by the program raises SIGPIPE in it.
void Program::endErrorOutputReader() {
    errors();
    if (m_errorPipeRead >= 0) ::close(m_errorPipeRead);
    m_errorPipeRead = -1;
}

QString Program::settingsPath() const { return m_home->path() + "/config/PordanSystems/VEXO.conf"; }

QString Program::dataPath(const QString& file) const {
    const QString folder = m_home->path() + "/data/VEXO";
    return file.isEmpty() ? folder : folder + '/' + file;
}

// Each call uses its own QSettings, which writes the values to the file when it is destroyed, so
// they are on disk before start().
void Program::store(const QList<std::pair<QString, QVariant>>& values) {
    QSettings s(settingsPath(), QSettings::IniFormat);
    for (const auto& [key, value] : values) s.setValue(key, value);
}

// A fresh QSettings each time, so it reads what the program has written since.
QVariant Program::stored(const QString& key) const { return QSettings(settingsPath(), QSettings::IniFormat).value(key); }

QByteArray Program::settingsBytes() const { return readFile(settingsPath()); }

void Program::writeData(const QString& name, const QByteArray& bytes) { writeFile(dataPath(name), bytes); }

QByteArray Program::data(const QString& name) const { return readFile(dataPath(name)); }

// Collects from both sources: the QProcess channel and, when piped, the non-blocking pipe. The
// loop stops at end of file or EAGAIN and retries only on EINTR.
QByteArray Program::errors() {
    m_errorOutput += m_process.readAllStandardError();
    char buffer[4096];
    ssize_t n;
    while (m_errorPipeRead >= 0 && ((n = ::read(m_errorPipeRead, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0) m_errorOutput.append(buffer, n);
    return m_errorOutput;
}

bool Program::start() {
    // Set up in the child before it runs the program: async-signal-safe calls only.
    m_process.setChildProcessModifier(
        [limit = m_fileSizeLimit, past = m_pastTheLimit, refuse = m_refuseLocks, errorPipe = m_errorPipeWrite] {
            // As from a terminal: a quit signal the test run ignores (a run started in the
            // background ignores SIGINT) would stay ignored by the program too.
            for (const int sig : {SIGHUP, SIGINT, SIGTERM}) ::signal(sig, SIG_DFL);
            if (limit >= 0) applyFileSizeLimit(limit, past);
            // A child whose setup fails ends with 126 before the program runs.
            if (refuse && !refuseFileLocks()) ::_exit(126);
            if (errorPipe >= 0) {
                // SIGPIPE back to its default, as a shell leaves it, so writing after the reader
                // ends kills the program unless it handles the signal itself.
                if (::dup2(errorPipe, STDERR_FILENO) < 0) ::_exit(126);
                ::signal(SIGPIPE, SIG_DFL);
            }
        });
    m_process.setProcessEnvironment(m_env);
    // Relative paths the program opens land in the temporary folder.
    m_process.setWorkingDirectory(m_home->path());
    m_process.start(m_program, {});
    const bool started = m_process.waitForStarted(5000);
    // The program holds its own end now: the pipe's readers are the test's alone.
    if (m_errorPipeWrite >= 0) ::close(m_errorPipeWrite);
    // Reset so the destructor does not close it a second time.
    m_errorPipeWrite = -1;
    return started;
}

void Program::signal(int sig) { ::kill(pid_t(m_process.processId()), sig); }

// A crash or signal ending gives CrashExit, and so false, whatever exitCode() holds.
bool Program::endedWith(int exitCode, int withinMs) {
    if (!m_process.waitForFinished(withinMs)) return false;
    m_errorOutput += m_process.readAllStandardError();
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == exitCode;
}

// Polls in 100 ms steps and stops early once the process is no longer running. With a piped error
// output the QProcess channel stays empty, so only errors() sees that text.
bool Program::waitForErrorOutput(const QByteArray& wanted, int withinMs) {
    QElapsedTimer t;
    t.start();
    m_process.setReadChannel(QProcess::StandardError);
    while (!m_errorOutput.contains(wanted) && t.elapsed() < withinMs && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        m_errorOutput += m_process.readAllStandardError();
    }
    return m_errorOutput.contains(wanted);
}

// Gives each of the five folders, from the home down, mode 0755: others may list and enter them
// but not create or remove files. mkpath runs first so the deepest folders exist to be set.
void Program::openToOtherUsers() {
    const QString config = QFileInfo(settingsPath()).path();
    QDir().mkpath(dataPath());
    QDir().mkpath(config);
    for (const QString& folder :
         {m_home->path(), m_home->path() + "/data", dataPath(), m_home->path() + "/config", config})
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

// If pipe2() fails, both ends stay -1 and GatedProgram refuses to fork, since it checks m_read.
StartingGate::StartingGate() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) {
        m_read = fds[0];
        m_write = fds[1];
    }
}

// Releases any copy still waiting before the read end goes.
StartingGate::~StartingGate() {
    open();
    if (m_read >= 0) ::close(m_read);
}

// The copies wait for the end of the pipe: it comes to all of them at once.
void StartingGate::open() {
    // A waiting child reads end of file only when every write end is closed; the copies close
    // theirs at the fork.
    if (m_write >= 0) ::close(m_write);
    m_write = -1;
}

namespace {

// Async-signal-safe: for a forked child.
bool becomeUser(int id) { return ::setgroups(0, nullptr) == 0 && ::setgid(gid_t(id)) == 0 && ::setuid(uid_t(id)) == 0; }

// In a forked child: system calls only.
void startAsAJob() {
    ::setpgid(0, 0);
    // Every signal from 1 to NSIG-1 goes back to its default action; sigaction() fails for SIGKILL
    // and SIGSTOP, which cannot be changed, and the loop ignores that.
    struct sigaction byDefault{};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &byDefault, nullptr);
    // An empty mask unblocks whatever the test run had blocked and the fork passed on.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

GatedProgram::GatedProgram(const Program& profile, const StartingGate& gate, const BeforeTheGate& setup) {
    // Everything the child needs is made here: after the fork it may not allocate.
    const QByteArray program = QFile::encodeName(profile.m_program);
    const QByteArray folder = QFile::encodeName(profile.m_home->path());
    QList<QByteArray> env;
    for (const QString& entry : profile.m_env.toStringList()) env << entry.toLocal8Bit();
    // envp points into env's buffers, which live to the end of this constructor, past the fork and
    // the execve().
    std::vector<char*> envp;
    for (QByteArray& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    char* const argv[] = {const_cast<char*>(program.constData()), nullptr};
    // Opened close-on-exec; dup2() onto descriptors 1 and 2 gives copies without that flag, so
    // only those survive execve().
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int errorPipe[2];
    // On any setup failure m_pid stays -1, so forked() and running() are false.
    if (devNull < 0 || gate.m_read < 0 || ::pipe2(errorPipe, O_CLOEXEC) != 0) {
        if (devNull >= 0) ::close(devNull);
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(errorPipe[1], STDERR_FILENO);
        // The gate's writing end: while any copy holds it, the gate never opens.
        if (gate.m_write >= 0) ::close(gate.m_write);
        // Setup failures end the child with 126, and a failed execve() with 127, before the
        // program runs.
        if (::chdir(folder.constData()) != 0) ::_exit(126);
        if (setup.fileSizeLimit >= 0) applyFileSizeLimit(setup.fileSizeLimit);
        // becomeUser() drops the groups and sets the gid before the uid, since once the uid is
        // dropped the other calls would fail.
        if (setup.user >= 0 && !becomeUser(setup.user)) ::_exit(126);
        if (setup.asAJob) startAsAJob();
        // After startAsAJob(), so its reset to default actions does not undo this.
        if (setup.ignored > 0) ::signal(setup.ignored, SIG_IGN);
        char byte;
        // Blocks until the gate's last write end closes and read() returns 0; EINTR retries.
        while (::read(gate.m_read, &byte, 1) < 0 && errno == EINTR) {}
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    ::close(devNull);
    ::close(errorPipe[1]);
    if (m_pid < 0) {
        ::close(errorPipe[0]);
        return;
    }
    // Non-blocking, so errors() drains it without waiting.
    m_errorFd = errorPipe[0];
    ::fcntl(m_errorFd, F_SETFL, O_NONBLOCK);
}

GatedProgram::~GatedProgram() {
    if (m_pid > 0 && running()) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {}
    }
    if (m_errorFd >= 0) ::close(m_errorFd);
}

// The status is taken once, by the waitpid() that reaps the child; from then on m_status answers
// without another waitpid() on a reaped pid. A stopped child counts as running, since WNOHANG
// without WUNTRACED does not report stops.
bool GatedProgram::running() {
    if (m_pid <= 0 || m_status >= 0) return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
    m_status = status;
    return false;
}

QByteArray GatedProgram::errors() {
    char buffer[4096];
    ssize_t n;
    while (m_errorFd >= 0 && ((n = ::read(m_errorFd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0) m_errorOutput.append(buffer, n);
    return m_errorOutput;
}

// Only while running, so a pid already reaped is never signalled.
void GatedProgram::signal(int sig) {
    if (running()) ::kill(m_pid, sig);
}

bool GatedProgram::finished(int withinMs) {
    QElapsedTimer t;
    t.start();
    // Its error output is read on as it waits: a full pipe would stall it.
    while (running() && t.elapsed() < withinMs) {
        // Sleeps at most 20 ms, waking early when error output arrives; running() then reaps the
        // child if it has ended.
        pollfd p{m_errorFd, POLLIN, 0};
        ::poll(&p, 1, 20);
        errors();
    }
    // One last drain picks up what was written just before the exit.
    errors();
    return !running();
}

bool GatedProgram::endedWith(int exitCode, int withinMs) {
    return finished(withinMs) && WIFEXITED(m_status) && WEXITSTATUS(m_status) == exitCode;
}

// 0 when it still runs after withinMs or exited by itself.
int GatedProgram::endingSignal(int withinMs) {
    return finished(withinMs) && WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0;
}

bool GatedProgram::stopped(int withinMs) {
    // The process's state letter, from /proc: "T" while stopped by a signal.
    const auto state = [pid = m_pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) return '?';
        const QByteArray line = stat.readAll();
        // The name in parentheses may hold spaces or ')', so the state is found from the last ')':
        // "123 (a b) T 1" gives 'T', two characters after it.
        const qsizetype nameEnd = line.lastIndexOf(')');
        return nameEnd < 0 || nameEnd + 2 >= line.size() ? '?' : line.at(nameEnd + 2);
    };
    // Checks every 10 ms and stops early once the child has ended, since an ended process is never
    // stopped.
    QElapsedTimer t;
    t.start();
    while (state() != 'T' && t.elapsed() < withinMs && running()) QThread::msleep(10);
    return state() == 'T';
}

bool canRunAsUser(int id) {
    const pid_t pid = ::fork();
    // A container may map no id but root's.
    if (pid == 0) ::_exit(becomeUser(id) ? 0 : 1);
    int status = 0;
    // A failed fork (pid -1) skips the wait and gives false.
    while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QStringList Program::openFiles() const {
    QStringList targets;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid()));
    // Each entry is a symlink; readlink() writes no terminating NUL, so only the first n bytes are
    // used.
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        if (n > 0) targets << QFile::decodeName(QByteArray(target, int(n)));
    }
    return targets;
}

bool catchesSignal(qint64 pid, int sig) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:")) return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1) != 0;
    return false;
}

bool waitUntilCatching(qint64 pid, int sig) {
    // Up to 400 checks, 50 ms apart: about 20 seconds.
    for (int i = 0; i < 400 && !catchesSignal(pid, sig); ++i) QThread::msleep(50);
    return catchesSignal(pid, sig);
}

bool readUntil(PtyPair& radio, QByteArray& seen, const QByteArray& wanted, qsizetype from) {
    QElapsedTimer t;
    t.start();
    while (seen.indexOf(wanted, from) < 0 && t.elapsed() < 15000) seen += radio.readAtLeast(1, 200ms);
    return seen.indexOf(wanted, from) >= 0;
}

bool udpListening(quint16 port) {
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly)) return false;
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    // simplified() removes the leading padding and collapses runs of spaces, so field 1, after the
    // slot number, is the local address.
    for (const QByteArray& line : table.readAll().split('\n'))
        if (line.simplified().split(' ').value(1) == local) return true;
    return false;
}

}  // namespace testsupport

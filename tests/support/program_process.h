#pragma once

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
    QByteArray settingsBytes() const;
    // Writes a file into the data folder before the start; reads one back.
    void writeData(const QString& name, const QByteArray& bytes);
    QByteArray data(const QString& name) const;
    // Its files may not grow past `bytes`: as on a full disk, a write past that fails.
    void limitFileSize(qint64 bytes);

    bool start();
    void signal(int sig);
    qint64 pid() const { return m_process.processId(); }
    // Gone, however it ended.
    bool finished(int withinMs = 20000) { return m_process.waitForFinished(withinMs); }
    // Ended by itself (not by a crash or a signal) with this exit code.
    bool endedWith(int exitCode, int withinMs = 20000);
    bool endedNormally(int withinMs = 20000) { return endedWith(0, withinMs); }
    // Waits until the error output holds `wanted`; what it wrote so far is errorOutput().
    bool waitForErrorOutput(const QByteArray& wanted, int withinMs = 15000);
    QByteArray errorOutput() const { return m_errorOutput; }
    // The error output so far, with what has arrived but not been read yet.
    QByteArray errors();
    // What the process holds open: the targets of its file descriptors ("socket:[inode]" for
    // a socket).
    QStringList openFiles() const;

private:
    void collectErrorOutput();
    std::shared_ptr<QTemporaryDir> m_home;
    QProcessEnvironment m_env;
    QProcess m_process;
    QByteArray m_errorOutput;
};

// Whether the process has its handler for `sig` in place (the program installs its quit
// handlers before its windows).
bool catchesSignal(qint64 pid, int sig);
bool waitUntilCatching(qint64 pid, int sig);

// Collects what the program writes to the radio until `wanted` is among it (searched from
// `from` on), or the time is up.
bool readUntil(PtyPair& radio, QByteArray& seen, const QByteArray& wanted, qsizetype from = 0);

}  // namespace testsupport

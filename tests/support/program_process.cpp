#include "support/program_process.h"

#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/pty.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <unistd.h>

using namespace std::chrono_literals;

namespace testsupport {

Program::Program() : m_home(std::make_shared<QTemporaryDir>()) {
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert("QT_QPA_PLATFORM", "offscreen");
    m_env.insert("XDG_CONFIG_HOME", m_home->path() + "/config");
    m_env.insert("XDG_DATA_HOME", m_home->path() + "/data");
    collectErrorOutput();
}

Program::Program(const Program& sameProfile) : m_home(sameProfile.m_home), m_env(sameProfile.m_env) {
    collectErrorOutput();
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
}

QString Program::settingsPath() const { return m_home->path() + "/config/PordanSystems/VEXO.conf"; }

QString Program::dataPath(const QString& file) const {
    const QString folder = m_home->path() + "/data/VEXO";
    return file.isEmpty() ? folder : folder + '/' + file;
}

void Program::store(const QList<std::pair<QString, QVariant>>& values) {
    QSettings s(settingsPath(), QSettings::IniFormat);
    for (const auto& [key, value] : values) s.setValue(key, value);
}

QVariant Program::stored(const QString& key) const { return QSettings(settingsPath(), QSettings::IniFormat).value(key); }

QByteArray Program::settingsBytes() const { return readFile(settingsPath()); }

void Program::writeData(const QString& name, const QByteArray& bytes) { writeFile(dataPath(name), bytes); }

QByteArray Program::data(const QString& name) const { return readFile(dataPath(name)); }

void Program::limitFileSize(qint64 bytes) { testsupport::limitFileSize(m_process, bytes); }

QByteArray Program::errors() {
    m_errorOutput += m_process.readAllStandardError();
    return m_errorOutput;
}

bool Program::start() {
    m_process.setProcessEnvironment(m_env);
    m_process.setWorkingDirectory(m_home->path());
    m_process.start(VEXO_PATH, {});
    return m_process.waitForStarted(5000);
}

void Program::signal(int sig) { ::kill(pid_t(m_process.processId()), sig); }

bool Program::endedWith(int exitCode, int withinMs) {
    if (!m_process.waitForFinished(withinMs)) return false;
    m_errorOutput += m_process.readAllStandardError();
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == exitCode;
}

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

QStringList Program::openFiles() const {
    QStringList targets;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid()));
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
    for (int i = 0; i < 400 && !catchesSignal(pid, sig); ++i) QThread::msleep(50);
    return catchesSignal(pid, sig);
}

bool readUntil(PtyPair& radio, QByteArray& seen, const QByteArray& wanted, qsizetype from) {
    QElapsedTimer t;
    t.start();
    while (seen.indexOf(wanted, from) < 0 && t.elapsed() < 15000) seen += radio.readAtLeast(1, 200ms);
    return seen.indexOf(wanted, from) >= 0;
}

}  // namespace testsupport

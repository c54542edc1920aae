// vexo.log and WSJT.log changed by another program while VEXO runs: what the other program
// wrote is kept before the file is written whole from what VEXO holds.
#include "app/form1.h"
#include "cat/traffic_log.h"
#include "logbook/log_file.h"
#include "platform/exception_guard.h"
#include "platform/quit_signals.h"
#include "platform/services.h"

#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <utility>

void TForm1::keepChangedLogFile(const QString& path, platform::FileStamp& last, const QByteArray& next,
                                bool logBook) {
    const platform::FileStamp now = platform::stampFile(path);
    if (now == last) return;
    // Deleted or emptied, nothing of it is lost; what is no plain file, the write refuses.
    if (!now.exists || !now.regular || now.size == 0) return;
    auto refuse = [&](const QString& why) {
        throw logbook::LogFileError(QStringLiteral("Cannot write %1: it was changed by another program since VEXO "
                                                   "last read or wrote it, and %2, so it is left as it is")
                                        .arg(path, why)
                                        .toLocal8Bit()
                                        .toStdString());
    };
    // Read only now that it changed: a save of an unchanged file costs a look at its stamp.
    QByteArray held;
    try {
        held = logbook::readWholeFile(path);
    } catch (const logbook::LogFileError& e) {
        refuse(QStringLiteral("it cannot be read (%1)").arg(QString::fromLocal8Bit(e.what())));
    }
    // Touched, copied back as it was, or cut short: nothing of it is lost.
    const bool asLeft = logBook && logbook::logBookRowsDigest(held) == m_logBookRowsDigest;
    if (asLeft || logbook::rewriteKeepsEveryLine(held, next, logBook)) {
        last = now;
        return;
    }
    const platform::KeptCopy kept =
        platform::keepCopyBeside(path, QStringLiteral(".changed-"), held, platform::nowUtc());
    if (!kept.ok()) refuse(QStringLiteral("no copy of it could be made (%1)").arg(kept.error));
    // Kept: a write that fails after this keeps no second copy of it.
    last = now;
    const QString text = QStringLiteral("%1 was changed by another program since VEXO last read or wrote it. That "
                                        "version is kept unchanged as %2; %1 is written anew from what VEXO holds, "
                                        "so the other program's changes are only in the copy.")
                             .arg(path, kept.path);
    // Said at once where it cannot hold anything up; the box waits until the save is over.
    WriteTrafficLogLine(LogSys, LogWarning, text);
    if (!platform::quitRequested()) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    m_keptLogFileNotes << text;
    QTimer::singleShot(0, this, [this] { platform::guarded([this] { showKeptLogFileNotes(); }); });
}

void TForm1::showKeptLogFileNotes() {
    // The close shows what is left in its own box.
    if (m_closed || m_keptLogFileNotes.isEmpty()) return;
    // A box about a failed save is up: this one comes after it, never inside it.
    if (m_failureBoxes.isOpen()) {
        QTimer::singleShot(1000, this, [this] { platform::guarded([this] { showKeptLogFileNotes(); }); });
        return;
    }
    const std::optional<QString> shown =
        m_failureBoxes.open(std::exchange(m_keptLogFileNotes, {}).join(QStringLiteral("\n\n")));
    struct Closed {
        logbook::FailureBoxes& boxes;
        ~Closed() { boxes.closed(); }
    } closed{m_failureBoxes};
    platform::services().dialogs->showMessage(*shown);
}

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

namespace {

QString keptText(const QString& path, const QString& copy) {
    return QStringLiteral("%1 was changed by another program since VEXO last read or wrote it. That version is kept "
                          "unchanged as %2; %1 is written anew from what VEXO holds, so the other program's changes "
                          "are only in the copy.")
        .arg(path, copy);
}

}  // namespace

bool TForm1::rewriteLosesNothing(const QByteArray& found, const QByteArray& next, bool logBook) const {
    // Touched, copied back as it was, or cut short: nothing of it is lost.
    return (logBook && logbook::logBookRowsDigest(found) == m_logBookRowsDigest) ||
           logbook::rewriteKeepsEveryLine(found, next, logBook);
}

std::optional<QByteArray> TForm1::keepChangedLogFile(const QString& path, platform::FileStamp& last,
                                                     const QByteArray& next, bool logBook) {
    const platform::FileStamp now = platform::stampFile(path);
    if (now == last) return std::nullopt;
    // Deleted or emptied, nothing of it is lost; what is no plain file, the write refuses.
    if (!now.exists || !now.regular || now.size == 0) return std::nullopt;
    auto refuse = [&](const QString& why) {
        throw logbook::LogFileError(QStringLiteral("Cannot write %1: it was changed by another program since VEXO "
                                                   "last read or wrote it, and %2, so it is left as it is")
                                        .arg(path, why)
                                        .toLocal8Bit()
                                        .toStdString());
    };
    // Read only now that it changed: a save of an unchanged file costs a look at its stamp.
    // The stamp is of the file read, taken before its bytes through the same descriptor.
    const platform::StampedBytes read = platform::readStamped(path);
    if (!read.error.isEmpty()) refuse(QStringLiteral("it cannot be read (%1)").arg(read.error));
    if (rewriteLosesNothing(read.bytes, next, logBook)) {
        last = read.stamp;
        return read.bytes;
    }
    const platform::KeptCopy kept =
        platform::keepCopyBeside(path, QStringLiteral(".changed-"), read.bytes, platform::nowUtc());
    if (!kept.ok()) refuse(QStringLiteral("no copy of it could be made (%1)").arg(kept.error));
    // Kept: a write that fails after this keeps no second copy of it.
    last = read.stamp;
    sayKeptLogFile(keptText(path, kept.path));
    return read.bytes;
}

platform::FileStamp TForm1::rewriteLogFile(const QString& path, platform::FileStamp& last, const QByteArray& next,
                                           bool logBook) {
    const std::optional<QByteArray> held = keepChangedLogFile(path, last, next, logBook);
    // Until the new file has the name, another program may still add a line to the old one or
    // put its own file in its place: what the new file displaces is looked at once more.
    const platform::ReplacedFile old{
        last, held, [&](const QByteArray& found) { return rewriteLosesNothing(found, next, logBook); },
        QStringLiteral(".changed-"), platform::nowUtc()};
    const platform::DiskWrite written = platform::replaceFileDurably(path, next, old);
    const platform::FileStamp stamp = logbook::requireWritten(path, written);
    if (!written.displaced.path.isEmpty()) {
        sayKeptLogFile(keptText(path, written.displaced.path));
    } else if (!written.displaced.error.isEmpty()) {
        sayKeptLogFile(QStringLiteral("%1 was changed by another program while VEXO wrote it anew, and that version "
                                      "could not be kept (%2): %1 holds what VEXO holds, without the other program's "
                                      "changes.")
                           .arg(path, written.displaced.error));
    }
    return stamp;
}

void TForm1::sayKeptLogFile(const QString& text) {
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

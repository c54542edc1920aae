#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QObject;

namespace platform {

class SerialPort;
struct FileSystemCalls;

// The system's UTC clock. Tests install a fixed one so that log time stamps are exact.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime nowUtc() const = 0;
};

// Pauses on the calling thread. The radio needs paced commands (1200 ms at power-on,
// 5 ms between menu queries); tests record the pauses instead of waiting.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleepMs(int ms) = 0;
};

// Every message box goes through here, so that no test ever blocks on a modal dialog.
class DialogService {
public:
    virtual ~DialogService() = default;
    // A plain message, such as "Port not available - Unable to open port".
    virtual void showMessage(const QString& text) = 0;
    // What the application's default exception handler shows for an escaped exception.
    virtual void showException(const QString& text) = 0;
    // A file to save to, chosen by the user; empty when the user cancels. The dialog adds
    // the default extension (".csv" or "csv", may be empty) to a name typed without one and
    // asks before replacing an existing file.
    virtual QString getSaveFileName(const QString& title, const QString& proposedPath,
                                    const QString& defaultExt = QString()) = 0;
    // An existing file to read, chosen by the user; empty when the user cancels.
    virtual QString getOpenFileName(const QString& title, const QString& proposedPath) = 0;
    // One of the program's own dialogs, shown modally; returns its result (QDialog::Accepted
    // or Rejected). Tests answer it without a modal loop.
    virtual int execModal(QDialog& dialog);
};

// Sets the system's clock. The default refuses: only the program's own entry installs the
// real one, so no test binary can change the machine's clock (CI runs tests as root).
class SystemClockSetter {
public:
    virtual ~SystemClockSetter() = default;
    // Empty on success, otherwise the system's reason in its own words.
    virtual QString setUtc(const QDateTime& utc) = 0;
};

using SerialPortFactory = std::function<SerialPort*(QObject* parent)>;

// The program's seams to the machine. The defaults talk to the real system; tests
// replace individual members before they build a window.
struct Services {
    std::shared_ptr<Clock> clock;
    std::shared_ptr<Sleeper> sleeper;
    std::shared_ptr<DialogService> dialogs;
    SerialPortFactory makeSerialPort;
    std::shared_ptr<SystemClockSetter> clockSetter;
    // A short alert tone on the sound output (the system's bell where there is none); it
    // returns at once.
    std::function<void(int frequencyHz, int durationMs)> beep;
    // The window system's bell, which the alert rings where no sound module can be loaded.
    std::function<void()> bell;
    // Runs before each sync that takes a durable write's bytes to the disk; nothing by
    // default. Tests slow the syncs with it, as an SD card, a USB stick or a busy disk has them.
    std::function<void()> beforeDiskSync;
#ifdef Q_OS_UNIX
    // The system calls the program's own file writes make; null: the system's own. Tests
    // put others in to fail one, or to change the file at a chosen step as another program would.
    std::shared_ptr<const FileSystemCalls> fileSystemCalls;
#endif
};

Services& services();
// Restores the real implementations (tests call it in their tear-down).
void resetServices();

// Convenience wrappers for the common calls.
QDateTime nowUtc();
void sleepMs(int ms);
void beep(int frequencyHz, int durationMs);

}  // namespace platform

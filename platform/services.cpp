#include "platform/services.h"

#include "platform/alert_tone_module.h"
#include "platform/quit_signals.h"
#include "platform/serial_port.h"

#include <QApplication>
#include <QFileDialog>
#include <QDebug>
#include <QDialog>
#include <QMessageBox>
#include <QThread>

namespace platform {

int DialogService::execModal(QDialog& dialog) {
    if (quitRequested()) return QDialog::Rejected;
    return dialog.exec();
}

namespace {

class SystemClock final : public Clock {
public:
    QDateTime nowUtc() const override { return QDateTime::currentDateTimeUtc(); }
};

class ThreadSleeper final : public Sleeper {
public:
    // The window's thread waits for the radio here (the power-on's pauses): a quit ends such
    // a wait at once, as nothing is sent to the radio after it. A worker keeps its pacing.
    void sleepMs(int ms) override {
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            pauseUnlessQuitting(ms);
        else
            QThread::msleep(static_cast<unsigned long>(ms));
    }
};

// Once the program has been told to quit no box is shown any more: nobody may be there to
// press OK, and the close must not wait for it. The text still reaches the error output.
class MessageBoxDialogs final : public DialogService {
public:
    void showMessage(const QString& text) override {
        if (quitRequested()) {
            qWarning().noquote() << text;
            return;
        }
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), text);
    }
    void showException(const QString& text) override {
        if (quitRequested()) {
            qWarning().noquote() << text;
            return;
        }
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), text);
    }
    QString getSaveFileName(const QString& title, const QString& proposedPath, const QString& defaultExt) override {
        if (quitRequested()) return QString();
        QFileDialog dialog(QApplication::activeWindow(), title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The dialog itself adds the extension, so its question before replacing a file is
        // about the name that will really be written.
        QString suffix = defaultExt;
        if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
        dialog.setDefaultSuffix(suffix);
        if (!proposedPath.isEmpty()) dialog.selectFile(proposedPath);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().constFirst();
    }
    QString getOpenFileName(const QString& title, const QString& proposedPath) override {
        if (quitRequested()) return QString();
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, proposedPath);
    }
};

class RefusingClockSetter final : public SystemClockSetter {
public:
    QString setUtc(const QDateTime&) override { return QStringLiteral("Setting the system clock is not enabled"); }
};

Services makeDefaults() {
    Services s;
    s.clock = std::make_shared<SystemClock>();
    s.sleeper = std::make_shared<ThreadSleeper>();
    s.dialogs = std::make_shared<MessageBoxDialogs>();
    s.makeSerialPort = [](QObject* parent) -> SerialPort* { return new SerialPort(parent); };
    s.clockSetter = std::make_shared<RefusingClockSetter>();
    s.beep = [](int frequencyHz, int durationMs) { playAlertTone(frequencyHz, durationMs); };
    s.bell = [] { QApplication::beep(); };
    return s;
}

Services& instance() {
    static Services s = makeDefaults();
    return s;
}

}  // namespace

Services& services() { return instance(); }

void resetServices() { instance() = makeDefaults(); }

QDateTime nowUtc() { return instance().clock->nowUtc(); }

void sleepMs(int ms) { instance().sleeper->sleepMs(ms); }
void beep(int frequencyHz, int durationMs) { instance().beep(frequencyHz, durationMs); }

}  // namespace platform

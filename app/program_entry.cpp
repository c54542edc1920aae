#include "app/program_entry.h"

#include "app/form1.h"
#include "app/secondary_windows.h"
#include "logbook/pota_spots_window.h"
#include "logbook/service_api_keys.h"
#include "platform/data_folder.h"
#include "platform/device_watcher.h"
#include "platform/durable_file.h"
#include "platform/exception_guard.h"
#include "platform/last_unkey.h"
#include "platform/profile_lock.h"
#include "platform/quit_signals.h"
#include "platform/services.h"
#include "platform/settings_file.h"

#include <QApplication>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// The last line of defence: an exception that a handler let through is shown, never
// allowed to unwind through Qt's event loop.
class VexoApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        const platform::HandlingEvent inHand;
        bool handled = false;
        platform::guarded([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

// Said on the error output too: started from a terminal or a script, nobody may see the box.
// After a quit signal no box is shown: the error output has it already.
void tellAtStart(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    if (!platform::quitRequested()) platform::services().dialogs->showMessage(text);
}

// Set while the main window is up and the program's own end has not come: a close run
// from elsewhere then has a whole window to save from.
bool g_windowUp = false;
QtMessageHandler g_toolkitMessages = nullptr;

// The display is gone (the X server ended, a remote display was dropped): the toolkit says
// so and ends the process with exit code 1 as soon as this returns. The close runs here, on
// the window's thread, while everything still exists: the radio is unkeyed and what can be
// saved is saved. Nobody can answer a box any more: what could not be saved goes to the
// error output, as after a quit signal.
void closeWithoutDisplay() {
    if (!g_windowUp || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        platform::unkeyIfMayBeKeyed();
        return;
    }
    g_windowUp = false;
    platform::requestQuit();
    platform::guarded([] { Form1->FormClose(); });
}

void onToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_toolkitMessages) g_toolkitMessages(type, context, text);
    if (saysTheDisplayIsGone(type, text)) closeWithoutDisplay();
}

// A closed error output (`vexo 2>&1 | less` after the pager was quit, `| head`, an ended
// `tee`) and a file-size limit (`ulimit -f`) each raise a signal whose default ends the
// process, at any ordinary line for the error output or the contact that crosses the limit:
// keyed, and with nothing saved. Ignored, the write fails instead (EPIPE; EFBIG, which a save
// says and counts as it does a full disk's) and the program runs on.
void ignoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

// The toolkit's display plugins say the display is gone in these words, just before they end
// the process.
bool saysTheDisplayIsGone(QtMsgType type, const QString& text) {
    return type == QtWarningMsg && (text.startsWith(QLatin1String("The X11 connection broke")) ||
                                    text.startsWith(QLatin1String("The Wayland connection broke")));
}

int runProgram(int argc, char** argv) {
    ignoreWriteSignals();
    // Before the toolkit starts any thread of its own: each inherits the blocked quit signals.
    platform::takeQuitSignalsOnAThreadOfTheirOwn();
    // Built before the first window, as the main window's constructor reads it.
    serviceApiKeys();
    VexoApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VEXO Control"));
    QApplication::setOrganizationName(QStringLiteral("PordanSystems"));
    // A crash, an abort, any other signal that ends or stops the program, or the display
    // going away: the close cannot run there, and the radio is unkeyed all the same.
    platform::unkeyOnEveryEnd();
    g_toolkitMessages = qInstallMessageHandler(onToolkitMessage);
    // Installed before the windows: a signal during start-up (the power-on pauses, a message
    // box) closes any open box, stops the start-up, and closes the window through its one
    // normal close as soon as the message loop runs.
    platform::onQuitSignal([] {
        if (Form1) Form1->close();
    });
    // One copy per profile, settled before any of its files is read or written, any port
    // opened or the WSJT-X port bound.
    const QString folder = platform::dataFolderPath();
    platform::ensureDataFolder();
    platform::ProfileLock profileLock(folder);
    // A copy that was just killed or crashed holds the lock until it has finished ending:
    // a start made right after it waits for that. A quit signal ends the wait.
    const platform::ProfileLock::State lockState = profileLock.takeWaiting({}, [] {
        QCoreApplication::processEvents();
        return platform::quitRequested();
    });
    if (lockState == platform::ProfileLock::State::HeldByOther) {
        tellAtStart(platform::profileInUseText(folder, profileLock.holderPid()));
        return 1;
    }
    // Where no lock can be had (the folder cannot be opened, its file system refuses locks)
    // the program still runs, for the radio's sake, and says what that means.
    if (lockState == platform::ProfileLock::State::Failed)
        tellAtStart(platform::profileNotLockedText(folder, profileLock.failureReason()));
    // What writes cut short by a crash left behind; only while the profile is ours, as
    // another copy may be writing there.
    if (lockState == platform::ProfileLock::State::Held)
        for (const QString& f : {folder, QFileInfo(platform::settingsFilePath()).absolutePath()})
            platform::removeLeftOverTemporaryFiles(f);
    try {
        // The windows live until the program ends; they are created in this order and
        // the first one is the main window.
        auto form1 = std::make_unique<TForm1>();
        Form1 = form1.get();
        platform::guarded([&] { Form1->FormCreate(); });
        g_windowUp = true;
        Form1->show();
        OKRightDlg = new TOKRightDlg(Form1);
        SplashScreenDlg = new TSplashScreenDlg(Form1);
        Form3 = new TForm3(Form1);
        Form4 = new TForm4(Form1);
        FormQrzLoginF = new TFormQrzLoginF(Form1);
        OKRightDlg2 = new TOKRightDlg2(Form1);
        PotaSpotsForm = new TPotaSpotsForm(Form1);
        Form1->DeviceWatcher->startScanning();
        if (!platform::quitRequested()) SplashScreenDlg->show();  // modeless: the program does not wait for it
        QTimer::singleShot(0, [] { platform::messageLoopRunning(); });
        QApplication::exec();
        g_windowUp = false;
        form1.reset();
    } catch (const std::exception& e) {
        g_windowUp = false;
        platform::reportEscapedException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        g_windowUp = false;
        platform::reportEscapedException(QString());
    }
    return 0;
}

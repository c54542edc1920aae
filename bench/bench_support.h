#pragma once

// What every window benchmark sets up first: its own settings and data folders, a scripted
// radio port (the other ports real), and pauses that take no time.
#include "app/form1.h"
#include "app/globals.h"
#include "platform/services.h"
#include "support/scripted_port.h"

#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace benchsupport {

inline void useBenchServices(const QTemporaryDir& home) {
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    platform::services().makeSerialPort = [n = 0](QObject* parent) mutable -> platform::SerialPort* {
        return n++ == 0 ? new testsupport::ScriptedSerialPort(parent) : new platform::SerialPort(parent);
    };
    struct NoSleep : platform::Sleeper {
        void sleepMs(int) override {}
    };
    platform::services().sleeper = std::make_shared<NoSleep>();
}

// The bench's services and folders, from before the window is built until after it is gone.
class BenchServices {
public:
    BenchServices() { useBenchServices(m_home); }
    ~BenchServices() { platform::resetServices(); }
    BenchServices(const BenchServices&) = delete;
    BenchServices& operator=(const BenchServices&) = delete;

private:
    QTemporaryDir m_home;
};

// The real window offscreen as the program starts it: the main window, created, shown, with
// its (scripted) radio port open. `beforeShow` prepares it before it appears (the tab shown).
class BenchWindow : BenchServices {
public:
    explicit BenchWindow(const std::function<void(TForm1&)>& beforeShow = {}) {
        Form1 = &form;
        form.FormCreate();
        if (beforeShow) beforeShow(form);
        form.show();
        form.SerComm->open();
    }
    ~BenchWindow() { Form1 = nullptr; }

    testsupport::ScriptedSerialPort& port() { return *static_cast<testsupport::ScriptedSerialPort*>(form.SerComm); }
    // The power-up watch, the poll and the status sweep: a benchmark that feeds replies by
    // itself wants none of them sending.
    void stopRadioTimers() {
        for (QTimer* t : {form.PwrUpTimer, form.CatPollTimer, form.UpdateRadioStatus_Timer}) t->stop();
    }

    TForm1 form;
};

}  // namespace benchsupport

// Idle CPU of the whole process before and after one press-and-hold of "AUTO UP": the real
// window offscreen with an open (scripted) radio port and its timers running, as the user
// leaves it between uses. A timer left ticking after the hold shows as a higher figure.
// Run: build/bench/hold_idle_cpu [seconds per measurement, default 10]
#include "bench/bench_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void runLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Voluntary context switches: each wake-up of the idle event loop is one. Other programs'
// load barely moves this figure, while it moves the CPU share.
long wakeUps() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
}

struct Idle {
    double cpuPercent;  // of one core
    double wakeUpsPerSecond;
};

Idle measureIdle(int seconds) {
    const double cpu = cpuSeconds();
    const long woken = wakeUps();
    runLoopFor(seconds * 1000);
    return {(cpuSeconds() - cpu) * 100.0 / seconds, double(wakeUps() - woken) / seconds};
}

void mouse(QWidget* w, QEvent::Type type) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    {
        benchsupport::BenchWindow window;
        TForm1& form = window.form;
        form.HandleIdReply("0761;");
        // The scripted radio never answers, so the power-up watch would go on asking; a
        // real radio's first reply stops it.
        form.PwrUpTimer->stop();
        testsupport::ScriptedSerialPort* port = &window.port();
        runLoopFor(500);  // settle after start-up
        port->written.clear();

        const Idle before = measureIdle(seconds);
        mouse(form.AutoFreqUpButton, QEvent::MouseButtonPress);
        runLoopFor(300);
        mouse(form.AutoFreqUpButton, QEvent::MouseButtonRelease);
        const qsizetype steps = port->written.count("EU001;");
        runLoopFor(100);
        port->written.clear();
        const Idle after = measureIdle(seconds);

        std::printf("hold of 300 ms sent %lld steps\n", static_cast<long long>(steps));
        std::printf("idle before the hold: %.2f %% CPU of one core, %.0f wake-ups/s (%d s)\n", before.cpuPercent,
                    before.wakeUpsPerSecond, seconds);
        std::printf("idle after the hold:  %.2f %% CPU of one core, %.0f wake-ups/s (%d s)\n", after.cpuPercent,
                    after.wakeUpsPerSecond, seconds);
        std::printf("hold timer running after release: %s\n", form.UpDnTimer->isActive() ? "yes" : "no");
    }
    return 0;
}

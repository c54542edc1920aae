// The log book at 100,000 contacts on the real window (offscreen): loading vexo.log, one
// contact logged by Auto Log (written and synced), the duplicate test, and the ADIF export
// with its CSV copy, the emptying and the save. Run: build-rel/bench/logbook_bench
#include "app/form1.h"
#include "app/globals.h"
#include "logbook/log_file.h"
#include "logbook/log_grid.h"
#include "logbook_fixture.h"
#include "platform/services.h"
#include "radio/radio_state.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContacts = 100'000;

// Answers every save dialog with the next path and never shows a box.
struct BenchDialogs : platform::DialogService {
    void showMessage(const QString&) override {}
    void showException(const QString&) override {}
    QString getSaveFileName(const QString&, const QString&, const QString&) override { return nextSavePath; }
    QString getOpenFileName(const QString&, const QString&) override { return {}; }
    QString nextSavePath;
};

// A window over its own folders with a log book of kContacts contacts.
struct LogBookWindow {
    QTemporaryDir home;
    std::unique_ptr<TForm1> form;
    std::shared_ptr<BenchDialogs> dialogs = std::make_shared<BenchDialogs>();
    QByteArray file;

    LogBookWindow() {
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit());
        qputenv("VEXO_MAP_TILE_BASE", "http://127.0.0.1:1");
        QDir().mkpath(home.path() + "/data/VEXO");
        file = logbook::serializeLogFile(fixture::makeLogBook(kContacts));
        writeLogFile();
        platform::services().dialogs = dialogs;
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->FormCreate();
        VfoAFrequencyText = QStringLiteral("014074000");
        CurrentModeIndex = 2;
        form->HandlePcReply(QStringLiteral("100"));
    }
    ~LogBookWindow() {
        Form1 = nullptr;
        form.reset();
        platform::resetServices();
    }
    QString logPath() const { return home.path() + "/data/VEXO/vexo.log"; }
    void writeLogFile() const { logbook::replaceFile(logPath(), file); }
};

void BM_LoadLogBook(benchmark::State& state) {
    LogBookWindow w;
    for (auto _ : state) {
        w.form->InitLogGrid();
        w.form->LoadLogBookFile();
    }
    state.counters["contacts"] = w.form->LoggedQsoCount;
}
BENCHMARK(BM_LoadLogBook)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AutoLogOneContact(benchmark::State& state) {
    LogBookWindow w;
    // The first save after a start may rewrite the whole file; later ones append in place.
    w.form->StationCallEdit->setText(QStringLiteral("K1ABC"));
    w.form->AutoLogButtonClick();
    int n = 0;
    for (auto _ : state) {
        w.form->StationCallEdit->setText(QStringLiteral("K%1XYZ").arg(n++ % 10));
        w.form->DxGridEdit->setText(QStringLiteral("FN42"));
        w.form->AutoLogButtonClick();
    }
    state.counters["contacts"] = w.form->LoggedQsoCount;
}
BENCHMARK(BM_AutoLogOneContact)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_FindDuplicateQso(benchmark::State& state) {
    LogBookWindow w;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.form->FindDuplicateQso(QStringLiteral("K1ABC"), QStringLiteral("20M"),
                                                          QStringLiteral("20260307"), QStringLiteral("SSB")));
}
BENCHMARK(BM_FindDuplicateQso)->Unit(benchmark::kMillisecond);

void BM_ExportAdif(benchmark::State& state) {
    LogBookWindow w;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.writeLogFile();
        w.form->InitLogGrid();
        w.form->LoadLogBookFile();
        w.dialogs->nextSavePath = w.home.path() + QStringLiteral("/export-%1.adi").arg(n++);
        state.ResumeTiming();
        w.form->ExportAdifButtonClick();
    }
    state.counters["contacts"] = kContacts;
}
BENCHMARK(BM_ExportAdif)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

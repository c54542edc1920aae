// Replies per second through the whole receive path of the real window (offscreen): cut,
// traffic log, EXT forward, pending events, dispatch. Run: build/bench/receive_path_bench
#include "bench/bench_support.h"
#include "radio/radio_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <iterator>
#include <benchmark/benchmark.h>

namespace {

// What the radio sends during a session: the sweep's answers, the poll's meters, both VFOs,
// transmit state and status.
const QByteArray kMix =
    "AC000;AG0128;AI1;BI0;BP00000;CO00000;FA014074000;FB007074000;FN0;FS0;GT00;ID0670;IS0+0000;"
    "KP20;KR0;KS020;LK0;MD02;MG050;ML0001;NA00;NB00;NL0001;NR00;PC100;PL050;PR00;PS1;PA00;RA00;"
    "RG0255;RL001;SH0010;SQ0000;ST0;TX0;VX0;RM8120000;RM8121000;TX0;FA014074000;FB007074000;"
    "IF001014074000+000000200000;RM8119000;RM8118000;";

int countReplies(const QByteArray& b) { return int(b.count(';')); }

void receivePath(benchmark::State& state, bool logging) {
    benchsupport::BenchWindow window;
    TForm1& form = window.form;
    window.stopRadioTimers();
    form.DbgYaesuLogCheckBox->setChecked(logging);
    testsupport::ScriptedSerialPort* port = &window.port();
    const int perRound = countReplies(kMix);
    int rounds = 0;
    for (auto _ : state) {
        port->feed(kMix);
        port->written.clear();
        // A real log is cleared now and then; an ever-growing one would measure the box.
        if (++rounds % 200 == 0) form.CommLog->clear();
    }
    state.counters["replies/s"] =
        benchmark::Counter(double(state.iterations()) * perRound, benchmark::Counter::kIsRate);
}

// One meter reply through the whole receive path with the meters on screen: the poll asks
// for five of them every 100 ms while transmitting.
void BM_MeterReply_MetersShown(benchmark::State& state) {
    benchsupport::BenchWindow window([](TForm1& form) { form.PageControl1->setCurrentWidget(form.MetersTab); });
    TForm1& form = window.form;
    window.stopRadioTimers();
    form.HandleIdReply("0670;");
    window.stopRadioTimers();
    TransmitActive = true;
    testsupport::ScriptedSerialPort* port = &window.port();
    // Readings that move, so every reply repaints its meter.
    const QByteArray replies[] = {"RM5120;", "RM5180;", "RM4060;", "RM4090;", "RM3100;", "RM3140;"};
    size_t i = 0;
    for (auto _ : state) {
        port->feed(replies[i++ % std::size(replies)]);
        QCoreApplication::processEvents();  // the repaint the reply asked for
        port->written.clear();
    }
    TransmitActive = false;
}
BENCHMARK(BM_MeterReply_MetersShown)->Unit(benchmark::kMicrosecond);

void BM_ReceivePath_LoggingOff(benchmark::State& s) { receivePath(s, false); }
void BM_ReceivePath_LoggingOn(benchmark::State& s) { receivePath(s, true); }
BENCHMARK(BM_ReceivePath_LoggingOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReceivePath_LoggingOn)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The map's tiles go to a closed local port: the figures measure the receive path, not
    // a tile server, and the benchmark never reaches the internet.
    qputenv("VEXO_MAP_TILE_BASE", "http://127.0.0.1:1");
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

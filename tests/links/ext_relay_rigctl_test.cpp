// An outside CAT client (hamlib's rigctl) runs the simulated radio through the relay while
// the program keeps its own link to it.
#include "app/globals.h"
#include "support/pty.h"
#include "support/simulator_fixture.h"

#include <QRegularExpression>
#include <QStandardPaths>

using testsupport::PtyCable;

#ifdef SIMRADIO_PATH

namespace {

struct RigctlCase {
    int id;
    int hamlibModel;
    const char* frequencyCommand;  // how rigctl sets 7.074 MHz on this model
    const char* refusedAtOpen;     // a menu command rigctl sends at open, outside the whitelist
    bool opensThroughRelay;
};

const RigctlCase kCases[] = {
    {570, 1035, "FA007074000;", nullptr, true},   {670, 1035, "FA007074000;", nullptr, true},
    {650, 1036, "FA007074000;", nullptr, true},   {761, 1042, "FA007074000;", nullptr, true},
    {800, 1049, "FA007074000;", nullptr, true},   {462, 1037, "FA07074000;", "EX0391;", true},
    // The FT-950's backend reads a menu item the relay never answers, so it gives up at open.
    {310, 1028, nullptr, "EX027;", false},
};

void PrintTo(const RigctlCase& c, std::ostream* os) { *os << "model " << c.id; }

}  // namespace

class ExtRelayRigctl : public testsupport::SimulatedRadio, public ::testing::WithParamInterface<RigctlCase> {
protected:
    void TearDown() override {
        if (rigctl.state() != QProcess::NotRunning) {
            rigctl.kill();
            rigctl.waitForFinished(3000);
        }
        SimulatedRadio::TearDown();
    }
    // What the simulator read from its wire since the last call, from its traffic lines.
    QString simReceived() {
        QString bytes;
        static const QRegularExpression line(QStringLiteral("^vexo-simradio: << (.*)$"),
                                             QRegularExpression::MultilineOption);
        const QString log = QString::fromLatin1(sim.readAllStandardError());
        for (auto it = line.globalMatch(log); it.hasNext();) bytes += it.next().captured(1);
        return bytes;
    }
    QProcess rigctl;
};

TEST_P(ExtRelayRigctl, ReadsAndSetsTheRadioWhileItStaysInAutoInformation) {
    const QString rigctlPath = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
    if (rigctlPath.isEmpty()) GTEST_SKIP() << "rigctl (hamlib) is not installed; install libhamlib-utils";
    const RigctlCase& c = GetParam();

    // The simulator logs the bytes it reads ("--verbose").
    ASSERT_TRUE(openOnSimulator(c.id, {"--verbose"}));
    ASSERT_TRUE(waitForSetUp(c.id, 10000));
    ASSERT_TRUE(form->CatPollTimer->isActive()) << "the program keeps polling its radio meanwhile";
    simReceived();  // what the program sent by itself so far

    PtyCable cable;
    form->ExtCatSerPortCombo->setPortText(cable.endA());
    form->OpenExtPort();
    ASSERT_TRUE(form->ExtSerComm->isOpen());
    rigctl.start(rigctlPath, {"-m", QString::number(c.hamlibModel), "-r", cable.endB(), "f", "m", "F", "7074000",
                              "f", "T", "1", "T", "0", "l", "RFPOWER"});
    ASSERT_TRUE(rigctl.waitForStarted(3000));
    ASSERT_TRUE(waitFor([&] { return rigctl.state() == QProcess::NotRunning; }, 120000)) << "rigctl hangs";
    QTest::qWait(50);  // the simulator's last traffic lines
    const QString wire = simReceived();
    const QStringList out = QString::fromLocal8Bit(rigctl.readAllStandardOutput()).split('\n');
    const QString errors = QString::fromLocal8Bit(rigctl.readAllStandardError());
    const QStringList log = logTexts();
    const auto refused = [&](const QString& command) {
        return log.count("SYS |EXT CAT, unexpected command:  " + command);
    };
    const qsizetype allRefused = log.filter("SYS |EXT CAT, unexpected command:  ").size();

    if (c.refusedAtOpen) {
        EXPECT_GE(refused(c.refusedAtOpen), 1) << log.join('\n').toStdString();
        EXPECT_FALSE(wire.contains(c.refusedAtOpen));
    }
    // Every refusal unkeyed the radio: its warning is logged and "TX0;" is on the wire.
    EXPECT_EQ(log.count("SYS |Fail safe:  Unkey TX"), allRefused);
    EXPECT_GE(wire.count("TX0;"), allRefused);
    if (!c.opensThroughRelay) {
        EXPECT_GE(allRefused, 1);
        return;
    }

    ASSERT_GE(out.size(), 4) << errors.toStdString();
    EXPECT_EQ(out[0], "14074000") << "the simulator's frequency";
    EXPECT_EQ(out[1], "USB") << "the simulator's mode";
    EXPECT_TRUE(out.mid(2).contains("7074000")) << out.join('|').toStdString();
    EXPECT_TRUE(wire.contains(c.frequencyCommand)) << wire.toStdString();
    EXPECT_TRUE(wire.contains("TX1;")) << wire.toStdString();
    EXPECT_TRUE(wire.contains("AI1;")) << "the relay keeps auto-information on: " << wire.toStdString();
    EXPECT_FALSE(wire.contains("AI0;")) << wire.toStdString();
    EXPECT_FALSE(wire.contains("AI;")) << wire.toStdString();
    EXPECT_FALSE(wire.contains("PC;")) << wire.toStdString();
    EXPECT_GE(refused("PC;"), 1);
    // Each refusal's "TX0;", and the one rigctl sent itself to stop transmitting.
    EXPECT_GE(wire.count("TX0;"), allRefused + 1);
}

INSTANTIATE_TEST_SUITE_P(Models, ExtRelayRigctl, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Id" + std::to_string(info.param.id); });

#endif

// The SDR bridge through the window: the SDR program on a pseudo-terminal, the radio
// scripted or simulated.
#include "app/globals.h"
#include "links/sdr_bridge.h"
#include "support/form_fixture.h"
#include "support/pty.h"
#include "support/scripted_port.h"
#include "support/simulator_fixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;
using testsupport::FormTest;
using testsupport::PtyPair;

namespace {

// Reads from the SDR program's side until `text` has arrived or the time is up.
QByteArray readUntil(PtyPair& pty, const QByteArray& text, int ms = 5000) {
    QByteArray got;
    QElapsedTimer t;
    t.start();
    while (!got.contains(text) && t.elapsed() < ms) got += pty.readAtLeast(1, 50ms);
    return got;
}

// Opens the window's SDR port on the SDR program's pseudo-terminal.
void openSdrPort(TForm1& form, const PtyPair& sdr) {
    form.SdrCatSerPortCombo->setPortText(sdr.slavePath());
    form.OpenSdrPort();
    ASSERT_TRUE(form.SdrSerComm->isOpen());
}

}  // namespace

class SdrBridgePort : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        SdrBridge = SDRuno();  // the bridge remembers for the whole run; each test starts afresh
    }
    void openSdr() { openSdrPort(*form, sdr); }
    PtyPair sdr;
};

TEST_F(SdrBridgePort, ThePollAsksModeAndFrequencyAndGoesOnFromItsStepAfterAReopen) {
    createForm();
    openSdr();
    EXPECT_EQ(form->SdrPollTimer->interval(), 150);
    // The running timer: mode, frequency, a rest, and again.
    const QByteArray polled = sdr.readAtLeast(9, 5000ms);
    EXPECT_TRUE(polled.startsWith("MD;FA;MD;")) << polled.toStdString();
    form->SdrPollTimer->stop();
    sdr.readFor(0ms);  // a tick that came meanwhile; the port writes at once
    form->SdrPollStep = 0;
    form->SdrPollTimerTimer();
    EXPECT_EQ(sdr.readAtLeast(3), "MD;");
    form->SdrSerResetButton->click();
    EXPECT_FALSE(form->SdrPollTimer->isActive()) << "no poll while closed";
    openSdr();
    form->SdrPollTimer->stop();
    form->SdrPollTimerTimer();
    form->SdrPollTimerTimer();
    EXPECT_EQ(sdr.readAtLeast(3), "FA;") << "after the reopen the poll goes on with the frequency, then rests";
    EXPECT_EQ(form->SdrPollStep, 0);
}

TEST_F(SdrBridgePort, MessagesReachTheRadioAndTheLogAndAReopenKeepsWhatWasSent) {
    useScriptedRadioPort();
    createForm();
    form->SerComm->open();
    stopRadioTimers();  // only the bridge's texts reach the radio
    auto* radio = radioPort();
    form->DbgSdrLogCheckBox->setChecked(true);
    openSdr();
    form->SdrPollTimer->stop();
    radio->written.clear();
    clearLog();
    sdr.write("ID020;FA00014074000;MDx;MD2;TX");
    QElapsedTimer t;
    t.start();
    while (!radio->written.contains("MD02;") && t.elapsed() < 5000) QTest::qWait(5);
    EXPECT_EQ(radio->written, "FA014074000;MD02;");
    EXPECT_EQ(logLines().first(), "Connected to SDRuno.") << "a bare line, whatever the boxes";
    EXPECT_EQ(logTexts(), (QStringList{"SDR |ID020;", "SDR |FA00014074000;",
                                       "SYS |SDR CAT, invalid message:  MDx;", "SDR |MDx;", "SDR |MD2;"}));

    // Closed and opened again: the fragment is gone and the same frequency is not re-sent.
    form->SdrSerResetButton->click();
    EXPECT_EQ(radio->written, "FA014074000;MD02;TX0;") << "closing unkeys the radio";
    openSdr();
    form->SdrPollTimer->stop();
    radio->written.clear();
    sdr.write("1;FA00014074000;FB00007100000;");
    t.restart();
    while (!radio->written.contains("FB") && t.elapsed() < 5000) QTest::qWait(5);
    // "1;" goes on alone, as every short message does; joined it would have keyed the radio.
    EXPECT_EQ(radio->written, "1;FB007100000;") << "no joined \"TX1;\", no repeated FA";
}

TEST_F(SdrBridgePort, AMessageHoldingControlBytesIsDroppedWithAWarning) {
    useScriptedRadioPort();
    createForm();
    form->SerComm->open();
    stopRadioTimers();  // only the bridge's texts reach the radio
    auto* radio = radioPort();
    openSdr();
    form->SdrPollTimer->stop();
    radio->written.clear();
    clearLog();
    // Passed on as received, it would key the radio behind the line end.
    sdr.write(QByteArrayLiteral("\r\nTX1;PC\0" "100;MD2;"));
    QElapsedTimer t;
    t.start();
    while (!radio->written.contains("MD02;") && t.elapsed() < 5000) QTest::qWait(5);
    EXPECT_EQ(radio->written, "MD02;");
    EXPECT_EQ(logTexts(), (QStringList{"SYS |SDR CAT, invalid message:  <0D><0A>TX1;",
                                       "SYS |SDR CAT, invalid message:  PC<00>100;"}));
}

TEST_F(SdrBridgePort, TheHiddenSendButtonPassesOnlyFrequencyAndModeTexts) {
    createForm();
    openSdr();
    form->SdrPollTimer->stop();
    EXPECT_TRUE(form->LabeledEdit7->isHidden());
    EXPECT_TRUE(form->Button2->isHidden());
    EXPECT_EQ(form->LabeledEdit7->text(), "ID;");
    form->Button2->click();  // "ID;" is not for the SDR program
    form->LabeledEdit7->setText("MD3;");
    form->Button2->click();
    EXPECT_EQ(sdr.readAtLeast(4), "MD3;");
}

#ifdef SIMRADIO_PATH

// The SDR program follows the simulated radio and tunes it, on every model.
class SdrBridgeSimulated : public testsupport::SimulatedRadio, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SimulatedRadio::SetUp();
        SdrBridge = SDRuno();
    }
    void openSdr() { openSdrPort(*form, sdr); }
    PtyPair sdr;
};

TEST_P(SdrBridgeSimulated, FollowsAndTunesTheRadio) {
    const int model = GetParam();
    ASSERT_TRUE(openOnSimulator(model));
    ASSERT_TRUE(waitForSetUp(model, 10000));
    openSdr();

    // The SDR program tunes the radio and asks it for its status: the radio's IF reply
    // comes back to the SDR program with the new frequency in 11 digits.
    sdr.write("FA00007074000;IF;");
    const QByteArray got = readUntil(sdr, "FA00007074000;");
    EXPECT_TRUE(got.contains("FA00007074000;")) << got.toStdString();
    const QString set = model == 310 || model == 462 ? "RADIO |FA07074000;" : "RADIO |FA007074000;";
    EXPECT_TRUE(logTexts().contains(set));

    form->SdrSerResetButton->click();
    EXPECT_TRUE(logTexts().endsWith("SYS |SDR: " + sdr.slavePath() + " closed."));
    EXPECT_TRUE(logTexts().contains("RADIO |TX0;")) << "closing the SDR port unkeys the radio";
    EXPECT_EQ(logTexts().filter("Failed delete char.").size(), 0);
}

INSTANTIATE_TEST_SUITE_P(AllModels, SdrBridgeSimulated, ::testing::Values(310, 462, 570, 650, 670, 761, 800),
                         [](const auto& info) { return "Id" + std::to_string(info.param); });

#endif

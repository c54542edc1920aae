#include "app/globals.h"
#include "cat/cat_tables.h"
#include "cat/poll_rules.h"
#include "radio/radio_state.h"
#include "platform/last_unkey.h"
#include "platform/quit_signals.h"
#include "support/form_fixture.h"
#include "support/program_process.h"
#include "support/pty.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

using namespace std::chrono_literals;
using testsupport::FormTest;
using testsupport::PtyPair;

TEST(PollRules, PerModelTables) {
    struct Case {
        int model;
        bool supply, sMeter;
        int interval;
        QStringList init, meters;
    };
    const QStringList ft891Meters = {"EX1601;", "EX1602;", "EX1603;", "EX1604;", "EX1605;", "EX1606;"};
    const Case cases[] = {
        {310, true, true, 100, {"IF;"}, {}},
        {462, true, true, 100, {}, {}},
        {570, true, true, 100, {"IF;"}, {"RM8;"}},
        {650, false, true, 100, {"IF;", "EX1615;", "EX0512;"}, ft891Meters},
        {670, true, true, 100, {"IF;"}, {"RM8;"}},
        {761, true, true, 100, {}, {"RM8;"}},
        {800, true, true, 200, {}, {"RM8;"}},
        {0, false, false, 100, {}, {}},
        {582, true, true, 100, {}, {}},
        {999, false, false, 100, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pollrules::pollsSupplyVoltage(c.model), c.supply) << c.model;
        EXPECT_EQ(pollrules::pollsSMeter(c.model), c.sMeter) << c.model;
        EXPECT_EQ(pollrules::regularPollInterval(c.model), c.interval) << c.model;
        EXPECT_EQ(pollrules::initRadioSettingsQueries(c.model), c.init) << c.model;
        EXPECT_EQ(pollrules::meterSetupCommands(c.model), c.meters) << c.model;
    }
}

class PowerAndPoll : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        createForm();
        form->DbgYaesuLogCheckBox->setChecked(true);
    }
    // Every timer that sends to the radio, stopped, so the test drives each tick itself.
    void stopRadioTimers() {
        for (QTimer* t : {form->PwrUpTimer, form->CatPollTimer, form->UpdateRadioStatus_Timer}) t->stop();
    }
    // The poll's ticks as the radio sees them, one entry per tick.
    QStringList pollTicks(PtyPair& radio, int ticks) {
        QStringList out;
        for (int i = 0; i < ticks; ++i) {
            form->CatPollTimerTimer();
            form->CatPollTimer->stop();
            out << QString::fromLatin1(radio.readFor(3ms));
        }
        return out;
    }
};

TEST_F(PowerAndPoll, OpeningPowersOnThenWatchesForTheFirstReply) {
    PtyPair radio;
    form->SerialComPortCombo->setPortText(radio.slavePath());
    form->OpenRadioPort();
    // The three "PS1;" go out inside the open, paced by recorded sleeps.
    EXPECT_EQ(sleeper->sleeps(), std::vector<int>({1200, 100}));
    EXPECT_EQ(form->CatPollTimer->interval(), 1000);
    EXPECT_TRUE(form->CatPollTimer->isActive());
    EXPECT_TRUE(form->PwrUpTimer->isActive());
    EXPECT_EQ(form->PwrUpTimer->interval(), 100);
    EXPECT_TRUE(AwaitingFirstReply);
    EXPECT_TRUE(StatusSweepPending);
    stopRadioTimers();
    EXPECT_EQ(radio.readFor(30ms), "PS1;PS1;PS1;");

    form->PwrUpTimerTimer();
    form->CatPollTimerTimer();  // power-on mode: only "PS;"
    form->CatPollTimer->stop();
    EXPECT_EQ(radio.readFor(30ms), "PS;PS;");

    radio.write("?;");  // any reply counts as the first
    for (int i = 0; i < 50 && AwaitingFirstReply; ++i) radio.readFor(2ms);
    EXPECT_FALSE(AwaitingFirstReply);
    form->PwrUpTimerTimer();
    EXPECT_FALSE(StatusSweepPending);
    EXPECT_TRUE(form->UpdateRadioStatus_Timer->isActive());
    EXPECT_EQ(form->UpdateRadioStatus_Timer->interval(), 5);
    form->UpdateRadioStatus_Timer->stop();
    form->PwrUpTimerTimer();  // nothing more to do
    EXPECT_EQ(radio.readFor(20ms), "");
}

TEST_F(PowerAndPoll, SweepSendsTheQueriesOnePerTickThenTheModelSetUp) {
    PtyPair radio;
    openQuietRadio(radio);
    RadioModelId = 650;
    clearLog();
    QStringList sent;
    for (int tick = 0; tick < 44; ++tick) {
        form->UpdateRadioStatus_TimerTimer();
        EXPECT_EQ(form->UpdateRadioStatus_Timer->isActive(), tick < 43) << tick;
        form->UpdateRadioStatus_Timer->stop();
        sent << QString::fromLatin1(radio.readFor(2ms));
    }
    for (int i = 0; i < 43; ++i) EXPECT_EQ(sent[i].toStdString(), CatStartupQueries[size_t(i)]);
    EXPECT_EQ(sent[43], "VX;IF;EX1615;EX0512;EX1601;EX1602;EX1603;EX1604;EX1605;EX1606;");
    EXPECT_EQ(StatusSweepIndex, 0);
    EXPECT_TRUE(logTexts().contains("SYS |Start InitRadioSettings()"));
    EXPECT_EQ(logTexts().last(), "SYS | ... End InitRadioSettings()");
}

TEST_F(PowerAndPoll, RegularPollCountsItsTicks) {
    PtyPair radio;
    openQuietRadio(radio);
    RadioModelId = 670;
    form->CatPollTimer->setInterval(25);  // the model set-up's first tick is a regular one
    const QStringList ticks = pollTicks(radio, 45);
    for (int i = 0; i < 45; ++i) {
        QString expected;
        if (i % 22 == 0) expected += "FA;FB;";  // the first regular tick of the run, then every 22nd
        if (i % 12 == 11) expected += "TX;";
        expected += "RM8;SM0;";
        EXPECT_EQ(ticks[i], expected) << "tick " << i;
    }
    EXPECT_EQ(form->CatPollTimer->interval(), 100);
}

TEST_F(PowerAndPoll, TheRunningPollPutsEachTicksCommandsOnTheWireInOrder) {
    // The timer drives the ticks here, not the test: a tick lost, doubled or reordered
    // between the model set-up's 25 ms tick and the regular 100 ms ones shows in the stream.
    PtyPair radio;
    openQuietRadio(radio);
    RadioModelId = 670;
    TransmitActive = false;
    PollFaFbCounter = 99;
    PollTxCounter = 0;
    clearLog();
    constexpr int kTicks = 13;
    QByteArray expected;
    QStringList expectedLog;
    for (int i = 0; i < kTicks; ++i) {
        QStringList tick;
        if (i == 0) tick << "FA;FB;";
        if (i == 11) tick << "TX;";
        tick << "RM8;" << "SM0;";
        expected += tick.join(QString()).toLatin1();
        for (const QString& c : tick) expectedLog << "RADIO |" + c;
    }
    form->CatPollTimer->setInterval(25);
    form->CatPollTimer->start();
    const QByteArray wire = radio.readAtLeast(int(expected.size()), 20s);
    form->CatPollTimer->stop();
    EXPECT_EQ(wire.left(expected.size()), expected);
    // A slow machine may let a further tick in before the test stops the timer.
    EXPECT_EQ(QByteArray(wire.mid(expected.size())).replace("RM8;SM0;", ""), "");
    EXPECT_EQ(logTexts().mid(0, expectedLog.size()), expectedLog) << "each command keeps its own line, logged as sent";
    EXPECT_EQ(form->CatPollTimer->interval(), 100);

    // Power-on mode: "PS;" at each tick, and the timer keeps its 1000 ms.
    form->CatPollTimer->setInterval(1000);
    form->CatPollTimer->start();
    form->CatPollTimerTimer();
    EXPECT_TRUE(form->CatPollTimer->isActive());
    EXPECT_EQ(form->CatPollTimer->interval(), 1000);
    form->CatPollTimer->stop();
    EXPECT_EQ(radio.readAtLeast(3), "PS;");
}

TEST_F(PowerAndPoll, RegularTickPerModelWhileReceivingAndTransmitting) {
    PtyPair radio;
    openQuietRadio(radio);
    struct Case {
        int model;
        const char *receiving, *transmitting;
        int interval;
    };
    const Case cases[] = {
        {310, "RM8;SM0;", "RM3;RM4;RM5;RM6;RM7;RM8;", 100},
        {462, "RM8;SM0;", "RM3;RM4;RM5;RM6;RM7;RM8;", 100},
        {570, "RM8;SM0;", "RM3;RM4;RM5;RM6;RM7;RM8;", 100},
        {650, "SM0;", "RM3;RM4;RM5;RM6;RM7;", 100},  // no supply-voltage reading
        {670, "RM8;SM0;", "RM3;RM4;RM5;RM6;RM7;RM8;", 100},
        {761, "RM8;SM0;", "RM3;RM4;RM5;RM6;RM7;RM8;", 100},
        {800, "RM8;SM0;", "RM3;RM4;RM5;RM6;RM7;RM8;", 200},
        {0, "", "RM3;RM4;RM5;RM6;RM7;", 100},
        {999, "", "RM3;RM4;RM5;RM6;RM7;", 100},
    };
    for (const Case& c : cases) {
        RadioModelId = c.model;
        for (const bool tx : {false, true}) {
            TransmitActive = tx;
            PollFaFbCounter = 0;  // neither "FA;FB;" nor "TX;" is due
            PollTxCounter = 0;
            form->CatPollTimer->setInterval(25);
            EXPECT_EQ(pollTicks(radio, 1), QStringList({tx ? c.transmitting : c.receiving}))
                << c.model << (tx ? " transmitting" : " receiving");
            EXPECT_EQ(form->CatPollTimer->interval(), c.interval) << c.model;
        }
    }
}

TEST_F(PowerAndPoll, PowerButtonSwitchesOffAndOn) {
    PtyPair radio;
    openQuietRadio(radio);
    form->PwrButton->setColor(platform::colors::Green);
    form->CatPollTimer->start();
    RadioModelId = 670;  // no model laid out yet: the ID handler's "0" changes nothing
    form->PwrButtonClick();
    EXPECT_EQ(radio.readFor(20ms), "PS0;");
    EXPECT_FALSE(form->CatPollTimer->isActive());
    EXPECT_EQ(form->PwrButton->color(), platform::colors::Gray);
    EXPECT_EQ(RadioModelId, 0);

    form->PwrButtonClick();  // grey: power on again
    EXPECT_EQ(radio.readFor(20ms), "PS1;PS1;PS1;");
    EXPECT_EQ(sleeper->sleeps(), std::vector<int>({1200, 100}));
    EXPECT_EQ(form->CatPollTimer->interval(), 1000);
    EXPECT_TRUE(form->CatPollTimer->isActive());
}

TEST_F(PowerAndPoll, ClosedPortDropsThePollSilently) {
    clearLog();
    form->CatPollTimer->setInterval(100);
    form->CatPollTimerTimer();
    form->CatPollTimer->stop();
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(PowerAndPoll, PowerUpWatchSleepsOnceTheSweepStartedAndTheNextOpeningWakesIt) {
    PtyPair radio;
    form->SerialComPortCombo->setPortText(radio.slavePath());
    form->OpenRadioPort();
    form->CatPollTimer->stop();
    // The watch may have asked already, in the same read as the power-on.
    QByteArray powerOn;
    ASSERT_TRUE(testsupport::readUntil(radio, powerOn, "PS1;PS1;PS1;"));
    EXPECT_TRUE(powerOn.startsWith("PS1;PS1;PS1;")) << powerOn.constData();
    EXPECT_EQ(powerOn.mid(12).replace("PS;", ""), "");  // then only the watch's "PS;"
    // The watch runs on its own: it asks until the radio answers, starts the sweep at its
    // next tick, and then has nothing left to do.
    radio.write("PS1;");
    QElapsedTimer guard;  // only a way out should the watch never sleep
    guard.start();
    while (form->PwrUpTimer->isActive() && guard.elapsed() < 10000) radio.readFor(5ms);
    EXPECT_FALSE(form->PwrUpTimer->isActive());
    EXPECT_FALSE(AwaitingFirstReply);
    EXPECT_FALSE(StatusSweepPending);

    form->UpdateRadioStatus_Timer->stop();
    form->SerComm->close();
    EXPECT_FALSE(form->PwrUpTimer->isActive());
    radio.readFor(20ms);
    // Opening the port again gives the watch work: it wakes and asks "PS;" at its tick.
    form->OpenRadioPort();
    form->CatPollTimer->stop();
    EXPECT_TRUE(form->PwrUpTimer->isActive());
    EXPECT_EQ(form->PwrUpTimer->interval(), 100);
    const QByteArray wire = radio.readAtLeast(15);
    EXPECT_TRUE(wire.startsWith("PS1;PS1;PS1;PS;")) << wire.constData();
    EXPECT_EQ(wire.mid(12).replace("PS;", ""), "");  // then only the watch's "PS;"
}

// A quit unkeys the radio at once ("TX0;"), and from then on the close is all that is left:
// the power-up watch, the status sweep and the poll each stop at their next tick, where they
// are, and the radio hears nothing after the quit's "TX0;".
TEST_F(PowerAndPoll, AfterAQuitTheWatchTheSweepAndThePollStopAtTheirNextTick) {
    struct Case {
        const char* name;
        QTimer* timer;
        std::function<void()> start;
        QByteArray sentWhileRunning;
    };
    const Case cases[] = {
        {"the power-up watch before the first reply", form->PwrUpTimer,
         [] { AwaitingFirstReply = true; }, "PS;"},
        {"the status sweep", form->UpdateRadioStatus_Timer,
         [this] {
             StatusSweepIndex = 5;
             form->UpdateRadioStatus_Timer->setInterval(5);
         },
         QByteArray(CatStartupQueries[5].data(), qsizetype(CatStartupQueries[5].size()))},
        {"the regular poll", form->CatPollTimer,
         [this] {
             RadioModelId = 670;
             form->CatPollTimer->setInterval(25);
         },
         "RM8;"},
    };
    struct Unkeyed {
        ~Unkeyed() { platform::radioLinkState().transmitting = false; }
    } unkeyed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair radio;
        openQuietRadio(radio);
        QByteArray wire;
        radio.write("TX1;");  // the radio says it transmits
        ASSERT_TRUE(testsupport::readUntil(radio, wire, "AC;")) << "the TX reply was handled";
        c.start();
        c.timer->start();
        ASSERT_TRUE(testsupport::readUntil(radio, wire, c.sentWhileRunning)) << "it runs: " << wire.constData();
        const int sweepIndex = StatusSweepIndex;

        // What the thread that takes the quit signals does.
        platform::requestQuit();
        ASSERT_TRUE(platform::unkeyBetweenCommands());
        const qsizetype quit = wire.size();
        ASSERT_TRUE(testsupport::readUntil(radio, wire, "TX0;", quit));
        // Its next tick is its last.
        QElapsedTimer guard;  // only a way out should it never stop
        guard.start();
        while (c.timer->isActive() && guard.elapsed() < 5000) wire += radio.readFor(5ms);
        EXPECT_FALSE(c.timer->isActive());
        wire += radio.readFor(30ms);
        // Whatever the tick in hand had sent before the "TX0;", nothing came behind it.
        EXPECT_TRUE(wire.endsWith("TX0;")) << wire.mid(quit).constData();
        if (c.timer == form->UpdateRadioStatus_Timer) {
            EXPECT_EQ(StatusSweepIndex, sweepIndex) << "the sweep ended where it was";
        }

        stopRadioTimers();
        form->SerComm->close();
        platform::clearQuitRequest();
        TransmitActive = false;
        platform::radioLinkState().transmitting = false;
    }
}

// Power on and off, the power-up watch, the start-up status sweep and the CAT poll.
#include "app/form1.h"
#include "app/globals.h"
#include "cat/cat_tables.h"
#include "cat/poll_rules.h"
#include "cat/traffic_log.h"
#include "radio/radio_state.h"
#include "platform/quit_signals.h"
#include "platform/services.h"

#include <QTimer>
#include <QVarLengthArray>

void TForm1::PowerOnRadio() {
    CatPollTimer->stop();
    SendCatCommand(QStringLiteral("PS1;"));
    // A radio that is off needs the first "PS1;" to wake its CAT interface before it
    // takes the power-on command. A quit ends the power-on where it is: the close is next.
    platform::sleepMs(1200);
    if (platform::quitComing()) return;
    SendCatCommand(QStringLiteral("PS1;"));
    platform::sleepMs(100);
    if (platform::quitComing()) return;
    SendCatCommand(QStringLiteral("PS1;"));
    CatPollTimer->setInterval(1000);
    CatPollTimer->start();
}

void TForm1::PowerOffRadio() {
    SendCatCommand(QStringLiteral("PS0;"));
    CatPollTimer->stop();
    PwrButton->setColor(platform::colors::Gray);
    RadioModelId = 0;
    HandleIdReply(QStringLiteral("0"));
}

void TForm1::PwrButtonClick() {
    if (PwrButton->color() == platform::colors::Gray) {
        PowerOnRadio();
    } else {
        PowerOffRadio();
        ResetMeters();
        RadioModelId = 0;
    }
}

void TForm1::InitRadioComms() {
    if (AwaitingFirstReply) SendCatCommand(QStringLiteral("PS;"));
}

void TForm1::PwrUpTimerTimer() {
    // After a quit nothing waits for the radio: the watch sleeps, and no sweep starts.
    if (platform::quitComing()) {
        PwrUpTimer->stop();
        return;
    }
    if (AwaitingFirstReply) {
        SendCatCommand(QStringLiteral("PS;"));
        return;
    }
    if (StatusSweepPending) {
        StatusSweepPending = false;
        UpdateRadioStatus_Timer->setInterval(5);
        UpdateRadioStatus_Timer->start();
    }
    // Both flags are down, and only the radio port's opening raises them again: until then
    // a tick could do nothing, so the watch sleeps and the opening wakes it.
    PwrUpTimer->stop();
}

void TForm1::wakePowerUpWatch() {
    if (!PwrUpTimer->isActive()) PwrUpTimer->start();
}

void TForm1::UpdateRadioStatus_TimerTimer() {
    UpdateRadioStatus_Timer->stop();
    // A quit ends the sweep where it is, as it ends the poll: each step's query brings a reply
    // whose handling lets the next contact's turn in, and the close waits for that to end.
    if (platform::quitComing()) return;
    if (StatusSweepIndex <= 43) {
        const auto q = CatStartupQueries[size_t(StatusSweepIndex)];
        SendCatCommand(QString::fromLatin1(q.data(), qsizetype(q.size())));
        ++StatusSweepIndex;
        if (StatusSweepIndex < 44) {
            UpdateRadioStatus_Timer->start();
            return;
        }
    }
    StatusSweepIndex = 0;
    InitRadioSettings();
}

void TForm1::InitRadioSettings() {
    WriteTrafficLogLine(LogSys, LogInfo, QStringLiteral("Start InitRadioSettings()"));
    for (const QString& q : pollrules::initRadioSettingsQueries(RadioModelId)) SendCatCommand(q);
    SendMeterSetup();
    WriteTrafficLogLine(LogSys, LogInfo, QStringLiteral(" ... End InitRadioSettings()"));
}

void TForm1::SendMeterSetup() {
    for (const QString& c : pollrules::meterSetupCommands(RadioModelId)) SendCatCommand(c);
}

void TForm1::CatPollTimerTimer() {
    // The timer keeps running from tick to tick. Stopped at the start of a tick and started
    // again at its end, it would only be re-armed for the same period: a coarse timer's
    // ticks land on the same boundaries either way.
    // Once a quit has come the close is next, and the radio has nothing more to answer: its
    // "TX0;", sent when the quit came, stays the last thing it was sent.
    if (platform::quitComing()) {
        CatPollTimer->stop();
        return;
    }
    if (CatPollTimer->interval() == 1000) {
        // Power-on mode: only ask whether the radio is on.
        SendCatCommand(QStringLiteral("PS;"));
        return;
    }
    QVarLengthArray<QString, 4> tick;
    if (PollFaFbCounter++ >= 21) {
        PollFaFbCounter = 0;
        tick.append(QStringLiteral("FA;FB;"));
    }
    if (PollTxCounter++ >= 11) {
        PollTxCounter = 0;
        tick.append(QStringLiteral("TX;"));
    }
    // A new interval restarts the timer: only the model set-up's 25 ms tick changes it.
    const int interval = pollrules::regularPollInterval(RadioModelId);
    if (CatPollTimer->interval() != interval) CatPollTimer->setInterval(interval);
    if (TransmitActive) tick.append(QStringLiteral("RM3;RM4;RM5;RM6;RM7;"));
    if (pollrules::pollsSupplyVoltage(RadioModelId)) tick.append(QStringLiteral("RM8;"));
    // Each S-meter reading also puts the transmit meters to rest once the radio receives.
    if (!TransmitActive && pollrules::pollsSMeter(RadioModelId)) tick.append(QStringLiteral("SM0;"));
    // One write for the tick: a radio that finds the queries together can answer them
    // together, so the tick's answers tend to come in one read rather than one each.
    sendCatCommands(tick);
}

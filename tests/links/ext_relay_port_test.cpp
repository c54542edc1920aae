// The relay through the window, with the radio and the client on pseudo-terminals.
#include "support/form_fixture.h"
#include "support/pty.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;
using testsupport::FormTest;
using testsupport::PtyPair;

class ExtRelayPort : public FormTest {
protected:
    void openClient() {
        form->ExtCatSerPortCombo->setPortText(client.slavePath());
        form->OpenExtPort();
        ASSERT_TRUE(form->ExtSerComm->isOpen());
    }
    // Waits for the program to act on what the far ends sent: for a log line to appear.
    bool waitForLog(const QString& text) {
        QElapsedTimer t;
        t.start();
        while (!logTexts().contains(text) && t.elapsed() < 5000) QTest::qWait(5);
        return logTexts().contains(text);
    }
    PtyPair radio, client;
};

TEST_F(ExtRelayPort, RadioRepliesReachTheClientFiltered) {
    createForm();
    openQuietRadio(radio);
    openClient();
    // A reply garbled on the line (a byte that is no part of any command) is not passed on.
    radio.write("AI1;RM1123;FA014074000;MR00014074000+000000200000;AB\x90;AB\n;?;");
    EXPECT_EQ(client.readAtLeast(int(strlen("AI0;FA014074000;?;"))), "AI0;FA014074000;?;");
}

TEST_F(ExtRelayPort, ClientCommandsReachTheRadioAndRefusedOnesUnkeyIt) {
    createForm();
    openQuietRadio(radio);
    openClient();
    tickAllLogBoxes();
    clearLog();
    client.write("FA;ai0;TX1;PC;");
    const QByteArray toRadio = "FA;AI1;TX1;TX0;";
    EXPECT_EQ(radio.readAtLeast(toRadio.size()), toRadio);
    EXPECT_EQ(client.readAtLeast(4), "AI0;");
    EXPECT_EQ(logTexts(), (QStringList{
                              "EXT |FA;", "RADIO |FA;",
                              "EXT |ai0;", "RADIO |AI1;", "EXT |AI0;",
                              "EXT |TX1;", "RADIO |EXT COMM - TX Cmd state chg: TX1;", "RADIO |TX1;",
                              "EXT |PC;", "RADIO |TX0;", "SYS |Fail safe:  Unkey TX",
                              "SYS |EXT CAT, unexpected command:  PC;",
                          }));
}

TEST_F(ExtRelayPort, ACommandHidingAnotherBehindControlBytesNeverReachesTheRadio) {
    createForm();
    openQuietRadio(radio);
    openClient();
    clearLog();
    // Behind an admitted prefix, or behind "?", each would set the power.
    client.write(QByteArrayLiteral("FA\r\nPC100;?PC100;FA\0PC005;ID;"));
    const QByteArray toRadio = "TX0;TX0;TX0;ID;";
    EXPECT_EQ(radio.readAtLeast(toRadio.size()), toRadio);
    ASSERT_TRUE(waitForLog("SYS |EXT CAT, unexpected command:  FA<00>PC005;"));
    EXPECT_EQ(logTexts(), (QStringList{
                              "SYS |Fail safe:  Unkey TX", "SYS |EXT CAT, unexpected command:  FA<0D><0A>PC100;",
                              "SYS |Fail safe:  Unkey TX", "SYS |EXT CAT, unexpected command:  ?PC100;",
                              "SYS |Fail safe:  Unkey TX", "SYS |EXT CAT, unexpected command:  FA<00>PC005;",
                          }));
    EXPECT_EQ(client.readFor(50ms), QByteArray()) << "the client gets no answer";
}

TEST_F(ExtRelayPort, WithTheRadioClosedAiIsStillAnsweredAndRefusalsStillWarned) {
    createForm();
    openClient();
    clearLog();
    client.write("AI;RM1;");
    EXPECT_EQ(client.readAtLeast(4), "AI0;");
    ASSERT_TRUE(waitForLog("SYS |EXT CAT, unexpected command:  RM1;"));
    EXPECT_EQ(logTexts(), (QStringList{"SYS |Fail safe:  Unkey TX", "SYS |EXT CAT, unexpected command:  RM1;"}));
}

TEST_F(ExtRelayPort, AFragmentLeftBeforeAResetIsNotJoinedAfterTheReopen) {
    createForm();
    openQuietRadio(radio);
    openClient();
    // The fragment comes in the same write as a command, so it has been read once the
    // command reaches the radio.
    client.write("ID;TX1");
    EXPECT_EQ(radio.readAtLeast(3), "ID;");
    form->ExtSerResetButton->click();
    EXPECT_EQ(radio.readAtLeast(4), "TX0;") << "closing unkeys the radio";
    openClient();
    client.write("FA;ID;");
    EXPECT_EQ(radio.readAtLeast(6), "FA;ID;") << "nothing joined to the old fragment";
}

TEST_F(ExtRelayPort, NoisePastTheCapIsTrimmedAndTheRelayRecovers) {
    createForm();
    openQuietRadio(radio);
    openClient();
    clearLog();
    client.write(QByteArray(3000, 'x'));
    ASSERT_TRUE(waitForLog("SYS |EXT receive buffer overflow: bytes without \";\" dropped, the last 1024 kept"));
    client.write(";FA;");
    EXPECT_EQ(radio.readAtLeast(7), "TX0;FA;") << "the noise is one refused command, then FA; passes";
    ASSERT_TRUE(waitForLog("SYS |EXT CAT, unexpected command:  " + QString(1024, 'x') + ";"));
    EXPECT_EQ(logTexts().filter("overflow").size(), 1);
}

TEST_F(ExtRelayPort, CommandsBehindAFailedAnswerDoNotKeyTheRadioAfterTheClosingUnkey) {
    // Ports are made in the order radio, EXT, GPS, SDR; the client's port refuses every write,
    // so answering its "AI0;" closes that port and unkeys the radio.
    platform::services().makeSerialPort = [n = 0](QObject* parent) mutable -> platform::SerialPort* {
        return n++ == 1 ? new testsupport::FailingWritePort(parent) : new platform::SerialPort(parent);
    };
    createForm();
    openQuietRadio(radio);
    openClient();
    client.write("AI0;TX1;");
    QElapsedTimer t;
    t.start();
    while (form->ExtSerComm->isOpen() && t.elapsed() < 5000) QTest::qWait(5);
    ASSERT_FALSE(form->ExtSerComm->isOpen());
    // The client is gone and its fail-safe has run: nothing may key the radio after it.
    form->SendCatCommand("ID;");
    const QByteArray toRadio = "AI1;TX0;ID;";
    EXPECT_EQ(radio.readAtLeast(toRadio.size()), toRadio);
}

// The VFO, memory, zero-in, spot and user keys, the keyer with its memories and beacon, and
// the voice memories on the real window: what each reaches the radio as, write by write.
#include "app/globals.h"
#include "panel/panel_fixture.h"
#include "platform/radio_group.h"
#include "platform/settings_file.h"
#include "support/slider_drag.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

using testsupport::FrontPanelTest;
using Key = QPushButton* TForm1::*;

namespace {

// The supported models, with 0 (nothing identified) and an unknown number.
constexpr int kAllModels[] = {310, 462, 570, 650, 670, 761, 800, 0, 123};

}  // namespace

class PanelKeys : public FrontPanelTest {
protected:
    // Each text written to the radio since the last call, one entry per write.
    QStringList radioWrites() {
        port->written.clear();
        QStringList out;
        for (const QString& w : writes())
            if (w.startsWith(QLatin1String("RADIO |"))) out << w.mid(7);
        return out;
    }
    QPushButton* memoryKey(int row, int col) {
        return qobject_cast<QPushButton*>(form->CwKeyerMemGrid->cellWidget(row, col));
    }
    void setMemoryText(int row, const QString& text) {
        form->CwKeyerMemGrid->setItem(row, 0, new QTableWidgetItem(text));
    }
    QStringList sysWarnings() { return sysLines().filter(QStringLiteral("Keyer memory")); }

    static void drag(QSlider* s, std::initializer_list<int> values) { testsupport::dragSlider(s, values); }
};

TEST_F(PanelKeys, VfoMemoryAndZeroInKeysByModel) {
    struct Case {
        int model;
        Key key;
        QStringList sends;
    };
    const Case cases[] = {
        // Three writes where the radio is asked back, the operation alone on the FT-710.
        {650, &TForm1::VfoSwapButton, {"SV;", "FB;", "FA;"}},
        {650, &TForm1::VfoAtoB_Button, {"AB;", "FB;", "FA;"}},
        {650, &TForm1::VfoBtoA_Button, {"BA;", "FB;", "FA;"}},
        {0, &TForm1::VfoSwapButton, {"SV;", "FB;", "FA;"}},
        {800, &TForm1::VfoSwapButton, {"SV;"}},
        {800, &TForm1::VfoAtoB_Button, {"AB;"}},
        {800, &TForm1::VfoBtoA_Button, {"BA;"}},
        {570, &TForm1::VfoMemButton, {"VM;"}},
        {570, &TForm1::Preset_VM_Button, {"VM;"}},
        {570, &TForm1::QmbSaveButton, {"QI;"}},
        {570, &TForm1::QmbRecallButton, {"QR;"}},
        {800, &TForm1::ZinButton, {"ZI0;"}},
        {800, &TForm1::CwZinButton, {"ZI0;"}},
        {761, &TForm1::ZinButton, {"ZI;"}},
        {310, &TForm1::CwZinButton, {"ZI;"}},
        {0, &TForm1::ZinButton, {"ZI;"}},
        // CHAN DN steps down with "1", then the status brings the new channel.
        {650, &TForm1::MemChanDownButton, {"CH1;", "IF;"}},
        {800, &TForm1::MemChanUpButton, {"CH0;", "IF;"}},
    };
    for (const Case& c : cases) {
        QPushButton* key = form.get()->*c.key;
        SCOPED_TRACE(testing::Message() << c.model << " " << key->text().toStdString());
        identifyQuietly(c.model);
        key->click();
        EXPECT_EQ(radioWrites(), c.sends);
    }
}

TEST_F(PanelKeys, SpotKeysSpotWhileHeldAndMonitorTogglesAfter) {
    identifyQuietly(570);
    for (QPushButton* key : {form->CwSpotButton, form->Button9}) {
        SCOPED_TRACE(key->text().toStdString());
        QTest::keyPress(key, Qt::Key_A);
        // A held key repeats as release and press pairs: the spot stays on.
        QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
        QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
        QApplication::sendEvent(key, &repeatUp);
        QApplication::sendEvent(key, &repeatDown);
        QTest::keyRelease(key, Qt::Key_A);
        EXPECT_EQ(radioWrites(), (QStringList{"CS1;", "CS0;"}));
        QTest::mousePress(key, Qt::RightButton);
        QTest::mouseRelease(key, Qt::RightButton);
        EXPECT_EQ(radioWrites(), (QStringList{"CS1;", "CS0;"}));
    }
    // A click on "MONITOR": the spot with the button, then the monitor key's own command.
    QTest::mouseClick(form->Button9, Qt::LeftButton);
    EXPECT_EQ(radioWrites(), (QStringList{"CS1;", "CS0;", "ML0001;"}));
    QTest::mouseClick(form->CwSpotButton, Qt::LeftButton);
    EXPECT_EQ(radioWrites(), (QStringList{"CS1;", "CS0;"}));
}

TEST_F(PanelKeys, UserKeysShowTheirCaptionAndSendTheirTextAsTyped) {
    identifyQuietly(650);
    QPushButton* key5 = form->UserButton[4];
    EXPECT_TRUE(key5->isHidden());
    form->UsrCheckBox[4]->setChecked(true);
    EXPECT_FALSE(key5->isHidden());
    EXPECT_EQ(key5->text(), "USR 5");

    // A hidden key follows its caption edit too, and ticking copies the edit again.
    QPushButton* key2 = form->UserButton[1];
    QTest::keyClicks(form->UsrButtonCaptionEdit[1], "X");
    EXPECT_TRUE(key2->isHidden());
    EXPECT_EQ(key2->text(), "USR 2X");
    key2->setText("stale");
    form->UsrCheckBox[1]->setChecked(true);
    EXPECT_EQ(key2->text(), "USR 2X");
    form->UsrCheckBox[1]->setChecked(false);
    EXPECT_TRUE(key2->isHidden());

    const std::pair<const char*, const char*> commands[] = {
        {"AC;", "AC;"}, {"FA", "FA"}, {"FA;FB;", "FA;FB;"}};
    for (const auto& [typed, sent] : commands) {
        form->UsrButtonCommandEdit[4]->setText(typed);
        key5->click();
        EXPECT_EQ(radioWrites(), QStringList{sent});
    }
    form->UsrButtonCommandEdit[4]->clear();
    key5->click();
    EXPECT_EQ(written(), "") << "an empty command writes no bytes";
}

TEST_F(PanelKeys, EachUserKeyFollowsItsOwnBoxCaptionAndCommand) {
    identifyQuietly(570);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const int i = n - 1;
        EXPECT_EQ(form->UsrCheckBox[i]->text(), QStringLiteral("Show USR %1").arg(n));
        EXPECT_EQ(form->UserButton[i]->text(), QStringLiteral("USR %1").arg(n));
        form->UsrButtonCommandEdit[i]->setText(QStringLiteral("KEY%1;").arg(n));
    }
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const int i = n - 1;
        // Ticking one box shows that key alone; its caption edit then renames it alone.
        form->UsrCheckBox[i]->setChecked(true);
        EXPECT_EQ(form->UserButton[i]->text(), QStringLiteral("USR %1").arg(n));
        form->UsrButtonCaptionEdit[i]->setText(QStringLiteral("Caption %1").arg(n));
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(form->UserButton[k]->isHidden(), k != i) << "key " << k + 1;
            EXPECT_EQ(form->UserButton[k]->text(), k <= i ? QStringLiteral("Caption %1").arg(k + 1)
                                                          : QStringLiteral("USR %1").arg(k + 1))
                << "key " << k + 1;
        }
        form->UserButton[i]->click();
        EXPECT_EQ(radioWrites(), QStringList{QStringLiteral("KEY%1;").arg(n)});
        form->UsrCheckBox[i]->setChecked(false);
        EXPECT_TRUE(form->UserButton[i]->isHidden());
    }
}

TEST_F(PanelKeys, EachVoiceKeyOnTheTabAndThePanelPlaysItsOwnMessageInEveryOperation) {
    identifyQuietly(761);
    struct Operation {
        int index;
        const char* breakIn;
        const char* message;  // with %1 for the message number
        bool red, help;
    };
    const Operation operations[] = {
        {0, "BI0;", "LM0%1;", false, true},   // Record
        {1, "BI0;", "PB0%1;", false, false},  // Verify
        {2, "BI1;", "PB0%1;", true, false},   // Send
    };
    const QColor normal = QApplication::palette(form->MainMsgButton[0]).color(QPalette::ButtonText);
    for (const Operation& op : operations) {
        form->RadioGroup1->button(op.index)->setChecked(true);
        EXPECT_EQ(form->RecordingHelpLabel->isHidden(), !op.help) << op.index;
        EXPECT_EQ(form->RecordingHelpLabel2->isHidden(), !op.help) << op.index;
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(testing::Message() << "operation " << op.index << ", message " << n);
            const QStringList expected{op.breakIn, QString::fromLatin1(op.message).arg(n)};
            EXPECT_EQ(form->VoiceMsgButton[n - 1]->text(), QStringLiteral("Message %1").arg(n));
            form->VoiceMsgButton[n - 1]->click();
            EXPECT_EQ(radioWrites(), expected) << "on the tab";
            form->MainMsgButton[n - 1]->click();
            EXPECT_EQ(radioWrites(), expected) << "on the front panel";
            EXPECT_EQ(form->MainMsgButton[n - 1]->palette().color(QPalette::ButtonText),
                      op.red ? QColor(Qt::red) : normal);
        }
    }
    // Each caption edit labels its own front-panel key, and only that one.
    for (int n = 1; n <= 5; ++n) form->MsgCaptionEdit[n - 1]->setText(QStringLiteral("Memory %1").arg(n));
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(form->MainMsgButton[n - 1]->text(), QStringLiteral("Memory %1").arg(n));
        EXPECT_EQ(form->VoiceMsgButton[n - 1]->text(), QStringLiteral("Message %1").arg(n));
    }
}

TEST_F(PanelKeys, KeyerPitchAndSpeedSendOnlyWhatIsDragged) {
    identifyQuietly(570);
    drag(form->KyrPitchSlider, {30});
    EXPECT_EQ(form->KyrPitchEdit->text(), "600");
    drag(form->KyrPitchSlider, {75});
    EXPECT_EQ(form->KyrPitchEdit->text(), "1050");
    drag(form->KyrPitchSlider, {0});
    EXPECT_EQ(form->KyrPitchEdit->text(), "300");
    drag(form->KyrSpdSlider, {25});
    EXPECT_EQ(form->KyrSpdEdit->text(), "25");
    EXPECT_EQ(radioWrites(), (QStringList{"KP30;", "KP75;", "KP00;", "KS025;"}));

    // The radio's reports and positions set by code move the sliders silently.
    port->feed("KP40;KS030;");
    EXPECT_EQ(form->KyrPitchSlider->value(), 40);
    EXPECT_EQ(form->KyrSpdSlider->value(), 30);
    form->KyrPitchSlider->setValue(12);
    form->KyrSpdSlider->setValue(12);
    EXPECT_EQ(written(), "");
}

TEST_F(PanelKeys, KeyerTypeAndPolarityByModel) {
    struct Case {
        int model;
        QStringList type;             // for "2 - ELEKEY-A"
        QStringList reverse, normal;  // polarity from "KYR NORM" and from "KYR REV"
    };
    const Case cases[] = {
        {310, {"ID;"}, {}, {}},
        {0, {"ID;"}, {}, {}},
        {462, {"EX0212;"}, {"EX0181;EX0201;"}, {"EX0180;EX0200;"}},
        {570, {"EX0122;"}, {"EX0131;", "EX013;"}, {"EX0130;", "EX013;"}},
        {670, {"EX0122;"}, {"EX0131;", "EX013;"}, {"EX0130;", "EX013;"}},
        {650, {"EX04012;"}, {"EX04021;", "EX0402;"}, {"EX04020;", "EX0402;"}},
        {761, {"EX0202012;", "EX020201;"}, {"EX0202021;", "EX020202;"}, {"EX0202020;", "EX020202;"}},
        {800, {"EX0202012;", "EX020201;"}, {"EX0202021;", "EX020202;"}, {"EX0202020;", "EX020202;"}},
    };
    QComboBox* type = form->KyrTypeCombo;
    QPushButton* polarity = form->KyrPolarityButton;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        identifyQuietly(c.model);
        type->setCurrentIndex(2);
        EXPECT_EQ(radioWrites(), QStringList{}) << "only the user's pick sends";
        emit type->activated(2);
        EXPECT_EQ(radioWrites(), c.type);

        polarity->setText("KYR NORM");
        polarity->click();
        EXPECT_EQ(radioWrites(), c.reverse);
        // Only the FT DX-3000 shows the new polarity at once; the others wait for the reply.
        EXPECT_EQ(polarity->text(), c.model == 462 ? "KYR REV" : "KYR NORM");
        polarity->setText("KYR REV");
        polarity->click();
        EXPECT_EQ(radioWrites(), c.normal);
        EXPECT_EQ(polarity->text(), c.model == 462 ? "KYR NORM" : "KYR REV");
    }
    // The menu replies set the controls without sending anything back.
    identifyQuietly(650);
    port->feed("EX04014;EX04021;");
    EXPECT_EQ(type->currentIndex(), 4);
    EXPECT_EQ(polarity->text(), "KYR REV");
    EXPECT_EQ(written(), "");
}

TEST_F(PanelKeys, KeyerAndBreakInFollowTheirCaptions) {
    struct Case {
        int model;
        const char* caption;
        QStringList sends;
    };
    const Case cases[] = {{570, "BK-IN OFF", {"BI1;", "BI;"}}, {570, "BK-IN ON", {"BI0;", "BI;"}},
                          {800, "BK-IN OFF", {"BI1;"}},         {0, "BK-IN ON", {"BI0;", "BI;"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.caption);
        identifyQuietly(c.model);
        form->BrkInButton->setText(c.caption);
        form->BrkInButton->click();
        EXPECT_EQ(radioWrites(), c.sends);
        EXPECT_EQ(form->BrkInButton->text(), c.caption) << "the BI reply sets it";
    }
    form->KyrOnOffButton->click();
    EXPECT_EQ(form->KyrOnOffButton->text(), "KYR ON");
    form->KyrOnOffButton->click();
    EXPECT_EQ(form->KyrOnOffButton->text(), "KYR OFF");
    EXPECT_EQ(radioWrites(), (QStringList{"KR1;", "KR0;"}));
    // Replies set the captions and send nothing.
    port->feed("KR1;BI1;");
    EXPECT_EQ(form->KyrOnOffButton->text(), "KYR ON");
    EXPECT_EQ(form->BrkInButton->text(), "BK-IN ON");
    EXPECT_EQ(written(), "");
}

TEST_F(PanelKeys, PlayKeysByModel) {
    for (int model : kAllModels) {
        SCOPED_TRACE(model);
        identifyQuietly(model);
        for (int row = 1; row <= 5; ++row) memoryKey(row, 2)->click();
        const QStringList expected = model == 800 ? QStringList{"KY01;", "KY02;", "KY03;", "KY04;", "KY05;"}
                                                  : QStringList{"KY6;", "KY7;", "KY8;", "KY9;", "KYA;"};
        EXPECT_EQ(radioWrites(), expected);
    }
}

TEST_F(PanelKeys, SaveSendsOnlyATextTheRadioTakesAsOneCommand) {
    identifyQuietly(650);
    struct Case {
        const char* name;
        QString text;
        QString sends;  // empty: nothing sent, one warning
    };
    const QString fifty(50, QLatin1Char('E'));
    const Case cases[] = {
        {"plain", "CQ TEST", "KM2CQ TEST;"},
        {"empty asks for the memory", "", "KM2;"},
        {"50 characters", fifty, "KM2" + fifty + ";"},
        {"51 characters", fifty + "E", {}},
        {"a semicolon would key the transmitter", "CQ;TX1", {}},
        {"a tab", "CQ\tTEST", {}},
        {"not ASCII", QString::fromUtf8("CQ \u00e9"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setMemoryText(2, c.text);
        memoryKey(2, 1)->click();
        if (c.sends.isEmpty()) {
            EXPECT_EQ(written(), "");
            EXPECT_EQ(sysWarnings().size(), 1);
            EXPECT_TRUE(sysWarnings().value(0).contains("Keyer memory 2 not saved"));
        } else {
            EXPECT_EQ(radioWrites(), QStringList{c.sends});
            EXPECT_TRUE(sysWarnings().isEmpty());
        }
        clearLog();
    }
    // A cell never typed into is empty too; the radio's answer fills it without an echo.
    form->CwKeyerMemGrid->setItem(4, 0, nullptr);
    memoryKey(4, 1)->click();
    EXPECT_EQ(radioWrites(), QStringList{"KM4;"});
    port->feed("KM4QRZ?;");
    EXPECT_EQ(form->CwKeyerMemGrid->item(4, 0)->text(), "QRZ?");
    EXPECT_EQ(written(), "");
}

TEST_F(PanelKeys, BeaconPlaysItsMemoryEveryInterval) {
    identifyQuietly(650);
    EXPECT_TRUE(form->CW_BeaconGroup->isHidden());
    EXPECT_FALSE(form->CwBeaconTimer->isActive());
    form->CwBeaconGroup->setItemIndex(2);
    form->CwBeaconIntervalSlider->setValue(10);
    EXPECT_EQ(form->CwBcnIntvlEdit->text(), "10");
    EXPECT_FALSE(form->CwBeaconTimer->isActive()) << "the interval alone starts nothing";

    form->CwBeaconCheckBox->setChecked(true);
    EXPECT_FALSE(form->CW_BeaconGroup->isHidden());
    ASSERT_TRUE(form->CwBeaconTimer->isActive());
    EXPECT_EQ(form->CwBeaconTimer->interval(), 10000);
    EXPECT_EQ(radioWrites(), QStringList{}) << "the first one comes an interval later";
    for (int tick = 0; tick < 3; ++tick) ASSERT_TRUE(QMetaObject::invokeMethod(form->CwBeaconTimer, "timeout"));
    EXPECT_EQ(radioWrites(), (QStringList{"KY8;", "KY8;", "KY8;"}));

    // A new interval counts from the change, whether longer or shorter than what was left:
    // the time left is near the new interval, far from what the old count would leave (the
    // bounds sit halfway, clear of the timer's slack).
    form->CwBeaconIntervalSlider->setValue(300);
    EXPECT_TRUE(form->CwBeaconTimer->isActive());
    EXPECT_GT(form->CwBeaconTimer->remainingTime(), 150000);
    form->CwBeaconIntervalSlider->setValue(20);
    EXPECT_LT(form->CwBeaconTimer->remainingTime(), 150000);
    EXPECT_EQ(written(), "");

    identifyQuietly(800);
    ASSERT_TRUE(QMetaObject::invokeMethod(form->CwBeaconTimer, "timeout"));
    EXPECT_EQ(radioWrites(), QStringList{"KY03;"});

    form->CwBeaconCheckBox->setChecked(false);
    EXPECT_FALSE(form->CwBeaconTimer->isActive());
    EXPECT_TRUE(form->CW_BeaconGroup->isHidden());
}

TEST_F(PanelKeys, HiddenKeySpeedStaysWithinTheKeyersRange) {
    const std::pair<const char*, const char*> cases[] = {
        {"2", "4"}, {"3", "4"}, {"-7", "4"}, {"4", "4"}, {"13", "13"}, {"60", "60"}, {"61", "60"}, {"75", "60"},
        {"", ""},   {"abc", "abc"}};
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed);
        form->CwKeySpeedEdit->setText(typed);
        EXPECT_EQ(form->CwKeySpeedEdit->text(), shown);
    }
    EXPECT_EQ(written(), "");
    EXPECT_EQ(sysLines().filter("Not a valid Integer: abc").size(), 1);
}

namespace {

// Records, at each pause, what had been written to the radio by then.
class SnapshotSleeper : public platform::Sleeper {
public:
    explicit SnapshotSleeper(testsupport::ScriptedSerialPort*& port) : m_port(port) {}
    void sleepMs(int ms) override { pauses << QStringLiteral("%1 ms after %2").arg(ms).arg(QString::fromLatin1(m_port->written)); }
    QStringList pauses;

private:
    testsupport::ScriptedSerialPort*& m_port;
};

}  // namespace

TEST_F(PanelKeys, VoiceMessagesByOperationOnEveryModel) {
    auto snapshots = std::make_shared<SnapshotSleeper>(port);
    platform::services().sleeper = snapshots;
    for (int model : kAllModels) {
        SCOPED_TRACE(model);
        identifyQuietly(model);
        form->RadioGroup1->button(2)->setChecked(true);
        snapshots->pauses.clear();
        form->VoiceMsgButton[2]->click();
        EXPECT_EQ(snapshots->pauses, QStringList{"5 ms after BI1;"});
        EXPECT_EQ(radioWrites(), (QStringList{"BI1;", "PB03;"}));
    }
    form->RadioGroup1->button(0)->setChecked(true);
    form->MainMsgButton[0]->click();
    form->RadioGroup1->button(1)->setChecked(true);
    form->MainMsgButton[4]->click();
    EXPECT_EQ(radioWrites(), (QStringList{"BI0;", "LM01;", "BI0;", "PB05;"}));
}

TEST_F(PanelKeys, OperationShowsHelpOrRedKeysAndCaptionsLabelTheFrontPanel) {
    const QColor normal = QApplication::palette(form->MainMsgButton[0]).color(QPalette::ButtonText);
    auto keyColour = [&](int i) { return form->MainMsgButton[i]->palette().color(QPalette::ButtonText); };
    form->RadioGroup1->button(0)->setChecked(true);
    EXPECT_FALSE(form->RecordingHelpLabel->isHidden());
    EXPECT_FALSE(form->RecordingHelpLabel2->isHidden());
    form->RadioGroup1->button(2)->setChecked(true);
    EXPECT_TRUE(form->RecordingHelpLabel->isHidden());
    EXPECT_TRUE(form->RecordingHelpLabel2->isHidden());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(keyColour(i), QColor(Qt::red));
    form->RadioGroup1->button(1)->setChecked(true);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(keyColour(i), normal);
    EXPECT_TRUE(form->RecordingHelpLabel->isHidden());

    QTest::keyClicks(form->MsgCaptionEdit[1], "CQ");
    EXPECT_EQ(form->MainMsgButton[1]->text(), "CQ");
    EXPECT_EQ(form->VoiceMsgButton[1]->text(), "Message 2");
    form->MsgCaptionEdit[1]->clear();
    EXPECT_EQ(form->MainMsgButton[1]->text(), "");
    EXPECT_EQ(written(), "");
}

// The stored keys and captions come back through the controls' own handlers.
class PanelKeysRestore : public testsupport::FormTest {};

TEST_F(PanelKeysRestore, StoredKeysAndCaptionsShowAtStartAndSendNothing) {
    {
        auto s = platform::openSettings();
        s->setValue("User_Custom/Usr2ButtonEnabled", true);
        s->setValue("User_Custom/Usr2Caption", "TUNE");
        s->setValue("User_Custom/User2Command", "AC002;");
        s->setValue("User_Custom/Usr3ButtonEnabled", false);
        s->setValue("User_Custom/Usr3Caption", "HIDDEN");
        s->setValue("VoiceMemButtons/Usr4Caption", "CQ POTA");
        s->setValue("VoiceMemButtons/VoiceMemSend", true);
        s->setValue("Radio_Serial/SerCommPort", "ttyRADIO");
        s->setValue("Radio_Serial/SerCommBaudrate", 10);
        s->setValue("Radio_Serial/SerCommRTS", true);
        s->sync();
    }
    useScriptedRadioPort();
    createForm();
    ASSERT_TRUE(form->SerComm->isOpen());
    EXPECT_EQ(radioPort()->written, "PS1;PS1;PS1;") << "only the power-on";
    EXPECT_FALSE(form->UserButton[1]->isHidden());
    EXPECT_EQ(form->UserButton[1]->text(), "TUNE");
    EXPECT_TRUE(form->UserButton[2]->isHidden());
    EXPECT_EQ(form->UserButton[2]->text(), "HIDDEN");
    EXPECT_EQ(form->MainMsgButton[3]->text(), "CQ POTA");
    EXPECT_EQ(form->RadioGroup1->checkedId(), 2);
    EXPECT_EQ(form->MainMsgButton[0]->palette().color(QPalette::ButtonText), QColor(Qt::red));
    radioPort()->written.clear();
    form->UserButton[1]->click();
    EXPECT_EQ(radioPort()->written, "AC002;");
}

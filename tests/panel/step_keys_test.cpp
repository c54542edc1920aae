// The step keys and the press-and-hold keys on the real window; the tests run the hold
// timer's ticks themselves.
#include "app/globals.h"
#include "radio/radio_state.h"
#include "support/form_fixture.h"
#include "support/scripted_port.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTabWidget>

namespace colors = platform::colors;

// Drives the window's step keys and its press-and-hold keys for frequency, notch and contour, and
// checks what each click, hold or reply writes to the scripted port. The ticks helper stands in
// for the hold timer by calling UpDnTimerTimer itself, so each tick happens exactly when a test
// asks for it. After each tick it reads written(), which returns what was sent since the last
// read, so each list entry holds that tick's text, or an empty string when nothing went out. Tests
// call identify before pressing, because step texts and contour ranges depend on the model. To
// start a hold at a chosen place, they set the positions and last-sent positions directly.
class HoldKeys : public testsupport::RadioFormTest {
protected:
    // What `n` ticks of the hold timer send, one entry per tick.
    QStringList ticks(int n) {
        QStringList out;
        for (int i = 0; i < n; ++i) {
            form->UpDnTimerTimer();
            out << written();
        }
        return out;
    }
    static void press(QWidget* key) { QTest::mousePress(key, Qt::LeftButton); }
    static void release(QWidget* key) { QTest::mouseRelease(key, Qt::LeftButton); }
    static void sendKey(QWidget* key, QEvent::Type type, bool autoRepeat = false) {
        // Space is the key that presses a focused push button; autoRepeat marks the events a held
        // key repeats with, which the auto-repeat test relies on.
        QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
        QApplication::sendEvent(key, &e);
    }
    // Shows the window with its notch and contour keys, as the notch and contour replies do.
    void showWithNotchAndContourKeys() {
        form->PageControl1->setCurrentWidget(form->RadioControlTab);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Nonzero notch and contour replies make the window show both pairs of keys, which the
        // assertion that follows checks.
        port->feed("BP00001;CO000001;");
        ASSERT_TRUE(form->NotchDown_Button->isVisible());
        // Throws away anything sent while setting up, so a test's first written() or tick starts
        // empty.
        written();
    }
};

TEST_F(HoldKeys, StepKeysSendTheModelsStepTexts) {
    // Only model 800 uses DN and UP; every other model listed, including 0, gets ED001 and EU001.
    const std::tuple<int, const char*, const char*> cases[] = {
        {800, "DN;", "UP;"}, {570, "ED001;", "EU001;"}, {761, "ED001;", "EU001;"}, {0, "ED001;", "EU001;"}};
    for (const auto& [model, down, up] : cases) {
        SCOPED_TRACE(model);
        identify(model);
        form->StepDownButton->click();
        EXPECT_EQ(written(), down);
        form->StepUpButton->click();
        EXPECT_EQ(written(), up);
    }
}

TEST_F(HoldKeys, AutoUpStepsOnEveryTickFromFiftyThenFiveMillisecondsUntilReleased) {
    identify(761);
    EXPECT_FALSE(form->UpDnTimer->isActive());
    EXPECT_EQ(form->UpDnTimer->timerType(), Qt::PreciseTimer);
    press(form->AutoFreqUpButton);
    EXPECT_EQ(form->AutoFreqUpButton->color(), colors::Lime);
    EXPECT_TRUE(form->UpDnTimer->isActive());
    // The first tick comes 50 ms after the press, so a short tap ends before any step is sent.
    EXPECT_EQ(form->UpDnTimer->interval(), 50);
    EXPECT_EQ(ticks(3), QStringList({"EU001;", "EU001;", "EU001;"}));
    // After the first tick the timer repeats every 5 ms while the key stays down.
    EXPECT_EQ(form->UpDnTimer->interval(), 5);
    EXPECT_TRUE(form->UpDnTimer->isActive());
    release(form->AutoFreqUpButton);
    EXPECT_EQ(form->AutoFreqUpButton->color(), colors::Gray);
    // Once released, each tick finds no hold running and sends nothing.
    EXPECT_EQ(ticks(2), QStringList({"", ""}));
    // Idle, the timer rests; the next press starts it at the repeat rate.
    EXPECT_FALSE(form->UpDnTimer->isActive());
    press(form->AutoFreqDnButton);
    EXPECT_TRUE(form->UpDnTimer->isActive());
    EXPECT_EQ(form->UpDnTimer->interval(), 5);
    EXPECT_EQ(ticks(1), QStringList({"ED001;"}));
    release(form->AutoFreqDnButton);
}

TEST_F(HoldKeys, ATapBeforeTheFirstTickSendsNothing) {
    identify(570);
    press(form->AutoFreqDnButton);
    release(form->AutoFreqDnButton);
    // The tick after the tap finds no hold, sends nothing and lets the timer stop.
    EXPECT_EQ(ticks(1), QStringList({""}));
    EXPECT_FALSE(form->UpDnTimer->isActive());
}

TEST_F(HoldKeys, LettingGoOnStepDownEndsAnAutoDownHold) {
    identify(570);
    press(form->AutoFreqDnButton);
    EXPECT_EQ(form->AutoFreqDnButton->color(), colors::Lime);
    // The release reaches StepDownButton rather than the held key, and it still ends the auto-down
    // hold and greys that key.
    release(form->StepDownButton);
    EXPECT_EQ(form->AutoFreqDnButton->color(), colors::Gray);
    // 0 is idle; elsewhere 1 is a held down key and 2 a held up key.
    EXPECT_EQ(form->FreqHoldDirection, 0);
    EXPECT_EQ(ticks(1), QStringList({""}));
}

TEST_F(HoldKeys, NotchStopsAtItsEndsAndSendsEachPositionOnce) {
    identify(570);
    NotchPosition = 318;
    press(form->NotchUp_Button);
    // From 318 the hold sends 319, then 320; at the top the position stays 320, and because 320
    // was already sent, later ticks send nothing.
    EXPECT_EQ(ticks(4), QStringList({"BP01319;", "BP01320;", "", ""}));
    release(form->NotchUp_Button);
    EXPECT_EQ(NotchPosition, 320);
    // The first hold of the run at the bottom sends position 1 once.
    form->LastSentNotchPosition = 0;
    NotchPosition = 1;
    press(form->NotchDown_Button);
    EXPECT_EQ(ticks(2), QStringList({"BP01001;", ""}));
    release(form->NotchDown_Button);
}

TEST_F(HoldKeys, ContourStepsWithinTheModelsRangeAndForm) {
    struct Case {
        const char* name;
        int model, start;
        bool up;
        int count;
        QStringList sent;
    } cases[] = {
        {"FT DX-3000 up to 40, two digits", 462, 38, true, 3, {"CO0139;", "CO0140;", ""}},
        {"FT-DX10 on past 40, ten times the position", 761, 38, true, 2, {"CO010390;", "CO010400;"}},
        {"FT-DX10 stops at 320", 761, 319, true, 3, {"CO013200;", "", ""}},
        {"FT-950 never raises a reported 40", 310, 40, true, 2, {"CO0140;", ""}},
        {"FT-950 lowers a reported 40", 310, 40, false, 2, {"CO0139;", "CO0138;"}},
    };
    // The FT DX-3000 (462) and FT-950 (310) send the position in two digits. The FT-DX10 (761)
    // sends four digits, ten times the position, so 39 goes out as 0390.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        identify(c.model);
        ContourPosition = c.start;
        // Without this, the 40 sent by the FT DX-3000 case would count as already sent when the
        // FT-950 case starts at 40, and its first CO0140 would be dropped.
        form->LastSentContourPosition = 0;
        QPushButton* key = c.up ? form->ContourUp_Button : form->ContourDown_Button;
        press(key);
        EXPECT_EQ(ticks(c.count), c.sent);
        release(key);
    }
}

TEST_F(HoldKeys, AReplyMovesTheStartOfTheNextHoldAndIsNotEchoed) {
    identify(761);
    NotchPosition = 100;
    press(form->NotchUp_Button);
    EXPECT_EQ(ticks(1), QStringList({"BP01101;"}));
    release(form->NotchUp_Button);
    port->feed("BP01050;CO010600;");
    EXPECT_EQ(written(), "") << "the replies are shown, not sent back";
    EXPECT_EQ(NotchPosition, 50);
    // The FT-DX10 reports contour as ten times the position, so 0600 is read as 60.
    EXPECT_EQ(ContourPosition, 60);
    press(form->NotchDown_Button);
    press(form->ContourUp_Button);
    // With two keys held, one tick steps both and sends notch then contour in one write: notch 50
    // down to 49, contour 60 up to 61.
    EXPECT_EQ(ticks(1), QStringList({"BP01049;CO010610;"}));
    release(form->NotchDown_Button);
    release(form->ContourUp_Button);
    // Both releases end both holds, so the next tick sends nothing.
    EXPECT_EQ(ticks(1), QStringList({""}));
}

TEST_F(HoldKeys, AutoRepeatedKeysNeitherStartNorEndAHold) {
    identify(761);
    NotchPosition = 100;
    sendKey(form->NotchDown_Button, QEvent::KeyPress);
    EXPECT_EQ(form->NotchHoldDirection, 1);
    // A held key repeats as release and press pairs.
    sendKey(form->NotchDown_Button, QEvent::KeyRelease, true);
    sendKey(form->NotchDown_Button, QEvent::KeyPress, true);
    EXPECT_EQ(form->NotchHoldDirection, 1);
    // The repeated release and press pair leaves the hold running, so ticks keep stepping: 100 to
    // 99 to 98.
    EXPECT_EQ(ticks(2), QStringList({"BP01099;", "BP01098;"}));
    sendKey(form->NotchDown_Button, QEvent::KeyRelease);
    EXPECT_EQ(form->NotchHoldDirection, 0);
    EXPECT_EQ(ticks(1), QStringList({""}));
    // An auto-repeated press starts nothing; only a first, non-repeated press begins a hold.
    sendKey(form->NotchUp_Button, QEvent::KeyPress, true);
    EXPECT_EQ(form->NotchHoldDirection, 0);
}

TEST_F(HoldKeys, ADialLockEndsAnAutoHoldAndALockedKeyStartsNone) {
    identify(761);
    showWithNotchAndContourKeys();
    press(form->AutoFreqUpButton);
    EXPECT_EQ(ticks(1), QStringList({"EU001;"}));
    // An LK1 reply locks the dial: the auto keys are disabled and the running hold ends.
    port->feed("LK1;");
    ASSERT_FALSE(form->AutoFreqUpButton->isEnabled());
    EXPECT_EQ(form->AutoFreqUpButton->color(), colors::Gray);
    EXPECT_EQ(ticks(2), QStringList({"", ""}));
    // Pressing the disabled key starts no hold, so the tick is silent and the key stays grey.
    press(form->AutoFreqDnButton);
    EXPECT_EQ(ticks(1), QStringList({""}));
    EXPECT_EQ(form->AutoFreqDnButton->color(), colors::Gray);
}

TEST_F(HoldKeys, AKeyboardHoldEndsWhenTheFocusMovesOrTheKeyIsHidden) {
    identify(761);
    showWithNotchAndContourKeys();
    NotchPosition = 100;
    form->NotchDown_Button->setFocus();
    ASSERT_TRUE(form->NotchDown_Button->hasFocus());
    sendKey(form->NotchDown_Button, QEvent::KeyPress);
    EXPECT_EQ(ticks(1), QStringList({"BP01099;"}));
    // Moving the focus away ends the keyboard hold at once, because the key's release would now go
    // to the focused combo instead.
    form->StepSizeCombo->setFocus();
    EXPECT_EQ(form->NotchHoldDirection, 0);
    EXPECT_EQ(ticks(1), QStringList({""}));

    // A contour reply hides the contour keys in the middle of a mouse hold.
    press(form->ContourUp_Button);
    // Only the count is checked, since this test leaves the contour position as it was.
    EXPECT_EQ(ticks(1).size(), 1);
    port->feed("CO000000;");
    ASSERT_FALSE(form->ContourUp_Button->isVisible());
    // Hiding the held key ends its hold, because the hidden key would never see the release.
    EXPECT_EQ(form->ContourHoldDirection, 0);
    EXPECT_EQ(ticks(1), QStringList({""}));
}

TEST_F(HoldKeys, LeavingTheOtherKeyOfAPairDoesNotEndTheHold) {
    identify(761);
    showWithNotchAndContourKeys();
    NotchPosition = 100;
    form->NotchUp_Button->setFocus();
    press(form->NotchDown_Button);  // the click takes the focus from N-UP
    // The focus moves from N-UP to N-DOWN, the key being held; losing focus on N-UP, the other key
    // of the pair, must not end that hold.
    form->NotchDown_Button->setFocus();
    EXPECT_EQ(form->NotchHoldDirection, 1);
    EXPECT_EQ(ticks(1), QStringList({"BP01099;"}));
    release(form->NotchDown_Button);
}

// Every model's step texts and the ends of its notch and contour holds, with the contour
// position in the model's own form.
TEST_F(HoldKeys, StepTextsAndHoldLimitsOfEveryModel) {
    struct Row {
        int model;
        const char* stepDown;
        const char* stepUp;
        int contourTop;
        const char* contourAtTop;     // sent as the hold reaches the top
        const char* contourAtBottom;  // sent as the hold reaches position 1
    };
    const Row rows[] = {
        {310, "ED001;", "EU001;", 32, "CO0132;", "CO0101;"},
        {462, "ED001;", "EU001;", 40, "CO0140;", "CO0101;"},
        {570, "ED001;", "EU001;", 320, "CO013200;", "CO010010;"},
        {650, "ED001;", "EU001;", 320, "CO013200;", "CO010010;"},
        {670, "ED001;", "EU001;", 320, "CO013200;", "CO010010;"},
        {761, "ED001;", "EU001;", 320, "CO013200;", "CO010010;"},
        {800, "DN;", "UP;", 320, "CO013200;", "CO010010;"},
        {0, "ED001;", "EU001;", 320, "CO013200;", "CO010010;"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.model);
        identify(r.model);
        form->StepDownButton->click();
        EXPECT_EQ(written(), r.stepDown);
        form->StepUpButton->click();
        EXPECT_EQ(written(), r.stepUp);
        press(form->AutoFreqDnButton);
        // A held auto key sends the same step text on every tick.
        EXPECT_EQ(ticks(2), QStringList({r.stepDown, r.stepDown}));
        release(form->AutoFreqDnButton);
        press(form->AutoFreqUpButton);
        EXPECT_EQ(ticks(2), QStringList({r.stepUp, r.stepUp}));
        release(form->AutoFreqUpButton);

        // The notch runs 1..320 on every radio.
        NotchPosition = 319;
        form->LastSentNotchPosition = 0;
        press(form->NotchUp_Button);
        EXPECT_EQ(ticks(2), QStringList({"BP01320;", ""}));
        release(form->NotchUp_Button);
        NotchPosition = 2;
        press(form->NotchDown_Button);
        EXPECT_EQ(ticks(2), QStringList({"BP01001;", ""}));
        release(form->NotchDown_Button);

        // Starting one below the model's top, the first tick reaches the top and sends it, and the
        // second finds it already sent.
        ContourPosition = r.contourTop - 1;
        form->LastSentContourPosition = 0;
        press(form->ContourUp_Button);
        EXPECT_EQ(ticks(2), QStringList({r.contourAtTop, ""}));
        release(form->ContourUp_Button);
        EXPECT_EQ(ContourPosition, r.contourTop);
        // From 2 the down hold reaches 1; models with the tenfold form send it as 0010, the
        // two-digit models as 01.
        ContourPosition = 2;
        press(form->ContourDown_Button);
        EXPECT_EQ(ticks(2), QStringList({r.contourAtBottom, ""}));
        release(form->ContourDown_Button);
        EXPECT_EQ(ContourPosition, 1);
    }
}

// A double click reaches a key as a press, a release and a double-click event in place of
// the second press (QTest::mouseDClick delivers that event alone): the second press must
// start a hold like the first.
TEST_F(HoldKeys, TheSecondPressOfADoubleClickStartsAHold) {
    identify(761);
    NotchPosition = 100;
    struct Case {
        QPushButton* key;
        // A pointer to member lets one loop check the right hold-direction field for each key.
        int TForm1::*direction;
        int held;
        const char* tick;
    };
    const Case cases[] = {{form->AutoFreqUpButton, &TForm1::FreqHoldDirection, 2, "EU001;"},
                          {form->NotchDown_Button, &TForm1::NotchHoldDirection, 1, "BP01099;"},
                          {form->ContourUp_Button, &TForm1::ContourHoldDirection, 2, "CO010020;"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key->text().toStdString());
        press(c.key);
        release(c.key);
        // A tap comes first, so the double-click event follows a release, as it does on a real
        // double click.
        EXPECT_EQ(ticks(1).join(""), "") << "a tap before the first tick";
        QTest::mouseDClick(c.key, Qt::LeftButton);
        // The double-click event alone must set the hold direction: 2 for an up key, 1 for a down
        // key.
        EXPECT_EQ(form.get()->*c.direction, c.held);
        EXPECT_EQ(ticks(1), QStringList({c.tick}));
        release(c.key);
        // Releasing after the double click ends the hold like any other release.
        EXPECT_EQ(form.get()->*c.direction, 0);
        EXPECT_EQ(ticks(1), QStringList({""}));
    }
    EXPECT_EQ(form->AutoFreqUpButton->color(), colors::Gray);
}

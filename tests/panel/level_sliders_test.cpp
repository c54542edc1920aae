// The level sliders on the real window, driven by the mouse as the user drags them, and
// moved by the radio's replies.
#include "app/globals.h"
#include "support/form_fixture.h"
#include "support/scripted_port.h"
#include "support/slider_drag.h"

#include <QApplication>
#include <QCheckBox>
#include <QWheelEvent>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

using Slider = QSlider* TForm1::*;

class LevelSliders : public testsupport::RadioFormTest {
protected:
    // Gives the screen point where the handle would sit at `value`, so a press there lands on the
    // handle, or on the groove when `value` is far from the current position.
    static QPoint handleAt(QSlider* s, int value) { return testsupport::sliderHandleAt(s, value); }
    static void drag(QSlider* s, std::initializer_list<int> values) { testsupport::dragSlider(s, values); }
    // True if any of the eleven per-slider drag flags is still up; the flags mark a mouse press
    // that is in progress, so none should survive a finished drag.
    bool anyFlagSet() const {
        const SliderDragFlagSet& f = form->SliderDragFlags;
        return f.VolumeSlider || f.RfGainSlider || f.RfPowerSlider || f.PrcSlider || f.MicGainSlider ||
               f.IfShiftSlider || f.SquelchSlider || f.MonLvlSlider || f.KyrPitchSlider || f.KyrSpdSlider ||
               f.ApfSlider;
    }
};

// Setting the value from code sends nothing. A mouse drag sends each position it passes through.
// Once the drag is over, a reply only moves the slider and is not written back.
TEST_F(LevelSliders, ADragSendsEachNewPositionAndTheReplyComesBackSilently) {
    form->VolumeSlider->setValue(10);
    EXPECT_EQ(written(), "");
    drag(form->VolumeSlider, {11, 12, 13});
    // Each position goes out as AG0 followed by three zero-padded digits, for example 11 becomes
    // "AG0011;".
    EXPECT_EQ(written(), "AG0011;AG0012;AG0013;");
    EXPECT_FALSE(form->SliderDragFlags.VolumeSlider);
    port->feed("AG0040;");
    EXPECT_EQ(form->VolumeSlider->value(), 40);
    EXPECT_EQ(written(), "");
}

TEST_F(LevelSliders, AClickOnTheGrooveSends) {
    QSlider* s = form->VolumeSlider;
    s->setValue(10);
    // The point for 200 is far from the handle sitting at 10, so the press hits the groove and the
    // slider jumps instead of being grabbed.
    const QPoint groove = handleAt(s, 200);
    QTest::mousePress(s, Qt::LeftButton, {}, groove);
    // The flag is up as soon as the press lands and stays up until the release.
    EXPECT_TRUE(form->SliderDragFlags.VolumeSlider);
    ASSERT_NE(s->value(), 10) << "the click moved the slider";
    // The expected text is built from wherever the click left the slider, zero-padded to three
    // digits; for example, 35 gives "AG0035;".
    EXPECT_EQ(written(), QStringLiteral("AG0%1;").arg(s->value(), 3, 10, QLatin1Char('0')));
    QTest::mouseRelease(s, Qt::LeftButton, {}, groove);
    EXPECT_FALSE(form->SliderDragFlags.VolumeSlider);
}

// A right press during a left drag lowers the guard. The left button keeps moving the slider, but
// from then on no position is sent, so only the move to 11 goes out.
TEST_F(LevelSliders, ARightPressEndsTheSendingOfADrag) {
    QSlider* s = form->VolumeSlider;
    s->setValue(10);
    QTest::mousePress(s, Qt::LeftButton, {}, handleAt(s, 10));
    QTest::mouseMove(s, handleAt(s, 11));
    QTest::mousePress(s, Qt::RightButton, {}, handleAt(s, 11));
    EXPECT_FALSE(form->SliderDragFlags.VolumeSlider);
    QTest::mouseMove(s, handleAt(s, 12));
    QTest::mouseMove(s, handleAt(s, 13));
    EXPECT_EQ(s->value(), 13) << "the left button still drags";
    QTest::mouseRelease(s, Qt::RightButton, {}, handleAt(s, 13));
    QTest::mouseRelease(s, Qt::LeftButton, {}, handleAt(s, 13));
    EXPECT_EQ(written(), "AG0011;");
}

// Keys and the wheel change the value but never count as the user's drag, so nothing goes out.
TEST_F(LevelSliders, KeysAndTheWheelSendNothing) {
    QSlider* s = form->RfPowerSlider;
    s->setValue(50);
    QTest::keyClick(s, Qt::Key_Right);
    QTest::keyClick(s, Qt::Key_PageUp);
    EXPECT_GT(s->value(), 50);
    const int before = s->value();
    const QPoint at = handleAt(s, before);
    QWheelEvent wheel(at, s->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &wheel);
    EXPECT_NE(s->value(), before);
    EXPECT_EQ(written(), "");
}

TEST_F(LevelSliders, AReplyArrivingMidDragIsNotSentBack) {
    QSlider* s = form->VolumeSlider;
    s->setValue(10);
    QTest::mousePress(s, Qt::LeftButton, {}, handleAt(s, 10));
    QTest::mouseMove(s, handleAt(s, 12));
    EXPECT_EQ(written(), "AG0012;");
    // The radio's report of an earlier set overtakes the drag: shown, not echoed, or the
    // radio's answer to the echo would move the slider again, and so on while held.
    port->feed("AG0011;");
    EXPECT_EQ(s->value(), 11);
    EXPECT_EQ(written(), "");
    // The guard is still up, so the next move sends again.
    QTest::mouseMove(s, handleAt(s, 14));
    EXPECT_EQ(written(), "AG0014;");
    QTest::mouseRelease(s, Qt::LeftButton, {}, handleAt(s, 14));
}

TEST_F(LevelSliders, EachSliderSendsItsOwnFormat) {
    struct Case {
        int model;
        Slider slider;
        int value;
        const char* sends;
        QLineEdit* TForm1::*edit;  // what the handler shows beside the slider, if anything
        const char* shows;
    };
    // IF shift moves in 20 Hz steps, so -60 becomes -1200 and 5 becomes 100. Models 761, 800, 462
    // and 0 use the "IS00" form, while 570 and 650 use "IS0". The APF edit shows (value-25)*10,
    // giving -250 to 250. Squelch appends its "SQ0;" query.
    const Case cases[] = {
        {570, &TForm1::IfShiftSlider, -60, "IS0-1200;", &TForm1::IfShiftEdit, "-1200"},
        {570, &TForm1::IfShiftSlider, 0, "IS0+0000;", &TForm1::IfShiftEdit, "0"},
        {570, &TForm1::IfShiftSlider, 60, "IS0+1200;", &TForm1::IfShiftEdit, "1200"},
        {761, &TForm1::IfShiftSlider, -60, "IS00-1200;", &TForm1::IfShiftEdit, "-1200"},
        {761, &TForm1::IfShiftSlider, 0, "IS00+0000;", &TForm1::IfShiftEdit, "0"},
        {800, &TForm1::IfShiftSlider, 60, "IS00+1200;", &TForm1::IfShiftEdit, "1200"},
        {462, &TForm1::IfShiftSlider, 5, "IS00+0100;", &TForm1::IfShiftEdit, "100"},
        {650, &TForm1::IfShiftSlider, -3, "IS0-0060;", &TForm1::IfShiftEdit, "-60"},
        {0, &TForm1::IfShiftSlider, 1, "IS00+0020;", &TForm1::IfShiftEdit, "20"},
        {570, &TForm1::ApfSlider, 0, "CO030000;", &TForm1::ApfNumEdit, "-250"},
        {570, &TForm1::ApfSlider, 25, "CO030025;", &TForm1::ApfNumEdit, "0"},
        {570, &TForm1::ApfSlider, 50, "CO030050;", &TForm1::ApfNumEdit, "250"},
        {570, &TForm1::MonLvlSlider, 4, "ML1004;", &TForm1::MonLvlEdit, "4"},
        {570, &TForm1::SquelchSlider, 100, "SQ0100;SQ0;", nullptr, nullptr},
        {310, &TForm1::MicGainSlider, 255, "MG255;", nullptr, nullptr},
        {570, &TForm1::RfPowerSlider, 5, "PC005;", nullptr, nullptr},
        {650, &TForm1::RfGainSlider, 30, "RG0030;", nullptr, nullptr},
        {570, &TForm1::PrcSlider, 40, "PL040;", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.sends);
        identify(c.model);
        QSlider* s = form.get()->*c.slider;
        // The slider starts at the other end of its range, so the drag to `c.value` is always a
        // real change that must send.
        s->setValue(c.value == s->minimum() ? s->maximum() : s->minimum());
        // Junk in the edit proves that the handler, not an earlier state, wrote the shown text.
        if (c.slider == &TForm1::IfShiftSlider) form->IfShiftEdit->setText("x");
        EXPECT_EQ(written(), "");
        drag(s, {c.value});
        EXPECT_EQ(written(), c.sends);
        if (c.edit) {
            EXPECT_EQ((form.get()->*c.edit)->text(), c.shows);
        }
        // After every case, no drag guard is left behind.
        EXPECT_FALSE(anyFlagSet());
    }
}

// SendIfShift(false) puts the slider back on the last shift sent and writes nothing. Before any
// send that is 1 (20 Hz); after a drag to -7 (-140 Hz) it is -7, even when the slider was moved to
// 30 in between.
TEST_F(LevelSliders, TheWheelPutsTheIfShiftBackWhereTheLastShiftLeftIt) {
    identify(570);
    form->SendIfShift(false);
    EXPECT_EQ(form->IfShiftSlider->value(), 1) << "before any shift was sent: 20 Hz";
    drag(form->IfShiftSlider, {-7});
    EXPECT_EQ(written(), "IS0-0140;");
    form->IfShiftSlider->setValue(30);
    form->SendIfShift(false);
    EXPECT_EQ(form->IfShiftSlider->value(), -7);
    EXPECT_EQ(written(), "");
}

// Replies for the guarded sliders move them without a write. The noise, RL and CO02 replies are
// echoed once when the value changes, and a repeat of the same value sends nothing.
TEST_F(LevelSliders, RepliesThatMoveTheSlidersSendOnlyTheKeptEchoes) {
    identify(570);
    struct Case {
        const char* replies;
        const char* sends;
    };
    const Case cases[] = {
        {"AG0040;RG0100;PC050;PL040;MG060;SQ0030;ML1050;IS0+0100;CO030030;", ""},
        // The noise-blanker and noise-reduction sliders are not guarded: the radio gets its
        // own value back once.
        {"NB01;NL0005;", "NL0005;"},
        {"NL0005;", ""},
        {"NB00;NL0007;", ""},
        {"RL007;", "RL007;"},
        {"RL007;", ""},
        {"CO020001;", "CO020001;"},
        {"CO020001;", ""},
        {"CO020000;", "CO020000;"},
    };
    for (const Case& c : cases) {
        port->feed(c.replies);
        EXPECT_EQ(written(), c.sends) << c.replies;
    }
    EXPECT_EQ(form->VolumeSlider->value(), 40);
    EXPECT_EQ(form->ApfSlider->value(), 30);
    // The APF offset follows the slider value 30 as (30-25)*10 = 50.
    EXPECT_EQ(form->ApfNumEdit->text(), "50") << "the offset follows the slider the reply moved";
    EXPECT_EQ(form->NB_Slider->value(), 7);
    // The closing "CO020000;" reply leaves the APF slider hidden.
    EXPECT_FALSE(form->ApfSlider->isVisibleTo(form.get()));
}

// Switching model clamps a slider into the new range without sending: mic gain goes from 200 to
// 100 on 570, and RF gain from 200 to 30 on 650.
TEST_F(LevelSliders, ReLayoutClampsSendNothing) {
    identify(310);
    form->MicGainSlider->setValue(200);
    form->HandleIdReply("0570;");
    EXPECT_EQ(form->MicGainSlider->value(), 100);
    EXPECT_FALSE(written().contains("MG")) << "the clamp is not the user's";
    form->RfGainSlider->setValue(200);
    form->HandleIdReply("0650;");
    EXPECT_EQ(form->RfGainSlider->value(), 30);
    EXPECT_FALSE(written().contains("RG0"));
}

// The squelch setting and its query reach the port in one write, so the log shows a single RADIO
// line.
TEST_F(LevelSliders, TheSquelchGoesOutWithItsQueryInOneWrite) {
    form->DbgYaesuLogCheckBox->setChecked(true);
    clearLog();
    drag(form->SquelchSlider, {100});
    EXPECT_EQ(logTexts(), QStringList{"RADIO |SQ0100;SQ0;"});
}

// The second press of a double click comes as a double-click event, not a press: it moves
// the slider like a press on the groove and must send like one.
TEST_F(LevelSliders, TheSecondPressOfADoubleClickOnTheGrooveSends) {
    QSlider* s = form->VolumeSlider;
    s->setValue(10);
    const QPoint groove = handleAt(s, 200);
    QTest::mouseClick(s, Qt::LeftButton, {}, groove);
    const int first = s->value();
    ASSERT_NE(first, 10) << "the click moved the slider";
    EXPECT_EQ(written(), QStringLiteral("AG0%1;").arg(first, 3, 10, QLatin1Char('0')));
    // The second press arrives as a double-click event. It moves the slider again and must both
    // send and raise the guard, just as a press does.
    QTest::mouseDClick(s, Qt::LeftButton, {}, groove);
    EXPECT_TRUE(form->SliderDragFlags.VolumeSlider);
    const int second = s->value();
    ASSERT_NE(second, first) << "the second press moved the slider again";
    EXPECT_EQ(written(), QStringLiteral("AG0%1;").arg(second, 3, 10, QLatin1Char('0')));
    QTest::mouseRelease(s, Qt::LeftButton, {}, groove);
    EXPECT_FALSE(form->SliderDragFlags.VolumeSlider);
    // With the guard down after the release, this reply is only shown and not written back.
    port->feed("AG0050;");
    EXPECT_EQ(written(), "") << "the guard is down again after the release";
}

// Mouse-wheel tuning on the real window: wheel, enter and leave events as the platform
// delivers them, through the window's own wheel filter.
#include "app/globals.h"
#include "radio/radio_state.h"
#include "support/form_fixture.h"
#include "support/scripted_port.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

class WheelTuning : public testsupport::RadioFormTest {
protected:
    void SetUp() override {
        RadioFormTest::SetUp();
        VfoAFrequencyText = QStringLiteral("000");
        form->PageControl1->setCurrentWidget(form->RadioControlTab);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Nothing that the wheel would make send has the focus.
        form->StepSizeCombo->setFocus();
        identify(570);
        clearLog();
        form->DbgYaesuLogCheckBox->setChecked(true);
    }
    void TearDown() override {
        VfoAFrequencyText = QStringLiteral("000");
        RadioFormTest::TearDown();
    }
    // One turn of the wheel over `w` as the window system delivers it; + is away from the
    // user (up). 120 units make a notch.
    static void wheel(QWidget* w, int units) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(at, w->mapToGlobal(at), {}, {0, units}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // As QTest does for its input: sendEvent would clear the flag.
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(w, &e);
    }
    void notches(QWidget* w, int n) {
        for (int i = 0; i < std::abs(n); ++i) wheel(w, n > 0 ? 120 : -120);
    }
    void enterDisplay() {
        const QPointF at(5, 5);
        QEnterEvent e(at, at, form->VFO_A_Field->mapToGlobal(at));
        QApplication::sendEvent(form->VFO_A_Field, &e);
    }
    void leaveDisplay() {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(form->VFO_A_Field, &e);
    }
    QWidget* display() const { return form->VFO_A_Field; }
    QWidget* elsewhere() const { return form->FreqSrcLabel; }
    void focus(QSlider* s) {
        s->setFocus();
        ASSERT_TRUE(s->hasFocus());
    }
};

TEST_F(WheelTuning, EverySixthNotchOverTheDisplayStepsFromTheReportedFrequency) {
    port->feed("FA014074000;");
    enterDisplay();
    notches(display(), -5);
    EXPECT_EQ(written(), "");
    notches(display(), -1);
    EXPECT_EQ(form->FreqEdit->text(), "14.073000");
    EXPECT_EQ(written(), "FA014073000;ST0;");
    EXPECT_EQ(form->WheelDownCount, 0);
    // Up counts on its own; two retunes before the next report step from the same value.
    notches(display(), 12);
    EXPECT_EQ(written(), "FA014075000;ST0;FA014075000;ST0;");
    // An 8-digit model, a step chosen from the list.
    identify(462);
    form->StepSizeCombo->setCurrentIndex(3);
    port->feed("FA14074000;");
    notches(display(), 6);
    EXPECT_EQ(written(), "FA14084000;ST0;");
}

TEST_F(WheelTuning, NotchesElsewhereNeverCountAndCountsSurviveLeavingTheDisplay) {
    port->feed("FA014074000;");
    enterDisplay();
    notches(display(), -3);
    leaveDisplay();
    notches(elsewhere(), -4);
    EXPECT_EQ(form->WheelDownCount, 3);
    enterDisplay();
    notches(display(), -2);
    EXPECT_EQ(written(), "");
    notches(display(), -1);
    EXPECT_EQ(written(), "FA014073000;ST0;");
}

TEST_F(WheelTuning, PartialTurnsAddUpToNotchesAndEachTurnCountsOnce) {
    form->VolumeSlider->setValue(120);
    focus(form->VolumeSlider);
    for (int i = 0; i < 3; ++i) wheel(elsewhere(), 30);
    EXPECT_EQ(written(), "");
    wheel(elsewhere(), 30);
    EXPECT_EQ(written(), "AG0120;");
    // A label ignores the wheel, which then goes on to its parents: still one notch.
    wheel(form->VfoA_Label, 240);
    EXPECT_EQ(written(), "AG0120;AG0120;");
}

TEST_F(WheelTuning, NothingTunesBeforeTheRadioHasReportedVfoA) {
    enterDisplay();
    notches(display(), 6);
    notches(display(), -6);
    EXPECT_EQ(written(), "");
    EXPECT_EQ(form->WheelUpCount, 0);
    EXPECT_EQ(form->WheelDownCount, 0);
    port->feed("FA014074000;");
    notches(display(), 6);
    EXPECT_EQ(written(), "FA014075000;ST0;");
}

TEST_F(WheelTuning, AStepTooLargeForTheRadioIsRefusedAndLogged) {
    port->feed("FA014074000;");
    enterDisplay();
    form->StepSizeCombo->setEditText("2000000000");
    notches(display(), 6);
    notches(display(), -6);
    EXPECT_EQ(written(), "");
    EXPECT_EQ(logTexts().filter("SYS |").size(), 2) << logTexts().join('\n').toStdString();
    EXPECT_TRUE(dialogs->exceptions.isEmpty());
}

TEST_F(WheelTuning, AStepThatIsNotANumberReportsOnEveryNotchFromTheSixth) {
    port->feed("FA014074000;");
    enterDisplay();
    form->StepSizeCombo->setEditText("abc");
    notches(display(), 5);
    EXPECT_TRUE(dialogs->exceptions.isEmpty());
    notches(display(), 1);
    ASSERT_EQ(dialogs->exceptions.size(), 1);
    EXPECT_TRUE(dialogs->exceptions.first().contains("abc"));
    notches(display(), 2);
    EXPECT_EQ(dialogs->exceptions.size(), 3);
    EXPECT_EQ(written(), "");
    form->StepSizeCombo->setEditText("100");
    notches(display(), 1);
    EXPECT_EQ(written(), "FA014074100;ST0;");
}

TEST_F(WheelTuning, TheFocusedSliderSendsItsPositionBeforeItsOwnStep) {
    struct Case {
        QSlider* TForm1::*slider;
        int position;
        const char* sent;
    } cases[] = {
        {&TForm1::VolumeSlider, 120, "AG0120;"},
        {&TForm1::SquelchSlider, 30, "SQ0030;"},
        {&TForm1::RfPowerSlider, 50, "PC050;"},
        {&TForm1::RfGainSlider, 20, "RG0020;"},
        {&TForm1::PrcSlider, 40, "PL040;"},
        {&TForm1::MicGainSlider, 60, "MG060;"},
        {&TForm1::MonLvlSlider, 50, "ML1050;"},
        {&TForm1::KyrPitchSlider, 7, "KP07;"},
        {&TForm1::KyrSpdSlider, 25, "KS025;"},
        {&TForm1::IfShiftSlider, -5, "IS0-0100;"},
    };
    port->feed("PR01;");  // shows the processor's slider
    written();
    for (const Case& c : cases) {
        QSlider* s = form.get()->*c.slider;
        SCOPED_TRACE(s->accessibleName().toStdString());
        // The keyer and monitor sliders live on the CW Settings tab.
        form->PageControl1->setCurrentWidget(form->RadioControlTab->isAncestorOf(s) ? form->RadioControlTab
                                                                                    : form->CwSettingsTab);
        s->setValue(c.position);
        focus(s);
        notches(elsewhere(), -1);
        EXPECT_EQ(written(), c.sent);
        notches(elsewhere(), 1);
        EXPECT_EQ(written(), c.sent);
        // Over the slider itself: the handler sends first, then the slider steps silently.
        notches(s, 1);
        EXPECT_EQ(written(), c.sent);
        EXPECT_GT(s->value(), c.position);
    }
}

TEST_F(WheelTuning, TheOtherSlidersGoBackToTheirReportedValuesSilently) {
    form->AF_GainEdit->setText("50");
    form->KyrPitchEdit->setText("700");
    form->SQ_LvlEdit->setText("25");
    // A drag took the volume to 100; the radio has not answered yet.
    form->VolumeSlider->setValue(100);
    form->IfShiftSlider->setValue(30);
    form->LastIfShiftPosition = -10;
    notches(elsewhere(), -1);
    EXPECT_EQ(form->VolumeSlider->value(), 50);
    EXPECT_EQ(form->KyrPitchSlider->value(), 40);
    EXPECT_EQ(form->IfShiftSlider->value(), -10);
    EXPECT_EQ(form->RfPowerSlider->value(), 5) << "an edit showing 0 puts the slider at its lowest";
    EXPECT_EQ(written(), "");
    // Over an unfocused slider the wheel does not step it away from the reported value.
    notches(form->SquelchSlider, 1);
    EXPECT_EQ(form->SquelchSlider->value(), 25);
    EXPECT_EQ(written(), "");

    // Each slider follows its own edit, in both directions of the wheel.
    struct Case {
        QSlider* TForm1::*slider;
        QLineEdit* TForm1::*edit;
        const char* shown;
        int position;
    } cases[] = {
        {&TForm1::VolumeSlider, &TForm1::AF_GainEdit, "11", 11},
        {&TForm1::RfGainSlider, &TForm1::RF_GainEdit, "12", 12},
        {&TForm1::RfPowerSlider, &TForm1::RF_PwrLvlEdit, "13", 13},
        {&TForm1::PrcSlider, &TForm1::PrcLvlEdit, "14", 14},
        {&TForm1::MicGainSlider, &TForm1::MicGainEdit, "15", 15},
        {&TForm1::SquelchSlider, &TForm1::SQ_LvlEdit, "16", 16},
        {&TForm1::MonLvlSlider, &TForm1::MonLvlEdit, "17", 17},
        {&TForm1::KyrPitchSlider, &TForm1::KyrPitchEdit, "480", 18},
        {&TForm1::KyrSpdSlider, &TForm1::KyrSpdEdit, "19", 19},
    };
    for (int units : {-120, 120}) {
        // Sliders first: the monitor slider shows its own moves in its edit.
        for (const Case& c : cases) (form.get()->*c.slider)->setValue(50);
        for (const Case& c : cases) (form.get()->*c.edit)->setText(QString::fromLatin1(c.shown));
        wheel(elsewhere(), units);
        for (const Case& c : cases) {
            EXPECT_EQ((form.get()->*c.slider)->value(), c.position)
                << (form.get()->*c.slider)->accessibleName().toStdString() << " after " << units;
        }
    }
    EXPECT_EQ(written(), "");
}

TEST_F(WheelTuning, EachDirectionCountsItsOwnNotches) {
    port->feed("FA014074000;");
    enterDisplay();
    // Six notches in all, but three each way: no retune.
    notches(display(), -3);
    notches(display(), 3);
    EXPECT_EQ(written(), "");
    EXPECT_EQ(form->WheelDownCount, 3);
    EXPECT_EQ(form->WheelUpCount, 3);
    // Turning back does not undo a direction's count: three more down make its sixth.
    notches(display(), -2);
    notches(display(), 1);
    EXPECT_EQ(written(), "");
    notches(display(), -1);
    EXPECT_EQ(written(), "FA014073000;ST0;");
    EXPECT_EQ(form->WheelDownCount, 0);
    EXPECT_EQ(form->WheelUpCount, 4);
    notches(display(), 2);
    EXPECT_EQ(written(), "FA014075000;ST0;");
    EXPECT_EQ(form->WheelUpCount, 0);
}

TEST_F(WheelTuning, AFocusedIfShiftSliderSendsTheShift) {
    form->IfShiftSlider->setValue(5);
    focus(form->IfShiftSlider);
    notches(elsewhere(), 1);
    EXPECT_EQ(written(), "IS0+0100;");
    EXPECT_EQ(form->LastIfShiftPosition, 5);
}

// Width, roofing, step, hold and wheel against the simulated radio over a real
// pseudo-terminal: the radio moves, and the window shows what it reports.
#include "app/globals.h"
#include "radio/radio_state.h"
#include "support/simulator_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#ifdef SIMRADIO_PATH

namespace colors = platform::colors;

class TuningKeysOnSimulatedRadio : public testsupport::SimulatedRadio {
protected:
    bool startOn(int model) {
        const bool open = openOnSimulator(model, {}, [&] {
            form->PageControl1->setCurrentWidget(form->RadioControlTab);
            form->show();
        });
        return open && waitForSetUp(model);
    }
    QString vfoA() const { return form->VFO_A_Field->text(); }
    // The frequency stays where it is for a while.
    bool holdsStill(int ms = 300) {
        const QString before = vfoA();
        QTest::qWait(ms);
        return vfoA() == before;
    }
    void wheelUp(QWidget* w) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(at, w->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(w, &e);
    }
};

TEST_F(TuningKeysOnSimulatedRadio, WidthRoofingStepHoldAndWheelMoveTheRadio) {
    ASSERT_TRUE(startOn(761));
    ASSERT_TRUE(waitFor([&] { return vfoA() == "14.074.000"; }));

    // Width: the pick reaches the radio, which reports it back when asked.
    ASSERT_GT(form->BW_Combo->count(), 5);
    form->BW_Combo->setCurrentIndex(5);
    emit form->BW_Combo->activated(5);
    form->BW_Combo->setCurrentIndex(0);
    form->SendCatCommand("SH0;");
    EXPECT_TRUE(waitFor([&] { return form->BW_Combo->currentIndex() == 5; }));

    form->Roof500hzButton->click();
    EXPECT_TRUE(waitFor([&] { return form->Roof500hzButton->color() == colors::Green; }));
    form->Roof3khzButton->click();
    EXPECT_TRUE(waitFor([&] { return form->Roof3khzButton->color() == colors::Green; }));
    EXPECT_EQ(form->Roof500hzButton->color(), colors::Gray);

    form->StepUpButton->click();
    EXPECT_TRUE(waitFor([&] { return vfoA() == "14.074.010"; }));
    form->StepDownButton->click();
    EXPECT_TRUE(waitFor([&] { return vfoA() == "14.074.000"; }));

    // A hold moves the dial until released.
    QTest::mousePress(form->AutoFreqUpButton, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return vfoA() >= "14.074.050"; }));
    QTest::mouseRelease(form->AutoFreqUpButton, Qt::LeftButton);
    QTest::qWait(100);  // the last steps' reports
    EXPECT_TRUE(holdsStill());

    // ...or until the dial is locked under it.
    QTest::mousePress(form->AutoFreqDnButton, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return vfoA() < "14.074.050"; }));
    form->LockButton->click();
    EXPECT_TRUE(waitFor([&] { return !form->AutoFreqDnButton->isEnabled(); }));
    QTest::qWait(100);
    EXPECT_TRUE(holdsStill());
    QTest::mouseRelease(form->AutoFreqDnButton, Qt::LeftButton);
    form->LockButton->click();
    ASSERT_TRUE(waitFor([&] { return form->AutoFreqDnButton->isEnabled(); }));

    // The notch, once switched on, follows a hold of N-UP.
    form->NotchFilterButton->click();
    ASSERT_TRUE(waitFor([&] { return form->NotchUp_Button->isVisible(); }));
    const int start = NotchPosition;
    QTest::mousePress(form->NotchUp_Button, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return NotchPosition >= start + 5; }));
    QTest::mouseRelease(form->NotchUp_Button, Qt::LeftButton);
    QTest::qWait(100);
    const int held = NotchPosition;
    QTest::qWait(200);
    EXPECT_EQ(NotchPosition, held);
    EXPECT_EQ(form->NotchFilter_Label->text(), QStringLiteral("Notch Filter:   %1 Hz").arg(held * 10));

    // Six wheel notches over VFO A tune one step of 1000 Hz.
    const QString before = vfoA();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), form->VFO_A_Field->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(form->VFO_A_Field, &enter);
    const qint64 hz = VfoAFrequencyText.toLongLong();
    for (int i = 0; i < 6; ++i) wheelUp(form->VFO_A_Field);
    EXPECT_TRUE(waitFor([&] { return VfoAFrequencyText.toLongLong() == hz + 1000; })) << before.toStdString();

    EXPECT_EQ(logTexts().filter("RADIO |?;").size(), 0) << "the radio took every command";
}

#endif

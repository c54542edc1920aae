// The function keys and a level slider against the simulated radio over a pseudo-terminal:
// the keys' colours follow what the radio reports, and a dragged level reaches the radio.
#include "app/globals.h"
#include "support/simulator_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#ifdef SIMRADIO_PATH

namespace colors = platform::colors;

// Adds a count of log lines, so a test can tell a command it sent apart from the radio's report of
// the same text.
class FrontPanelOnSimulator : public testsupport::SimulatedRadio {
protected:
    // Lines the program sent (" -> ") or received (" <- ") with exactly this text.
    qsizetype logged(const char* arrow, const QString& text) const {
        qsizetype n = 0;
        // The text must follow "| " at the very end of the line, so "AG060;" does not match a line
        // ending in "AG0060;".
        for (const QString& line : logLines())
            if (line.contains(QLatin1String(arrow)) && line.endsWith(QStringLiteral("| ") + text)) ++n;
        return n;
    }
};

TEST_F(FrontPanelOnSimulator, KeysFollowTheRadioAndADraggedLevelReachesIt) {
    ASSERT_TRUE(openOnSimulator(650));
    // Waits until the program has taken model 650 and its status timer has stopped, then waits for
    // the link to settle.
    ASSERT_TRUE(waitFor([&] { return ConfiguredModelId == 650 && !form->UpdateRadioStatus_Timer->isActive(); }));
    ASSERT_TRUE(settle());

    struct Step {
        platform::ToggleButton* key;
        platform::TColor after;
    };
    const Step steps[] = {
        {form->VoxButton, colors::Magenta}, {form->VoxButton, colors::Gray},  {form->NbButton, colors::Green},
        {form->DnrButton, colors::Green},   {form->PrcButton, colors::Green}, {form->NarButton, colors::Green},
        {form->SplButton, colors::Green},   {form->IpoButton, colors::Green}, {form->AttButton, colors::Green},
        {form->FstButton, colors::Green},   {form->SplButton, colors::Gray},  {form->TnrButton, colors::Green},
    };
    // After each click the radio's report must recolour the key. The steps run in order, so VOX
    // and split are each turned on and later off again.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key->text().toStdString());
        s.key->click();
        EXPECT_TRUE(waitFor([&] { return s.key->color() == s.after; }));
    }
    form->LockButton->click();
    EXPECT_TRUE(waitFor([&] { return form->LockButton->text() == QLatin1String("UNLOCK"); }));
    form->LockButton->click();
    EXPECT_TRUE(waitFor([&] { return form->LockButton->text() == QLatin1String("LOCK"); }));

    // A drag on the AF gain: the radio takes it and reports it; the report is not echoed.
    QSlider* volume = form->VolumeSlider;
    // A wide slider places the handle for two different values far enough apart for the drag to
    // land on the target.
    volume->resize(800, 30);
    auto handle = [volume](int value) {
        QStyleOptionSlider opt;
        opt.initFrom(volume);
        opt.orientation = Qt::Horizontal;
        opt.state |= QStyle::State_Horizontal;
        opt.minimum = volume->minimum();
        opt.maximum = volume->maximum();
        opt.sliderPosition = opt.sliderValue = value;
        return volume->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, volume).center();
    };
    // The target always differs from the present value, and the command pads it to three digits:
    // 60 gives AG0060;.
    const int target = volume->value() == 50 ? 60 : 50;
    const QString set = QStringLiteral("AG0%1;").arg(target, 3, 10, QLatin1Char('0'));
    QTest::mousePress(volume, Qt::LeftButton, {}, handle(volume->value()));
    QTest::mouseMove(volume, handle(target));
    QTest::mouseRelease(volume, Qt::LeftButton, {}, handle(target));
    EXPECT_TRUE(waitFor([&] { return logged(" <- ", set) >= 1; }));
    ASSERT_TRUE(settle());
    // Exactly one send: the radio's report of the new level must not be sent back to it.
    EXPECT_EQ(logged(" -> ", set), 1);
    EXPECT_EQ(volume->value(), target);

    const QStringList log = logTexts();
    EXPECT_EQ(log.filter("RADIO |?;").size(), 0) << log.join('\n').toStdString();
}

#endif

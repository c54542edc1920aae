// The arithmetic and texts behind the step, hold and width controls and the wheel.
#include "panel/tuning_steps.h"

#include <gtest/gtest.h>

using namespace panel;

// Exercises the pure functions of panel that turn a hold, a width pick, a wheel step or a slider
// position into a position or a command text, with no window involved. Each test feeds chosen
// inputs and compares the results with literal positions or command strings, so the expected
// values pin down each model's ranges and text forms.
TEST(TuningSteps, HoldsStayInsideTheirRanges) {
    struct Case {
        const char* name;
        int model, position, direction, notch, contour;
    } cases[] = {
        {"bottom, down", 761, 1, HoldDown, 1, 1},
        {"bottom, up", 761, 1, HoldUp, 2, 2},
        {"idle", 761, 7, HoldIdle, 7, 7},
        {"top of both", 761, 320, HoldUp, 320, 320},
        {"FT DX-3000 contour top", 462, 40, HoldUp, 41, 40},
        {"FT-950 contour top", 310, 32, HoldUp, 33, 32},
        {"FT-950 reported beyond its top: never raised", 310, 40, HoldUp, 41, 40},
        {"FT-950 reported beyond its top: lowered", 310, 40, HoldDown, 39, 39},
        {"unidentified radio", 0, 319, HoldUp, 320, 320},
    };
    // The notch is held within 1 to 320 on every model. The contour top is 40 for 462, 32 for 310
    // and 320 otherwise; a reported position above the top stays put on an up hold and steps down
    // on a down hold.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stepNotchPosition(c.position, c.direction), c.notch);
        EXPECT_EQ(stepContourPosition(c.position, c.direction, c.model), c.contour);
    }
    EXPECT_EQ(notchCommand(7), "BP01007;");
    EXPECT_EQ(contourCommand(39, 462), "CO0139;");
    EXPECT_EQ(contourCommand(320, 800), "CO013200;");
}

TEST(TuningSteps, NoWidthIsSentWithoutAChosenEntry) {
    for (int model : {0, 310, 462, 570, 650, 670, 761, 800, 999}) {
        SCOPED_TRACE(model);
        // Index -1, meaning no chosen entry, gives nullopt whatever the second argument or model.
        EXPECT_EQ(filterWidthCommand(-1, 9, model), std::nullopt);
        EXPECT_EQ(filterWidthCommand(-1, 0, model), std::nullopt);
    }
    EXPECT_EQ(filterWidthCommand(0, 10, 670), "SH010;");
    EXPECT_EQ(filterWidthCommand(3, 0, 800), "SH0003;");
}

TEST(TuningSteps, WheelStepsAreSummedWithoutWrapping) {
    EXPECT_EQ(steppedMegahertzText(14074000, 1000, false), "14.073000");
    EXPECT_EQ(steppedMegahertzText(14074000, 10, true), "14.074010");
    // 999999999 plus 2147483647 is 3147483646 Hz, beyond the 32-bit range, and the text shows the
    // full sum.
    EXPECT_EQ(steppedMegahertzText(999999999, 2147483647, true), "3147.483646");
    // 1000 minus 2000 is -1000 Hz, shown with its sign as -0.001000.
    EXPECT_EQ(steppedMegahertzText(1000, 2000, false), "-0.001000");
}

TEST(TuningSteps, WheelSlidersInTheirOrderAndForms) {
    const auto& down = wheelSliderOrder(false);
    const auto& up = wheelSliderOrder(true);
    EXPECT_EQ(down[3], WheelSlider::Processor);
    EXPECT_EQ(down[5], WheelSlider::Squelch);
    EXPECT_EQ(up[3], WheelSlider::Squelch);
    EXPECT_EQ(up[5], WheelSlider::Processor);
    EXPECT_EQ(down.back(), WheelSlider::IfShift);
    EXPECT_EQ(wheelSliderCommand(WheelSlider::KeyerPitch, 7), "KP07;");
    EXPECT_EQ(wheelSliderCommand(WheelSlider::MonitorLevel, 50), "ML1050;");
    EXPECT_EQ(wheelSliderCommand(WheelSlider::KeyerSpeed, 25), "KS025;");
    // The pitch in hertz to its position, truncated toward zero.
    EXPECT_EQ(wheelSliderPosition(WheelSlider::KeyerPitch, 700), 40);
    EXPECT_EQ(wheelSliderPosition(WheelSlider::KeyerPitch, 709), 40);
    EXPECT_EQ(wheelSliderPosition(WheelSlider::KeyerPitch, 291), 0);
    EXPECT_EQ(wheelSliderPosition(WheelSlider::Volume, 128), 128);
}

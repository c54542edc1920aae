/*
 * Checks the meter readouts in three layers: the per-model scale functions that turn a raw reading
 * into power, ALC, SWR, drain current, supply voltage and S-meter bar positions; the PkMeters
 * peak-hold filter; and how the form applies SM and RM replies fed through the scripted port.
 * Where a scale depends on the model, the reply tests first identify one with HandleIdReply. They
 * set TransmitActive to choose between the receive and transmit paths. They then read the results
 * back from the bar meters, LCD digit groups and gauges.
 */
#include "app/globals.h"
#include "platform/instruments.h"
#include "radio/meters.h"
#include "radio/radio_state.h"
#include "support/form_fixture.h"
#include "support/scripted_port.h"

#include <QCheckBox>
#include <QLCDNumber>
#include <QTimer>
#include <array>

using testsupport::FormTest;

// Each row gives a raw reading and the expected power for the column named other, checked with ID
// 570, and for IDs 462, 650 and 800. Between raw 139 and 140 the FT DX-3000 column is the one that
// drops, from 50 to 46, while the other columns rise to 50.
TEST(MeterScales, PerModelColumns) {
    struct Case {
        int raw;
        int other, ftdx3000, ft891, ft710;
    };
    const Case powerOut[] = {{10, 0, 0, 0, 0},        {11, 0, 0, 0, 0},       {20, 1, 1, 1, 1},
                             {100, 25, 25, 25, 25},   {139, 49, 50, 49, 49},  {140, 50, 46, 50, 50},
                             {200, 102, 94, 102, 102}, {255, 166, 153, 166, 166}};
    for (const Case& c : powerOut) {
        EXPECT_EQ(meterscale::powerOut(570, c.raw), c.other) << c.raw;
        EXPECT_EQ(meterscale::powerOut(462, c.raw), c.ftdx3000) << c.raw;
        EXPECT_EQ(meterscale::powerOut(650, c.raw), c.ft891) << c.raw;
        EXPECT_EQ(meterscale::powerOut(800, c.raw), c.ft710) << c.raw;
    }
    // The other scales also take the model ID. Raw 100 gives ALC 18, 20, 10 or 33 depending on the
    // model, and SWR 2.25 on ID 462 against 2.0 on 570. A raw 0 gives SWR 1.0.
    EXPECT_EQ(meterscale::alc(462, 100), 18);
    EXPECT_EQ(meterscale::alc(650, 100), 20);
    EXPECT_EQ(meterscale::alc(800, 100), 10);
    EXPECT_EQ(meterscale::alc(570, 100), 33);
    EXPECT_DOUBLE_EQ(meterscale::swr(570, 100), 2.0);
    EXPECT_DOUBLE_EQ(meterscale::swr(462, 100), 2.25);
    EXPECT_DOUBLE_EQ(meterscale::swr(761, 0), 1.0);
    EXPECT_EQ(meterscale::drainCurrent(570, 87), 10);
    EXPECT_EQ(meterscale::drainCurrent(462, 100), 9);
    EXPECT_NEAR(meterscale::supplyVoltage(800, 207), 13.8, 1e-5);
    EXPECT_NEAR(meterscale::supplyVoltage(570, 196), 13.80, 0.01);
    // The S-meter bar takes no model ID. The ends map to themselves (0 to 0, 255 to 255), while
    // mid readings move up: 100 gives 118 and 123 gives 142.
    const std::pair<int, int> s[] = {{0, 0}, {100, 118}, {123, 142}, {255, 255}};
    for (const auto& [raw, bar] : s) EXPECT_EQ(meterscale::sMeterBar(raw), bar) << raw;
}

// With display on, a peak of 20 is shown for the five lower readings after it and then falls one
// step per reading (19, 18, 17). With display off, each raw value is returned, yet the filter's
// own peak decays the same way and ends at 17.
TEST(PeakHold, HoldsFiveReadingsThenFallsByOne) {
    PkMeters on, off;
    std::vector<int> shownOn, shownOff;
    for (int v : {20, 5, 5, 5, 5, 5, 5, 5, 5}) {
        shownOn.push_back(on.PeakHold(v, true));
        shownOff.push_back(off.PeakHold(v, false));
    }
    EXPECT_EQ(shownOn, std::vector<int>({20, 20, 20, 20, 20, 20, 19, 18, 17}));
    EXPECT_EQ(shownOff, std::vector<int>({20, 5, 5, 5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(off.peak(), 17) << "the filter tracks the peak with the display off too";
    // A reading only one below the held peak is shown as it is rather than held.
    PkMeters near;
    near.PeakHold(20, true);
    EXPECT_EQ(near.PeakHold(19, true), 19);
}

// Adds nothing to RadioFormTest, so the meter reply tests share its scripted-port fixture under
// their own name.
class MeterReplies : public testsupport::RadioFormTest {};

// While not transmitting, each SM reading or RM meter-0 reading sets the S-meter bar (raw 123
// gives 142, as sMeterBar does). It also zeroes the four transmit bars and digits and sets SWR to
// 1.0, but it leaves the supply gauge unchanged.
TEST_F(MeterReplies, SMeterWhileReceivingClearsTheTransmitMeters) {
    const std::array<platform::BarMeter*, 4> meters = {form->COMP_Meter, form->ALC_Meter, form->PO_Meter,
                                                       form->IDD_Meter};
    const std::array<QLCDNumber*, 4> digits = {form->CompDigitGrp, form->AlcDigitGrp, form->PwrDigitGrp,
                                               form->DrainDigitGrp};
    // The S-meter answer ("SM0nnn;") and meter 0 of the RM reply read alike. Readings
    // repeat while the meters already rest; then one display alone leaves its rest.
    for (const char* reading : {"SM0123;", "RM0123;", "SM0123;"}) {
        form->VrLevelBar1->setPosition(0);
        for (size_t i = 0; i < meters.size(); ++i) {
            meters[i]->setPosition(int(10 + i));
            digits[i]->display(int(10 + i));
        }
        form->SWR_Gauge->setValue(2.0);
        form->VDD_Gauge->setValue(13.0);
        port->feed(reading);
        EXPECT_EQ(form->VrLevelBar1->position(), 142) << reading;
        for (size_t i = 0; i < meters.size(); ++i) {
            EXPECT_EQ(meters[i]->position(), 0) << reading << " meter " << i;
            EXPECT_EQ(digits[i]->intValue(), 0) << reading << " digits " << i;
        }
        EXPECT_EQ(form->SWR_Gauge->value(), 1.0) << reading;
        EXPECT_EQ(form->VDD_Gauge->value(), 13.0) << "the supply stays";
        port->feed(reading);
        EXPECT_EQ(form->PO_Meter->position(), 0) << "still at rest";
    }
    form->PwrDigitGrp->display(7);
    port->feed("SM0123;");
    EXPECT_EQ(form->PwrDigitGrp->intValue(), 0) << "one display off its rest is put back";

    // While transmitting, meter 0 puts the S-meter bar at 0 and leaves the transmit meters
    // untouched.
    TransmitActive = true;
    form->PO_Meter->setPosition(50);
    port->feed("RM0123;");
    EXPECT_EQ(form->VrLevelBar1->position(), 0);
    EXPECT_EQ(form->PO_Meter->position(), 50);
}

// TX1 marks transmission, so the RM readings for meters 3 to 8 fill the transmit displays. TX0
// then returns the four bars and digits to 0 and SWR to 1.0, and keeps the 13.8 supply reading
// that RM8196 set.
TEST_F(MeterReplies, ReceiveReportPutsTheTransmitMetersToRest) {
    form->HandleIdReply("0570;");
    port->feed("TX1;RM3120;RM4100;RM5200;RM6100;RM7087;RM8196;");
    ASSERT_EQ(form->PO_Meter->position(), 102);
    port->feed("TX0;");
    for (platform::BarMeter* m : {form->COMP_Meter, form->ALC_Meter, form->PO_Meter, form->IDD_Meter})
        EXPECT_EQ(m->position(), 0);
    for (QLCDNumber* d : {form->CompDigitGrp, form->AlcDigitGrp, form->PwrDigitGrp, form->DrainDigitGrp})
        EXPECT_EQ(d->intValue(), 0);
    EXPECT_EQ(form->SWR_Gauge->value(), 1.0);
    EXPECT_NEAR(form->VDD_Gauge->value(), 13.8, 0.01) << "the supply stays";
}

// Each RM reply carries the meter number after RM, then a three-digit raw value. RM5200 is meter
// 5, raw 200, giving 102 on ID 570 as in the scale table. RM4100 gives ALC 33, RM6100 gives SWR
// 2.0, RM7087 gives 10 and RM8196 gives 13.8. RM3120 sets compression to 12.
TEST_F(MeterReplies, TransmitMetersAndTheirDigits) {
    form->HandleIdReply("0570;");
    TransmitActive = true;
    port->feed("RM3120;RM4100;RM5200;RM6100;RM7087;RM8196;");
    EXPECT_EQ(form->COMP_Meter->position(), 12);
    EXPECT_EQ(form->CompDigitGrp->intValue(), 12);
    EXPECT_EQ(form->ALC_Meter->position(), 33);
    EXPECT_EQ(form->PO_Meter->position(), 102);
    EXPECT_EQ(form->PwrDigitGrp->intValue(), 102);
    EXPECT_DOUBLE_EQ(form->SWR_Gauge->value(), 2.0);
    EXPECT_EQ(form->IDD_Meter->position(), 10);
    EXPECT_NEAR(form->VDD_Gauge->value(), 13.8, 0.01);
}

// powerOut(462, 255) is 153, yet the bar and the digits stop at 125.
TEST_F(MeterReplies, PowerBeyondTheScaleShowsTheMetersLimit) {
    form->HandleIdReply("0462;");
    TransmitActive = true;
    port->feed("RM5255;");
    EXPECT_EQ(form->PO_Meter->position(), 125);
    EXPECT_EQ(form->PwrDigitGrp->intValue(), 125);
}

// Meter 9 is logged as unknown. Meters 1 and 2 change nothing and log nothing. A value that is
// empty or not a number logs the text that failed. None of these moves the PO bar from 40.
TEST_F(MeterReplies, UnknownAndMalformedReadings) {
    clearLog();
    form->PO_Meter->setPosition(40);
    port->feed("RM9000;RM1200;RM2200;RM5;RM5q00;");
    EXPECT_EQ(form->PO_Meter->position(), 40);
    EXPECT_EQ(logTexts(), QStringList({"SYS |Unknown Meter reading received: 9", "SYS |Not a valid Integer: ;",
                                       "SYS |Not a valid Integer: q00"}));
}

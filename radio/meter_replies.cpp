// The meters: S-meter bar, transmit meters with peak hold, SWR and supply gauges.
#include "app/form1.h"
#include "app/globals.h"
#include "cat/traffic_log.h"
#include "platform/instruments.h"
#include "radio/meters.h"
#include "radio/radio_state.h"
#include "radio/reply_fields.h"

#include <QCheckBox>
#include <QLCDNumber>

void TForm1::HandleRmReply(const QString& data) {
    const int id = ParseIntField(replyField(data, 1));
    const int raw = ParseIntField(replyField(data, 2, 3));
    if (id < 0 || raw < 0) return;
    const bool peak = PkDetectCheckBox->isChecked();
    // Each digit display shows what its meter holds, limiting included.
    auto show = [](platform::BarMeter* meter, QLCDNumber* digits, int value) {
        meter->setPosition(value);
        platform::showNumber(digits, meter->position());
    };
    switch (id) {
    case 0:
        if (TransmitActive) VrLevelBar1->setPosition(0);
        else ShowSMeter(raw);
        ClearTxMeters();
        break;
    case 1:
    case 2: break;
    case 3: show(COMP_Meter, CompDigitGrp, CompPeakHold.PeakHold(meterscale::compression(raw), peak)); break;
    case 4: show(ALC_Meter, AlcDigitGrp, AlcPeakHold.PeakHold(meterscale::alc(RadioModelId, raw), peak)); break;
    case 5: show(PO_Meter, PwrDigitGrp, PoPeakHold.PeakHold(meterscale::powerOut(RadioModelId, raw), peak)); break;
    case 6: SWR_Gauge->setValue(meterscale::swr(RadioModelId, raw)); break;
    case 7: show(IDD_Meter, DrainDigitGrp, meterscale::drainCurrent(RadioModelId, raw)); break;
    case 8: VDD_Gauge->setValue(meterscale::supplyVoltage(RadioModelId, raw)); break;
    default:
        WriteTrafficLogLine(LogSys, LogWarning, QStringLiteral("Unknown Meter reading received: %1").arg(id));
        break;
    }
}

void TForm1::ShowSMeter(int raw) { VrLevelBar1->setPosition(meterscale::sMeterBar(raw)); }

void TForm1::ClearTxMeters() {
    if (TransmitActive) return;
    // Every S-meter reading while receiving ends here, ten times a second: once the meters
    // rest, each of these settings finds its value already shown and costs nothing.
    for (platform::BarMeter* m : {COMP_Meter, ALC_Meter, PO_Meter, IDD_Meter}) m->setPosition(0);
    for (QLCDNumber* d : {CompDigitGrp, AlcDigitGrp, PwrDigitGrp, DrainDigitGrp}) platform::showNumber(d, 0);
    SWR_Gauge->setValue(1.0);
}

#include "radio/meters.h"

#include <cstdlib>

PkMeters AlcPeakHold;
PkMeters CompPeakHold;
PkMeters PoPeakHold;

int PkMeters::PeakHold(int value, bool peakMode) {
    if (Peak < value) {
        Peak = value;
        HoldCount = 5;
    } else if (HoldCount > 0) {
        --HoldCount;
    } else {
        --Peak;
    }
    if (!peakMode) return value;
    return std::abs(Peak - value) <= 1 ? value : Peak;
}

namespace meterscale {

// The radios' scales differ; the FT DX-3000's readings run on a scale of their own, and
// several of its divisors are single precision on purpose: the displayed figures are
// calibrated to them.
int compression(int raw) { return raw / 10; }

int alc(int model, int raw) {
    switch (model) {
    case 462: return int(float(raw) / 5.5f);
    case 650: return raw / 5;
    case 800: return raw / 10;
    default: return raw / 3;
    }
}

int powerOut(int model, int raw) {
    if (raw <= 10) return 0;
    const float k = model == 462 ? (raw >= 140 ? 425.0f : 385.0f) : 390.0f;
    return int(double(raw) / (double(k) / raw));
}

double swr(int model, int raw) { return 1 + raw * (model == 462 ? 0.0125 : 0.01); }

int drainCurrent(int model, int raw) { return model == 462 ? int(float(raw) / 11.0f) : int(raw / 8.7); }

double supplyVoltage(int model, int raw) {
    return model == 462 || model == 800 ? double(float(raw) / 15.0f) : raw / 14.2;
}

int sMeterBar(int raw) { return raw + int(raw * -0.00117 * raw + raw * 0.3); }

}  // namespace meterscale

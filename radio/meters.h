#pragma once

// Peak hold of one meter: a new peak is held for the next five readings that do not
// exceed it, then falls by one per reading.
class PkMeters {
public:
    virtual ~PkMeters() = default;
    // Feeds one reading; returns what to show: the reading, or with peak mode on the held
    // peak unless the reading is within 1 of it.
    int PeakHold(int value, bool peakMode);
    int peak() const { return Peak; }

private:
    int m_unused = 0;
    int Peak = 0;
    int HoldCount = 0;
};

extern PkMeters AlcPeakHold;
extern PkMeters CompPeakHold;
extern PkMeters PoPeakHold;

// The meters' scales from the raw readings (0..255) per model; integer results truncate.
namespace meterscale {
int compression(int raw);
int alc(int radioModelId, int raw);
int powerOut(int radioModelId, int raw);
double swr(int radioModelId, int raw);
int drainCurrent(int radioModelId, int raw);
double supplyVoltage(int radioModelId, int raw);
// The S-meter bar: the reading plus a correction that lifts the middle of the scale.
int sMeterBar(int raw);
}  // namespace meterscale

// A stand-in for the sound module, built beside the test program under the module's own
// name: the program's alert loads it as it loads the real one, and a test reads back what it
// was asked to play. No sound, no Qt.

#include <algorithm>

namespace {

struct Call {
    int frequencyHz;
    int durationMs;
};
Call calls[64];
int callCount = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) void vexoPlayAlertTone(int frequencyHz, int durationMs) {
    if (callCount < 64) calls[callCount] = {frequencyHz, durationMs};
    ++callCount;
}

// The calls so far (all of them counted, at most `max` copied, oldest first).
extern "C" __attribute__((visibility("default"))) int vexoFakeAlertToneCalls(int* frequencyHz, int* durationMs,
                                                                             int max) {
    const int copied = std::min({max, callCount, 64});
    for (int i = 0; i < copied; ++i) {
        frequencyHz[i] = calls[i].frequencyHz;
        durationMs[i] = calls[i].durationMs;
    }
    return callCount;
}

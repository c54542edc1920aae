// The sound module's entry point (see alert_tone_module.h). Built into the module only.

#include "platform/alert_tone.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void vexoPlayAlertTone(int frequencyHz, int durationMs) {
    platform::playAlertToneOnItsThread(frequencyHz, durationMs);
}

#pragma once

// The alert tone's sound output is a module of its own beside the program, loaded at the
// first alert: Qt's sound output brings a dozen libraries (the sound server's client,
// codecs) that a run without alerts never needs, and each costs memory from the start.

#include <QString>

namespace platform {

// The module's one entry point: plays the tone and returns at once.
using AlertToneFunction = void (*)(int frequencyHz, int durationMs);

// The file name of the module, without the system's suffix.
inline constexpr char kAlertToneModuleName[] = "vexo-alert-tone";
// The symbol the module exports.
inline constexpr char kAlertToneSymbol[] = "vexoPlayAlertTone";

// Loads the module from `folder` and finds its entry point; nullptr, with the reason in
// `error`, when it cannot.
AlertToneFunction loadAlertToneModule(const QString& folder, QString* error = nullptr);

// The program's alert: the tone through the module in the program's folder, loaded once;
// the window system's bell (services().bell) where the module cannot be loaded. Called on
// the window thread.
void playAlertTone(int frequencyHz, int durationMs);

}  // namespace platform

#pragma once

// What the radio last reported, shared by the handlers that build the next command.
// Touched on the user-interface thread only; never reset by port or power changes.
extern bool TransmitActive;
extern int CurrentModeIndex;
extern bool NarrowFilterOn;
extern int PreampState;
extern int AttenuatorState;
extern bool NoiseBlankerOn;
extern int NotchPosition;
extern int ContourPosition;

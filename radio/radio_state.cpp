#include "radio/radio_state.h"

bool TransmitActive = false;
int CurrentModeIndex = 0;
bool NarrowFilterOn = false;
int PreampState = 0;
int AttenuatorState = 0;
bool NoiseBlankerOn = false;
int NotchPosition = 1;
int ContourPosition = 1;

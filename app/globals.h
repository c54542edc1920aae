#pragma once

#include <QString>

// Values the whole program shares. They are touched on the user-interface thread only.

// QRZ credentials in the clear while the program runs (stored encrypted).
extern QString QrzUserName;
extern QString QrzPassword;
// The executable's folder with a trailing separator; the IF-width lists are read from it.
extern QString ProgramFolder;
// VFO A's frequency as the radio last reported it; "000" until the first report.
extern QString VfoAFrequencyText;

// The model number of the radio's last ID reply (0 before identification and after
// power-off), and the model the window was last laid out for.
extern int RadioModelId;
extern int ConfiguredModelId;

// Power-up flags of the radio link: set when the radio port opens, cleared when it closes;
// the first reply clears AwaitingFirstReply, the start of the status sweep StatusSweepPending.
extern bool StatusSweepPending;
extern bool AwaitingFirstReply;

// The status sweep's next entry, and the poll's tick counters. Kept for the whole run:
// no port open, close or power cycle resets them.
extern int StatusSweepIndex;
extern int PollTxCounter;
extern int PollFaFbCounter;

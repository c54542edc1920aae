#include "app/globals.h"

QString QrzUserName;
QString QrzPassword;
QString ProgramFolder;
QString VfoAFrequencyText = QStringLiteral("000");

int RadioModelId = 0;
int ConfiguredModelId = 0;

bool StatusSweepPending = false;
bool AwaitingFirstReply = false;

int StatusSweepIndex = 0;
int PollTxCounter = 0;
// The first regular poll tick of a run asks for both VFOs at once.
int PollFaFbCounter = 99;

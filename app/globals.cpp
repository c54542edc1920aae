#include "app/globals.h"

QString QrzUserName;
QString QrzPassword;
QString ProgramFolder;
QString VfoAFrequencyText = QStringLiteral("000");

int RadioModelId = 0;
int ConfiguredModelId = 0;

bool StatusSweepPending = false;
bool AwaitingFirstReply = false;

#pragma once

#include <QString>
#include <QtGlobal>

// Builds the application, creates the program's windows in their fixed order, shows the
// about box without waiting for it, and runs the message loop. Returns 0.
int runProgram(int argc, char** argv);

// Whether a toolkit message says the display is gone (the X server ended, the Wayland
// compositor went away): the toolkit ends the process right after it.
bool saysTheDisplayIsGone(QtMsgType type, const QString& text);

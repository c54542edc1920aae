#pragma once

// Builds the application, creates the program's windows in their fixed order, shows the
// about box without waiting for it, and runs the message loop. Returns 0.
int runProgram(int argc, char** argv);

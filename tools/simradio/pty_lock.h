#pragma once
// Whether a serial lock file names a pseudo-terminal that another process still holds.
//
// A port that closes frees its pseudo-terminal's number first and removes its lock file
// only then, so for a moment a new pseudo-terminal can get a number whose lock is still
// held, and opening it fails as "busy". Whoever hands out pseudo-terminals to be opened as
// serial ports (the simulated radio, the tests) asks for another one in that case.

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>

namespace ptylock {

// "/dev/pts/8" -> true while "LCK..pts_8" in a lock folder names a live process.
inline bool isHeldByAnother(const std::string& devicePath)
{
    std::string name = devicePath;
    if (name.rfind("/dev/", 0) == 0)
        name.erase(0, 5);
    for (char& c : name)
        if (c == '/')
            c = '_';
    for (const char* dir : {"/var/lock", "/run/lock", "/tmp"}) {
        std::ifstream in(std::string(dir) + "/LCK.." + name);
        long pid = 0;
        if (in >> pid && pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            return true;
    }
    return false;
}

}  // namespace ptylock

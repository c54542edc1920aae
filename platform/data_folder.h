#pragma once

#include <QString>

namespace platform {

// The per-user data folder (log book, WSJT log, API-key table, memory files):
// $XDG_DATA_HOME/VEXO, by default ~/.local/share/VEXO.
QString dataFolderPath();
// Makes sure the folder exists: a fresh account may have no ~/.local/share, so the base is
// created first, then the program's own last level. False when it cannot be created.
bool ensureDataFolder();

// The folder of the running executable, with a trailing separator.
QString executableFolder();

}  // namespace platform

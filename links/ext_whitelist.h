#pragma once

#include <QString>

// Whether a CAT text may pass the EXT relay, in either direction. It must be one command of
// printable ASCII (at most one ";", at its end), and then its first two characters (any
// case) are one of the relay's commands, or it is exactly "?;", or it begins exactly with
// one of the two admitted menu prefixes.
bool IsExtCatCommandAllowed(const QString& text);

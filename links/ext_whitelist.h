#pragma once

#include <QString>

// Whether a CAT text may pass the EXT relay, in either direction: its first two characters
// (any case) are one of the relay's commands, or it is a reply/command starting with "?",
// or it begins exactly with one of the two admitted menu prefixes.
bool IsExtCatCommandAllowed(const QString& text);

#pragma once

#include <QString>
#include <optional>

// What a mode character of the MD, IF and OI replies means for the front panel.
enum class ModeGroup { None, NarrowBand, AM, FM };
enum class ModeButton { None, Ssb, Cw, Rtty, Data, Am, Fm, C4fm };
enum class Sideband { None, Lsb, Usb };

struct ModeInfo {
    int index = 0;  // CurrentModeIndex: "1".."9" 1..9, "A".."E" 10..14, else 0
    ModeButton button = ModeButton::None;
    bool secondLevel = false;  // AM-N and FM-N light AM and FM in magenta
    Sideband sideband = Sideband::None;
    // The FT-891 keeps its sideband in a menu item per mode; asked for instead.
    QString ft891SidebandQuery;
    ModeGroup group = ModeGroup::None;
};

ModeInfo modeInfo(QChar modeCharacter);
int modeIndexOf(QChar modeCharacter);

// Mode indexes of the width lists' two kinds.
bool isSsbMode(int modeIndex);
bool isCwDataRttyMode(int modeIndex);

// A width list as the width boxes hold it: its file, and the radio's width code of its
// first entry (the codes run on one by one down the list). A pick sends the code of the
// entry it names from this, so the code always matches the list on screen.
struct WidthList {
    QString fileName;
    int firstCode = 0;
    bool operator==(const WidthList&) const = default;
};

// The DX width list for a model and mode: kind 1 SSB, 2 CW/RTTY/DATA, 0 none. The FT DX-3000's
// lists count from the codes its width command adds (9 in SSB, 10 in the other modes); the
// FT-DX10's and FT-710's from code 0.
struct DxWidthList {
    int kind = 0;
    WidthList list;
};
DxWidthList dxWidthList(int radioModelId, int modeIndex);

// The four width lists of the radios whose SH reply picks an entry by its width code (list
// index = code - 1 in the narrow lists, code - 9 in the wide SSB list, code - 10 in the
// wide CW/RTTY/DATA list). The FT-950's SH tables differ from the FT-991's and FT-891's in
// the wide SSB and narrow CW/DATA widths, so it has those two lists of its own.
struct CodedWidthLists {
    const char* narrowSsb;
    const char* wideSsb;
    const char* narrowCwData;
    const char* wideCwData;
};
// nullptr for the radios that do not select their width list this way.
const CodedWidthLists* codedWidthLists(int radioModelId);

// The list of those radios for a mode and the narrow filter's state; nothing for another
// radio, or for a mode without a width list (AM, FM, no mode).
std::optional<WidthList> codedWidthList(int radioModelId, int modeIndex, bool narrowOn);

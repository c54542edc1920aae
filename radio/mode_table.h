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

// The width-list families. The FT-950, FT-991, FT-991A and FT-891 pick list and entry by the
// SH reply's width code (the FT-950 with two lists of its own); the FT DX-3000, FT-DX10 and
// FT-710 load the mode's list on each mode reply.
enum class WidthLists { None, FTx91, FT950, FTdx3000, FTdx10 };

// The families whose mode reply loads the width list.
bool widthListsFollowMode(WidthLists lists);

// The mode's list of such a family: kind 1 SSB, 2 CW/RTTY/DATA, 0 none (or a family whose
// list does not follow the mode). The FT DX-3000's lists count from the codes its width
// command adds (9 in SSB, 10 in the other modes); the FT-DX10's and FT-710's from code 0.
struct DxWidthList {
    int kind = 0;
    WidthList list;
};
DxWidthList dxWidthList(WidthLists lists, int modeIndex);

// The four width lists of the families whose SH reply picks an entry by its width code
// (list index = code - 1 in the narrow lists, code - 9 in the wide SSB list, code - 10 in
// the wide CW/RTTY/DATA list). The FT-950's SH tables differ from the FT-991's and FT-891's
// in the wide SSB and narrow CW/DATA widths, so it has those two lists of its own.
struct CodedWidthLists {
    const char* narrowSsb;
    const char* wideSsb;
    const char* narrowCwData;
    const char* wideCwData;
};
// nullptr for the families that do not select their width list this way.
const CodedWidthLists* codedWidthLists(WidthLists lists);

// The list of such a family for a mode and the narrow filter's state; nothing for another
// family, or for a mode without a width list (AM, FM, no mode).
std::optional<WidthList> codedWidthList(WidthLists lists, int modeIndex, bool narrowOn);

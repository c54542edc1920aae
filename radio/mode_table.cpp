#include "radio/mode_table.h"

int modeIndexOf(QChar c) {
    if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('E')) return c.unicode() - 'A' + 10;
    return 0;
}

ModeInfo modeInfo(QChar c) {
    ModeInfo m;
    m.index = modeIndexOf(c);
    auto narrow = [&](ModeButton b, Sideband sb, const char* query) {
        m.button = b;
        m.sideband = sb;
        m.ft891SidebandQuery = QString::fromLatin1(query);
        m.group = ModeGroup::NarrowBand;
    };
    switch (c.unicode()) {
    case '1': narrow(ModeButton::Ssb, Sideband::Lsb, "EX1107;"); break;
    case '2': narrow(ModeButton::Ssb, Sideband::Usb, "EX1107;"); break;
    case '3': narrow(ModeButton::Cw, Sideband::Usb, "EX0707;"); break;
    case '7': narrow(ModeButton::Cw, Sideband::Lsb, "EX0707;"); break;
    case '6': narrow(ModeButton::Rtty, Sideband::Lsb, "EX1011;"); break;
    case '9': narrow(ModeButton::Rtty, Sideband::Usb, "EX1011;"); break;
    case '8': narrow(ModeButton::Data, Sideband::Lsb, "EX0812;"); break;
    case 'C': narrow(ModeButton::Data, Sideband::Usb, "EX0812;"); break;
    case '5': m.button = ModeButton::Am; m.group = ModeGroup::AM; break;
    case 'D': m.button = ModeButton::Am; m.secondLevel = true; m.group = ModeGroup::AM; break;
    case '4': m.button = ModeButton::Fm; m.group = ModeGroup::FM; break;
    case 'B': m.button = ModeButton::Fm; m.secondLevel = true; m.group = ModeGroup::FM; break;
    case 'E': m.button = ModeButton::C4fm; m.group = ModeGroup::FM; break;
    default: break;
    }
    return m;
}

bool isSsbMode(int i) { return i == 1 || i == 2; }
bool isCwDataRttyMode(int i) { return i == 3 || i == 6 || i == 7 || i == 8 || i == 9 || i == 12; }

DxWidthList dxWidthList(int radioModelId, int modeIndex) {
    const bool ftdx3000 = radioModelId == 462;
    const QString model = ftdx3000 ? QStringLiteral("FTDX3000") : QStringLiteral("FTDX10");
    if (isCwDataRttyMode(modeIndex)) return {2, {QStringLiteral("Filter_CwDataRtty_%1.txt").arg(model), ftdx3000 ? 10 : 0}};
    if (isSsbMode(modeIndex)) return {1, {QStringLiteral("Filter_SSB_%1.txt").arg(model), ftdx3000 ? 9 : 0}};
    return {};
}

const CodedWidthLists* codedWidthLists(int radioModelId) {
    static constexpr CodedWidthLists ftx91{"FilterNarrow_SSB_FTx91.txt", "FilterWide_SSB_FTx91.txt",
                                           "FilterNarrow_CwDataRtty_FTx91.txt", "FilterWide_CwDataRtty_FTx91.txt"};
    // Its narrow CW/DATA codes start at 3 (100 Hz); codes 1 and 2 hold placeholders so the
    // entries stay at code - 1. Its wide CW/DATA codes (7-13) lie below the shared list's
    // code - 10, which it keeps.
    static constexpr CodedWidthLists ft950{"FilterNarrow_SSB_FTx91.txt", "FilterWide_SSB_FT950.txt",
                                           "FilterNarrow_CwDataRtty_FT950.txt", "FilterWide_CwDataRtty_FTx91.txt"};
    switch (radioModelId) {
    case 310: return &ft950;
    case 570:
    case 650:
    case 670: return &ftx91;
    default: return nullptr;
    }
}

std::optional<WidthList> codedWidthList(int radioModelId, int modeIndex, bool narrowOn) {
    const CodedWidthLists* lists = codedWidthLists(radioModelId);
    if (!lists) return std::nullopt;
    if (isCwDataRttyMode(modeIndex))
        return narrowOn ? WidthList{QString::fromLatin1(lists->narrowCwData), 1} : WidthList{QString::fromLatin1(lists->wideCwData), 10};
    if (isSsbMode(modeIndex))
        return narrowOn ? WidthList{QString::fromLatin1(lists->narrowSsb), 1} : WidthList{QString::fromLatin1(lists->wideSsb), 9};
    return std::nullopt;
}

#include "radio/mode_table.h"

int modeIndexOf(QChar c) {
    if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('E')) return c.unicode() - 'A' + 10;
    return 0;
}

ModeInfo modeInfo(QChar c) {
    ModeInfo m;
    m.index = modeIndexOf(c);
    auto narrow = [&](ModeButton b, Sideband sb) {
        m.button = b;
        m.sideband = sb;
        m.group = ModeGroup::NarrowBand;
    };
    switch (c.unicode()) {
    case '1': narrow(ModeButton::Ssb, Sideband::Lsb); break;
    case '2': narrow(ModeButton::Ssb, Sideband::Usb); break;
    case '3': narrow(ModeButton::Cw, Sideband::Usb); break;
    case '7': narrow(ModeButton::Cw, Sideband::Lsb); break;
    case '6': narrow(ModeButton::Rtty, Sideband::Lsb); break;
    case '9': narrow(ModeButton::Rtty, Sideband::Usb); break;
    case '8': narrow(ModeButton::Data, Sideband::Lsb); break;
    case 'C': narrow(ModeButton::Data, Sideband::Usb); break;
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

bool widthListsFollowMode(WidthLists lists) { return lists == WidthLists::FTdx3000 || lists == WidthLists::FTdx10; }

DxWidthList dxWidthList(WidthLists lists, int modeIndex) {
    if (!widthListsFollowMode(lists)) return {};
    const bool ftdx3000 = lists == WidthLists::FTdx3000;
    const QString model = ftdx3000 ? QStringLiteral("FTDX3000") : QStringLiteral("FTDX10");
    if (isCwDataRttyMode(modeIndex)) return {2, {QStringLiteral("Filter_CwDataRtty_%1.txt").arg(model), ftdx3000 ? 10 : 0}};
    if (isSsbMode(modeIndex)) return {1, {QStringLiteral("Filter_SSB_%1.txt").arg(model), ftdx3000 ? 9 : 0}};
    return {};
}

const CodedWidthLists* codedWidthLists(WidthLists lists) {
    static constexpr CodedWidthLists ftx91{"FilterNarrow_SSB_FTx91.txt", "FilterWide_SSB_FTx91.txt",
                                           "FilterNarrow_CwDataRtty_FTx91.txt", "FilterWide_CwDataRtty_FTx91.txt"};
    // Its narrow CW/DATA codes start at 3 (100 Hz); codes 1 and 2 hold placeholders so the
    // entries stay at code - 1. Its wide CW/DATA codes (7-13) lie below the shared list's
    // code - 10, which it keeps.
    static constexpr CodedWidthLists ft950{"FilterNarrow_SSB_FTx91.txt", "FilterWide_SSB_FT950.txt",
                                           "FilterNarrow_CwDataRtty_FT950.txt", "FilterWide_CwDataRtty_FTx91.txt"};
    switch (lists) {
    case WidthLists::FT950: return &ft950;
    case WidthLists::FTx91: return &ftx91;
    case WidthLists::None:
    case WidthLists::FTdx3000:
    case WidthLists::FTdx10: return nullptr;
    }
    return nullptr;
}

std::optional<WidthList> codedWidthList(WidthLists lists, int modeIndex, bool narrowOn) {
    const CodedWidthLists* coded = codedWidthLists(lists);
    if (!coded) return std::nullopt;
    if (isCwDataRttyMode(modeIndex))
        return narrowOn ? WidthList{QString::fromLatin1(coded->narrowCwData), 1} : WidthList{QString::fromLatin1(coded->wideCwData), 10};
    if (isSsbMode(modeIndex))
        return narrowOn ? WidthList{QString::fromLatin1(coded->narrowSsb), 1} : WidthList{QString::fromLatin1(coded->wideSsb), 9};
    return std::nullopt;
}

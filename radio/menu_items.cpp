#include "radio/menu_items.h"

#include <algorithm>

namespace {

// Every item number a model's menu replies are read for and its controls write. Within one
// model no two settings share a number and no exact number falls inside the equaliser's
// range or sub-menu, so the order in which they are tried does not matter (the tests check
// this).
const std::array<MenuItemMap, 7> kMenuItemMaps = {{
    {
        // FT-950: only the contour is read back; no equaliser, tuner choice or time-out.
        .radioModelId = 310,
        .layout = MenuLayout::ThreeDigit,
        .contourLevel = {u"069"},
        .contourWidth = {u"070"},
        .dataOut = {u"051", MenuUse::WrittenOnly},
        .logLine = MenuLogLine::TunerStatus,
    },
    {
        // FT DX-3000: its contour items are read back but never written from here.
        .radioModelId = 462,
        .layout = MenuLayout::ThreeDigit,
        .contourLevel = {u"108", MenuUse::ReadOnly},
        .contourWidth = {u"109", MenuUse::ReadOnly},
        .dataOut = {u"077"},
        .txBpfSsb = {u"104"},
        .micEq = {.numbering = MicEqNumbering::MenuRange, .firstItem = 159},
        .hidesAtasLabel = true,
        .logLine = MenuLogLine::None,
    },
    {
        .radioModelId = 570,  // FT-991
        .layout = MenuLayout::ThreeDigit,
        .contourLevel = {u"114"},
        .contourWidth = {u"115"},
        .tunerSelect = {u"143"},
        .dataOut = {u"073"},
        .keyerType = {u"012", MenuUse::ReadOnly},
        .keyerPolarity = {u"013", MenuUse::ReadOnly},
        .txTimeOut = {u"036"},
        .txBpfSsb = {u"112"},
        .micEq = {.numbering = MicEqNumbering::MenuRange, .firstItem = 121},
        .hidesAtasLabel = true,
        .logLine = MenuLogLine::TunerStatus,
        .atasTunerIndex = 3,
        .tunerKeyHiddenBy = 0,  // "0 - OFF"
    },
    {
        .radioModelId = 650,  // FT-891
        .layout = MenuLayout::FourDigit,
        .sideband = {{{ModeButton::Ssb, u"1107", true},
                      {ModeButton::Cw, u"0707", true},
                      {ModeButton::Rtty, u"1011", false},
                      {ModeButton::Data, u"0812", false}}},
        .contourLevel = {u"1202"},
        .contourWidth = {u"1203"},
        .tunerSelect = {u"1615"},
        .atas = {u"0512"},
        .dataOut = {u"0811"},
        .keyerType = {u"0401", MenuUse::ReadOnly},
        .keyerPolarity = {u"0402", MenuUse::ReadOnly},
        .txTimeOut = {u"0514"},
        .txBpfSsb = {u"1109"},
        // Menu 15 holds the equaliser from 1501 (item 2, EQ1 frequency) on. The replies to
        // the meter set-up queries 1601 to 1606 carry nothing shown here.
        .micEq = {.numbering = MicEqNumbering::SubMenuItem, .firstItem = 1501, .subMenu = u"15", .itemOffset = 1,
                  .itemRead = MicEqItemRead::Tolerant},
        .logLine = MenuLogLine::MenuAndResult,
        .atasTunerIndex = 2,
        .tunerKeyHiddenBy = 0,  // "0 - OFF"
    },
    {
        .radioModelId = 670,  // FT-991A: the FT-991's settings, two numbers lower from 110 on
        .layout = MenuLayout::ThreeDigit,
        .contourLevel = {u"112"},
        .contourWidth = {u"113"},
        .tunerSelect = {u"141"},
        .dataOut = {u"073"},
        .keyerType = {u"012", MenuUse::ReadOnly},
        .keyerPolarity = {u"013", MenuUse::ReadOnly},
        .txTimeOut = {u"036"},
        .txBpfSsb = {u"110"},
        .micEq = {.numbering = MicEqNumbering::MenuRange, .firstItem = 119},
        .hidesAtasLabel = true,
        .logLine = MenuLogLine::TunerStatus,
        .atasTunerIndex = 3,
        .tunerKeyHiddenBy = 0,  // "0 - OFF"
    },
    {
        .radioModelId = 761,  // FT-DX10
        .layout = MenuLayout::MenuSubItem,
        .contourLevel = {u"030202"},
        .contourWidth = {u"030203"},
        .tunerSelect = {u"030105"},
        .dataOut = {u"010413"},
        .keyerType = {u"020201", MenuUse::ReadOnly},
        .keyerPolarity = {u"020202", MenuUse::ReadOnly},
        .txTimeOut = {u"030116"},
        .txBpfSsb = {u"010112"},
        .txBpfAm = {u"010212"},
        .txBpfData = {u"010414"},
        // 03-03: item 01 the AMC release time, 02 to 19 the equaliser.
        .micEq = {.numbering = MicEqNumbering::SubMenuItem, .firstItem = 30302, .subMenu = u"0303", .itemOffset = 0,
                  .itemRead = MicEqItemRead::Strict},
        .logLine = MenuLogLine::MenuPath,
        .atasTunerIndex = 2,
        .tunerKeyHiddenBy = 2,  // "2 - ATAS"
    },
    {
        .radioModelId = 800,  // FT-710
        .layout = MenuLayout::MenuSubItem,
        .contourLevel = {u"030205"},
        .contourWidth = {u"030206"},
        .tunerSelect = {u"030104"},
        .dataOut = {u"010411"},
        .keyerType = {u"020201", MenuUse::ReadOnly},
        .keyerPolarity = {u"020202", MenuUse::ReadOnly},
        .txTimeOut = {u"030115"},
        .txBpfSsb = {u"010113"},
        .txBpfAm = {u"010213"},
        .txBpfData = {u"010413"},
        .micEq = {.numbering = MicEqNumbering::SubMenuItem, .firstItem = 30302, .subMenu = u"0303", .itemOffset = 0,
                  .itemRead = MicEqItemRead::TolerantSkipInvalid},
        .tunerNeedsValidValue = true,
        .logLine = MenuLogLine::MenuPath,
        .atasTunerIndex = 3,
        .tunerKeyHiddenBy = 3,  // "3 - ATAS"
    },
}};

constexpr int kMicEqMenuCount = 18;  // two sets of three bands, three values each

QString signedTwoDigits(int v) {
    return (v < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QStringLiteral("%1").arg(v < 0 ? -v : v, 2, 10, QLatin1Char('0'));
}

}  // namespace

const std::array<MenuItemMap, 7>& menuItemMaps() { return kMenuItemMaps; }

const MenuItemMap* menuItemMap(int radioModelId) {
    for (const MenuItemMap& m : kMenuItemMaps)
        if (m.radioModelId == radioModelId) return &m;
    return nullptr;
}

const SidebandItem* sidebandItem(int radioModelId, ModeButton group) {
    const MenuItemMap* m = menuItemMap(radioModelId);
    if (!m) return nullptr;
    for (const SidebandItem& item : m->sideband)
        if (item.group == group && !item.number.isEmpty()) return &item;
    return nullptr;
}

bool keepsSidebandInMenu(int radioModelId) {
    const MenuItemMap* m = menuItemMap(radioModelId);
    return m && std::any_of(m->sideband.begin(), m->sideband.end(),
                            [](const SidebandItem& item) { return !item.number.isEmpty(); });
}

int menuKeyWidth(MenuLayout layout) {
    switch (layout) {
    case MenuLayout::ThreeDigit: return 3;
    case MenuLayout::FourDigit: return 4;
    case MenuLayout::MenuSubItem: return 6;
    }
    return 3;
}

MenuReplyFields splitMenuReply(MenuLayout layout, const QString& data) {
    const QString body = data.endsWith(QLatin1Char(';')) ? data.chopped(1) : data;
    const int width = menuKeyWidth(layout);
    MenuReplyFields f;
    f.key = body.left(width);
    f.value = body.mid(width);
    if (layout == MenuLayout::MenuSubItem) {
        f.menu = f.key.mid(0, 2);
        f.subMenu = f.key.mid(2, 2);
        f.item = f.key.mid(4, 2);
    }
    return f;
}

MenuSetting menuSettingOf(const MenuItemMap& map, const QString& key, std::optional<int> menuNumber) {
    if (key.size() < menuKeyWidth(map.layout)) return MenuSetting::None;
    const auto is = [&key](const MenuItem& item) { return item.isRead() && key == item.number; };
    for (const SidebandItem& item : map.sideband)
        if (!item.number.isEmpty() && key == item.number) return MenuSetting::Sideband;
    const std::pair<MenuItem, MenuSetting> exact[] = {
        {map.contourLevel, MenuSetting::ContourLevel}, {map.contourWidth, MenuSetting::ContourWidth},
        {map.tunerSelect, MenuSetting::TunerSelect},   {map.atas, MenuSetting::Atas},
        {map.dataOut, MenuSetting::DataOut},           {map.keyerType, MenuSetting::KeyerType},
        {map.keyerPolarity, MenuSetting::KeyerPolarity}, {map.txTimeOut, MenuSetting::TxTimeOut},
        {map.txBpfSsb, MenuSetting::TxBpfSsb},         {map.txBpfAm, MenuSetting::TxBpfAm},
        {map.txBpfData, MenuSetting::TxBpfData},
    };
    for (const auto& [item, setting] : exact)
        if (is(item)) return setting;
    switch (map.micEq.numbering) {
    case MicEqNumbering::MenuRange:
        if (menuNumber && *menuNumber >= map.micEq.firstItem && *menuNumber < map.micEq.firstItem + kMicEqMenuCount)
            return MenuSetting::MicEq;
        break;
    case MicEqNumbering::SubMenuItem:
        if (key.startsWith(map.micEq.subMenu)) return MenuSetting::MicEq;
        break;
    case MicEqNumbering::None: break;
    }
    return MenuSetting::None;
}

int micEqItemOfMenuNumber(const MicEqItems& eq, int menuNumber) { return menuNumber - eq.firstItem + 2; }

QString micEqItemField(const MicEqItems& eq, const QString& key) { return key.mid(eq.subMenu.size()); }

std::optional<MicEqSelection> micEqSelection(int item, int value) {
    if (item == 1) return MicEqSelection{0, value};
    if (item < 2 || item > 19) return std::nullopt;
    const int position = item - 2;
    // Frequencies are sent as their list index, levels from -20 and widths from 1. Done in
    // 64 bits: the reported value may be anything a 32-bit field holds.
    static constexpr qint64 kOffsetByKind[] = {0, 20, -1};
    return MicEqSelection{position + 1, qint64(value) + kOffsetByKind[position % 3]};
}

QStringList micEqFrequencyItems(int band) {
    // EQ1 100..700 Hz, EQ2 700..1500 Hz, EQ3 1500..3200 Hz, each in steps of 100 Hz after "OFF".
    static constexpr std::pair<int, int> kRange[] = {{100, 700}, {700, 1500}, {1500, 3200}};
    QStringList items{QStringLiteral("OFF")};
    if (band < 1 || band > 3) return items;
    const auto [low, high] = kRange[band - 1];
    for (int hz = low; hz <= high; hz += 100) items << QStringLiteral("%1 Hz").arg(hz);
    return items;
}

QStringList micEqLevelItems() {
    QStringList items;
    for (int v = -20; v <= 10; ++v) items << signedTwoDigits(v);
    return items;
}

QStringList micEqWidthItems() {
    QStringList items;
    for (int v = 1; v <= 10; ++v) items << QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
    return items;
}

QStringList txBandPassItems() {
    return {QStringLiteral("0 -  50 - 3050"), QStringLiteral("1 - 100 - 2900"), QStringLiteral("2 - 200 - 2800"),
            QStringLiteral("3 - 300 - 2700"), QStringLiteral("4 - 400 - 2600")};
}

QStringList keyerTypeItems() {
    return {QStringLiteral("0 - OFF"),      QStringLiteral("1 - BUG"),      QStringLiteral("2 - ELEKEY-A"),
            QStringLiteral("3 - ELEKEY-B"), QStringLiteral("4 - ELEKEY-Y"), QStringLiteral("5 - ACS")};
}

QStringList amcReleaseTimeItems() { return {QStringLiteral("FAST"), QStringLiteral("MID"), QStringLiteral("SLOW")}; }

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

// The radios' menu (EX) items: which item number means which setting on which model. The
// same setting has a different number on every model, and the three families number their
// menus differently (three digits, four digits, or menu, sub-menu and item of two each).

enum class MenuLayout {
    ThreeDigit,   // FT-950, FT DX-3000, FT-991, FT-991A: "069"
    FourDigit,    // FT-891: "1202"
    MenuSubItem,  // FT-DX10, FT-710: menu, sub-menu and item, "030202"
};

// The settings a menu reply can carry.
enum class MenuSetting {
    None,
    Sideband,  // FT-891: the sideband of one mode group
    ContourLevel,
    ContourWidth,
    MicEq,  // AMC release time and the two equaliser sets
    TunerSelect,
    Atas,
    DataOut,
    KeyerType,
    KeyerPolarity,
    TxTimeOut,
    TxBpfSsb,
    TxBpfAm,
    TxBpfData,
};

// How a model numbers its equaliser items.
enum class MicEqNumbering {
    None,
    MenuRange,    // 18 consecutive menu numbers, read as an integer: the first is item 2
    SubMenuItem,  // every item of one (sub-)menu: the item field plus an offset is the item
};

// How the item field of a SubMenuItem equaliser reply is read.
enum class MicEqItemRead {
    Tolerant,              // ParseIntField: an invalid item selects nothing
    Strict,                // the strict conversion: an invalid item ends the handler
    TolerantSkipInvalid,   // ParseIntField of item and value: either invalid, the reply is ignored
};

struct MicEqItems {
    MicEqNumbering numbering = MicEqNumbering::None;
    int firstMenu = 0;     // MenuRange: the menu number of equaliser item 2
    QStringView subMenu{};  // SubMenuItem: the leading digits of the item number
    int itemOffset = 0;    // SubMenuItem: equaliser item = item field + offset
    MicEqItemRead itemRead = MicEqItemRead::Tolerant;
};

// The traffic-log line a model's menu handler writes after each reply.
enum class MenuLogLine {
    None,           // FT DX-3000: nothing
    MenuAndResult,  // RADIO received "asMenu: <menu> | Result: <value>"
    TunerStatus,    // RADIO received, empty but for the tuner item's "Tuner Select Status: <choice>"
    MenuPath,       // RADIO warning "| asMenu: .. | asSubMenu: .. | asMenuItem: .. | asResponse: .."
};

// One model's menu items. An empty item number: the model reports no such item.
struct MenuItemMap {
    int radioModelId = 0;
    MenuLayout layout = MenuLayout::ThreeDigit;
    std::array<QStringView, 4> sideband{};  // FT-891: the CW, RTTY, SSB and DATA sideband items
    QStringView contourLevel{}, contourWidth{};
    QStringView tunerSelect{};
    QStringView atas{};
    QStringView dataOut{};
    QStringView keyerType{}, keyerPolarity{};
    QStringView txTimeOut{};
    QStringView txBpfSsb{}, txBpfAm{}, txBpfData{};
    MicEqItems micEq{};
    // The FT-991, FT-991A and FT DX-3000 report no ATAS state in their menus: every menu
    // reply hides the ATAS status.
    bool hidesAtasLabel = false;
    // The FT-710 keeps its tuner choice when the reported value is not a number.
    bool tunerNeedsValidValue = false;
    MenuLogLine logLine = MenuLogLine::None;
    // The tuner choice that means ATAS, whose tune and tuner buttons are hidden.
    std::optional<int> atasTunerIndex{};
};

// The map of a model; nullptr for a model without menu replies (0 and unsupported).
const MenuItemMap* menuItemMap(int radioModelId);

// The seven models' maps, for checks over all of them.
const std::array<MenuItemMap, 7>& menuItemMaps();

// A menu reply cut by its layout. `key` is the whole item number ("069", "1202",
// "030202"); for the MenuSubItem layout `menu`, `subMenu` and `item` are its three parts.
struct MenuReplyFields {
    QString key;
    QString menu, subMenu, item;
    QString value;  // the rest of the reply without its closing ";"
};

// Cuts the reply data (the reply after "EX", ";" included) by position.
MenuReplyFields splitMenuReply(MenuLayout layout, const QString& data);

// The number of digits of a layout's item number.
int menuKeyWidth(MenuLayout layout);

// Which setting an item number is on a model. `menuNumber` is the item number read as an
// integer, needed only by the MenuRange equaliser. A key shorter than the layout's width
// matches nothing.
MenuSetting menuSettingOf(const MenuItemMap& map, const QString& key, std::optional<int> menuNumber);

// MenuRange: the equaliser item of a menu number in range (2..19).
int micEqItemOfMenuNumber(const MicEqItems& eq, int menuNumber);
// SubMenuItem: the text of the item field inside the key.
QString micEqItemField(const MicEqItems& eq, const QString& key);

// What an equaliser item selects: combo 0 is the AMC release time, 1..18 the equaliser
// combos in the order EQ1 freq, level, width, EQ2 ..., then the processor set likewise;
// `index` is the list index for the reported value (not yet checked against the list).
struct MicEqSelection {
    int combo = 0;
    qint64 index = 0;
};
std::optional<MicEqSelection> micEqSelection(int item, int value);

// The equaliser combos' lists.
QStringList micEqFrequencyItems(int band);  // band 1..3
QStringList micEqLevelItems();              // "-20" .. "+10"
QStringList micEqWidthItems();              // "01" .. "10"
// The transmit band-pass choices (SSB, AM, DATA) and the keyer types.
QStringList txBandPassItems();
QStringList keyerTypeItems();
QStringList amcReleaseTimeItems();

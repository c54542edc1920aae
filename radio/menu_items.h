#pragma once

#include "radio/mode_table.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

// The radios' menu (EX) items: which item number means which setting on which model, and
// whether the program reads the radio's reply to it, writes it from a control, or both. The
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

// The equaliser's 18 items are read and written; the two 19-item sub-menus also hold the
// AMC release time as their item 01.
struct MicEqItems {
    MicEqNumbering numbering = MicEqNumbering::None;
    int firstItem = 0;     // the item number of equaliser item 2 (EQ1 frequency); the rest follow it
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

// What the program does with a model's menu item.
enum class MenuUse {
    ReadAndWritten,  // its reply sets a control, and the control writes it (radio/menu_commands.h)
    ReadOnly,        // its reply is shown; nothing writes it from this table
    WrittenOnly,     // a control writes it; a reply to it is not read
};

struct MenuItem {
    QStringView number{};  // empty: the model has no such item
    MenuUse use = MenuUse::ReadAndWritten;
    bool isRead() const { return !number.isEmpty() && use != MenuUse::WrittenOnly; }
    bool isWritten() const { return !number.isEmpty() && use != MenuUse::ReadOnly; }
};

// FT-891: the menu item that keeps one mode group's sideband. Its reply lights the sideband
// keys, the keys write it, and a mode reply of the group asks for it.
struct SidebandItem {
    ModeButton group = ModeButton::None;
    QStringView number{};
    bool hasAuto = false;  // RTTY and DATA have no automatic choice
};

// One model's menu items.
struct MenuItemMap {
    int radioModelId = 0;
    MenuLayout layout = MenuLayout::ThreeDigit;
    std::array<SidebandItem, 4> sideband{};  // empty numbers: the model keeps no sideband in its menu
    MenuItem contourLevel{}, contourWidth{};
    MenuItem tunerSelect{};
    // The FT-891 writes its ATAS switch together with the tuner choice: on for the ATAS
    // entry, off for every other.
    MenuItem atas{};
    MenuItem dataOut{};
    MenuItem keyerType{}, keyerPolarity{};
    MenuItem txTimeOut{};
    MenuItem txBpfSsb{}, txBpfAm{}, txBpfData{};
    MicEqItems micEq{};
    // The FT-991, FT-991A and FT DX-3000 report no ATAS state in their menus: every menu
    // reply hides the ATAS status.
    bool hidesAtasLabel = false;
    // The FT-710 keeps its tuner choice when the reported value is not a number.
    bool tunerNeedsValidValue = false;
    MenuLogLine logLine = MenuLogLine::None;
    // The tuner choice that means ATAS, whose tune and tuner buttons are hidden.
    std::optional<int> atasTunerIndex{};
    // The tuner choice whose writing hides the tuner key; -1: none.
    int tunerKeyHiddenBy = -1;
};

// The map of a model; nullptr for a model without menu items (0 and unsupported).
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

// The model's item that keeps the sideband of a mode group; nullptr where the model keeps
// no sideband in its menu, or none for that group.
const SidebandItem* sidebandItem(int radioModelId, ModeButton group);
// Whether the model keeps its sidebands in menu items (the FT-891).
bool keepsSidebandInMenu(int radioModelId);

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

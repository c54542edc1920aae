// The radio's mode, IF width and roofing filter on the front panel.
#include "app/form1.h"
#include "app/globals.h"
#include "radio/menu_items.h"
#include "radio/mode_table.h"
#include "radio/model_layout.h"
#include "radio/radio_state.h"
#include "radio/reply_fields.h"
#include "cat/traffic_log.h"
#include "platform/small_files.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStringDecoder>

namespace colors = platform::colors;

namespace {

// A width list file, one entry per line. A file that cannot be read raises: the handler
// stops and the receive path reports it. One too large to be a width list is refused with a
// warning, its box left empty as for a missing list.
QStringList readWidthList(TForm1& form, const QString& path) {
    const platform::SmallFile f = platform::readSmallFile(path);
    if (f.tooLarge) {
        form.WriteTrafficLogLine(LogSys, LogWarning, f.error);
        return {};
    }
    if (!f.ok()) throw std::runtime_error(f.error.toStdString());
    QString text = QString::fromUtf8(f.bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void fillBox(QComboBox* box, const QStringList& entries, int index) {
    box->addItems(entries);
    box->setVisible(true);
    // An index outside the list leaves no entry selected.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

}  // namespace

void TForm1::UpdateModeIndex(const QString& data) {
    const QString m = data.size() >= 2 ? data.mid(1, 1) : data;
    CurrentModeIndex = m.isEmpty() ? 0 : modeIndexOf(m[0]);
}

void TForm1::ResetModeButtons() {
    for (platform::ToggleButton* b : {OM_SsbButton, OM_CwButton, OM_RttyButton, OM_DataButton, OM_AmButton,
                                      OM_AmNarButton, OM_FmButton, OM_FmNarButton, OM_C4FM_Button})
        b->setColor(colors::Gray);
}

void TForm1::HideNotchContourControls() {
    for (QWidget* w : std::initializer_list<QWidget*>{NotchDown_Button, NotchUp_Button, NotchFilter_Label,
                                                      NotchFilterButton, ContourDown_Button, ContourUp_Button,
                                                      ContourFilterButton, ContourFrequency_Label, ContourLevel,
                                                      ContourWidth, CoLvlLabel, CoWdthLabel})
        w->setVisible(false);
}

void TForm1::HandleMdReply(const QString& data) {
    const QString m = data.size() == 1 ? data : replyField(data, 2);
    ResetModeButtons();
    for (platform::ToggleButton* b : {SSB_LsbButton, SSB_UsbButton, SSB_AutoButton}) b->setColor(colors::Gray);
    UpdateModeIndex(data);
    const ModelLayout model = modelLayout(RadioModelId);
    const bool dx = widthListsFollowMode(model.widthLists);
    if (dx) LoadDxWidthLists();

    const ModeInfo mode = modeInfo(m.isEmpty() ? QChar() : m[0]);
    platform::ToggleButton* button = nullptr;
    switch (mode.button) {
    case ModeButton::Ssb: button = OM_SsbButton; break;
    case ModeButton::Cw: button = OM_CwButton; break;
    case ModeButton::Rtty: button = OM_RttyButton; break;
    case ModeButton::Data: button = OM_DataButton; break;
    case ModeButton::Am: button = OM_AmButton; break;
    case ModeButton::Fm: button = OM_FmButton; break;
    case ModeButton::C4fm: button = OM_C4FM_Button; break;
    case ModeButton::None: break;
    }
    if (button) button->setColor(mode.secondLevel ? colors::Magenta : colors::Green);

    const bool roofing = model.roofingOnModeReply;
    auto roofButtons = {Roof12khzButton, Roof3khzButton, Roof500hzButton};
    switch (mode.group) {
    case ModeGroup::NarrowBand:
        if (const SidebandItem* item = sidebandItem(RadioModelId, mode.button)) {
            // The radio keeps the sideband per mode in its menu; the reply lights it.
            SendCatCommand(QStringLiteral("EX") + item->number.toString() + QLatin1Char(';'));
        } else {
            const bool usb = mode.sideband == Sideband::Usb;
            SSB_UsbButton->setColor(usb ? colors::Green : colors::Gray);
            SSB_LsbButton->setColor(usb ? colors::Gray : colors::Green);
        }
        NotchFilterButton->setVisible(true);
        ContourFilterButton->setVisible(true);
        if (roofing) RoofFilterButtonsEnabled();
        DnrButton->setVisible(true);
        DnrFilterSlider->setVisible(true);
        break;
    case ModeGroup::AM:
        HideNotchContourControls();
        // The roofing query still goes out; the buttons stay hidden in AM.
        if (roofing) RoofFilterButtonsEnabled();
        DnrButton->setVisible(true);
        DnrFilterSlider->setVisible(true);
        for (auto* b : roofButtons) b->setVisible(false);
        break;
    case ModeGroup::FM:
        HideNotchContourControls();
        for (auto* b : roofButtons) b->setVisible(false);
        DnrButton->setVisible(false);
        DnrFilterSlider->setVisible(false);
        break;
    case ModeGroup::None: break;
    }
    if (!dx) followModeWidthList();
}

void TForm1::HandleShReply(const QString& data) {
    const ModelLayout model = modelLayout(RadioModelId);
    if (widthListsFollowMode(model.widthLists)) {
        if (!model.shWidthCodeAt) return;
        // These radios' width code is the list index itself.
        const int code = ParseIntField(replyField(data, model.shWidthCodeAt, 2));
        if (code == InvalidIntField) return;
        BW_Combo->setCurrentIndex(code < BW_Combo->count() ? code : -1);
        CwBwCombo->setCurrentIndex(code < CwBwCombo->count() ? code : -1);
        return;
    }
    if (isCwDataRttyMode(CurrentModeIndex)) {
        if (NarrowFilterOn) LoadNarrowCwDataWidths(data);
        else LoadWideCwDataWidths(data);
    } else if (isSsbMode(CurrentModeIndex)) {
        if (NarrowFilterOn) LoadNarrowSsbWidths(data);
        else LoadWideSsbWidths(data);
    }
}

void TForm1::emptyWidthBoxes() {
    m_widthList.reset();
    BW_Combo->clear();
    CwBwCombo->clear();
}

void TForm1::loadWidthList(const WidthList& list, int index) {
    // Until both boxes hold the new list, no pick may send a code of either list.
    m_widthList.reset();
    BW_Combo->clear();
    const QStringList entries = readWidthList(*this, ProgramFolder + list.fileName);
    fillBox(BW_Combo, entries, index);
    CwBwCombo->clear();
    fillBox(CwBwCombo, entries, index);
    m_widthList = list;
}

// On the radios whose SH reply loads the list, the mode reply loads the new mode's list at
// once, with no entry chosen until the radio reports its width: the last mode's list left on
// screen would let a pick send that list's code, which in the new mode names another width.
// A mode without a list (AM, FM) empties the boxes. The IF, OI and MR replies pass their
// mode through here in the middle of their work, so a list that cannot be read is a warning
// that leaves the boxes empty, not an error that stops them.
void TForm1::followModeWidthList() {
    const WidthLists lists = modelLayout(RadioModelId).widthLists;
    if (!codedWidthLists(lists)) return;
    const std::optional<WidthList> list = codedWidthList(lists, CurrentModeIndex, NarrowFilterOn);
    if (list == m_widthList) return;  // the same list keeps its selection
    if (!list) {
        emptyWidthBoxes();
        return;
    }
    try {
        loadWidthList(*list, -1);
    } catch (const std::exception& e) {
        emptyWidthBoxes();
        WriteTrafficLogLine(LogSys, LogWarning, QStringLiteral("Width list not loaded: ") + QString::fromUtf8(e.what()));
    }
}

namespace {

// The list and entry an SH reply picks on the radios whose width code picks from the coded
// lists; nothing for the others. The narrow SSB code goes through the strict conversion
// where the model asks for it.
std::optional<std::pair<WidthList, int>> codedWidthPick(TForm1& form, const QString& data, int modeIndex, bool narrowOn) {
    const ModelLayout model = modelLayout(RadioModelId);
    const std::optional<WidthList> list = codedWidthList(model.widthLists, modeIndex, narrowOn);
    if (!list || !model.shWidthCodeAt) return std::nullopt;
    const QString field = replyField(data, model.shWidthCodeAt, 2);
    const bool strict = narrowOn && isSsbMode(modeIndex) && model.strictNarrowSsbWidthCode;
    const int code = strict ? strictIntField(field) : form.ParseIntField(field);
    return std::pair{*list, code - list->firstCode};
}

}  // namespace

void TForm1::LoadNarrowSsbWidths(const QString& data) {
    if (const auto pick = codedWidthPick(*this, data, 1, true)) loadWidthList(pick->first, pick->second);
}

void TForm1::LoadWideSsbWidths(const QString& data) {
    if (const auto pick = codedWidthPick(*this, data, 1, false)) loadWidthList(pick->first, pick->second);
}

void TForm1::LoadNarrowCwDataWidths(const QString& data) {
    if (const auto pick = codedWidthPick(*this, data, 3, true)) loadWidthList(pick->first, pick->second);
}

void TForm1::LoadWideCwDataWidths(const QString& data) {
    if (const auto pick = codedWidthPick(*this, data, 3, false)) loadWidthList(pick->first, pick->second);
}

void TForm1::LoadDxWidthLists() {
    const DxWidthList dx = dxWidthList(modelLayout(RadioModelId).widthLists, CurrentModeIndex);
    if (dx.kind == WidthListKind) return;
    if (dx.kind == 0) {
        m_widthList.reset();
        BW_Combo->clear();
        BW_Combo->setVisible(false);
        Label56->setVisible(false);
        CwBwCombo->setVisible(false);
    } else {
        loadWidthList(dx.list, 0);
        Label56->setVisible(true);
    }
    WidthListKind = dx.kind;
}

void TForm1::Update_RoofFilter(const QString& data) {
    const int v = ParseIntField(replyField(data, 2));
    for (platform::ToggleButton* b : {Roof12khzButton, Roof3khzButton, Roof500hzButton}) b->setColor(colors::Gray);
    if (v == 6) Roof12khzButton->setColor(colors::Green);
    else if (v == 7) Roof3khzButton->setColor(colors::Green);
    else if (v == 9) Roof500hzButton->setColor(colors::Green);
}

void TForm1::RoofFilterButtonsDisabled() {
    for (platform::ToggleButton* b : {Roof12khzButton, Roof3khzButton, Roof500hzButton}) b->setVisible(false);
}

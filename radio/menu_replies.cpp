// The radio's menu (EX) replies: equaliser, contour, tuner choice, ATAS, data output,
// keyer, transmit time-out, transmit band-pass and the FT-891's sideband. Which item number
// is which setting on which model is radio/menu_items.cpp; one routine reads them all.
#include "app/form1.h"
#include "app/globals.h"
#include "cat/traffic_log.h"
#include "radio/menu_items.h"
#include "radio/reply_fields.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace colors = platform::colors;

namespace {

// A reported index the list does not hold leaves the box with no entry selected, so a
// stale choice is never shown as the radio's.
void selectIndexOrNone(QComboBox* box, qint64 index) {
    box->setCurrentIndex(index >= 0 && index < box->count() ? int(index) : -1);
}

// The band-pass choices hold five entries; any other value leaves the choice shown.
void showBandPass(QComboBox* box, int value) {
    if (value >= 0 && value <= 4) box->setCurrentIndex(value);
}

std::array<QComboBox*, 19> micEqCombos(const TForm1& f) {
    return {f.AmcRelTimeCkBox, f.Eq1FreqCombo,   f.Eq1LvlCombo,   f.Eq1BwCombo,   f.Eq2FreqCombo,
            f.Eq2LvlCombo,     f.Eq2BwCombo,     f.Eq3FreqCombo,  f.Eq3LvlCombo,  f.Eq3BwCombo,
            f.P_Eq1FreqCombo,  f.P_Eq1LvlCombo,  f.P_Eq1BwCombo,  f.P_Eq2FreqCombo, f.P_Eq2LvlCombo,
            f.P_Eq2BwCombo,    f.P_Eq3FreqCombo, f.P_Eq3LvlCombo, f.P_Eq3BwCombo};
}

// An equaliser reply. Returns false when the reply is to be ignored without a log line
// (the FT-710 with an item or value that is not a number).
bool showMicEqReply(TForm1& f, const MicEqItems& eq, const MenuReplyFields& r, std::optional<int> menuNumber) {
    int item = 0;
    switch (eq.numbering) {
    case MicEqNumbering::MenuRange: item = micEqItemOfMenuNumber(eq, *menuNumber); break;
    case MicEqNumbering::SubMenuItem: {
        const QString field = micEqItemField(eq, r.key);
        switch (eq.itemRead) {
        case MicEqItemRead::Tolerant: item = f.ParseIntField(field) + eq.itemOffset; break;
        case MicEqItemRead::Strict: item = strictIntField(field) + eq.itemOffset; break;
        case MicEqItemRead::TolerantSkipInvalid: {
            const int number = f.ParseIntField(field);
            const int value = f.ParseIntField(r.value);
            if (number == InvalidIntField || value == InvalidIntField) return false;
            f.SetMicEqItem(number + eq.itemOffset, value);
            return true;
        }
        }
        break;
    }
    case MicEqNumbering::None: return true;
    }
    f.SetMicEqItem(item, f.ParseIntField(r.value));
    return true;
}

void applyMenuReply(TForm1& f, int radioModelId, const QString& data) {
    const MenuItemMap* map = menuItemMap(radioModelId);
    if (!map) return;
    const MenuReplyFields r = splitMenuReply(map->layout, data);
    if (map->hidesAtasLabel) f.AtasStatusLabel->setVisible(false);
    std::optional<int> menuNumber;
    if (map->micEq.numbering == MicEqNumbering::MenuRange) menuNumber = f.ParseIntField(r.key);

    std::optional<QString> tunerChoice;  // set when the reply was the tuner choice
    switch (menuSettingOf(*map, r.key, menuNumber)) {
    case MenuSetting::Sideband: f.ShowSideband(r.value); break;
    // The contour values go through the strict conversion: a value that is not a number ends
    // the reply here, before its log line.
    case MenuSetting::ContourLevel: f.ContourLevel->setValue(strictIntField(r.value)); break;
    case MenuSetting::ContourWidth: f.ContourWidth->setValue(strictIntField(r.value)); break;
    case MenuSetting::MicEq:
        if (!showMicEqReply(f, map->micEq, r, menuNumber)) return;
        break;
    case MenuSetting::TunerSelect: {
        const int v = f.ParseIntField(r.value);
        if (map->tunerNeedsValidValue && v == InvalidIntField) break;
        selectIndexOrNone(f.TnrSelComboBox, v);
        f.UpdateTuneButtonsForTuner();
        tunerChoice = f.TnrSelComboBox->currentText();
        break;
    }
    case MenuSetting::Atas:
        if (r.value == QLatin1String("0")) {
            f.AtasStatusLabel->setVisible(false);
        } else {
            f.AtasStatusLabel->setText(QStringLiteral("ATAS Status: ") + QStringLiteral("Enabled"));
            f.AtasStatusLabel->setVisible(true);
        }
        break;
    case MenuSetting::DataOut: {
        // An invalid level must not move the slider: its change handler would send it.
        const int v = f.ParseIntField(r.value);
        if (v != InvalidIntField) f.DataOutSlider->setValue(v);
        break;
    }
    case MenuSetting::KeyerType: {
        const int v = f.ParseIntField(r.value);
        if (v != InvalidIntField) selectIndexOrNone(f.KyrTypeCombo, v);
        break;
    }
    case MenuSetting::KeyerPolarity: f.ShowKeyerPolarity(r.value); break;
    case MenuSetting::TxTimeOut: f.ShowTxTimeOut(r.value); break;
    case MenuSetting::TxBpfSsb: showBandPass(f.TxBpf_SSB_Combo, f.ParseIntField(r.value)); break;
    case MenuSetting::TxBpfAm: showBandPass(f.TxBpf_AM_Combo, f.ParseIntField(r.value)); break;
    case MenuSetting::TxBpfData: showBandPass(f.TxBpf_DataPkt_Combo, f.ParseIntField(r.value)); break;
    case MenuSetting::None: break;
    }

    switch (map->logLine) {
    case MenuLogLine::None: break;
    case MenuLogLine::MenuAndResult:
        f.WriteTrafficLogLine(LogRadio, LogReceived, QStringLiteral("asMenu: ") + r.key + QStringLiteral(" | Result: ") + r.value);
        break;
    case MenuLogLine::TunerStatus:
        f.WriteTrafficLogLine(LogRadio, LogReceived,
                              tunerChoice ? QStringLiteral("Tuner Select Status: ") + *tunerChoice : QString());
        break;
    case MenuLogLine::MenuPath:
        f.WriteTrafficLogLine(LogRadio, LogWarning,
                              QStringLiteral("| asMenu: ") + r.menu + QStringLiteral("| asSubMenu: ") + r.subMenu +
                                  QStringLiteral("| asMenuItem: ") + r.item + QStringLiteral("| asResponse: ") + r.value);
        break;
    }
}

}  // namespace

void TForm1::HandleExReply_FT950(const QString& data) { applyMenuReply(*this, 310, data); }
void TForm1::HandleExReply_FTdx3000(const QString& data) { applyMenuReply(*this, 462, data); }
void TForm1::HandleExReply_FT991(const QString& data) { applyMenuReply(*this, 570, data); }
void TForm1::HandleExReply_FT891(const QString& data) { applyMenuReply(*this, 650, data); }
void TForm1::HandleExReply_FT991A(const QString& data) { applyMenuReply(*this, 670, data); }
void TForm1::HandleExReply_FTdx10(const QString& data) { applyMenuReply(*this, 761, data); }
void TForm1::HandleExReply_FT710(const QString& data) { applyMenuReply(*this, 800, data); }

void TForm1::ShowKeyerPolarity(const QString& value) {
    if (value == QLatin1String("1")) KyrPolarityButton->setText(QStringLiteral("KYR REV"));
    else if (value == QLatin1String("0")) KyrPolarityButton->setText(QStringLiteral("KYR NORM"));
}

void TForm1::UpdateTuneButtonsForTuner() {
    TuneButton->setVisible(true);
    TnrButton->setVisible(true);
    // While ATAS is the tuner the radio tunes the antenna itself: no tune or tuner key.
    const MenuItemMap* map = menuItemMap(RadioModelId);
    if (map && map->atasTunerIndex && TnrSelComboBox->currentIndex() == *map->atasTunerIndex) {
        TuneButton->setVisible(false);
        TnrButton->setVisible(false);
    }
}

void TForm1::SetMicEqItem(int item, int value) {
    const auto selection = micEqSelection(item, value);
    if (!selection) return;
    selectIndexOrNone(micEqCombos(*this)[size_t(selection->combo)], selection->index);
}

void TForm1::ShowTxTimeOut(const QString& value) {
    // Converted first: a value that is not a number leaves the edit and the slider as they
    // were, and the error still reaches the caller.
    const int minutes = strictIntField(value);
    TxTotEdit->setText(value);
    TxTotSlider->setValue(minutes);
}

void TForm1::ShowSideband(const QString& value) {
    switch (ParseIntField(value)) {
    case 0:
        SSB_LsbButton->setColor(colors::Gray);
        SSB_UsbButton->setColor(colors::Green);
        SSB_AutoButton->setColor(colors::Gray);
        break;
    case 1:
        SSB_LsbButton->setColor(colors::Green);
        SSB_UsbButton->setColor(colors::Gray);
        SSB_AutoButton->setColor(colors::Gray);
        break;
    case 2:
        // The radio picks the sideband itself; the last fixed choice stays lit beside AUTO.
        SSB_AutoButton->setColor(colors::Green);
        break;
    default:
        SSB_LsbButton->setColor(colors::Gray);
        SSB_UsbButton->setColor(colors::Gray);
        SSB_AutoButton->setColor(colors::Gray);
        break;
    }
}

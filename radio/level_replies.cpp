// Levels, keyer, dial lock, notch, contour and display dimmer as the radio reports them.
#include "app/form1.h"
#include "app/globals.h"
#include "radio/model_layout.h"
#include "radio/radio_state.h"
#include "radio/reply_fields.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

namespace colors = platform::colors;

namespace {

// One reported level: the number into its slider and, where there is one, its edit.
bool showLevel(TForm1& form, const QString& field, QSlider* slider, QLineEdit* edit, bool editFirst = false) {
    // Returns false and touches nothing for a garbled field. With editFirst the edit is written
    // before the slider, otherwise after; where the slider's change signal also writes the edit,
    // the later write is the text that stays. The slider clamps to its range, while the edit shows
    // the number as read.
    const int v = form.ParseIntField(field);
    if (v == InvalidIntField) return false;
    if (editFirst && edit) edit->setText(QString::number(v));
    slider->setValue(v);
    if (!editFirst && edit) edit->setText(QString::number(v));
    return true;
}


}  // namespace

// Field positions and widths differ per command: MG and PL read three characters at 1, SQ three at
// 2, NL two at 3 and RL two at 2. KS takes all the data but its ";". RL's slider has no edit.
void TForm1::HandleMgReply(const QString& data) { showLevel(*this, replyField(data, 1, 3), MicGainSlider, MicGainEdit); }
void TForm1::HandlePlReply(const QString& data) { showLevel(*this, replyField(data, 1, 3), PrcSlider, PrcLvlEdit, true); }
void TForm1::HandleSqReply(const QString& data) { showLevel(*this, replyField(data, 2, 3), SquelchSlider, SQ_LvlEdit, true); }
void TForm1::HandleNlReply(const QString& data) { showLevel(*this, replyField(data, 3, 2), NB_Slider, NB_LvlEdit, true); }
void TForm1::HandleRlReply(const QString& data) { showLevel(*this, replyField(data, 2, 2), DnrFilterSlider, nullptr); }
void TForm1::HandleKsReply(const QString& data) { showLevel(*this, data.left(data.size() - 1), KyrSpdSlider, KyrSpdEdit, true); }

void TForm1::HandleKpReply(const QString& data) {
    const int v = ParseIntField(data.left(data.size() - 1));
    // A step the slider cannot show is as unreadable as a garbled one.
    if (v == InvalidIntField || v < KyrPitchSlider->minimum() || v > KyrPitchSlider->maximum()) return;
    // The pitch goes in 10 Hz steps from 300 Hz, so step 20 gives 500 Hz.
    KyrPitchEdit->setText(QString::number(300 + 10 * qint64(v)));  // the pitch in Hz
    KyrPitchSlider->setValue(v);
}

// A layout offset of 0 means the model's reply has no shift field, and the shift shows as 0. The
// slider counts 20 Hz steps, so 250 Hz gives 12 and -250 Hz gives -12.
void TForm1::HandleIsReply(const QString& data) {
    const int at = modelLayout(RadioModelId).ifShiftAt;
    const QString field = at ? replyField(data, at, 5) : QStringLiteral("0");
    const int hz = strictIntField(field);
    IfShiftSlider->setValue(hz / 20);  // 20 Hz steps, truncated toward zero
    IfShiftEdit->setText(QString::number(hz));
}

// Field 1 "1" carries the monitor level in three digits. Any other value is the on/off report,
// which shows on only for "001".
void TForm1::HandleMlReply(const QString& data) {
    if (replyField(data, 1) == QLatin1String("1")) {
        const int level = strictIntField(replyField(data, 2, 3));
        MonLvlSlider->setValue(level);
        MonLvlEdit->setText(QString::number(level));
    } else {
        MonButton->setColor(replyField(data, 2, 3) == QLatin1String("001") ? colors::Green : colors::Gray);
    }
}

// The whole data is compared, so anything but "0;" or "1;" leaves the caption as it is.
void TForm1::HandleKrReply(const QString& data) {
    if (data == QLatin1String("0;")) KyrOnOffButton->setText(QStringLiteral("KYR OFF"));
    else if (data == QLatin1String("1;")) KyrOnOffButton->setText(QStringLiteral("KYR ON"));
}

void TForm1::HandleBiReply(const QString& data) {
    BrkInButton->setText(replyField(data, 1) == QLatin1String("1") ? QStringLiteral("BK-IN ON")
                                                                     : QStringLiteral("BK-IN OFF"));
}

void TForm1::HandleKmReply(const QString& data) {
    const int n = ParseIntField(replyField(data, 1));
    // Row 0 holds the titles; the radio has memories 1 to 5 and nothing else may land in the grid.
    if (n < 1 || n > 5) return;
    auto* item = CwKeyerMemGrid->item(n, 0);
    // A cell never filled has no item yet, so one is made and handed to the grid.
    if (!item) CwKeyerMemGrid->setItem(n, 0, item = new QTableWidgetItem);
    // The text is the data without its first character and its ";": "3CQ TEST;" gives "CQ TEST".
    item->setText(data.mid(1, data.size() - 2));
}

void TForm1::HandleLkReply(const QString& data) {
    // Any other value, a garbled one included, shows the dial unlocked.
    const QString v = replyField(data, 1);
    // The FT DX-3000 reports a locked dial as "7".
    if (v == QLatin1String("1") || v == QLatin1String("7")) ShowDialLocked();
    else ShowDialUnlocked();
}

// The "UNLOCK" caption is what setReceiveLook and showTransmitIndicator read as locked, so it
// changes together with the colour. All six controls that change the frequency are disabled, and
// ShowDialUnlocked enables the same six again.
void TForm1::ShowDialLocked() {
    LockButton->setText(QStringLiteral("UNLOCK"));
    LockButton->setColor(colors::Aqua);
    platform::setTextColor(VfoA_Label, colors::Aqua);
    for (QWidget* w : std::initializer_list<QWidget*>{SetFreqButton, AutoFreqDnButton, AutoFreqUpButton, StepDownButton,
                                                      StepUpButton, FreqBandGroup})
        w->setEnabled(false);
}

void TForm1::ShowDialUnlocked() {
    LockButton->setText(QStringLiteral("LOCK"));
    LockButton->setColor(colors::Gray);
    platform::setTextColor(VfoA_Label, colors::Lime);
    for (QWidget* w : std::initializer_list<QWidget*>{SetFreqButton, AutoFreqDnButton, AutoFreqUpButton, StepDownButton,
                                                      StepUpButton, FreqBandGroup})
        w->setEnabled(true);
}

// The five characters "00001" and "00000" are the on/off report, which also shows or hides the
// notch controls. Otherwise field 3's three digits are the position in 10 Hz steps, kept only from
// 1 to 320, so 150 shows "1500 Hz".
void TForm1::HandleBpReply(const QString& data) {
    const QString state = replyField(data, 1, 5);
    if (state == QLatin1String("00001") || state == QLatin1String("00000")) {
        const bool on = state == QLatin1String("00001");
        NotchFilterButton->setColor(on ? colors::Green : colors::Gray);
        platform::setVisibleAll({NotchUp_Button, NotchDown_Button, NotchFilter_Label}, on);
        return;
    }
    const int n = ParseIntField(replyField(data, 3, 3));
    if (n < 1 || n > 320) return;
    NotchPosition = n;
    NotchFilter_Label->setText(QStringLiteral("Notch Filter:   %1 Hz").arg(n * 10));
}

// Function 0 is on/off, and any value but "00" means on; this reply form always hides the level
// and width controls. Function 1 is the position in 100 Hz steps from 1 to 40, so 15 shows "1500
// Hz".
void TForm1::HandleCoReplyShort(const QString& data) {
    const int function = ParseIntField(replyField(data, 2));
    if (function == 0) {
        const bool on = replyField(data, 3, 2) != QLatin1String("00");
        ContourFilterButton->setColor(on ? colors::Green : colors::Gray);
        platform::setVisibleAll({ContourUp_Button, ContourDown_Button, ContourFrequency_Label}, on);
        platform::setVisibleAll({ContourLevel, ContourWidth, CoLvlLabel, CoWdthLabel}, false);
    } else if (function == 1) {
        const int n = ParseIntField(replyField(data, 3, 2));
        if (n < 1 || n > 40) return;
        ContourPosition = n;
        ContourFrequency_Label->setText(QStringLiteral("Contour Filter:   %1 Hz").arg(n * 100));
    }
}

// Values have four digits. Function 0 shows or hides all contour controls together. Function 1 is
// the frequency in Hz from 1 to 3200, kept in 10 Hz steps, so 1234 stores 123 and shows "1230 Hz".
// Function 2 sets the APF box only for "0000" or "0001". Function 3 moves the APF slider.
void TForm1::HandleCoReplyLong(const QString& data) {
    const int function = ParseIntField(replyField(data, 2));
    const QString value = replyField(data, 3, 4);
    switch (function) {
    case 0: {
        const bool on = value != QLatin1String("0000");
        ContourFilterButton->setColor(on ? colors::Green : colors::Gray);
        platform::setVisibleAll({ContourUp_Button, ContourDown_Button, ContourFrequency_Label, ContourLevel, ContourWidth, CoLvlLabel,
                 CoWdthLabel},
                on);
        break;
    }
    case 1: {
        const int n = ParseIntField(value);
        if (n < 1 || n > 3200) return;
        ContourPosition = n / 10;
        ContourFrequency_Label->setText(QStringLiteral("Contour Filter:   %1 Hz").arg((n / 10) * 10));
        break;
    }
    case 2:
        if (value == QLatin1String("0000")) ApfCheckBox->setChecked(false);
        else if (value == QLatin1String("0001")) ApfCheckBox->setChecked(true);
        break;
    case 3: ApfSlider->setValue(strictIntField(value)); break;
    default: break;
    }
}

// Each model sends its own layout of two-digit fields, checked by the reply's length where that
// length is fixed. A model not listed changes nothing.
void TForm1::HandleDaReply(const QString& data) {
    // The radio's own report is shown, never written back piecemeal.
    const QuietDimmer quiet(*this);
    const qsizetype length = data.size();
    auto field = [&](int position) { return replyField(data, position, 2); };
    switch (RadioModelId) {
    case 310: {
        if (length != 5) return;
        // A garbled field leaves the display as it is: taking it as the minimum would send
        // the radio a darkened display.
        const int v = ParseIntField(field(1));
        if (v == InvalidIntField) return;
        TftBrightSlider->setValue(v);
        break;
    }
    case 462:
    case 761:
    case 800: {
        // Three fields read first; the first negative one stops the rest.
        const bool dx3000 = RadioModelId == 462;
        // Model 462 takes contrast from field 5, backlight from 3 and LED from 1. The others take
        // contrast from 3, TFT brightness from 5 and LED from 7.
        const std::pair<int, QSlider*> order[] = {
            {ParseIntField(field(dx3000 ? 5 : 3)), ContrastSlider},
            {ParseIntField(field(dx3000 ? 3 : 5)), dx3000 ? BacklightSlider : TftBrightSlider},
            {ParseIntField(field(dx3000 ? 1 : 7)), LedBrightSlider}};
        for (const auto& [v, slider] : order) {
            if (v < 0) return;
            slider->setValue(v);
        }
        break;
    }
    case 570:
    case 670: {
        if (length != 7) return;
        // A TFT value of 0 or less leaves the slider as it is. LED value 2 checks the box, 1
        // clears it, and any other value leaves it.
        const int tft = strictIntField(field(5));
        const int led = strictIntField(field(3));
        if (tft > 0) TftBrightSlider->setValue(tft);
        if (led == 2) LedBrightCkBox->setChecked(true);
        else if (led == 1) LedBrightCkBox->setChecked(false);
        break;
    }
    case 650: {
        if (length != 9) return;
        // There are four two-digit fields at 1, 3, 5 and 7, one per slider. A value of 0 or less
        // leaves its slider as it is.
        QSlider* const sliders[] = {ContrastSlider, BacklightSlider, LcdLevelSlider, LedBrightSlider};
        for (int i = 0; i < 4; ++i) {
            const int v = strictIntField(field(1 + 2 * i));
            if (v > 0) sliders[i]->setValue(v);
        }
        break;
    }
    default: break;
    }
}

// Transmit, power and on/off function states as the radio reports them.
#include "app/form1.h"
#include "app/globals.h"
#include "platform/last_unkey.h"
#include "radio/model_layout.h"
#include "radio/radio_state.h"
#include "radio/reply_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

using platform::ToggleButton;
namespace colors = platform::colors;

namespace {

void setFontColor(QLabel* label, platform::TColor c) { platform::setTextColor(label, c); }


}  // namespace

// Receiving: lime, or aqua while the dial is locked.
void TForm1::setReceiveLook() {
    // The lock button reads "LOCK" while the dial is free (ShowDialUnlocked sets it), so that
    // caption gives lime.
    const platform::TColor c = LockButton->text() == QLatin1String("LOCK") ? colors::Lime : colors::Aqua;
    setFontColor(VfoA_Label, c);
}

// Field 1 is the transmit state: 0 is receive, and 1 to 3 are transmit (2 red, 1 and 3 magenta).
// Any other value, a garbled one included, shows receive but leaves the audio mute as it is. Every
// reply ends by asking for AC, whose answer HandleAcReply shows on the tuner button.
void TForm1::HandleTxReply(const QString& data) {
    const int state = ParseIntField(replyField(data, 1));
    const bool muteOnTx = MuteOnTxCheckBox->isChecked();
    switch (state) {
    case 0:
        TransmitOnButton->setColor(colors::Gray);
        setReceiveLook();
        TransmitActive = false;
        // The transmit meters are asked only while transmitting: put them to rest now
        // rather than leave the last power and SWR standing.
        ClearTxMeters();
        if (muteOnTx) SetAudioMute(false);
        break;
    case 1:
    case 3:
    case 2: {
        const platform::TColor c = state == 2 ? colors::Red : colors::Magenta;
        TransmitOnButton->setColor(c);
        setFontColor(VfoA_Label, c);
        TransmitActive = true;
        // The transmit meters are polled only while the poll runs.
        CatPollTimer->start();
        if (muteOnTx) SetAudioMute(true);
        break;
    }
    default:
        TransmitActive = false;
        ClearTxMeters();
        TransmitOnButton->setColor(colors::Gray);
        setReceiveLook();
        break;
    }
    // The flag is read outside the form, so it is copied after every branch.
    platform::radioLinkState().transmitting = TransmitActive;
    SendCatCommand(QStringLiteral("AC;"));
}

// Field 2 drives the high-VSWR label and field 4 the transmit indicator; any other value in either
// field leaves that part as it is.
void TForm1::HandleRiReply_FT710(const QString& data) {
    const QString vswr = replyField(data, 2);
    if (vswr == QLatin1String("1")) HiVswrLabel->setVisible(true);
    else if (vswr == QLatin1String("0")) HiVswrLabel->setVisible(false);
    const QString tx = replyField(data, 4);
    if (tx == QLatin1String("0")) showTransmitIndicator(false);
    else if (tx == QLatin1String("1") || tx == QLatin1String("2")) showTransmitIndicator(true);
}

// Split is read from the split button's colour, which HandleSplitReply sets green for 1 or 3.
// Going back to receive also resets the tune button and paints both VFO labels in the receive
// colour, aqua while the dial is locked.
void TForm1::showTransmitIndicator(bool transmitting) {
    if (transmitting) {
        // In split the transmitting VFO is B.
        setFontColor(SplButton->color() == colors::Green ? VfoB_Label : VfoA_Label, colors::Red);
        return;
    }
    TuneButton->setColor(colors::Gray);
    TuneButton->setText(QStringLiteral("TUNE"));
    const platform::TColor c = LockButton->text() == QLatin1String("LOCK") ? colors::Lime : colors::Aqua;
    setFontColor(VfoA_Label, c);
    setFontColor(VfoB_Label, c);
}

// Field 1 names the indicator. "A" is transmit, and any state but "0" counts as on. "0" is the
// high-VSWR warning. Other indicators are ignored.
void TForm1::HandleRiReply(const QString& data) {
    const QString indicator = replyField(data, 1);
    const QString state = replyField(data, 2);
    if (indicator == QLatin1String("A")) {
        showTransmitIndicator(state != QLatin1String("0"));
    } else if (indicator == QLatin1String("0")) {
        HiVswrLabel->setVisible(state != QLatin1String("0"));
    }
}

// A powered radio is asked for its ID at once.
void TForm1::HandlePsReply(const QString& data) {
    if (replyField(data, 1) == QLatin1String("1")) {
        PwrButton->setColor(colors::Green);
        SendCatCommand(QStringLiteral("ID;"));
    } else {
        PwrButton->setColor(colors::Gray);
    }
}

// The answer decides which status reply is asked for next: IF for "1", OI for "0", and nothing for
// anything else.
void TForm1::HandleVsReply(const QString& data) {
    const QString v = replyField(data, 1);
    if (v == QLatin1String("1")) SendCatCommand(QStringLiteral("IF;"));
    else if (v == QLatin1String("0")) SendCatCommand(QStringLiteral("OI;"));
}

// Field 3 values 1 and 2 both show the tuner on; other values leave the button as it is.
void TForm1::HandleAcReply(const QString& data) {
    const QString v = replyField(data, 3);
    if (v == QLatin1String("1") || v == QLatin1String("2")) TnrButton->setColor(colors::Green);
    else if (v == QLatin1String("0")) TnrButton->setColor(colors::Gray);
}

void TForm1::HandleVxReply(const QString& data) {
    VoxButton->setColor(replyField(data, 1) == QLatin1String("1") ? colors::Magenta : colors::Gray);
}

// Values 1 and 3 show split on and 0 and 2 show it off; a garbled value changes nothing.
void TForm1::HandleSplitReply(const QString& data) {
    const int v = ParseIntField(replyField(data, 1));
    if (v == 1 || v == 3) SplButton->setColor(colors::Green);
    else if (v == 0 || v == 2) SplButton->setColor(colors::Gray);
}

// FN and FS replies share one button, and its caption tells which of them it shows.
void TForm1::HandleFnReply(const QString& data) {
    FstButton->setColor(replyField(data, 1) != QLatin1String("0") ? colors::Green : colors::Gray);
    FstButton->setText(QStringLiteral("FINE"));
}

void TForm1::HandleFsReply(const QString& data) {
    const QString v = replyField(data, 1);
    // "7" is the FT DX-3000's code for on.
    FstButton->setColor(v == QLatin1String("1") || v == QLatin1String("7") ? colors::Green : colors::Gray);
    FstButton->setText(QStringLiteral("FAST"));
}

void TForm1::HandleNaReply(const QString& data) {
    NarrowFilterOn = replyField(data, 2) == QLatin1String("1");
    NarButton->setColor(NarrowFilterOn ? colors::Green : colors::Gray);
}

// The level edit, slider and caption show only while the blanker is on.
void TForm1::HandleNbReply(const QString& data) {
    const bool on = replyField(data, 2) == QLatin1String("1");
    NbButton->setColor(on ? colors::Green : colors::Gray);
    platform::setVisibleAll({NB_LvlEdit, NB_Slider, Label11}, on);
    NoiseBlankerOn = on;
}

void TForm1::HandleNrReply(const QString& data) {
    const bool on = replyField(data, 2) == QLatin1String("1");
    DnrButton->setColor(on ? colors::Green : colors::Gray);
    DnrFilterSlider->setVisible(on);
}

// Field 1 "0" is the processor, which also shows or hides its level controls. Any other value goes
// to MeqButton, which has no controls to show or hide.
void TForm1::HandlePrReply(const QString& data) {
    const bool on = replyField(data, 2) != QLatin1String("0");
    if (replyField(data, 1) == QLatin1String("0")) {
        PrcButton->setColor(on ? colors::Green : colors::Gray);
        platform::setVisibleAll({Label9, PrcSlider, PrcLvlEdit}, on);
    } else {
        MeqButton->setColor(on ? colors::Green : colors::Gray);
    }
}

// A garbled field changes nothing. A readable value above 2 is stored in PreampState but leaves
// the button as it was.
void TForm1::HandlePaReply(const QString& data) {
    const int v = ParseIntField(replyField(data, 2));
    if (v == InvalidIntField) return;
    PreampState = v;
    switch (v) {
    case 0: IpoButton->setColor(colors::Gray); IpoButton->setText(QStringLiteral("IPO")); break;
    case 1: IpoButton->setColor(colors::Green); IpoButton->setText(QStringLiteral("AMP-1")); break;
    case 2: IpoButton->setColor(colors::Magenta); IpoButton->setText(QStringLiteral("AMP-2")); break;
    default: break;
    }
}

// As with the preamp, a garbled field changes nothing, and a value past 3 is stored but not shown.
// The first step's caption comes from the model layout.
void TForm1::HandleRaReply(const QString& data) {
    const int v = ParseIntField(replyField(data, 2));
    if (v == InvalidIntField) return;
    AttenuatorState = v;
    switch (v) {
    case 0: AttButton->setColor(colors::Gray); AttButton->setText(QStringLiteral("ATT OFF")); break;
    case 1:
        AttButton->setColor(colors::Green);
        AttButton->setText(modelLayout(RadioModelId).attenuatorFirstStep);
        break;
    case 2: AttButton->setColor(colors::Magenta); AttButton->setText(QStringLiteral("ATT 12dB")); break;
    case 3: AttButton->setColor(colors::Red); AttButton->setText(QStringLiteral("ATT 18dB")); break;
    default: break;
    }
}

// Values 0 to 6 take their caption, and 4, 5 and 6 all select combo entry 4. Any other value, a
// garbled one included, shows the raw field, e.g. "AGC UNKNOWN VALUE (9):".
void TForm1::HandleGtReply(const QString& data) {
    const QString field = replyField(data, 2);
    static const char* const captions[] = {"AGC OFF:",       "AGC FAST:",     "AGC MED:",      "AGC SLOW:",
                                           "AGC AUTO FAST:", "AGC AUTO MED:", "AGC AUTO SLOW:"};
    const int v = ParseIntField(field);
    if (v >= 0 && v <= 6) {
        Label6->setText(QString::fromLatin1(captions[v]));
        AdvComboBox3->setCurrentIndex(std::min(v, 4));
    } else {
        Label6->setText(QStringLiteral("AGC UNKNOWN VALUE (") + field + QStringLiteral("):"));
    }
}

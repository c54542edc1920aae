// The IF and OI status replies, the VFO frequencies and the AF gain, RF power and RF gain.
#include "app/form1.h"
#include "app/globals.h"
#include "radio/frequency_format.h"
#include "radio/model_layout.h"
#include "radio/reply_fields.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace {

// Before the radio is identified the layout is told by the reply's length: the start-up
// sweep asks "IF;" before "ID;".
bool eightDigitLayout(const QString& data) {
    if (RadioModelId == 0) return looksLikeEightDigitLayout(data);
    return modelLayout(RadioModelId).frequencyDigits == 8;
}

}  // namespace

void TForm1::HandleIfReply(const QString& data) {
    const StatusFields f = cutStatusReply(data, eightDigitLayout(data));
    MemChanLabel->setText(f.channel);
    if (f.source == QLatin1String("1")) ShowMemoryChannel(f.channel);
    ShowFrequencySource(f.source);
    HandleMdReply(f.mode);
    HandleFaReply(f.frequency);
    // Only a frequency the display accepted goes to the SDR program.
    if (const auto hz = nineDigitFrequency(f.frequency)) ForwardToSdrPort(sdrFrequencyText(*hz));
}

void TForm1::HandleOiReply(const QString& data) {
    const StatusFields f = cutStatusReply(data, eightDigitLayout(data));
    MemChanLabel->setText(f.channel);
    ShowMemoryChannel(f.channel);
    ShowFrequencySource(f.source);
    HandleMdReply(f.mode);
    HandleFbReply(f.frequency);
}

void TForm1::HandleFaReply(const QString& data) {
    // A garbled field keeps the last good frequency: wheel tuning and the log book read it.
    if (const auto hz = nineDigitFrequency(data)) VfoAFrequencyText = *hz;
    VFO_A_Field->setText(FormatFrequency9(VfoAFrequencyText));
}

void TForm1::HandleFbReply(const QString& data) {
    if (!isFrequencyField(data)) return;
    VFO_B_Field->setText(data.size() == 8 ? FormatFrequency8(data) : FormatFrequency9(data));
}

void TForm1::HandleAgReply(const QString& data) {
    const int value = ParseIntField(replyField(data, 1, 4));
    if (value == InvalidIntField) return;
    VolumeSlider->setValue(value);
    AF_GainEdit->setText(QString::number(value));
}

void TForm1::HandleRgReply(const QString& data) {
    const int value = ParseIntField(replyField(data, 1, 4));
    if (value == InvalidIntField) return;
    RfGainSlider->setValue(value);
    RF_GainEdit->setText(QString::number(value));
}

void TForm1::HandlePcReply(const QString& data) {
    const QString text = replyField(data, 1, 3);
    const int value = strictIntField(text);  // raises before any control is touched
    RfPowerSlider->setValue(value);
    RF_PwrLvlEdit->setText(QString::number(value));
    RF_PwrLabel->setText(text);
    m_powerReported = true;
}

QString TForm1::reportedPowerText() const { return m_powerReported ? RF_PwrLabel->text() : QString(); }

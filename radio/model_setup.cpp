// Which radio is connected, and the window laid out for it.
#include "app/form1.h"
#include "app/globals.h"
#include "cat/traffic_log.h"
#include "platform/instruments.h"
#include "radio/model_layout.h"
#include "radio/model_profiles.h"
#include "radio/reply_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>

namespace {

void applyDimmerSlider(QSlider* slider, QLabel* label, const DimmerSliderLayout& l) {
    if (l.minimum) slider->setMinimum(*l.minimum);
    if (l.maximum) slider->setMaximum(*l.maximum);
    if (l.shown) {
        slider->setVisible(*l.shown);
        label->setVisible(*l.shown);
    }
}

template <class Profile>
void sendMicEqQueries(TForm1& form, const Profile& profile) {
    for (int i = 0; i < profile.micEqCount(); ++i) form.SendCatCommand(profile.MicEqQuery(i));
}

}  // namespace

void TForm1::HandleIdReply(const QString& data) {
    const int id = ParseIntField(data.left(4));
    if (id == InvalidIntField) return;
    RadioModelId = id;
    if (id == ConfiguredModelId) return;
    ConfiguredModelId = id;
    // The new model's slider ranges clamp the dimmer: the radio never reported those values.
    const QuietDimmer quiet(*this);

    // Common reset.
    UpdateRadioStatus_Timer->setInterval(5);
    UpdateRadioStatus_Timer->start();
    OperModeGrp->setFixedWidth(515);
    OM_C4FM_Button->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{SSB_AutoButton, Band70CM_Button, Band144M_Button, BandAIR_Button})
        w->setEnabled(false);
    Band60M_Button->setEnabled(true);
    BandMW_Button->setEnabled(true);
    MicGainSlider->setMaximum(100);
    ContrastSlider->setMinimum(1);
    CatPollTimer->stop();
    CatPollTimer->setInterval(25);
    HoldButton->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Roof12khzButton, Roof3khzButton, Roof500hzButton})
        w->setVisible(false);
    TxBpf_AM_Combo->setVisible(true);
    TxBpf_DataPkt_Combo->setVisible(true);
    // A new model must load its own width list at the next mode reply, even in a mode of
    // the same kind: -1 is no list kind. Until then a pick from the old model's list sends
    // nothing: its codes are not this radio's.
    WidthListKind = -1;
    m_widthList.reset();

    try {
        const ModelLayout layout = modelLayout(id);
        applyModelLayout(layout);
        sendModelSetupQueries(id, layout);
        SetMainCaption();
        setWindowTitle(windowTitle() + layout.captionTag);
        InitMemoryGrid();
        LoadMemoryGridCsv(false);
    } catch (const std::exception& e) {
        // A failed step must not leave the radio unpolled until the port is reopened: the
        // model is already taken as set up, so a repeated ID would not retry.
        WriteTrafficLogLine(LogSys, LogWarning,
                            QStringLiteral("Model set-up for ID %1 failed: %2").arg(id).arg(QString::fromLocal8Bit(e.what())));
    }
    SendCatCommand(QStringLiteral("IF;"));
    CatPollTimer->start();
}

void TForm1::applyModelLayout(const ModelLayout& m) {
    OperModeGrp->setFixedWidth(m.operModeWidth);
    OM_C4FM_Button->setVisible(m.c4fmButton);
    for (QWidget* w : std::initializer_list<QWidget*>{Band70CM_Button, Band144M_Button, BandAIR_Button})
        w->setEnabled(m.vhfUhfAirBands);
    Band60M_Button->setEnabled(m.band60m);
    BandMW_Button->setEnabled(m.bandMW);
    SSB_AutoButton->setEnabled(m.ssbAuto);
    MicGainSlider->setMaximum(m.micGainMaximum);
    if (m.rfGainMaximum) RfGainSlider->setMaximum(*m.rfGainMaximum);
    if (m.vddGauge) VDD_Gauge->setVisible(*m.vddGauge);
    if (m.atasStatusLabel) AtasStatusLabel->setVisible(*m.atasStatusLabel);
    TxBpf_AM_Combo->setVisible(m.txBpfAmAndData);
    TxBpf_DataPkt_Combo->setVisible(m.txBpfAmAndData);
    if (m.hideAmDataLabels) {
        Label65->setVisible(false);
        Label66->setVisible(false);
    }
    if (m.micSettings) MicSettingsGroupBox->setVisible(*m.micSettings);
    if (m.amcReleaseTime) {
        Label46->setVisible(*m.amcReleaseTime);
        AmcRelTimeCkBox->setVisible(*m.amcReleaseTime);
    }
    ScopeGroup->setVisible(m.scope);
    Label78->setVisible(m.noScopeLabel);
    HoldButton->setVisible(m.holdButton);
    applyDimmerSlider(TftBrightSlider, Label27, m.tft);
    applyDimmerSlider(ContrastSlider, Label28, m.contrast);
    applyDimmerSlider(BacklightSlider, Label29, m.backlight);
    applyDimmerSlider(LcdLevelSlider, Label30, m.lcdLevel);
    applyDimmerSlider(LedBrightSlider, Label31, m.led);
    if (m.brightLeds) LedBrightCkBox->setVisible(*m.brightLeds);
    if (m.rigName) RigEdit->setText(*m.rigName);
    switch (m.tunerList) {
    case TunerList::FT710: FillTunerList_FT710(); break;
    case TunerList::FT891: FillTunerList_FT891(); break;
    case TunerList::FT991: FillTunerList_FT991(); break;
    case TunerList::FTdx10: FillTunerList_FTdx10(); break;
    case TunerList::Unchanged: break;
    }
}

void TForm1::sendModelSetupQueries(int radioModelId, const ModelLayout& m) {
    for (const QString& q : m.queriesBeforeProfile) SendCatCommand(q);
    switch (radioModelId) {
    case 462: FtDx3000Profile.SendSettingQueries(); SendMicEqQueries_FTdx3000(); break;
    case 570: Ft991Profile.SendSettingQueries(); SendMicEqQueries_FT991(); break;
    case 650: Ft891Profile.SendSettingQueries(); SendMicEqQueries_FT891(); break;
    case 670: Ft991AProfile.SendSettingQueries(); SendMicEqQueries_FT991A(); break;
    case 761: FtDx10Profile.SendSettingQueries(); SendMicEqQueries_FTdx10(); break;
    case 800: Ft710Profile.SendSettingQueries(); SendMicEqQueries_FT710(); break;
    default: break;
    }
    // The FT-DX10's roofing buttons come with their query, "RF0;", after the profile's.
    if (m.roofingButtons) RoofFilterButtonsEnabled();
    else
        for (const QString& q : m.queriesAfterProfile) SendCatCommand(q);
}

void TForm1::RoofFilterButtonsEnabled() {
    for (platform::ToggleButton* b : {Roof12khzButton, Roof3khzButton, Roof500hzButton}) {
        b->setColor(platform::colors::Gray);
        b->setVisible(true);
    }
    SendCatCommand(QStringLiteral("RF0;"));
}

static void fillTunerList(QComboBox* box, TunerList list) {
    box->clear();
    box->addItems(tunerListItems(list));
    box->setCurrentIndex(-1);  // the tuner menu reply selects one
}

void TForm1::FillTunerList_FT710() { fillTunerList(TnrSelComboBox, TunerList::FT710); }
void TForm1::FillTunerList_FT891() { fillTunerList(TnrSelComboBox, TunerList::FT891); }
void TForm1::FillTunerList_FT991() { fillTunerList(TnrSelComboBox, TunerList::FT991); }
void TForm1::FillTunerList_FTdx10() { fillTunerList(TnrSelComboBox, TunerList::FTdx10); }

void TForm1::SendMicEqQueries_FT710() { sendMicEqQueries(*this, Ft710Profile); }
void TForm1::SendMicEqQueries_FT891() { sendMicEqQueries(*this, Ft891Profile); }
void TForm1::SendMicEqQueries_FT991A() { sendMicEqQueries(*this, Ft991AProfile); }
void TForm1::SendMicEqQueries_FT991() { sendMicEqQueries(*this, Ft991Profile); }
void TForm1::SendMicEqQueries_FTdx10() { sendMicEqQueries(*this, FtDx10Profile); }
void TForm1::SendMicEqQueries_FTdx3000() { sendMicEqQueries(*this, FtDx3000Profile); }

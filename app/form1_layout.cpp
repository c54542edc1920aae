// The main window's controls and how they are laid out. Handlers are wired in form1.cpp.
#include "app/form1.h"
#include "cat/traffic_log.h"

#include "logbook/log_grid.h"
#include "platform/dock_panel.h"
#include "platform/instruments.h"
#include "platform/map_view.h"
#include "platform/serial_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QButtonGroup>
#include <QRadioButton>
#include <QFrame>
#include <QSlider>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// Builds the main window's widget tree. buildWindow makes the clock strip, a tab widget and the
// front-panel key row, then calls one build method per tab and adds the pages in a fixed order,
// ending with a status bar of six panels. Each build method creates its widgets with the tab
// widget or a group box as parent, keeps the ones the handlers need in TForm1 members, and returns
// its page. The helpers in the anonymous namespaces build the repeated pieces: port and baud
// combos, read-only level fields, sliders, toggle keys, digit displays and host pages whose
// content can float off. Many controls start hidden or disabled, and nothing in this file shows or
// enables them.
QComboBox* makeBaudCombo(int designIndex, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->addItems(platform::baudItemTexts());
    c->setCurrentIndex(designIndex);
    return c;
}

platform::PortNameCombo* makePortCombo(QWidget* parent) {
    auto* c = new platform::PortNameCombo(parent);
    // The combo starts out holding the text "<sel port>" rather than the name of a port.
    c->setPortText(QStringLiteral("<sel port>"));
    return c;
}

QPushButton* makeResetButton(QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("RESET"), parent);
    // Every reset key starts disabled, and nothing in this file enables one.
    b->setEnabled(false);
    return b;
}

// A port's group on the Serial Comms tab: name, baud, and whatever the port adds.
QGroupBox* portGroup(const QString& title, QWidget* nameCombo, QWidget* baudCombo, QWidget* reset,
                     QWidget* parent) {
    // The group's layout is a QFormLayout. The Yaesu and GPS groups depend on this: their callers
    // cast layout() back to QFormLayout to add rows below Reset, so changing the layout type here
    // would break those casts.
    auto* g = new QGroupBox(title, parent);
    auto* f = new QFormLayout(g);
    // addRow with a string makes the QLabel for that row, so labelForField can later find it for
    // the field.
    f->addRow(QStringLiteral("Serial Port:"), nameCombo);
    f->addRow(QStringLiteral("Baud:"), baudCombo);
    // The reset key gets a row with no label of its own, spanning the form's full width.
    f->addRow(reset);
    return g;
}

QLineEdit* makeLevelEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    // The field only shows a value. Typing is blocked, and the value comes from code.
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    // The 56-pixel cap keeps the value column narrow, so the slider beside it takes up the width.
    e->setMaximumWidth(56);
    return e;
}

// A tab whose content can float off it: the return button lies under the panel while the
// panel is docked, so it can be clicked only while the panel floats.
platform::DockPanel* makeHostPanel(QWidget* page, const QString& title, QPushButton*& returnButton,
                                   const QString& returnCaption) {
    // The button and the panel share the single cell (0, 0). While the panel is docked it covers
    // the whole page, and the button sits hidden under it.
    auto* grid = new QGridLayout(page);
    // Zero margins let the docked panel fill the page edge to edge, so no part of the button shows
    // around it.
    grid->setContentsMargins(0, 0, 0, 0);
    returnButton = new QPushButton(returnCaption, page);
    grid->addWidget(returnButton, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* panel = new platform::DockPanel(title, page);
    grid->addWidget(panel, 0, 0);
    // raise puts the panel above the button in the stacking order of the shared cell. Without it,
    // the button could be drawn over the docked panel.
    panel->raise();
    // The caller fills panel->content() with its controls but returns the page, so the tab holds
    // both the button and the panel.
    return panel;
}

QLCDNumber* makeDigits(QWidget* parent) {
    // A four-digit display. The flat segment style and the 30-pixel minimum height are the same
    // for every meter's readout.
    QLCDNumber* d = platform::makeDigitDisplay(4, parent);
    d->setSegmentStyle(QLCDNumber::Flat);
    d->setMinimumHeight(30);
    return d;
}

}  // namespace

// Above the tabs, always in view: the GPS time and locator while a receiver is connected,
// and the PC's UTC and local time.
QWidget* TForm1::buildClockStrip(QWidget* parent) {
    auto* strip = new QWidget(parent);
    auto* row = new QHBoxLayout(strip);
    // Thin vertical margins keep the strip low above the tabs.
    row->setContentsMargins(6, 2, 6, 2);
    // One fixed-pitch font for all the clock texts, so the digits keep their width and the labels
    // don't jitter as the time ticks.
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    GpsTimeLabel = new QLabel(QStringLiteral("GPS: <unlocked>"), strip);
    GpsTimeLabel->setFont(mono);
    // Hidden from the start. The locator group below is hidden the same way.
    GpsTimeLabel->setVisible(false);
    row->addWidget(GpsTimeLabel);
    GridSqGroup = new QGroupBox(QStringLiteral("GRID SQUARE"), strip);
    auto* gridRow = new QHBoxLayout(GridSqGroup);
    gridRow->setContentsMargins(6, 0, 6, 0);
    GridLabel = new QLabel(GridSqGroup);
    GridLabel->setFont(mono);
    // Reserves 70 pixels so a locator of any length fits without reflowing the strip.
    GridLabel->setMinimumWidth(70);
    gridRow->addWidget(GridLabel);
    GridSqGroup->setVisible(false);
    row->addWidget(GridSqGroup);
    // The stretch pushes the UTC and local clocks to the right edge and keeps the GPS items on the
    // left.
    row->addStretch(1);
    // Both clocks start with a text of the full hh:mm:ss.zzz width. fitClockLabels is called only
    // after both labels have their font and their place in the row.
    UtcTimeLabel = new QLabel(QStringLiteral("UTC:  12:34:56.789"), strip);
    LclTimeLabel = new QLabel(QStringLiteral("LCL:  12:34:56.789"), strip);
    for (QLabel* l : {UtcTimeLabel, LclTimeLabel}) {
        l->setFont(mono);
        row->addWidget(l);
    }
    fitClockLabels();
    return strip;
}

void TForm1::buildWindow() {
    setWindowTitle(QStringLiteral("CAT Control Application"));
    // The window opens at its minimum size, so it can be made bigger but never smaller than 1200
    // by 750.
    resize(1200, 750);
    setMinimumSize(1200, 750);

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    // Zero spacing and margins stack the clock strip, the tabs and the key row with no gaps
    // between them.
    centralLayout->setSpacing(0);
    centralLayout->addWidget(buildClockStrip(central));
    // PageControl1 has to exist before the tab builders below run, since each of them creates its
    // page with PageControl1 as the parent.
    PageControl1 = new QTabWidget(central);
    PageControl1->setDocumentMode(true);
    // A stretch of 1 on the tab widget alone means only the tab area grows with the window. The
    // clock strip and the key row keep their height.
    centralLayout->addWidget(PageControl1, 1);
    centralLayout->addWidget(buildFrontPanelKeys(central));
    setCentralWidget(central);

    RadioControlTab = buildRadioControlTab();
    PresetsTab = buildPresetsTab();
    MetersTab = buildMetersTab();
    SerCommsTab = buildSerialCommsTab();
    MemoryTab = buildMemoryTab();
    VoiceMemTab = buildVoiceMemTab();
    CwSettingsTab = buildCwSettingsTab();
    MicSettings = buildMicSettingsTab();
    OperationInfoTab = buildOperationInfoTab();
    PotaSpotsTab = buildPotaSpotsTab();
    LogBookTab = buildLogBookTab();
    MapSheet = buildMapsTab();
    SpectrumScope = buildSpectrumScopeTab();

    // The order of this array is the order of the tabs, so a tab's index in PageControl1 is its
    // place here. Radio Control is index 0 and Spectrum Scope is index 12.
    const std::pair<QWidget*, const char*> tabs[] = {
        {RadioControlTab, "Radio Control"}, {PresetsTab, "Presets"},
        {MetersTab, "Meters"},              {SerCommsTab, "Serial Comms"},
        {MemoryTab, "Memory"},              {VoiceMemTab, "Voice Mem"},
        {CwSettingsTab, "CW Settings"},     {MicSettings, "Mic Settings"},
        {OperationInfoTab, "Operation Info"}, {PotaSpotsTab, "POTA Spots"},
        {LogBookTab, "Log Book"},           {MapSheet, "Maps"},
        {SpectrumScope, "Spectrum Scope"},
    };
    // The captions are plain ASCII literals, read as Latin-1.
    for (const auto& [page, caption] : tabs) PageControl1->addTab(page, QString::fromLatin1(caption));
    // Only after all thirteen pages are added is the Operation Info page made current. That is the
    // page shown at startup, not the first tab.
    PageControl1->setCurrentWidget(OperationInfoTab);

    StatusBar1 = new platform::PanelStatusBar(this);
    // Six panels in a fixed order, so each panel's index is its place here: Yaesu is 0 and the
    // time-sync count is 5. The time-sync status panel is twice as wide as the others, at 300
    // pixels.
    const std::pair<const char*, int> panels[] = {{"Yaesu: Inactive", 150}, {"EXT: Inactive", 150},
                                                  {"SDR: Inactive", 150},   {"GPS: Inactive", 150},
                                                  {"Time Sync Status", 300}, {"Time Sync Count", 150}};
    for (const auto& [text, width] : panels) StatusBar1->addPanel(QString::fromLatin1(text), width);
    setStatusBar(StatusBar1);
}

namespace {

QSlider* makeSlider(int minimum, int maximum, int position, QWidget* parent) {
    auto* sl = new QSlider(Qt::Horizontal, parent);
    sl->setRange(minimum, maximum);
    sl->setValue(position);
    sl->setMinimumWidth(130);
    return sl;
}

// One level row: caption, slider, the value the radio reported.
void addLevelRow(QGridLayout* grid, int row, const char* caption, QSlider* slider, QLineEdit* value) {
    grid->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(value, row, 2);
}

platform::ToggleButton* makeKey(const char* caption, QWidget* parent, int minWidth = 70) {
    auto* b = new platform::ToggleButton(QString::fromLatin1(caption), parent);
    b->setMinimumSize(minWidth, 30);
    return b;
}

}  // namespace

QWidget* TForm1::buildRadioControlTab() {
    auto* tab = new QWidget(PageControl1);
    // The tab is four bands stacked top to bottom: the VFO panel and its keys, the function keys,
    // the band and mode keys, then the levels and filters.
    auto* outer = new QVBoxLayout(tab);

    // VFO panel: the frequencies are what the operator reads from across the room.
    auto* top = new QHBoxLayout;
    auto* vfo = new QFrame(tab);
    // The object name gives the panel an identity that can be found by name.
    vfo->setObjectName(QStringLiteral("VFO_Panel"));
    // Colours through the palette, not style sheets: the replies recolour these labels
    // many times a second.
    {
        QPalette pal = vfo->palette();
        // A dark background with pale text. setAutoFillBackground below is what makes the Window
        // colour actually paint; without it, the frame stays transparent.
        pal.setColor(QPalette::Window, QColor(0x10, 0x14, 0x18));
        pal.setColor(QPalette::WindowText, QColor(0xc8, 0xd0, 0xd8));
        vfo->setPalette(pal);
        vfo->setAutoFillBackground(true);
    }
    auto* vg = new QGridLayout(vfo);
    VFO_A_Field = new QLabel(QStringLiteral("000.000.000"), vfo);
    QFont big = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The frequency of VFO A uses the fixed font at 30-point bold. VFO B copies this font and
    // drops it to 18 points, so the digits of both keep the same typeface.
    big.setPointSize(30);
    big.setBold(true);
    VFO_A_Field->setFont(big);
    platform::setTextColor(VFO_A_Field, platform::colors::Lime);
    // The 330-pixel minimum holds the full "000.000.000" width, so a longer frequency doesn't
    // shift the grid.
    VFO_A_Field->setMinimumWidth(330);
    VFO_B_Field = new QLabel(QStringLiteral("0.000.000"), vfo);
    QFont mid = big;
    mid.setPointSize(18);
    VFO_B_Field->setFont(mid);
    platform::setTextColor(VFO_B_Field, platform::colors::Lime);
    // Makes a bold caption in the VFO panel, in a muted colour.
    auto tag = [vfo](const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), vfo);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        platform::setTextColor(l, 0xa09080);
        return l;
    };
    // The VFO labels' colour is state: lime receiving, aqua with the dial locked, red or
    // magenta on the transmitting VFO.
    VfoA_Label = tag("VFO A");
    VfoB_Label = tag("VFO B");
    // The VFO labels' muted tag colour is replaced with lime at once, matching the receive state.
    for (QLabel* l : {VfoA_Label, VfoB_Label}) platform::setTextColor(l, platform::colors::Lime);
    vg->addWidget(VfoA_Label, 0, 0);
    // VFO A's digits span columns 1 to 3. Column 4 is left for the HI VSWR warning on the same
    // row.
    vg->addWidget(VFO_A_Field, 0, 1, 1, 3);
    vg->addWidget(VfoB_Label, 1, 0);
    vg->addWidget(VFO_B_Field, 1, 1);
    HiVswrLabel = new QLabel(QStringLiteral("HI VSWR"), vfo);
    platform::setTextColor(HiVswrLabel, platform::colors::Red);
    HiVswrLabel->setVisible(false);
    vg->addWidget(HiVswrLabel, 0, 4);
    // Nothing is known of the radio before its first status reply.
    FreqSrcLabel = new QLabel(QStringLiteral("UNK"), vfo);
    // Twelve spaces hold the label's width while it is hidden, before any channel text is set.
    MemChanLabel = new QLabel(QString(12, QLatin1Char(' ')), vfo);
    MemTagLabel = new QLabel(vfo);
    MemChanLabel->setVisible(false);
    MemTagLabel->setVisible(false);
    for (QLabel* l : {FreqSrcLabel, MemChanLabel, MemTagLabel}) platform::setTextColor(l, 0x60d0ff);
    vg->addWidget(FreqSrcLabel, 1, 2);
    vg->addWidget(MemChanLabel, 1, 3);
    vg->addWidget(MemTagLabel, 2, 1, 1, 3);
    // The S-meter takes raw values from 0 to 255. Its eight scale labels run from S1 to +60 and
    // are spread across that range, and it spans the panel's five columns on row 3.
    VrLevelBar1 = new platform::BarMeter(QStringLiteral("S"), 0, 255, vfo);
    VrLevelBar1->setScaleLabels({"1", "3", "5", "7", "9", "+20", "+40", "+60"});
    vg->addWidget(VrLevelBar1, 3, 0, 1, 5);
    auto* freqKeys = new QHBoxLayout;
    // Each entry holds the address of a member pointer, so the loop assigns every new button
    // straight into its TForm1 member. The same pattern is used below for the function, band and
    // mode keys.
    const std::pair<QPushButton**, const char*> fkeys[] = {
        {&SetFreqButton, "SET FREQ"}, {&StepDownButton, "STEP DN"}, {&StepUpButton, "STEP UP"}};
    for (const auto& [button, caption] : fkeys) {
        *button = new QPushButton(QString::fromLatin1(caption), vfo);
        freqKeys->addWidget(*button);
    }
    // The hold keys show lime while held.
    AutoFreqDnButton = makeKey("AUTO DN", vfo);
    AutoFreqUpButton = makeKey("AUTO UP", vfo);
    freqKeys->addWidget(AutoFreqDnButton);
    freqKeys->addWidget(AutoFreqUpButton);
    auto* stepLabel = new QLabel(QStringLiteral("Step Hz:"), vfo);
    StepSizeCombo = new QComboBox(vfo);
    // Being editable, the combo can hold a text that is not a number, so the step value has to be
    // parsed by whatever reads it.
    StepSizeCombo->setEditable(true);  // any step may be typed
    StepSizeCombo->addItems({"10", "100", "1000", "10000"});
    // Index 2 selects "1000", so the step starts at 1000 Hz.
    StepSizeCombo->setCurrentIndex(2);
    // The combo has no buddy label, so the caption's text is copied as its accessible name.
    StepSizeCombo->setAccessibleName(stepLabel->text());
    freqKeys->addWidget(stepLabel);
    freqKeys->addWidget(StepSizeCombo);
    vg->addLayout(freqKeys, 4, 0, 1, 5);
    // Never shown: it carries a typed frequency from the keypads to the radio.
    FreqEdit = new QLineEdit(vfo);
    FreqEdit->setAccessibleName(QStringLiteral("User Frequency:"));
    FreqEdit->setVisible(false);
    // The VFO panel gets a stretch of 3 against 1 for the key column beside it.
    top->addWidget(vfo, 3);

    auto* keys = new QGridLayout;
    PwrButton = makeKey("PWR", tab);
    VoxButton = makeKey("VOX", tab);
    TnrButton = makeKey("TUNER", tab);
    TuneButton = makeKey("TUNE", tab);
    TransmitOnButton = makeKey("TX", tab);
    keys->addWidget(PwrButton, 0, 0);
    keys->addWidget(VoxButton, 0, 1);
    keys->addWidget(TransmitOnButton, 0, 2);
    keys->addWidget(TnrButton, 1, 0);
    keys->addWidget(TuneButton, 1, 1);
    TnrSelComboBox = new QComboBox(tab);
    // Each item starts with its index, so index 0 is "0 - OFF", which is selected next.
    TnrSelComboBox->addItems({"0 - OFF", "1 - EXTERNAL", "2 - ATAS", "3 - LAMP"});
    TnrSelComboBox->setCurrentIndex(0);
    TnrSelComboBox->setAccessibleName(QStringLiteral("Tuner Select:"));
    keys->addWidget(TnrSelComboBox, 1, 2);
    AtasStatusLabel = new QLabel(QStringLiteral("ATAS Status:  Unknown"), tab);
    // The ATAS status spans the key column's three columns in row 2, and stays hidden here.
    AtasStatusLabel->setVisible(false);
    keys->addWidget(AtasStatusLabel, 2, 0, 1, 3);
    // The VFO and memory controls go in row 3, spanning all three key columns.
    keys->addWidget(buildVfoMemControlsGroup(tab), 3, 0, 1, 3);
    top->addLayout(keys, 1);
    outer->addLayout(top);

    auto* functions = new QGroupBox(QStringLiteral("FUNCTIONS"), tab);
    auto* fl = new QHBoxLayout(functions);
    // Nine function keys, each at least 62 pixels wide, laid out in this order. ATT starts with
    // the caption "ATT OFF".
    const std::pair<platform::ToggleButton**, const char*> keysRow[] = {
        {&SplButton, "SPLIT"}, {&FstButton, "FAST"}, {&NarButton, "NAR"}, {&NbButton, "NB"},
        {&DnrButton, "DNR"},   {&PrcButton, "PRC"},  {&MeqButton, "MEQ"}, {&IpoButton, "IPO"},
        {&AttButton, "ATT OFF"}};
    for (const auto& [button, caption] : keysRow) {
        *button = makeKey(caption, functions, 62);
        fl->addWidget(*button);
    }
    LockButton = makeKey("LOCK", functions, 62);
    fl->addWidget(LockButton);
    // Plain keys whose caption is their state.
    ScanButton = new QPushButton(QStringLiteral("SCAN OFF"), functions);
    fl->addWidget(ScanButton);
    fl->addSpacing(12);
    Label6 = new QLabel(QStringLiteral("AGC:"), functions);
    fl->addWidget(Label6);
    AdvComboBox3 = new QComboBox(functions);
    for (const char* agc : {"OFF", "FAST", "MED", "SLOW", "AUTO"})
        AdvComboBox3->addItem(QStringLiteral("AGC \"%1\"").arg(QString::fromLatin1(agc)));
    AdvComboBox3->setCurrentIndex(-1);  // no AGC shown until the radio reports one
    fl->addWidget(AdvComboBox3);
    MuteOnTxCheckBox = new QCheckBox(QStringLiteral("Mute on TX"), functions);
    // Hidden from the start, though it keeps its place in the row.
    MuteOnTxCheckBox->setVisible(false);
    fl->addWidget(MuteOnTxCheckBox);
    fl->addStretch();
    outer->addWidget(functions);

    // Band keys
    auto* middle = new QHBoxLayout;
    FreqBandGroup = new QGroupBox(QStringLiteral("BAND"), tab);
    auto* bg = new QGridLayout(FreqBandGroup);
    // Sixteen band keys. Each key's place in this array sets its cell in the four-column grid.
    const std::pair<platform::ToggleButton**, const char*> bands[] = {
        {&Band160M_Button, "160 M 1.8MHz"}, {&Band80M_Button, "80 M 3.5MHz"}, {&Band60M_Button, "60 M 5.0MHz"},
        {&Band40M_Button, "40 M 7.0MHz"},   {&Band30M_Button, "30 M 10MHz"},  {&Band20M_Button, "20 M 14MHz"},
        {&Band17M_Button, "17 M 18MHz"},    {&Band15M_Button, "15 M 21MHz"},  {&Band12M_Button, "12 M 24MHz"},
        {&Band10M_Button, "10 M 28MHz"},    {&Band6M_Button, "6 M 50MHz"},    {&BandGEN_Button, "GEN     4M"},
        {&BandMW_Button, "MED WAVE"},       {&BandAIR_Button, "AIR"},         {&Band144M_Button, "2M 144MHz"},
        {&Band70CM_Button, "70CM 430MHz"}};
    int i = 0;
    for (const auto& [button, caption] : bands) {
        *button = makeKey(caption, FreqBandGroup, 92);
        // The row is i / 4 and the column is i % 4. For example, the 20 M key at i = 5 goes to row
        // 1, column 1, and 70 CM at i = 15 goes to row 3, column 3. That leaves row 4 free for the
        // band step keys.
        bg->addWidget(*button, i / 4, i % 4);
        ++i;
    }
    // AIR, 2 M and 70 CM are in the grid but start disabled.
    for (auto* b : {BandAIR_Button, Band144M_Button, Band70CM_Button}) b->setEnabled(false);
    AdvSmoothToggleButton2 = makeKey("BAND  DN", FreqBandGroup, 92);
    AdvSmoothToggleButton3 = makeKey("BAND   UP", FreqBandGroup, 92);
    bg->addWidget(AdvSmoothToggleButton2, 4, 0);
    bg->addWidget(AdvSmoothToggleButton3, 4, 1);
    // The band group has a stretch of 4 against 3 for the mode column beside it.
    middle->addWidget(FreqBandGroup, 4);

    // Mode keys
    OperModeGrp = new QGroupBox(QStringLiteral("MODE"), tab);
    // A fixed width of 515 pixels keeps the mode grid and the BFO group under it from stretching.
    OperModeGrp->setFixedWidth(515);
    auto* mg = new QGridLayout(OperModeGrp);
    const std::pair<platform::ToggleButton**, const char*> modes[] = {
        {&OM_SsbButton, "SSB"}, {&OM_CwButton, "CW"},        {&OM_RttyButton, "RTTY"},
        {&OM_DataButton, "DATA"}, {&OM_AmButton, "AM"},      {&OM_AmNarButton, "AM-N"},
        {&OM_FmButton, "FM"},   {&OM_FmNarButton, "FM-N"}, {&OM_C4FM_Button, "C4FM"}};
    i = 0;
    for (const auto& [button, caption] : modes) {
        *button = makeKey(caption, OperModeGrp, 52);
        // Five modes to a row: the first five fill row 0 and the other four fill row 1. C4FM at i
        // = 8 lands in row 1, column 3, and is hidden next.
        mg->addWidget(*button, i / 5, i % 5);
        ++i;
    }
    OM_C4FM_Button->setVisible(false);
    auto* modeColumn = new QVBoxLayout;
    modeColumn->addWidget(OperModeGrp);
    GroupBox2 = new QGroupBox(QStringLiteral("BFO SETTINGS"), tab);
    auto* bfo = new QHBoxLayout(GroupBox2);
    SSB_LsbButton = makeKey("LSB", GroupBox2);
    SSB_UsbButton = makeKey("USB", GroupBox2);
    SSB_AutoButton = makeKey("AUTO", GroupBox2);
    // Of the three BFO keys, only AUTO starts disabled.
    SSB_AutoButton->setEnabled(false);
    for (auto* b : {SSB_LsbButton, SSB_UsbButton, SSB_AutoButton}) bfo->addWidget(b);
    bfo->addStretch();
    modeColumn->addWidget(GroupBox2);
    middle->addLayout(modeColumn, 3);
    outer->addLayout(middle);

    // Levels and filters
    auto* bottom = new QHBoxLayout;
    auto* audio = new QGroupBox(QStringLiteral("AUDIO"), tab);
    auto* ag = new QGridLayout(audio);
    AF_GainEdit = makeLevelEdit(audio);
    // The AF gain slider covers 0 to 255 and starts at 0, like the S-meter's raw range.
    VolumeSlider = makeSlider(0, 255, 0, audio);
    addLevelRow(ag, 0, "AF GAIN", VolumeSlider, AF_GainEdit);
    AudioMuteButton = new QPushButton(QStringLiteral("MUTE"), audio);
    ag->addWidget(AudioMuteButton, 0, 3);
    auto* audioRf = new QVBoxLayout;
    audioRf->addWidget(audio);
    // The AUDIO and RF groups stack in one column with a stretch of 1. The MIC group gets 1 too,
    // and the FILTER group gets 2.
    bottom->addLayout(audioRf, 1);

    auto* rf = new QGroupBox(QStringLiteral("RF "), tab);
    auto* rg = new QGridLayout(rf);
    RF_GainEdit = makeLevelEdit(rf);
    // RF gain runs from 0 to 30, but RF power runs from 5 to 100 and starts at its minimum of 5.
    // So the power slider can never read below 5.
    RfGainSlider = makeSlider(0, 30, 0, rf);
    addLevelRow(rg, 0, "RF GAIN", RfGainSlider, RF_GainEdit);
    RF_PwrLvlEdit = makeLevelEdit(rf);
    RfPowerSlider = makeSlider(5, 100, 5, rf);
    addLevelRow(rg, 1, "RF PWR", RfPowerSlider, RF_PwrLvlEdit);
    RF_PwrLabel = new QLabel(QStringLiteral("000"), rf);
    // The label sits in column 3 of the RF PWR row, to the right of that row's value field.
    rg->addWidget(RF_PwrLabel, 1, 3);
    audioRf->addWidget(rf);

    auto* mic = new QGroupBox(QStringLiteral("MIC"), tab);
    auto* mcg = new QGridLayout(mic);
    MicGainEdit = makeLevelEdit(mic);
    MicGainSlider = makeSlider(0, 100, 0, mic);
    addLevelRow(mcg, 0, "MIC GAIN", MicGainSlider, MicGainEdit);
    PrcLvlEdit = makeLevelEdit(mic);
    PrcSlider = makeSlider(0, 100, 0, mic);
    Label9 = new QLabel(QStringLiteral("PRC LVL"), mic);
    // This row is laid out by hand rather than with addLevelRow, because its caption is kept in
    // Label9 and hidden along with the row.
    mcg->addWidget(Label9, 1, 0);
    mcg->addWidget(PrcSlider, 1, 1);
    mcg->addWidget(PrcLvlEdit, 1, 2);
    // Shown while the radio reports the speech processor on.
    for (QWidget* w : std::initializer_list<QWidget*>{Label9, PrcSlider, PrcLvlEdit}) w->setVisible(false);
    bottom->addWidget(mic, 1);

    auto* filter = new QGroupBox(QStringLiteral("FILTER"), tab);
    auto* fg = new QGridLayout(filter);
    Label56 = new QLabel(QStringLiteral("Bandwidth"), filter);
    BW_Combo = new QComboBox(filter);
    // Pick-only: a typed text selects no width the radio could be sent.
    BW_Combo->setPlaceholderText(QStringLiteral("<Filter BW>"));
    // The bandwidth combo takes its accessible name from its caption label.
    BW_Combo->setAccessibleName(Label56->text());
    fg->addWidget(Label56, 0, 0);
    fg->addWidget(BW_Combo, 0, 1, 1, 3);
    SQ_LvlEdit = makeLevelEdit(filter);
    SquelchSlider = makeSlider(0, 100, 0, filter);
    // 60 pixels overrides makeSlider's 130-pixel minimum, so the narrower filter sliders fit
    // beside the notch and contour columns. The same holds for the IF shift and contour sliders.
    SquelchSlider->setMinimumWidth(60);
    fg->addWidget(new QLabel(QStringLiteral("SQL LVL"), filter), 1, 0);
    fg->addWidget(SquelchSlider, 1, 1, 1, 2);
    fg->addWidget(SQ_LvlEdit, 1, 3);
    SqOffButton = new QPushButton(QStringLiteral("SQ EN"), filter);
    // The squelch key goes to row 5, below the noise-blanker row, spanning columns 0 and 1.
    fg->addWidget(SqOffButton, 5, 0, 1, 2);
    // IF shift is centred on zero, from -60 to +60. Its field starts at "0" to match the slider's
    // starting value.
    IfShiftSlider = makeSlider(-60, 60, 0, filter);
    IfShiftSlider->setMinimumWidth(60);
    IfShiftEdit = makeLevelEdit(filter);
    IfShiftEdit->setText(QStringLiteral("0"));
    fg->addWidget(new QLabel(QStringLiteral("IF SHFT"), filter), 2, 0);
    fg->addWidget(IfShiftSlider, 2, 1, 1, 2);
    fg->addWidget(IfShiftEdit, 2, 3);
    NotchFilterButton = makeKey("NOTCH", filter, 60);
    NotchDown_Button = new QPushButton(QStringLiteral("N-DWN"), filter);
    // The notch key, its step keys and its label fill row 0 of columns 5 to 8. The contour key and
    // its controls fill row 1 of the same columns.
    NotchFilter_Label = new QLabel(QStringLiteral("Notch Filter:   0 Hz"), filter);
    NotchUp_Button = new QPushButton(QStringLiteral("N-UP"), filter);
    fg->addWidget(NotchFilterButton, 0, 5);
    fg->addWidget(NotchDown_Button, 0, 6);
    fg->addWidget(NotchFilter_Label, 0, 7, Qt::AlignHCenter);
    fg->addWidget(NotchUp_Button, 0, 8);
    ContourFilterButton = makeKey("CONT", filter, 60);
    ContourDown_Button = new QPushButton(QStringLiteral("C-DWN"), filter);
    ContourFrequency_Label = new QLabel(QStringLiteral("Contour Filter:   0 Hz"), filter);
    ContourUp_Button = new QPushButton(QStringLiteral("C-UP"), filter);
    fg->addWidget(ContourFilterButton, 1, 5);
    fg->addWidget(ContourDown_Button, 1, 6);
    fg->addWidget(ContourFrequency_Label, 1, 7, Qt::AlignHCenter);
    fg->addWidget(ContourUp_Button, 1, 8);
    CoLvlLabel = new QLabel(QStringLiteral("LVL:"), filter);
    // Contour level runs from -40 to +20 and starts at -14. Contour width runs from 1 to 11 and
    // starts at 10. The tooltips state the same ranges.
    ContourLevel = makeSlider(-40, 20, -14, filter);
    ContourLevel->setMinimumWidth(60);
    ContourLevel->setToolTip(QStringLiteral("Contour Level (-40 to +20)"));
    ContourLevel->setAccessibleName(CoLvlLabel->text());
    CoWdthLabel = new QLabel(QStringLiteral("WDTH:"), filter);
    ContourWidth = makeSlider(1, 11, 10, filter);
    ContourWidth->setMinimumWidth(60);
    ContourWidth->setToolTip(QStringLiteral("Contour Width (1 - 11)"));
    ContourWidth->setAccessibleName(CoWdthLabel->text());
    fg->addWidget(CoLvlLabel, 2, 5);
    fg->addWidget(ContourLevel, 2, 6);
    fg->addWidget(CoWdthLabel, 2, 7, Qt::AlignRight);
    fg->addWidget(ContourWidth, 2, 8);
    // A 56-pixel cap keeps the four step keys small beside their labels.
    for (QPushButton* b : {NotchDown_Button, NotchUp_Button, ContourDown_Button, ContourUp_Button}) b->setMaximumWidth(56);
    // The step keys and the contour menu show while the notch or the contour is on.
    for (QWidget* w : std::initializer_list<QWidget*>{NotchDown_Button, NotchUp_Button, NotchFilter_Label,
                                                      ContourDown_Button, ContourUp_Button, ContourFrequency_Label,
                                                      ContourLevel, ContourWidth, CoLvlLabel, CoWdthLabel})
        w->setVisible(false);
    // DNR runs from 1 to 15, starts at 1 and is hidden here. Its caption is handed to
    // captionFollowsVisibility with the slider.
    DnrFilterSlider = makeSlider(1, 15, 1, filter);
    DnrFilterSlider->setVisible(false);
    auto* dnrCaption = new QLabel(QStringLiteral("DNR"), filter);
    DnrFilterSlider->setAccessibleName(dnrCaption->text());
    platform::captionFollowsVisibility(dnrCaption, DnrFilterSlider);
    fg->addWidget(dnrCaption, 3, 0);
    fg->addWidget(DnrFilterSlider, 3, 1, 1, 3);
    Label11 = new QLabel(QStringLiteral("NB LVL"), filter);
    NB_Slider = makeSlider(0, 10, 0, filter);
    NB_LvlEdit = makeLevelEdit(filter);
    fg->addWidget(Label11, 4, 0);
    fg->addWidget(NB_Slider, 4, 1, 1, 2);
    fg->addWidget(NB_LvlEdit, 4, 3);
    // The noise-blanker caption, slider and value are hidden together.
    for (QWidget* w : std::initializer_list<QWidget*>{Label11, NB_Slider, NB_LvlEdit}) w->setVisible(false);
    Roof12khzButton = makeKey("12 kHz", filter, 56);
    Roof3khzButton = makeKey("3 kHz", filter, 56);
    Roof500hzButton = makeKey("500 Hz", filter, 56);
    auto* roof = new QHBoxLayout;
    // The three roofing keys start hidden and share one row, placed in row 3 of columns 5 to 8.
    for (auto* b : {Roof12khzButton, Roof3khzButton, Roof500hzButton}) {
        b->setVisible(false);
        roof->addWidget(b);
    }
    fg->addLayout(roof, 3, 5, 1, 4);
    // Column 4 is empty. Its 16-pixel minimum is the gap between the level rows on the left and
    // the notch and contour columns on the right.
    fg->setColumnMinimumWidth(4, 16);
    // Column 7 holds the notch and contour frequency labels. 150 pixels keeps it from resizing as
    // their Hz values change.
    fg->setColumnMinimumWidth(7, 150);
    bottom->addWidget(filter, 2);
    outer->addLayout(bottom);

    // The stretch takes up any spare height below the four bands, so they stay packed at the top
    // of the tab.
    outer->addStretch();
    return tab;
}

QWidget* TForm1::buildSpectrumScopeTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QVBoxLayout(tab);
    // The notice is shown and the scope group is hidden. The tab opens with the unsupported
    // message until something swaps the two.
    Label78 = new QLabel(QStringLiteral("RIG DOES NOT SUPPORT SPECTRUM DISPLAY"), tab);
    QFont f = Label78->font();
    // The notice is drawn at one and a half times the default point size, in bold.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    Label78->setFont(f);
    outer->addWidget(Label78, 0, Qt::AlignHCenter);
    ScopeGroup = new QGroupBox(QStringLiteral("Spectrum Scope"), tab);
    ScopeGroup->setVisible(false);
    // The 200-pixel minimum reserves room for the scope while the group is visible.
    ScopeGroup->setMinimumHeight(200);
    buildScopeControls(ScopeGroup);
    outer->addWidget(ScopeGroup);
    outer->addStretch();
    return tab;
}

QGroupBox* TForm1::buildDimmerGroup(QWidget* parent) {
    auto* g = new QGroupBox(QStringLiteral("Display Dimmer"), parent);
    auto* grid = new QGridLayout(g);
    // Each entry holds a slider member, a label member, a caption and the slider's minimum. Only
    // CONT starts at 1; the other four start at 0. All five top out at 15.
    const std::tuple<QSlider**, QLabel**, const char*, int> sliders[] = {
        {&TftBrightSlider, &Label27, "TFT", 0}, {&ContrastSlider, &Label28, "CONT", 1},
        {&BacklightSlider, &Label29, "BACK", 0}, {&LcdLevelSlider, &Label30, "LVL", 0},
        {&LedBrightSlider, &Label31, "LED", 0}};
    int col = 0;
    // One column per slider: the caption in row 0 and the vertical slider in row 1. After the
    // loop, col is 5.
    for (const auto& [slider, label, caption, minimum] : sliders) {
        *label = new QLabel(QString::fromLatin1(caption), g);
        *slider = new QSlider(Qt::Vertical, g);
        (*slider)->setRange(minimum, 15);
        (*slider)->setAccessibleName(QString::fromLatin1(caption));
        (*slider)->setMinimumHeight(80);
        grid->addWidget(*label, 0, col, Qt::AlignHCenter);
        grid->addWidget(*slider, 1, col, Qt::AlignHCenter);
        ++col;
    }
    LedBrightCkBox = new QCheckBox(QStringLiteral("Bright LEDs"), g);
    // With col at 5, the LED check box spans all five slider columns.
    grid->addWidget(LedBrightCkBox, 2, 0, 1, col);
    DimmerEdit = new QLineEdit(g);
    DimmerEdit->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("Command:"), g), 3, 0, 1, 2);
    // The command field starts at column 2 and spans col - 2 = 3 columns, so it lines up under the
    // caption label in columns 0 and 1.
    grid->addWidget(DimmerEdit, 3, 2, 1, col - 2);
    return g;
}

QWidget* TForm1::buildMetersTab() {
    auto* page = new QWidget(PageControl1);
    // The meters go into the floating panel's content widget. The page returned holds both the
    // panel and its return button.
    MeterHostPanel = makeHostPanel(page, QStringLiteral("Meters"), ReturnMetersButton, QStringLiteral("Return Meters"));
    QWidget* tab = MeterHostPanel->content();
    auto* outer = new QHBoxLayout(tab);
    auto* bars = new QGridLayout;
    // COMP and IDD read 0 to 25, ALC reads 0 to 50, and PO reads 0 to 125. Each scale's labels
    // split its range into five equal steps.
    COMP_Meter = new platform::BarMeter(QStringLiteral("COMP"), 0, 25, tab);
    ALC_Meter = new platform::BarMeter(QStringLiteral("ALC"), 0, 50, tab);
    PO_Meter = new platform::BarMeter(QStringLiteral("PO"), 0, 125, tab);
    IDD_Meter = new platform::BarMeter(QStringLiteral("IDD"), 0, 25, tab);
    COMP_Meter->setScaleLabels({"0", "5", "10", "15", "20", "25 dB"});
    ALC_Meter->setScaleLabels({"0", "10", "20", "30", "40", "50"});
    PO_Meter->setScaleLabels({"0", "25", "50", "75", "100", "125 W"});
    IDD_Meter->setScaleLabels({"0", "5", "10", "15", "20", "25 A"});
    CompDigitGrp = makeDigits(tab);
    AlcDigitGrp = makeDigits(tab);
    PwrDigitGrp = makeDigits(tab);
    DrainDigitGrp = makeDigits(tab);
    // Each meter is paired with its digit display. The loop puts each pair on one row, the bar in
    // column 0 and the digits in column 1.
    const std::pair<platform::BarMeter*, QLCDNumber*> rows[] = {
        {COMP_Meter, CompDigitGrp}, {ALC_Meter, AlcDigitGrp}, {PO_Meter, PwrDigitGrp}, {IDD_Meter, DrainDigitGrp}};
    int r = 0;
    for (const auto& [meter, digits] : rows) {
        bars->addWidget(meter, r, 0);
        bars->addWidget(digits, r, 1);
        ++r;
    }
    PkDetectCheckBox = new QCheckBox(QStringLiteral("Peak Detect"), tab);
    // After the loop, r is 4, so Peak Detect sits under the fourth meter. The stretch on row 5
    // keeps the rows packed at the top.
    bars->addWidget(PkDetectCheckBox, r, 0);
    bars->setRowStretch(r + 1, 1);
    outer->addLayout(bars, 3);

    auto* gauges = new QVBoxLayout;
    // VDD reads 10 to 18 and SWR reads 1.0 to 4.5. The gauges share a column with a stretch of 1,
    // against 3 for the bars.
    VDD_Gauge = new platform::DialGauge(QStringLiteral("VDD"), 10.0, 18.0, tab);
    SWR_Gauge = new platform::DialGauge(QStringLiteral("SWR"), 1.0, 4.5, tab);
    gauges->addWidget(VDD_Gauge);
    gauges->addWidget(SWR_Gauge);
    MeterValEdit = new QLineEdit(tab);
    MeterSelCombo = new QComboBox(tab);
    gauges->addWidget(MeterValEdit);
    gauges->addWidget(MeterSelCombo);
    gauges->addStretch();
    outer->addLayout(gauges, 1);
    return page;
}

QWidget* TForm1::buildSerialCommsTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QHBoxLayout(tab);

    auto* left = new QVBoxLayout;
    SerialComPortCombo = makePortCombo(tab);
    // The CAT port's baud list starts at index 10. The EXT, GPS and SDR ports start at index 6 of
    // the same list.
    BaudRateCombo = makeBaudCombo(10, tab);
    SerialResetButton = makeResetButton(tab);
    auto* radio = portGroup(QStringLiteral("Yaesu CAT Port:"), SerialComPortCombo, BaudRateCombo, SerialResetButton, tab);
    FlowCtrlCheckBox = new QCheckBox(QStringLiteral("Flow Control"), radio);
    // Flow control starts checked.
    FlowCtrlCheckBox->setChecked(true);
    // This cast is valid only because portGroup gives every group a QFormLayout. The row lands
    // below the Reset key.
    static_cast<QFormLayout*>(radio->layout())->addRow(FlowCtrlCheckBox);
    left->addWidget(radio);

    ExtCatSerPortCombo = makePortCombo(tab);
    ExtSerBaudRateCombo = makeBaudCombo(6, tab);
    ExtSerResetButton = makeResetButton(tab);
    left->addWidget(portGroup(QStringLiteral("EXT CAT Port:"), ExtCatSerPortCombo, ExtSerBaudRateCombo,
                              ExtSerResetButton, tab));

    GpsSerPortCombo = makePortCombo(tab);
    GpsSerBaudRateCombo = makeBaudCombo(6, tab);
    GpsSerResetButton = makeResetButton(tab);
    auto* gps = portGroup(QStringLiteral("GPS Sync Port:"), GpsSerPortCombo, GpsSerBaudRateCombo, GpsSerResetButton,
                          tab);
    auto* gpsForm = static_cast<QFormLayout*>(gps->layout());
    GpsLED = new platform::Lamp(gps);
    GpsLED->setAccessibleName(QStringLiteral("GPS lamp"));
    gpsForm->addRow(QStringLiteral("GPS:"), GpsLED);
    // Each call makes a new read-only field in the GPS group for a position value.
    auto readOnlyEdit = [gps] {
        auto* e = new QLineEdit(gps);
        e->setReadOnly(true);
        return e;
    };
    MyLatitudeEdit = readOnlyEdit();
    MyLongitudeEdit = readOnlyEdit();
    MyGridEdit = readOnlyEdit();
    gpsForm->addRow(QStringLiteral("LAT:"), MyLatitudeEdit);
    gpsForm->addRow(QStringLiteral("LON:"), MyLongitudeEdit);
    gpsForm->addRow(QStringLiteral("Grid:"), MyGridEdit);
    SyncTimeCheckBox = new QCheckBox(QStringLiteral("Sync PC to GPS Time"), gps);
    gpsForm->addRow(SyncTimeCheckBox);
    SyncIntervalEdit = new QLineEdit(QStringLiteral("3600"), gps);
    // The pattern accepts digits only. Because of the star, an empty field passes too, so the
    // interval's text may be empty when read.
    SyncIntervalEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), SyncIntervalEdit));
    SyncIntervalEdit->setToolTip(QStringLiteral("Sync Interval in seconds."));
    gpsForm->addRow(QStringLiteral("Sync Intvl:"), SyncIntervalEdit);
    // This runs after every row is added. labelForField returns the QLabel that addRow made from
    // each caption, and before that it would have no label to return. The cast holds only because
    // these rows were added with a string caption.
    for (QLineEdit* e : {MyLatitudeEdit, MyLongitudeEdit, MyGridEdit, SyncIntervalEdit})
        e->setAccessibleName(static_cast<QLabel*>(gpsForm->labelForField(e))->text());
    // The GPS group is the tallest: it stands in a column of its own beside the others.
    auto* gpsColumn = new QVBoxLayout;
    gpsColumn->addWidget(gps);
    gpsColumn->addStretch();

    SdrCatSerPortCombo = makePortCombo(tab);
    SdrSerBaudRateCombo = makeBaudCombo(6, tab);
    SdrSerResetButton = makeResetButton(tab);
    left->addWidget(portGroup(QStringLiteral("SDR CAT Port:"), SdrCatSerPortCombo, SdrSerBaudRateCombo,
                              SdrSerResetButton, tab));

    auto* debug = new QGroupBox(QStringLiteral("Debug"), tab);
    auto* dl = new QGridLayout(debug);
    DbgYaesuLogCheckBox = new QCheckBox(QStringLiteral("Yaesu Serial"), debug);
    DbgWsjtxLogCheckBox = new QCheckBox(QStringLiteral("EXT Serial"), debug);
    DbgGpsLogCheckBox = new QCheckBox(QStringLiteral("GPS Serial"), debug);
    DbgSdrLogCheckBox = new QCheckBox(QStringLiteral("SDR Serial"), debug);
    dl->addWidget(DbgYaesuLogCheckBox, 0, 0);
    dl->addWidget(DbgWsjtxLogCheckBox, 0, 1);
    dl->addWidget(DbgGpsLogCheckBox, 1, 0);
    dl->addWidget(DbgSdrLogCheckBox, 1, 1);
    left->addWidget(debug);
    left->addStretch();
    // The port column and the GPS column both get a stretch of 0. The log on the right gets 1, so
    // it takes up all the extra width.
    outer->addLayout(left, 0);
    outer->addLayout(gpsColumn, 0);

    auto* right = new QVBoxLayout;
    CommLog = new QPlainTextEdit(tab);
    CommLog->setReadOnly(true);
    // No wrapping, so each line of traffic stays on one line of the log.
    CommLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    CommLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    CommLog->setPlainText(QStringLiteral("VEXO Communications Log"));
    // Once the log passes trafficlog::MaxLines blocks, QPlainTextEdit drops the oldest lines from
    // the top.
    CommLog->setMaximumBlockCount(trafficlog::MaxLines);
    right->addWidget(CommLog, 1);

    auto* free = new QHBoxLayout;
    free->addWidget(new QLabel(QStringLiteral("Free Form Edit:"), tab));
    // The free-form field starts out holding "PS;".
    LabeledEdit1 = new QLineEdit(QStringLiteral("PS;"), tab);
    free->addWidget(LabeledEdit1, 1);
    Button1 = new QPushButton(QStringLiteral("Send"), tab);
    Button1->setDefault(true);
    free->addWidget(Button1);
    ClrMemoButton = new QPushButton(QStringLiteral("CLR Log"), tab);
    SaveLogButton = new QPushButton(QStringLiteral("Save Log"), tab);
    free->addSpacing(20);
    free->addWidget(ClrMemoButton);
    free->addWidget(SaveLogButton);
    right->addLayout(free);
    // A free-form line to the SDR program, hidden: only a developer shows it.
    auto* sdrFree = new QHBoxLayout;
    auto* sdrFreeLabel = new QLabel(QStringLiteral("Free Form Edit:"), tab);
    LabeledEdit7 = new QLineEdit(QStringLiteral("ID;"), tab);
    LabeledEdit7->setAccessibleName(sdrFreeLabel->text());
    sdrFreeLabel->setBuddy(LabeledEdit7);
    Button2 = new QPushButton(QStringLiteral("Send"), tab);
    // Each item is cast to QWidget* because the label, the edit and the button have different
    // types, and a braced list needs one type to deduce.
    for (QWidget* w : {static_cast<QWidget*>(sdrFreeLabel), static_cast<QWidget*>(LabeledEdit7),
                       static_cast<QWidget*>(Button2)})
        w->setVisible(false);
    sdrFree->addWidget(sdrFreeLabel);
    sdrFree->addWidget(LabeledEdit7, 1);
    sdrFree->addWidget(Button2);
    right->addLayout(sdrFree);
    outer->addLayout(right, 1);
    return tab;
}

QWidget* TForm1::buildPresetsTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QHBoxLayout(tab);

    auto* left = new QVBoxLayout;
    auto* keys = new QGroupBox(QStringLiteral("User Controls"), tab);
    auto* kg = new QGridLayout(keys);
    kg->addWidget(new QLabel(QStringLiteral("Caption"), keys), 0, 1);
    // Five user keys. The arrays use indexes 0 to 4, while the captions and names count from 1.
    // Row 0 holds the "Caption" header, so key i goes on grid row i + 1.
    for (int i = 0; i < 5; ++i) {
        UsrCheckBox[i] = new QCheckBox(QStringLiteral("Show USR %1").arg(i + 1), keys);
        UsrButtonCaptionEdit[i] = new QLineEdit(QStringLiteral("USR %1").arg(i + 1), keys);
        UsrButtonCaptionEdit[i]->setAccessibleName(QStringLiteral("USR %1 Caption").arg(i + 1));
        auto* commandLabel = new QLabel(QStringLiteral("User %1 - CAT Cmds:").arg(i + 1), keys);
        UsrButtonCommandEdit[i] = new QLineEdit(keys);
        UsrButtonCommandEdit[i]->setAccessibleName(commandLabel->text());
        // The buddy links the command label to its field, and the label's text is also the field's
        // accessible name.
        commandLabel->setBuddy(UsrButtonCommandEdit[i]);
        kg->addWidget(UsrCheckBox[i], i + 1, 0);
        kg->addWidget(UsrButtonCaptionEdit[i], i + 1, 1);
        kg->addWidget(commandLabel, i + 1, 2);
        kg->addWidget(UsrButtonCommandEdit[i], i + 1, 3);
    }
    left->addWidget(keys);
    left->addStretch();
    outer->addLayout(left, 1);

    auto* middle = new QVBoxLayout;
    auto* wsjt = new QGroupBox(QStringLiteral("WSJT-x UDP"), tab);
    auto* wf = new QFormLayout(wsjt);
    WsjtxPortEdit = new QLineEdit(QStringLiteral("13626"), wsjt);
    // The address field is plain text with no validator or mask, so it takes any text.
    AdvIPEdit1 = new QLineEdit(QStringLiteral("127.0.0.1"), wsjt);
    WsjtEnableCheckBox = new QCheckBox(QStringLiteral("Enable WSJT-x UDP"), wsjt);
    WsjtxPortEdit->setAccessibleName(QStringLiteral("Port:"));
    AdvIPEdit1->setAccessibleName(QStringLiteral("Multicast Address:"));
    wf->addRow(QStringLiteral("Port:"), WsjtxPortEdit);
    wf->addRow(QStringLiteral("Multicast Address:"), AdvIPEdit1);
    wf->addRow(WsjtEnableCheckBox);
    middle->addWidget(wsjt);

    auto* keysGroup = new QGroupBox(QStringLiteral("Map API's"), tab);
    auto* kl = new QVBoxLayout(keysGroup);
    // A single row of two cells with both headers hidden.
    KeyGrid = new QTableWidget(1, 2, keysGroup);
    KeyGrid->horizontalHeader()->setVisible(false);
    KeyGrid->verticalHeader()->setVisible(false);
    kl->addWidget(KeyGrid);
    middle->addWidget(keysGroup, 1);
    outer->addLayout(middle, 1);

    auto* right = new QVBoxLayout;
    auto* look = new QGroupBox(QStringLiteral("Style"), tab);
    auto* ll = new QVBoxLayout(look);
    cbxVclStyles = new QComboBox(look);
    ll->addWidget(cbxVclStyles);
    // The style combo is created empty here.
    FormStyleCheckBox = new QCheckBox(QStringLiteral("Keep Focus"), look);
    ll->addWidget(FormStyleCheckBox);
    right->addWidget(look);
    // The dimmer and menu groups share the right column. That column has a stretch of 0, so the
    // left and middle columns split the extra width.
    right->addWidget(buildDimmerGroup(tab));
    right->addWidget(buildMenuSettingsGroup(tab));
    right->addStretch();
    outer->addLayout(right, 0);
    return tab;
}

QWidget* TForm1::buildLogBookTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QVBoxLayout(tab);
    // The column count comes from logbook::kContactColumnCount, and the grid starts with two rows.
    LogGrid = new logbook::LogBookGrid(tab);
    LogGrid->setColumnCount(logbook::kContactColumnCount);
    LogGrid->setRowCount(2);
    // The log grid has a stretch of 3 against 1 for the WSJT-x group. With that group hidden, the
    // grid takes the space.
    outer->addWidget(LogGrid, 3);
    outer->addWidget(buildQsoEntryStrip(tab));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Logged:"), tab));
    // A read-only counter that starts at "0".
    LoggedQSOsEdit = new QLineEdit(QStringLiteral("0"), tab);
    LoggedQSOsEdit->setReadOnly(true);
    LoggedQSOsEdit->setMaximumWidth(80);
    row->addWidget(LoggedQSOsEdit);
    row->addSpacing(20);
    row->addWidget(buildCallLookupBox(tab));
    row->addStretch();
    Button4 = new QPushButton(QStringLiteral("SET FREQ"), tab);
    row->addWidget(Button4);
    outer->addLayout(row);
    auto* wsjt = new QGroupBox(QStringLiteral("WSJT-x Log"), tab);
    auto* wl = new QVBoxLayout(wsjt);
    WsjtLogMemo = new QPlainTextEdit(wsjt);
    WsjtLogMemo->setReadOnly(true);
    WsjtLogMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    wl->addWidget(WsjtLogMemo);
    outer->addWidget(wsjt, 1);
    // The WSJT contact log is kept, never shown.
    wsjt->setVisible(false);
    return tab;
}

QWidget* TForm1::buildMemoryTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QHBoxLayout(tab);
    // 118 rows by 10 columns, with both headers hidden. NoEditTriggers stops cells being edited in
    // place, so cells change only from code.
    MemoryGrid = new QTableWidget(118, 10, tab);
    MemoryGrid->horizontalHeader()->setVisible(false);
    MemoryGrid->verticalHeader()->setVisible(false);
    MemoryGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row is 28 pixels tall.
    MemoryGrid->verticalHeader()->setDefaultSectionSize(28);
    outer->addWidget(MemoryGrid, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(buildMemoryEditorGroup(tab));
    side->addWidget(buildMemoryControlsGroup(tab));
    side->addStretch();
    outer->addLayout(side);
    return tab;
}

QWidget* TForm1::buildVoiceMemTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QHBoxLayout(tab);
    auto* captions = new QGroupBox(QStringLiteral("Voice Memory Captions"), tab);
    auto* cf = new QFormLayout(captions);
    // Five caption fields. Each row's label text and the field's accessible name are the same
    // "Message n Caption:" string, numbered from 1.
    for (int i = 0; i < 5; ++i) {
        MsgCaptionEdit[i] = new QLineEdit(captions);
        MsgCaptionEdit[i]->setAccessibleName(QStringLiteral("Message %1 Caption:").arg(i + 1));
        cf->addRow(MsgCaptionEdit[i]->accessibleName(), MsgCaptionEdit[i]);
    }
    outer->addWidget(captions);
    auto* op = new QGroupBox(QStringLiteral("Voice Memory Operation"), tab);
    auto* ol = new QVBoxLayout(op);
    // The group is exclusive by default. Record has id 0, Verify id 1 and Send id 2, matching
    // their order in items.
    RadioGroup1 = new QButtonGroup(op);
    const char* items[] = {"Record", "Verify", "Send"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(items[i]), op);
        RadioGroup1->addButton(b, i);
        ol->addWidget(b);
    }
    // id 1 is Verify, so the tab opens with Verify selected.
    RadioGroup1->button(1)->setChecked(true);
    ol->addStretch();
    outer->addWidget(op);
    outer->addWidget(buildVoiceMemoryKeys(tab), 1);
    return tab;
}

QWidget* TForm1::buildCwSettingsTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QVBoxLayout(tab);
    auto* keyer = new QGroupBox(QStringLiteral("Keyer"), tab);
    auto* kg = new QGridLayout(keyer);
    MonLvlEdit = makeLevelEdit(keyer);
    KyrPitchEdit = makeLevelEdit(keyer);
    KyrSpdEdit = makeLevelEdit(keyer);
    // Monitor level runs from 4 to 100, pitch from 0 to 75, and speed from 4 to 60. Each slider
    // starts at its minimum.
    MonLvlSlider = makeSlider(4, 100, 4, keyer);
    KyrPitchSlider = makeSlider(0, 75, 0, keyer);
    KyrSpdSlider = makeSlider(4, 60, 4, keyer);
    addLevelRow(kg, 0, "MON LVL", MonLvlSlider, MonLvlEdit);
    addLevelRow(kg, 1, "KYR PITCH", KyrPitchSlider, KyrPitchEdit);
    addLevelRow(kg, 2, "KYR SPD", KyrSpdSlider, KyrSpdEdit);
    ApfCheckBox = new QCheckBox(QStringLiteral("APF"), keyer);
    // The APF slider runs from 0 to 50 and starts at 25, its midpoint. The slider and its value
    // are hidden, but the check box stays visible.
    ApfSlider = makeSlider(0, 50, 25, keyer);
    ApfNumEdit = makeLevelEdit(keyer);
    ApfSlider->setVisible(false);
    ApfNumEdit->setVisible(false);
    kg->addWidget(ApfCheckBox, 3, 0);
    kg->addWidget(ApfSlider, 3, 1);
    kg->addWidget(ApfNumEdit, 3, 2);
    auto* keys = new QHBoxLayout;
    MonButton = makeKey("MON", keyer, 60);
    KyrOnOffButton = new QPushButton(QStringLiteral("KYR OFF"), keyer);
    BrkInButton = new QPushButton(QStringLiteral("BK-IN OFF"), keyer);
    keys->addWidget(MonButton);
    keys->addWidget(KyrOnOffButton);
    keys->addWidget(BrkInButton);
    kg->addLayout(keys, 4, 0, 1, 3);
    // Zero-in, and the spot and monitor keys that spot while held.
    CwZinButton = new QPushButton(QStringLiteral("CW - Zero In"), keyer);
    CwSpotButton = new QPushButton(QStringLiteral("CW - Spotting"), keyer);
    Button9 = new QPushButton(QStringLiteral("MONITOR"), keyer);
    auto* spotKeys = new QHBoxLayout;
    for (QPushButton* b : {CwZinButton, CwSpotButton, Button9}) spotKeys->addWidget(b);
    // The spot keys go to row 6 and the bandwidth form to row 5. Row order in a QGridLayout
    // follows these indexes, not the order the calls are made, so the form shows above the spot
    // keys.
    kg->addLayout(spotKeys, 6, 0, 1, 3);
    auto* kf = new QFormLayout;
    kg->addLayout(kf, 5, 0, 1, 3);
    CwBwCombo = new QComboBox(keyer);
    CwBwCombo->setPlaceholderText(QStringLiteral("<Filter BW>"));
    CwBwCombo->setAccessibleName(QStringLiteral("Bandwidth"));
    kf->addRow(QStringLiteral("Bandwidth"), CwBwCombo);
    auto* keyerRow = new QHBoxLayout;
    keyerRow->addWidget(keyer);
    keyerRow->addWidget(buildKeyerMenuGroup(tab));
    keyerRow->addWidget(buildCwBeaconControls(tab));
    keyerRow->addStretch();
    outer->addLayout(keyerRow);
    auto* g = new QGroupBox(QStringLiteral("Keyer Memories"), tab);
    auto* gl = new QVBoxLayout(g);
    auto* gridLabel = new QLabel(QStringLiteral("Keyer Memory:"), g);
    gl->addWidget(gridLabel);
    // Six rows by three columns. Row 0 holds the titles, leaving five rows for memories. Only the
    // column headers are hidden; the row numbers still show.
    CwKeyerMemGrid = new QTableWidget(6, 3, g);
    CwKeyerMemGrid->horizontalHeader()->setVisible(false);
    CwKeyerMemGrid->setAccessibleName(gridLabel->text());
    // Row 0 holds the column titles; only the memory texts below them are typed in.
    const char* titles[] = {"Memory (50 chars max)", "Save"};
    // Titles go in columns 0 and 1 only. Column 2 of row 0 gets no item.
    for (int col = 0; col < 2; ++col) {
        auto* title = new QTableWidgetItem(QString::fromLatin1(titles[col]));
        // Clearing ItemIsEditable locks the title cells, while the rows below stay editable.
        title->setFlags(title->flags() & ~Qt::ItemIsEditable);
        CwKeyerMemGrid->setItem(0, col, title);
    }
    gl->addWidget(CwKeyerMemGrid);
    // The key speed of a settings page that is never shown.
    CwKeySpeedEdit = new QLineEdit(QStringLiteral("13"), g);
    CwKeySpeedEdit->setAccessibleName(QStringLiteral("Key Spd:"));
    CwKeySpeedEdit->setToolTip(QStringLiteral("CW Keyer Speed in Words per Minute (WPM)"));
    CwKeySpeedEdit->setVisible(false);
    outer->addWidget(g);
    outer->addStretch();
    return tab;
}

QWidget* TForm1::buildMapsTab() {
    auto* page = new QWidget(PageControl1);
    // As on the Meters tab, the controls go into the panel's content widget and the page that
    // holds the return button is returned.
    MapHostPanel = makeHostPanel(page, QStringLiteral("Maps"), ReturnMapButton, QStringLiteral("Return Map"));
    QWidget* tab = MapHostPanel->content();
    auto* outer = new QVBoxLayout(tab);
    outer->setContentsMargins(4, 4, 4, 4);
    // The strip of controls over the map.
    auto* row = new QHBoxLayout;
    // The lambda captures row and tab by reference, so it must be called only after row exists.
    // Each call puts a caption and its field side by side, and gives the field the caption,
    // trimmed, as its accessible name.
    auto addLabelled = [&](QWidget* w, const char* caption) {
        auto* label = new QLabel(QString::fromLatin1(caption), tab);
        label->setBuddy(w);
        // trimmed drops the padding, so "LAT: " becomes the accessible name "LAT:".
        w->setAccessibleName(QString::fromLatin1(caption).trimmed());
        row->addWidget(label);
        row->addWidget(w);
    };
    auto readOnlyEdit = [tab](int width) {
        auto* e = new QLineEdit(tab);
        e->setReadOnly(true);
        e->setMaximumWidth(width);
        return e;
    };
    MapServiceCombo = new QComboBox(tab);
    addLabelled(MapServiceCombo, "Map Service:");
    PlotDxButton = new QPushButton(QStringLiteral("Plot to DX"), tab);
    row->addWidget(PlotDxButton);
    MapDxGridEdit = new QLineEdit(tab);
    // Two field letters, two digits, an optional subsquare in lower case.
    MapDxGridEdit->setInputMask(QStringLiteral(">AA99<aa"));
    // Six blanks, one for each character position in the mask, so the field starts empty rather
    // than holding a partial square.
    MapDxGridEdit->setText(QStringLiteral("      "));
    MapDxGridEdit->setMaximumWidth(80);
    addLabelled(MapDxGridEdit, "DX Grid:");
    MouseGridSquareEdit = readOnlyEdit(80);
    addLabelled(MouseGridSquareEdit, "Mouse:");
    LatEdit = readOnlyEdit(105);
    addLabelled(LatEdit, "LAT: ");
    LonEdit = readOnlyEdit(115);
    addLabelled(LonEdit, "LON: ");
    // The marker field can grow from 230 to 260 pixels.
    PlotStatusEdit = readOnlyEdit(260);
    PlotStatusEdit->setMinimumWidth(230);
    addLabelled(PlotStatusEdit, "Marker:");
    AutoZoomCkBox = new QCheckBox(QStringLiteral("Auto Zoom"), tab);
    // Auto Zoom starts checked.
    AutoZoomCkBox->setChecked(true);
    row->addWidget(AutoZoomCkBox);
    ClrPlotsButton = new QPushButton(QStringLiteral("Clear Plots"), tab);
    row->addWidget(ClrPlotsButton);
    row->addStretch();
    outer->addLayout(row);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("Num QSO's:"), tab));
    QsoCountEdit = new QLineEdit(QStringLiteral("0"), tab);
    QsoCountEdit->setReadOnly(true);
    QsoCountEdit->setMaximumWidth(80);
    QsoCountEdit->setAccessibleName(QStringLiteral("Num QSO's:"));
    row2->addWidget(QsoCountEdit);
    DistanceCheckBox = new QCheckBox(QStringLiteral("Distance in Miles"), tab);
    row2->addWidget(DistanceCheckBox);
    row2->addStretch();
    outer->addLayout(row2);
    // The map view gets a stretch of 1, so it fills all the height below the two control rows.
    TMSFNCMaps1 = new platform::MapView(tab);
    TMSFNCMaps1->setAccessibleName(QStringLiteral("Map"));
    outer->addWidget(TMSFNCMaps1, 1);
    return page;
}

// The main window's controls and how they are laid out. Handlers are wired in form1.cpp.
#include "app/form1.h"

#include "platform/instruments.h"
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
#include <QVBoxLayout>

namespace {

QComboBox* makeBaudCombo(int designIndex, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->addItems(platform::baudItemTexts());
    c->setCurrentIndex(designIndex);
    return c;
}

platform::PortNameCombo* makePortCombo(QWidget* parent) {
    auto* c = new platform::PortNameCombo(parent);
    c->setPortText(QStringLiteral("<sel port>"));
    return c;
}

QPushButton* makeResetButton(QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("RESET"), parent);
    b->setEnabled(false);
    return b;
}

// A port's group on the Serial Comms tab: name, baud, and whatever the port adds.
QGroupBox* portGroup(const QString& title, QWidget* nameCombo, QWidget* baudCombo, QWidget* reset,
                     QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    auto* f = new QFormLayout(g);
    f->addRow(QStringLiteral("Serial Port:"), nameCombo);
    f->addRow(QStringLiteral("Baud:"), baudCombo);
    f->addRow(reset);
    return g;
}

QLineEdit* makeLevelEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(56);
    return e;
}

QLCDNumber* makeDigits(QWidget* parent) {
    auto* d = new QLCDNumber(4, parent);
    d->setSegmentStyle(QLCDNumber::Flat);
    d->setMinimumHeight(30);
    return d;
}

}  // namespace

void TForm1::buildWindow() {
    setWindowTitle(QStringLiteral("CAT Control Application"));
    resize(1200, 750);
    setMinimumSize(1200, 750);

    PageControl1 = new QTabWidget(this);
    PageControl1->setDocumentMode(true);
    setCentralWidget(PageControl1);

    auto blank = [this] { return new QWidget(PageControl1); };
    RadioControlTab = buildRadioControlTab();
    PresetsTab = buildPresetsTab();
    MetersTab = buildMetersTab();
    SerCommsTab = buildSerialCommsTab();
    MemoryTab = buildMemoryTab();
    VoiceMemTab = buildVoiceMemTab();
    CwSettingsTab = buildCwSettingsTab();
    MicSettings = blank();
    OperationInfoTab = blank();
    PotaSpotsTab = blank();
    LogBookTab = buildLogBookTab();
    MapSheet = buildMapsTab();
    SpectrumScope = blank();

    const std::pair<QWidget*, const char*> tabs[] = {
        {RadioControlTab, "Radio Control"}, {PresetsTab, "Presets"},
        {MetersTab, "Meters"},              {SerCommsTab, "Serial Comms"},
        {MemoryTab, "Memory"},              {VoiceMemTab, "Voice Mem"},
        {CwSettingsTab, "CW Settings"},     {MicSettings, "Mic Settings"},
        {OperationInfoTab, "Operation Info"}, {PotaSpotsTab, "POTA Spots"},
        {LogBookTab, "Log Book"},           {MapSheet, "Maps"},
        {SpectrumScope, "Spectrum Scope"},
    };
    for (const auto& [page, caption] : tabs) PageControl1->addTab(page, QString::fromLatin1(caption));
    PageControl1->setCurrentWidget(OperationInfoTab);

    StatusBar1 = new platform::PanelStatusBar(this);
    const std::pair<const char*, int> panels[] = {{"Yaesu: Inactive", 150}, {"EXT: Inactive", 150},
                                                  {"SDR: Inactive", 150},   {"GPS: Inactive", 150},
                                                  {"Time Sync Status", 300}, {"Time Sync Count", 150}};
    for (const auto& [text, width] : panels) StatusBar1->addPanel(QString::fromLatin1(text), width);
    setStatusBar(StatusBar1);
}

QWidget* TForm1::buildRadioControlTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QVBoxLayout(tab);

    auto* keys = new QHBoxLayout;
    PwrButton = new platform::ToggleButton(QStringLiteral("PWR"), tab);
    VoxButton = new platform::ToggleButton(QStringLiteral("VOX"), tab);
    TnrButton = new platform::ToggleButton(QStringLiteral("TUNER"), tab);
    TuneButton = new platform::ToggleButton(QStringLiteral("TUNE"), tab);
    TransmitOnButton = new platform::ToggleButton(QStringLiteral("TX"), tab);
    for (auto* b : {PwrButton, VoxButton, TnrButton, TuneButton, TransmitOnButton}) {
        b->setMinimumSize(72, 32);
        keys->addWidget(b);
    }
    keys->addStretch();
    outer->addLayout(keys);

    auto* groups = new QHBoxLayout;
    OperModeGrp = new QGroupBox(QStringLiteral("MODE"), tab);
    OperModeGrp->setFixedWidth(515);
    OperModeGrp->setMinimumHeight(90);
    GroupBox2 = new QGroupBox(QStringLiteral("BFO SETTINGS"), tab);
    GroupBox2->setMinimumHeight(90);
    groups->addWidget(OperModeGrp);
    groups->addWidget(GroupBox2);
    outer->addLayout(groups);

    auto* levels = new QGroupBox(QStringLiteral("Levels"), tab);
    auto* grid = new QGridLayout(levels);
    const std::pair<QLineEdit**, const char*> edits[] = {
        {&AF_GainEdit, "AF Gain"}, {&RF_GainEdit, "RF Gain"},   {&RF_PwrLvlEdit, "RF Power"},
        {&PrcLvlEdit, "Processor"}, {&MicGainEdit, "Mic Gain"}, {&SQ_LvlEdit, "Squelch"},
        {&MonLvlEdit, "Monitor"},  {&KyrPitchEdit, "Pitch"},    {&KyrSpdEdit, "Speed"},
    };
    int i = 0;
    for (const auto& [edit, caption] : edits) {
        *edit = makeLevelEdit(levels);
        grid->addWidget(new QLabel(QString::fromLatin1(caption), levels), i / 3, (i % 3) * 2);
        grid->addWidget(*edit, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    outer->addWidget(levels);
    outer->addStretch();
    return tab;
}

QWidget* TForm1::buildMetersTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QHBoxLayout(tab);
    auto* bars = new QGridLayout;
    COMP_Meter = new platform::BarMeter(QStringLiteral("COMP"), 0, 255, tab);
    ALC_Meter = new platform::BarMeter(QStringLiteral("ALC"), 0, 255, tab);
    PO_Meter = new platform::BarMeter(QStringLiteral("PO"), 0, 255, tab);
    IDD_Meter = new platform::BarMeter(QStringLiteral("IDD"), 0, 255, tab);
    CompDigitGrp = makeDigits(tab);
    AlcDigitGrp = makeDigits(tab);
    PwrDigitGrp = makeDigits(tab);
    DrainDigitGrp = makeDigits(tab);
    const std::pair<platform::BarMeter*, QLCDNumber*> rows[] = {
        {COMP_Meter, CompDigitGrp}, {ALC_Meter, AlcDigitGrp}, {PO_Meter, PwrDigitGrp}, {IDD_Meter, DrainDigitGrp}};
    int r = 0;
    for (const auto& [meter, digits] : rows) {
        bars->addWidget(meter, r, 0);
        bars->addWidget(digits, r, 1);
        ++r;
    }
    VrLevelBar1 = new platform::BarMeter(QStringLiteral("S"), 0, 255, tab);
    bars->addWidget(VrLevelBar1, r, 0, 1, 2);
    outer->addLayout(bars, 3);

    auto* gauges = new QVBoxLayout;
    VDD_Gauge = new platform::DialGauge(QStringLiteral("VDD"), 0.0, 20.0, tab);
    SWR_Gauge = new platform::DialGauge(QStringLiteral("SWR"), 1.0, 5.0, tab);
    gauges->addWidget(VDD_Gauge);
    gauges->addWidget(SWR_Gauge);
    MeterValEdit = new QLineEdit(tab);
    MeterSelCombo = new QComboBox(tab);
    gauges->addWidget(MeterValEdit);
    gauges->addWidget(MeterSelCombo);
    gauges->addStretch();
    outer->addLayout(gauges, 1);
    return tab;
}

QWidget* TForm1::buildSerialCommsTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QHBoxLayout(tab);

    auto* left = new QVBoxLayout;
    SerialComPortCombo = makePortCombo(tab);
    BaudRateCombo = makeBaudCombo(10, tab);
    SerialResetButton = makeResetButton(tab);
    auto* radio = portGroup(QStringLiteral("Yaesu CAT Port:"), SerialComPortCombo, BaudRateCombo, SerialResetButton, tab);
    FlowCtrlCheckBox = new QCheckBox(QStringLiteral("Flow Control"), radio);
    FlowCtrlCheckBox->setChecked(true);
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
    auto* gps = portGroup(QStringLiteral("GPS Port:"), GpsSerPortCombo, GpsSerBaudRateCombo, GpsSerResetButton, tab);
    SyncIntervalEdit = new QLineEdit(QStringLiteral("3600"), gps);
    static_cast<QFormLayout*>(gps->layout())->addRow(QStringLiteral("Sync Interval (s):"), SyncIntervalEdit);
    GpsTimeLabel = new QLabel(QStringLiteral("GPS Time"), gps);
    GpsTimeLabel->setVisible(false);
    static_cast<QFormLayout*>(gps->layout())->addRow(GpsTimeLabel);
    GridSqGroup = new QGroupBox(QStringLiteral("Grid Square"), gps);
    GridSqGroup->setVisible(false);
    static_cast<QFormLayout*>(gps->layout())->addRow(GridSqGroup);
    left->addWidget(gps);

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
    outer->addLayout(left, 0);

    auto* right = new QVBoxLayout;
    CommLog = new QPlainTextEdit(tab);
    CommLog->setReadOnly(true);
    CommLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    CommLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    CommLog->setPlainText(QStringLiteral("VEXO Communications Log"));
    right->addWidget(CommLog, 1);

    auto* free = new QHBoxLayout;
    free->addWidget(new QLabel(QStringLiteral("Free Form Edit:"), tab));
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
    outer->addLayout(right, 1);
    return tab;
}

QWidget* TForm1::buildPresetsTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QHBoxLayout(tab);

    auto* left = new QVBoxLayout;
    auto* station = new QGroupBox(QStringLiteral("Station"), tab);
    auto* sf = new QFormLayout(station);
    const std::pair<QLineEdit**, const char*> fields[] = {
        {&LogBookMyCallEdit, "Station Call:"}, {&OperatorEdit, "Operator Call:"}, {&RigEdit, "Rig:"},
        {&AntennaEdit, "Antenna:"},           {&LogbookGridEdit, "My Grid:"},    {&MyCountyEdit, "County:"},
        {&MyStateEdit, "State:"}};
    for (const auto& [edit, caption] : fields) {
        *edit = new QLineEdit(station);
        sf->addRow(QString::fromLatin1(caption), *edit);
    }
    left->addWidget(station);

    auto* keys = new QGroupBox(QStringLiteral("User CAT Keys"), tab);
    auto* kg = new QGridLayout(keys);
    kg->addWidget(new QLabel(QStringLiteral("Caption"), keys), 0, 1);
    kg->addWidget(new QLabel(QStringLiteral("CAT Command"), keys), 0, 2);
    for (int i = 0; i < 5; ++i) {
        UsrCheckBox[i] = new QCheckBox(QStringLiteral("Show USR %1").arg(i + 1), keys);
        UsrButtonCaptionEdit[i] = new QLineEdit(QStringLiteral("USR %1").arg(i + 1), keys);
        UsrButtonCommandEdit[i] = new QLineEdit(keys);
        kg->addWidget(UsrCheckBox[i], i + 1, 0);
        kg->addWidget(UsrButtonCaptionEdit[i], i + 1, 1);
        kg->addWidget(UsrButtonCommandEdit[i], i + 1, 2);
    }
    left->addWidget(keys);
    left->addStretch();
    outer->addLayout(left, 1);

    auto* middle = new QVBoxLayout;
    auto* wsjt = new QGroupBox(QStringLiteral("WSJT-x UDP"), tab);
    auto* wf = new QFormLayout(wsjt);
    WsjtxPortEdit = new QLineEdit(QStringLiteral("13626"), wsjt);
    AdvIPEdit1 = new QLineEdit(QStringLiteral("127.0.0.1"), wsjt);
    WsjtEnableCheckBox = new QCheckBox(QStringLiteral("Enable WSJT-x UDP"), wsjt);
    wf->addRow(QStringLiteral("UDP Port:"), WsjtxPortEdit);
    wf->addRow(QStringLiteral("Multicast Address:"), AdvIPEdit1);
    wf->addRow(WsjtEnableCheckBox);
    middle->addWidget(wsjt);

    auto* keysGroup = new QGroupBox(QStringLiteral("Map API's"), tab);
    auto* kl = new QVBoxLayout(keysGroup);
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
    right->addWidget(look);
    auto* dimmer = new QGroupBox(QStringLiteral("Display Dimmer"), tab);
    auto* dl = new QFormLayout(dimmer);
    DimmerEdit = new QLineEdit(dimmer);
    DimmerEdit->setReadOnly(true);
    dl->addRow(QStringLiteral("Command:"), DimmerEdit);
    right->addWidget(dimmer);
    right->addStretch();
    outer->addLayout(right, 0);
    return tab;
}

QWidget* TForm1::buildLogBookTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QVBoxLayout(tab);
    LogGrid = new QTableWidget(2, 17, tab);
    LogGrid->horizontalHeader()->setVisible(false);
    LogGrid->verticalHeader()->setVisible(false);
    outer->addWidget(LogGrid, 3);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Logged:"), tab));
    LoggedQSOsEdit = new QLineEdit(QStringLiteral("0"), tab);
    LoggedQSOsEdit->setReadOnly(true);
    LoggedQSOsEdit->setMaximumWidth(80);
    row->addWidget(LoggedQSOsEdit);
    row->addStretch();
    outer->addLayout(row);
    auto* wsjt = new QGroupBox(QStringLiteral("WSJT-x Log"), tab);
    auto* wl = new QVBoxLayout(wsjt);
    WsjtLogMemo = new QPlainTextEdit(wsjt);
    WsjtLogMemo->setReadOnly(true);
    WsjtLogMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    wl->addWidget(WsjtLogMemo);
    outer->addWidget(wsjt, 1);
    return tab;
}

QWidget* TForm1::buildMemoryTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QHBoxLayout(tab);
    MemoryGrid = new QTableWidget(118, 10, tab);
    MemoryGrid->horizontalHeader()->setVisible(false);
    MemoryGrid->verticalHeader()->setVisible(false);
    MemoryGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MemoryGrid->verticalHeader()->setDefaultSectionSize(28);
    outer->addWidget(MemoryGrid, 1);
    return tab;
}

QWidget* TForm1::buildVoiceMemTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QHBoxLayout(tab);
    auto* captions = new QGroupBox(QStringLiteral("Voice Memory Captions"), tab);
    auto* cf = new QFormLayout(captions);
    for (int i = 0; i < 5; ++i) {
        MsgCaptionEdit[i] = new QLineEdit(captions);
        cf->addRow(QStringLiteral("MSG %1:").arg(i + 1), MsgCaptionEdit[i]);
    }
    outer->addWidget(captions);
    auto* op = new QGroupBox(QStringLiteral("Operation"), tab);
    auto* ol = new QVBoxLayout(op);
    RadioGroup1 = new QButtonGroup(op);
    const char* items[] = {"Record", "Verify", "Send"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(items[i]), op);
        RadioGroup1->addButton(b, i);
        ol->addWidget(b);
    }
    RadioGroup1->button(1)->setChecked(true);
    ol->addStretch();
    outer->addWidget(op);
    outer->addStretch();
    return tab;
}

QWidget* TForm1::buildCwSettingsTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QVBoxLayout(tab);
    auto* g = new QGroupBox(QStringLiteral("Keyer Memories"), tab);
    auto* gl = new QVBoxLayout(g);
    CwKeyerMemGrid = new QTableWidget(6, 3, g);
    CwKeyerMemGrid->horizontalHeader()->setVisible(false);
    gl->addWidget(CwKeyerMemGrid);
    outer->addWidget(g);
    outer->addStretch();
    return tab;
}

QWidget* TForm1::buildMapsTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QVBoxLayout(tab);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Map Service:"), tab));
    MapServiceCombo = new QComboBox(tab);
    row->addWidget(MapServiceCombo);
    row->addSpacing(20);
    row->addWidget(new QLabel(QStringLiteral("Num QSO's:"), tab));
    QsoCountEdit = new QLineEdit(QStringLiteral("0"), tab);
    QsoCountEdit->setReadOnly(true);
    QsoCountEdit->setMaximumWidth(80);
    row->addWidget(QsoCountEdit);
    DistanceCheckBox = new QCheckBox(QStringLiteral("Distance in Miles"), tab);
    row->addWidget(DistanceCheckBox);
    row->addStretch();
    outer->addLayout(row);
    outer->addStretch();
    return tab;
}

// Construction of the main window and its start-up sequence.
#include "app/form1.h"

#include "app/globals.h"
#include "cat/traffic_log.h"
#include "logbook/service_api_keys.h"
#include "platform/data_folder.h"
#include "platform/device_watcher.h"
#include "platform/exception_guard.h"
#include "platform/grid_csv.h"
#include "platform/instruments.h"
#include "platform/last_unkey.h"
#include "platform/quit_signals.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "platform/small_files.h"
#include "version.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLCDNumber>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTimer>
#include <clocale>
#include <stdexcept>

using platform::connectGuarded;

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    buildWindow();
    createTimers();
    createPorts();
    wireHandlers();
    wireMenuSettingsHandlers();
    wireFunctionKeysAndSliders();
    wirePanelKeys();
    wireMemoryHandlers();
    wireLogBookHandlers();
    wireQsoEntryHandlers();
    wireCallLookupHandlers();
    wirePotaHandlers();
    wireFrequencyKeys();
    wireMapHandlers();
    wireTuningKeysAndWheel();
    loadApiKeyTable();
    // Timers that run from the window's creation.
    PwrUpTimer->start();
    TimeSyncIntvlTimer->start();
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::createTimers() {
    auto make = [this](int interval, bool precise) {
        auto* t = new QTimer(this);
        t->setInterval(interval);
        // Short intervals drive the radio's pacing; coarse timers could stretch them.
        if (precise) t->setTimerType(Qt::PreciseTimer);
        return t;
    };
    PwrUpTimer = make(100, false);
    UpdateRadioStatus_Timer = make(1000, true);
    CatPollTimer = make(500, false);
    UpDnTimer = make(50, false);
    LedTimer = make(250, false);
    TimeSyncIntvlTimer = make(1000, false);
    SdrPollTimer = make(150, false);
    MemWrTimer = make(150, false);
    CwBeaconTimer = make(60000, false);
}

void TForm1::createPorts() {
    auto& make = platform::services().makeSerialPort;
    SerComm = make(this);
    ExtSerComm = make(this);
    GpsSerComm = make(this);
    SdrSerComm = make(this);
    // The GPS receiver keeps the line settings the system has for it.
    GpsSerComm->setApplyLineSettings(false);
    // What a last "TX0;" needs when the program ends where the close cannot run.
    platform::RadioLinkState& link = platform::radioLinkState();
    SerComm->publishDescriptor(&link.radio);
    ExtSerComm->publishDescriptor(&link.ext);
    SdrSerComm->publishDescriptor(&link.sdr);
    DeviceWatcher = new platform::DeviceWatcher(this);
}

void TForm1::wireHandlers() {
    // Ports
    connectGuarded(SerComm, &platform::SerialPort::opened, this, [this] { SerCommOpen(); });
    connectGuarded(SerComm, &platform::SerialPort::closed, this, [this] { SerCommClose(); });
    connectGuarded(SerComm, &platform::SerialPort::lineError, this, [this] { SerCommError(); });
    connectGuarded(SerComm, &platform::SerialPort::rxChar, this, [this] { SerCommRxChar(); });
    connectGuarded(ExtSerComm, &platform::SerialPort::opened, this, [this] { ExtSerCommOpen(); });
    connectGuarded(ExtSerComm, &platform::SerialPort::closed, this, [this] { ExtSerCommClose(); });
    connectGuarded(ExtSerComm, &platform::SerialPort::rxChar, this, [this] { ExtSerCommRxChar(); });
    connectGuarded(GpsSerComm, &platform::SerialPort::opened, this, [this] { GpsSerCommOpen(); });
    connectGuarded(GpsSerComm, &platform::SerialPort::closed, this, [this] { GpsSerCommClose(); });
    connectGuarded(GpsSerComm, &platform::SerialPort::rxChar, this, [this] { GpsSerCommRxChar(); });
    connectGuarded(SdrSerComm, &platform::SerialPort::opened, this, [this] { SdrSerCommOpen(); });
    connectGuarded(SdrSerComm, &platform::SerialPort::closed, this, [this] { SdrSerCommClose(); });
    connectGuarded(SdrSerComm, &platform::SerialPort::rxChar, this, [this] { SdrSerCommRxChar(); });
    for (auto* port : {SerComm, ExtSerComm, GpsSerComm, SdrSerComm}) {
        connect(port, &platform::SerialPort::deviceLost, DeviceWatcher, &platform::DeviceWatcher::reportLost);
        connect(port, &platform::SerialPort::opened, DeviceWatcher,
                [this, port] { DeviceWatcher->notePresent(port->portName()); });
    }
    // One removal reaches every port's unplug handler; only the radio's acts on it.
    connectGuarded(DeviceWatcher, &platform::DeviceWatcher::removed, this,
                   [this](const QString& name) { SerCommUSBDeviceUnplug(name); });
    connectGuarded(DeviceWatcher, &platform::DeviceWatcher::arrived, this,
                   [this](const QString& name) { GpsSerCommUSBDevicePlugin(name); });

    // Port controls
    connectGuarded(SerialComPortCombo, &platform::PortNameCombo::portChosen, this, [this] { SerialComPortComboChange(); });
    connectGuarded(ExtCatSerPortCombo, &platform::PortNameCombo::portChosen, this, [this] { ExtCatSerPortComboChange(); });
    connectGuarded(GpsSerPortCombo, &platform::PortNameCombo::portChosen, this, [this] { GpsSerPortComboChange(); });
    connectGuarded(SdrCatSerPortCombo, &platform::PortNameCombo::portChosen, this, [this] { SdrCatSerPortComboChange(); });
    for (auto* combo : {SerialComPortCombo, ExtCatSerPortCombo, GpsSerPortCombo, SdrCatSerPortCombo})
        connectGuarded(combo, &platform::PortNameCombo::aboutToDropDown, this,
                       [this, combo] {
                           if (combo == SerialComPortCombo) SerialComPortComboDropDown();
                           else if (combo == GpsSerPortCombo) GpsSerPortComboDropDown();
                           else if (combo == ExtCatSerPortCombo) ExtCatSerPortComboDropDown();
                           else if (combo == SdrCatSerPortCombo) SdrCatSerPortComboDropDown();
                           else combo->setPortList(platform::presentSerialPorts());
                       });
    connectGuarded(BaudRateCombo, &QComboBox::activated, this, [this] { BaudRateComboChange(); });
    connectGuarded(ExtSerBaudRateCombo, &QComboBox::activated, this, [this] { ExtSerBaudRateComboChange(); });
    connectGuarded(GpsSerBaudRateCombo, &QComboBox::activated, this, [this] { GpsSerBaudRateComboChange(); });
    connectGuarded(SdrSerBaudRateCombo, &QComboBox::activated, this, [this] { SdrSerBaudRateComboChange(); });
    connectGuarded(SerialResetButton, &QPushButton::clicked, this, [this] { SerialResetButtonClick(); });
    connectGuarded(ExtSerResetButton, &QPushButton::clicked, this, [this] { ExtSerResetButtonClick(); });
    connectGuarded(GpsSerResetButton, &QPushButton::clicked, this, [this] { GpsSerResetButtonClick(); });
    connectGuarded(SdrSerResetButton, &QPushButton::clicked, this, [this] { SdrSerResetButtonClick(); });
    connectGuarded(SyncIntervalEdit, &QLineEdit::textChanged, this, [this] { SyncIntervalEditChange(); });

    // Timers
    connectGuarded(PwrUpTimer, &QTimer::timeout, this, [this] { PwrUpTimerTimer(); });
    connectGuarded(UpdateRadioStatus_Timer, &QTimer::timeout, this, [this] { UpdateRadioStatus_TimerTimer(); });
    connectGuarded(CatPollTimer, &QTimer::timeout, this, [this] { CatPollTimerTimer(); });
    connectGuarded(LedTimer, &QTimer::timeout, this, [this] { LedTimerTimer(); });
    connectGuarded(TimeSyncIntvlTimer, &QTimer::timeout, this, [this] { TimeSyncIntvlTimerTimer(); });
    connectGuarded(SdrPollTimer, &QTimer::timeout, this, [this] { SdrPollTimerTimer(); });
    connectGuarded(PwrButton, &QPushButton::clicked, this, [this] { PwrButtonClick(); });

    connectGuarded(ClrMemoButton, &QPushButton::clicked, this, [this] { ClrMemoButtonClick(); });
    connectGuarded(SaveLogButton, &QPushButton::clicked, this, [this] { SaveLogButtonClick(); });
    connectGuarded(cbxVclStyles, &QComboBox::activated, this, [this] { cbxVclStylesChange(); });

    // Free-form command: Enter in the field presses "Send", the tab's default button.
    connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connectGuarded(LabeledEdit1, &QLineEdit::returnPressed, this, [this] { Button1Click(); });
    connectGuarded(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TForm1::loadApiKeyTable() {
    const ServiceAPIKeys& services = serviceApiKeys();
    const int n = services.ServiceCount();
    MapServiceCombo->clear();
    KeyGrid->setColumnCount(2);
    KeyGrid->setRowCount(n + 1);
    auto setCell = [this](int col, int row, const QString& text) {
        KeyGrid->setItem(row, col, new QTableWidgetItem(text));
    };
    setCell(0, 0, QStringLiteral("Service"));
    setCell(1, 0, QStringLiteral("Api Key"));
    for (int id = 0; id < n; ++id) {
        const QString name = services.ServiceNameById(quint8(id));
        MapServiceCombo->addItem(name);
        setCell(0, id + 1, name);
        setCell(1, id + 1, QString());
    }

    auto readKeys = [](const QString& path, int maxLines) {
        // A key table is a few lines; a huge file is refused rather than read into the window.
        const platform::SmallFile f = platform::readSmallFile(path);
        if (!f.ok()) throw platform::CsvError(f.error.toStdString());
        if (f.bytes.isEmpty()) throw platform::CsvError("File is empty");
        return platform::readGridCsv(f.bytes, maxLines);
    };
    // A fresh installation has neither key file: the nine services with empty keys are its
    // normal first state, and nothing is said. A file that is there but cannot be read is
    // reported (an empty one was never anybody's keys). Either way the map still works with
    // the free services, so the start-up goes on with the names alone.
    auto holdsSomething = [](const QString& path) {
        const QFileInfo info(path);
        // A FIFO or a device has no size, but it is not the empty file of a first run.
        return info.exists() && (!info.isFile() || info.size() > 0);
    };
    auto reportUnreadable = [this](const QString& path, const std::exception& e) {
        WriteTrafficLogLine(LogSys, LogWarning,
                            QStringLiteral("Map API keys: %1 could not be read: %2")
                                .arg(QFileInfo(path).absoluteFilePath(), QString::fromLocal8Bit(e.what())));
    };
    const QString userKeys = platform::dataFolderPath() + QStringLiteral("/API_Key");
    const QString defaultKeys = QStringLiteral("API_Key_default");
    try {
        platform::loadRowsIntoGrid(KeyGrid, readKeys(userKeys, 10));
    } catch (const std::exception& e) {
        // An existing file that cannot be read is not replaced at close.
        m_apiKeyFileUnreadable = holdsSomething(userKeys);
        if (m_apiKeyFileUnreadable) reportUnreadable(userKeys, e);
        try {
            platform::loadRowsIntoGrid(KeyGrid, readKeys(defaultKeys, -1));
        } catch (const std::exception& fallbackError) {
            if (holdsSomething(defaultKeys)) reportUnreadable(defaultKeys, fallbackError);
        }
    }
    QFont bold = KeyGrid->font();
    bold.setBold(true);
    for (int c = 0; c < KeyGrid->columnCount(); ++c)
        if (auto* item = KeyGrid->item(0, c)) item->setFont(bold);
    KeyGrid->resizeColumnToContents(0);
    KeyGrid->resizeColumnToContents(1);
    MapServiceCombo->setCurrentIndex(6);
}

void TForm1::FormCreate() {
    // Frequencies and positions are read and written with a point, whatever the user's locale.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");

    setRadioControlsVisible(false);
    MeterValEdit->setVisible(false);
    MeterSelCombo->setVisible(false);
    CatPollTimer->setInterval(100);
    ResetMeters();
    for (QLineEdit* e : {AF_GainEdit, RF_GainEdit, RF_PwrLvlEdit, PrcLvlEdit, MicGainEdit, SQ_LvlEdit, MonLvlEdit,
                         KyrPitchEdit, KyrSpdEdit})
        e->setText(QStringLiteral("0"));
    LogVersionBanner();
    ProgramFolder = platform::executableFolder();
    FillStyleList();
    InitMemoryGrid();
    InitLogGrid();
    // A damaged log book must not take the radio away: it stays untouched (read-only for
    // this run) and the start-up goes on. It is said once the WSJT-X listener runs, so that
    // contacts sent while its box is open still reach WSJT.log.
    const std::optional<QString> logBookFailure = platform::failureOf([this] {
        LoadLogBookFile();  // also makes the data folder the other files rely on
    });
    // A quit signal stops the start-up at its next step; the close then saves only what was
    // loaded.
    if (!platform::quitRequested()) {
        // Before the settings start the WSJT-X listener: a contact that arrives in a message
        // box of the start-up (a port that cannot be opened) goes into the file as loaded,
        // and the load never replaces it.
        try {
            LoadWsjtLogFile();
        } catch (const std::exception& e) {
            // Contacts still reach the log book; the radio must not be taken away for this.
            WriteTrafficLogLine(LogSys, LogWarning, QString::fromLocal8Bit(e.what()));
        }
        // Opens the stored ports: the radio's power-on commands are the first bytes it gets,
        // before the message loop runs.
        LoadSettings();
    }
    // Both files that could not be read are said in one box.
    QStringList unreadable;
    if (logBookFailure) unreadable << *logBookFailure;
    if (!m_wsjtLogLoadFailure.isEmpty()) unreadable << m_wsjtLogLoadFailure;
    if (!unreadable.isEmpty()) reportSaveFailure(unreadable.join(QStringLiteral("\n\n")));
    if (platform::quitRequested()) return;
    setupKeyerMemoryGrid();
    SelectDefaultMapService();
    CentreMapOnStation();
    SetupWsjtxMulticast();
}

void TForm1::setRadioControlsVisible(bool visible) {
    for (QWidget* w : std::initializer_list<QWidget*>{PwrButton, VoxButton, TnrButton, TuneButton, TransmitOnButton,
                                                      OperModeGrp, GroupBox2})
        w->setVisible(visible);
    OperModeGrp->setFixedWidth(515);
}

void TForm1::setupKeyerMemoryGrid() {
    CwKeyerMemGrid->setColumnWidth(0, 350);
    CwKeyerMemGrid->setColumnWidth(1, 35);
    CwKeyerMemGrid->setColumnWidth(2, 35);
    for (int row = 1; row <= 5; ++row) {
        const std::pair<int, const char*> buttons[] = {{1, "Save"}, {2, "PLAY"}};
        for (const auto& [col, caption] : buttons) {
            auto* b = new QPushButton(QString::fromLatin1(caption));
            b->setFixedSize(30, 20);
            QFont f = b->font();
            f.setPointSizeF(7);
            b->setFont(f);
            b->setObjectName(QStringLiteral("KeyerMem%1_%2").arg(caption).arg(row));
            CwKeyerMemGrid->setCellWidget(row, col, b);
        }
    }
    wireKeyerMemoryButtons();
}

void TForm1::ResetMeters() {
    for (platform::BarMeter* m : {COMP_Meter, ALC_Meter, PO_Meter, IDD_Meter}) m->setPosition(0);
    for (QLCDNumber* d : {CompDigitGrp, AlcDigitGrp, PwrDigitGrp, DrainDigitGrp}) d->display(0);
    // The supply gauge rests at 10 V and the SWR gauge at 1, not at zero.
    VDD_Gauge->setValue(10.0);
    VrLevelBar1->setPosition(0);
    SWR_Gauge->setValue(1.0);
}

void TForm1::LogVersionBanner() {
    SetMainCaption();
    WriteTrafficLogLine(LogSys, LogInfo, QStringLiteral("VEXO Control Application"));
    WriteTrafficLogLine(LogSys, LogInfo,
                        QStringLiteral("APP VERSION: %1.%2.%3.%4")
                            .arg(VEXO_VERSION_MAJOR)
                            .arg(VEXO_VERSION_MINOR)
                            .arg(VEXO_VERSION_PATCH)
                            .arg(VEXO_VERSION_TWEAK));
    WriteTrafficLogLine(LogSys, LogInfo, QStringLiteral("PROD VERSION: ") + QStringLiteral(VEXO_PRODUCT_VERSION));
    WriteTrafficLogLine(LogSys, LogInfo, QString(40, QLatin1Char('-')));
}

void TForm1::SetMainCaption() {
    setWindowTitle(QStringLiteral("VEXO Control") + QStringLiteral(" - v") + QStringLiteral(VEXO_PRODUCT_VERSION));
}

void TForm1::FillStyleList() {
    cbxVclStyles->addItems(QStyleFactory::keys());
    const QString active = QApplication::style()->name();
    for (int i = 0; i < cbxVclStyles->count(); ++i)
        if (cbxVclStyles->itemText(i).compare(active, Qt::CaseInsensitive) == 0) cbxVclStyles->setCurrentIndex(i);
}

void TForm1::cbxVclStylesChange() {
    // The first entry cannot be chosen from the list, only restored from the settings.
    if (cbxVclStyles->currentIndex() == 0) return;
    if (!QApplication::setStyle(cbxVclStyles->currentText()))
        throw std::runtime_error(("Style '" + cbxVclStyles->currentText() + "' not found").toStdString());
}

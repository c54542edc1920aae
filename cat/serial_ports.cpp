// Opening, closing and losing the four serial ports; the radio port's own handlers.
#include "app/form1.h"
#include "app/globals.h"
#include "cat/traffic_log.h"
#include "platform/device_watcher.h"
#include "platform/serial_port.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

void TForm1::openPort(platform::SerialPort* port, platform::PortNameCombo* nameCombo, QComboBox* baudCombo,
                      bool dtrRts, const QString& failureLine) {
    const QString name = nameCombo->currentText();
    port->setPortName(name);
    port->setBaudIndex(baudCombo->currentIndex());
    port->setDtrRtsEnabled(dtrRts);
    try {
        port->open();  // raises the port's open handler before it returns
    } catch (const platform::PortError& e) {
        // The system's reason (missing, busy, no permission) tells the user what to mend.
        const QString why = QString::fromLocal8Bit(e.what());
        WriteTrafficLogLine(LogSys, LogInfo, failureLine + QLatin1Char(' ') + why);
        platform::services().dialogs->showMessage(QStringLiteral("Port not available - Unable to open port\n") + why);
    }
    // A stored port kept from the start is let go once it opens (its state rules from then
    // on) or the user picks another one.
    if (port->isOpen() || name != m_keptPortNames.value(port)) m_keptPortNames.remove(port);
}

void TForm1::OpenRadioPort() {
    openPort(SerComm, SerialComPortCombo, BaudRateCombo, FlowCtrlCheckBox->isChecked(),
             QStringLiteral("Unable to open Yaesu COM port"));
}

void TForm1::OpenGpsPort() {
    openPort(GpsSerComm, GpsSerPortCombo, GpsSerBaudRateCombo, false, QStringLiteral("Unable to open GPS COM port"));
}

void TForm1::OpenExtPort() {
    openPort(ExtSerComm, ExtCatSerPortCombo, ExtSerBaudRateCombo, false,
             QStringLiteral("Unable to open EXT SER (WSJT-x) COM port"));
}

void TForm1::OpenSdrPort() {
    openPort(SdrSerComm, SdrCatSerPortCombo, SdrSerBaudRateCombo, false, QStringLiteral("Unable to open SDR COM port"));
}

void TForm1::SerialComPortComboDropDown() {
    SerialComPortCombo->setPortList(platform::presentSerialPorts());
}

void TForm1::SerialComPortComboChange() { OpenRadioPort(); }

void TForm1::BaudRateComboChange() { SerComm->setBaudIndex(BaudRateCombo->currentIndex()); }

void TForm1::SerialResetButtonClick() {
    FailSafeUnkey();
    platform::sleepMs(500);
    SerComm->close();
}

void TForm1::SerCommOpen() {
    const QString name = SerComm->portName();
    StatusBar1->setPanelText(0, QStringLiteral("YAESU: ") + name + QStringLiteral(" Active"));
    SerialResetButton->setEnabled(true);
    SerialComPortCombo->setEnabled(false);
    BaudRateCombo->setEnabled(false);
    FlowCtrlCheckBox->setEnabled(false);
    SerComm->purge();
    // Half a reply left over from before a close would corrupt the first reply now.
    RadioRxBuffer.clear();
    setRadioControlsVisible(true);
    WriteTrafficLogLine(LogSys, LogInfo, QStringLiteral("Yaesu: ") + name + QStringLiteral(" opened."));
    PowerOnRadio();
    // Set after the power-on commands, so the first reply can only clear AwaitingFirstReply
    // once this handler has returned.
    RadioModelId = 0;
    ConfiguredModelId = 0;
    StatusSweepPending = true;
    AwaitingFirstReply = true;
    wakePowerUpWatch();
}

void TForm1::SerCommClose() {
    StatusBar1->setPanelText(0, QStringLiteral("Yaesu:  Inactive"));
    SerialResetButton->setEnabled(false);
    SerialComPortCombo->setEnabled(true);
    BaudRateCombo->setEnabled(true);
    FlowCtrlCheckBox->setEnabled(true);
    StatusSweepPending = false;
    AwaitingFirstReply = false;
    setRadioControlsVisible(false);
    ResetMeters();
    WriteTrafficLogLine(LogSys, LogInfo, QStringLiteral("Yaesu: ") + SerComm->portName() + QStringLiteral(" closed."));
}

void TForm1::SerCommError() { SerComm->purge(); }

void TForm1::FailSafeUnkey() {
    SendCatCommand(QStringLiteral("TX0;"));
    // Written even when the radio port is closed and nothing could be sent.
    logFailSafeUnkey();
}

void TForm1::logFailSafeUnkey() { WriteTrafficLogLine(LogSys, LogWarning, QStringLiteral("Fail safe:  Unkey TX")); }

void TForm1::SerCommUSBDeviceUnplug(const QString& port) {
    WriteTrafficLogLine(LogSys, LogInfo, port + QStringLiteral(" unplugged!"));
    ClosePortByDeviceName(port);
}

void TForm1::GpsSerCommUSBDevicePlugin(const QString& port) {
    WriteTrafficLogLine(LogSys, LogInfo, port + QStringLiteral(" plugged in!"));
}

void TForm1::ClosePortByDeviceName(const QString& port) {
    // Only an open port is closed: a closed twin that failed to open on the same name must
    // not shield the open one from the removal.
    for (platform::SerialPort* p : {SerComm, ExtSerComm, GpsSerComm, SdrSerComm}) {
        if (p->isOpen() && p->portName() == port) {
            // A radio switched off takes its USB port with it: its setting is kept for the
            // next start, as for a port that could not be opened at start.
            m_keptPortNames.insert(p, port);
            p->close();
            return;
        }
    }
}

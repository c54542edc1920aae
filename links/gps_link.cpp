// The GPS receiver: NMEA sentences cut from its port, the time of day from GGA and the
// station's position and locator from RMC. Nothing is ever written to this port.
#include "app/form1.h"
#include "cat/traffic_log.h"
#include "logbook/locator.h"
#include "platform/device_watcher.h"
#include "platform/map_view.h"
#include "platform/serial_port.h"
#include "platform/services.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

const QString kUnknownLocator = QStringLiteral("Unknown");

// A sentence as the traffic log and the time label show it. Its closing CR would end the
// line there and leave an empty one after every sentence.
QString shown(const QByteArray& sentence) {
    return QString::fromLatin1(sentence.endsWith('\r') ? sentence.chopped(1) : sentence);
}

// "%.15g" of a single-precision value, so the log shows the value the program holds.
QString fullPrecision(float v) { return QString::number(static_cast<double>(v), 'g', 15); }

}  // namespace

void TForm1::GpsSerPortComboDropDown() { GpsSerPortCombo->setPortList(platform::presentSerialPorts()); }

void TForm1::GpsSerBaudRateComboChange() { GpsSerComm->setBaudIndex(GpsSerBaudRateCombo->currentIndex()); }

void TForm1::GpsSerCommRxChar() {
    if (GpsRxBuffer.append(GpsSerComm->readAll()))
        WriteTrafficLogLine(LogSys, LogWarning,
                            QStringLiteral("GPS receive buffer overflow: bytes without CR LF dropped"));
    while (auto line = GpsRxBuffer.takeLine()) {
        if (nmea::isSentence(*line)) DispatchNmeaSentence(*line);
    }
}

void TForm1::DispatchNmeaSentence(const QByteArray& sentence) {
    // One noisy sentence must not set the clocks or the station's locator.
    if (!nmea::checksumOk(sentence)) {
        WriteTrafficLogLine(LogGps, LogWarning, QStringLiteral("Bad checksum, sentence dropped: ") + shown(sentence));
        return;
    }
    const QByteArray type = sentence.mid(3, 3);
    if (type == "GGA") ProcessGGA_Sentence(sentence);
    else if (type == "RMC") ProcessGPRMC_Sentence(sentence);
    WriteTrafficLogLine(LogGps, LogReceived, shown(sentence));
}

void TForm1::ProcessGGA_Sentence(const QByteArray& sentence) {
    QString text;
    const auto time = nmea::ggaTime(sentence);
    // An empty or garbled time field reads as no lock, and so does the time of a receiver
    // without a fix: while it searches it counts from its own guess, often hours off, and a
    // clock set from that is worse than none.
    if (time && nmea::ggaHasFix(sentence)) {
        text = nmea::gpsTimeText(*time);
        const QDateTime utc = nmea::gpsDateTime(*time, platform::nowUtc());
        SyncPcClock(utc, text);
        SyncRadioClock(utc);
        GpsLED->setColor(platform::colors::Lime);
    } else {
        text = (time ? nmea::gpsTimeText(*time) : QStringLiteral("GPS: 00:00:00.000")) + QStringLiteral(" UNLOCKED.") +
               shown(sentence);
        WriteTrafficLogLine(LogSys, LogInfo, text);
        GpsLED->setColor(platform::colors::Red);
    }
    // The next tick, and with it the clock labels, follows the GPS second.
    TimeSyncIntvlTimer->stop();
    TimeSyncIntvlTimer->setInterval(1);
    TimeSyncIntvlTimer->start();
    GpsTimeLabel->setText(text);
    LedTimer->start();
}

void TForm1::LedTimerTimer() {
    LedTimer->stop();
    GpsLED->setColor(platform::colors::White);
}

void TForm1::ProcessGPRMC_Sentence(const QByteArray& sentence) {
    using Kind = nmea::RmcReading::Kind;
    const nmea::RmcReading rmc = nmea::readRmc(nmea::fields(sentence));
    QString locator = kUnknownLocator;
    float latitude = 0, longitude = 0;
    if (rmc.kind == Kind::Position) {
        latitude = rmc.position.latitude;
        longitude = rmc.position.longitude;
        locator = LatLonToGridLocator(longitude, latitude);
    }
    // A cut or garbled sentence says nothing about where the station is, not even that the
    // fix was lost: the position, both locators, the grid label and the map stay as the last
    // good sentence left them. "ERROR" in particular must never reach the log book's own
    // locator, which every later contact and the settings keep.
    if (rmc.kind == Kind::Unusable || locator == QLatin1String("ERROR")) {
        if (!rmc.badField.isNull()) {
            WriteTrafficLogLine(LogSys, LogInfo, QStringLiteral("GxRMC: failed float: ") + rmc.badField);
            LogHexDump(sentence);
        }
        return;
    }
    if (rmc.kind == Kind::Position) {
        MyLatitudeEdit->setText(QString::asprintf("%4.6f", static_cast<double>(latitude)));
        MyLongitudeEdit->setText(QString::asprintf("%5.6f", static_cast<double>(longitude)));
        GridLabel->setText(locator);
        LogbookGridEdit->setText(locator);
    } else {
        GridLabel->setText(QStringLiteral("UNK"));
    }
    if (locator != MyGridEdit->text()) {
        WriteTrafficLogLine(LogGps, LogWarning, QStringLiteral("MSG: ") + shown(sentence));
        MyGridEdit->setText(locator);
        GridLabel->setText(locator);
        if (locator != kUnknownLocator) LogbookGridEdit->setText(locator);
        WriteTrafficLogLine(LogGps, LogInfo,
                            QStringLiteral("ProcessGPRMC_Sentence: ") + fullPrecision(latitude) + QStringLiteral(", ") +
                                fullPrecision(longitude) + QStringLiteral("  |  ") + locator);
        // A lost fix has no position: the map's home stays at the last fix (or My Grid), not
        // at 0 N 0 E where the next "Clear Plots" would put the station's marker.
        if (rmc.kind == Kind::Position) TMSFNCMaps1->setDefaultPosition({latitude, longitude});
    }
}

void TForm1::LogHexDump(const QByteArray& text) { WriteTrafficLogLine(LogSys, LogInfo, nmea::hexDump(text)); }

// The PC's clock and the radio's clock set from the GPS time, and the clock labels.
#include "app/form1.h"
#include "app/globals.h"
#include "cat/traffic_log.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "radio/model_layout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

QString clockText(const char* tag, int hour, int minute, int second, int msec) {
    return QString::asprintf("%s %02d:%02d:%02d.%03d\n", tag, hour, minute, second, msec);
}

QString clockText(const char* tag, const QTime& t) { return clockText(tag, t.hour(), t.minute(), t.second(), t.msec()); }

}  // namespace

void TForm1::SyncPcClock(const QDateTime& utc, const QString& gpsText) {
    if (!SyncTimeCheckBox->isChecked()) return;
    const QString failure = platform::services().clockSetter->setUtc(utc);
    if (failure.isEmpty()) {
        WriteTrafficLogLine(LogSys, LogInfo, gpsText + QStringLiteral("  -  SYS CLOCK Synced to GPS Time."));
        StatusBar1->setPanelText(4, QStringLiteral("Last Sync:  ") + gpsText);
    } else {
        WriteTrafficLogLine(LogSys, LogInfo, QStringLiteral("Failed GPS to PC Sync - Need Admin privilege"));
        StatusBar1->setPanelText(4, QStringLiteral("Last Sync:  ") + gpsText + QStringLiteral(" - NEED ADMIN PRIV"));
        // Missing rights are the usual cause, but never the only possible one.
        WriteTrafficLogLine(LogSys, LogWarning, QStringLiteral("System clock not set: ") + failure);
    }
    // The next attempt waits for the next arming, whatever the result.
    SyncTimeCheckBox->setChecked(false);
}

void TForm1::SyncRadioClock(const QDateTime& utc) {
    const QTime t = utc.time();
    if (!modelLayout(RadioModelId).takesDateAndTime || t.minute() != 15 || t.second() != 0) return;
    const QDate d = utc.date();
    const QString date = QString::asprintf("DT0%04d%02d%02d;", d.year(), d.month(), d.day());
    SendCatCommand(date);
    WriteTrafficLogLine(LogSys, LogInfo, QStringLiteral("Yaesu Radio Date Sync: ") + date);
    const QString time = QString::asprintf("DT1%02d%02d%02d;", t.hour(), t.minute(), t.second());
    SendCatCommand(time);
    WriteTrafficLogLine(LogSys, LogInfo, QStringLiteral("Yaesu Radio Time Sync: ") + time);
}

void TForm1::TimeSyncIntvlTimerTimer() {
    const int interval = ParseIntField(SyncIntervalEdit->text());
    if (GpsSerComm->isOpen()) {
        const int ticks = GpsSyncTickCount++;
        if (ticks >= interval) {
            GpsSyncTickCount = 0;
            ++GpsSyncCount;
            SyncTimeCheckBox->setChecked(true);
            StatusBar1->setPanelText(5, QStringLiteral("Sync Count:  ") + QString::number(GpsSyncCount));
        }
    }
    // Setting an interval restarts the timer, so only a tick that follows a GPS sentence's
    // 1 ms restart sets it; the others leave the running timer alone.
    if (TimeSyncIntvlTimer->interval() != 999) TimeSyncIntvlTimer->setInterval(999);
    UpdateClockLabels();
}

void TForm1::UpdateClockLabels() {
    const QDateTime utc = platform::nowUtc().toUTC();
    UtcTimeLabel->setText(clockText("UTC:", utc.time()));
    LclTimeLabel->setText(clockText("LCL:", utc.toLocalTime().time()));
}

void TForm1::fitClockLabels() {
    // The labels get a new text every second. A label whose size may change makes the whole
    // window lay itself out again at every new text; sized once for the widest time they can
    // show (whatever the font's digits), they only repaint.
    const std::pair<QLabel*, const char*> labels[] = {{UtcTimeLabel, "UTC:"}, {LclTimeLabel, "LCL:"}};
    for (const auto& [label, tag] : labels) {
        const QString design = label->text();
        QSize size = label->sizeHint();
        for (int d = 0; d <= 9; ++d) {
            label->setText(clockText(tag, 11 * d, 11 * d, 11 * d, 111 * d));
            size = size.expandedTo(label->sizeHint());
        }
        label->setText(design);
        label->setFixedSize(size);
    }
}

void TForm1::SyncIntervalEditChange() {
    // The clock is not re-synchronised more often than every ten minutes; even a field
    // cleared to type a new number holds 600 meanwhile.
    if (ParseIntField(SyncIntervalEdit->text()) <= 599) SyncIntervalEdit->setText(QStringLiteral("600"));
}

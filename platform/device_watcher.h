#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QFileSystemWatcher>
#include <QTimer>

namespace platform {

// Tells when a serial device goes away or arrives. Two sources feed it: a periodic scan of
// the system's port list, and the ports themselves (a pseudo-terminal never shows in the
// list, but its port sees its far end vanish). A removal is reported once per device, even
// when both sources notice it, until the device is present again.
class DeviceWatcher : public QObject {
    Q_OBJECT
public:
    explicit DeviceWatcher(QObject* parent = nullptr);

    // Starts watching (not in tests, which have no real devices). Where the system's device
    // folder can be watched, a scan runs only when it changes; elsewhere every intervalMs.
    void startScanning(int intervalMs = 1000);
    // A port noticed that its device is gone.
    void reportLost(const QString& name);
    // A port opened on this name: the device is present.
    void notePresent(const QString& name);
    // The scan's work; public so tests can drive it with a list of their own.
    void compareWith(const QSet<QString>& present);

signals:
    void removed(const QString& name);
    void arrived(const QString& name);

private:
    void scan();

    QTimer m_timer;
    QFileSystemWatcher m_devFolder;
    QSet<QString> m_known;
    QSet<QString> m_reportedGone;
    bool m_firstScan = true;
};

// The names of the serial ports present on the system (device paths), sorted as text.
QStringList presentSerialPorts();

}  // namespace platform

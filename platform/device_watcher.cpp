#include "platform/device_watcher.h"

#include <QSerialPortInfo>
#include <algorithm>

namespace platform {

QStringList presentSerialPorts() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString name = info.systemLocation();
        if (!names.contains(name)) names << name;
    }
    std::sort(names.begin(), names.end());
    return names;
}

DeviceWatcher::DeviceWatcher(QObject* parent) : QObject(parent) {
    connect(&m_timer, &QTimer::timeout, this, &DeviceWatcher::scan);
}

void DeviceWatcher::startScanning(int intervalMs) {
    // Listing the ports walks the system's device tree: done once a second it costs more
    // than the whole CAT poll. Device nodes appear and vanish in /dev, so a change there is
    // the cue; the scan waits a moment for the node's attributes to settle.
    if (m_devFolder.addPath(QStringLiteral("/dev"))) {
        m_timer.setSingleShot(true);
        m_timer.setInterval(300);
        connect(&m_devFolder, &QFileSystemWatcher::directoryChanged, &m_timer, qOverload<>(&QTimer::start));
    } else {
        m_timer.start(intervalMs);
    }
    scan();
}

void DeviceWatcher::scan() {
    const QStringList names = presentSerialPorts();
    compareWith(QSet<QString>(names.begin(), names.end()));
}

void DeviceWatcher::compareWith(const QSet<QString>& present) {
    if (m_firstScan) {
        // What is there at start was not plugged in.
        m_firstScan = false;
        m_known = present;
        return;
    }
    for (const QString& name : m_known)
        if (!present.contains(name)) reportLost(name);
    for (const QString& name : present) {
        if (!m_known.contains(name)) {
            m_reportedGone.remove(name);
            emit arrived(name);
        }
    }
    m_known = present;
}

void DeviceWatcher::reportLost(const QString& name) {
    if (m_reportedGone.contains(name)) return;
    m_reportedGone.insert(name);
    emit removed(name);
}

void DeviceWatcher::notePresent(const QString& name) { m_reportedGone.remove(name); }

}  // namespace platform

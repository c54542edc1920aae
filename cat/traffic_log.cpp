#include "cat/traffic_log.h"

namespace trafficlog {

QString tag(int source) {
    switch (source) {
    case LogRadio: return QStringLiteral("RADIO");
    case LogExt: return QStringLiteral("EXT ");
    case LogGps: return QStringLiteral("GPS ");
    case LogSdr: return QStringLiteral("SDR ");
    case LogSys: return QStringLiteral("SYS ");
    default: return QStringLiteral("UNK ");
    }
}

QString arrow(int kind) {
    switch (kind) {
    case LogSent: return QStringLiteral(" -> ");
    case LogReceived: return QStringLiteral(" <- ");
    case LogInfo: return QStringLiteral(" -- ");
    case LogWarning: return QStringLiteral(" ** ");
    default: return QStringLiteral(" ?? ");
    }
}

bool isPortSource(int source) { return source >= LogRadio && source <= LogSdr; }

QString timeStamp(const QDateTime& utc) {
    const QDateTime t = utc.toUTC();
    const QDate d = t.date();
    const QTime h = t.time();
    return QString::asprintf("%04d%02d%02d_%02d:%02d:%02d.%03d Z ", d.year(), d.month(), d.day(), h.hour(),
                             h.minute(), h.second(), h.msec());
}

QString formatLine(const QDateTime& utc, int source, int kind, const QString& text) {
    return timeStamp(utc) + QStringLiteral(" VEXO ") + arrow(kind) + tag(source) + QStringLiteral(" | ") + text;
}

QString saveFileName(const QDateTime& utc) {
    const QDateTime t = utc.toUTC();
    const QDate d = t.date();
    const QTime h = t.time();
    return QString::asprintf("traffic-%04d%02d%02d-%02d%02d%02d.txt", d.year(), d.month(), d.day(), h.hour(),
                             h.minute(), h.second());
}

}  // namespace trafficlog

#pragma once

#include <QDateTime>
#include <QString>

// Who a traffic-log line is about, and what happened.
enum LogSource { LogRadio = 0, LogExt = 1, LogGps = 2, LogSdr = 3, LogSys = 4 };
enum LogKind { LogSent = 0, LogReceived = 1, LogInfo = 2, LogWarning = 3 };

namespace trafficlog {

// The window keeps this many of the newest lines: garbled input logging a warning per reply
// must not fill the memory in a long run.
inline constexpr int MaxLines = 50000;

// "RADIO", "EXT ", "GPS ", "SDR ", "SYS ", and "UNK " for anything else.
QString tag(int source);
// " -> ", " <- ", " -- ", " ** ", and " ?? " for anything else.
QString arrow(int kind);
// Lines of the four ports are shown only while that port's logging box is ticked.
bool isPortSource(int source);
// "%04d%02d%02d_%02d:%02d:%02d.%03d Z " of a UTC time.
QString timeStamp(const QDateTime& utc);
// One whole line: time stamp, " VEXO ", arrow, tag, " | ", text.
QString formatLine(const QDateTime& utc, int source, int kind, const QString& text);
// The name "Save Log" proposes: "traffic-YYYYMMDD-HHMMSS.txt" of a UTC time.
QString saveFileName(const QDateTime& utc);

}  // namespace trafficlog

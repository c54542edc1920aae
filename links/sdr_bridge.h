#pragma once

#include "links/cat_rx_buffer.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One thing the bridge does with what the SDR program sent, in the order it must happen.
struct SdrStep {
    enum Kind {
        ToRadio,      // the text goes to the radio
        LogReceived,  // an SDR received line with the program's message
        SysWarning,   // a SYS warning line
        BareLogLine,  // a line of its own in the traffic log, without time or tags
    };
    Kind kind;
    QString text;
    bool operator==(const SdrStep&) const = default;
};

// The bridge between the SDR program's CAT dialect (11-digit frequencies in hertz, one-digit
// modes) and the radio's. It drops repeats of what it last sent, so the SDR program's
// answers to the poll do not re-send the same frequency and mode every cycle; what it
// remembers is kept across closing and reopening the port.
class SDRuno {
public:
    virtual ~SDRuno() = default;

    // The entry point for each message (";" included) of the SDR program; returns what
    // goes to the radio and to the log. radioModelId picks the radio's frequency width. A
    // message holding a byte outside printable ASCII is dropped with a warning.
    QList<SdrStep> HandleSdrCommand(const QString& message, int radioModelId);

    QString SdrLastFa;                         // the last "FA" set command sent to the radio
    QString SdrLastFb;                         // the last "FB" set command sent to the radio
    QString SdrLastMode = QStringLiteral("-1");  // the last mode character received; two
                                               // characters, so no received one equals it
private:
    void ForwardSdrCommand(const QString& message);
    void HandleSdrId(const QString& value);
    void HandleSdrFa(const QString& value);
    void HandleSdrFb(const QString& value);
    void HandleSdrMode(const QString& value);
    void setVfo(QLatin1String command, const QString& value, QString& last);

    QList<SdrStep> m_steps;
    int m_frequencyDigits = 9;
};

// The one bridge of the program.
extern SDRuno SdrBridge;

// The SDR program's bytes as they arrive: appended to the buffer, cut at ";", each message
// handled by the bridge and then logged as received (other bytes than printable ASCII shown
// as "<XX>"). Bytes after the last ";" wait.
QList<SdrStep> bridgeSdrBytes(CatRxBuffer& buffer, SDRuno& bridge, const QByteArray& bytes, int radioModelId);

// The poll of the SDR program: "MD;", then "FA;", then a tick of rest. Returns the text of
// this tick (empty for the rest) and moves the step on.
QString nextSdrPoll(int& step);

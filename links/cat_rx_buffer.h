#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// The bytes a CAT peer (the EXT client, the SDR program) has sent and that are not yet cut
// into ";"-terminated messages. A peer that sends noise without any ";" must not grow it
// without bound, and a fragment left by a peer that went away must not join the next
// peer's first bytes: the owner empties it when its port opens.
class CatRxBuffer {
public:
    // 1 KiB: the longest command a client sends is a few dozen bytes.
    static constexpr qsizetype kLimit = 1024;

    struct Cut {
        QList<QByteArray> messages;  // each with its ";", in the order received
        // The bytes without ";" passed the limit and the oldest were dropped. Reported
        // once per overflow: again only after a message has been cut since.
        bool overflowed = false;
    };

    // Appends the bytes and cuts every complete message off the front; an empty message
    // (a ";" at the front) is dropped. Complete messages are cut before the limit applies,
    // so it only ever trims the unfinished tail, never a message that had arrived whole.
    Cut take(const QByteArray& bytes);
    void clear();
    const QByteArray& pending() const { return m_bytes; }

private:
    QByteArray m_bytes;
    bool m_overflowReported = false;
};

// Printable ASCII, blank to "~": all a CAT command is made of. A CR, LF, NUL or other control
// byte, or a byte above 0x7E, in a peer's message is never passed on, since the radio may
// take what follows it as a command of its own.
bool isPrintableCatText(QStringView text);

// A peer's message as a traffic-log line shows it: printable ASCII as it is, any other byte
// as "<XX>" in hexadecimal, so a CR or LF cannot break the line or pass for another one.
QString catTextForLog(QStringView text);

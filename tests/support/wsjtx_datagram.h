#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

namespace testsupport {

// A Logged ADIF message as WSJT-X sends it: magic, schema, type 12, its id, the record.
inline QByteArray loggedAdifDatagram(const QByteArray& record) {
    QByteArray datagram;
    QDataStream out(&datagram, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out << quint32(0xADBCCBDA) << quint32(2) << quint32(12) << QByteArray("WSJT-X") << record;
    return datagram;
}

}  // namespace testsupport

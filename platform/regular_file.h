#pragma once

#include <QFile>
#include <QString>

namespace platform {

struct FileOpening {
    // Why the file is not open: the system's reason ("Permission denied"), or what the name
    // leads to when that is no regular file. Empty when it is open.
    QString error;
    // Nothing has that name (a link that leads nowhere included).
    bool missing = false;
    bool ok() const { return error.isEmpty(); }
};

// Opens the regular file at `path` (a link is followed) into `file` for reading. Anything
// else there is refused at once without being opened, so that nothing is read from it: a
// FIFO would hold the open until some writer came, a device such as /dev/zero never ends,
// and opening a serial port may raise its control lines. Whatever takes the name between
// the check and the open is opened without waiting on it, and refused in the same way.
FileOpening openRegularFile(QFile& file, const QString& path);

}  // namespace platform

#include "platform/small_files.h"

#include "platform/regular_file.h"

#include <QFile>

namespace platform {

SmallFile readSmallFile(const QString& path) {
    SmallFile result;
    QFile f;
    if (const FileOpening opened = openRegularFile(f, path); !opened.ok()) {
        result.error = QStringLiteral("Cannot open file \"%1\". %2").arg(path, opened.error);
        return result;
    }
    // One byte past the limit tells a file that is too large from one that just fits.
    result.bytes = f.read(MaxSmallFileBytes + 1);
    if (f.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("Cannot read file \"%1\". %2").arg(path, f.errorString());
        result.bytes.clear();
    } else if (result.bytes.size() > MaxSmallFileBytes) {
        result.tooLarge = true;
        result.error = QStringLiteral("File \"%1\" is larger than %2 KB and was not read").arg(path).arg(MaxSmallFileBytes / 1024);
        result.bytes.clear();
    }
    return result;
}

}  // namespace platform

#include "platform/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace platform {

static QString dataBase() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

QString dataFolderPath() { return dataBase() + QStringLiteral("/VEXO"); }

bool ensureDataFolder() {
    QDir base(dataBase());
    if (!base.exists() && !QDir().mkpath(base.path())) return false;
    if (base.exists(QStringLiteral("VEXO"))) return QFileInfo(dataFolderPath()).isDir();
    return base.mkdir(QStringLiteral("VEXO"));
}

QString executableFolder() {
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

}  // namespace platform

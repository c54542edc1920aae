#pragma once

#include "platform/durable_file.h"

#include <QList>
#include <QSettings>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

// The program's settings store: on Windows the registry key
// HKCU\Software\PordanSystems\VEXO, elsewhere $XDG_CONFIG_HOME/PordanSystems/VEXO.conf
// (QSettings' native place), one group per subkey. The path is worked out at each call so
// that a test's XDG_CONFIG_HOME takes effect. For reading: QSettings writes its file through
// QSaveFile, which on a full disk can replace it with an empty one, so changes go through
// SettingsWriter.
std::unique_ptr<QSettings> openSettings();

// Changes to the settings store, written in one step by save(). Every stored value that is
// not set again is written back as stored. The file is owner-only: it holds the QRZ log-in.
class SettingsWriter {
public:
    SettingsWriter();
    ~SettingsWriter();
    void beginGroup(const QString& name);
    void endGroup();
    QString group() const;  // as QSettings::group(): the groups begun, joined by "/"
    void setValue(const QString& key, const QVariant& value);
    QString fileName() const;
    // On failure the stored settings are exactly as they were, and `error` says why.
    [[nodiscard]] DiskWrite save();
    // What a failed save says: the file and the system's reason.
    QString failureText(const DiskWrite& written) const;

private:
    std::unique_ptr<QSettings> m_stored;  // read, never written
    QStringList m_groups;
    QList<std::pair<QString, QVariant>> m_changes;
};

// The INI text of the settings file as QSettings writes it, so that it reads back to the same
// values: "[group]" sections of "key=value" lines, values escaped and quoted. Keys are full
// paths ("FormInfo/Top"); the keys without a group go to "[General]", first.
QByteArray settingsIniText(const QList<std::pair<QString, QVariant>>& values);

// Values as stored: integers as decimal text, booleans as true/false (0/1 read too).
// An absent or unreadable value gives nothing.
std::optional<int> settingInt(const QVariant& v);
// A text value; absent, it is empty. A hand-written text with an unquoted comma reads back
// as a list, which is the text as written: its items joined by ", ".
QString settingText(const QVariant& v);
std::optional<bool> settingBool(const QVariant& v);

}  // namespace platform

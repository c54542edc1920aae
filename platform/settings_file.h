#pragma once

#include "platform/durable_file.h"

#include <QDateTime>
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
// SettingsWriter. A settings file that is there but is no regular file (a FIFO, a link to a
// device) is never opened: the settings then read as none.
std::unique_ptr<QSettings> openSettings();

// Where openSettings() reads: the settings file's path (on Windows, the registry key's).
QString settingsFilePath();

struct SettingsFileBytes {
    QByteArray bytes;
    QString error;  // why the file that is there cannot be read; empty when read or absent
    bool exists = false;
    bool ok() const { return error.isEmpty(); }
};

// The bytes of the settings file at `path` as they are on the disk. A file that is no
// regular file is refused at once (see openRegularFile()).
SettingsFileBytes readSettingsFile(const QString& path);

// Changes to the settings store, written in one step by save(). Every stored value that is
// not set again is written back as stored. The file is owner-only: it holds the QRZ log-in.
// A file that cannot be read as written is replaced only once a copy of it is kept (see
// keepUnreadableSettingsFile()), and without its values.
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
    QString m_path;
    std::unique_ptr<QSettings> m_stored;  // read, never written
    QStringList m_groups;
    QList<std::pair<QString, QVariant>> m_changes;
};

// The INI text of the settings file as QSettings writes it, so that it reads back to the same
// values: "[group]" sections of "key=value" lines, values escaped and quoted. Keys are full
// paths ("FormInfo/Top"); the keys without a group go to "[General]", first.
QByteArray settingsIniText(const QList<std::pair<QString, QVariant>>& values);

// Why the bytes of a settings file cannot be what this program wrote, or empty when they can:
// a byte-order mark other than UTF-8's (an editor saved it as UTF-16, say), a NUL byte, a
// group or key name that is not UTF-8 or holds a control character, written as it is or
// escaped ("%01"), or a value that is not UTF-8 (typed in an editor set to Latin-1). Such a
// file would be read as junk, or its values without the characters that are not UTF-8.
QString unreadableSettingsReason(const QByteArray& bytes);

struct KeptSettingsCopy {
    QString path;   // where the copy is
    QString error;  // why none could be made; empty when it was
    bool ok() const { return error.isEmpty(); }
};

// Keeps the bytes of the settings file at `path`, which cannot be read as written, as a new
// file beside it: "<file name>.unreadable-<yyyyMMdd-HHmmss of utc>", or with "-2", "-3" ...
// added while that name is taken; no file is ever replaced. From then on a SettingsWriter may
// replace that file as long as it still holds those bytes (it carries none of their values);
// until a copy is kept, it refuses.
KeptSettingsCopy keepUnreadableSettingsFile(const QString& path, const QByteArray& bytes, const QDateTime& utc);

// Values as stored: integers as decimal text, booleans as true/false (0/1 read too).
// An absent or unreadable value gives nothing.
std::optional<int> settingInt(const QVariant& v);
// A text value; absent, it is empty. A hand-written text with an unquoted comma reads back
// as a list, which is the text as written: its items joined by ", ".
QString settingText(const QVariant& v);
std::optional<bool> settingBool(const QVariant& v);

}  // namespace platform

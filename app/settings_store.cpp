// The settings kept between runs: read once at start-up, written once at close.
#include "app/form1.h"
#include "app/globals.h"
#include "app/window_geometry.h"
#include "cat/traffic_log.h"
#include "panel/display_commands.h"
#include "platform/cipher.h"
#include "platform/peer_text.h"
#include "platform/quit_signals.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "platform/settings_file.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QAbstractButton>
#include <QStyleFactory>

namespace {

// Reads one subkey's values; a value that is missing or not of its type is skipped with a
// warning naming it, so one bad value never costs the settings after it.
class SettingsReader {
public:
    SettingsReader(QSettings& s, TForm1& form, QString group) : m_s(s), m_form(form), m_group(std::move(group)) {
        m_s.beginGroup(m_group);
    }
    ~SettingsReader() { m_s.endGroup(); }
    bool has(const QString& name) const { return m_s.contains(name); }
    QString text(const QString& name) const { return platform::settingText(m_s.value(name)); }
    std::optional<int> integer(const QString& name) const { return check(name, platform::settingInt(m_s.value(name))); }
    std::optional<bool> boolean(const QString& name) const { return check(name, platform::settingBool(m_s.value(name))); }

private:
    template <class T>
    std::optional<T> check(const QString& name, std::optional<T> v) const {
        if (!v)
            m_form.WriteTrafficLogLine(LogSys, LogWarning,
                                       QStringLiteral("Settings: %1/%2 could not be read, kept as it was").arg(m_group, name));
        return v;
    }
    QSettings& m_s;
    TForm1& m_form;
    QString m_group;
};

void applyStyleNamed(const QString& name) {
    if (!name.isEmpty()) QApplication::setStyle(name);
}

}  // namespace

void TForm1::LoadSettings() {
    if (setAsideUnreadableSettings(platform::settingsFilePath())) return;
    auto settings = platform::openSettings();
    QSettings& s = *settings;
    const QStringList groups = s.childGroups();
    if (groups.isEmpty()) {
        m_settingsLoaded = true;
        return;  // first run: every design value stays, no port is opened
    }
    bool interrupted = false;
    auto section = [&](const QString& name, const std::function<void(SettingsReader&)>& read) {
        // A quit signal (in a port's message box) stops the reading; the close then writes
        // back only the subkeys read so far.
        if (interrupted || platform::quitRequested()) {
            interrupted = true;
            return;
        }
        if (groups.contains(name)) {
            SettingsReader r(s, *this, name);
            read(r);
        }
        m_loadedSettingGroups.insert(name);
    };

    section(QStringLiteral("FormInfo"), [&](SettingsReader& r) {
        StoredWindowGeometry stored;
        stored.top = r.integer(QStringLiteral("Top"));
        stored.left = r.integer(QStringLiteral("Left"));
        stored.height = r.integer(QStringLiteral("Height"));
        stored.width = r.integer(QStringLiteral("Width"));
        // A hand-edited or foreign file may hold any number: a window billions of pixels
        // wide, or far off every screen, must not come back as such.
        const QScreen* screen = QGuiApplication::primaryScreen();
        setGeometry(restoredWindowGeometry(stored, geometry(), screen ? screen->availableVirtualGeometry() : QRect()));
        if (auto v = r.integer(QStringLiteral("StyleIndex")); v && *v >= 0 && *v < cbxVclStyles->count()) {
            cbxVclStyles->setCurrentIndex(*v);
            applyStyleNamed(cbxVclStyles->currentText());
        }
    });
    section(QStringLiteral("User_Info"), [&](SettingsReader& r) {
        const std::pair<const char*, QLineEdit*> fields[] = {
            {"MyCall", LogBookMyCallEdit}, {"Operator", OperatorEdit},  {"Rig", RigEdit},        {"Antenna", AntennaEdit},
            {"MyGrid", LogbookGridEdit},   {"MyCounty", MyCountyEdit}, {"MyState", MyStateEdit}};
        for (const auto& [name, edit] : fields) edit->setText(r.text(QString::fromLatin1(name)));
    });
    section(QStringLiteral("User_Custom"), [&](SettingsReader& r) {
        for (int i = 0; i < 5; ++i) {
            if (auto v = r.boolean(QStringLiteral("Usr%1ButtonEnabled").arg(i + 1))) UsrCheckBox[i]->setChecked(*v);
            UsrButtonCaptionEdit[i]->setText(r.text(QStringLiteral("Usr%1Caption").arg(i + 1)));
            UsrButtonCommandEdit[i]->setText(r.text(QStringLiteral("User%1Command").arg(i + 1)));
        }
        if (r.has(QStringLiteral("DistanceInMiles")))
            if (auto v = r.boolean(QStringLiteral("DistanceInMiles"))) DistanceCheckBox->setChecked(*v);
    });
    section(QStringLiteral("VoiceMemButtons"), [&](SettingsReader& r) {
        for (int i = 0; i < 5; ++i) MsgCaptionEdit[i]->setText(r.text(QStringLiteral("Usr%1Caption").arg(i + 1)));
        // Only "Send" is remembered; "Record" comes back as "Verify", so a restart never
        // starts in recording.
        if (r.has(QStringLiteral("VoiceMemSend")))
            if (auto v = r.boolean(QStringLiteral("VoiceMemSend"))) RadioGroup1->button(*v ? 2 : 1)->setChecked(true);
    });
    section(QStringLiteral("WsjtxUdp"), [&](SettingsReader& r) {
        // Port and group first: ticking the box starts the listener with them.
        if (auto v = r.integer(QStringLiteral("LocalPort"))) WsjtxPortEdit->setText(QString::number(*v));
        AdvIPEdit1->setText(r.text(QStringLiteral("RemoteIP")));
        if (auto v = r.boolean(QStringLiteral("EnableWsjtx"))) WsjtEnableCheckBox->setChecked(*v);
    });

    struct StoredPort {
        const char* group;
        const char* nameValue;
        const char* baudValue;
        platform::SerialPort* port;
        platform::PortNameCombo* combo;
        QComboBox* baud;
        void (TForm1::*open)();
    };
    const StoredPort ports[] = {
        {"Radio_Serial", "SerCommPort", "SerCommBaudrate", SerComm, SerialComPortCombo, BaudRateCombo,
         &TForm1::OpenRadioPort},
        {"GPS_Serial", "GpsSerCommPort", "GpsSerCommBaudrate", GpsSerComm, GpsSerPortCombo, GpsSerBaudRateCombo,
         &TForm1::OpenGpsPort},
        {"EXT_Serial", "ExtSerCommPort", "ExtSerCommBaudrate", ExtSerComm, ExtCatSerPortCombo, ExtSerBaudRateCombo,
         &TForm1::OpenExtPort},
        {"SDR_Serial", "SdrSerCommPort", "SdrSerCommBaudrate", SdrSerComm, SdrCatSerPortCombo, SdrSerBaudRateCombo,
         &TForm1::OpenSdrPort},
    };
    for (const StoredPort& p : ports) {
        section(QString::fromLatin1(p.group), [&](SettingsReader& r) {
            QString name = r.text(QString::fromLatin1(p.nameValue));
            if (platform::holdsControlCharacter(name)) {
                // A hand edit or a damaged file: no device has such a name.
                WriteTrafficLogLine(LogSys, LogWarning,
                                    QStringLiteral("Settings: %1/%2 \"%3\" holds a control character and is no port")
                                        .arg(QString::fromLatin1(p.group), QString::fromLatin1(p.nameValue),
                                             platform::showControlCharacters(name)));
                name.clear();
            }
            if (name.isEmpty()) {
                p.combo->setPortText(QStringLiteral("<sel port>"));
            } else {
                p.combo->setPortText(name);
                if (auto v = r.integer(QString::fromLatin1(p.baudValue)); v && *v >= 0 && *v < p.baud->count())
                    p.baud->setCurrentIndex(*v);
                if (p.combo == SerialComPortCombo)
                    if (auto v = r.boolean(QStringLiteral("SerCommRTS"))) FlowCtrlCheckBox->setChecked(*v);
                (this->*p.open)();
                // A radio switched off at start has no port yet: its setting is kept for the
                // next start.
                if (!p.port->isOpen()) m_keptPortNames.insert(p.port, name);
            }
            if (p.combo == GpsSerPortCombo)
                if (auto v = r.integer(QStringLiteral("GpsSyncInterval"))) SyncIntervalEdit->setText(QString::number(*v));
        });
    }
    section(QStringLiteral("DimmerSettings"), [&](SettingsReader& r) {
        const QString stored = r.text(QStringLiteral("DimmerValue"));
        if (!stored.isEmpty() && !isDimmerCommand(stored)) {
            // A hand edit or a damaged file: only what the dimmer itself writes goes to the
            // radio at start. Any other text could key it or set its power before the user
            // has done anything.
            WriteTrafficLogLine(LogSys, LogWarning,
                                QStringLiteral("Settings: DimmerSettings/DimmerValue \"%1\" is not a display-dimmer "
                                               "command; it was not sent and is dropped")
                                    .arg(platform::showControlCharacters(stored)));
            return;
        }
        DimmerEdit->setText(stored);
        SendCatCommand(stored);
    });
    section(QStringLiteral("CallLookup"), [&](SettingsReader& r) {
        QrzUserName = r.text(QStringLiteral("QRZ_User"));
        if (QrzUserName.isEmpty()) return;
        const QString stored = r.text(QStringLiteral("QRZ_Pwd"));
        if (stored.isEmpty()) return;
        const QString clear = DecryptQrzPassword(stored);
        if (clear.isEmpty())
            WriteTrafficLogLine(LogSys, LogWarning,
                                QStringLiteral("Settings: the stored QRZ password does not decrypt and was dropped"));
        QrzPassword = clear;
    });
    m_settingsLoaded = !interrupted;
}

bool TForm1::setAsideUnreadableSettings(const QString& path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;  // the registry has no file to be saved in another encoding
#else
    const platform::SettingsFileBytes read = platform::readSettingsFile(path);
    if (!read.ok()) {
        // Another user's (after a run as root), a folder, a FIFO: nothing of it is read, and
        // nothing replaces it at the close. Unsaid, the run would look like a first one
        // with its listener off and its ports closed.
        reportSaveFailure(QStringLiteral("The settings file %1 cannot be read: %2. It is left as it is. This run starts "
                                         "with the default settings, and they are not saved at the close.")
                              .arg(path, read.error));
        return true;
    }
    if (!read.exists) return false;  // a first run
    const QByteArray& bytes = read.bytes;
    const QString reason = platform::unreadableSettingsReason(bytes);
    if (reason.isEmpty()) return false;
    // Saved in UTF-16 by an editor, or damaged: read, it gives junk, and the close would
    // replace the user's values with the window's. The file is kept as it is under a name of
    // its own first; this run starts from the design values, as on a first run.
    const platform::KeptSettingsCopy kept = platform::keepUnreadableSettingsFile(path, bytes, platform::nowUtc());
    QString text;
    if (kept.ok()) {
        m_settingsLoaded = true;  // the close writes a settings file of its own
        text = QStringLiteral("The settings file %1 cannot be read as this program writes it: %2. It is kept unchanged "
                              "as %3. This run starts with the default settings, which the close saves in a new %4.")
                   .arg(path, reason, kept.path, QFileInfo(path).fileName());
    } else {
        // Nothing loaded, so nothing saved: the file stays as it is.
        text = QStringLiteral("The settings file %1 cannot be read as this program writes it: %2. No copy of it could "
                              "be made (%3), so it is left as it is. This run starts with the default settings, and "
                              "they are not saved at the close.")
                   .arg(path, reason, kept.error);
    }
    // In a box, on the error output and in the traffic log, as the log book's at start.
    reportSaveFailure(text);
    return true;
#endif
}

void TForm1::SaveSettings() {
    if (auto settings = collectSettings())
        if (const QString failed = writeSettings(*settings); !failed.isEmpty()) reportSaveFailure(failed);
}

std::unique_ptr<platform::SettingsWriter> TForm1::collectSettings() {
    if (!m_settingsLoaded && m_loadedSettingGroups.isEmpty()) {
        // The start-up stopped before the settings were read: the window holds design values.
        WriteTrafficLogLine(LogSys, LogWarning,
                            QStringLiteral("Settings not saved: they were not loaded at start-up and are left as they are"));
        return nullptr;
    }
    auto writer = std::make_unique<platform::SettingsWriter>();
    platform::SettingsWriter& s = *writer;
    auto group = [&](const QString& name, const std::function<void()>& write) {
        if (!m_settingsLoaded && !m_loadedSettingGroups.contains(name)) return;  // never read: left as stored
        s.beginGroup(name);
        write();
        s.endGroup();
    };
    // An edit that does not hold a whole number is skipped, keeping its stored value: the
    // rest is still saved and the window still closes.
    auto writeInteger = [&](const QString& name, const QString& text) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (ok) s.setValue(name, v);
        else WriteTrafficLogLine(LogSys, LogWarning,
                                 QStringLiteral("Settings: %1/%2 (\"%3\") is not a number and was not saved")
                                     .arg(s.group(), name, text));
    };

    group(QStringLiteral("FormInfo"), [&] {
        const QRect g = geometry();
        s.setValue(QStringLiteral("Top"), g.top());
        s.setValue(QStringLiteral("Left"), g.left());
        s.setValue(QStringLiteral("Height"), g.height());
        s.setValue(QStringLiteral("Width"), g.width());
        s.setValue(QStringLiteral("StyleIndex"), cbxVclStyles->currentIndex());
    });
    group(QStringLiteral("User_Info"), [&] {
        const std::pair<const char*, QLineEdit*> fields[] = {
            {"MyCall", LogBookMyCallEdit}, {"Operator", OperatorEdit},  {"Rig", RigEdit},        {"Antenna", AntennaEdit},
            {"MyGrid", LogbookGridEdit},   {"MyCounty", MyCountyEdit}, {"MyState", MyStateEdit}};
        for (const auto& [name, edit] : fields) s.setValue(QString::fromLatin1(name), edit->text());
    });
    group(QStringLiteral("User_Custom"), [&] {
        for (int i = 0; i < 5; ++i) {
            s.setValue(QStringLiteral("Usr%1ButtonEnabled").arg(i + 1), UsrCheckBox[i]->isChecked());
            s.setValue(QStringLiteral("Usr%1Caption").arg(i + 1), UsrButtonCaptionEdit[i]->text());
            s.setValue(QStringLiteral("User%1Command").arg(i + 1), UsrButtonCommandEdit[i]->text());
        }
        s.setValue(QStringLiteral("DistanceInMiles"), DistanceCheckBox->isChecked());
    });
    group(QStringLiteral("VoiceMemButtons"), [&] {
        for (int i = 0; i < 5; ++i) s.setValue(QStringLiteral("Usr%1Caption").arg(i + 1), MsgCaptionEdit[i]->text());
        s.setValue(QStringLiteral("VoiceMemSend"), RadioGroup1->checkedId() == 2);
    });
    group(QStringLiteral("WsjtxUdp"), [&] {
        writeInteger(QStringLiteral("LocalPort"), WsjtxPortEdit->text());
        s.setValue(QStringLiteral("EnableWsjtx"), WsjtEnableCheckBox->isChecked());
        s.setValue(QStringLiteral("RemoteIP"), AdvIPEdit1->text());
    });
    group(QStringLiteral("DimmerSettings"), [&] { s.setValue(QStringLiteral("DimmerValue"), DimmerEdit->text()); });

    // An open port is stored by name and baud index, and so is a stored port that could not
    // be opened at start (kept with the baud the window shows); any other as no port.
    auto writePort = [&](const char* nameValue, const char* baudValue, platform::SerialPort* port, QComboBox* baud) {
        const bool open = port->isOpen();
        const bool kept = !open && m_keptPortNames.contains(port);
        const QString name = open ? port->portName() : kept ? m_keptPortNames.value(port) : QString();
        s.setValue(QString::fromLatin1(nameValue), name);
        s.setValue(QString::fromLatin1(baudValue), open ? port->baudIndex() : kept ? baud->currentIndex() : -1);
        return open || kept;
    };
    group(QStringLiteral("Radio_Serial"), [&] {
        const bool stored = writePort("SerCommPort", "SerCommBaudrate", SerComm, BaudRateCombo);
        s.setValue(QStringLiteral("SerCommRTS"), stored && FlowCtrlCheckBox->isChecked());
    });
    group(QStringLiteral("GPS_Serial"), [&] {
        writePort("GpsSerCommPort", "GpsSerCommBaudrate", GpsSerComm, GpsSerBaudRateCombo);
        writeInteger(QStringLiteral("GpsSyncInterval"), SyncIntervalEdit->text());
    });
    group(QStringLiteral("EXT_Serial"),
          [&] { writePort("ExtSerCommPort", "ExtSerCommBaudrate", ExtSerComm, ExtSerBaudRateCombo); });
    group(QStringLiteral("SDR_Serial"),
          [&] { writePort("SdrSerCommPort", "SdrSerCommBaudrate", SdrSerComm, SdrSerBaudRateCombo); });
    group(QStringLiteral("CallLookup"), [&] {
        s.setValue(QStringLiteral("QRZ_User"), QrzUserName);
        s.setValue(QStringLiteral("QRZ_Pwd"), QrzPassword.isEmpty() ? QString() : EncryptQrzPassword(QrzPassword));
    });

    return writer;
}

QString TForm1::writeSettings(platform::SettingsWriter& settings) {
    // The file holds the QRZ log-in: owner-only from its first byte. A save that fails leaves
    // the previous file as it was.
    const platform::DiskWrite written = settings.save();
    if (written.ok()) return {};
    const QString text = settings.failureText(written);
    WriteTrafficLogLine(LogSys, LogWarning, text);
    return text;
}

QString TForm1::EncryptQrzPassword(const QString& clear) { return platform::encryptToHex(clear, QrzUserName); }

QString TForm1::DecryptQrzPassword(const QString& stored) {
    return platform::decryptFromHex(stored, QrzUserName).value_or(QString());
}

#include "app/globals.h"
#include "radio/radio_state.h"
#include "platform/quit_signals.h"
#include "platform/services.h"
#include "platform/settings_file.h"
#include "platform/peer_text.h"
#include "panel/display_commands.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/form_fixture.h"
#include "support/pty.h"
#include "support/scripted_port.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QAbstractButton>
#include <QDir>
#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <optional>
#include "platform/exception_guard.h"

using namespace std::chrono_literals;
using testsupport::FormTest;
using testsupport::PtyPair;

namespace {

// The four ports as the settings store and the Serial Comms tab know them.
struct StoredPortCase {
    const char* group;
    const char* nameValue;
    const char* baudValue;
    platform::SerialPort* TForm1::*port;
    platform::PortNameCombo* TForm1::*combo;
    void (TForm1::*pick)();   // the name combo's handler: the user picks or types a port
    void (TForm1::*reset)();  // the port's RESET
};
const StoredPortCase StoredPorts[] = {
    {"Radio_Serial", "SerCommPort", "SerCommBaudrate", &TForm1::SerComm, &TForm1::SerialComPortCombo,
     &TForm1::SerialComPortComboChange, &TForm1::SerialResetButtonClick},
    {"GPS_Serial", "GpsSerCommPort", "GpsSerCommBaudrate", &TForm1::GpsSerComm, &TForm1::GpsSerPortCombo,
     &TForm1::GpsSerPortComboChange, &TForm1::GpsSerResetButtonClick},
    {"EXT_Serial", "ExtSerCommPort", "ExtSerCommBaudrate", &TForm1::ExtSerComm, &TForm1::ExtCatSerPortCombo,
     &TForm1::ExtCatSerPortComboChange, &TForm1::ExtSerResetButtonClick},
    {"SDR_Serial", "SdrSerCommPort", "SdrSerCommBaudrate", &TForm1::SdrSerComm, &TForm1::SdrCatSerPortCombo,
     &TForm1::SdrCatSerPortComboChange, &TForm1::SdrSerResetButtonClick},
};

// Boxes that nobody answers: each records, as it is shown, what `radioNow` says of the radio.
class RadioWatchingDialogs : public testsupport::RecordingDialogs {
public:
    void showMessage(const QString& text) override {
        radioAtBox << radioNow();
        RecordingDialogs::showMessage(text);
    }
    std::function<QString()> radioNow;
    QStringList radioAtBox;
};

}  // namespace

class SettingsStore : public FormTest {
protected:
    // Closes the window the way the user does, then starts a fresh one on the same folders.
    void restart() {
        form->FormClose();
        form.reset();
        QrzUserName.clear();
        QrzPassword.clear();
        createForm();
    }
    QString settingsPath() const { return m_home.path() + "/config/PordanSystems/VEXO.conf"; }
    QByteArray settingsText() const {
        QFile f(settingsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeSettings(const QList<std::tuple<QString, QString, QVariant>>& values) {
        auto s = platform::openSettings();
        for (const auto& [group, name, value] : values) s->setValue(group + "/" + name, value);
        s->sync();
    }
    QVariant stored(const StoredPortCase& p, const char* value) const {
        return platform::openSettings()->value(QString::fromLatin1(p.group) + '/' + QString::fromLatin1(value));
    }
    // A profile whose only stored port is `p`, on `name` at baud index 13.
    void storeOnly(const StoredPortCase& p, const QString& name) {
        QFile::remove(settingsPath());
        writeSettings({{p.group, p.nameValue, name}, {p.group, p.baudValue, 13}});
    }
    platform::SerialPort* port(const StoredPortCase& p) const { return form.get()->*p.port; }
    platform::PortNameCombo* combo(const StoredPortCase& p) const { return form.get()->*p.combo; }
    void pick(const StoredPortCase& p, const QString& name) {
        combo(p)->setPortText(name);
        (form.get()->*p.pick)();
    }
    // The window on a scripted radio port, the radio having reported that it transmits.
    testsupport::ScriptedSerialPort* transmittingRadio() {
        useScriptedRadioPort();
        createForm();
        form->SerComm->open();
        stopRadioTimers();
        testsupport::ScriptedSerialPort* radio = radioPort();
        radio->feed("TX1;");
        return radio;
    }
    void closeAndForget() {
        form->FormClose();
        Form1 = nullptr;
        form.reset();
    }
};

TEST_F(SettingsStore, FirstRunKeepsDesignValuesAndOpensNothing) {
    createForm();
    EXPECT_FALSE(form->SerComm->isOpen());
    EXPECT_EQ(form->SerialComPortCombo->currentText(), "<sel port>");
    EXPECT_EQ(form->BaudRateCombo->currentIndex(), 10);
    EXPECT_EQ(form->ExtSerBaudRateCombo->currentIndex(), 6);
    EXPECT_EQ(form->WsjtxPortEdit->text(), "13626");
    EXPECT_EQ(form->SyncIntervalEdit->text(), "3600");
    EXPECT_EQ(form->UsrButtonCaptionEdit[2]->text(), "USR 3");
    EXPECT_EQ(form->RadioGroup1->checkedId(), 1);
    EXPECT_TRUE(QrzUserName.isEmpty());
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(SettingsStore, EveryStoredControlComesBack) {
    createForm();
    form->LogBookMyCallEdit->setText("W1AW");
    form->OperatorEdit->setText("K1ABC");
    form->RigEdit->setText("FT-991A");
    form->AntennaEdit->setText("Dipole, 20 m");
    form->LogbookGridEdit->setText("FN31pr");
    form->MyCountyEdit->setText(QString::fromUtf8("Hartförd"));
    form->MyStateEdit->setText("CT");
    form->UsrCheckBox[3]->setChecked(true);
    form->UsrButtonCaptionEdit[3]->setText("TUNE");
    form->UsrButtonCommandEdit[3]->setText("AC002;");
    form->DistanceCheckBox->setChecked(true);
    form->MsgCaptionEdit[4]->setText("CQ POTA");
    form->RadioGroup1->button(2)->setChecked(true);
    form->WsjtxPortEdit->setText("2237");
    form->AdvIPEdit1->setText("239.255.0.1");
    form->SyncIntervalEdit->setText("7200");
    form->DimmerEdit->setText("DA000109;");
    form->setGeometry(40, 50, 1300, 800);
    QrzUserName = "W1AW";
    QrzPassword = "hunter2";
    restart();

    EXPECT_EQ(form->LogBookMyCallEdit->text(), "W1AW");
    EXPECT_EQ(form->OperatorEdit->text(), "K1ABC");
    EXPECT_EQ(form->RigEdit->text(), "FT-991A");
    EXPECT_EQ(form->AntennaEdit->text(), "Dipole, 20 m");
    EXPECT_EQ(form->LogbookGridEdit->text(), "FN31pr");
    EXPECT_EQ(form->MyCountyEdit->text(), QString::fromUtf8("Hartförd"));
    EXPECT_EQ(form->MyStateEdit->text(), "CT");
    EXPECT_TRUE(form->UsrCheckBox[3]->isChecked());
    EXPECT_FALSE(form->UsrCheckBox[0]->isChecked());
    EXPECT_EQ(form->UsrButtonCaptionEdit[3]->text(), "TUNE");
    EXPECT_EQ(form->UsrButtonCommandEdit[3]->text(), "AC002;");
    EXPECT_TRUE(form->DistanceCheckBox->isChecked());
    EXPECT_EQ(form->MsgCaptionEdit[4]->text(), "CQ POTA");
    EXPECT_EQ(form->RadioGroup1->checkedId(), 2);
    EXPECT_EQ(form->WsjtxPortEdit->text(), "2237");
    EXPECT_EQ(form->AdvIPEdit1->text(), "239.255.0.1");
    EXPECT_EQ(form->SyncIntervalEdit->text(), "7200");
    EXPECT_EQ(form->DimmerEdit->text(), "DA000109;");
    EXPECT_EQ(form->geometry(), QRect(40, 50, 1300, 800));
    EXPECT_EQ(QrzUserName, "W1AW");
    EXPECT_EQ(QrzPassword, "hunter2");
    EXPECT_FALSE(settingsText().contains("hunter2"));
    EXPECT_EQ(QFile::permissions(settingsPath()) & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(SettingsStore, StyleAndEachOpenAuxiliaryPortComeBackWithTheirOwnNameAndBaud) {
    createForm();
    ASSERT_GE(form->cbxVclStyles->count(), 2);
    // Any entry other than the one a fresh window picks.
    const int style = form->cbxVclStyles->currentIndex() == 0 ? 1 : 0;
    form->cbxVclStyles->setCurrentIndex(style);
    PtyPair ext, sdr;
    form->ExtCatSerPortCombo->setPortText(ext.slavePath());
    form->ExtSerBaudRateCombo->setCurrentIndex(8);
    form->OpenExtPort();
    form->SdrCatSerPortCombo->setPortText(sdr.slavePath());
    form->SdrSerBaudRateCombo->setCurrentIndex(12);
    form->OpenSdrPort();
    ASSERT_TRUE(form->ExtSerComm->isOpen());
    ASSERT_TRUE(form->SdrSerComm->isOpen());
    restart();

    EXPECT_EQ(form->cbxVclStyles->currentIndex(), style);
    EXPECT_TRUE(form->ExtSerComm->isOpen());
    EXPECT_EQ(form->ExtSerComm->portName(), ext.slavePath());
    EXPECT_EQ(form->ExtSerBaudRateCombo->currentIndex(), 8);
    EXPECT_TRUE(form->SdrSerComm->isOpen());
    EXPECT_EQ(form->SdrSerComm->portName(), sdr.slavePath());
    EXPECT_EQ(form->SdrSerBaudRateCombo->currentIndex(), 12);
}

TEST_F(SettingsStore, RecordComesBackAsVerifyAndShortSyncIntervalAsTenMinutes) {
    createForm();
    form->RadioGroup1->button(0)->setChecked(true);
    form->FormClose();
    form.reset();
    writeSettings({{"GPS_Serial", "GpsSyncInterval", 300}});
    createForm();
    EXPECT_EQ(form->RadioGroup1->checkedId(), 1);
    EXPECT_EQ(form->SyncIntervalEdit->text(), "600");
}

TEST_F(SettingsStore, ClosedPortIsStoredAsNoPortAndItsBaudIsNeverRead) {
    createForm();
    form->BaudRateCombo->setCurrentIndex(13);
    form->FormClose();
    const QByteArray text = settingsText();
    EXPECT_TRUE(text.contains("SerCommPort=\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("SerCommBaudrate=-1"));
    EXPECT_TRUE(text.contains("SerCommRTS=false"));
    form.reset();
    createForm();
    EXPECT_EQ(form->SerialComPortCombo->currentText(), "<sel port>");
    EXPECT_EQ(form->BaudRateCombo->currentIndex(), 10);
    EXPECT_TRUE(form->FlowCtrlCheckBox->isChecked());
}

// The radio's own USB port exists only while the radio is on: one start with the radio off
// must not cost the next start its port. The same holds for the other three ports.
TEST_F(SettingsStore, AStoredPortThatCannotBeOpenedAtStartIsKeptForTheNextStart) {
    for (const StoredPortCase& p : StoredPorts) {
        SCOPED_TRACE(p.group);
        const QString gone = QStringLiteral("/nonexistent/tty_%1").arg(QLatin1String(p.group));
        storeOnly(p, gone);
        writeSettings({{"Radio_Serial", "SerCommRTS", false}});
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            dialogs->messages.clear();
            createForm();
            EXPECT_FALSE(port(p)->isOpen());
            EXPECT_EQ(combo(p)->currentText(), gone);
            EXPECT_EQ(dialogs->messages.size(), 1) << "Port not available";
            closeAndForget();
            EXPECT_EQ(stored(p, p.nameValue).toString(), gone);
            EXPECT_EQ(stored(p, p.baudValue).toInt(), 13);
            // The radio's flow control stays as stored, unticked; it is read only with a name.
            EXPECT_EQ(stored(StoredPorts[0], "SerCommRTS").toString(), "false");
        }
        if (p.port == &TForm1::SerComm) {
            writeSettings({{"Radio_Serial", "SerCommRTS", true}});
            createForm();
            closeAndForget();
            EXPECT_EQ(stored(p, "SerCommRTS").toString(), "true") << "ticked stays ticked";
        }
    }
}

TEST_F(SettingsStore, AKeptPortIsLetGoWhenTheUserPicksAnotherOrResetsItOnceOpen) {
    for (const StoredPortCase& p : StoredPorts) {
        SCOPED_TRACE(p.group);
        const QString gone = QStringLiteral("/nonexistent/tty_%1").arg(QLatin1String(p.group));

        // The same port picked again, still not there: still the user's port.
        storeOnly(p, gone);
        createForm();
        pick(p, gone);
        closeAndForget();
        EXPECT_EQ(stored(p, p.nameValue).toString(), gone);
        EXPECT_EQ(stored(p, p.baudValue).toInt(), 13);

        // Another port picked, which cannot be opened either: no port is stored.
        createForm();
        pick(p, QStringLiteral("/nonexistent/other"));
        EXPECT_FALSE(port(p)->isOpen());
        closeAndForget();
        EXPECT_EQ(stored(p, p.nameValue).toString(), "");
        EXPECT_EQ(stored(p, p.baudValue).toInt(), -1);

        // Another port that opens: from then on its state rules, and RESET closes it for good.
        storeOnly(p, gone);
        createForm();
        PtyPair pty;
        pick(p, pty.slavePath());
        ASSERT_TRUE(port(p)->isOpen());
        (form.get()->*p.reset)();
        EXPECT_FALSE(port(p)->isOpen());
        closeAndForget();
        EXPECT_EQ(stored(p, p.nameValue).toString(), "");
        EXPECT_EQ(stored(p, p.baudValue).toInt(), -1);

        // The same port, there by now (the radio switched on), picked again: it opens, so it
        // is no longer kept, and RESET closes it for good as well.
        const QString later = m_home.filePath(QStringLiteral("tty_%1").arg(QLatin1String(p.group)));
        storeOnly(p, later);
        createForm();
        ASSERT_FALSE(port(p)->isOpen());
        ASSERT_TRUE(QFile::link(pty.slavePath(), later));
        pick(p, later);
        ASSERT_TRUE(port(p)->isOpen());
        (form.get()->*p.reset)();
        closeAndForget();
        EXPECT_EQ(stored(p, p.nameValue).toString(), "");
        EXPECT_EQ(stored(p, p.baudValue).toInt(), -1);
    }
}

// A radio switched off while the program runs takes its USB port away: closed by the
// removal, it is stored for the next start as a port that could not be opened at start is.
TEST_F(SettingsStore, APortClosedByTheRemovalOfItsDeviceIsKeptForTheNextStart) {
    for (const StoredPortCase& p : StoredPorts) {
        SCOPED_TRACE(p.group);
        PtyPair pty;
        storeOnly(p, pty.slavePath());
        createForm();
        ASSERT_TRUE(port(p)->isOpen());
        form->SerCommUSBDeviceUnplug(pty.slavePath());
        EXPECT_FALSE(port(p)->isOpen());
        closeAndForget();
        EXPECT_EQ(stored(p, p.nameValue).toString(), pty.slavePath());
        EXPECT_EQ(stored(p, p.baudValue).toInt(), 13);

        // Once another port is picked, the removed one is let go.
        createForm();
        form->SerCommUSBDeviceUnplug(pty.slavePath());
        pick(p, QStringLiteral("/nonexistent/other"));
        closeAndForget();
        EXPECT_EQ(stored(p, p.nameValue).toString(), "");
        EXPECT_EQ(stored(p, p.baudValue).toInt(), -1);
    }
}

// A hand edit or a damaged file may put any byte into a port's name. Qt's serial lock-file
// code cannot take one (a NUL overflows the stack at the second start): such a name is no
// port, said once.
TEST_F(SettingsStore, AStoredPortNameHoldingAControlCharacterIsNoPort) {
    const std::pair<const char*, const char*> controls[] = {
        {"q\\0z", "q<00>z"}, {"a\\tb", "a<09>b"}, {"\\x1b[0m", "<1B>[0m"}, {"x\\x7f", "x<7F>"}};
    const QString conf = settingsPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(conf).path()));
    for (const StoredPortCase& p : StoredPorts) {
        for (const auto& [escaped, shown] : controls) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(p.group), QLatin1String(shown)).toStdString());
            QFile f(conf);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QStringLiteral("[%1]\n%2=%3\n%4=10\nSerCommRTS=true\nGpsSyncInterval=3600\n")
                        .arg(QLatin1String(p.group), QLatin1String(p.nameValue), QLatin1String(escaped),
                             QLatin1String(p.baudValue))
                        .toLatin1());
            f.close();
            dialogs->messages.clear();
            createForm();
            EXPECT_EQ(combo(p)->currentText(), "<sel port>");
            EXPECT_FALSE(port(p)->isOpen());
            EXPECT_TRUE(dialogs->messages.isEmpty()) << "nothing was opened";
            EXPECT_EQ(logTexts().filter("Settings:"),
                      QStringList(QStringLiteral("SYS |Settings: %1/%2 \"%3\" holds a control character and is no port")
                                      .arg(QLatin1String(p.group), QLatin1String(p.nameValue), QLatin1String(shown))));
            const QStringList lines = logLines().filter("holds a control character");
            ASSERT_EQ(lines.size(), 1);
            EXPECT_TRUE(lines[0].contains(" ** SYS  | ")) << "a warning";
            closeAndForget();
            EXPECT_EQ(stored(p, p.nameValue).toString(), "");
            EXPECT_EQ(stored(p, p.baudValue).toInt(), -1);
        }
    }
}

TEST_F(SettingsStore, PasswordStoredForAnotherUserIsDropped) {
    createForm();
    QrzUserName = "W1AW";
    QrzPassword = "hunter2";
    form->FormClose();
    form.reset();
    writeSettings({{"CallLookup", "QRZ_User", "K1ABC"}});
    QrzUserName.clear();
    QrzPassword.clear();
    createForm();
    EXPECT_EQ(QrzUserName, "K1ABC");
    EXPECT_TRUE(QrzPassword.isEmpty());
    EXPECT_TRUE(logTexts().contains("SYS |Settings: the stored QRZ password does not decrypt and was dropped"));
}

TEST_F(SettingsStore, UnreadableValuesAreSkippedAndTheRestStillLoads) {
    writeSettings({{"FormInfo", "Top", "abc"},
                   {"User_Info", "MyCall", "W1AW"},
                   {"User_Custom", "Usr1ButtonEnabled", "maybe"},
                   {"User_Custom", "Usr2ButtonEnabled", "1"},
                   {"WsjtxUdp", "LocalPort", ""},
                   {"DimmerSettings", "DimmerValue", "DA0500;"}});
    createForm();
    EXPECT_EQ(form->LogBookMyCallEdit->text(), "W1AW");
    EXPECT_TRUE(form->UsrCheckBox[1]->isChecked());
    EXPECT_EQ(form->WsjtxPortEdit->text(), "13626");
    EXPECT_EQ(form->DimmerEdit->text(), "DA0500;");
    const QStringList warnings = logTexts().filter("could not be read");
    EXPECT_TRUE(warnings.contains("SYS |Settings: FormInfo/Top could not be read, kept as it was"));
    EXPECT_TRUE(warnings.contains("SYS |Settings: WsjtxUdp/LocalPort could not be read, kept as it was"));
    EXPECT_TRUE(warnings.contains("SYS |Settings: User_Custom/Usr1ButtonEnabled could not be read, kept as it was"));
}

// Written by hand without quotes, a value with a comma is a list to QSettings: it must come
// back as the text the user wrote, not as an empty field that the close then stores.
TEST_F(SettingsStore, AHandWrittenTextWithAnUnquotedCommaReadsAsWritten) {
    const std::pair<const char*, QLineEdit* TForm1::*> fields[] = {
        {"MyCall", &TForm1::LogBookMyCallEdit}, {"Operator", &TForm1::OperatorEdit},
        {"Rig", &TForm1::RigEdit},              {"Antenna", &TForm1::AntennaEdit},
        {"MyGrid", &TForm1::LogbookGridEdit},   {"MyCounty", &TForm1::MyCountyEdit},
        {"MyState", &TForm1::MyStateEdit}};
    auto written = [](const char* name) { return QStringLiteral("%1, 20 m, up 12 m").arg(QLatin1String(name)); };
    QByteArray conf = "[User_Info]\n";
    for (const auto& [name, edit] : fields) conf += QByteArray(name) + '=' + written(name).toUtf8() + '\n';
    testsupport::writeFile(settingsPath(), conf);
    createForm();
    for (const auto& [name, edit] : fields) EXPECT_EQ((form.get()->*edit)->text(), written(name)) << name;
    closeAndForget();
    const QByteArray text = settingsText();
    for (const auto& [name, edit] : fields)
        EXPECT_TRUE(text.contains(QByteArray(name) + "=\"" + written(name).toUtf8() + "\"\n")) << text.toStdString();
}

TEST_F(SettingsStore, EmptyPortEditDoesNotStopTheSaveOrTheClose) {
    createForm();
    form->WsjtxPortEdit->setText("");
    form->MyStateEdit->setText("ME");
    form->show();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(logTexts().contains("SYS |Settings: WsjtxUdp/LocalPort (\"\") is not a number and was not saved"));
    EXPECT_TRUE(settingsText().contains("MyState=ME"));
    EXPECT_TRUE(dialogs->exceptions.isEmpty());
}

TEST_F(SettingsStore, StoredRadioPortGetsPowerOnAndDimmerFirst) {
    PtyPair radio;
    writeSettings({{"Radio_Serial", "SerCommPort", radio.slavePath()},
                   {"Radio_Serial", "SerCommBaudrate", 12},
                   {"Radio_Serial", "SerCommRTS", false},
                   {"DimmerSettings", "DimmerValue", "DA0100;"}});
    createForm();
    ASSERT_TRUE(form->SerComm->isOpen());
    EXPECT_EQ(form->SerComm->baudIndex(), 12);
    EXPECT_FALSE(form->FlowCtrlCheckBox->isChecked());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(radio.readAtLeast(19, 1000ms).left(19), "PS1;PS1;PS1;DA0100;");
}

// The stored dimmer text is sent after the power-on only when it is the dimmer's own: each
// model's form and the query as before; anything else is not sent, and the log says why.
TEST_F(SettingsStore, OnlyTheDimmersOwnStoredTextIsSentAtStart) {
    struct Case {
        QString stored;
        bool sent;
    };
    QList<Case> cases;
    for (const int id : {310, 462, 570, 650, 670, 761, 800})
        cases.append({dimmerCommand(id, {.tft = 9, .contrast = 5, .backlight = 10, .lcdLevel = 3, .led = 7}), true});
    cases.append({"DA;", true});
    cases.append({"DA00;TX1;PC100;", false});
    cases.append({"DA1200;\x01", false});
    cases.append({"\x1b" "DA1200;", false});
    cases.append({"DA1200;DA1200;", false});
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::showControlCharacters(c.stored).toStdString());
        useScriptedRadioPort();
        QFile::remove(settingsPath());
        writeSettings({{"Radio_Serial", "SerCommPort", "ttyRADIO"}, {"DimmerSettings", "DimmerValue", c.stored}});
        createForm();
        ASSERT_TRUE(form->SerComm->isOpen());
        const QByteArray written = radioPort()->written;
        ASSERT_TRUE(written.startsWith("PS1;PS1;PS1;")) << written.constData();
        const QByteArray stored = c.stored.toLatin1();
        if (c.sent) {
            EXPECT_EQ(written.mid(12, stored.size()), stored);
            EXPECT_EQ(form->DimmerEdit->text(), c.stored);
        } else {
            EXPECT_FALSE(written.contains(stored)) << written.constData();
            for (const char* part : {"TX1", "PC1", "\x01", "\x1b", "DA00;", "DA1200;"})
                EXPECT_FALSE(written.contains(part)) << part;
            EXPECT_TRUE(logTexts().contains("SYS |Settings: DimmerSettings/DimmerValue \"" +
                                            platform::showControlCharacters(c.stored) +
                                            "\" is not a display-dimmer command; it was not sent and is dropped"))
                << logTexts().join('\n').toStdString();
            EXPECT_EQ(form->DimmerEdit->text(), "");
        }
        Form1 = nullptr;
        form.reset();
    }
}

TEST_F(SettingsStore, CloseWithAllPortsOpenUnkeysTheRadioBeforeItsPortCloses) {
    PtyPair radio, ext, gps, sdr;
    createForm();
    openQuietRadio(radio);
    const std::pair<platform::PortNameCombo*, void (TForm1::*)()> aux[] = {
        {form->ExtCatSerPortCombo, &TForm1::OpenExtPort},
        {form->GpsSerPortCombo, &TForm1::OpenGpsPort},
        {form->SdrCatSerPortCombo, &TForm1::OpenSdrPort}};
    PtyPair* ptys[] = {&ext, &gps, &sdr};
    for (int i = 0; i < 3; ++i) {
        aux[i].first->setPortText(ptys[i]->slavePath());
        (form.get()->*aux[i].second)();
    }
    clearLog();
    form->FormClose();
    EXPECT_EQ(radio.readFor(30ms), "TX0;");
    EXPECT_EQ(logTexts(), QStringList({"SYS |Fail safe:  Unkey TX", "SYS |Yaesu: " + radio.slavePath() + " closed.",
                                       "SYS |Fail safe:  Unkey TX", "SYS |EXT: " + ext.slavePath() + " closed.",
                                       "SYS |GPS: " + gps.slavePath() + " closed.", "SYS |Fail safe:  Unkey TX",
                                       "SYS |SDR: " + sdr.slavePath() + " closed."}));
    const QByteArray text = settingsText();
    EXPECT_TRUE(text.contains("SerCommPort=" + radio.slavePath().toLatin1()));
    EXPECT_TRUE(text.contains("GpsSerCommBaudrate=6"));
    EXPECT_TRUE(text.contains("SdrSerCommPort=" + sdr.slavePath().toLatin1()));
}

TEST_F(SettingsStore, CloseUnkeysARadioThatReportsTransmittingEvenWithOnlyItsPortOpen) {
    for (const bool transmitting : {true, false}) {
        SCOPED_TRACE(transmitting ? "transmitting" : "receiving");
        PtyPair radio;
        createForm();
        openQuietRadio(radio);
        TransmitActive = transmitting;
        form->FormClose();
        EXPECT_EQ(radio.readFor(30ms), transmitting ? QByteArray("TX0;") : QByteArray());
        form.reset();
    }
}

TEST_F(SettingsStore, SaveLogWritesTheLogAndEmptiesIt) {
    createForm();
    const QString before = form->CommLog->toPlainText();
    dialogs->nextSavePath.clear();
    form->SaveLogButtonClick();
    EXPECT_EQ(form->CommLog->toPlainText(), before) << "cancel changes nothing";
    // Its own title and a name of its own, from the UTC clock.
    EXPECT_EQ(dialogs->saveTitles, QStringList{"Save Traffic Log"});
    EXPECT_EQ(dialogs->saveProposals, QStringList{"traffic-20260307-090502.txt"});
    EXPECT_EQ(dialogs->saveExtensions, QStringList{"txt"});
    dialogs->nextSavePath = workDir() + "/traffic";
    form->SaveLogButtonClick();
    EXPECT_TRUE(form->CommLog->toPlainText().isEmpty());
    EXPECT_TRUE(QFile::exists(workDir() + "/traffic.txt")) << "the extension added";
    // The next save proposes a new name in the folder just used.
    clock->set(QDateTime(QDate(2026, 3, 8), QTime(23, 59, 1), Qt::UTC));
    dialogs->nextSavePath.clear();
    form->SaveLogButtonClick();
    EXPECT_EQ(dialogs->saveProposals.last(), workDir() + "/traffic-20260308-235901.txt");
    QFile f(workDir() + "/traffic.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    EXPECT_TRUE(saved.startsWith("VEXO Communications Log\n"));
    EXPECT_TRUE(saved.contains("SYS  | APP VERSION: 1.0.0.1\n"));
    form->WriteTrafficLogLine(4, 2, "x");
    form->ClrMemoButtonClick();
    EXPECT_TRUE(form->CommLog->toPlainText().isEmpty());
}

TEST_F(SettingsStore, AQuitDuringTheStartUpStopsItAndTheCloseSavesOnlyWhatWasLoaded) {
    auto quitting = std::make_shared<testsupport::QuittingDialogs>();
    platform::services().dialogs = quitting;
    QrzUserName.clear();
    writeSettings({{"User_Info", "MyCall", "K1ABC"},
                   {"Radio_Serial", "SerCommPort", "/nonexistent/ttyRADIO"},
                   {"GPS_Serial", "GpsSerCommPort", "/nonexistent/ttyGPS"},
                   {"DimmerSettings", "DimmerValue", "DA0500;"},
                   {"CallLookup", "QRZ_User", "k1abc"}});
    ASSERT_TRUE(QDir().mkpath(dataDir()));
    QFile keys(dataDir() + "/API_Key");
    ASSERT_TRUE(keys.open(QIODevice::WriteOnly));
    keys.write("\xEF\xBB\xBF");  // no lines at all: cannot be read, so never replaced
    keys.close();

    // While a damaged log book is read: nothing else is loaded, so nothing is saved; the log
    // book's message is still given.
    {
        QFile log(dataDir() + "/vexo.log");
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("\xEF\xBB\xBFnot a log book\r\n");
    }
    const QByteArray stored = settingsText();
    platform::requestQuit();
    createForm();
    ASSERT_EQ(quitting->messages.size(), 1);
    EXPECT_TRUE(form->LogBookMyCallEdit->text().isEmpty()) << "the settings were never read";
    form->FormClose();
    EXPECT_EQ(settingsText(), stored);
    EXPECT_TRUE(logTexts().contains("SYS |Settings not saved: they were not loaded at start-up and are left as they are"));
    form.reset();

    // In the radio port's "Port not available": the subkeys read before it are saved, the
    // rest (the GPS port, the dimmer, the QRZ log-in) stay as stored and are never applied.
    platform::clearQuitRequest();
    QFile::remove(dataDir() + "/vexo.log");
    quitting->messages.clear();
    createForm();
    EXPECT_EQ(quitting->messages, QStringList({"Port not available - Unable to open port\n"
                                               "\"/nonexistent/ttyRADIO\": No such file or directory"}));
    EXPECT_EQ(form->LogBookMyCallEdit->text(), "K1ABC");
    EXPECT_TRUE(form->DimmerEdit->text().isEmpty());
    EXPECT_TRUE(QrzUserName.isEmpty());
    form->LogBookMyCallEdit->setText("W1AW");
    form->FormClose();
    const QByteArray text = settingsText();
    EXPECT_TRUE(text.contains("MyCall=W1AW"));
    EXPECT_TRUE(text.contains("[FormInfo]"));
    EXPECT_TRUE(text.contains("GpsSerCommPort=/nonexistent/ttyGPS"));
    EXPECT_EQ(platform::openSettings()->value("DimmerSettings/DimmerValue").toString(), "DA0500;");
    EXPECT_TRUE(text.contains("QRZ_User=k1abc"));
    QFile keysAfter(dataDir() + "/API_Key");
    ASSERT_TRUE(keysAfter.open(QIODevice::ReadOnly));
    EXPECT_EQ(keysAfter.readAll(), QByteArray("\xEF\xBB\xBF"));
}

TEST_F(SettingsStore, SettingsAndKeyFilesAreOwnerOnlyOnEveryWrite) {
    const mode_t oldMask = ::umask(022);
    const QString keys = dataDir() + "/API_Key";
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    // First close on a fresh account, then closes after someone opened both files to all.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        if (run > 0) {
            ASSERT_TRUE(QFile::setPermissions(settingsPath(), everyone));
            ASSERT_TRUE(QFile::setPermissions(keys, everyone));
        }
        createForm();
        form->LogBookMyCallEdit->setText(QStringLiteral("W1AW%1").arg(run));
        form->FormClose();
        form.reset();
        EXPECT_EQ(QFile::permissions(settingsPath()), ownerOnly);
        EXPECT_EQ(QFile::permissions(keys), ownerOnly);
        EXPECT_TRUE(settingsText().contains(QStringLiteral("W1AW%1").arg(run).toLatin1()));
    }
    ::umask(oldMask);
}

TEST_F(SettingsStore, ACloseOnAFullDiskLeavesSettingsAndKeysAsTheyWereAndSaysSo) {
    createForm();
    form->LogBookMyCallEdit->setText(QStringLiteral("W1AW"));
    restart();
    const QString keysPath = dataDir() + QStringLiteral("/API_Key");
    const QByteArray settings = settingsText();
    QFile keysFile(keysPath);
    ASSERT_TRUE(keysFile.open(QIODevice::ReadOnly));
    const QByteArray keys = keysFile.readAll();
    keysFile.close();
    ASSERT_TRUE(settings.contains("MyCall=W1AW"));

    form->LogBookMyCallEdit->setText(QStringLiteral("K9XYZ"));
    form->KeyGrid->item(1, 1)->setText(QStringLiteral("a-new-key"));
    clearLog();
    std::optional<QStringList> said = testsupport::underFileSizeLimit(16, [&] {
        form->FormClose();
        return QStringList{QString::number(dialogs->messages.size())} + dialogs->messages + logTexts();
    });
    ASSERT_TRUE(said.has_value());
    ASSERT_EQ(said->at(0), "1") << "one box for both, not one after the other";
    said->removeFirst();
    const QString keysText = "Map API keys could not be saved to " + keysPath + ": File too large";
    const QString settingsTextSaid = "Settings could not be written to " + settingsPath() + ": File too large";
    EXPECT_EQ(said->at(0), "Closing without saving everything: what these files lack is lost with the window.\n" +
                               settingsTextSaid + "\n" + keysText);
    EXPECT_TRUE(said->contains("SYS |" + keysText));
    EXPECT_TRUE(said->contains("SYS |" + settingsTextSaid));
    EXPECT_EQ(settingsText(), settings);
    ASSERT_TRUE(keysFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keysFile.readAll(), keys);
}

// A settings write can be slow (a busy disk) or hang (a network home): the radio is unkeyed
// before the settings are written, never after.
TEST_F(SettingsStore, TheCloseUnkeysTheRadioBeforeItWritesTheSettings) {
    testsupport::ScriptedSerialPort* radio = transmittingRadio();
    ASSERT_TRUE(TransmitActive);
    QFile::remove(settingsPath());
    ASSERT_FALSE(QFile::exists(settingsPath()));
    std::optional<bool> settingsAtUnkey;
    radio->onWrite = [&](const QByteArray& bytes) {
        if (bytes.contains("TX0;")) settingsAtUnkey = QFile::exists(settingsPath());
    };
    form->FormClose();
    ASSERT_TRUE(settingsAtUnkey.has_value()) << "no \"TX0;\"";
    EXPECT_FALSE(*settingsAtUnkey) << "the settings were written first";
    EXPECT_TRUE(QFile::exists(settingsPath()));
}

// Closed while the radio transmits, with a contact only on screen and none of the files
// writable: the radio is unkeyed and its port let go before anything waits for the user, and
// the one box the close shows names every file that failed. (A file stands where the
// settings folder should be, folders where the files should be: refused even to root.)
TEST_F(SettingsStore, TheCloseUnkeysTheRadioBeforeItsOneBoxNamingEveryFileThatFailed) {
    auto watching = std::make_shared<RadioWatchingDialogs>();
    platform::services().dialogs = watching;
    testsupport::ScriptedSerialPort* radio = transmittingRadio();
    ASSERT_TRUE(TransmitActive);
    watching->radioNow = [&] {
        return QString::fromLatin1(radio->written) + (form->SerComm->isOpen() ? " / port open" : " / port closed");
    };
    const QString logBook = dataDir() + "/vexo.log";
    const QString keys = dataDir() + "/API_Key";
    for (const QString& path : {logBook, keys}) {
        QFile::remove(path);
        ASSERT_TRUE(QDir().mkpath(path));
    }
    QDir(m_home.path() + "/config/PordanSystems").removeRecursively();
    testsupport::writeFile(m_home.path() + "/config/PordanSystems", "not a folder");
    VfoAFrequencyText = QStringLiteral("014074000");
    form->StationCallEdit->setText(QStringLiteral("K1ABC"));
    form->AutoLogButtonClick();  // its save fails: the contact is only on screen
    VfoAFrequencyText.clear();
    ASSERT_EQ(watching->messages.size(), 1) << "the contact's save did not fail";
    watching->messages.clear();
    watching->radioAtBox.clear();
    radio->written.clear();

    form->FormClose();
    ASSERT_EQ(watching->messages.size(), 1) << watching->messages.join("\n---\n").toStdString();
    EXPECT_EQ(watching->radioAtBox, QStringList{"TX0; / port closed"});
    const QString box = watching->messages.value(0);
    for (const QString& failed : {logBook + ": ", settingsPath() + ": ", keys + ": "})
        EXPECT_TRUE(box.contains(failed)) << failed.toStdString() << "\n" << box.toStdString();
    EXPECT_TRUE(box.contains("vexo.log: 1 contact only on screen.")) << box.toStdString();
}

// A settings file saved in UTF-16 by an editor reads as junk: it is kept as it is beside
// itself and said at start; the run has the design values; the close writes a file of its own,
// which the next start reads without a word. One with UTF-8's own mark is read as written.
TEST_F(SettingsStore, AnUnreadableSettingsFileIsKeptAsACopyAndSaid) {
    const QString text = "[User_Info]\r\nMyCall=W1AW\r\n[Radio_Serial]\r\nSerCommPort=/nonexistent/ttyRADIO\r\n";
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) +
                             QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath()).path()));
    testsupport::writeFile(settingsPath(), utf16);
    createForm();
    const QString copy = settingsPath() + ".unreadable-20260307-090502";
    EXPECT_EQ(dialogs->messages,
              QStringList{"The settings file " + settingsPath() +
                          " cannot be read as this program writes it: it begins with the byte-order mark of UTF-16 "
                          "(little-endian). It is kept unchanged as " + copy +
                          ". This run starts with the default settings, which the close saves in a new VEXO.conf."});
    EXPECT_EQ(testsupport::readFile(copy), utf16);
    EXPECT_EQ(form->LogBookMyCallEdit->text(), "");
    EXPECT_EQ(form->SerialComPortCombo->currentText(), "<sel port>");
    form->LogBookMyCallEdit->setText("K1ABC");
    dialogs->messages.clear();
    restart();
    EXPECT_EQ(dialogs->messages, QStringList{});
    EXPECT_EQ(form->LogBookMyCallEdit->text(), "K1ABC");
    EXPECT_EQ(testsupport::readFile(copy), utf16);
    EXPECT_EQ(QDir(QFileInfo(settingsPath()).path()).entryList(QDir::Files),
              QStringList({"VEXO.conf", "VEXO.conf.unreadable-20260307-090502"}));

    form->FormClose();
    form.reset();
    testsupport::writeFile(settingsPath(), "\xEF\xBB\xBF[User_Info]\r\nMyCall=W2XYZ\r\n");
    createForm();
    EXPECT_EQ(dialogs->messages, QStringList{});
    EXPECT_EQ(form->LogBookMyCallEdit->text(), "W2XYZ");
}

// A file set aside for a name it cannot hold lends none of its values to the run, not even
// those that read well: the box says the run has the defaults, and the close writes them.
TEST_F(SettingsStore, AFileSetAsideLendsNoneOfItsValuesToTheRun) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath()).path()));
    testsupport::writeFile(settingsPath(), "[User_Info]\nMyCall=W1AW\n[Radio\x1b_Serial]\nSerCommBaudrate=3\n");
    createForm();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].contains("the group name on line 3 holds a control character"));
    EXPECT_EQ(form->LogBookMyCallEdit->text(), "");
}

// A settings file that is there but cannot be read (another user's after a run as root, a
// folder, a FIFO) is said at start, as an unreadable log book is; the run has the defaults,
// and the close leaves the file as it is.
TEST_F(SettingsStore, ASettingsFileThatCannotBeReadIsSaidAndLeftAsItIs) {
    const QString folder = QFileInfo(settingsPath()).path();
    const QByteArray stored = "[User_Info]\nMyCall=W1AW\n";
    const struct {
        const char* name;
        std::function<bool()> make;
        QString reason;
    } cases[] = {
        {"no rights to read it",
         [&] {
             testsupport::writeFile(settingsPath(), stored);
             return QFile::setPermissions(settingsPath(), QFile::WriteOwner);
         },
         qt_error_string(EACCES)},
        {"a folder at its name", [&] { return QDir().mkpath(settingsPath()); }, qt_error_string(EISDIR)},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(settingsPath()).constData(), 0600) == 0; },
         "Not a regular file (a FIFO)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Root reads any file: the process test runs that case as another user.
        if (::geteuid() == 0 && c.reason == qt_error_string(EACCES)) continue;
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(c.make());
        const QFileInfo before(settingsPath());
        createForm();
        const QString said = "The settings file " + settingsPath() + " cannot be read: " + c.reason +
                             ". It is left as it is. This run starts with the default settings, and they are not "
                             "saved at the close.";
        EXPECT_EQ(dialogs->messages, QStringList{said});
        EXPECT_TRUE(logTexts().contains("SYS |" + said));
        EXPECT_EQ(form->LogBookMyCallEdit->text(), "");
        form->LogBookMyCallEdit->setText("K1ABC");
        closeAndForget();
        const QFileInfo after(settingsPath());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.permissions(), before.permissions());
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"VEXO.conf"});
        if (before.isFile()) {
            QFile::setPermissions(settingsPath(), QFile::ReadOwner | QFile::WriteOwner);
            EXPECT_EQ(testsupport::readFile(settingsPath()), stored);
        }
        dialogs->messages.clear();
        ASSERT_TRUE(QDir(folder).removeRecursively());
    }
}

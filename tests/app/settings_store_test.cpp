#include "app/globals.h"
#include "radio/radio_state.h"
#include "platform/quit_signals.h"
#include "platform/services.h"
#include "platform/settings_file.h"
#include "support/file_size_limit.h"
#include "support/form_fixture.h"
#include "support/pty.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QAbstractButton>
#include <QDir>
#include <sys/stat.h>
#include "platform/exception_guard.h"

using namespace std::chrono_literals;
using testsupport::FormTest;
using testsupport::PtyPair;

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
    form->DimmerEdit->setText("DA00;");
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
    EXPECT_EQ(form->DimmerEdit->text(), "DA00;");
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
                   {"DimmerSettings", "DimmerValue", "DA05;"}});
    createForm();
    EXPECT_EQ(form->LogBookMyCallEdit->text(), "W1AW");
    EXPECT_TRUE(form->UsrCheckBox[1]->isChecked());
    EXPECT_EQ(form->WsjtxPortEdit->text(), "13626");
    EXPECT_EQ(form->DimmerEdit->text(), "DA05;");
    const QStringList warnings = logTexts().filter("could not be read");
    EXPECT_TRUE(warnings.contains("SYS |Settings: FormInfo/Top could not be read, kept as it was"));
    EXPECT_TRUE(warnings.contains("SYS |Settings: WsjtxUdp/LocalPort could not be read, kept as it was"));
    EXPECT_TRUE(warnings.contains("SYS |Settings: User_Custom/Usr1ButtonEnabled could not be read, kept as it was"));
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
                   {"DimmerSettings", "DimmerValue", "DA0105;"}});
    createForm();
    ASSERT_TRUE(form->SerComm->isOpen());
    EXPECT_EQ(form->SerComm->baudIndex(), 12);
    EXPECT_FALSE(form->FlowCtrlCheckBox->isChecked());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(radio.readAtLeast(19, 1000ms).left(19), "PS1;PS1;PS1;DA0105;");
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

// A quit signal while a start-up message box is open: the box returns at once, as after OK.
class QuittingDialogs : public testsupport::RecordingDialogs {
public:
    void showMessage(const QString& text) override {
        RecordingDialogs::showMessage(text);
        platform::requestQuit();
    }
};

TEST_F(SettingsStore, AQuitDuringTheStartUpStopsItAndTheCloseSavesOnlyWhatWasLoaded) {
    auto quitting = std::make_shared<QuittingDialogs>();
    platform::services().dialogs = quitting;
    QrzUserName.clear();
    writeSettings({{"User_Info", "MyCall", "K1ABC"},
                   {"Radio_Serial", "SerCommPort", "/nonexistent/ttyRADIO"},
                   {"GPS_Serial", "GpsSerCommPort", "/nonexistent/ttyGPS"},
                   {"DimmerSettings", "DimmerValue", "DA00;"},
                   {"CallLookup", "QRZ_User", "k1abc"}});
    ASSERT_TRUE(QDir().mkpath(dataDir()));
    QFile keys(dataDir() + "/API_Key");
    ASSERT_TRUE(keys.open(QIODevice::WriteOnly));
    keys.write("\xEF\xBB\xBF");  // no lines at all: cannot be read, so never replaced
    keys.close();

    // In the message of a damaged log book: nothing is loaded, so nothing is saved.
    {
        QFile log(dataDir() + "/vexo.log");
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("\xEF\xBB\xBFnot a log book\r\n");
    }
    const QByteArray stored = settingsText();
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
    EXPECT_EQ(platform::openSettings()->value("DimmerSettings/DimmerValue").toString(), "DA00;");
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
    const std::optional<QStringList> said = testsupport::underFileSizeLimit(16, [&] {
        form->FormClose();
        return dialogs->messages + logTexts();
    });
    ASSERT_TRUE(said.has_value());
    const QString keysText = "Map API keys could not be saved to " + keysPath + ": File too large";
    const QString settingsTextSaid = "Settings could not be written to " + settingsPath() + ": File too large";
    EXPECT_EQ(said->mid(0, 2), QStringList({keysText, settingsTextSaid}));
    EXPECT_TRUE(said->contains("SYS |" + keysText));
    EXPECT_TRUE(said->contains("SYS |" + settingsTextSaid));
    EXPECT_EQ(settingsText(), settings);
    ASSERT_TRUE(keysFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keysFile.readAll(), keys);
}

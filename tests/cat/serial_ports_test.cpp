#include "app/globals.h"
#include "platform/device_watcher.h"
#include "support/form_fixture.h"
#include "support/pty.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTest>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using testsupport::FormTest;
using testsupport::PtyPair;

class SerialPorts : public FormTest {};

TEST_F(SerialPorts, PortThatDoesNotExistIsReportedWithTheReasonAndStaysClosed) {
    createForm();
    clearLog();
    const std::tuple<platform::PortNameCombo*, void (TForm1::*)(), const char*> ports[] = {
        {form->SerialComPortCombo, &TForm1::OpenRadioPort, "SYS |Unable to open Yaesu COM port"},
        {form->GpsSerPortCombo, &TForm1::OpenGpsPort, "SYS |Unable to open GPS COM port"},
        {form->ExtCatSerPortCombo, &TForm1::OpenExtPort, "SYS |Unable to open EXT SER (WSJT-x) COM port"},
        {form->SdrCatSerPortCombo, &TForm1::OpenSdrPort, "SYS |Unable to open SDR COM port"}};
    const QString why = "\"/dev/vexo-no-such-port\": No such file or directory";
    QStringList expected;
    for (const auto& [combo, open, line] : ports) {
        combo->setPortText("/dev/vexo-no-such-port");
        (form.get()->*open)();
        expected << QString::fromLatin1(line) + " " + why;
        EXPECT_TRUE(combo->isEnabled());
    }
    EXPECT_EQ(logTexts(), expected);
    EXPECT_EQ(dialogs->messages, QStringList(4, "Port not available - Unable to open port\n" + why));
    EXPECT_EQ(form->StatusBar1->panelText(0), "Yaesu: Inactive");
    EXPECT_FALSE(form->SerComm->isOpen());
}

namespace {

// Refuses this thread the device for its lifetime: the device loses its permissions, and as
// root (as CI runs), whom permissions do not stop, the thread's file-system user becomes
// "nobody".
class NoDeviceAccess {
public:
    explicit NoDeviceAccess(const QString& path) : m_path(path.toLocal8Bit()) {
        struct stat st {};
        if (::stat(m_path.constData(), &st) == 0) m_oldMode = st.st_mode & 07777;
        ::chmod(m_path.constData(), 0);
        if (::geteuid() == 0) m_oldFsUid = ::setfsuid(65534);
    }
    ~NoDeviceAccess() {
        if (m_oldFsUid >= 0) ::setfsuid(uid_t(m_oldFsUid));
        ::chmod(m_path.constData(), m_oldMode);
    }

private:
    QByteArray m_path;
    mode_t m_oldMode = 0600;
    int m_oldFsUid = -1;
};

}  // namespace

TEST_F(SerialPorts, AFailedOpenSaysWhyTheSystemRefusedIt) {
    createForm();
    PtyPair held, locked;
    // The radio port holds one device; a second port asked for it finds it busy.
    form->SerialComPortCombo->setPortText(held.slavePath());
    form->OpenRadioPort();
    ASSERT_TRUE(form->SerComm->isOpen());
    clearLog();
    dialogs->messages.clear();

    form->ExtCatSerPortCombo->setPortText(held.slavePath());
    form->OpenExtPort();
    EXPECT_FALSE(form->ExtSerComm->isOpen());
    form->GpsSerPortCombo->setPortText(locked.slavePath());
    {
        // Qt's serial port takes a lock file in /run/lock before it opens the device. One left
        // on this pts number by a process of another test that was killed is taken up as stale
        // only by a user who may remove it: opened once as ourselves first, the refusal below
        // is the device's own.
        QSerialPort once(locked.slavePath());
        ASSERT_TRUE(once.open(QIODevice::ReadWrite)) << once.errorString().toStdString();
        once.close();
        NoDeviceAccess noAccess(locked.slavePath());
        form->OpenGpsPort();
    }
    EXPECT_FALSE(form->GpsSerComm->isOpen());

    const QString busy = "\"" + held.slavePath() + "\": Device or resource busy";
    const QString denied = "\"" + locked.slavePath() + "\": Permission denied";
    EXPECT_EQ(logTexts(), QStringList({"SYS |Unable to open EXT SER (WSJT-x) COM port " + busy,
                                       "SYS |Unable to open GPS COM port " + denied}));
    EXPECT_EQ(dialogs->messages, QStringList({"Port not available - Unable to open port\n" + busy,
                                              "Port not available - Unable to open port\n" + denied}));
    EXPECT_TRUE(form->SerComm->isOpen()) << "the port that holds the device is left alone";

    // Once the device is free and readable, the same names open.
    form->SerialResetButtonClick();
    form->OpenExtPort();
    form->OpenGpsPort();
    EXPECT_TRUE(form->ExtSerComm->isOpen());
    EXPECT_TRUE(form->GpsSerComm->isOpen());
}

// A stable device path (/dev/serial/by-id/usb-...-if00-port0) or a link in a deep folder is
// wider than the room the status bar has for it in a window of the design size: the
// port's state must still be in sight, the path giving way in its middle.
TEST_F(SerialPorts, ALongPortPathStillShowsThePortsState) {
    createForm();
    form->show();
    QTemporaryDir folder;
    const QString link = folder.filePath(QString(80, QLatin1Char('d')) + "/usb-Silicon_Labs_CP2105_Dual_USB_to_UART_Bridge-if00-port0");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
    PtyPair radio;
    ASSERT_TRUE(QFile::link(radio.slavePath(), link));
    form->SerialComPortCombo->setPortText(link);
    form->OpenRadioPort();
    ASSERT_TRUE(form->SerComm->isOpen());
    QTest::qWait(20);  // the layout settles

    const platform::StatusPanel* panel = form->StatusBar1->panel(0);
    EXPECT_EQ(form->StatusBar1->panelText(0), "YAESU: " + link + " Active");
    EXPECT_TRUE(panel->text().startsWith("YAESU: /")) << panel->text();
    EXPECT_TRUE(panel->text().endsWith(" Active")) << panel->text();
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width());
    EXPECT_LE(panel->geometry().right(), form->StatusBar1->width());
    EXPECT_EQ(panel->toolTip(), form->StatusBar1->panelText(0)) << "the whole text on hover";

    // A short text is shown whole.
    form->SerialResetButtonClick();
    EXPECT_EQ(panel->text(), form->StatusBar1->panelText(0));
    EXPECT_TRUE(panel->toolTip().isEmpty());
}

// The usual device names fit whole in every port's panel, all four open at once, in the
// window at its smallest, while the clock panels hold their longest texts.
TEST_F(SerialPorts, TheUsualPortNamesAreShownWholeInEveryPanelAtTheSmallestWindow) {
    createForm();
    form->resize(form->minimumSize());
    form->show();
    form->StatusBar1->setPanelText(4, "Last Sync:  GPS 23:59:59.999\n - NEED ADMIN PRIV");
    form->StatusBar1->setPanelText(5, "Sync Count:  99999");
    const char* const tags[] = {"YAESU", "EXT", "SDR", "GPS"};
    for (const char* device : {"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyUSB15", "/dev/ttyACM15"}) {
        SCOPED_TRACE(device);
        for (int panel = 0; panel < 4; ++panel)
            form->StatusBar1->setPanelText(panel, QString::fromLatin1(tags[panel]) + ": " + device + " Active");
        QTest::qWait(20);  // the layout settles
        for (int panel = 0; panel < 4; ++panel) {
            const platform::StatusPanel* p = form->StatusBar1->panel(panel);
            EXPECT_EQ(p->text(), p->fullText()) << "panel " << panel;
            EXPECT_TRUE(p->toolTip().isEmpty()) << "panel " << panel;
            EXPECT_LE(p->fontMetrics().horizontalAdvance(p->text()), p->contentsRect().width()) << "panel " << panel;
            EXPECT_LE(p->geometry().right(), form->StatusBar1->width()) << "panel " << panel;
        }
    }
}

TEST_F(SerialPorts, RadioOpenAndResetShowTheirStateAndUnkeyFirst) {
    createForm();
    PtyPair radio;
    clearLog();
    openQuietRadio(radio);
    EXPECT_EQ(form->StatusBar1->panelText(0), "YAESU: " + radio.slavePath() + " Active");
    EXPECT_TRUE(form->SerialResetButton->isEnabled());
    EXPECT_FALSE(form->SerialComPortCombo->isEnabled());
    EXPECT_FALSE(form->BaudRateCombo->isEnabled());
    EXPECT_FALSE(form->FlowCtrlCheckBox->isEnabled());
    EXPECT_FALSE(form->PwrButton->isHidden());
    EXPECT_FALSE(form->OperModeGrp->isHidden());
    EXPECT_EQ(form->OperModeGrp->width(), 515);
    EXPECT_TRUE(StatusSweepPending);
    EXPECT_TRUE(AwaitingFirstReply);
    EXPECT_EQ(RadioModelId, 0);

    form->SerialResetButtonClick();
    EXPECT_EQ(radio.readFor(50ms), "TX0;");
    EXPECT_FALSE(form->SerComm->isOpen());
    EXPECT_EQ(sleeper->sleeps(), std::vector<int>({500}));
    EXPECT_EQ(form->StatusBar1->panelText(0), "Yaesu:  Inactive");
    EXPECT_TRUE(form->SerialComPortCombo->isEnabled());
    EXPECT_FALSE(form->SerialResetButton->isEnabled());
    EXPECT_TRUE(form->PwrButton->isHidden());
    EXPECT_FALSE(StatusSweepPending);
    EXPECT_FALSE(AwaitingFirstReply);
    EXPECT_EQ(logTexts(), QStringList({"SYS |Yaesu: " + radio.slavePath() + " opened.", "SYS |Fail safe:  Unkey TX",
                                       "SYS |Yaesu: " + radio.slavePath() + " closed."}));
}

TEST_F(SerialPorts, PullingTheFarEndAwayClosesThePortOnce) {
    createForm();
    auto radio = std::make_unique<PtyPair>();
    const QString path = radio->slavePath();
    form->SerialComPortCombo->setPortText(path);
    form->OpenRadioPort();
    ASSERT_TRUE(form->SerComm->isOpen());
    stopRadioTimers();  // a "PS;" written after the far end went away would add its own line
    clearLog();
    radio->closeMaster();
    for (int i = 0; i < 100 && form->SerComm->isOpen(); ++i) QTest::qWait(10);
    QTest::qWait(100);  // a storm of errors would show up as more lines by now
    EXPECT_FALSE(form->SerComm->isOpen());
    EXPECT_EQ(logTexts(), QStringList({"SYS |" + path + " unplugged!", "SYS |Yaesu: " + path + " closed."}));
}

TEST_F(SerialPorts, RemovalClosesTheOpenPortOfThatNameNotAClosedTwin) {
    createForm();
    PtyPair device;
    // The radio port failed on this name earlier and is closed; the EXT port is open on it.
    form->SerComm->setPortName(device.slavePath());
    form->ExtCatSerPortCombo->setPortText(device.slavePath());
    form->OpenExtPort();
    ASSERT_TRUE(form->ExtSerComm->isOpen());
    form->SerCommUSBDeviceUnplug(device.slavePath());
    EXPECT_FALSE(form->ExtSerComm->isOpen());
    EXPECT_EQ(form->StatusBar1->panelText(1), "EXT:  Inactive");

    clearLog();
    form->SerCommUSBDeviceUnplug("/dev/ttyUSB7");  // no port of that name: only the line
    EXPECT_EQ(logTexts(), QStringList({"SYS |/dev/ttyUSB7 unplugged!"}));
    form->DeviceWatcher->compareWith({});
    form->DeviceWatcher->compareWith({"/dev/ttyUSB3"});
    EXPECT_EQ(logTexts().last(), "SYS |/dev/ttyUSB3 plugged in!");
}

TEST_F(SerialPorts, TypedPortNameOpensOnlyWhenTypingIsFinished) {
    createForm();
    form->show();
    QLineEdit* edit = form->SerialComPortCombo->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "/dev/vexo-typed10");
    EXPECT_TRUE(dialogs->messages.isEmpty()) << "no attempt while typing";
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialogs->messages.size(), 1);
    form->LabeledEdit1->setFocus();  // leaving the field with the same text: no second attempt
    QApplication::processEvents();
    EXPECT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(logTexts().filter("Unable to open Yaesu COM port").size(), 1);
    QApplication::processEvents();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);  // Enter on the same name tries again
    EXPECT_EQ(dialogs->messages.size(), 2);
}

TEST_F(SerialPorts, EnterReopensATypedPortAfterReset) {
    createForm();
    form->show();
    PtyPair radio;
    QLineEdit* edit = form->SerialComPortCombo->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, radio.slavePath());
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(form->SerComm->isOpen());
    form->SerialResetButtonClick();
    ASSERT_FALSE(form->SerComm->isOpen());
    QApplication::processEvents();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(form->SerComm->isOpen());
}

TEST_F(SerialPorts, BaudChoiceAndLineSettingsReachTheNextOpen) {
    createForm();
    form->BaudRateCombo->setCurrentIndex(13);
    form->BaudRateComboChange();
    EXPECT_EQ(form->SerComm->baudIndex(), 13);
    PtyPair radio;
    form->SerialComPortCombo->setPortText(radio.slavePath());
    form->FlowCtrlCheckBox->setChecked(false);
    form->OpenRadioPort();
    EXPECT_TRUE(form->SerComm->isOpen());
    EXPECT_FALSE(form->SerComm->dtrRtsEnabled());
    EXPECT_EQ(platform::baudRateOfIndex(13), 115200);
    EXPECT_EQ(platform::baudItemTexts().at(0), "brUser");
    EXPECT_EQ(platform::baudItemTexts().at(15), "br256000");
}

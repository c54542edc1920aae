/*
 * Gives each test its own settings, data and cache folders under a temporary home and a temporary
 * working folder, puts a fixed clock, recording sleeper and recording dialogs into the program's
 * services, and resets the shared radio globals; TearDown destroys the window, resets the services
 * and quit request and restores the working folder. RadioFormTest adds a scripted radio port,
 * opened at set-up, whose written bytes the test takes.
 */
#include "support/form_fixture.h"

#include "app/globals.h"
#include "platform/quit_signals.h"
#include "radio/radio_state.h"
#include "support/pty.h"
#include "support/scripted_port.h"

#include <QCheckBox>
#include <QTimer>
#include <QDir>
#include <QPlainTextEdit>

namespace testsupport {

void FormTest::SetUp() {
    ASSERT_TRUE(m_home.isValid());
    ASSERT_TRUE(m_work.isValid());
    // The XDG variables send the program's settings, data and cache into the temporary home;
    // dataDir() is where the data lands.
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (m_home.path() + "/cache").toLocal8Bit());
    m_oldCwd = QDir::currentPath();
    // Relative paths the program uses land in the work folder; TearDown restores the old one.
    QDir::setCurrent(m_work.path());
    clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 2, 7), Qt::UTC));
    sleeper = std::make_shared<RecordingSleeper>();
    dialogs = std::make_shared<RecordingDialogs>();
    // The shared radio values live for the whole run; each test starts from the program's
    // initial state.
    RadioModelId = ConfiguredModelId = 0;
    StatusSweepPending = AwaitingFirstReply = false;
    StatusSweepIndex = PollTxCounter = 0;
    PollFaFbCounter = 99;
    TransmitActive = false;
    CurrentModeIndex = 0;
    NarrowFilterOn = false;
    PreampState = AttenuatorState = 0;
    NoiseBlankerOn = false;
    NotchPosition = ContourPosition = 1;
    VfoAFrequencyText = QStringLiteral("000");
    auto& s = platform::services();
    // The fakes go into the services, while the test keeps shared pointers to them to inspect.
    s.clock = clock;
    s.sleeper = sleeper;
    s.dialogs = dialogs;
}

void FormTest::TearDown() {
    if (form) {
        // The global is cleared before the window is destroyed, so Form1 never points at a
        // destroyed window.
        Form1 = nullptr;
        form.reset();
    }
    platform::resetServices();
    platform::clearQuitRequest();
    QDir::setCurrent(m_oldCwd);
}

void FormTest::constructForm() {
    form = std::make_unique<TForm1>();
    Form1 = form.get();
}

void FormTest::createForm() {
    constructForm();
    form->FormCreate();
}

QStringList FormTest::logLines() const {
    QStringList lines = form->CommLog->toPlainText().split(QLatin1Char('\n'));
    // The first line is the log's heading; after clearLog() it is the only one, so logLines() is
    // then empty.
    if (!lines.isEmpty()) lines.removeFirst();
    return lines;
}

QStringList FormTest::logTexts() const {
    QStringList out;
    for (const QString& line : logLines()) {
        const int bar = line.indexOf(QLatin1String(" | "));
        if (bar < 0) continue;
        // The tag is the five characters before " | ", trimmed, e.g. "... SYS | Yaesu: x opened."
        // gives "SYS |Yaesu: x opened."; lines without " | " are dropped.
        const QString tag = line.mid(bar - 5, 5).trimmed();
        out << tag + QStringLiteral(" |") + line.mid(bar + 3);
    }
    return out;
}

void FormTest::clearLog() { form->CommLog->setPlainText(QStringLiteral("VEXO Communications Log")); }

void FormTest::tickAllLogBoxes() {
    for (QCheckBox* b : {form->DbgYaesuLogCheckBox, form->DbgWsjtxLogCheckBox, form->DbgGpsLogCheckBox,
                         form->DbgSdrLogCheckBox})
        b->setChecked(true);
}

}  // namespace testsupport

namespace testsupport {

void FormTest::openQuietRadio(PtyPair& pty) {
    form->SerialComPortCombo->setPortText(pty.slavePath());
    form->OpenRadioPort();
    ASSERT_TRUE(form->SerComm->isOpen());
    stopRadioTimers();
    // Reading the pty for 30 ms drains the power-on bytes; the sleeps they caused are cleared
    // next.
    pty.readFor(std::chrono::milliseconds(30));
    sleeper->clear();
}

}  // namespace testsupport

namespace testsupport {

void FormTest::useScriptedRadioPort() {
    // Only the first port made, the radio's, is scripted; later ones are real. Set before the form
    // is constructed, since radioPort() casts on that.
    platform::services().makeSerialPort = [n = 0](QObject* parent) mutable -> platform::SerialPort* {
        return n++ == 0 ? new ScriptedSerialPort(parent) : new platform::SerialPort(parent);
    };
}

ScriptedSerialPort* FormTest::radioPort() const { return static_cast<ScriptedSerialPort*>(form->SerComm); }

}  // namespace testsupport

namespace testsupport {

void RadioFormTest::SetUp() {
    FormTest::SetUp();
    useScriptedRadioPort();
    createForm();
    // Opened directly; then the timers stop and start-up's written bytes and sleeps are dropped,
    // so each test starts with empty records.
    form->SerComm->open();
    stopRadioTimers();
    port = radioPort();
    port->written.clear();
    sleeper->clear();
}

void FormTest::stopRadioTimers() {
    for (QTimer* t : {form->PwrUpTimer, form->CatPollTimer, form->UpdateRadioStatus_Timer}) t->stop();
}

void RadioFormTest::identify(int id) {
    // The id as four digits and ";", e.g. 650 gives "0650;".
    form->HandleIdReply(QStringLiteral("%1;").arg(id, 4, 10, QLatin1Char('0')));
    stopRadioTimers();
    port->written.clear();
    sleeper->clear();
}

QString RadioFormTest::written() {
    const QString w = QString::fromLatin1(port->written);
    port->written.clear();
    return w;
}

}  // namespace testsupport

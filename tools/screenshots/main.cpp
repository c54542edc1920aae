// vexo-screenshots: the pictures of docs/, made from the real main window against the
// simulated radio, so they can be made again after any change to the window.
//
//   vexo-screenshots --simradio PATH --out DIR MODEL [log-book] [maps] [memory]
//
// Writes DIR/radio-control-MODEL.png and, when asked, DIR/log-book.png, DIR/maps.png and
// DIR/memory.png. Run it under an X server (scripts/screenshots.sh uses Xvfb). Each run has
// settings and data folders of its own; the map's tiles come from a local tile server and
// every web service points at 127.0.0.1, so nothing reaches the internet.
#include "app/form1.h"
#include "app/globals.h"
#include "panel/frequency_text.h"
#include "platform/map_view.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "platform/settings_file.h"
#include "platform/widgets.h"
#include "radio/radio_state.h"
#include "support/tile_server.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

// Ends the run; the session's destructor still stops the simulated radio.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void fail(const QString& why) { throw Failure(why.toStdString()); }

// Runs the event loop until `done` holds; the radio's answers and the tiles arrive meanwhile.
void waitFor(const char* what, const std::function<bool()>& done, int seconds = 30) {
    const QDeadlineTimer deadline(seconds * 1000);
    while (!done()) {
        if (deadline.hasExpired()) fail(QStringLiteral("gave up waiting for %1").arg(QLatin1String(what)));
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// A clock the tool moves on, so the contacts get distinct times and the pictures the same
// date on every run.
class SteppedClock : public platform::Clock {
public:
    QDateTime nowUtc() const override { return m_now; }
    void advanceMinutes(int m) { m_now = m_now.addSecs(60 * m); }

private:
    QDateTime m_now{QDate(2026, 3, 7), QTime(14, 2, 11), Qt::UTC};
};

// A message box would wait for a click that never comes: each is printed instead, and the
// run ends with a failure once the pictures are written.
class PrintedDialogs : public platform::DialogService {
public:
    void showMessage(const QString& text) override { report(text); }
    void showException(const QString& text) override { report(text); }
    QString getSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString getOpenFileName(const QString&, const QString&) override { return {}; }
    int execModal(QDialog& dialog) override {
        report(dialog.windowTitle());
        return QDialog::Rejected;
    }
    int shown = 0;

private:
    void report(const QString& text) {
        ++shown;
        std::fprintf(stderr, "vexo-screenshots: the window showed: %s\n", qPrintable(text));
    }
};

struct Contact {
    const char* call;
    const char* grid;
    const char* megahertz;
    platform::ToggleButton* TForm1::*modeKey;
    platform::ToggleButton* TForm1::*sidebandKey;  // nullptr: the mode has none
    const char* sent;
    const char* rcvd;
    const char* comment;
};

class Session {
public:
    Session(int model, QString simradio, QString out)
        : m_model(model), m_simradio(std::move(simradio)), m_out(std::move(out)) {}
    ~Session() {
        if (m_form) {
            Form1 = nullptr;
            m_form.reset();
        }
        m_sim.terminate();
        m_sim.waitForFinished(3000);
    }

    // The program's own start with a profile whose radio port is the simulated radio: the
    // window powers it on, identifies it and runs the start-up sweep.
    void start() {
        m_sim.start(m_simradio, {QStringLiteral("--model"), QString::number(m_model)});
        if (!m_sim.waitForStarted(5000) || !m_sim.waitForReadyRead(5000))
            fail(QStringLiteral("the simulated radio did not start: %1").arg(m_simradio));
        const QString port = QString::fromLocal8Bit(m_sim.readLine()).trimmed();
        {
            auto settings = platform::openSettings();
            settings->setValue(QStringLiteral("Radio_Serial/SerCommPort"), port);
            settings->setValue(QStringLiteral("Radio_Serial/SerCommBaudrate"), 10);
            settings->setValue(QStringLiteral("Radio_Serial/SerCommRTS"), true);
            settings->setValue(QStringLiteral("User_Info/MyCall"), QStringLiteral("N1VXO"));
            settings->setValue(QStringLiteral("User_Info/MyGrid"), QStringLiteral("FN31pr"));
        }
        m_form = std::make_unique<TForm1>();
        Form1 = m_form.get();
        m_form->DbgYaesuLogCheckBox->setChecked(true);  // the waits below read the radio's answers
        m_form->FormCreate();
        m_form->show();
        if (!m_form->SerComm->isOpen()) fail(QStringLiteral("the radio port did not open: %1").arg(port));
        waitFor("the start-up sweep", [&] {
            return RadioModelId == m_model &&
                   m_form->CommLog->toPlainText().contains(QLatin1String("End InitRadioSettings"));
        });
        settle();
    }

    // The radio answers in order: once it has answered one more "ID;", every command sent
    // before it has been answered and its reply shown.
    void settle() {
        const auto answers = [&] { return m_form->CommLog->toPlainText().count(QLatin1String("RADIO | ID0")); };
        const qsizetype before = answers();
        m_form->SendCatCommand(QStringLiteral("ID;"));
        waitFor("the radio's answer", [&] { return answers() > before; });
    }

    // What the X server shows of the window. Rendering the widgets into a picture instead
    // (QWidget::grab) would also give the hidden tabs' widgets a size, and a map that was
    // never laid out would fit its plots to that size.
    void picture(QWidget* tab, const QString& name) {
        m_form->PageControl1->setCurrentWidget(tab);
        m_form->UpdateClockLabels();  // as its timer would within the second: the time of the tool's clock
        QApplication::processEvents();
        m_form->repaint();
        const QString path = QDir(m_out).filePath(name);
        const QPixmap shot = m_form->screen()->grabWindow(m_form->winId());
        if (shot.size() != m_form->size() || !shot.save(path)) fail(QStringLiteral("cannot write %1").arg(path));
        std::printf("%s\n", qPrintable(path));
    }

    void radioControl() { picture(m_form->RadioControlTab, QStringLiteral("radio-control-%1.png").arg(m_model)); }

    // A few contacts, each logged with "Auto Log" after tuning the radio, as an operator
    // would; each lands in the log book and on the map.
    void logContacts(SteppedClock& clock) {
        // Auto Zoom fits the station and the last contact: the last one is the farthest,
        // so the map shows them all.
        const Contact contacts[] = {
            {"G4XYZ", "IO91wm", "14.205000", &TForm1::OM_SsbButton, &TForm1::SSB_UsbButton, "59", "57", "First QSO"},
            {"F5XYZ", "JN18eu", "21.025000", &TForm1::OM_CwButton, nullptr, "579", "559", ""},
            {"VO1ZZZ", "GN37ko", "7.185000", &TForm1::OM_SsbButton, &TForm1::SSB_LsbButton, "57", "55", "Portable"},
            {"EA3XYZ", "JN11cj", "28.450000", &TForm1::OM_SsbButton, &TForm1::SSB_UsbButton, "59", "59", "10 m open"},
            {"DL1ZZZ", "JO62qm", "14.025000", &TForm1::OM_CwButton, nullptr, "599", "579", ""},
        };
        for (const Contact& c : contacts) {
            m_form->SetAndSendFrequency(QString::fromLatin1(c.megahertz));
            (m_form.get()->*c.modeKey)->click();
            settle();
            if (c.sidebandKey) {
                (m_form.get()->*c.sidebandKey)->click();
                settle();
            }
            m_form->StationCallEdit->setText(QString::fromLatin1(c.call));
            m_form->DxGridEdit->setText(QString::fromLatin1(c.grid));
            m_form->RstSentEdit->setText(QString::fromLatin1(c.sent));
            m_form->RstRcvdEdit->setText(QString::fromLatin1(c.rcvd));
            m_form->CommentEdit->setText(QString::fromLatin1(c.comment));
            m_form->AutoLogButton->click();
            clock.advanceMinutes(9);
        }
    }

    void logBook() { picture(m_form->LogBookTab, QStringLiteral("log-book.png")); }

    void maps() {
        m_form->PageControl1->setCurrentWidget(m_form->MapSheet);
        waitFor("the map's tiles", [&] {
            QApplication::processEvents();
            return m_form->TMSFNCMaps1->isIdle();
        });
        picture(m_form->MapSheet, QStringLiteral("maps.png"));
    }

    // "Fetch Radio Memory" reads the radio's channels into the grid; a click on the first
    // row fills the channel editor.
    void memory() {
        m_form->Mem_FetchRadioMemChButton->click();
        waitFor("the memory fetch", [&] { return !m_form->MemoryTransferRunning(); }, 180);
        settle();
        m_form->MemoryGridClickCell(1, 1);
        picture(m_form->MemoryTab, QStringLiteral("memory.png"));
    }

private:
    int m_model;
    QString m_simradio;
    QString m_out;
    QProcess m_sim;
    std::unique_ptr<TForm1> m_form;
};

}  // namespace

int main(int argc, char** argv) {
    // Folders of its own for this run, set before Qt first looks them up.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "vexo-screenshots: no temporary folder\n");
        return 1;
    }
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        qputenv(name, (home.path() + QLatin1Char('/') + QString::fromLatin1(name)).toLocal8Bit());
    QDir(home.path()).mkdir(QStringLiteral("XDG_RUNTIME_DIR"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* name : {"VEXO_HAMDB_BASE", "VEXO_QRZ_BASE", "VEXO_POTA_BASE"}) qputenv(name, "http://127.0.0.1:1");

    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    QString simradio, out;
    while (args.size() >= 2 && args[0].startsWith(QLatin1String("--"))) {
        if (args[0] == QLatin1String("--simradio")) simradio = args[1];
        else if (args[0] == QLatin1String("--out")) out = args[1];
        else break;
        args.remove(0, 2);
    }
    bool modelOk = false;
    const int model = args.isEmpty() ? 0 : args.takeFirst().toInt(&modelOk);
    const QStringList known{QStringLiteral("log-book"), QStringLiteral("maps"), QStringLiteral("memory")};
    if (simradio.isEmpty() || out.isEmpty() || !modelOk ||
        std::any_of(args.begin(), args.end(), [&](const QString& a) { return !known.contains(a); })) {
        std::fprintf(stderr, "usage: vexo-screenshots --simradio PATH --out DIR MODEL [log-book] [maps] [memory]\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VEXO Control"));
    QApplication::setOrganizationName(QStringLiteral("PordanSystems"));
    testsupport::TileServer tiles;
    qputenv("VEXO_MAP_TILE_BASE", tiles.base().toLatin1());

    auto clock = std::make_shared<SteppedClock>();
    auto dialogs = std::make_shared<PrintedDialogs>();
    platform::services().clock = clock;
    platform::services().dialogs = dialogs;
    int status = 0;
    try {
        Session session(model, simradio, out);
        session.start();
        session.radioControl();
        const auto wanted = [&](const char* picture) { return args.contains(QLatin1String(picture)); };
        if (wanted("log-book") || wanted("maps")) session.logContacts(*clock);
        if (wanted("log-book")) session.logBook();
        if (wanted("maps")) session.maps();
        if (wanted("memory")) session.memory();
    } catch (const Failure& e) {
        std::fprintf(stderr, "vexo-screenshots: %s\n", e.what());
        status = 1;
    }
    platform::resetServices();
    return status != 0 || dialogs->shown != 0 ? 1 : 0;
}

// Closing the main window, and the traffic log's and style list's commands.
#include "app/form1.h"
#include "cat/traffic_log.h"
#include "radio/radio_state.h"
#include "platform/data_folder.h"
#include "platform/exception_guard.h"
#include "platform/grid_csv.h"
#include "platform/private_files.h"
#include "platform/serial_port.h"
#include "platform/services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStyle>
#include <QTextStream>

void TForm1::closeEvent(QCloseEvent* event) {
    platform::guarded([&] { FormClose(); });
    // Whatever failed was reported; the user is never trapped in a window that will not close.
    event->accept();
}

void TForm1::FormClose() {
    if (m_closed) return;
    m_closed = true;
    StopMemoryTransfer();  // the radio gets its RF gain back while its port is still open
    platform::ensureDataFolder();  // normally made at start-up; it may have been removed since
    const QString keyPath = platform::dataFolderPath() + QStringLiteral("/API_Key");
    if (m_apiKeyFileUnreadable) {
        // The keys in the grid did not come from that file; writing them would lose the user's.
        WriteTrafficLogLine(LogSys, LogWarning,
                            QStringLiteral("Map API keys not saved: %1 could not be read at start-up").arg(keyPath));
    } else {
        // The keys are the user's secrets: owner-only before the first byte.
        QSaveFile keys(keyPath);
        if (!platform::openPrivateSaveFile(keys) || keys.write(platform::writeGridCsv(platform::gridRows(KeyGrid))) < 0 ||
            !keys.commit()) {
            const QString text = QStringLiteral("Map API keys could not be saved to ") + keyPath;
            WriteTrafficLogLine(LogSys, LogWarning, text);
            platform::services().dialogs->showMessage(text);
        }
    }
    SaveSettings();
    // A radio left keyed stays on the air after the program is gone: when it reported
    // transmitting, or a client on the EXT or SDR port may have keyed it, "TX0;" goes out
    // now, while the radio port is still open (the EXT and SDR close handlers' own fail-safe
    // finds it closed).
    if (SerComm->isOpen() && (TransmitActive || ExtSerComm->isOpen() || SdrSerComm->isOpen())) FailSafeUnkey();
    SerComm->close();
    ExtSerComm->close();
    GpsSerComm->close();
    SdrSerComm->close();
}

void TForm1::ClrMemoButtonClick() { CommLog->clear(); }

void TForm1::SaveLogButtonClick() {
    // A new name each time, in the folder of the last traffic-log save: a second save never
    // replaces the first by one Enter.
    const QString name = trafficlog::saveFileName(platform::nowUtc());
    const QFileInfo last(m_saveLogDialog.FileName);
    m_saveLogDialog.Title = QStringLiteral("Save Traffic Log");
    m_saveLogDialog.DefaultExt = QStringLiteral("txt");
    m_saveLogDialog.FileName = last.isAbsolute() ? last.path() + QLatin1Char('/') + name : name;
    if (!m_saveLogDialog.Execute()) return;
    const QString path = m_saveLogDialog.FileName;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error(("Cannot create file \"" + path + "\". " + f.errorString()).toStdString());
    f.write(CommLog->toPlainText().toUtf8());
    f.write("\n");
    if (!f.commit()) throw std::runtime_error(("Cannot write file \"" + path + "\". " + f.errorString()).toStdString());
    CommLog->clear();
}

void TForm1::cbxVclStylesChange() {
    // The first entry cannot be chosen from the list, only restored from the settings.
    if (cbxVclStyles->currentIndex() == 0) return;
    if (!QApplication::setStyle(cbxVclStyles->currentText()))
        throw std::runtime_error(("Style '" + cbxVclStyles->currentText() + "' not found").toStdString());
}

// The traffic log on the Serial Comms tab: WriteTrafficLogLine, "CLR Log" and "Save Log".
#include "app/form1.h"
#include "cat/traffic_log.h"
#include "platform/durable_file.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QThread>
#include <stdexcept>

void TForm1::WriteTrafficLogLine(int source, int kind, const QString& text) {
    const bool onWindowThread = QThread::currentThread() == thread();
    // Most port lines are dropped (their boxes are unticked by default): a sent command or a
    // received reply then costs no clock reading and no formatting.
    if (onWindowThread && !trafficLineShown(source)) return;
    // The time is taken when the line is written, on whichever thread writes it.
    const QDateTime utc = platform::nowUtc();
    if (!onWindowThread) {
        // A worker may not touch the window; queued calls keep each thread's order.
        QMetaObject::invokeMethod(this, [this, utc, source, kind, text] { appendTrafficLine(utc, source, kind, text); },
                                  Qt::QueuedConnection);
        return;
    }
    appendTrafficLine(utc, source, kind, text);
}

bool TForm1::trafficLineShown(int source) const {
    if (!trafficlog::isPortSource(source)) return true;
    const QCheckBox* boxes[] = {DbgYaesuLogCheckBox, DbgWsjtxLogCheckBox, DbgGpsLogCheckBox, DbgSdrLogCheckBox};
    return boxes[source]->isChecked();
}

void TForm1::appendTrafficLine(const QDateTime& utc, int source, int kind, const QString& text) {
    // A worker's line is judged when it arrives here: the box may have changed meanwhile.
    if (!trafficLineShown(source)) return;
    CommLog->appendPlainText(trafficlog::formatLine(utc, source, kind, text));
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
    QByteArray text = (CommLog->toPlainText() + QLatin1Char('\n')).toUtf8();
#ifdef Q_OS_WIN
    text.replace("\n", "\r\n");
#endif
    // The log is cleared only once the file holds all of it.
    const platform::DiskWrite written = platform::replaceFileDurably(path, text);
    if (!written.ok()) throw std::runtime_error(("Cannot write file \"" + path + "\". " + written.error).toStdString());
    CommLog->clear();
}

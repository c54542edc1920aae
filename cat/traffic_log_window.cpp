// WriteTrafficLogLine: the traffic log on the Serial Comms tab.
#include "app/form1.h"
#include "cat/traffic_log.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QThread>

void TForm1::WriteTrafficLogLine(int source, int kind, const QString& text) {
    // The time is taken when the line is written, on whichever thread writes it.
    const QDateTime utc = platform::nowUtc();
    if (QThread::currentThread() != thread()) {
        // A worker may not touch the window; queued calls keep each thread's order.
        QMetaObject::invokeMethod(this, [this, utc, source, kind, text] { appendTrafficLine(utc, source, kind, text); },
                                  Qt::QueuedConnection);
        return;
    }
    appendTrafficLine(utc, source, kind, text);
}

void TForm1::appendTrafficLine(const QDateTime& utc, int source, int kind, const QString& text) {
    if (trafficlog::isPortSource(source)) {
        const QCheckBox* boxes[] = {DbgYaesuLogCheckBox, DbgWsjtxLogCheckBox, DbgGpsLogCheckBox, DbgSdrLogCheckBox};
        if (!boxes[source]->isChecked()) return;
    }
    CommLog->appendPlainText(trafficlog::formatLine(utc, source, kind, text));
}

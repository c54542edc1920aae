// The one way to the radio, and its two twins toward the SDR and EXT ports.
#include "app/form1.h"
#include "cat/traffic_log.h"
#include "links/ext_whitelist.h"
#include "platform/exception_guard.h"
#include "platform/quit_signals.h"
#include "platform/serial_port.h"

#include <QLineEdit>
#include <QThread>
#include <optional>

void TForm1::SendCatCommand(const QString& text) {
    if (QThread::currentThread() != thread()) {
        // The serial port belongs to the user-interface thread. The worker waits until its
        // text is written, so its 50 ms pacing between channels holds; the user-interface
        // thread never waits for a worker, so this cannot deadlock.
        QMetaObject::invokeMethod(
            this, [this, text] { platform::guarded([&] { sendOnThisThread({&text, 1}); }); },
            Qt::BlockingQueuedConnection);
        return;
    }
    sendOnThisThread({&text, 1});
}

void TForm1::sendCatCommands(std::span<const QString> texts) {
    if (QThread::currentThread() != thread()) {
        for (const QString& text : texts) SendCatCommand(text);
        return;
    }
    sendOnThisThread(texts);
}

void TForm1::sendOnThisThread(std::span<const QString> texts) {
    if (!SerComm->isOpen() || texts.empty()) return;
    QByteArray bytes;
    for (const QString& text : texts) bytes += text.toLatin1();
    std::optional<QString> failure;
    const auto write = [&] {
        try {
            SerComm->write(bytes);
        } catch (const platform::PortError& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
    };
    // Once a quit has come only the close speaks to the radio: the quit's "TX0;" went out at
    // once, and an EXT or SDR client's command, a poll or a reply's query behind it could key
    // the radio again or hold it keyed until the close. The close's own commands still go.
    if (m_closed)
        write();
    else if (!platform::writeUnlessQuitting(write))
        return;
    for (const QString& text : texts) WriteTrafficLogLine(LogRadio, LogSent, text);
    // The commands are lost; the port stays open and the caller goes on.
    if (failure) WriteTrafficLogLine(LogSys, LogSent, QStringLiteral("YAESU Exception: ") + *failure);
}

void TForm1::ForwardToSdrPort(const QString& text) {
    const QString head = text.left(2);
    if (head != QLatin1String("MD") && head != QLatin1String("FA")) return;
    if (!SdrSerComm->isOpen()) return;
    try {
        SdrSerComm->write(text.toLatin1());
        WriteTrafficLogLine(LogSdr, LogSent, text);
    } catch (const platform::PortError& e) {
        const QString m = QStringLiteral("SDR Exception: ") + QString::fromLocal8Bit(e.what());
        WriteTrafficLogLine(LogSys, LogSent, m);
        WriteTrafficLogLine(LogSdr, LogSent, m);
        SdrSerComm->close();
    }
}

void TForm1::ForwardReplyToExtPort(const QString& reply) {
    if (!ExtSerComm->isOpen()) return;
    try {
        // The client always sees auto-information off, while the radio keeps it on.
        if (reply.startsWith(QLatin1String("AI"))) {
            ExtSerComm->write(QByteArrayLiteral("AI0;"));
            WriteTrafficLogLine(LogExt, LogSent, QStringLiteral("AI0;"));
        } else if (IsExtCatCommandAllowed(reply)) {
            ExtSerComm->write(reply.toLatin1());
            WriteTrafficLogLine(LogExt, LogSent, reply);
        }
    } catch (const platform::PortError& e) {
        WriteTrafficLogLine(LogSys, LogSent, QStringLiteral("EXT Exception: ") + QString::fromLocal8Bit(e.what()));
        ExtSerComm->close();
    }
}

void TForm1::Button1Click() {
    // Sent exactly as typed: no ";" is added, nothing is checked.
    SendCatCommand(LabeledEdit1->text());
}

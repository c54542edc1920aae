// What the WSJT-X link does with a datagram: a logged contact becomes a log-book row, a line
// of WSJT.log and a plot; a decode holding the search term sounds an alert.
#include "app/form1.h"
#include "cat/traffic_log.h"
#include "logbook/log_grid.h"
#include "logbook/wsjtx_datagram.h"
#include "platform/exception_guard.h"
#include "platform/services.h"
#include "radio/reply_fields.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QUdpSocket>

void TForm1::WsjtxListenerReadyRead() {
    while (WsjtxListener && WsjtxListener->hasPendingDatagrams()) {
        const QByteArray data = WsjtxListener->receiveDatagram().data();
        // One datagram's failure is shown and the next one is still read.
        platform::guarded([&] { ipwMCast1DataIn(data); });
    }
}

void TForm1::ipwMCast1DataIn(const QByteArray& datagram) {
    const std::optional<int> type = wsjtx::messageType(datagram);
    if (!type) return;
    if (*type == wsjtx::DecodeMessage) {
        if (!WsjtxSearchCheckBox->isChecked()) return;
        const QString found = wsjtx::findDecodeTerm(wsjtx::datagramText(datagram), WsjtxSearchEdit->text());
        if (found.isNull()) return;
        WriteTrafficLogLine(LogSys, LogReceived, found);
        platform::beep(900, 45);
    } else if (*type == wsjtx::LoggedAdifMessage) {
        const QString record = wsjtx::recordText(datagram);
        if (record.isNull()) return;
        // Stored before it is plotted: nothing the plot does can cost the contact.
        AddAdifRecordToLog(record);
        PlotAdifContact(record);
        QsoCountEdit->setText(QString::number(LoggedQsoCount));
    }
}

void TForm1::AddAdifRecordToLog(const QString& record) {
    if (LogGrid->columnCount() != logbook::kContactColumnCount) {
        // An older log book's columns carry other titles: the values would land under the
        // wrong ones, or outside the grid. WSJT.log still keeps the contact.
        WriteTrafficLogLine(LogSys, LogWarning, QStringLiteral("Older log.  Export ADIF to continue."));
        addWsjtLogLine(record);
        if (const std::optional<QString> failure = platform::failureOf([this] { SaveWsjtLogFile(); }))
            reportSaveFailure(QStringLiteral("The contact is in no file: ") + *failure);
        return;
    }
    logbook::ContactRow cells = wsjtx::intakeCells(record);
    // The row is built whole before any cell is written; a tag that is missing keeps what
    // the row held.
    for (int c = 0; c < logbook::kContactColumnCount; ++c)
        if (cells[size_t(c)].isNull()) cells[size_t(c)] = LogGrid->cell(c, NextLogRow);
    // The radio's power setting, not WSJT-X's; a label that is no number leaves it empty.
    const std::optional<int> power = parseInteger(RF_PwrLabel->text());
    cells[logbook::ColTxPwr] = power ? QString::number(*power) + QLatin1Char('W') : QString();
    appendContactRow(cells);
    addWsjtLogLine(record);
    countLoggedContact();

    // The log book is the only store of contacts: it is written first, so that a crash
    // before the second write still leaves the contact in it, and a WSJT.log that cannot be
    // written does not keep the contact out of it. Both failures are said in one box.
    const std::optional<QString> logBookFailure = platform::failureOf([this] { SaveLogBookFile(); });
    const std::optional<QString> wsjtLogFailure = platform::failureOf([this] { SaveWsjtLogFile(); });
    if (logBookFailure || wsjtLogFailure)
        reportSaveFailure(logbook::unsavedContactText(logBookFailure.value_or(QString()), wsjtLogFailure.value_or(QString())));
}

void TForm1::addWsjtLogLine(const QString& record) {
    WsjtLogMemo->appendPlainText(record);
    m_unsaved.added(logbook::ContactFile::WsjtLog);
}

void TForm1::PlotAdifContact(const QString& record) {
    const wsjtx::PlotValues v = wsjtx::plotValues(record);
    PlotContact(v.myGrid, v.grid, v.band, v.call);
}

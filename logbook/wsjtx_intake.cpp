// What the WSJT-X link does with a datagram: a logged contact becomes a log-book row, a line
// of WSJT.log and a plot; a decode holding the search term sounds an alert.
#include "app/form1.h"
#include "cat/traffic_log.h"
#include "logbook/log_file.h"
#include "logbook/log_grid.h"
#include "logbook/wsjtx_datagram.h"
#include "platform/exception_guard.h"
#include "platform/services.h"
#include "radio/reply_fields.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUdpSocket>
#include <utility>

#ifdef Q_OS_LINUX
#include <linux/sock_diag.h>
#include <sys/socket.h>
#endif

namespace {

// WSJT-X on this machine (or any program that can reach the port) may send contacts faster
// than the files take them. The radio must never wait for the log book: a turn of the data
// handler takes datagrams until about this long has gone, its saves included, or at most
// this many, then lets the message loop run (the radio's poll, the EXT relay, a quit request)
// before the next turn. On a slow disk (an SD card, a USB stick, a busy disk) each contact's
// syncs take longer and a turn takes fewer contacts, one at least. Datagrams not taken wait
// in the socket, unacknowledged.
constexpr int kDatagramsPerTurn = 32;
constexpr qint64 kTurnMs = 20;

// The least the kernel charges a queued datagram beyond its payload (its buffer head and
// shared info take more than this on every platform the program runs on).
constexpr qint64 kDatagramOverhead = 256;

// The bytes the socket's receive queue holds now, as the kernel counts them (more than the
// payloads it holds); where that cannot be asked, the most it can hold.
qint64 queuedBytes(QUdpSocket& socket) {
#ifdef SO_MEMINFO
    quint32 meminfo[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof meminfo;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_MEMINFO, meminfo, &length) == 0 &&
        length > socklen_t(SK_MEMINFO_RMEM_ALLOC * sizeof(quint32)))
        return meminfo[SK_MEMINFO_RMEM_ALLOC];
#endif
    return socket.socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toLongLong();
}

// Who sent a datagram: its address and port, as the traffic log names it.
QString senderText(const QNetworkDatagram& datagram) {
    return QStringLiteral("%1:%2").arg(datagram.senderAddress().toString()).arg(datagram.senderPort());
}

}  // namespace

void TForm1::WsjtxListenerReadyRead() {
    // The close has said what the files hold: nothing is taken after it.
    if (m_closed) return;
    QElapsedTimer turn;
    turn.start();
    int taken = 0;
    while (!m_closed && taken < kDatagramsPerTurn && WsjtxListener && WsjtxListener->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = WsjtxListener->receiveDatagram();
        ++taken;
        // One datagram's failure is shown and the next one is still read.
        platform::guarded([&] { takeWsjtxDatagram(datagram.data(), senderText(datagram)); });
        // Each contact goes into the log book at once (its appends are one contact each in any
        // case), so that its syncs are counted in the turn's time; the turn's WSJT.log lines go
        // together at its end, in about the time the last turn's took. A log book that cannot
        // be written ends the turn.
        if (!saveTakenRowsInLogBook() || turn.elapsed() + m_wsjtLogSaveMs >= kTurnMs) break;
    }
    // Every contact taken is in the files before anything else runs: a quit request is
    // acted on only between turns, so nothing taken is left unsaved by it.
    platform::guarded([&] { saveTakenWsjtxContacts(); });
    // Datagrams left waiting raise readyRead again once the loop has run: the socket watches
    // for them again after every read. A notice that finds nothing (a handler that runs the
    // message loop inside it let a turn read first) stops the socket watching until the next
    // read; the listener's watch then looks often until a datagram comes.
    if (m_wsjtxWatch && m_wsjtxWatch->isActive()) m_wsjtxWatch->setInterval(taken == 0 ? 20 : 1000);
}

void TForm1::takeWsjtxContactsWaitingAtClose() {
    if (!WsjtxListener || WsjtxListener->state() != QAbstractSocket::BoundState) return;
    // Contacts WSJT-X sent before the close wait in the socket's queue while a turn waits
    // for the disk (WSJT-X's fox mode logs several at once): they are taken in one last turn.
    // It stops once the queue is empty, and at the latest after as many bytes as the queue
    // held as the close began: a sender that keeps sending must not hold the close. Each
    // datagram is charged its bytes and less than the kernel's own overhead for it, so that
    // everything queued then is within the budget.
    qint64 budget = queuedBytes(*WsjtxListener);
    const int rowsBefore = m_wsjtxRowsForLogBook, linesBefore = m_wsjtxTakenRows + m_wsjtxTakenLinesOnly;
    while (budget > 0 && WsjtxListener->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = WsjtxListener->receiveDatagram();
        budget -= datagram.data().size() + kDatagramOverhead;
        platform::guarded([&] { takeWsjtxDatagram(datagram.data(), senderText(datagram), WsjtxTake::AtClose); });
    }
    const int rows = m_wsjtxRowsForLogBook - rowsBefore;
    if (m_wsjtxTakenRows + m_wsjtxTakenLinesOnly == linesBefore) return;
    // Saved together before the ports close, as a turn saves: one write for each file. The
    // log book's appends go one contact at a time, each with its syncs, so that a crash
    // between two leaves a readable file: several contacts are written whole instead, by one
    // rewrite that replaces the file at once. Nothing is said here: a file that could not be
    // written keeps its contacts counted as unsaved, and the close tries it once more and
    // says so in its one box.
    if (m_wsjtxRowsForLogBook > 0) {
        m_writeLogBookWhole = rows > 1;
        if (!platform::failureOf([this] { SaveLogBookFile(); })) m_wsjtxRowsForLogBook = 0;
        m_writeLogBookWhole = false;
    }
    if (!platform::failureOf([this] { SaveWsjtLogFile(); })) {
        m_wsjtxTakenRows = 0;
        m_wsjtxTakenLinesOnly = 0;
    }
}

void TForm1::ipwMCast1DataIn(const QByteArray& datagram, const QString& sender) {
    try {
        takeWsjtxDatagram(datagram, sender);
    } catch (...) {
        // A failure after the contact was taken (its plot) must not keep it out of the files.
        saveTakenWsjtxContacts();
        throw;
    }
    saveTakenWsjtxContacts();
}

void TForm1::takeWsjtxDatagram(const QByteArray& datagram, const QString& sender, WsjtxTake take) {
    // A datagram cut short, or another program's on the same port, would otherwise log a
    // contact of whatever bytes it holds.
    const wsjtx::Message message = wsjtx::readMessage(datagram);
    if (message.frame != wsjtx::Frame::Message) {
        refuseWsjtxDatagram(sender, QStringLiteral("a datagram that is no WSJT-X message (%1)")
                                        .arg(wsjtx::frameFaultText(message.frame)));
        return;
    }
    if (message.type == wsjtx::DecodeMessage) {
        // An alert as the window goes would tell nobody anything.
        if (take == WsjtxTake::AtClose || !WsjtxSearchCheckBox->isChecked()) return;
        const QString found = wsjtx::findDecodeTerm(wsjtx::datagramText(datagram), WsjtxSearchEdit->text());
        if (found.isNull()) return;
        WriteTrafficLogLine(LogSys, LogReceived, found);
        platform::beep(900, 45);
    } else if (message.type == wsjtx::LoggedAdifMessage) {
        const QString record = wsjtx::recordText(message.adif);
        if (record.isNull()) return;
        if (!wsjtx::holdsWholeField(message.adif)) {
            refuseWsjtxDatagram(sender, QStringLiteral("a logged contact whose record holds no whole ADIF field"));
            return;
        }
        // Taken before it is plotted: a plot that fails still leaves the contact to be saved.
        AddAdifRecordToLog(record);
        // The map goes with the window.
        if (take == WsjtxTake::AtClose) return;
        PlotAdifContact(record);
        QsoCountEdit->setText(QString::number(LoggedQsoCount));
    }
}

void TForm1::refuseWsjtxDatagram(const QString& sender, const QString& what) {
    // Once per sender: a program that keeps sending such datagrams must not fill the traffic
    // log, and one line says what it sends. A sender is its address and port, and each run of
    // a program has a port of its own: past a few hundred of them the list stops growing, and
    // so do the lines.
    constexpr qsizetype kSendersSaid = 256;
    if (m_wsjtxRefusedSenders.contains(sender) || m_wsjtxRefusedSenders.size() >= kSendersSaid) return;
    m_wsjtxRefusedSenders.insert(sender);
    const QString from = sender.isEmpty() ? QStringLiteral("A sender") : sender;
    WriteTrafficLogLine(LogSys, LogWarning,
                        QStringLiteral("WSJT-x UDP: %1 sent %2: nothing was logged. Further datagrams from it that "
                                       "are no message or no contact are ignored without a word.")
                            .arg(from, what));
}

// The contact goes into the grid and the WSJT.log lines; the files are saved by the caller
// (saveTakenRowsInLogBook and saveTakenWsjtxContacts).
void TForm1::AddAdifRecordToLog(const QString& record) {
    if (LogGrid->columnCount() != logbook::kContactColumnCount) {
        // An older log book's columns carry other titles: the values would land under the
        // wrong ones, or outside the grid. WSJT.log still keeps the contact.
        WriteTrafficLogLine(LogSys, LogWarning, QStringLiteral("Older log.  Export ADIF to continue."));
        addWsjtLogLine(record);
        ++m_wsjtxTakenLinesOnly;
        return;
    }
    logbook::ContactRow cells = wsjtx::intakeCells(record);
    // The row is built whole before any cell is written; a tag that is missing keeps what
    // the row held.
    for (int c = 0; c < logbook::kContactColumnCount; ++c)
        if (cells[size_t(c)].isNull()) cells[size_t(c)] = LogGrid->cell(c, NextLogRow);
    // The radio's power setting, not WSJT-X's; before the radio has reported one, or with a
    // label that is no number, the cell stays empty.
    const std::optional<int> power = parseInteger(reportedPowerText());
    cells[logbook::ColTxPwr] = power ? QString::number(*power) + QLatin1Char('W') : QString();
    appendContactRow(cells);
    addWsjtLogLine(record);
    ++m_wsjtxTakenRows;
    ++m_wsjtxRowsForLogBook;
    countLoggedContact();
}

bool TForm1::saveTakenRowsInLogBook() {
    if (std::exchange(m_wsjtxRowsForLogBook, 0) == 0) return true;
    // The log book is the only store of contacts: it is written first, so that a crash
    // before WSJT.log's write still leaves the contacts in it, and a WSJT.log that cannot be
    // written does not keep them out of it.
    const std::optional<QString> failure = platform::failureOf([this] { SaveLogBookFile(); });
    if (failure) m_wsjtxLogBookFailure = failure;
    return !failure;
}

void TForm1::saveTakenWsjtxContacts() {
    // Taken now, so that a contact handled inside a failure box below is saved and said by
    // its own turn, not counted twice.
    const int rows = std::exchange(m_wsjtxTakenRows, 0);
    const int linesOnly = std::exchange(m_wsjtxTakenLinesOnly, 0);
    saveTakenRowsInLogBook();
    const std::optional<QString> logBookFailure = std::exchange(m_wsjtxLogBookFailure, std::nullopt);
    if (rows > 0) {
        // Both failures are said in one box, for all the contacts saved together.
        QElapsedTimer save;
        save.start();
        const std::optional<QString> wsjtLogFailure = platform::failureOf([this] { SaveWsjtLogFile(); });
        m_wsjtLogSaveMs = save.elapsed();
        if (logBookFailure || wsjtLogFailure)
            reportSaveFailure(logbook::unsavedContactText(logBookFailure.value_or(QString()),
                                                          wsjtLogFailure.value_or(QString()), rows));
    }
    if (linesOnly > 0) {
        if (const std::optional<QString> failure = platform::failureOf([this] { SaveWsjtLogFile(); }))
            reportSaveFailure(logbook::inNoFileText(*failure, linesOnly));
    }
}

void TForm1::addWsjtLogLine(const QString& record) {
    WsjtLogLines << record;
    m_unsaved.added(logbook::ContactFile::WsjtLog);
}

void TForm1::PlotAdifContact(const QString& record) {
    const wsjtx::PlotValues v = wsjtx::plotValues(record);
    PlotContact(v.myGrid, v.grid, v.band, v.call);
}

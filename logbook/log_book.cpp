// The log-book grid, its counters and its file "vexo.log".
#include "app/form1.h"
#include "cat/traffic_log.h"
#include "logbook/log_file.h"
#include "logbook/log_grid.h"
#include "platform/data_folder.h"
#include "platform/durable_file.h"
#include "platform/exception_guard.h"
#include "platform/grid_csv.h"
#include "platform/quit_signals.h"
#include "platform/services.h"

#include <QFileInfo>
#include <cstdio>
#include <utility>
#include <QLineEdit>

using logbook::LogTable;
using logbook::LogFileError;

namespace {

QString logBookPath() { return platform::dataFolderPath() + QStringLiteral("/vexo.log"); }

void prepareDataFolder() {
    if (!platform::ensureDataFolder()) throw logbook::DataFolderError("Cannot create VEXO directory");
}

std::string messageText(const QString& text) { return text.toLocal8Bit().toStdString(); }

}  // namespace

void TForm1::InitLogGrid() {
    LogGrid->setColumnCount(logbook::kContactColumnCount);
    for (int c = 0; c < logbook::kContactColumnCount; ++c)
        LogGrid->setCell(c, 0, QString::fromLatin1(logbook::kContactColumnTitles[size_t(c)]));
}

void TForm1::appendContactRow(const logbook::ContactRow& cells) {
    const int row = NextLogRow;
    for (int c = 0; c < logbook::kContactColumnCount; ++c) LogGrid->setCell(c, row, cells[size_t(c)]);
    m_unsaved.added(logbook::ContactFile::LogBook);
    NextLogRow = NextLogRow + 1;
    LogGrid->setRowCount(LogGrid->rowCount() + 1);
    LogGrid->setCurrentRowIndex(LogGrid->rowCount() - 2);
    LogGrid->fitColumnsToRow(row);
}

void TForm1::countLoggedContact() {
    ++LoggedQsoCount;
    QsoCountEdit->setText(QString::number(LoggedQsoCount));
    LoggedQSOsEdit->setText(QString::number(LoggedQsoCount));
}

void TForm1::LoadLogBookFile() {
    prepareDataFolder();
    const QString path = logBookPath();
    // A link that leads nowhere is not a missing file: it is read (and refused) below.
    if (const QFileInfo info(path); !info.exists() && !info.isSymLink()) {
        LogGrid->setRowCount(2);
        InitLogGrid();
        m_logBookLoaded = true;  // a fresh log book is ours to write
        SaveLogBookFile();
    }

    logbook::LogFileReadResult read;
    QByteArray bytes;
    // Stamped through the descriptor it is read through, before the read: a change made while
    // it reads is then seen at the next save, and the stamp is of the file read.
    platform::StampedBytes stamped = platform::readStamped(path);
    m_logBookStamp = stamped.stamp;
    if (stamped.error.isEmpty()) {
        bytes = std::move(stamped.bytes);
        read = logbook::parseLogFile(bytes);
    } else {
        read.error = stamped.error;
    }
    if (!read.ok()) {
        // The grid now holds no contacts; saving it would replace the whole log book with an
        // empty one. The file stays as it is until the user has looked at it.
        m_unreadableLogBook = path;
        m_logBookLoaded = false;
        throw LogFileError(messageText(
            QStringLiteral("The log book %1 could not be loaded: %2. The log book is read-only for this run: it is "
                           "left as it is, and contacts logged now are not added to it.")
                .arg(path, read.error)));
    }
    m_unreadableLogBook.clear();
    m_logBookLoaded = true;
    m_logBookRowsDigest = logbook::logBookRowsDigest(bytes);
    // The bytes a save of this table would write; when the file is exactly that, the next
    // contact can be appended to it instead of rewriting the whole file.
    const bool canonical = read.canonical;
    const int fileRows = read.table.rowCount();
    LogTable table = std::move(read.table);
    // A file with its title row alone still needs the empty entry row, or the next contact
    // would be written over the titles. Text in the entry row is a contact whose save was cut
    // off before the row count was updated: it stays, with a new entry row after it.
    if (table.rowCount() < 2 || !table.rowIsEmpty(table.rowCount() - 1)) table.setRowCount(table.rowCount() + 1);
    if (table.rowCount() < 2) table.setRowCount(2);
    LogGrid->showTable(std::move(table));
    LogGrid->logModel()->markSaved();
    m_logFileState = {};
    if (canonical && LogGrid->rowCount() == fileRows)
        m_logFileState = {true, fileRows, LogGrid->columnCount(),
                          int(logbook::serializeLogHeader(LogGrid->table()).size())};

    NextLogRow = LogGrid->rowCount() - 1;
    LoggedQsoCount = LogGrid->rowCount() - 2;
    LoggedQSOsEdit->setText(QString::number(LoggedQsoCount));
    QsoCountEdit->setText(LoggedQSOsEdit->text());
}

void TForm1::SaveLogBookFile() { saveContactFile(logbook::ContactFile::LogBook, &TForm1::saveLogBook); }

void TForm1::saveContactFile(logbook::ContactFile file, void (TForm1::*save)()) {
    try {
        (this->*save)();
    } catch (const std::exception& e) {
        m_unsaved.saveFailed(file, QString::fromLocal8Bit(e.what()));
        throw;
    }
    m_unsaved.saved(file);
}

void TForm1::saveLogBook() {
    prepareDataFolder();
    const QString path = logBookPath();
    if (!m_logBookLoaded || path == m_unreadableLogBook) {
        // The grid does not hold that file's contacts; the caller must not take the contact as
        // saved, and says so.
        throw LogFileError(messageText(
            QStringLiteral("Log book not saved: %1 could not be loaded at start-up and is left as it is").arg(path)));
    }
    LogGrid->storeColumnWidths();
    if (std::exchange(m_writeLogBookWhole, false) || !appendLastContact(path)) {
        const QByteArray bytes = logbook::serializeLogFile(LogGrid->table());
        // Until it is written whole, the file is not the grid's: after a failed rewrite the
        // next contact is not appended to what another program left in it.
        m_logFileState = {};
        m_logBookStamp = rewriteLogFile(path, m_logBookStamp, bytes, true);
        m_logBookRowsDigest = logbook::logBookRowsDigest(bytes);
        m_logFileState = {true, LogGrid->rowCount(), LogGrid->columnCount(),
                          int(logbook::serializeLogHeader(LogGrid->table()).size())};
    }
    LogGrid->logModel()->markSaved();
}

// A whole rewrite of a big log book cannot reach the disk in the few milliseconds a contact
// may take. When the only change since the last save is new contacts from the row that was
// the entry row on, and the file is as that save left it, each contact's lines go at the end
// in turn and the count and width lines are rewritten in place after each: the same bytes as
// a whole rewrite. One contact at a time, because a crash between the two writes must leave
// the contact in the row the old count has as the entry row, which loading keeps as a
// contact; rows past the count would make the file unreadable. Anything else is rewritten
// whole.
bool TForm1::appendLastContact(const QString& path) {
    const LogFileState was = m_logFileState;
    const logbook::LogTable& table = LogGrid->table();
    const logbook::LogGridModel* model = LogGrid->logModel();
    if (!was.valid || model->layoutChanged() || table.columnCount() != was.columnCount ||
        table.rowCount() <= was.rowCount || model->firstChangedRow() < was.rowCount - 1 ||
        !table.rowIsEmpty(table.rowCount() - 1))
        return false;
    // The count only grows: when its last header is as long as the file's, every one between is.
    const QByteArray header = logbook::serializeLogHeader(table);
    // The file's size, time and last bytes are compared with the last save's stamp by the
    // append itself, on the file it writes to.
    if (header.size() != was.headerSize || QFileInfo(path).isSymLink()) return false;
    for (int row = was.rowCount - 1; row <= table.rowCount() - 2; ++row) {
        const QByteArray rowBytes = logbook::serializeLogRow(table, row);
        // A failed append leaves the file as the last one left it: a partial row at its end
        // would make it unreadable at the next start.
        const platform::DiskWrite written =
            platform::appendInPlace(path, m_logBookStamp, rowBytes, logbook::serializeLogHeader(table, row + 2));
        // Changed by another program: written whole, with what it holds kept first.
        if (written.changed) return false;
        m_logBookStamp = logbook::requireWritten(path, written);
        m_logBookRowsDigest = logbook::extendDigest(rowBytes, m_logBookRowsDigest);
        m_logFileState = {true, row + 2, table.columnCount(), int(header.size())};
    }
    return true;
}

bool TForm1::logBookChangedSinceSave() const {
    return m_logBookLoaded && platform::stampFile(logBookPath()) != m_logBookStamp;
}

void TForm1::SaveLogGridCsv(const QString& path) {
    const logbook::LogTable& table = LogGrid->table();
    // The empty entry row at the end is no contact: a program reading the copy would take
    // its empty fields for one.
    int rowCount = table.rowCount();
    if (rowCount > 1 && table.rowIsEmpty(rowCount - 1)) --rowCount;
    QList<QStringList> rows;
    rows.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) rows << table.rowTexts(r);
    logbook::replaceFile(logbook::csvCopyPath(path), platform::writeGridCsv(rows));
}

void TForm1::reportSaveFailure(const QString& text, const QString& saidAlready) {
    if (!text.isEmpty()) {
        WriteTrafficLogLine(LogSys, LogWarning, text);
        // Started from a terminal or a script, nobody may see the box; the error output keeps
        // every failure, the box only the first while it is open. Once quitting, the box
        // itself goes to the error output.
        if (!platform::quitRequested()) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    QString boxText = text;
    if (!saidAlready.isEmpty()) boxText += (boxText.isEmpty() ? QString() : QStringLiteral("\n\n")) + saidAlready;
    const std::optional<QString> shown = m_failureBoxes.open(boxText);
    if (!shown) return;
    // A box is modal: contacts that arrive while it is open are handled inside it.
    struct Closed {
        logbook::FailureBoxes& boxes;
        ~Closed() { boxes.closed(); }
    } closed{m_failureBoxes};
    platform::services().dialogs->showMessage(*shown);
}

void TForm1::saveUnsavedContactsAtClose(const QStringList& otherFailures) {
    using logbook::ContactFile;
    // Contacts that a turn of the WSJT-X intake took but had not saved yet: the close came
    // while a box of that turn was open. Its rows may be in the log book already.
    const bool takenForLogBook = std::exchange(m_wsjtxRowsForLogBook, 0) > 0;
    const bool taken = std::exchange(m_wsjtxTakenRows, 0) + std::exchange(m_wsjtxTakenLinesOnly, 0) > 0;
    m_wsjtxLogBookFailure.reset();  // said below, with the close's own try
    // The log book on screen is written whole, with any cells changed by hand. A file that
    // another program wrote since the last save (an editor's save of a buffer loaded before the
    // last contact) is written too, as a save writes a changed file: what the other program
    // wrote kept beside it and said, the file written anew with every contact.
    if (takenForLogBook || m_unsaved.pending(ContactFile::LogBook) || logBookChangedSinceSave())
        (void)platform::failureOf([this] { SaveLogBookFile(); });
    const bool wsjtLogChanged = wsjtLogChangedSinceSave();
    // Not as the last save left it: nothing is appended to it, it is written whole.
    if (wsjtLogChanged) m_wsjtLogFileState = {};
    if (taken || m_unsaved.pending(ContactFile::WsjtLog) || wsjtLogChanged) {
        retryUnreadableWsjtLog();
        (void)platform::failureOf([this] { SaveWsjtLogFile(); });
    }
    const QString text = m_unsaved.closeText({QStringLiteral("vexo.log"), QStringLiteral("WSJT.log")}, otherFailures);
    // Changed files kept since the last box: said on the error output already, not yet in a box.
    const QString kept = std::exchange(m_keptLogFileNotes, {}).join(QStringLiteral("\n\n"));
    if (text.isEmpty() && kept.isEmpty()) return;
    m_failureBoxes.closed();  // the window goes: this box is shown whatever is open
    reportSaveFailure(text, kept);
}

// The QSO entry, Auto Log, the in-place save of a new contact and the ADIF export, on the
// real window with a fixed clock.
#include "app/globals.h"
#include "logbook/adif.h"
#include "logbook/log_file.h"
#include "logbook/log_grid.h"
#include "platform/map_view.h"
#include "radio/radio_state.h"
#include "support/file_bytes.h"
#include "support/adif_check.h"
#include "support/file_size_limit.h"
#include "support/form_fixture.h"
#include "support/wsjtx_datagram.h"
#include "version.h"

#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using testsupport::FormTest;

using testsupport::readFile;

namespace {

// Returns the file's inode, or 0 when stat fails. The same inode after a save means the file was
// appended in place; a new inode means it was replaced.
ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

class QsoEntry : public FormTest {
protected:
    // Every test starts with my call W1AW, grid FN31pr, and the radio at 14.074 MHz in mode 2 with
    // a power of 100.
    void SetUp() override {
        FormTest::SetUp();
        createForm();
        form->LogBookMyCallEdit->setText(QStringLiteral("W1AW"));
        form->LogbookGridEdit->setText(QStringLiteral("FN31pr"));
        radioOn("014074000", 2, "100");
    }
    void radioOn(const char* hertz, int modeCode, const char* power) {
        // The frequency is the radio's zero-padded Hz text, as in "014074000".
        VfoAFrequencyText = QString::fromLatin1(hertz);
        CurrentModeIndex = modeCode;
        // The radio's power report; the label's text is then what the case has (pasted text,
        // which no radio sends, included).
        form->HandlePcReply(QStringLiteral("100"));
        form->RF_PwrLabel->setText(QString::fromLatin1(power));
    }
    QString logPath() const { return dataDir() + QStringLiteral("/vexo.log"); }
    // LogGrid::cell takes the column first and then the row; this collects all columns of row r.
    QStringList row(int r) const {
        QStringList cells;
        for (int c = 0; c < form->LogGrid->columnCount(); ++c) cells << form->LogGrid->cell(c, r);
        return cells;
    }
    // Fills the entry without logging; both reports default to 59.
    void enter(const char* call, const char* grid = "", const char* sent = "59", const char* rcvd = "59",
               const char* comment = "") {
        form->StationCallEdit->setText(QString::fromLatin1(call));
        form->DxGridEdit->setText(QString::fromLatin1(grid));
        form->RstSentEdit->setText(QString::fromLatin1(sent));
        form->RstRcvdEdit->setText(QString::fromLatin1(rcvd));
        form->CommentEdit->setText(QString::fromLatin1(comment));
    }
    void logContact(const char* call, const char* grid = "") {
        // Only the call and grid are set; the reports and comment keep whatever the entry holds.
        form->StationCallEdit->setText(QString::fromLatin1(call));
        form->DxGridEdit->setText(QString::fromLatin1(grid));
        form->AutoLogButtonClick();
    }
    // The file a whole rewrite of the grid would write.
    QByteArray wholeRewrite() const {
        // The file contains the column widths, so the grid's current widths are stored before
        // serializing.
        form->LogGrid->storeColumnWidths();
        return logbook::serializeLogFile(form->LogGrid->table());
    }
};

TEST_F(QsoEntry, AutoLogWritesTheRadiosStateAndTheEntryAndResetsIt) {
    // The lower-case call and grid are upper-cased in the row.
    enter("k1abc", "fn42ab", "59", "57", "hello, there");
    EXPECT_TRUE(form->AutoLogButton->isEnabled());
    form->AutoLogButtonClick();
    // The row holds date, time, call, grid, mode and submode (mode 2 gives SSB/USB), band 20M from
    // 14.074 MHz, the frequency with six decimals, both reports, my call and grid, power 100W, the
    // comment, an empty park, and the end date and time from the fixed clock.
    EXPECT_EQ(row(1), (QStringList{"20260307", "090502", "K1ABC", "FN42AB", "SSB", "USB", "20M", "14.074000", "59", "57",
                                   "W1AW", "FN31pr", "100W", "hello, there", "", "20260307", "090502"}));
    // Three rows: the titles, the contact, and a new empty entry row, with NextLogRow moved to
    // that row.
    EXPECT_EQ(form->LogGrid->rowCount(), 3);
    EXPECT_EQ(form->NextLogRow, 2);
    EXPECT_EQ(form->LoggedQsoCount, 1);
    EXPECT_EQ(form->LoggedQSOsEdit->text(), "1");
    EXPECT_EQ(form->QsoCountEdit->text(), "1");
    EXPECT_EQ(form->LogGrid->currentRowIndex(), 1);
    // The call field is emptied, and that disables Auto Log.
    EXPECT_FALSE(form->AutoLogButton->isEnabled());
    EXPECT_EQ(form->StationCallEdit->text(), "");
    EXPECT_EQ(form->DxGridEdit->text(), "");
    EXPECT_EQ(form->CommentEdit->text(), "");
    // The reports go back to 59 rather than to empty.
    EXPECT_EQ(form->RstSentEdit->text(), "59");
    EXPECT_EQ(form->RstRcvdEdit->text(), "59");
    EXPECT_FALSE(form->PlotStatusEdit->text().isEmpty()) << "the contact is on the map";
    // On disk, and what loading gives back.
    EXPECT_EQ(readFile(logPath()), wholeRewrite());
    // A file line is column, row, then the text, and the comma inside the comment is kept as
    // written.
    EXPECT_TRUE(readFile(logPath()).contains("\r\n13,1,hello, there\r\n"));
}

// A second each side of midnight UTC: in Honolulu (UTC-10) the local day is still the day
// before, in Kiritimati (UTC+14) already the next; the contact and the export's file name
// take the UTC day in every zone the tests run under.
TEST_F(QsoEntry, ContactsAndExportsTakeTheUtcDayAroundMidnight) {
    // The three instants sit one to three seconds either side of midnight UTC.
    const struct {
        QDateTime now;
        const char* date;
        const char* time;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 7), QTime(0, 0, 1), Qt::UTC), "20260307", "000001"},
        {QDateTime(QDate(2026, 3, 7), QTime(23, 59, 58), Qt::UTC), "20260307", "235958"},
        {QDateTime(QDate(2026, 3, 8), QTime(0, 0, 3), Qt::UTC), "20260308", "000003"},
    };
    int r = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
        clock->set(c.now);
        logContact("K1ABC");
        const QStringList cells = row(r++);
        // Columns 0, 1, 15 and 16 (start and end date and time) must all hold the UTC values.
        EXPECT_EQ((QStringList{cells[0], cells[1], cells[15], cells[16]}), (QStringList{c.date, c.time, c.date, c.time}));
        dialogs->nextSavePath.clear();  // the export's dialog is cancelled
        form->ExportAdifButtonClick();
        // Even a cancelled export proposes a file name, built from the call and the UTC date.
        EXPECT_EQ(dialogs->saveProposals.value(dialogs->saveProposals.size() - 1),
                  QStringLiteral("W1AW - %1.adi").arg(QString::fromLatin1(c.date)));
    }
}

TEST_F(QsoEntry, ReportsPowerAndCommentRules) {
    const struct {
        const char* name;
        const char* sent;
        const char* rcvd;
        const char* power;
        int mode;
        QStringList expect;  // Sent, Rcvd, TX Pwr, Mode, S-Mode
    } cases[] = {
        {"empty reports", "", "", "050", 1, {"", "", "50W", "SSB", "LSB"}},
        {"three-digit report", "599", "579", "005", 3, {"599", "579", "5W", "CW", ""}},
        {"DATA USB has no logging mode", "59", "59", "100", 12, {"59", "59", "100W", "", ""}},
        {"DATA FM", "59", "59", "010", 10, {"59", "59", "10W", "DATA FM", ""}},
        {"pasted text is no number", "5x", "59", "abc", 2, {"", "59", "", "SSB", "USB"}},
    };
    int r = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case logs at 7.074 MHz with its own mode and power.
        radioOn("007074000", c.mode, c.power);
        enter("K1ABC", "", c.sent, c.rcvd);
        form->AutoLogButtonClick();
        const QStringList cells = row(r++);
        EXPECT_EQ((QStringList{cells[8], cells[9], cells[12], cells[4], cells[5]}), c.expect);
    }
    // Each rejected text appears exactly once among the "Not a valid Integer" lines.
    EXPECT_EQ(logTexts().filter("Not a valid Integer"),
              QStringList({"SYS |Not a valid Integer: 5x", "SYS |Not a valid Integer: abc"}))
        << "each text that is no number is named once";
}

// Until the radio has reported its power (its port closed, or the radio not answering yet)
// the label shows its "000", which is no power: a contact taken then, by hand or from WSJT-X,
// has none, and its row goes through the grid, vexo.log, the next start, the map and the
// export as any other, without TX_PWR.
TEST_F(QsoEntry, AContactTakenBeforeTheRadioReportsAPowerHasNone) {
    Form1 = nullptr;
    form.reset();
    // A fresh form whose radio has never reported power still shows "000".
    createForm();  // a new run, the radio port closed
    ASSERT_EQ(form->RF_PwrLabel->text(), "000");
    form->LogBookMyCallEdit->setText(QStringLiteral("W1AW"));
    form->LogbookGridEdit->setText(QStringLiteral("FN31pr"));
    form->OperatorEdit->setText(QStringLiteral("W1AW"));
    // The datagram carries tx_pwr 100, yet the expected powers show the row takes the radio's
    // reported power, not the datagram's.
    auto wsjtxContact = [&](const QByteArray& call) {
        form->ipwMCast1DataIn(testsupport::loggedAdifDatagram(
            "<call:5>" + call + " <gridsquare:4>EM10 <mode:3>FT8 <qso_date:8>20260307 <time_on:6>090000 "
            "<band:3>20m <freq:9>14.075123 <my_gridsquare:6>FN31pr <tx_pwr:3>100 <eor>"));
    };
    clearLog();
    logContact("K1ABC", "FN42");
    wsjtxContact("K2DEF");
    // From this report on, both the typed and the datagram contacts get 50W.
    form->HandlePcReply(QStringLiteral("050"));
    logContact("K3GHI", "FN20");
    wsjtxContact("K4JKL");

    ASSERT_EQ(form->LoggedQsoCount, 4);
    const QStringList powers = {"", "", "50W", "50W"};
    QList<QStringList> rows;
    for (int r = 1; r <= 4; ++r) {
        rows << row(r);
        EXPECT_EQ(rows.last()[12], powers[r - 1]) << rows.last()[2].toStdString();
    }
    // One map line per contact.
    EXPECT_EQ(form->TMSFNCMaps1->polylines().size(), 4u) << "each contact is on the map";
    EXPECT_EQ(logTexts().filter("Not a valid Integer"), QStringList());

    Form1 = nullptr;
    form.reset();
    createForm();  // the next start reads vexo.log
    // After the restart, each row read back from vexo.log equals the row on screen.
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(row(r), rows[r - 1]);
    EXPECT_EQ(form->LoggedQsoCount, 4);

    // The new form starts with an empty operator, so it is set again for the export.
    form->OperatorEdit->setText(QStringLiteral("W1AW"));
    const QString exportDir = workDir() + QStringLiteral("/exports");
    ASSERT_TRUE(QDir().mkpath(exportDir));
    clearLog();
    dialogs->nextSavePath = exportDir + QStringLiteral("/early.adi");
    form->ExportAdifButtonClick();
    const QByteArray adif = readFile(exportDir + QStringLiteral("/early.adi"));
    EXPECT_EQ(adifcheck::CheckAdif(adif), QStringList());
    QList<QByteArray> records;
    for (const QByteArray& line : adif.split('\n'))
        if (line.contains("<EOR>")) records << line;
    ASSERT_EQ(records.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i][2].toStdString());
        EXPECT_TRUE(records[i].contains("<CALL:5>" + rows[i][2].toLatin1() + " "));
        // TX_PWR appears exactly in the records whose row has a power.
        EXPECT_EQ(records[i].contains("<TX_PWR:"), !powers[i].isEmpty());
    }
    // 50W is exported as the bare number, two characters long.
    EXPECT_TRUE(records[3].contains("<TX_PWR:2>50 "));
    EXPECT_EQ(logTexts(), QStringList()) << "nothing was left out";
}

TEST_F(QsoEntry, KeepCommentAndAnEmptyLocator) {
    form->KeepCommentCkBox->setChecked(true);
    enter("K1ABC", "", "59", "59", "POTA hunter");
    form->AutoLogButtonClick();
    EXPECT_EQ(form->CommentEdit->text(), "POTA hunter");
    EXPECT_TRUE(form->PlotStatusEdit->text().isEmpty()) << "no locator, no plot";
    logContact("K2XYZ");
    // The second contact, K2XYZ, gets the kept comment in column 13 of row 2.
    EXPECT_EQ(form->LogGrid->cell(13, 2), "POTA hunter");
}

TEST_F(QsoEntry, NothingIsLoggedBeforeTheRadioReportsAFrequency) {
    // "000", empty text and nine zeros all count as no frequency: nothing is logged and the call
    // stays in the entry.
    for (const char* hertz : {"000", "", "000000000"}) {
        VfoAFrequencyText = QString::fromLatin1(hertz);
        enter("K1ABC");
        form->AutoLogButtonClick();
        EXPECT_EQ(form->LoggedQsoCount, 0) << hertz;
        EXPECT_EQ(form->StationCallEdit->text(), "K1ABC") << "the entry stays";
    }
}

TEST_F(QsoEntry, ACallTypedAndErasedStillLogsAnEmptyCall) {
    // Typing and then erasing a call leaves Auto Log enabled, so a contact with an empty call is
    // logged.
    form->StationCallEdit->setText(QStringLiteral("K1"));
    form->StationCallEdit->clear();
    EXPECT_TRUE(form->AutoLogButton->isEnabled());
    form->AutoLogButtonClick();
    EXPECT_EQ(form->LoggedQsoCount, 1);
    EXPECT_EQ(form->LogGrid->cell(2, 1), "");
    // Whitespace alone disables Auto Log.
    form->StationCallEdit->setText(QStringLiteral("  \t"));
    EXPECT_FALSE(form->AutoLogButton->isEnabled()) << "blanks alone are no call";
}

TEST_F(QsoEntry, AnOlderLogBookTakesNoContactFromTheEntry) {
    // A book with 16 columns keeps Auto Log disabled even with a call typed.
    form->LogGrid->setColumnCount(16);
    form->StationCallEdit->setText(QStringLiteral("K1ABC"));
    EXPECT_FALSE(form->AutoLogButton->isEnabled());
}

TEST_F(QsoEntry, ALocatorThatCannotBePlottedStillLogsTheContact) {
    // The locator's last character is the letter O, so it cannot be plotted. It is still logged
    // and saved as typed, and named once in the traffic log.
    logContact("K1ABC", "FN2O");
    EXPECT_EQ(form->LoggedQsoCount, 1);
    EXPECT_EQ(form->StationCallEdit->text(), "");
    EXPECT_TRUE(readFile(logPath()).contains("\r\n3,1,FN2O\r\n"));
    EXPECT_TRUE(logTexts().filter("FN2O").size() == 1) << logTexts().join('\n').toStdString();
    EXPECT_TRUE(dialogs->exceptions.isEmpty());
}

TEST_F(QsoEntry, AFailedSaveIsShownAndTheStepStillFinishes) {
    ASSERT_TRUE(QFile::remove(logPath()));
    // A folder at vexo.log's path makes every write to it fail.
    ASSERT_TRUE(QDir().mkpath(logPath()));  // a folder where the file should be
    logContact("K1ABC");
    ASSERT_EQ(dialogs->messages.size(), 1);
    // One message box, and the count and the entry still move on as after a good save.
    EXPECT_TRUE(dialogs->messages[0].contains("could not be saved"));
    EXPECT_EQ(form->LoggedQsoCount, 1);
    EXPECT_EQ(form->LoggedQSOsEdit->text(), "1");
    EXPECT_EQ(form->StationCallEdit->text(), "");
}

TEST_F(QsoEntry, ContactsOnAFullDiskAreEachSaidAndTheEarlierOnesStayInTheFile) {
    // Twenty contacts make a file whose exact bytes are kept for comparison.
    for (int i = 0; i < 20; ++i) logContact(("K" + QByteArray::number(i) + "ABC").constData());
    const QByteArray before = readFile(logPath());
    // Room for part of the next contact's lines: the append starts and is cut off, and a
    // whole rewrite has no room at all.
    const std::optional<QStringList> said = testsupport::underFileSizeLimit(before.size() + 20, [&] {
        for (const char* call : {"W1AAA", "W2BBB", "W3CCC", "W4DDD"}) logContact(call);
        // The count is appended to the messages so the lambda returns both.
        return dialogs->messages << QString::number(form->LoggedQsoCount);
    });
    ASSERT_TRUE(said.has_value());
    const QString message = QStringLiteral("The contact is in the log book on screen but could not be saved: Cannot write ") +
                            logPath() + QStringLiteral(": File too large");
    // One message per failed contact, then 24 contacts on screen: 20 saved and 4 not.
    EXPECT_EQ(*said, QStringList({message, message, message, message, "24"}));
    // The partly written append does not stay in the file; it is byte for byte the same as before.
    EXPECT_EQ(readFile(logPath()), before);
    const logbook::LogFileReadResult kept = logbook::parseLogFile(before);
    ASSERT_TRUE(kept.ok()) << kept.error;
    // The 22 rows are the titles, 20 contacts and the entry row.
    EXPECT_EQ(kept.table.rowCount(), 22) << "the titles, 20 contacts and the entry row";
}

// vexo.log is the only store of contacts: a crash between the two writes of a WSJT-X contact
// must leave it there, so vexo.log is written first, as the folder's own events show.
TEST_F(QsoEntry, AWsjtxContactReachesTheLogBookBeforeWsjtLog) {
    // Non-blocking, so the read loop below ends once the queued events are drained.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(dataDir()).constData(), IN_MODIFY | IN_MOVED_TO | IN_CREATE),
              0);
    form->ipwMCast1DataIn(testsupport::loggedAdifDatagram("<call:5>K9XYZ <mode:3>FT8 <eor>"));
    QStringList written;  // each file's name once, in the order the folder saw it change
    alignas(inotify_event) char buffer[8192];
    // Each event is a fixed header followed by len bytes of name; at steps over both to reach the
    // next event.
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            // Only the first change to each file is kept, which records the order of first writes.
            if ((name == "vexo.log" || name == "WSJT.log") && !written.contains(name)) written << name;
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    ::close(watch);
    // vexo.log changes before WSJT.log.
    EXPECT_EQ(written, (QStringList{"vexo.log", "WSJT.log"}));
    EXPECT_TRUE(readFile(logPath()).contains(",K9XYZ\r\n"));
}

// "UPD LOG" writes the log book whole, the cells changed by hand with it; a failure is said
// as every failed save is: in a box and in the traffic log.
TEST_F(QsoEntry, AFailedUpdateOfTheLogBookIsSaid) {
    logContact("K1ABC");
    // The hand edit exists only on screen until Update Log writes it.
    form->LogGrid->setCell(13, 1, QStringLiteral("typed by hand"));
    const QByteArray before = readFile(logPath());
    // A 16-byte limit leaves too little room for the whole book.
    const std::optional<QStringList> said = testsupport::underFileSizeLimit(16, [&] {
        clearLog();
        form->UpdateLogButtonClick();
        return dialogs->messages + logTexts();
    });
    ASSERT_TRUE(said.has_value());
    const QString failure = "The log book could not be saved: Cannot write " + logPath() + ": File too large";
    // The same text appears in the box and, with the SYS prefix, in the traffic log.
    EXPECT_EQ(*said, QStringList({failure, "SYS |" + failure}));
    EXPECT_EQ(readFile(logPath()), before);
}

// A contact whose save failed is saved by the close once there is room again, with the cells
// changed by hand; on a disk still full the close says what is lost, file by file.
TEST_F(QsoEntry, TheCloseSavesWhatFailedOrSaysWhatIsLost) {
    // One typed contact and one datagram contact are saved before the limit applies.
    logContact("K1ABC");
    form->ipwMCast1DataIn(testsupport::loggedAdifDatagram("<call:5>K2ABC <name:4>Anna <eor>"));
    const QByteArray logBefore = readFile(logPath());
    const QByteArray wsjtBefore = readFile(dataDir() + "/WSJT.log");
    const QString wsjtPath = dataDir() + "/WSJT.log";
    for (const bool freed : {true, false}) {
        SCOPED_TRACE(freed ? "space freed before the close" : "the disk still full at the close");
        const std::optional<QStringList> said = testsupport::underFileSizeLimit(16, [&] {
            // Inside the limit, one typed contact and two datagram contacts fail, three failures
            // in all.
            logContact("W1AAA");
            form->ipwMCast1DataIn(testsupport::loggedAdifDatagram("<call:5>W2BBB <name:5>Berta <eor>"));
            form->ipwMCast1DataIn(testsupport::loggedAdifDatagram("<call:5>W3CCC <name:5>Carla <eor>"));
            form->LogGrid->setCell(13, 1, QStringLiteral("typed by hand"));
            // Failures are counted before Update Log, so its own failure is not among the three.
            const int failures = int(dialogs->messages.size());
            form->UpdateLogButtonClick();  // fails too: the cell typed by hand is only on screen
            if (freed) testsupport::liftFileSizeLimit();
            dialogs->messages.clear();
            form->FormClose();
            // The result is the failure count followed by any message about closing.
            return QStringList{QString::number(failures)} + dialogs->messages.filter("Closing");
        });
        ASSERT_TRUE(said.has_value());
        ASSERT_FALSE(said->isEmpty());
        EXPECT_EQ(said->at(0), "3") << "each contact said once";
        const QByteArray log = readFile(logPath());
        const QByteArray wsjt = readFile(wsjtPath);
        // With room again, the close writes vexo.log with every contact and the hand edit.
        // WSJT.log gains the two datagram records in arrival order, each ending in CRLF.
        if (freed) {
            EXPECT_EQ(said->size(), 1) << said->join('\n').toStdString();
            for (const char* call : {"K1ABC", "K2ABC", "W1AAA", "W2BBB", "W3CCC", "typed by hand"})
                EXPECT_TRUE(log.contains(call)) << call;
            EXPECT_EQ(wsjt, wsjtBefore + "<call:5>W2BBB <name:5>Berta <eor>\r\n<call:5>W3CCC <name:5>Carla <eor>\r\n");
            // The next case starts from the files as they were.
            testsupport::writeFile(logPath(), logBefore);
            testsupport::writeFile(wsjtPath, wsjtBefore);
        } else {
            // On a disk still full, the close gives one message listing each store: vexo.log lacks
            // the three failed contacts, WSJT.log the two datagram ones, and the settings and map
            // keys could not be written either. Both log files stay as they were.
            EXPECT_EQ(said->mid(1),
                      QStringList{"Closing without saving everything: what these files lack is lost with the window.\n"
                                  "vexo.log: 3 contacts only on screen. Cannot write " + logPath() +
                                  ": File too large\n"
                                  "WSJT.log: 2 contacts only on screen. Cannot write " + wsjtPath + ": File too large\n"
                                  "Settings could not be written to " + m_home.path() +
                                  "/config/PordanSystems/VEXO.conf: File too large\n"
                                  "Map API keys could not be saved to " + dataDir() + "/API_Key: File too large"});
            EXPECT_EQ(log, logBefore);
            EXPECT_EQ(wsjt, wsjtBefore);
        }
    }
}

// Nobody at the screen while WSJT-X logs on a full disk: a failure while the box about an
// earlier one is open goes to the traffic log and is counted in the next box, never shown
// in a box inside the open one.
TEST_F(QsoEntry, FailuresWhileAFailureBoxIsOpenAreCountedNotStacked) {
    // Counts nested message boxes. whileOpen runs during the next box, standing in for datagrams
    // that arrive while a modal box waits.
    struct ModalBoxes : testsupport::RecordingDialogs {
        int open = 0, deepest = 0;
        std::function<void()> whileOpen;  // what arrives while the next box is open
        void showMessage(const QString& text) override {
            RecordingDialogs::showMessage(text);
            deepest = std::max(deepest, ++open);
            // exchange clears whileOpen before it runs, so a box opened from inside it does not
            // run it again.
            if (auto arrive = std::exchange(whileOpen, nullptr)) arrive();
            --open;
        }
    };
    auto boxes = std::make_shared<ModalBoxes>();
    platform::services().dialogs = boxes;
    const auto contact = [&](int i) {
        // The call is W plus the last three digits of 1000+i, plus XY: six characters for i from 0
        // to 999, matching the length tag (i=7 gives W007XY).
        form->ipwMCast1DataIn(testsupport::loggedAdifDatagram("<call:6>W" + QByteArray::number(1000 + i).right(3) +
                                                              "XY <mode:3>FT8 <eor>"));
    };
    const std::optional<QStringList> said = testsupport::underFileSizeLimit(16, [&] {
        boxes->whileOpen = [&] {
            // Contacts 1 to 199 arrive while the first box is open.
            for (int i = 1; i < 200; ++i) contact(i);
        };
        contact(0);
        // Contact 200 arrives after the first box has closed, so it opens the second box.
        contact(200);  // after the first box was closed
        return boxes->messages << QString::number(boxes->deepest)
                               << QString::number(logTexts().filter("could not be saved").size())
                               << QString::number(form->LoggedQsoCount);
    });
    ASSERT_TRUE(said.has_value());
    ASSERT_EQ(said->size(), 5) << said->join('\n').toStdString();
    const QString failure = "The contact is in the log book on screen but could not be saved: Cannot write " +
                            logPath() + ": File too large; Cannot write " + dataDir() + "/WSJT.log: File too large";
    EXPECT_EQ(said->at(0), failure);
    // The second box adds how many saves failed while the first was open.
    EXPECT_EQ(said->at(1), failure + "\n\nWhile the last message was open, 199 more saves failed as well; the traffic "
                                     "log lists them.");
    EXPECT_EQ(said->at(2), "1") << "at most one box open";
    EXPECT_EQ(said->at(3), "201") << "every failure in the traffic log";
    EXPECT_EQ(said->at(4), "201") << "every contact on screen";
}

TEST_F(QsoEntry, EnterMovesToAutoLogAndASecondEnterLogs) {
    form->show();
    // The window must be active for focus to move between its widgets.
    QApplication::setActiveWindow(form.get());
    form->PageControl1->setCurrentWidget(form->LogBookTab);
    form->StationCallEdit->setFocus();
    form->StationCallEdit->setText(QStringLiteral("K1ABC"));
    QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(form->StationCallEdit, &enterKey);
    // The first Enter moves focus to Auto Log without logging.
    EXPECT_EQ(QApplication::focusWidget(), form->AutoLogButton);
    QCoreApplication::sendEvent(form->AutoLogButton, &enterKey);
    EXPECT_EQ(form->LoggedQsoCount, 1);
}

TEST_F(QsoEntry, ClearAndParkControls) {
    enter("K1ABC", "FN42", "55", "44", "note");
    form->DxPotaParkEdit->setText(QStringLiteral("K-0001"));
    form->LogClrWorkingButtonClick();
    // Clearing resets both reports to 59 and empties the call, grid, comment and park.
    EXPECT_EQ((QStringList{form->StationCallEdit->text(), form->RstSentEdit->text(), form->RstRcvdEdit->text(),
                           form->DxGridEdit->text(), form->CommentEdit->text(), form->DxPotaParkEdit->text()}),
              (QStringList{"", "59", "59", "", "", ""}));

    EXPECT_TRUE(form->DxPotaParkEdit->isHidden());
    form->PotaParkNumEdit->setText(QStringLiteral("K-1234"));
    form->PotaParkNameEdit->setText(QStringLiteral("Some State Park"));
    // Ticking the POTA-active box shows the park field and copies the park number and name into
    // their edits.
    form->PotaActiveCkBox->setChecked(true);
    EXPECT_FALSE(form->DxPotaParkEdit->isHidden());
    EXPECT_FALSE(form->ParkNumEdit->isHidden());
    EXPECT_EQ(form->ParkNumEdit->text(), "K-1234");
    EXPECT_EQ(form->ParkNameEdit->text(), "Some State Park");
    form->DxPotaParkEdit->setText(QStringLiteral("K-0001"));
    logContact("K1ABC");
    // The park typed into the entry is saved in column 14.
    EXPECT_EQ(form->LogGrid->cell(14, 1), "K-0001");
    form->PotaActiveCkBox->setChecked(false);
    EXPECT_TRUE(form->ParkNameEdit->isHidden());
    // Unticking hides the park name edit but keeps its text.
    EXPECT_EQ(form->ParkNameEdit->text(), "Some State Park");
}

TEST_F(QsoEntry, EachFieldIsNamedByItsCaption) {
    EXPECT_EQ(form->StationCallEdit->accessibleName(), "STATION:");
    EXPECT_EQ(form->RstRcvdEdit->accessibleName(), "RCVD:");
    EXPECT_EQ(form->LogbookGridEdit->accessibleName(), "My Grid:");
    EXPECT_EQ(form->PotaParkNumEdit->accessibleName(), "Park Number:");
    EXPECT_TRUE(form->OperationInfoTab->isAncestorOf(form->LogBookMyCallEdit));
    EXPECT_TRUE(form->SpotPotaCheckbox->isHidden());
}

TEST_F(QsoEntry, ANewContactIsAppendedInPlaceAndEqualsAWholeRewrite) {
    // The first save after the load may replace the file, so the inode is taken after it.
    logContact("K1ABC");  // the first save after the load may rewrite
    const ino_t inode = inodeOf(logPath());
    for (const char* call : {"K2ABC", "K3ABC", "K4ABC"}) {
        logContact(call);
        // An unchanged inode and bytes equal to a whole rewrite show each later contact is
        // appended in place.
        EXPECT_EQ(inodeOf(logPath()), inode) << call << ": appended, not replaced";
        EXPECT_EQ(readFile(logPath()), wholeRewrite()) << call;
    }
    // A hand edit of an older row is no append: the file is rewritten whole.
    form->LogGrid->setCell(13, 1, QStringLiteral("corrected"));
    logContact("K5ABC");
    // A new inode shows the file was rewritten whole.
    EXPECT_NE(inodeOf(logPath()), inode);
    EXPECT_EQ(readFile(logPath()), wholeRewrite());
    // A file changed behind the program's back is rewritten whole too.
    const ino_t rewritten = inodeOf(logPath());
    {
        QFile f(logPath());
        ASSERT_TRUE(f.open(QIODevice::Append));
        // A line appended by hand makes the file differ from what the program last wrote.
        f.write("0,9,stray\r\n");
    }
    logContact("K6ABC");
    EXPECT_NE(inodeOf(logPath()), rewritten);
    // The rewrite equals the grid, so the stray line is gone.
    EXPECT_EQ(readFile(logPath()), wholeRewrite());
}

TEST_F(QsoEntry, AContactWhoseSaveWasCutBeforeTheCountLineIsKeptAtTheNextStart) {
    logContact("K1ABC");
    const QByteArray before = readFile(logPath());
    logContact("K2ABC");
    const QByteArray after = readFile(logPath());
    // The state a kill between the two writes leaves: the contact's lines appended, the
    // count and width lines as before.
    const QByteArray header = logbook::serializeLogHeader(form->LogGrid->table());
    ASSERT_TRUE(after.startsWith(header));
    QByteArray cut = before;
    // cut is the earlier file with the later contact's lines appended, so it differs from the
    // later file only in its count and width lines.
    cut += after.mid(before.size());
    ASSERT_NE(cut, after);
    for (const QByteArray& file : {before, cut, after}) {
        Form1 = nullptr;
        form.reset();
        {
            QFile f(logPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        createForm();
        // Loading the cut file finds both contacts, even though its count line still says one.
        const int contacts = file == before ? 1 : 2;
        EXPECT_EQ(form->LoggedQsoCount, contacts);
        EXPECT_EQ(form->LogGrid->cell(2, 1), "K1ABC");
        if (contacts == 2) {
            EXPECT_EQ(form->LogGrid->cell(2, 2), "K2ABC");
        }
        EXPECT_TRUE(form->LogGrid->table().rowIsEmpty(form->LogGrid->rowCount() - 1)) << "an empty entry row";
        // The next contact goes below, never over it.
        radioOn("014074000", 2, "100");
        logContact("K9NEW");
        // The next contact takes the row after the last loaded one.
        EXPECT_EQ(form->LogGrid->cell(2, contacts + 1), "K9NEW");
    }
}

class AdifExportOnWindow : public QsoEntry {
protected:
    // Two contacts: K1ABC with grid FN42 on 20 m SSB/USB at 100 W, and K2DEF on 7.030 MHz CW at 50
    // W.
    void SetUp() override {
        QsoEntry::SetUp();
        form->OperatorEdit->setText(QStringLiteral("W1AW"));
        logContact("K1ABC", "FN42");
        radioOn("007030000", 3, "050");
        logContact("K2DEF");
        exportDir = workDir() + QStringLiteral("/exports");
        ASSERT_TRUE(QDir().mkpath(exportDir));
    }
    QString exportDir;
};

TEST_F(AdifExportOnWindow, WritesTheFileAndItsCsvCopyKeepsTheLogBookAndEmptiesIt) {
    form->LogGrid->setCell(13, 2, QStringLiteral("Grüße"));  // typed into the grid by hand
    form->UpdateLogButtonClick();
    const QByteArray logBefore = readFile(logPath());
    clearLog();
    dialogs->nextSavePath = exportDir + QStringLiteral("/field day.adi");
    form->ExportAdifButtonClick();
    ASSERT_EQ(dialogs->saveProposals.size(), 1);
    // The proposed name is my call, " - ", then the UTC date.
    EXPECT_EQ(dialogs->saveProposals[0], "W1AW - 20260307.adi");
    EXPECT_EQ(dialogs->saveExtensions[0], "adi");

    const QByteArray adif = readFile(exportDir + QStringLiteral("/field day.adi"));
    EXPECT_TRUE(adif.startsWith("Pordan Systems - VEXO Logger\r\n<ADIF_VER:5>3.1.5 \r\n<PROGRAMID:4>VEXO \r\n"));
    EXPECT_EQ(adif.count("<EOR>"), 2);
    EXPECT_TRUE(adif.contains("<CALL:5>K1ABC <GRIDSQUARE:4>FN42 <MODE:3>SSB <SUBMODE:3>USB "));
    EXPECT_TRUE(adif.contains("<TX_PWR:2>50 ")) << "the number before W";
    // ü and ß each become "?", which is the two characters the traffic log reports.
    EXPECT_TRUE(adif.contains("<COMMENT:5>Gr??e "));
    EXPECT_EQ(adifcheck::CheckAdif(adif), QStringList());
    EXPECT_EQ(form->AdifMemo.size(), 8);
    EXPECT_EQ(logTexts(), QStringList{"SYS |ADIF export: 2 characters outside ASCII were written as \"?\"; the CSV "
                                      "copy keeps them"});

    const QByteArray csv = readFile(exportDir + QStringLiteral("/field day.csv"));
    EXPECT_EQ(csv.count("\r\n"), 3) << "titles and two contacts";
    // chopped(2) drops the final CRLF, so the last element of the split is the last contact's
    // line.
    const QList<QByteArray> csvLines = csv.chopped(2).split('\n');
    EXPECT_TRUE(csvLines.last().contains(",K2DEF,")) << "the last contact ends the copy";
    // These are the UTF-8 bytes of ü and ß.
    EXPECT_TRUE(csvLines.last().contains(",Gr\xC3\xBC\xC3\x9F" "e,")) << "the copy keeps every letter";

    // The log book as it was, kept beside it.
    EXPECT_EQ(readFile(dataDir() + QStringLiteral("/vexo-20260307-090502.log")), logBefore);
    const logbook::LogFileReadResult kept = logbook::parseLogFile(logBefore);
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept.table.cell(2, 1), "K1ABC");
    EXPECT_EQ(kept.table.cell(2, 2), "K2DEF");

    // The emptied book has two rows (titles and entry row) and 17 columns, and vexo.log no longer
    // holds K1ABC.
    EXPECT_EQ(form->LogGrid->rowCount(), 2);
    EXPECT_EQ(form->LogGrid->columnCount(), 17);
    EXPECT_EQ(form->NextLogRow, 1);
    EXPECT_EQ(form->LoggedQsoCount, 0);
    EXPECT_EQ(form->QsoCountEdit->text(), "0");
    EXPECT_FALSE(form->AutoLogButton->isEnabled());
    EXPECT_FALSE(readFile(logPath()).contains("K1ABC"));
}

TEST_F(AdifExportOnWindow, AContactWithoutADateIsCountedAndKeptInTheCsvCopyAndTheBackup) {
    // Column 0 of row 1 is K1ABC's date.
    form->LogGrid->setCell(0, 1, QString());  // K1ABC's date, cleared by hand
    form->UpdateLogButtonClick();
    clearLog();
    dialogs->nextSavePath = exportDir + QStringLiteral("/undated.adi");
    form->ExportAdifButtonClick();

    const QByteArray adif = readFile(exportDir + QStringLiteral("/undated.adi"));
    // Only K2DEF is exported; the undated contact is counted in the traffic log instead.
    EXPECT_EQ(adif.count("<EOR>"), 1);
    EXPECT_FALSE(adif.contains("K1ABC"));
    EXPECT_EQ(logTexts(), QStringList{"SYS |ADIF export: 1 contacts without a date were not exported; the CSV copy "
                                      "and the backup of vexo.log keep them"});
    EXPECT_TRUE(readFile(exportDir + QStringLiteral("/undated.csv")).contains(",K1ABC,"));
    const logbook::LogFileReadResult kept =
        logbook::parseLogFile(readFile(dataDir() + QStringLiteral("/vexo-20260307-090502.log")));
    ASSERT_TRUE(kept.ok());
    // The backup keeps the undated row as it was.
    EXPECT_EQ(kept.table.cell(0, 1), "");
    EXPECT_EQ(kept.table.cell(2, 1), "K1ABC");
    EXPECT_EQ(form->LoggedQsoCount, 0);
    EXPECT_FALSE(readFile(logPath()).contains("K1ABC")) << "emptied with the rest";
}

TEST_F(AdifExportOnWindow, CancelAndFailedWritesLeaveTheLogBookAsItWas) {
    const QByteArray logBefore = readFile(logPath());
    const struct {
        const char* name;
        QString path;
        bool message;
    } cases[] = {
        {"cancel", QString(), false},
        {"missing folder", exportDir + QStringLiteral("/no/such/folder/x.adi"), true},
        {"CSV name is a folder", exportDir + QStringLiteral("/busy.adi"), true},
    };
    // A folder named busy.csv makes the CSV copy fail after the ADIF file has been written.
    ASSERT_TRUE(QDir().mkpath(exportDir + QStringLiteral("/busy.csv")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->messages.clear();
        dialogs->nextSavePath = c.path;
        form->StationCallEdit->setText(QStringLiteral("K3X"));
        form->ExportAdifButtonClick();
        // A cancel gives no message box; each write failure gives one.
        EXPECT_EQ(dialogs->messages.size(), c.message ? 1 : 0);
        EXPECT_FALSE(form->AutoLogButton->isEnabled());
        EXPECT_EQ(form->LoggedQsoCount, 2);
        EXPECT_EQ(form->LogGrid->cell(2, 2), "K2DEF");
        EXPECT_EQ(readFile(logPath()), logBefore);
        EXPECT_FALSE(form->AdifMemo.isEmpty());
    }
    // No backup exists because the log book was never emptied.
    EXPECT_TRUE(QDir(dataDir()).entryList({"vexo-*.log"}).isEmpty());
}

TEST_F(AdifExportOnWindow, AFullDiskEmptiesNothingAndLeavesAnEarlierExportAsItWas) {
    // A comment of characters outside ASCII: one byte each in the ADIF file, three in the
    // CSV copy, which is then the larger of the two.
    form->LogGrid->setCell(13, 1, QString(300, QChar(0x20AC)));
    form->UpdateLogButtonClick();
    const QByteArray logBefore = readFile(logPath());
    // The sizes of the two files an export writes.
    dialogs->nextSavePath.clear();
    // The dialog is cancelled, but AdifMemo still holds the export's lines. Joined with CRLF plus
    // a final CRLF, they give the ADIF file's size.
    form->ExportAdifButtonClick();
    const qint64 adifSize = form->AdifMemo.join("\r\n").size() + 2;
    form->SaveLogGridCsv(workDir() + QStringLiteral("/probe.adi"));
    // The CSV copy is written beside probe.adi to learn its size.
    const qint64 csvSize = QFileInfo(workDir() + QStringLiteral("/probe.csv")).size();
    ASSERT_GT(csvSize, adifSize);

    const QString adif = exportDir + QStringLiteral("/W1AW - 20260307.adi");
    const QString csv = exportDir + QStringLiteral("/W1AW - 20260307.csv");
    // A 64-byte limit stops the ADIF file. A limit equal to the ADIF size lets it fit exactly but
    // stops the larger CSV copy.
    const struct {
        const char* name;
        qint64 limit;
        QString failed;  // the file the message names
    } cases[] = {
        {"no room for the ADIF file", 64, adif},
        {"room for the ADIF file, not for its CSV copy", adifSize, csv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // An earlier file at the export's path shows whether a failed export disturbs it.
            QFile earlier(adif);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier export\r\n");
        }
        QFile::remove(csv);
        dialogs->messages.clear();
        dialogs->nextSavePath = adif;
        const std::optional<QStringList> after = testsupport::underFileSizeLimit(c.limit, [&] {
            form->ExportAdifButtonClick();
            return dialogs->messages << QString::number(form->LoggedQsoCount) << form->LogGrid->cell(2, 2);
        });
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(*after, QStringList({"ADIF export failed, the log book is unchanged: Cannot write " + c.failed +
                                           ": File too large",
                                       "2", "K2DEF"}));
        EXPECT_EQ(readFile(logPath()), logBefore);
        EXPECT_TRUE(QDir(dataDir()).entryList({"vexo-*.log"}).isEmpty()) << "no backup: nothing was emptied";
        if (c.failed == adif) {
            // When the ADIF write fails, the earlier export is still there byte for byte.
            EXPECT_EQ(readFile(adif), "an earlier export\r\n");
        } else {
            // When only the CSV copy fails, the ADIF file is there whole.
            EXPECT_EQ(QFileInfo(adif).size(), adifSize) << "the ADIF file whole";
        }
        // No partial CSV file is left behind.
        EXPECT_FALSE(QFile::exists(csv));
    }
}

// The export files written, then the data disk full: vexo.log cannot be emptied. The log
// book on screen stays what vexo.log holds, so the next contact cannot replace the file with
// itself alone, and the message says the contacts will be exported again.
TEST_F(AdifExportOnWindow, ALogBookThatCannotBeEmptiedStaysOnScreenAsInTheFile) {
    const QByteArray logBefore = readFile(logPath());
    const QString adif = exportDir + QStringLiteral("/full.adi");
    dialogs->nextSavePath = adif;
    // The lambda returns an "unsupported" message when the full disk cannot be set up here, and
    // the test skips.
    const std::optional<QStringList> after = testsupport::withFolderOnAFullDisk(dataDir(), [&] {
        form->ExportAdifButtonClick();
        logContact("K3GHI");  // the contact after the export, still on the full disk
        return dialogs->messages << QString::number(form->LoggedQsoCount) << form->LogGrid->cell(2, 1)
                                 << form->LogGrid->cell(2, 2) << form->LogGrid->cell(2, 3)
                                 << QDir(dataDir()).entryList({"vexo-*.log"}).join(',')
                                 << QString::fromLatin1(readFile(logPath()) == logBefore ? "kept" : "changed");
    });
    ASSERT_TRUE(after.has_value());
    if (after->value(0).startsWith("unsupported")) GTEST_SKIP() << after->value(0).toStdString();
    ASSERT_EQ(after->size(), 8) << after->join('\n').toStdString();
    EXPECT_EQ(after->at(0), "The ADIF file " + adif + " was written, but the log book was not emptied: Cannot write " +
                                logPath() + ": No space left on device. Its contacts are still in the log book, and "
                                            "the next export exports them again.");
    EXPECT_TRUE(after->at(1).startsWith("The contact is in the log book on screen but could not be saved"));
    // The book on screen and vexo.log keep the two exported contacts; K3GHI is on screen only, and
    // no backup exists.
    EXPECT_EQ(after->mid(2), (QStringList{"3", "K1ABC", "K2DEF", "K3GHI", "", "kept"}))
        << "no backup left: vexo.log itself still holds every contact";
    EXPECT_EQ(readFile(adif).count("<EOR>"), 2);
    EXPECT_TRUE(QFile::exists(exportDir + QStringLiteral("/full.csv")));
}

// An export that could not empty the log book leaves vexo.log holding every contact on
// screen, so nothing is unsaved: a close on the disk still full says nothing is lost.
TEST_F(AdifExportOnWindow, AfterAnExportThatCouldNotEmptyTheLogBookTheCloseFindsNothingUnsaved) {
    dialogs->nextSavePath = exportDir + QStringLiteral("/full.adi");
    const std::optional<QStringList> said = testsupport::withFolderOnAFullDisk(dataDir(), [&] {
        form->ExportAdifButtonClick();
        form->FormClose();
        return dialogs->messages;
    });
    ASSERT_TRUE(said.has_value());
    if (said->value(0).startsWith("unsupported")) GTEST_SKIP() << said->value(0).toStdString();
    ASSERT_FALSE(said->isEmpty());
    EXPECT_TRUE(said->at(0).startsWith("The ADIF file ")) << said->at(0).toStdString();
    // The close may say what else it could not save on that disk (the map keys), never vexo.log.
    EXPECT_TRUE(said->mid(1).filter("vexo.log").isEmpty()) << said->join('\n').toStdString();
}

// vexo.log as a link to a file elsewhere (on this file system or another): the backup holds
// the contacts of the file the link leads to, and the link still leads to the emptied file.
TEST_F(AdifExportOnWindow, TheBackupOfALinkedLogBookHoldsItsContacts) {
    const QByteArray logBefore = readFile(logPath());
    // A temporary folder on /dev/shm stands for a second file system; its case is skipped when the
    // folder cannot be made.
    QTemporaryDir shm(QStringLiteral("/dev/shm/vexo-test-XXXXXX"));
    const struct {
        const char* name;
        QString folder;
    } cases[] = {
        {"the same file system", workDir() + QStringLiteral("/elsewhere")},
        {"another file system", shm.isValid() ? shm.path() : QString()},
    };
    int exported = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder.isEmpty()) continue;  // no second file system here
        const QString real = c.folder + QStringLiteral("/my.log");
        testsupport::writeFile(real, logBefore);
        QFile::remove(logPath());
        // vexo.log becomes a symbolic link to the real file.
        ASSERT_TRUE(QFile::link(real, logPath()));
        form->LoadLogBookFile();
        // Moving the clock one second on gives each case its own backup name: 090503, then 090504.
        clock->set(clock->nowUtc().addSecs(1));
        const QString backup =
            dataDir() + clock->nowUtc().toString(QStringLiteral("'/vexo-'yyyyMMdd-HHmmss'.log'"));
        dialogs->nextSavePath = exportDir + QStringLiteral("/linked%1.adi").arg(++exported);
        form->ExportAdifButtonClick();
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('\n').toStdString();
        // The backup is a regular file with the linked file's contents, while vexo.log stays a
        // link to a now emptied file.
        EXPECT_FALSE(QFileInfo(backup).isSymLink());
        EXPECT_EQ(readFile(backup), logBefore);
        EXPECT_TRUE(QFileInfo(logPath()).isSymLink());
        EXPECT_FALSE(readFile(real).contains("K1ABC")) << "the file the link leads to was emptied";
    }
}

TEST_F(AdifExportOnWindow, AnOlderLogBookIsExportedAndComesBackInTheCurrentLayout) {
    // A book with 16 columns has no end-time column.
    form->LogGrid->setColumnCount(16);
    form->PotaActiveCkBox->setChecked(true);
    form->PotaParkNumEdit->setText(QStringLiteral("K-1234"));
    form->LogBookMyCallEdit->setText(QStringLiteral("K1ABC/P"));
    dialogs->nextSavePath = exportDir + QStringLiteral("/old.adi");
    form->ExportAdifButtonClick();
    // The "/" in my call becomes "_", and "@" and the park number are added before the date.
    EXPECT_EQ(dialogs->saveProposals.value(0), "K1ABC_P@K-1234-20260307.adi");
    const QByteArray adif = readFile(exportDir + QStringLiteral("/old.adi"));
    // With POTA active, each of the two records ends with MY_SIG POTA and the park number.
    EXPECT_EQ(adif.count("<MY_SIG:4>POTA <MY_SIG_INFO:6>K-1234 <EOR>"), 2);
    EXPECT_EQ(adifcheck::CheckAdif(adif), QStringList());
    // The emptied book comes back with 17 columns, and column 16 is titled "Time end".
    EXPECT_EQ(form->LogGrid->columnCount(), 17);
    EXPECT_EQ(form->LogGrid->cell(16, 0), "Time end");
}

#include "logbook/log_file.h"
#include "platform/exception_guard.h"
#include "platform/settings_file.h"
#include "support/file_bytes.h"
#include "support/form_fixture.h"
#include "support/log_file_text.h"
#include "support/pty.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include "logbook/log_grid.h"
#include <QTableWidget>
#include <functional>
#include <string_view>

using testsupport::FormTest;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

const QList<QByteArray> kTitles = {"Date",   "Time",    "DX Call",  "DX Grid",   "Mode",    "S-Mode",
                                    "Band",   "Frequency", "Sent",   "Rcvd",      "My Call", "My Grid",
                                    "TX Pwr", "Comments", "DX Park", "Date end",  "Time end"};

// What a first start writes: the counts, one width line per column and the titles.
QByteArray freshLogFile(int width) { return testsupport::logFileText("17,2", 0, 17, kTitles, width); }

}  // namespace

class LogBook : public FormTest {
protected:
    QString logPath() const { return dataDir() + QStringLiteral("/vexo.log"); }

    // The start-up's two log-book steps, in their order.
    void startLogBook() {
        form->InitLogGrid();
        form->LoadLogBookFile();
    }
    // A new run of the program on the same folders.
    void restart() {
        Form1 = nullptr;
        form.reset();
        constructForm();
    }
    QString cell(int row, int col) const { return form->LogGrid->cell(col, row); }
    void setCell(int row, int col, const QString& text) { form->LogGrid->setCell(col, row, text); }
    // The design's column width, which a fresh log book keeps.
    int designWidth() const { return form->LogGrid->horizontalHeader()->defaultSectionSize(); }
    void expectCounters(int contacts) {
        EXPECT_EQ(form->LogGrid->rowCount(), contacts + 2);
        EXPECT_EQ(form->NextLogRow, contacts + 1);
        EXPECT_EQ(form->LoggedQsoCount, contacts);
        EXPECT_EQ(form->LoggedQSOsEdit->text(), QString::number(contacts));
        EXPECT_EQ(form->QsoCountEdit->text(), QString::number(contacts));
    }
};

TEST_F(LogBook, FirstStartWritesTheTitlesAlone) {
    constructForm();
    clearLog();
    startLogBook();
    const QByteArray file = readFile(logPath());
    EXPECT_EQ(file, freshLogFile(designWidth()));
    EXPECT_EQ(file.count("\r\n"), 35);
    expectCounters(0);
    for (int c = 0; c < 17; ++c) EXPECT_EQ(cell(0, c), QString::fromLatin1(kTitles[c]));
    EXPECT_TRUE(logTexts().isEmpty()) << logTexts().join('\n').toStdString();
}

TEST_F(LogBook, FirstStartOnAnAccountWithoutAnyDataFolder) {
    // No XDG_DATA_HOME and a home without ~/.local/share, as on a fresh account.
    const QByteArray oldHome = qgetenv("HOME");
    const QString home = m_home.path() + QStringLiteral("/fresh-home");
    ASSERT_TRUE(QDir().mkpath(home));
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", "");
    constructForm();
    startLogBook();
    const QByteArray file = readFile(home + QStringLiteral("/.local/share/VEXO/vexo.log"));
    const int width = designWidth();
    qputenv("HOME", oldHome);
    EXPECT_EQ(file, freshLogFile(width));
    expectCounters(0);
}

TEST_F(LogBook, CellTextsSurviveSaveAndTheNextStart) {
    const QString texts[] = {QStringLiteral("Smith, John"),
                             QStringLiteral("say \"hi\""),
                             QStringLiteral("line1\r\nline2"),
                             QStringLiteral("line1\nline2"),
                             QString(),
                             QStringLiteral("Zürich – 東京 ±"),
                             QStringLiteral("  padded  "),
                             QStringLiteral("trailing comma,"),
                             QStringLiteral(","),
                             QStringLiteral("0,1,looks like a cell line"),
                             QStringLiteral("cw 3,70")};
    constructForm();
    startLogBook();
    form->LogGrid->setRowCount(3);
    for (int c = 0; c < int(std::size(texts)); ++c) setCell(1, c, texts[c]);
    form->SaveLogBookFile();
    const QByteArray file = readFile(logPath());
    EXPECT_FALSE(file.contains("\r\n4,1,")) << "an empty cell has no line";
    EXPECT_EQ(file.count("\r\n"), 1 + 17 + 17 + int(std::size(texts)) - 1) << "each cell on one line";

    restart();
    startLogBook();
    for (int c = 0; c < int(std::size(texts)); ++c) EXPECT_EQ(cell(1, c), texts[c]) << c;
    expectCounters(1);
}

TEST_F(LogBook, ALoadedFileIsShownAndSavedBackUnchanged) {
    QByteArray file = "\xEF\xBB\xBF"
                      "17,5\r\n";
    for (int c = 0; c < 17; ++c) file += "cw " + QByteArray::number(c) + ',' + QByteArray::number(40 + 5 * c) + "\r\n";
    for (int c = 0; c < 17; ++c) file += QByteArray::number(c) + ",0," + kTitles[c] + "\r\n";
    for (int r = 1; r <= 3; ++r) {
        file += "0," + QByteArray::number(r) + ",2026030" + QByteArray::number(r) + "\r\n";
        file += "2," + QByteArray::number(r) + ",K" + QByteArray::number(r) + "ABC\r\n";
        file += "13," + QByteArray::number(r) + ",park, 2 of 3\r\n";
    }
    writeFile(logPath(), file);
    constructForm();
    startLogBook();
    expectCounters(3);
    EXPECT_EQ(cell(2, 2), "K2ABC");
    EXPECT_EQ(cell(3, 13), "park, 2 of 3");
    EXPECT_EQ(cell(4, 0), "") << "the entry row stays empty";
    for (int c = 0; c < 17; ++c) EXPECT_EQ(form->LogGrid->columnWidth(c), 40 + 5 * c) << c;
    form->SaveLogBookFile();
    EXPECT_EQ(readFile(logPath()), file);
}

TEST_F(LogBook, AnOlderLayoutIsShownWithItsOwnTitles) {
    const QByteArray file = "\xEF\xBB\xBF"
                            "12,3\r\n"
                            "cw 0,64\r\ncw 1,64\r\ncw 2,64\r\ncw 3,64\r\ncw 4,64\r\ncw 5,64\r\n"
                            "cw 6,64\r\ncw 7,64\r\ncw 8,64\r\ncw 9,64\r\ncw 10,64\r\ncw 11,64\r\n"
                            "0,0,Date\r\n1,0,UTC\r\n2,0,Call\r\n3,0,Grid\r\n4,0,Mode\r\n5,0,Band\r\n"
                            "6,0,Freq\r\n7,0,RST S\r\n8,0,RST R\r\n9,0,Me\r\n10,0,My Loc\r\n11,0,Power\r\n"
                            "0,1,20240101\r\n2,1,W1AW\r\n6,1,7.074\r\n";
    writeFile(logPath(), file);
    constructForm();
    startLogBook();
    EXPECT_EQ(form->LogGrid->columnCount(), 12);
    EXPECT_EQ(cell(0, 1), "UTC");
    EXPECT_EQ(cell(0, 11), "Power");
    EXPECT_EQ(cell(1, 2), "W1AW");
    expectCounters(1);
    form->SaveLogBookFile();
    EXPECT_EQ(readFile(logPath()), file) << "no column is added, moved or converted";
}

TEST_F(LogBook, AFileThatCannotBeReadIsReportedAndNeverSavedOver) {
    // Ten contacts in the current layout under the count line given.
    auto tenContacts = [](const QByteArray& countLine) { return testsupport::logFileText(countLine, 10, 17, kTitles); };
    const std::pair<const char*, QByteArray> cases[] = {
        {"a count line of 4 rows over 10 contacts", tenContacts("17,4")},
        {"a count line of 10 columns over rows of 17 cells", tenContacts("10,12")},
        {"empty after a crash", ""},
        {"count line cut short", "\xEF\xBB\xBF" "17"},
        {"cut inside a cell line", "\xEF\xBB\xBF" "17,3\r\ncw 0,64\r\n0,0,Date\r\n2,1"},
        {"bytes that are not UTF-8", "\xEF\xBB\xBF" "17,3\r\n0,0,Date\r\n2,1,K1\xFF\xFE\r\n"},
        // A full disk that took the first 4 KB of a rewrite: 30 contacts counted, the cells
        // of 19 there; the cut falls between a CR and its LF, or inside a cell's text.
        {"cut at 4 KB", testsupport::logFileText("17,32", 30, 17, kTitles).left(4096)},
        {"cut at 4 KB less 3, inside a cell's text", testsupport::logFileText("17,32", 30, 17, kTitles).left(4093)},
        {"a directory of that name", QByteArray()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        QDir(logPath()).removeRecursively();
        QFile::remove(logPath());
        const bool directory = std::string_view(name).starts_with("a directory");
        if (directory) {
            ASSERT_TRUE(QDir().mkpath(logPath() + QStringLiteral("/inside")));
        } else {
            writeFile(logPath(), bytes);
        }
        restart();
        dialogs->exceptions.clear();
        clearLog();
        // At start-up the default handler shows what the load raises.
        platform::guarded([&] { startLogBook(); });
        ASSERT_EQ(dialogs->exceptions.size(), 1);
        EXPECT_TRUE(dialogs->exceptions[0].contains(logPath())) << dialogs->exceptions[0].toStdString();
        if (std::string_view(name).starts_with("cut at 4 KB")) {
            EXPECT_TRUE(dialogs->exceptions[0].contains("without a line end: it was cut off"));
        }
        EXPECT_EQ(form->LoggedQsoCount, 0);

        // A contact logged afterwards must not replace the whole log book, and the save
        // says so instead of passing for done.
        setCell(1, 2, QStringLiteral("K9NEW"));
        EXPECT_THROW(form->SaveLogBookFile(), logbook::LogFileError);
        EXPECT_THROW(form->SaveLogBookFile(), logbook::LogFileError);
        if (directory)
            EXPECT_TRUE(QFileInfo(logPath()).isDir());
        else
            EXPECT_EQ(readFile(logPath()), bytes);
        try {
            form->SaveLogBookFile();
        } catch (const logbook::LogFileError& e) {
            EXPECT_EQ(QString::fromLocal8Bit(e.what()),
                      QStringLiteral("Log book not saved: %1 could not be loaded at start-up and is left as it is")
                          .arg(logPath()));
        }
    }
}

TEST_F(LogBook, CsvCopyBesideTheExportHasEveryRowButTheEntryRow) {
    constructForm();
    startLogBook();
    const char* const contact[] = {"20260307", "090502", "K1ABC", "FN42", "SSB", "USB", "20M", "14.250000",
                                   "59", "57", "N0CALL", "EM10", "100W", "nice \"big\" signal, thanks",
                                   "", "20260307", "090730"};
    form->LogGrid->setRowCount(4);
    for (int c = 0; c < 17; ++c) setCell(1, c, QString::fromUtf8(contact[c]));
    setCell(2, 2, QStringLiteral("DL1XYZ"));
    form->SaveLogGridCsv(workDir() + QStringLiteral("/field.day.adi"));

    const QByteArray expected =
        "\xEF\xBB\xBF"
        "Date,Time,DX Call,DX Grid,Mode,S-Mode,Band,Frequency,Sent,Rcvd,My Call,My Grid,TX Pwr,Comments,DX Park,"
        "Date end,Time end\r\n"
        "20260307,090502,K1ABC,FN42,SSB,USB,20M,14.250000,59,57,N0CALL,EM10,100W,"
        "\"nice \"\"big\"\" signal, thanks\",\"\",20260307,090730\r\n"
        "\"\",\"\",DL1XYZ,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
    EXPECT_EQ(readFile(workDir() + QStringLiteral("/field.day.csv")), expected);
    EXPECT_FALSE(QFile::exists(workDir() + QStringLiteral("/field.day.adi"))) << "only the copy is written";
}

TEST_F(LogBook, AContactClearedByHandIsStillThereAtTheNextStart) {
    constructForm();
    startLogBook();
    form->LogGrid->setRowCount(5);
    setCell(1, 2, QStringLiteral("K1ABC"));
    setCell(2, 2, QStringLiteral("K2ABC"));
    setCell(3, 2, QStringLiteral("K3ABC"));
    form->SaveLogBookFile();
    setCell(3, 2, QString());  // the last contact emptied in the grid, then "UPD LOG"
    form->SaveLogBookFile();
    EXPECT_TRUE(readFile(logPath()).startsWith("\xEF\xBB\xBF" "17,5\r\n"));

    restart();
    clearLog();
    startLogBook();
    expectCounters(3);
    EXPECT_EQ(cell(2, 2), "K2ABC");
    EXPECT_TRUE(logTexts().isEmpty()) << logTexts().join('\n').toStdString();
}

TEST_F(LogBook, ADataFolderThatCannotBeMadeStopsEveryFileStep) {
    // A plain file where the folder belongs: no folder can be made there.
    writeFile(dataDir(), "not a folder");
    constructForm();
    const std::pair<std::function<void()>, const char*> steps[] = {
        {[&] { form->LoadLogBookFile(); }, "Cannot create VEXO directory"},
        {[&] { form->SaveLogBookFile(); }, "Cannot create VEXO directory"},
        {[&] { form->LoadWsjtLogFile(); }, "VEXO - WSJT-x load qso: Cannot create VEXO directory"},
        {[&] { form->SaveWsjtLogFile(); }, "Cannot create VEXO directory"},
    };
    for (const auto& [step, message] : steps) {
        try {
            step();
            ADD_FAILURE() << "no error for " << message;
        } catch (const logbook::DataFolderError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    EXPECT_EQ(readFile(dataDir()), "not a folder");
}

TEST_F(LogBook, ADamagedLogBookDoesNotStopTheStartUp) {
    const QByteArray damaged = "\xEF\xBB\xBF" "17";
    writeFile(logPath(), damaged);
    testsupport::PtyPair radio;
    {
        auto s = platform::openSettings();
        s->setValue("User_Info/MyCall", "W1AW");
        s->setValue("Radio_Serial/SerCommPort", radio.slavePath());
        s->setValue("Radio_Serial/SerCommBaudrate", 10);
    }
    createForm();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].contains(logPath()));
    EXPECT_TRUE(dialogs->messages[0].contains("read-only for this run")) << dialogs->messages[0].toStdString();
    EXPECT_TRUE(dialogs->exceptions.isEmpty());
    // The rest of the start-up ran: settings loaded, the radio port open and powered on.
    EXPECT_EQ(form->LogBookMyCallEdit->text(), "W1AW");
    EXPECT_TRUE(form->SerComm->isOpen());
    EXPECT_TRUE(radio.readAtLeast(4).startsWith("PS1;"));
    EXPECT_NE(form->CwKeyerMemGrid->cellWidget(1, 1), nullptr);

    setCell(1, 2, QStringLiteral("K9NEW"));
    EXPECT_THROW(form->SaveLogBookFile(), logbook::LogFileError);
    form->FormClose();
    EXPECT_EQ(readFile(logPath()), damaged);
}

#include "app/globals.h"
#include "memory/memory_channels.h"
#include "platform/exception_guard.h"
#include "platform/grid_csv.h"
#include "support/file_size_limit.h"
#include "support/form_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableWidget>

using testsupport::FormTest;

namespace {

QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<cannot open " + path.toUtf8() + ">";
    return f.readAll();
}

QString goldenPath(const char* name) {
    return QStringLiteral(TEST_SOURCE_DIR "memory/golden/") + QString::fromUtf8(name);
}

// A file in the program's format: byte-order mark, CR LF after every line.
QByteArray csvFile(const QStringList& lines) {
    QByteArray out("\xEF\xBB\xBF");
    for (const QString& l : lines) out += l.toUtf8() + "\r\n";
    return out;
}

QString channelLine(const QString& code, const QString& tag = QString(12, ' ')) {
    return code + ",000000000,+0000,0,0,0,0,0,0," + tag;
}

}  // namespace

class MemoryFilesTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        constructForm();
    }
    QTableWidget* grid() const { return form->MemoryGrid; }
    QString cell(int row, int col) const {
        auto* item = grid()->item(row, col);
        return item ? item->text() : QString();
    }
    QList<QStringList> cells() const { return platform::gridRows(grid()); }
    QString defaultFile(const char* name) const { return dataDir() + QLatin1Char('/') + QString::fromUtf8(name); }
    void writeFile(const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // What the ID reply does for a model seen anew.
    void identify(int model) {
        RadioModelId = model;
        form->InitMemoryGrid();
        form->LoadMemoryGridCsv(false);
    }
};

TEST_F(MemoryFilesTest, FirstIdentificationCreatesTheBlankFileAndLaterOnesReadIt) {
    identify(650);
    const QString path = defaultFile("DEFAULT_FT891.csv");
    const QByteArray golden = readBytes(goldenPath("DEFAULT_FT891_blank.csv"));
    ASSERT_EQ(golden.count("\r\n"), 118) << "golden file damaged (line ends converted?)";
    EXPECT_EQ(readBytes(path), golden);
    ASSERT_EQ(grid()->rowCount(), 118);
    EXPECT_EQ(cell(0, 0), "CH");
    EXPECT_EQ(cell(99, 0), "099");
    EXPECT_EQ(cell(100, 0), "P1L");
    EXPECT_EQ(cell(117, 9), QString(12, ' '));

    // The user's file is read, not replaced by a new blank one.
    QStringList lines = QString::fromUtf8(golden.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    lines[1] = "001,014074000,-0250,1,0,C,1,2,1,FT8 20M     ";
    writeFile(path, csvFile(lines));
    identify(650);
    EXPECT_EQ(grid()->rowCount(), 118);
    EXPECT_EQ(platform::gridRows(grid())[1],
              QStringList({"001", "014074000", "-0250", "1", "0", "C", "1", "2", "1", "FT8 20M     "}));
    EXPECT_EQ(readBytes(path), csvFile(lines));
}

TEST_F(MemoryFilesTest, RadiosWithoutTheirOwnFileShareTheUnknownFile) {
    // The FT-950 comes first and creates the file with its numbered codes; power-off (0)
    // then reads those codes from the file instead of computing "UNK".
    identify(310);
    const QByteArray created = readBytes(defaultFile("DEFAULT_UNKNOWN.csv"));
    EXPECT_TRUE(created.contains("\r\n117,000000000,+0000,0,0,0,0,0,0,            \r\n"));
    identify(0);
    EXPECT_EQ(cell(117, 0), "117");
    identify(999);
    EXPECT_EQ(cell(1, 0), "001");
    EXPECT_EQ(readBytes(defaultFile("DEFAULT_UNKNOWN.csv")), created);
}

TEST_F(MemoryFilesTest, FileShapesAndDelimiters) {
    QStringList full = {"CH,VFO A,CLAR,RX EN,TX EN,Mode,MEM,CTCSS,OFFSET,TAG"};
    for (int n = 1; n <= 117; ++n) full << channelLine(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
    full[5] = "005,007074000,+0000,0,0,2,0,0,0,FT8 40M     ";
    QStringList semicolons;
    for (const QString& l : full) semicolons << QString(l).replace(',', ';');
    QStringList longer = full;
    for (int n = 118; n <= 130; ++n) longer << channelLine(QString::number(n));

    struct Case {
        const char* name;
        QStringList lines;
        int linesRead;
    };
    const Case cases[] = {
        {"semicolons read like commas", semicolons, 118},
        {"a short file leaves every channel row", full.mid(0, 50), 50},
        {"lines past 118 are ignored", longer, 118},
    };
    for (const Case& c : cases) {
        identify(570);
        writeFile(defaultFile("DEFAULT_FT991.csv"), csvFile(c.lines));
        form->LoadMemoryGridCsv(false);
        EXPECT_EQ(grid()->rowCount(), 118) << c.name;
        EXPECT_EQ(grid()->columnCount(), 10) << c.name;
        EXPECT_EQ(platform::gridRows(grid())[5],
                  QStringList({"005", "007074000", "+0000", "0", "0", "2", "0", "0", "0", "FT8 40M     "}))
            << c.name;
        EXPECT_EQ(cell(c.linesRead - 1, 0), QStringLiteral("%1").arg(c.linesRead - 1, 3, 10, QLatin1Char('0')))
            << c.name;
        EXPECT_EQ(platform::gridRows(grid())[117], QStringList({"117", "000000000", "+0000", "0", "0", "0", "0", "0", "0",
                                                               QString(12, ' ')}))
            << c.name;
    }
}

TEST_F(MemoryFilesTest, ShortLinesKeepTheirOtherCellsAndLongLinesAddColumns) {
    identify(570);
    QStringList lines = QString::fromUtf8(readBytes(defaultFile("DEFAULT_FT991.csv")).mid(3)).split("\r\n",
                                                                                                 Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 118);
    lines[3] = "003,014200000,-0100,1,1";
    lines[4] = channelLine("004") + ",x,y";
    grid()->item(3, 9)->setText("KEPT TAG    ");
    writeFile(defaultFile("DEFAULT_FT991.csv"), csvFile(lines));
    form->LoadMemoryGridCsv(false);
    ASSERT_EQ(grid()->columnCount(), 12);
    EXPECT_EQ(platform::gridRows(grid())[3],
              QStringList({"003", "014200000", "-0100", "1", "1", "0", "0", "0", "0", "KEPT TAG    ", "", ""}));
    EXPECT_EQ(cell(4, 10), "x");
    EXPECT_EQ(cell(4, 11), "y");

    // The widened grid is saved back whole: twelve fields on every line.
    form->SaveMemoryGridCsv(false);
    const QByteArray saved = readBytes(defaultFile("DEFAULT_FT991.csv"));
    EXPECT_TRUE(saved.contains("\r\n004,000000000,+0000,0,0,0,0,0,0,            ,x,y\r\n"));
    EXPECT_TRUE(saved.contains("\r\n005,000000000,+0000,0,0,0,0,0,0,            ,\"\",\"\"\r\n"));
}

TEST_F(MemoryFilesTest, TagsSurviveSaveAndLoad) {
    identify(761);
    struct Case {
        int row;
        QString tag;
        QByteArray written;  // the line as it must appear in the file
    };
    const Case cases[] = {
        {1, "A,B         ", "001,000000000,+0000,0,0,0,0,0,0,\"A,B         \""},
        {2, "SAY \"HI\"    ", "002,000000000,+0000,0,0,0,0,0,0,\"SAY \"\"HI\"\"    \""},
        {3, "\"Q\",R       ", "003,000000000,+0000,0,0,0,0,0,0,\"\"\"Q\"\",R       \""},
        {4, QString(12, ' '), "004,000000000,+0000,0,0,0,0,0,0,            "},
        {5, "  LEAD TRAIL", "005,000000000,+0000,0,0,0,0,0,0,  LEAD TRAIL"},
        {6, "", "006,000000000,+0000,0,0,0,0,0,0,\"\""},
    };
    for (const Case& c : cases) grid()->item(c.row, 9)->setText(c.tag);
    const QList<QStringList> before = cells();
    form->SaveMemoryGridCsv(false);
    const QByteArray saved = readBytes(defaultFile("DEFAULT_FTDX10.csv"));
    for (const Case& c : cases) EXPECT_TRUE(saved.contains("\r\n" + c.written + "\r\n")) << c.written.constData();

    form->InitMemoryGrid();
    form->LoadMemoryGridCsv(false);
    EXPECT_EQ(cells(), before);
}

TEST_F(MemoryFilesTest, EmptyFilesLeaveTheGridAsItWas) {
    identify(800);
    grid()->item(7, 9)->setText("UNSAVED     ");
    const QList<QStringList> before = cells();

    writeFile(defaultFile("DEFAULT_FT710.csv"), QByteArray());
    EXPECT_NO_THROW(form->LoadMemoryGridCsv(false)) << "a 0-byte file is no error";
    EXPECT_EQ(cells(), before);

    writeFile(defaultFile("DEFAULT_FT710.csv"), "\xEF\xBB\xBF");
    try {
        form->LoadMemoryGridCsv(false);
        ADD_FAILURE() << "a file of only a byte-order mark must raise";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "File is empty");
    }
    EXPECT_EQ(cells(), before);
}

TEST_F(MemoryFilesTest, FailuresAreRaisedAndTouchNothing) {
    RadioModelId = 650;
    form->InitMemoryGrid();
    const QList<QStringList> initial = cells();
    auto expectError = [&](const std::function<void()>& call, const QString& startsWith, const char* what) {
        try {
            call();
            ADD_FAILURE() << what << ": no error raised";
        } catch (const memory::MemoryFileError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(startsWith)) << what << ": " << e.what();
        }
        EXPECT_EQ(cells(), initial) << what;
    };

    // The data folder's name taken by a plain file: the folder cannot be created.
    writeFile(dataDir(), "not a folder");
    expectError([&] { form->LoadMemoryGridCsv(false); }, "Cannot create VEXO directory", "load, no folder");
    expectError([&] { form->SaveMemoryGridCsv(false); }, "Cannot create VEXO directory", "save, no folder");
    ASSERT_TRUE(QFile::remove(dataDir()));

    // The default file's name taken by a folder: it can be neither read nor replaced.
    const QString path = defaultFile("DEFAULT_FT891.csv");
    ASSERT_TRUE(QDir().mkpath(path));
    expectError([&] { form->LoadMemoryGridCsv(false); }, "Cannot open file \"" + path + "\". ", "load, folder");
    expectError([&] { form->SaveMemoryGridCsv(false); }, "Cannot ", "save, folder");
    EXPECT_TRUE(QFileInfo(path).isDir());

    // A file far larger than any channel list is not read at all.
    ASSERT_TRUE(QDir(path).removeRecursively());
    writeFile(path, QByteArray(64 * 1024 + 1, 'x'));
    expectError([&] { form->LoadMemoryGridCsv(false); }, "File \"" + path + "\" is larger than 64 KB", "load, too large");
}

TEST_F(MemoryFilesTest, SaveToFileProposesAMemoryFileNeverTheAdifExport) {
    // The default file is there from an earlier run, so identification writes nothing.
    const QString ft891Default = defaultFile("DEFAULT_FT891.csv");
    writeFile(ft891Default, readBytes(goldenPath("DEFAULT_FT891_blank.csv")));
    identify(650);
    form->LoadLogBookFile();  // as at start: the export saves the log book it empties
    const QString exported = workDir() + QStringLiteral("/exports/K1ABC - 20260307.adi");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(exported).path()));
    form->LogBookMyCallEdit->setText(QStringLiteral("K1ABC"));
    dialogs->nextSavePath = exported;
    form->ExportAdifButtonClick();
    const QByteArray adif = readBytes(exported);
    ASSERT_TRUE(adif.contains("<EOH>")) << adif.constData();

    // The radio's default file, not the export just saved, and the next radio's default
    // file once it is identified (each save cancelled).
    dialogs->nextSavePath.clear();
    form->SaveMemToFileButtonClick();
    EXPECT_EQ(dialogs->saveProposals.last(), ft891Default);
    EXPECT_EQ(dialogs->saveExtensions.last(), ".csv");
    identify(310);
    form->SaveMemToFileButtonClick();
    EXPECT_EQ(dialogs->saveProposals.last(), defaultFile("DEFAULT_UNKNOWN.csv"));
    identify(650);
    form->SaveMemToFileButtonClick();
    EXPECT_EQ(dialogs->saveProposals.last(), ft891Default);

    // Taking the proposal writes the channels there and leaves the export whole.
    grid()->item(1, 9)->setText(QStringLiteral("FT8 20M     "));
    dialogs->nextSavePath = dialogs->saveProposals.last();
    form->SaveMemToFileButtonClick();
    EXPECT_EQ(readBytes(exported), adif);
    EXPECT_EQ(readBytes(ft891Default), platform::writeGridCsv(cells()));

    // The other order: a file chosen for the channels is proposed again after an export,
    // and the export still proposes its own name.
    const QString chosen = workDir() + QStringLiteral("/channels.csv");
    dialogs->nextSavePath = chosen;
    form->SaveMemToFileButtonClick();
    dialogs->nextSavePath.clear();
    form->ExportAdifButtonClick();
    EXPECT_EQ(dialogs->saveProposals.last(), "K1ABC - 20260307.adi");
    form->SaveMemToFileButtonClick();
    EXPECT_EQ(dialogs->saveProposals.last(), chosen);
    EXPECT_EQ(readBytes(exported), adif);
}

TEST_F(MemoryFilesTest, SaveToFileOnAFullDiskKeepsTheFileAsItWasAndSaysWhy) {
    RadioModelId = 650;
    form->InitMemoryGrid();
    const QString path = workDir() + QStringLiteral("/channels.csv");
    dialogs->nextSavePath = path;
    form->SaveMemToFileButtonClick();
    const QByteArray saved = readBytes(path);
    ASSERT_GT(saved.size(), 5000);
    grid()->item(1, 9)->setText(QStringLiteral("CHANGED TAG "));
    // Room for a fifth of the file: a disk that fills up half-way through the save.
    const std::optional<QStringList> shown = testsupport::underFileSizeLimit(1024, [&] {
        platform::guarded([&] { form->SaveMemToFileButtonClick(); });
        return dialogs->exceptions;
    });
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, QStringList{"Cannot write file \"" + path + "\". File too large"});
    EXPECT_EQ(readBytes(path), saved);
    EXPECT_EQ(QDir(workDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"channels.csv"});
}

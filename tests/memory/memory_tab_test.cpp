#include "app/globals.h"
#include "memory/memory_channels.h"
#include "platform/grid_csv.h"
#include "platform/instruments.h"
#include "support/form_fixture.h"
#include "support/scripted_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

QStringList blankRow(const QString& code) {
    return {code, "000000000", "+0000", "0", "0", "0", "0", "0", "0", QString(12, ' ')};
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<cannot open " + path.toUtf8() + ">";
    return f.readAll();
}

// A memory file as the program writes it: byte-order mark, CR LF after every line.
QByteArray csvFile(const QStringList& lines) {
    QByteArray out("\xEF\xBB\xBF");
    for (const QString& l : lines) out += l.toUtf8() + "\r\n";
    return out;
}

}  // namespace

class MemoryTab : public testsupport::RadioFormTest {
protected:
    QTableWidget* grid() const { return form->MemoryGrid; }
    QStringList row(int r) const { return platform::gridRows(grid())[r]; }
    void setRow(int r, const QStringList& cells) {
        for (int c = 0; c < cells.size(); ++c) grid()->item(r, c)->setText(cells[c]);
    }
    // The SYS warnings written since the last clearLog().
    QStringList warnings() const {
        QStringList out;
        for (const QString& t : logTexts())
            if (t.startsWith("SYS ")) out << t;
        return out;
    }
    void writeFile(const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // What the editor shows, in the grid's column order (mode, tone mode and shift as
    // combo indexes).
    QStringList editor() const {
        return {form->Mem_ChanEdit->text(),
                form->Mem_VfoFreqEdit->text(),
                QString(form->ClarDirCkBox->isChecked() ? "-" : "+") + form->ClarFreqEdit->text(),
                form->ClarRxEnCkBox->isChecked() ? "1" : "0",
                form->ClarTxEnCkBox->isChecked() ? "1" : "0",
                QString::number(form->Mem_ModeCombo->currentIndex()),
                QString::number(form->Mem_CtcssCombo->currentIndex()),
                QString::number(form->Mem_RptrOffsetCombo->currentIndex()),
                form->Mem_UsrTagEdit->text(),
                form->MemChSelEdit->text()};
    }
};

TEST_F(MemoryTab, EditorStartsWithItsDesignValues) {
    EXPECT_EQ(editor(), QStringList({"   ", "", "+0000", "0", "0", "0", "0", "0", QString(12, ' '), "1"}));
    EXPECT_TRUE(form->Mem_ChanEdit->isReadOnly());
    EXPECT_TRUE(form->CtcssToneComboBox->isHidden());
    EXPECT_TRUE(form->AdvCircularProgress1->isHidden());
    EXPECT_EQ(form->AdvCircularProgress1->maximum(), 120);
    EXPECT_TRUE(form->GoToMemChButton->isHidden());
    EXPECT_EQ(form->Mem_ModeCombo->count(), 14);
    EXPECT_EQ(form->Mem_ModeCombo->itemText(11), "C - DATA-USB");
    EXPECT_EQ(form->Mem_CtcssCombo->itemText(0), "0 - CTCSS \"OFF\"");
    EXPECT_EQ(form->Mem_RptrOffsetCombo->itemText(2), "2 - Minus Shift");
    ASSERT_EQ(form->CtcssToneComboBox->count(), 50);
    EXPECT_EQ(form->CtcssToneComboBox->itemText(0), "67.0   Hz");
    EXPECT_EQ(form->CtcssToneComboBox->itemText(12), "100.0  Hz");
    EXPECT_EQ(form->CtcssToneComboBox->itemText(49), "254.1  Hz");
    for (QComboBox* c : {form->Mem_ModeCombo, form->Mem_CtcssCombo, form->Mem_RptrOffsetCombo, form->CtcssToneComboBox})
        EXPECT_FALSE(c->isEditable()) << "typed text would leave the box without an item";
    EXPECT_EQ(form->GrpButton->text(), "GROUP OFF");
}

TEST_F(MemoryTab, ClickedRowFillsTheEditor) {
    identify(570);
    struct Case {
        const char* name;
        int row;
        QStringList cells;  // empty: the row stays blank
        QStringList shown;  // editor(), as above
        bool warns;
    };
    const QString tag = "FT8 20M     ";
    const Case cases[] = {
        {"a blank row selects no mode, tone mode 0 and shift 0", 3, {},
         {"003", "000000000", "+0000", "0", "0", "-1", "0", "0", QString(12, ' '), "3"}, false},
        {"a minus clarifier ticks Minus Shift", 7, {"007", "014074000", "-0250", "1", "0", "2", "1", "2", "1", tag},
         {"007", "014074000", "-0250", "1", "0", "1", "2", "1", tag, "7"}, false},
        {"a hexadecimal mode digit", 12, {"012", "014074000", "+0100", "0", "1", "C", "0", "0", "2", tag},
         {"012", "014074000", "+0100", "0", "1", "11", "0", "2", tag, "12"}, false},
        {"a bad mode cell selects nothing; the rest loads", 117,
         {"117", "145500000", "+0000", "1", "1", "Z", "0", "4", "0", tag},
         {"117", "145500000", "+0000", "1", "1", "-1", "4", "0", tag, "117"}, true},
    };
    for (const Case& c : cases) {
        form->ResetMemoryRow(c.row);
        if (!c.cells.isEmpty()) setRow(c.row, c.cells);
        form->Mem_ModeCombo->setCurrentIndex(5);  // something to overwrite
        clearLog();
        emit grid()->cellClicked(c.row, 4);
        EXPECT_EQ(editor(), c.shown) << c.name;
        EXPECT_EQ(warnings(), c.warns ? QStringList({"SYS |Not a valid Integer: 0xZ"}) : QStringList()) << c.name;
    }

    // The header row holds no channel: nothing changes, so the writer never addresses row 0.
    const QStringList before = editor();
    emit grid()->cellClicked(0, 0);
    EXPECT_EQ(editor(), before);
}

TEST_F(MemoryTab, ToneListAndToneCommand) {
    identify(570);
    const std::pair<int, bool> visibility[] = {{1, true}, {0, false}, {2, true}, {3, false}, {4, false}};
    for (const auto& [mode, shown] : visibility) {
        form->Mem_CtcssCombo->setCurrentIndex(mode);
        emit form->Mem_CtcssCombo->activated(mode);
        EXPECT_EQ(form->CtcssToneComboBox->isHidden(), !shown) << "tone mode " << mode;
    }

    form->CtcssToneComboBox->setCurrentIndex(12);  // 100.0 Hz
    const std::pair<int, const char*> commands[] = {{1, "CN00012;"}, {2, "CN00012;"}, {0, ""}, {3, ""}, {4, ""}};
    for (const auto& [mode, sent] : commands) {
        form->Mem_CtcssCombo->setCurrentIndex(mode);
        form->SendCtcssTone();
        EXPECT_EQ(written(), sent) << "tone mode " << mode;
    }

    // A row loaded by a click sets the tone mode but leaves the list as the last pick had it.
    form->Mem_CtcssCombo->setCurrentIndex(3);
    emit form->Mem_CtcssCombo->activated(3);
    grid()->item(9, 7)->setText("1");
    emit grid()->cellClicked(9, 0);
    EXPECT_EQ(form->Mem_CtcssCombo->currentIndex(), 1);
    EXPECT_TRUE(form->CtcssToneComboBox->isHidden());
}

TEST_F(MemoryTab, EveryCtcssToneGoesOutAsItsOwnNumber) {
    identify(570);
    const char* const tones[] = {
        "67.0",  "69.3",  "71.9",  "74.4",  "77.0",  "79.7",  "82.5",  "85.4",  "88.5",  "91.5",
        "94.8",  "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8", "118.8", "123.0", "127.3",
        "131.8", "136.5", "141.3", "146.2", "151.4", "156.7", "159.8", "162.2", "165.5", "167.9",
        "171.3", "173.8", "177.3", "179.9", "183.5", "186.2", "189.9", "192.8", "196.6", "199.5",
        "203.5", "206.5", "210.7", "218.1", "225.7", "229.1", "233.6", "241.8", "250.3", "254.1",
    };
    ASSERT_EQ(form->CtcssToneComboBox->count(), 50);
    form->Mem_CtcssCombo->setCurrentIndex(2);
    for (int number = 0; number < 50; ++number) {
        const QString item = QString::fromLatin1(tones[number]).leftJustified(7) + "Hz";
        SCOPED_TRACE(item.toStdString());
        EXPECT_EQ(form->CtcssToneComboBox->itemText(number), item);
        form->CtcssToneComboBox->setCurrentIndex(form->CtcssToneComboBox->findText(item));
        form->SendCtcssTone();
        EXPECT_EQ(written(), QStringLiteral("CN00%1;").arg(number, 3, 10, QLatin1Char('0')));
    }
}

// Column 6 holds what the radio reported until the editor writes the channel; the write
// stores the FT-710's "1" there (and "0" on every other radio), and a save keeps it.
TEST_F(MemoryTab, MemoryCharacterColumnAfterAFetchAWriteAndASave) {
    identify(800);
    port->feed("MR005014074000+000000200000;MT0050FT8 20M     ;");
    EXPECT_EQ(row(5), QStringList({"005", "014074000", "+0000", "0", "0", "2", "0", "0", "0", "FT8 20M     "}));
    emit grid()->cellClicked(5, 0);
    written();
    form->WriteMemChanButton->click();
    EXPECT_EQ(written(), "MC005;MW005014074000+000000210000;MT0051FT8 20M     ;");
    EXPECT_EQ(row(5)[6], "1");
    dialogs->nextSavePath = workDir() + "/ft710.csv";
    emit form->SaveMemToFileButton->clicked();
    EXPECT_TRUE(readBytes(workDir() + "/ft710.csv").contains("\r\n005,014074000,+0000,0,0,2,1,0,0,FT8 20M     \r\n"));
    form->ResetMemoryRow(5);
    dialogs->nextOpenPath = workDir() + "/ft710.csv";
    emit form->LoadMemFromFileButton->clicked();
    EXPECT_EQ(row(5)[6], "1");

    for (int model : {310, 462, 570, 650, 670, 761, 0}) {
        SCOPED_TRACE(model);
        identify(model);
        const QString code = model ? QStringLiteral("005") : QStringLiteral("UNK");
        setRow(5, {code, "014074000", "+0000", "0", "0", "2", "1", "0", "0", "FT8 20M     "});
        emit grid()->cellClicked(5, 0);
        form->WriteMemChanButton->click();
        EXPECT_EQ(row(5)[6], "0");
        EXPECT_TRUE(written().startsWith("MC" + code + ";M"));
    }
}

TEST_F(MemoryTab, GoToChannelSendsTheModelsCode) {
    const std::tuple<int, const char*, const char*> cases[] = {
        {761, "117", "MCP9U;"}, {570, "117", "MC117;"}, {800, "5", "MC005;"}, {570, "", ""},
        {570, "0", ""},  // the header row names no channel
        {570, "118", ""},  // nor does a row past the grid
    };
    for (const auto& [model, field, sent] : cases) {
        identify(model);
        form->MemChSelEdit->setText(field);
        emit form->GoToMemChButton->clicked();
        EXPECT_EQ(written(), sent) << model << " row '" << field << "'";
    }
}

TEST_F(MemoryTab, GroupCommandsPerModel) {
    const std::tuple<int, const char*, const char*> cases[] = {
        {310, "EX0290;", "EX0291;"},       {462, "EX0410;", "EX0411;"},     {570, "EX0340;", "EX0341;"},
        {650, "EX05090;", "EX05091;"},     {670, "EX0340;", "EX0341;"},     {761, "EX0301120;", "EX0301121;"},
        {800, "EX0301140;", "EX0301141;"}, {0, "ID;", "ID;"},               {999, "ID;", "ID;"},
    };
    for (const auto& [model, off, on] : cases) {
        identify(model);
        form->GroupOnButtonClick();
        EXPECT_EQ(form->GrpButton->text(), "GROUP ON") << model;
        EXPECT_EQ(written(), on) << model;
        form->GroupOffButtonClick();
        EXPECT_EQ(form->GrpButton->text(), "GROUP OFF") << model;
        EXPECT_EQ(written(), off) << model;
    }

    identify(761);
    emit form->GrpButton->clicked();
    EXPECT_EQ(form->GrpButton->text(), "GROUP ON");
    EXPECT_EQ(written(), "EX0301121;");
    emit form->GrpButton->clicked();
    EXPECT_EQ(form->GrpButton->text(), "GROUP OFF");
    EXPECT_EQ(written(), "EX0301120;");

    // An "MR" reply on the IF path switches the group off and stops the scan.
    identify(570);
    form->MemoryGroupOn();
    written();
    port->feed("MR005007074000+000000210000;");
    EXPECT_EQ(written(), "MT005;EX0340;SC0;");
    EXPECT_EQ(form->GrpButton->text(), "GROUP OFF");
}

TEST_F(MemoryTab, MemoryRepliesFillTheirRows) {
    identify(800);
    port->feed("MR001014500000+000000210000;");
    EXPECT_EQ(row(1), QStringList({"001", "014500000", "+0000", "0", "0", "2", "1", "0", "0", QString(12, ' ')}));
    port->feed("MT0010HELLO       ;");
    EXPECT_EQ(row(1)[9], "HELLO       ");
    EXPECT_EQ(form->MemTagLabel->text(), "HELLO       ");
    port->feed("MTP9U0BAND END    ;");
    EXPECT_EQ(row(117), QStringList({"P9U", "000000000", "+0000", "0", "0", "0", "0", "0", "0", "BAND END    "}));

    identify(462);
    port->feed("MR00114250000+000000210000;");
    EXPECT_EQ(row(1), QStringList({"001", "014250000", "+0000", "0", "0", "2", "1", "0", "0", QString(12, ' ')}));

    identify(650);
    form->MemTagLabel->setText("OLD");
    port->feed("MTP1L007074000-0120103100010SSB NET     ;");
    EXPECT_EQ(row(100), QStringList({"P1L", "007074000", "-0120", "1", "0", "3", "1", "0", "1", "SSB NET     "}));
    EXPECT_EQ(form->MemTagLabel->text(), "SSB NET     ");
    const QList<QStringList> before = platform::gridRows(grid());
    port->feed("MT000007074000+000000210000000ZERO        ;");
    EXPECT_EQ(platform::gridRows(grid()), before) << "channel 000 is no channel";
}

// A scan-pair reply names its row's channel: column 0 takes the code, whatever a file of
// another model left there, on every model and through whichever handler the model's
// replies go.
TEST_F(MemoryTab, AScanPairReplyWritesItsCodeIntoColumnZero) {
    const QString tagged = "MTP1L007074000-0120103100010SSB NET     ;";
    const QString eightDigits = "P1L14250000+000000210000;";
    const struct {
        int model;
        QString reply;
        int column;  // a further cell the reply fills, with its value
        QString value;
    } cases[] = {
        {310, "MT" + eightDigits, 1, "014250000"},
        {462, "MR" + eightDigits, 1, "014250000"},
        {570, tagged, 9, "SSB NET     "},
        {650, tagged, 9, "SSB NET     "},
        {670, tagged, 9, "SSB NET     "},
        {761, tagged, 9, "SSB NET     "},
        {800, "MRP1L014500000+000000210000;", 1, "014500000"},
        {800, "MTP1L0BAND EDGE   ;", 9, "BAND EDGE   "},
        {0, tagged, 1, "007074000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.toStdString() + " on " + std::to_string(c.model));
        if (c.model) {
            identify(c.model);
        } else {
            RadioModelId = 0;
            form->InitMemoryGrid();
        }
        setRow(100, blankRow("100"));
        port->feed(c.reply.toLatin1());
        EXPECT_EQ(row(100)[0], "P1L");
        EXPECT_EQ(row(100)[c.column], c.value);
    }
}

TEST_F(MemoryTab, CutAndOddRepliesNeverSpoilARow) {
    identify(570);
    const QStringList good = {"005", "007074000", "+0000", "0", "0", "2", "1", "0", "0", "FT8 40M     "};
    setRow(5, good);
    clearLog();
    // Cut before the repeater shift: ignored with a warning, in both layouts and in the
    // separate tag reply.
    port->feed("MT005007074000+00000021000;");
    port->feed("MT005;");
    EXPECT_EQ(row(5), good);
    EXPECT_EQ(warnings(), QStringList({"SYS |Memory reply cut short, ignored: 005007074000+00000021000;",
                                       "SYS |Memory reply cut short, ignored: 005;"}));

    // A tag shorter than twelve characters is filled up; ";" never becomes part of a cell.
    port->feed("MT005014074000+0000003100010FT8;");
    EXPECT_EQ(row(5), QStringList({"005", "014074000", "+0000", "0", "0", "3", "1", "0", "1", "FT8         "}));
    port->feed("MT005014074000+0000003100010;");
    EXPECT_EQ(row(5)[9], QString(12, ' '));

    // Codes that name no row: a number past the grid, a scan pair the radio does not have,
    // text; none of them touches the grid.
    const QList<QStringList> before = platform::gridRows(grid());
    clearLog();
    for (const char* reply : {"MT118014074000+0000003100010X;", "MTP0X014074000+0000003100010X;",
                              "MTabc014074000+0000003100010X;"})
        port->feed(reply);
    EXPECT_EQ(platform::gridRows(grid()), before);
    EXPECT_EQ(warnings(), QStringList({"SYS |Not a valid Integer: abc"}));

    identify(462);
    clearLog();
    port->feed("MR00114250000+0000002100;");
    EXPECT_EQ(row(1), blankRow("001"));
    EXPECT_EQ(warnings(), QStringList({"SYS |Memory reply cut short, ignored: 00114250000+0000002100;"}));

    identify(800);
    clearLog();
    port->feed("MT001;");
    EXPECT_EQ(warnings(), QStringList({"SYS |Memory tag reply cut short, ignored: 001;"}));
    port->feed("MT5010;");
    EXPECT_EQ(form->MemTagLabel->text(), "") << "a 5xx channel shows no tag";
}

TEST_F(MemoryTab, TagQueryOfTheStatusReplyFillsRowAndLabel) {
    identify(570);
    port->feed("IF005007074000+000000210000;");
    EXPECT_EQ(written(), "MT005;");
    EXPECT_EQ(form->FreqSrcLabel->text(), "MEM");
    EXPECT_EQ(form->MemChanLabel->text(), "005");
    port->feed("MT005007074000+0000002100000QRP CALL    ;");
    EXPECT_EQ(row(5), QStringList({"005", "007074000", "+0000", "0", "0", "2", "1", "0", "0", "QRP CALL    "}));
    EXPECT_EQ(form->MemTagLabel->text(), "QRP CALL    ");
    EXPECT_FALSE(form->MemTagLabel->isHidden());

    identify(462);
    form->MemTagLabel->setText("STALE");
    port->feed("IF00714250000+000000210000;");
    EXPECT_EQ(form->MemChanLabel->text(), "007");
    EXPECT_EQ(form->MemTagLabel->text(), "");
    EXPECT_FALSE(form->MemTagLabel->isHidden());
    EXPECT_EQ(form->FreqSrcLabel->text(), "MEM");
    EXPECT_EQ(written(), "");
    port->feed("IF10514250000+000000250000;");
    EXPECT_EQ(form->MemChanLabel->text(), "105");
    EXPECT_EQ(form->FreqSrcLabel->text(), "PMS");
    EXPECT_FALSE(form->MemChanLabel->isHidden());
    EXPECT_TRUE(form->MemTagLabel->isHidden());
}

TEST_F(MemoryTab, FilesThroughTheDialogs) {
    identify(761);  // creates and loads DEFAULT_FTDX10.csv
    const QString defaultPath = dataDir() + "/DEFAULT_FTDX10.csv";
    ASSERT_TRUE(QFileInfo::exists(defaultPath));
    setRow(5, {"005", "014074000", "+0000", "0", "0", "C", "1", "0", "0", "FT8 20M     "});
    const QList<QStringList> filled = platform::gridRows(grid());
    const QByteArray defaultBytes = readBytes(defaultPath);

    // Cancelling either dialog reads and writes nothing.
    dialogs->nextOpenPath.clear();
    dialogs->nextSavePath.clear();
    emit form->LoadMemFromFileButton->clicked();
    emit form->SaveMemToFileButton->clicked();
    EXPECT_EQ(platform::gridRows(grid()), filled);
    EXPECT_EQ(readBytes(defaultPath), defaultBytes);
    EXPECT_EQ(dialogs->openTitles, QStringList({"Load Yaesu Memory file..."}));
    EXPECT_EQ(dialogs->saveTitles, QStringList({"Save Yaesu Memory file..."}));
    // Both propose the default file that identification loaded and created.
    EXPECT_EQ(dialogs->openProposals, QStringList({defaultPath}));
    EXPECT_EQ(dialogs->saveProposals, QStringList({defaultPath}));
    EXPECT_EQ(dialogs->saveExtensions, QStringList({".csv"}));

    // A name typed without an extension gets ".csv"; the dialog then proposes it.
    dialogs->nextSavePath = workDir() + "/my channels";
    emit form->SaveMemToFileButton->clicked();
    const QString saved = workDir() + "/my channels.csv";
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(readBytes(saved), platform::writeGridCsv(filled));
    dialogs->nextSavePath.clear();
    emit form->SaveMemToFileButton->clicked();
    EXPECT_EQ(dialogs->saveProposals.last(), saved);

    // The traffic-log save never proposes a memory file, and the memory save never the
    // traffic log's name.
    form->SaveLogButtonClick();
    EXPECT_EQ(dialogs->saveTitles.last(), "Save Traffic Log");
    EXPECT_EQ(dialogs->saveProposals.last(), "traffic-20260307-090502.txt");
    emit form->SaveMemToFileButton->clicked();
    EXPECT_EQ(dialogs->saveTitles.last(), "Save Yaesu Memory file...");
    EXPECT_EQ(dialogs->saveProposals.last(), saved);
    EXPECT_EQ(dialogs->saveExtensions.last(), ".csv");
    // Nor the ADIF export's file (export cancelled).
    form->ExportAdifButtonClick();
    ASSERT_EQ(dialogs->saveTitles.last(), "Export ADIF");
    ASSERT_TRUE(dialogs->saveProposals.last().endsWith(".adi"));
    emit form->SaveMemToFileButton->clicked();
    EXPECT_EQ(dialogs->saveProposals.last(), saved);

    // A short file: the rows it reaches are read, every other row becomes a blank channel
    // of this model, and the grid keeps all 117 channels.
    QStringList lines = {"CH,VFO A,CLAR,RX EN,TX EN,Mode,MEM,CTCSS,OFFSET,TAG"};
    for (int n = 1; n <= 49; ++n) lines << QStringLiteral("%1,007000000,+0000,0,0,1,0,0,0,SHORT       ").arg(n, 3, 10, QChar('0'));
    const QString shortFile = workDir() + "/short.csv";
    writeFile(shortFile, csvFile(lines));
    dialogs->nextOpenPath = shortFile;
    emit form->LoadMemFromFileButton->clicked();
    ASSERT_EQ(grid()->rowCount(), 118);
    EXPECT_EQ(row(5)[9], "SHORT       ");
    EXPECT_EQ(row(49)[0], "049");
    EXPECT_EQ(row(50), blankRow("050"));
    EXPECT_EQ(row(117), blankRow("P9U"));
    EXPECT_EQ(dialogs->openProposals.last(), defaultPath);
    // A reply for a channel past the file's end still finds its row.
    port->feed("MT080145500000+0000004100000RPT         ;");
    EXPECT_EQ(row(80)[1], "145500000");
    dialogs->nextOpenPath.clear();
    emit form->LoadMemFromFileButton->clicked();
    EXPECT_EQ(dialogs->openProposals.last(), shortFile) << "the last choice is proposed next";

    // A line of 12 fields widens the grid; the next save writes 12 fields on every line.
    lines[3] += ",x,y";
    writeFile(shortFile, csvFile(lines));
    dialogs->nextOpenPath = shortFile;
    emit form->LoadMemFromFileButton->clicked();
    ASSERT_EQ(grid()->columnCount(), 12);
    dialogs->nextSavePath = workDir() + "/wide.csv";
    emit form->SaveMemToFileButton->clicked();
    const QList<QByteArray> wide = readBytes(workDir() + "/wide.csv").mid(3).split('\n');
    ASSERT_EQ(wide.size(), 119);  // 118 lines and the empty text after the last line end
    for (int i = 0; i < 118; ++i) EXPECT_EQ(wide[i].count(','), 11) << "line " << i;
    EXPECT_TRUE(wide[3].startsWith("003,007000000,+0000,0,0,1,0,0,0,SHORT       ,x,y\r"));
}


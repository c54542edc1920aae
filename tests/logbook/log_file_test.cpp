/*
 * Checks the log book file format and the plain line files from the outside, through
 * serializeLogFile, parseLogFile, decodeTextLines, FileLines, csvCopyPath, rewriteKeepsEveryLine
 * and the row digest. Log book tests pin the exact bytes the writer makes, the encodings and line
 * ends the reader takes, and the damaged files it refuses. The tests also pin the canonical flag,
 * which is set only when the bytes are what the writer would make of the table. Line files must
 * split at each line end and keep it when written back. The rewrite tests decide when a changed
 * file can be replaced whole.
 */
#include "logbook/log_file.h"
#include "support/log_file_text.h"

#include <gtest/gtest.h>

using namespace logbook;

namespace {

// Builds UTF-16 bytes with a byte-order mark. Each QChar code unit goes out as two bytes, low byte
// first when little is set, so "A" gives FF FE 41 00 little-endian and FE FF 00 41 big-endian.
QByteArray utf16(const QString& text, bool little) {
    QByteArray out(little ? "\xFF\xFE" : "\xFE\xFF");
    for (const QChar c : text) {
        // Splits the 16-bit unit into its two bytes; for é (0x00E9) hi is 0x00 and lo is 0xE9.
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(little ? lo : hi);
        out.append(little ? hi : lo);
    }
    return out;
}

// Every non-empty cell as "column,row,text", in row order.
QStringList cellsOf(const LogTable& t) {
    QStringList out;
    // Columns ascend within each row, so the list order matches the order the writer puts cell
    // lines in; cellView is used only to skip empty cells.
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.columnCount(); ++c)
            if (!t.cellView(c, r).isEmpty()) out << QStringLiteral("%1,%2,%3").arg(c).arg(r).arg(t.cell(c, r));
    return out;
}

}  // namespace

// The writer's layout is a byte-order mark, then "columns,rows", then one width line per column,
// then one line per non-empty cell. Each line ends in CR LF.
TEST(LogFile, WritesCountsWidthsAndNonEmptyCellsInRowOrder) {
    LogTable content;
    content.setColumnCount(3);
    content.setRowCount(3);
    // Column 1 still gets its own width line, written as 64 in the expected bytes.
    content.setColumnWidth(0, 70);  // column 1 keeps the grid's default
    content.setColumnWidth(2, 120);
    content.setCell(2, 1, QStringLiteral("Smith, John"));  // cells set in any order
    content.setCell(0, 0, QStringLiteral("Date"));
    // An empty cell gets no line, so 1,1 is absent from the expected bytes.
    content.setCell(1, 1, QString());
    // A text holding a line break is written with CR LF turned into the bytes 09 08 and a NUL
    // turned into 01, so the cell stays on one line.
    content.setCell(0, 1, QStringLiteral("line1\r\nline2") + QChar(0) + QStringLiteral("x"));
    content.setCell(1, 0, QStringLiteral("Zürich"));
    // With no line break in the text, the NUL is written as a raw zero byte.
    content.setCell(0, 2, QStringLiteral("NUL") + QChar(0) + QStringLiteral("kept"));
    // The zero byte is appended on its own because a QByteArray made from a C string stops at the
    // first NUL.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF"
                                           "3,3\r\n"
                                           "cw 0,70\r\n"
                                           "cw 1,64\r\n"
                                           "cw 2,120\r\n"
                                           "0,0,Date\r\n"
                                           "1,0,Z\xC3\xBCrich\r\n"
                                           "0,1,line1\x09\x08line2\x01x\r\n"
                                           "2,1,Smith, John\r\n"
                                           "0,2,NUL") +
                                QByteArray(1, '\0') + QByteArray("kept\r\n");
    EXPECT_EQ(serializeLogFile(content), expected)
        << "a NUL is swapped only when the text also holds a line break";
}

TEST(LogFile, ReadsEveryEncodingAndKindOfLineBreak) {
    const QString text = QStringLiteral("2,2\ncw 0,70\ncw 1,90\n0,0,Date\n1,0,Comments\n1,1,café, 73");
    // Swaps every LF in the base text for the given line end and can add one at the end, so the
    // same content is tried with CR LF, LF and CR.
    auto withBreaks = [&](const char* lineBreak, bool finalBreak) {
        QString t = text;
        t.replace(QLatin1Char('\n'), QLatin1String(lineBreak));
        if (finalBreak) t += QLatin1String(lineBreak);
        return t;
    };
    // In the Latin-1 case é becomes the single byte E9, which is not valid UTF-8 on its own, so
    // the reader must fall back to a single-byte decoding to get "café" back.
    const std::pair<const char*, QByteArray> cases[] = {
        {"UTF-8, CR LF", "\xEF\xBB\xBF" + withBreaks("\r\n", true).toUtf8()},
        {"UTF-8, LF", "\xEF\xBB\xBF" + withBreaks("\n", true).toUtf8()},
        {"UTF-8, CR", "\xEF\xBB\xBF" + withBreaks("\r", true).toUtf8()},
        {"UTF-16 LE", utf16(withBreaks("\r\n", true), true)},
        {"UTF-16 BE", utf16(withBreaks("\r\n", true), false)},
        {"no mark, UTF-8", withBreaks("\r\n", true).toUtf8()},
        {"no mark, Windows code page", withBreaks("\r\n", true).toLatin1()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const LogFileReadResult r = parseLogFile(bytes);
        // ASSERT stops this case on a failed read, so the field checks below never run against an
        // empty table.
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.table.columnCount(), 2);
        EXPECT_EQ(r.table.rowCount(), 2);
        EXPECT_EQ(r.table.columnWidth(0), 70);
        EXPECT_EQ(r.table.columnWidth(1), 90);
        EXPECT_EQ(cellsOf(r.table), (QStringList{"0,0,Date", "1,0,Comments", "1,1,café, 73"}));
    }
}

// Each case must fail: missing or zero counts, cell counts past the limit, malformed width or cell
// lines, bad encodings, and any file whose last line has no line end.
TEST(LogFile, RefusesFilesItCannotReadWhole) {
    const std::pair<const char*, QByteArray> cases[] = {
        {"no bytes at all", ""},
        {"only the byte-order mark", "\xEF\xBB\xBF"},
        {"count line cut short", "\xEF\xBB\xBF" "17"},
        {"row count missing", "\xEF\xBB\xBF" "17,\r\n"},
        {"column count missing", "\xEF\xBB\xBF" ",2\r\n"},
        {"zero rows", "\xEF\xBB\xBF" "17,0\r\n"},
        {"zero columns", "\xEF\xBB\xBF" "0,2\r\n"},
        {"three counts", "\xEF\xBB\xBF" "17,2,3\r\n"},
        {"not a log file", "\xEF\xBB\xBF" "Date,Time,DX Call\r\n"},
        {"more cells than any log book", "\xEF\xBB\xBF" "17,99999999\r\n"},
        {"width line without a number", "\xEF\xBB\xBF" "17,2\r\ncw x,70\r\n"},
        {"width line cut short", "\xEF\xBB\xBF" "17,2\r\ncw 3\r\n"},
        {"cell line cut before its text", "\xEF\xBB\xBF" "17,2\r\n0,0,Date\r\n1,0"},
        {"cell line without numbers", "\xEF\xBB\xBF" "17,2\r\nDate,Time,Call\r\n"},
        {"invalid UTF-8 after its mark", "\xEF\xBB\xBF" "17,2\r\n0,0,D\xC3\x28te\r\n"},
        {"UTF-16 cut in its last character", utf16("17,2\r\n", true) + "0"},
        // The writer ends every line: without that end the file was cut off, and a cut
        // inside a cell's text looks like a shorter text.
        {"cut inside the last cell's text", "\xEF\xBB\xBF" "2,3\r\n0,0,Date\r\n1,0,Time\r\n0,1,K1AB"},
        {"last line whole but without its break", "\xEF\xBB\xBF" "2,3\r\n0,0,Date\r\n1,0,Time"},
        {"UTF-16, last line without its break", utf16("2,2\r\n0,0,Date\r\n1,0,Time", true)},
        {"cut between the last line's CR and LF", "\xEF\xBB\xBF" "2,3\r\n0,0,Date\r\n1,0,Time\r"},
    };
    for (const auto& [name, bytes] : cases) {
        const LogFileReadResult r = parseLogFile(bytes);
        EXPECT_FALSE(r.ok()) << name;
    }
    EXPECT_EQ(parseLogFile("\xEF\xBB\xBF" "2,3\r\n0,0,Date\r\n1,0,Time").error,
              "the file ends inside line 3, without a line end: it was cut off");
}

// Width lines for columns outside the counts are dropped, blank lines are skipped, and a later
// line for the same cell replaces the earlier one. The cell still keeps its place in row order.
TEST(LogFile, LeavesOutWidthsOutsideTheCountsAndLetsTheLaterLineWin) {
    const QByteArray file = "\xEF\xBB\xBF"
                            "2,2\r\n"
                            "cw 1,80\r\n"
                            "cw 2,55\r\n"  // no column 2
                            "0,0,Date\r\n"
                            "\r\n"  // a blank line carries nothing
                            "0,1,first\r\n"
                            "0,1,second\r\n"
                            "1,1,cw 3,70\r\n"
                            "1,0,Time\r\n"    // a row met again after another
                            "0,1,third\r\n";  // and a cell it had, given anew
    const LogFileReadResult r = parseLogFile(file);
    ASSERT_TRUE(r.ok()) << r.error;
    // No width line names column 0, so it keeps the table's default width.
    EXPECT_EQ(r.table.columnWidth(0), LogTable::kDefaultColumnWidth);
    EXPECT_EQ(r.table.columnWidth(1), 80);
    // "cw 3,70" is kept as the text of cell 1,1, because a line that starts with column and row
    // numbers is a cell line.
    EXPECT_EQ(cellsOf(r.table), (QStringList{"0,0,Date", "1,0,Time", "0,1,third", "1,1,cw 3,70"}));
}

TEST(LogFile, RefusesCountsThatDoNotMatchTheCells) {
    const std::pair<const char*, QByteArray> damaged[] = {
        {"10 contacts under 17,4", testsupport::logFileText("17,4", 10)},
        {"10,12 over rows of 17 cells", testsupport::logFileText("10,12", 10)},
        {"17,12 over rows of 10 cells", testsupport::logFileText("17,12", 10, 10)},
        {"one cell a row past the count", testsupport::logFileText("17,12", 10) + "0,12,late\r\n"},
        {"one cell a column past the count", testsupport::logFileText("17,12", 10) + "17,3,wide\r\n"},
    };
    for (const auto& [name, bytes] : damaged) {
        const LogFileReadResult r = parseLogFile(bytes);
        EXPECT_FALSE(r.ok()) << name;
        // A refused file is never reported as canonical.
        EXPECT_FALSE(r.canonical) << name;
    }
    // The same builder with matching counts must still read, so these cases fail only on the
    // counts.
    EXPECT_TRUE(parseLogFile(testsupport::logFileText("17,12", 10)).ok()) << "titles, 10 contacts and the entry row";
    // The count of a save cut off between its lines and its count line: the new contact
    // sits in the old entry row.
    EXPECT_TRUE(parseLogFile(testsupport::logFileText("17,11", 10)).ok());
    // A contact whose cells were all cleared by hand has no line, wherever it stands.
    EXPECT_TRUE(parseLogFile(testsupport::logFileText("17,14", 10)).ok());
}

TEST(LogFile, CellTextsComeBackAsTheyWere) {
    const QString texts[] = {QStringLiteral("Smith, John"),
                             QStringLiteral("say \"hi\""),
                             QStringLiteral("line1\r\nline2"),
                             QStringLiteral("line1\nline2"),
                             QStringLiteral("  padded  "),
                             QStringLiteral("Zürich – 東京"),
                             QStringLiteral("a") + QChar(0) + QStringLiteral("b\nc"),
                             QStringLiteral("0,1,looks like a cell")};
    LogTable content;
    // Only the row count is set; every text goes into column 0, one text per row.
    content.setRowCount(int(std::size(texts)));
    for (int r = 0; r < content.rowCount(); ++r) content.setCell(0, r, texts[r]);
    const LogFileReadResult back = parseLogFile(serializeLogFile(content));
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(cellsOf(back.table), cellsOf(content));
    // The text with both a NUL and a line break is compared against the source literal itself, not
    // only through content.
    EXPECT_EQ(back.table.cell(0, 6), texts[6]);
}

// Only the extension after the last dot of the file name is replaced. A dot in a directory name is
// left alone, and a name ending in a dot just gets "csv" added.
TEST(LogFile, CsvCopyTakesTheNameWithItsExtensionReplaced) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/op/logs/vexo_20260307.adi", "/home/op/logs/vexo_20260307.csv"},
        {"/home/op/logs/field.day.2026.adi", "/home/op/logs/field.day.2026.csv"},
        {"/home/op/my.logs/export", "/home/op/my.logs/export.csv"},
        {"/home/op/logs/export.", "/home/op/logs/export.csv"},
        {"export.adi", "export.csv"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(csvCopyPath(path), expected) << path;
}

// Each line is written with a CR LF after it, including the last and the empty one. The bytes read
// back must report the encoding they were written in.
TEST(LogFile, LineFilesAreWrittenBackInTheEncodingTheyWereReadIn) {
    const QStringList lines = {QStringLiteral("<call:5>K1ABC <gridsquare:4>FN42"), QString(),
                               QStringLiteral("café")};
    const std::pair<TextFileEncoding, QByteArray> cases[] = {
        {TextFileEncoding::Utf8, "<call:5>K1ABC <gridsquare:4>FN42\r\n\r\ncaf\xC3\xA9\r\n"},
        {TextFileEncoding::Latin1, "<call:5>K1ABC <gridsquare:4>FN42\r\n\r\ncaf\xE9\r\n"},
        {TextFileEncoding::Utf8Bom, "\xEF\xBB\xBF<call:5>K1ABC <gridsquare:4>FN42\r\n\r\ncaf\xC3\xA9\r\n"},
        {TextFileEncoding::Utf16LeBom, utf16(lines.join("\r\n") + "\r\n", true)},
        {TextFileEncoding::Utf16BeBom, utf16(lines.join("\r\n") + "\r\n", false)},
    };
    for (const auto& [encoding, bytes] : cases) {
        // The enum value is traced as an int, since it has no printable form here.
        SCOPED_TRACE(int(encoding));
        FileLines held(encoding);
        for (const QString& line : lines) held << line;
        EXPECT_EQ(held.encoded(), bytes);
        const TextLines back = decodeTextLines(bytes);
        EXPECT_TRUE(back.error.isEmpty()) << back.error;
        EXPECT_EQ(back.lines.encoding(), encoding);
        EXPECT_EQ(back.lines.texts(), lines);
    }
    // Empty input decodes to no lines at all, not to one empty line.
    EXPECT_EQ(decodeTextLines("").lines.texts(), QStringList());
}

// A CR LF pair is one line end, a lone CR or LF one each; written back, each line keeps the
// end it had, and a line added, or a last one that had none, ends in CR LF.
TEST(LogFile, LineFilesSplitAtEachLineEndAndKeepIt) {
    // Each case gives the raw bytes, the line texts they must split into, and the bytes written
    // back after adding a line.
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList lines;
        QByteArray written;  // with a line "new" added
    } cases[] = {
        {"CR LF", "a\r\nb", {"a", "b"}, "a\r\nb\r\nnew\r\n"},
        {"LF", "a\nb\n", {"a", "b"}, "a\nb\nnew\r\n"},
        {"CR", "a\rb\r", {"a", "b"}, "a\rb\rnew\r\n"},
        {"LF CR: two line ends", "a\n\rb", {"a", "", "b"}, "a\n\rb\r\nnew\r\n"},
        {"a blank line between", "a\r\n\r\nb\n", {"a", "", "b"}, "a\r\n\r\nb\nnew\r\n"},
        {"UTF-16", utf16("a\nb\r\n", true), {"a", "b"}, utf16("a\nb\r\nnew\r\n", true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLines read = decodeTextLines(c.bytes);
        ASSERT_TRUE(read.error.isEmpty()) << read.error;
        EXPECT_EQ(read.lines.texts(), c.lines);
        // The added line ends in CR LF, and a last line that had no end gains one; "a\r\nb" is
        // written back as "a\r\nb\r\nnew\r\n".
        read.lines << QStringLiteral("new");
        EXPECT_EQ(read.lines.encoded(), c.written);
    }
}

// The canonical flag is set only when the bytes equal the writer's output. Each variant below
// still reads without error but must clear the flag.
TEST(LogFile, TellsWhetherTheFileIsExactlyWhatTheWriterMakesOfIt) {
    LogTable t;
    t.setColumnCount(3);
    t.setRowCount(3);
    t.setCell(0, 0, QStringLiteral("Date"));
    t.setCell(2, 1, QStringLiteral("Smith, John"));
    t.setCell(1, 1, QStringLiteral("line1\r\nline2"));
    t.setCell(0, 2, QStringLiteral("tab\there"));
    // The writer puts a width line for every column, so "cw 1,64" and "cw 2,64" appear in written.
    const QByteArray written = serializeLogFile(t);
    EXPECT_TRUE(parseLogFile(written).canonical);

    auto edited = [&](const char* from, const char* to) {
        QByteArray b = written;
        return b.replace(from, to);
    };
    const std::pair<const char*, QByteArray> others[] = {
        {"no byte-order mark", written.mid(3)},
        {"LF line ends", QByteArray(written).replace("\r\n", "\n")},
        {"a blank line", written + "\r\n"},
        {"a leading zero", edited("2,1,Smith", "02,1,Smith")},
        {"cells out of order", edited("1,1,line1\x09\x08line2\r\n2,1,Smith, John", "2,1,Smith, John\r\n1,1,line1\x09\x08line2")},
        {"a cell repeated", written + "0,2,again\r\n"},
        {"a width line missing", edited("cw 1,64\r\n", "")},
        {"a width line after a cell", edited("cw 2,64\r\n", "") + "cw 2,64\r\n"},
        {"an empty cell line", written + "1,2,\r\n"},
    };
    for (const auto& [name, bytes] : others) {
        const LogFileReadResult r = parseLogFile(bytes);
        EXPECT_TRUE(r.ok()) << name;
        EXPECT_FALSE(r.canonical) << name;
    }
}

// Whether a file found changed would lose anything to a whole rewrite: a file only cut short,
// or one whose line ends or encoding alone differ, loses nothing; any line of its own does.
TEST(LogFile, TellsWhetherARewriteLosesALineOfAChangedFile) {
    const QByteArray book = "\xEF\xBB\xBF" "3,3\r\ncw 0,64\r\ncw 1,64\r\ncw 2,80\r\n0,0,Date\r\n2,0,Call\r\n2,1,K1ABC\r\n";
    const QByteArray next = "\xEF\xBB\xBF" "3,4\r\ncw 0,64\r\ncw 1,70\r\ncw 2,80\r\n0,0,Date\r\n2,0,Call\r\n"
                            "2,1,K1ABC\r\n2,2,F5ZZ\r\n";
    const QByteArray lines = "<call:5>K1ABC <eor>\r\n<call:4>F5ZZ <eor>\r\n";
    const struct {
        const char* name;
        QByteArray held;
        QByteArray next;
        // logBook selects whether held is judged as a log book or as a plain line file.
        bool logBook;
        bool keeps;
    } cases[] = {
        {"a log book written again as it is", book, book, true, true},
        {"WSJT.log written again as it is", lines, lines, false, true},
        {"a log book as it was, its counts and widths aside", book, next, true, true},
        {"a log book cut inside a row", book.chopped(4), next, true, true},
        {"a log book cut inside its width lines", book.left(22), next, true, true},
        {"a log book cut down to a width line's first letter", book.left(18), next, true, true},
        {"a log book with LF line ends", QByteArray(book).replace("\r\n", "\n"), next, true, true},
        {"a row added by another program", book + "2,2,W9XYZ\r\n", next, true, false},
        {"a row changed by an editor", QByteArray(book).replace("K1ABC", "K1ABD"), next, true, false},
        {"a log book that is not UTF-8", QByteArray(book).replace("K1ABC", "K1\xFF"), next, true, false},
        {"WSJT.log cut inside its last line", lines.chopped(6), lines + "<call:3>W1A <eor>\r\n", false, true},
        {"WSJT.log in UTF-16", utf16(QString::fromLatin1(lines), true), lines + "<call:3>W1A <eor>\r\n", false, true},
        {"a line added to WSJT.log", lines + "<call:3>W1A <eor>\r\n", lines + "<call:3>W2B <eor>\r\n", false, false},
        {"WSJT.log lines taken for width lines", "cw 1,2\r\n" + lines, "cw 1,3\r\n" + lines, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rewriteKeepsEveryLine(c.held, c.next, c.logBook), c.keeps);
    }
    // The rows' digest reads past the counts and widths, and goes on with appended rows.
    EXPECT_EQ(logBookRowsDigest(next), extendDigest("2,2,F5ZZ\r\n", logBookRowsDigest(book)));
    EXPECT_NE(logBookRowsDigest(book), logBookRowsDigest(QByteArray(book).replace("K1ABC", "K1ABD")));
    // With CR-only line ends the rows still split apart, so a changed call still changes the
    // digest.
    const QByteArray crOnly = QByteArray(book).replace("\r\n", "\r");
    EXPECT_NE(logBookRowsDigest(crOnly), logBookRowsDigest(QByteArray(crOnly).replace("K1ABC", "K1ABD")));
}

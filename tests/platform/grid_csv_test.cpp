#include "platform/grid_csv.h"

#include <QTableWidget>
#include <gtest/gtest.h>

using platform::csvField;
using platform::readGridCsv;

TEST(GridCsvField, QuotingRules) {
    struct Case {
        const char* name;
        QString cell;
        QByteArray field;
    };
    const Case cases[] = {
        {"plain text unchanged", "W1AW", "W1AW"},
        {"blanks kept", "  a b  ", "  a b  "},
        {"empty cell is two quotes", "", "\"\""},
        {"comma enclosed", "a,b", "\"a,b\""},
        {"quote doubled and enclosed", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"quote and comma", "a,\"b\"", "\"a,\"\"b\"\"\""},
        {"line break with text after it", "a\r\nb", "\"a\x0b" "b\""},
        {"non-ASCII as UTF-8", QString::fromUtf8("Müller"), "M\xc3\xbcller"},
    };
    for (const Case& c : cases) EXPECT_EQ(csvField(c.cell), c.field) << c.name;
}

TEST(GridCsv, WrittenFileHasBomAndCrLfAndReadsBackCellForCell) {
    const QList<QStringList> rows = {{"Service", "Api Key"}, {"Google", ""}, {"Map Box", "k,e\"y"}, {"x", "  "}};
    const QByteArray bytes = platform::writeGridCsv(rows);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFService,Api Key\r\nGoogle,\"\"\r\n"));
    EXPECT_TRUE(bytes.endsWith("x,  \r\n"));
    EXPECT_EQ(readGridCsv(bytes), rows);
}

TEST(GridCsv, ReadingCases) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QList<QStringList> rows;
    };
    const Case cases[] = {
        {"lone LF and CR line ends, last line without end", "a,b\nc,d\re,f", {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
        {"semicolon file reads like commas", "a;b;c\r\n1;2;3\r\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"quoted line break joined", "h,t\r\n1,\"x\r\ny\"\r\n", {{"h", "t"}, {"1", "x\r\ny"}}},
        {"text after closing quote dropped", "a,b\r\n\"q\"zz,c\r\n", {{"a", "b"}, {"q", "c"}}},
        {"delimiter at line end opens no field", "a,b,\r\nc,d,\r\n", {{"a", "b"}, {"c", "d"}}},
        {"no delimiter: one field a line", "abc\r\ndef\r\n", {{"abc"}, {"def"}}},
        {"empty line is a row without fields", "a,b\r\n\r\nc,d\r\n", {{"a", "b"}, {}, {"c", "d"}}},
        {"quoted empty field at line end counts", "a,\"\"\r\nb,\"\"\r\n", {{"a", ""}, {"b", ""}}},
        {"apostrophe left open hides no delimiter", "O'B,x,y\r\nc,d,e\r\n", {{"O'B", "x", "y"}, {"c", "d", "e"}}},
        {"UTF-16 little endian", QByteArray("\xFF\xFE" "a\0,\0\xFC\0\r\0\n\0", 12), {{"a", QString::fromUtf8("\xC3\xBC")}}},
        {"UTF-16 big endian", QByteArray("\xFE\xFF" "\0a\0,\0b", 8), {{"a", "b"}}},
        {"no mark, valid UTF-8", "M\xC3\xBCller,x\r\n", {{QString::fromUtf8("M\xC3\xBCller"), "x"}}},
        {"no mark, 8-bit bytes kept", "M\xFCller,x\r\n", {{QString::fromUtf8("M\xC3\xBCller"), "x"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(readGridCsv(c.bytes), c.rows) << c.name;
}

TEST(GridCsv, LineLimitAndEmptyInputs) {
    EXPECT_EQ(readGridCsv("1\r\n2\r\n3\r\n", 2).size(), 2);
    EXPECT_TRUE(readGridCsv(QByteArray()).isEmpty());
    EXPECT_THROW(readGridCsv("\xEF\xBB\xBF"), platform::CsvError);
}

TEST(GridCsv, DelimiterDetectionPrefersEqualCountsOutsideQuotes) {
    EXPECT_EQ(platform::detectCsvDelimiter("a,b;c", "d,e;f"), QChar(','));
    EXPECT_EQ(platform::detectCsvDelimiter("\"a;b\",c", "d,e"), QChar(','));
    EXPECT_EQ(platform::detectCsvDelimiter("a|b|c", "d|e"), QChar('|'));
    EXPECT_TRUE(platform::detectCsvDelimiter("abc", "").isNull());
}

TEST(GridCsv, LoadingIntoGridKeepsCellsTheFileDoesNotCover) {
    QTableWidget grid(3, 2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) grid.setItem(r, c, new QTableWidgetItem(QStringLiteral("old%1%2").arg(r).arg(c)));
    platform::loadRowsIntoGrid(&grid, {{"A", "B", "C"}, {"D"}});
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.item(1, 0)->text(), "D");
    EXPECT_EQ(grid.item(1, 1)->text(), "old11");
    EXPECT_EQ(platform::gridRows(&grid)[0], QStringList({"A", "B", "C"}));
}

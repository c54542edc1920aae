#include "logbook/log_table.h"

#include <QStringList>
#include <gtest/gtest.h>

using logbook::LogTable;

namespace {

QStringList cellsOfRow(const LogTable& t, int row) {
    QStringList out;
    for (int c = 0; c < t.columnCount(); ++c) out << t.cell(c, row);
    return out;
}

// Rows of every form the table stores: a byte a character, UTF-16, and text too long for
// 16-bit offsets; empty cells first, last and between.
struct RowCase {
    const char* name;
    QStringList cells;
};

std::vector<RowCase> rowCases() {
    const QString longText(70000, QLatin1Char('x'));
    return {
        {"ascii", {"20260307", "141500", "K1ABC", "", "SSB", "", "20M"}},
        {"latin-1", {"", "Zürich", "DL/HB9XYZ", "", "", "Ångström", ""}},
        {"utf-16", {"20260307", "", "R3ABC", "Москва", "", "東京 🎌", "x"}},
        {"long", {"a", longText, "b", "", "", "", "c"}},
        {"long utf-16", {longText, "", "", "", "", "", "ü€"}},
    };
}

}  // namespace

TEST(LogTable, StoresEveryFormOfRowWholeOrCellByCell) {
    for (const RowCase& c : rowCases()) {
        SCOPED_TRACE(c.name);
        LogTable whole;
        whole.setColumnCount(7);
        whole.setRowCount(3);
        whole.setRow(1, std::vector<QString>(c.cells.begin(), c.cells.end()));
        EXPECT_EQ(cellsOfRow(whole, 1), c.cells);
        EXPECT_FALSE(whole.rowIsEmpty(1));
        EXPECT_TRUE(whole.rowIsEmpty(0));
        EXPECT_TRUE(whole.rowIsEmpty(2));

        // Filled last column first, so every cell lands between others.
        LogTable byCell;
        byCell.setColumnCount(7);
        byCell.setRowCount(3);
        for (int col = 6; col >= 0; --col) byCell.setCell(col, 1, c.cells[col]);
        EXPECT_EQ(cellsOfRow(byCell, 1), c.cells);
        for (int col = 0; col < 7; ++col) EXPECT_TRUE(byCell.cellView(col, 1) == c.cells[col]) << col;
    }
}

TEST(LogTable, EditsChangeOneCellAndTheRowTakesTheFormItNeeds) {
    LogTable t;
    t.setColumnCount(4);
    t.setRowCount(2);
    t.setRow(1, std::vector<QString>{"a", "bb", "ccc", "dddd"});
    t.setCell(1, 1, QStringLiteral("Δ"));  // no longer Latin-1
    EXPECT_EQ(cellsOfRow(t, 1), (QStringList{"a", "Δ", "ccc", "dddd"}));
    t.setCell(1, 1, QStringLiteral("é"));  // Latin-1 again
    EXPECT_EQ(cellsOfRow(t, 1), (QStringList{"a", "é", "ccc", "dddd"}));
    t.setCell(3, 1, QString(66000, QLatin1Char('y')));  // past what 16-bit offsets count
    t.setCell(0, 1, QStringLiteral("A"));
    EXPECT_EQ(t.cell(3, 1).size(), 66000);
    EXPECT_EQ(t.cell(0, 1), "A");
    EXPECT_EQ(t.cell(2, 1), "ccc");
    t.setCell(3, 1, QStringLiteral("d"));
    EXPECT_EQ(cellsOfRow(t, 1), (QStringList{"A", "é", "ccc", "d"}));

    // A row whose cells are all emptied is an empty row again, as is a cleared one.
    for (int c = 0; c < 4; ++c) t.setCell(c, 1, QString());
    EXPECT_TRUE(t.rowIsEmpty(1));
    t.setCell(2, 1, QStringLiteral("z"));
    EXPECT_FALSE(t.rowIsEmpty(1));
    t.clearRow(1);
    EXPECT_TRUE(t.rowIsEmpty(1));
    EXPECT_EQ(cellsOfRow(t, 1), QStringList(4, QString()));
    t.setCell(0, 1, QString());
    EXPECT_TRUE(t.rowIsEmpty(1)) << "an empty text leaves an empty row empty";
}

TEST(LogTable, ColumnCountChangesKeepTheCellsThatRemain) {
    for (const RowCase& c : rowCases()) {
        SCOPED_TRACE(c.name);
        LogTable t;
        t.setColumnCount(7);
        t.setRowCount(2);
        t.setRow(0, std::vector<QString>(c.cells.begin(), c.cells.end()));
        t.setColumnCount(9);
        EXPECT_EQ(cellsOfRow(t, 0), c.cells + QStringList(2, QString()));
        t.setColumnCount(3);
        EXPECT_EQ(cellsOfRow(t, 0), c.cells.mid(0, 3));
        EXPECT_EQ(t.rowIsEmpty(0), c.cells.mid(0, 3).join(QString()).isEmpty());
    }
}

TEST(LogTable, OutsideTheTableNothingIsStoredOrFound) {
    LogTable t;
    t.setColumnCount(2);
    t.setRowCount(2);
    t.setCell(2, 0, QStringLiteral("x"));
    t.setCell(0, 2, QStringLiteral("x"));
    t.setCell(-1, 0, QStringLiteral("x"));
    t.setRow(2, std::vector<QString>{"x"});
    t.setRow(0, std::vector<QString>{"a", "b", "past the last column"});
    EXPECT_EQ(cellsOfRow(t, 0), (QStringList{"a", "b"}));
    EXPECT_TRUE(t.rowIsEmpty(1));
    EXPECT_TRUE(t.cellView(2, 0).isEmpty());
    EXPECT_TRUE(t.cellView(0, -1).isEmpty());
    EXPECT_TRUE(t.rowIsEmpty(5));
}

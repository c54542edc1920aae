#include "app/globals.h"
#include "support/form_fixture.h"

#include <QTableWidget>

using testsupport::FormTest;

namespace {

QStringList rowCells(const QTableWidget* grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const auto* item = grid->item(row, c);
        cells << (item ? item->text() : QStringLiteral("<none>"));
    }
    return cells;
}

QStringList blankRow(const QString& code) {
    return {code, "000000000", "+0000", "0", "0", "0", "0", "0", "0", "            "};
}

}  // namespace

class MemoryGridTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        constructForm();
    }
    QTableWidget* grid() const { return form->MemoryGrid; }
};

TEST_F(MemoryGridTest, InitGivesHeaderWidthsAndBlankRowsOfTheModel) {
    RadioModelId = 800;
    form->InitMemoryGrid();
    ASSERT_EQ(grid()->rowCount(), 118);
    ASSERT_EQ(grid()->columnCount(), 10);
    EXPECT_EQ(rowCells(grid(), 0),
              QStringList({"CH", "VFO A", "CLAR", "RX EN", "TX EN", "Mode", "MEM", "CTCSS", "OFFSET", "TAG"}));
    const int widths[] = {75, 150, 75, 45, 45, 50, 50, 60, 75, 150};
    for (int c = 0; c < 10; ++c) EXPECT_EQ(grid()->columnWidth(c), widths[c]) << "column " << c;
    EXPECT_EQ(rowCells(grid(), 1), blankRow("001"));
    EXPECT_EQ(rowCells(grid(), 99), blankRow("099"));
    EXPECT_EQ(rowCells(grid(), 100), blankRow("P1L"));
    EXPECT_EQ(rowCells(grid(), 117), blankRow("P9U"));
}

TEST_F(MemoryGridTest, BeforeIdentificationEveryRowIsUnk) {
    RadioModelId = 0;
    form->InitMemoryGrid();
    for (int row = 1; row < 118; ++row) ASSERT_EQ(rowCells(grid(), row), blankRow("UNK")) << "row " << row;
}

TEST_F(MemoryGridTest, ResetClearsAFilledRowAndTakesTheCurrentModelsCode) {
    RadioModelId = 570;
    form->InitMemoryGrid();
    const QStringList filled = {"117", "014074000", "-0250", "1", "1", "C", "1", "2", "1", "MY TAG      "};
    for (int c = 0; c < 10; ++c) grid()->item(117, c)->setText(filled[c]);
    form->ResetMemoryRow(117);
    EXPECT_EQ(rowCells(grid(), 117), blankRow("117"));
    EXPECT_EQ(form->MemoryChannelCode(117), "117");
    RadioModelId = 761;
    EXPECT_EQ(form->MemoryChannelCode(117), "P9U") << "the code follows the model identified last";
}

TEST_F(MemoryGridTest, InitAfterAShortOrWideGridRestoresAllChannels) {
    // A short file leaves fewer rows and a wide one more columns; a later reset (a new
    // model, a fetch) must again cover all 117 channels.
    RadioModelId = 650;
    grid()->setRowCount(50);
    grid()->setColumnCount(12);
    grid()->setItem(10, 11, new QTableWidgetItem("extra"));
    form->InitMemoryGrid();
    ASSERT_EQ(grid()->rowCount(), 118);
    EXPECT_EQ(rowCells(grid(), 10), blankRow("010") + QStringList({"", ""}));
    EXPECT_EQ(rowCells(grid(), 117), blankRow("P9U") + QStringList({"", ""}));
}

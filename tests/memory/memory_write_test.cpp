#include "memory/memory_write.h"

#include <gtest/gtest.h>

using memory::buildMemoryWriteText;

namespace {

// Channel 001 at 14.074 MHz, USB, clarifier off, tone mode 0, simplex, memory character "5".
QStringList row(const QString& tag = "FT8 20M     ") {
    return {"001", "014074000", "+0000", "0", "0", "2", "5", "0", "0", tag};
}

QStringList with(QStringList cells, int column, const QString& value) {
    cells[column] = value;
    return cells;
}

}  // namespace

TEST(MemoryWriteText, EachModelsLayout) {
    const QString blanks(12, ' ');
    struct Case {
        const char* name;
        int model;
        QStringList cells;
        QString text;
    };
    const Case cases[] = {
        {"FT-991: the record with the row's memory character and the tag", 570,
         {"001", "014074000", "+0000", "0", "0", "2", "0", "0", "0", blanks},
         "MT001014074000+0000002000000" + blanks + ";"},
        {"FT-891 scan pair, clarifier and shift", 650,
         {"P1L", "007074000", "-0250", "1", "0", "C", "5", "2", "1", "QRP         "},
         "MTP1L007074000-025010C52001" "0QRP         ;"},
        {"FT DX-3000: eight digits and memory character 0", 462, row(), "MW00114074000+000000200000;"},
        {"FT-950 likewise", 310, row(), "MW00114074000+000000200000;"},
        {"FT-710: record with memory character 1, then the tag", 800, row(),
         "MW001014074000+000000210000;MT0011FT8 20M     ;"},
        {"no radio: the tagged layout", 0, with(row(), 0, "UNK"), "MTUNK014074000+0000002500000FT8 20M     ;"},
        {"unsupported radio: the tagged layout", 999, row(), "MT001014074000+0000002500000FT8 20M     ;"},
        {"a short tag is filled up with blanks", 761, row("ABC"), "MT001014074000+0000002500000ABC         ;"},
        {"an empty tag likewise", 800, row(""), "MW001014074000+000000210000;MT0011" + blanks + ";"},
        {"the 8-digit models ignore the tag and column 6", 462, with(with(row("A;B"), 6, ""), 1, "001800000"),
         "MW00101800000+000000200000;"},
    };
    for (const Case& c : cases) {
        const memory::MemoryWriteText w = buildMemoryWriteText(c.model, c.cells);
        EXPECT_TRUE(w.ok()) << c.name << ": column " << w.faultColumn;
        EXPECT_EQ(w.text, c.text) << c.name;
    }
}

// The editor stores the memory character the write sends, so the row shows what the radio
// got; where the write sends the cell itself, the editor's is "0".
TEST(MemoryWriteText, EditorMemoryCharacterPerModel) {
    const std::pair<int, const char*> cases[] = {{310, "0"}, {462, "0"}, {570, "0"}, {650, "0"}, {670, "0"},
                                                 {761, "0"}, {800, "1"}, {0, "0"},   {999, "0"}};
    for (const auto& [model, character] : cases) EXPECT_EQ(memory::editorMemoryCharacter(model), character) << model;
}

// Every refused cell names its column; nothing is built from it.
TEST(MemoryWriteText, CellsOfTheWrongShapeAreRefused) {
    struct Case {
        const char* name;
        int model;
        int column;
        QString value;
    };
    const Case cases[] = {
        {"code of two characters", 570, 0, "01"},
        {"code with a blank", 570, 0, "0 1"},
        {"code with a semicolon", 570, 0, "01;"},
        {"frequency of 8 digits on a 9-digit radio", 570, 1, "14074000"},
        {"empty frequency", 570, 1, ""},
        {"frequency with a letter", 650, 1, "01407400O"},
        {"frequency of 100 MHz or more on an 8-digit radio", 462, 1, "144000000"},
        {"clarifier without a sign", 570, 2, "00000"},
        {"clarifier with a letter", 800, 2, "+00a0"},
        {"RX clarifier empty", 570, 3, ""},
        {"TX clarifier two digits", 462, 4, "10"},
        {"mode in lower case", 570, 5, "c"},
        {"mode past F", 570, 5, "G"},
        {"mode -1 from an empty selector", 800, 5, "-1"},
        {"memory character empty where it is sent", 570, 6, ""},
        {"tone mode -1", 650, 7, "-1"},
        {"shift two digits", 570, 8, "10"},
        {"tag that would key the transmitter", 570, 9, "AB;TX1;"},
        {"tag with a line end", 670, 9, "AB\r\n"},
        {"tag of 13 characters", 800, 9, "ABCDEFGHIJKLM"},
        {"tag beyond ASCII", 570, 9, QString::fromUtf8("M\xC3\xBCnchen")},
    };
    for (const Case& c : cases) {
        const memory::MemoryWriteText w = buildMemoryWriteText(c.model, with(row(), c.column, c.value));
        EXPECT_EQ(w.faultColumn, c.column) << c.name;
        EXPECT_TRUE(w.text.isEmpty()) << c.name;
    }
    // A row cut short (a narrower file) is refused at its first missing column.
    EXPECT_EQ(buildMemoryWriteText(570, row().mid(0, 9)).faultColumn, 9);
    EXPECT_EQ(buildMemoryWriteText(462, row().mid(0, 9)).faultColumn, -1) << "no tag on this radio";
    EXPECT_EQ(buildMemoryWriteText(570, row().mid(0, 4)).faultColumn, 4);
}

// Both writes name the channel the model gives the row, whatever column 0 holds; a row that
// cannot be written says only that.
TEST(MemoryRowWrite, TheModelsChannelOfTheRowWhateverColumnZeroSays) {
    struct Case {
        const char* name;
        int model;
        int row;
        QString column0;
        QString select;  // empty: not written
        QString text;
        QStringList warnings;
    };
    const QString ft891Text = "MTP1L014074000+0000002500000FT8 20M     ;";
    const Case cases[] = {
        {"its own code: no warning", 650, 100, "P1L", "MCP1L;", ft891Text, {}},
        {"another model's file on an FT-891", 650, 100, "100", "MCP1L;", ft891Text,
         {"Memory row 100: CH \"100\" is not this radio's channel P1L; written to P1L"}},
        {"an FT-891 file on an FT-991", 570, 117, "P9U", "MC117;", "MT117014074000+0000002500000FT8 20M     ;",
         {"Memory row 117: CH \"P9U\" is not this radio's channel 117; written to 117"}},
        {"FT-710: both commands of the write", 800, 101, "101", "MCP1U;",
         "MWP1U014074000+000000210000;MTP1U1FT8 20M     ;",
         {"Memory row 101: CH \"101\" is not this radio's channel P1U; written to P1U"}},
        {"a code that is no code at all", 462, 5, "0;5", "MC005;", "MW00514074000+000000200000;",
         {"Memory row 5: CH \"0;5\" is not this radio's channel 005; written to 005"}},
        {"no radio", 0, 7, "007", "MCUNK;", "MTUNK014074000+0000002500000FT8 20M     ;",
         {"Memory row 7: CH \"007\" is not this radio's channel UNK; written to UNK"}},
    };
    for (const Case& c : cases) {
        const memory::MemoryRowWrite w = memory::buildMemoryRowWrite(c.model, c.row, with(row(), 0, c.column0));
        EXPECT_EQ(w.select, c.select) << c.name;
        EXPECT_EQ(w.text, c.text) << c.name;
        EXPECT_EQ(w.warnings, c.warnings) << c.name;
        EXPECT_EQ(w.cells.value(0), c.select.mid(2, 3)) << c.name;
    }

    const memory::MemoryRowWrite refused =
        memory::buildMemoryRowWrite(650, 100, with(with(row(), 0, "100"), 1, "1407"));
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.select.isEmpty());
    EXPECT_EQ(refused.warnings,
              QStringList{"Memory row 100 not written: column 1 (VFO A) does not fit the radio's record"});
    EXPECT_EQ(memory::buildMemoryRowWrite(570, 3, {}).warnings,
              QStringList{"Memory row 3 not written: column 1 (VFO A) does not fit the radio's record"});
}

#pragma once

#include <QString>
#include <QStringList>

namespace memory {

// A grid row turned into the radio's memory-write text, or the first cell that cannot go
// into one.
struct MemoryWriteText {
    QString text;          // empty when a cell is refused
    int faultColumn = -1;  // the refused cell's column, -1 when the text was built
    bool ok() const { return faultColumn < 0; }
};

// The memory-write text of one grid row (ten cells, column 0 the channel code) for a model.
// Each cell must have the shape of its column, since the fields are joined without
// separators: a short field would shift every field after it, and a ";" would end the
// command early and start another. A tag shorter than 12 characters is filled up with
// blanks; the columns a model's write leaves out are not checked.
MemoryWriteText buildMemoryWriteText(int modelId, const QStringList& cells);

// The two texts that write grid row `row` (1..117) to the radio, with the warnings to log.
struct MemoryRowWrite {
    QStringList cells;     // the row as written: column 0 holds the model's code of the row
    QString select;        // "MC" + that code + ";"; empty when the row is not written
    QString text;          // the write text; empty when the row is not written
    QStringList warnings;  // a refused cell, or a column 0 that named another channel
    bool ok() const { return !text.isEmpty(); }
};

// A row is written to the channel the model gives that row, whatever its column 0 says: a
// file of another model names channels this radio may not have (an FT-991's "100" is the
// FT-891's "P1L"), and the selection and the write must name the same channel. Every way
// of writing a row to the radio goes through here.
MemoryRowWrite buildMemoryRowWrite(int modelId, int row, QStringList cells);

// The memory character the channel editor puts into column 6: the one the model's write
// sends whatever the cell holds ("1" on the FT-710's layout, "0" on the 8-digit one), and
// "0" where the write sends the cell itself.
QString editorMemoryCharacter(int modelId);

// Three ASCII letters or digits, the shape of every channel code a radio names.
bool isMemoryChannelCode(const QString& s);

// The tag as a grid cell holds it: filled up with blanks to 12 characters (a longer text is
// left alone, for the shape check to refuse).
QString paddedMemoryTag(const QString& tag);

}  // namespace memory

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

class QTableWidget;

namespace platform {

// The grids' CSV files (the API-key table, the log book's CSV copy, memory channels):
// UTF-8 with a byte-order mark, CR LF after every line, comma between fields.

// One cell as a field: quotes doubled; enclosed in quotes when it holds a quote (and no
// comma), a comma, or a line break with text after it; an empty cell as "".
QByteArray csvField(const QString& cell);
// The whole file: byte-order mark, then one line per row.
QByteArray writeGridCsv(const QList<QStringList>& rows);

class CsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lines of a text file: cut at CR LF, a lone LF and a lone CR; a last line without a line
// end counts, a line end at the very end adds no empty line.
QStringList splitTextLines(QStringView text);

// The delimiter a file uses, guessed from its first two lines; QChar() when none occurs.
QChar detectCsvDelimiter(const QString& first, const QString& second);

// Reads a file's bytes into rows of fields, at most maxLines lines (after quoted line
// breaks are joined); maxLines < 0 for no limit. A byte-order mark selects UTF-8 or UTF-16;
// without one the bytes are UTF-8, or Latin-1 when they are not valid UTF-8. An empty input gives no rows; a file with
// no lines at all (only a byte-order mark) raises "File is empty".
QList<QStringList> readGridCsv(const QByteArray& bytes, int maxLines = -1);

// Puts rows into a grid as the grid component does: row k from line k, the grid not
// cleared first, columns added for longer lines, the row count set to the lines used.
void loadRowsIntoGrid(QTableWidget* grid, const QList<QStringList>& rows);
// All cells of a grid, header row first when the grid keeps its titles in row 0.
QList<QStringList> gridRows(const QTableWidget* grid);

}  // namespace platform

#pragma once

// The log book's cells, compactly: a log book of 100,000 contacts is 1.7 million cells,
// and one object per cell costs seconds to build and hundreds of megabytes. Each row is
// one block of bytes: where each cell ends, then every cell's text one after the other,
// a byte a character when the row is all Latin-1 (nearly every contact is), UTF-16
// otherwise. Values only, no widgets.

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace logbook {

class LogTable {
public:
    // The grid's default column width, for columns nobody has sized.
    static constexpr int kDefaultColumnWidth = 64;

    int columnCount() const { return m_columns; }
    int rowCount() const { return int(m_rows.size()); }
    // Counts below 1 count as 1, as the grid always has a row and a column. A cell past a
    // new, smaller column count is dropped.
    void setColumnCount(int columns);
    void setRowCount(int rows);

    // Empty outside the table. Valid until the row changes.
    QAnyStringView cellView(int column, int row) const;
    QString cell(int column, int row) const { return cellView(column, row).toString(); }
    // Ignored outside the table.
    void setCell(int column, int row, const QString& text);
    // Every cell of a row at once, as a file fills it: the first columnCount() texts, the
    // cells past the end of `cells` empty. Ignored outside the table.
    void setRow(int row, std::span<const QString> cells);
    // Every cell of a row, column 0 first, as the exports read it.
    QStringList rowTexts(int row) const;
    bool rowIsEmpty(int row) const;
    void clearRow(int row);

    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

private:
    int m_columns = 1;
    // A row's block; empty when every cell is (see log_table.cpp).
    std::vector<QByteArray> m_rows = std::vector<QByteArray>(1);
    std::vector<int> m_widths = std::vector<int>(1, kDefaultColumnWidth);
};

}  // namespace logbook

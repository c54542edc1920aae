#include "logbook/log_table.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <type_traits>

namespace logbook {

namespace {

// A row's block: a flags word, then one end offset per column (where the cell's text ends,
// counted in characters from the start of the text), then the text. An empty block is a
// row whose cells are all empty.
constexpr quint16 kUtf16Text = 1;  // the text is UTF-16; without it, a byte a character
constexpr quint16 kLongEnds = 2;   // the offsets are 32-bit: the text is longer than 16 bits count
constexpr qsizetype kFlagsSize = sizeof(quint16);
constexpr qsizetype kShortEndLimit = 0xFFFF;

using CellViews = QVarLengthArray<QAnyStringView, 32>;

quint16 flagsOf(const QByteArray& block) {
    quint16 flags;
    std::memcpy(&flags, block.constData(), sizeof flags);
    return flags;
}

qsizetype endSize(quint16 flags) { return flags & kLongEnds ? sizeof(quint32) : sizeof(quint16); }

qsizetype endOf(const QByteArray& block, quint16 flags, int column) {
    const char* at = block.constData() + kFlagsSize + column * endSize(flags);
    if (flags & kLongEnds) {
        quint32 end;
        std::memcpy(&end, at, sizeof end);
        return end;
    }
    quint16 end;
    std::memcpy(&end, at, sizeof end);
    return end;
}

QAnyStringView cellOf(const QByteArray& block, int columns, int column) {
    if (block.isEmpty()) return {};
    const quint16 flags = flagsOf(block);
    const qsizetype start = column == 0 ? 0 : endOf(block, flags, column - 1);
    const qsizetype length = endOf(block, flags, column) - start;
    const char* text = block.constData() + kFlagsSize + columns * endSize(flags);
    if (flags & kUtf16Text) return QStringView(reinterpret_cast<const char16_t*>(text) + start, length);
    return QLatin1StringView(text + start, length);
}

// Hands f the text as QStringView or QLatin1StringView, the two forms a row holds.
template <typename F>
void withText(QAnyStringView text, F&& f) {
    if (text.isEmpty()) {
        f(QLatin1StringView());
        return;
    }
    text.visit([&](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QStringView> || std::is_same_v<View, QLatin1StringView>) {
            f(view);
        } else {
            const QString wide = view.toString();
            f(QStringView(wide));
        }
    });
}

bool fitsLatin1(QAnyStringView text) {
    bool fits = true;
    withText(text, [&](auto view) {
        if constexpr (std::is_same_v<decltype(view), QStringView>)
            fits = std::all_of(view.begin(), view.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    });
    return fits;
}

QByteArray encodeRow(std::span<const QAnyStringView> cells, int columns) {
    qsizetype length = 0;
    bool latin1 = true;
    for (int c = 0; c < columns && c < int(cells.size()); ++c) {
        withText(cells[size_t(c)], [&](auto view) { length += view.size(); });
        latin1 = latin1 && fitsLatin1(cells[size_t(c)]);
    }
    if (length == 0) return {};
    const quint16 flags = quint16((latin1 ? 0 : kUtf16Text) | (length > kShortEndLimit ? kLongEnds : 0));
    const qsizetype textStart = kFlagsSize + columns * endSize(flags);
    // Sized exactly, once: a log book holds its rows for the whole run.
    QByteArray block(textStart + length * (latin1 ? 1 : 2), Qt::Uninitialized);
    char* out = block.data();
    std::memcpy(out, &flags, sizeof flags);
    qsizetype end = 0;
    for (int c = 0; c < columns; ++c) {
        const QAnyStringView cell = c < int(cells.size()) ? cells[size_t(c)] : QAnyStringView();
        withText(cell, [&](auto view) {
            using View = decltype(view);
            if (view.isEmpty()) return;
            char* text = out + textStart;
            if (latin1) {
                if constexpr (std::is_same_v<View, QLatin1StringView>)
                    std::memcpy(text + end, view.data(), size_t(view.size()));
                else
                    for (qsizetype i = 0; i < view.size(); ++i) text[end + i] = char(view[i].unicode());
            } else {
                auto* wide = reinterpret_cast<char16_t*>(text) + end;
                if constexpr (std::is_same_v<View, QStringView>)
                    std::memcpy(wide, view.utf16(), size_t(view.size()) * sizeof(char16_t));
                else
                    for (qsizetype i = 0; i < view.size(); ++i) wide[i] = char16_t(uchar(view.data()[i]));
            }
            end += view.size();
        });
        char* at = out + kFlagsSize + c * endSize(flags);
        if (flags & kLongEnds) {
            const quint32 e = quint32(end);
            std::memcpy(at, &e, sizeof e);
        } else {
            const quint16 e = quint16(end);
            std::memcpy(at, &e, sizeof e);
        }
    }
    return block;
}

}  // namespace

void LogTable::setColumnCount(int columns) {
    columns = std::max(columns, 1);
    if (columns != m_columns) {
        for (QByteArray& block : m_rows) {
            if (block.isEmpty()) continue;
            CellViews cells;
            for (int c = 0; c < std::min(columns, m_columns); ++c) cells.append(cellOf(block, m_columns, c));
            block = encodeRow(cells, columns);
        }
    }
    m_columns = columns;
    m_widths.resize(size_t(columns), kDefaultColumnWidth);
}

void LogTable::setRowCount(int rows) { m_rows.resize(size_t(std::max(rows, 1))); }

QAnyStringView LogTable::cellView(int column, int row) const {
    if (column < 0 || column >= m_columns || row < 0 || row >= rowCount()) return {};
    return cellOf(m_rows[size_t(row)], m_columns, column);
}

void LogTable::setCell(int column, int row, const QString& text) {
    if (column < 0 || column >= m_columns || row < 0 || row >= rowCount()) return;
    QByteArray& block = m_rows[size_t(row)];
    if (block.isEmpty() && text.isEmpty()) return;
    CellViews cells;
    for (int c = 0; c < m_columns; ++c) cells.append(c == column ? QAnyStringView(text) : cellOf(block, m_columns, c));
    // The views point into the old block, which lives until the new one replaces it.
    block = encodeRow(cells, m_columns);
}

void LogTable::setRow(int row, std::span<const QString> cells) {
    if (row < 0 || row >= rowCount()) return;
    CellViews views;
    for (int c = 0; c < m_columns && c < int(cells.size()); ++c) views.append(QAnyStringView(cells[size_t(c)]));
    m_rows[size_t(row)] = encodeRow(views, m_columns);
}

QStringList LogTable::rowTexts(int row) const {
    QStringList cells;
    cells.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c) cells << cell(c, row);
    return cells;
}

bool LogTable::rowIsEmpty(int row) const { return row < 0 || row >= rowCount() || m_rows[size_t(row)].isEmpty(); }

void LogTable::clearRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    m_rows[size_t(row)] = QByteArray();
}

int LogTable::columnWidth(int column) const {
    return column >= 0 && column < m_columns ? m_widths[size_t(column)] : kDefaultColumnWidth;
}

void LogTable::setColumnWidth(int column, int width) {
    if (column >= 0 && column < m_columns) m_widths[size_t(column)] = width;
}

}  // namespace logbook

#include "platform/grid_csv.h"

#include <QStringDecoder>
#include <QTableWidget>
#include <array>

namespace platform {

QByteArray csvField(const QString& cell) {
    QString t = cell;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    bool enclosed = false;
    if (t.contains(QLatin1Char('"')) && !t.contains(QLatin1Char(','))) {
        t = QLatin1Char('"') + t + QLatin1Char('"');
        enclosed = true;
    }
    if (t.isEmpty()) t = QStringLiteral("\"\"");
    const int lineBreak = t.indexOf(QLatin1Char('\n'));
    const bool textAfterBreak = lineBreak >= 0 && lineBreak + 1 < t.size();
    if (t.contains(QLatin1Char(',')) || textAfterBreak) {
        if (enclosed) {
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        } else {
            t.replace(QStringLiteral("\r\n"), QString(QChar(0x0B)));
            t = QLatin1Char('"') + t + QLatin1Char('"');
        }
    }
    return t.toUtf8();
}

QByteArray writeGridCsv(const QList<QStringList>& rows) {
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList& row : rows) {
        for (int j = 0; j < row.size(); ++j) {
            if (j) out += ',';
            out += csvField(row[j]);
        }
        out += "\r\n";
    }
    return out;
}

namespace {

QString decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d(bytes.mid(2));
    }
    // Without a byte-order mark the text is the system's 8-bit encoding, UTF-8 here. A file
    // from a Windows machine is often in its ANSI code page instead: read its bytes as
    // Latin-1 rather than turning every accented letter into a replacement character, which
    // the next save would then write back for good.
    QStringDecoder local(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    QString text = local(bytes);
    if (local.hasError()) text = QString::fromLatin1(bytes);
    return text;
}

int plainCount(const QString& line, QChar d) { return int(line.count(d)); }

int countOutsideQuotes(const QString& line, QChar d) {
    int outside = 0, inside = 0;
    QChar open;
    for (const QChar c : line) {
        if (open.isNull()) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) open = c;
            else if (c == d) ++outside;
        } else {
            if (c == open) {
                open = QChar();
                inside = 0;
            } else if (c == d) {
                ++inside;
            }
        }
    }
    // A quote still open at the end of the line was no quote: what followed it counts.
    return open.isNull() ? outside : outside + inside;
}

constexpr std::array<char16_t, 10> kCandidates = {u',', u';', u'#', u'\t', u'|', u'@', u'*', u'-', u'+', u'&'};

QStringList cutFields(const QString& line, QChar delim) {
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    if (n == 0) return fields;
    while (true) {
        QString field;
        if (i < n && line[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Text between the closing quote and the next delimiter is dropped.
            while (i < n && (delim.isNull() || line[i] != delim)) ++i;
        } else {
            while (i < n && (delim.isNull() || line[i] != delim)) field += line[i++];
        }
        fields << field;
        if (i >= n) break;
        ++i;  // the delimiter
        if (i >= n) break;  // a delimiter at the very end opens no field
    }
    return fields;
}

}  // namespace

QStringList splitTextLines(QStringView text) {
    QStringList lines;
    QString current;
    bool open = false;  // text, or nothing yet, since the last line break
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            lines << current;
            current.clear();
            open = false;
        } else {
            current += c;
            open = true;
        }
    }
    if (open) lines << current;
    return lines;
}

QChar detectCsvDelimiter(const QString& first, const QString& second) {
    QChar chosen;
    int best = 0;
    for (const char16_t c : kCandidates) {
        const int a = countOutsideQuotes(first, c), b = countOutsideQuotes(second, c);
        if (a == b && a > best) { best = a; chosen = c; }
    }
    if (!chosen.isNull()) return chosen;
    for (const char16_t c : kCandidates) {
        const int a = plainCount(first, c), b = plainCount(second, c);
        if (a == b && a > best) { best = a; chosen = c; }
    }
    if (!chosen.isNull()) return chosen;
    for (const char16_t c : kCandidates) {
        const int a = plainCount(first, c), b = plainCount(second, c);
        if (a > best || b > best) { best = std::max(a, b); chosen = c; }
    }
    return chosen;
}

QList<QStringList> readGridCsv(const QByteArray& bytes, int maxLines) {
    if (bytes.isEmpty()) return {};
    const QStringList raw = splitTextLines(decode(bytes));
    if (raw.isEmpty()) throw CsvError("File is empty");
    QStringList lines;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QString line = raw[i];
        while (line.count(QLatin1Char('"')) % 2 == 1 && i + 1 < raw.size()) line += QStringLiteral("\r\n") + raw[++i];
        lines << line;
    }
    const QChar delim = detectCsvDelimiter(lines[0], lines.size() > 1 ? lines[1] : QString());
    QList<QStringList> rows;
    for (const QString& line : lines) {
        if (maxLines >= 0 && rows.size() >= maxLines) break;
        rows << cutFields(line, delim);
    }
    return rows;
}

void loadRowsIntoGrid(QTableWidget* grid, const QList<QStringList>& rows) {
    if (rows.isEmpty()) return;  // an empty file changes nothing
    int cols = grid->columnCount();
    for (const QStringList& r : rows) cols = std::max(cols, int(r.size()));
    grid->setColumnCount(cols);
    grid->setRowCount(std::max(grid->rowCount(), int(rows.size())));
    for (int k = 0; k < rows.size(); ++k) {
        for (int j = 0; j < rows[k].size(); ++j) {
            auto* item = grid->item(k, j);
            if (!item) grid->setItem(k, j, item = new QTableWidgetItem);
            item->setText(rows[k][j]);
        }
    }
    grid->setRowCount(int(rows.size()));
}

QList<QStringList> gridRows(const QTableWidget* grid) {
    QList<QStringList> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const auto* item = grid->item(r, c);
            row << (item ? item->text() : QString());
        }
        rows << row;
    }
    return rows;
}

}  // namespace platform

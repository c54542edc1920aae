#include "logbook/log_file.h"

#include "platform/peer_text.h"
#include "platform/regular_file.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace logbook {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// A damaged first line can ask for billions of cells; a grid that size would take all the
// memory there is long before it showed anything. No log book comes near this.
constexpr qint64 kMaxCells = 10'000'000;
// Every column is a header section of the grid; a log book has 17, an older layout a few more.
constexpr int kMaxColumns = 1000;

// Cell texts are single-line in practice, but one with a line break must still stay on
// one line of the file: the writer swaps the break characters for control bytes that a
// typed text does not hold.
QString escapeCellText(QString text) {
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) return text;
    text.replace(QLatin1Char('\r'), QChar(0x09));
    text.replace(QLatin1Char('\n'), QChar(0x08));
    text.replace(QChar(0x00), QChar(0x01));
    return text;
}

QString unescapeCellText(QString text) {
    if (!text.contains(QChar(0x08))) return text;
    text.replace(QChar(0x09), QLatin1Char('\r'));
    text.replace(QChar(0x08), QLatin1Char('\n'));
    text.replace(QChar(0x01), QChar(0x00));
    return text;
}

// Decimal, as the writer writes it; nothing else is a number here.
std::optional<int> decimal(QStringView text) {
    if (text.isEmpty()) return std::nullopt;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString decodeStrict(QStringDecoder::Encoding encoding, const QByteArray& bytes, bool& failed) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    failed = decoder.hasError();
    return text;
}

}  // namespace

namespace {

void appendLine(QByteArray& out, const QByteArray& text) {
    out += text;
    out += "\r\n";
}

// Calls f with each line of the text, split at CR LF, a lone CR and a lone LF; a last line
// without a line break still counts. Views, not copies: a big log book has millions of lines.
// The second argument says whether the line ended in CR LF, as the writer ends every line.
template <typename F>
void forEachLine(QStringView text, F&& f) {
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n') continue;
        const bool crlf = c == u'\r' && i + 1 < size && text[i + 1] == u'\n';
        if (!f(text.mid(start, i - start), crlf)) return;
        if (crlf) ++i;
        start = i + 1;
    }
    if (start < size) f(text.mid(start), false);
}

// A number as the writer writes it: no sign, no leading zero.
bool plainDecimal(QStringView digits) { return digits.size() == 1 || digits.front() != u'0'; }

}  // namespace

QByteArray serializeLogHeader(const LogTable& table, int rowCount) {
    QByteArray out(kUtf8Bom);
    appendLine(out, QByteArray::number(table.columnCount()) + ',' +
                        QByteArray::number(rowCount < 0 ? table.rowCount() : rowCount));
    for (int c = 0; c < table.columnCount(); ++c)
        appendLine(out, "cw " + QByteArray::number(c) + ',' + QByteArray::number(table.columnWidth(c)));
    return out;
}

QByteArray serializeLogRow(const LogTable& table, int row) {
    QByteArray out;
    if (table.rowIsEmpty(row)) return out;
    const QByteArray rowText = ',' + QByteArray::number(row) + ',';
    for (int c = 0; c < table.columnCount(); ++c) {
        const QAnyStringView text = table.cellView(c, row);
        if (text.isEmpty()) continue;
        out += QByteArray::number(c);
        out += rowText;
        out += escapeCellText(text.toString()).toUtf8();
        out += "\r\n";
    }
    return out;
}

QByteArray serializeLogFile(const LogTable& table) {
    QByteArray out = serializeLogHeader(table);
    for (int r = 0; r < table.rowCount(); ++r) out += serializeLogRow(table, r);
    return out;
}

LogFileReadResult parseLogFile(const QByteArray& bytes) {
    LogFileReadResult result;
    const DecodedText decoded = decodeText(bytes);
    if (!decoded.error.isEmpty()) {
        result.error = decoded.error;
        return result;
    }
    LogTable& table = result.table;
    qsizetype n = 0;  // lines seen
    bool counted = false;
    // Whether the file is byte for byte what the writer makes of the table it holds, so a
    // contact can be appended to it; worked out on the way rather than by writing it again.
    bool canonical = decoded.encoding == TextFileEncoding::Utf8Bom;
    int widthsSeen = 0;
    qint64 lastCell = -1;
    int columnsFilled = 0;  // the last column holding a cell, plus one
    // A file gives a row's cells one line each, one row after the other: the cells are
    // gathered and the row stored once, whole. A row met again later (a hand-edited file)
    // takes its new cells one by one, so the later line still wins.
    int pendingRow = -1;
    std::vector<QString> pendingCells;
    std::vector<bool> pendingGiven;
    auto storePendingRow = [&] {
        if (pendingRow < 0) return;
        if (table.rowIsEmpty(pendingRow)) {
            table.setRow(pendingRow, pendingCells);
        } else {
            for (int c = 0; c < int(pendingCells.size()); ++c)
                if (pendingGiven[size_t(c)]) table.setCell(c, pendingRow, pendingCells[size_t(c)]);
        }
        pendingRow = -1;
        std::fill(pendingCells.begin(), pendingCells.end(), QString());
        std::fill(pendingGiven.begin(), pendingGiven.end(), false);
    };
    forEachLine(decoded.text, [&](QStringView line, bool crlf) {
        ++n;
        canonical = canonical && crlf;
        auto damaged = [&] {
            result.error = QStringLiteral("line %1 is damaged: \"%2\"").arg(n).arg(line.left(40).toString());
            return false;
        };
        if (!counted) {
            counted = true;
            const qsizetype comma = line.indexOf(QLatin1Char(','));
            const auto columns = comma < 0 ? std::nullopt : decimal(line.left(comma));
            const auto rows = comma < 0 ? std::nullopt : decimal(line.mid(comma + 1));
            if (!columns || !rows || *columns < 1 || *rows < 1) {
                result.error = QStringLiteral("the first line does not give the column and row counts");
                return false;
            }
            if (*columns > kMaxColumns || qint64(*columns) * *rows > kMaxCells) {
                result.error = QStringLiteral("the first line asks for %1 columns and %2 rows").arg(*columns).arg(*rows);
                return false;
            }
            canonical = canonical && plainDecimal(line.left(comma)) && plainDecimal(line.mid(comma + 1));
            table.setColumnCount(*columns);
            table.setRowCount(*rows);
            pendingCells.resize(size_t(table.columnCount()));
            pendingGiven.resize(size_t(table.columnCount()));
            return true;
        }
        // A blank line holds nothing to lose (an editor may leave one at the end).
        if (line.isEmpty()) {
            canonical = false;
            return true;
        }
        if (line.startsWith(QLatin1String("cw"))) {
            const qsizetype sep = line.indexOf(QLatin1Char(','));
            if (sep < 3) return damaged();
            const auto column = decimal(line.mid(3, sep - 3));
            const auto width = decimal(line.mid(sep + 1));
            if (!column || !width) return damaged();
            canonical = canonical && line[2] == u' ' && *column == widthsSeen && lastCell < 0 &&
                        plainDecimal(line.mid(3, sep - 3)) && plainDecimal(line.mid(sep + 1));
            ++widthsSeen;
            table.setColumnWidth(*column, *width);
            return true;
        }
        // The writer never leaves out the text's comma: a line without it was cut short.
        const qsizetype afterColumn = line.indexOf(QLatin1Char(','));
        const qsizetype afterRow = afterColumn < 0 ? -1 : line.indexOf(QLatin1Char(','), afterColumn + 1);
        if (afterRow < 0) return damaged();
        const QStringView columnText = line.left(afterColumn);
        const QStringView rowText = line.mid(afterColumn + 1, afterRow - afterColumn - 1);
        const auto column = decimal(columnText);
        const auto row = decimal(rowText);
        if (!column || !row) return damaged();
        // A count line that undercounts would drop every contact or column past it, and the
        // next save would make that loss final.
        if (*column >= table.columnCount() || *row >= table.rowCount()) {
            result.error = QStringLiteral("line %1 lies outside the %2 columns and %3 rows that the first line counts: "
                                          "\"%4\"")
                               .arg(n)
                               .arg(table.columnCount())
                               .arg(table.rowCount())
                               .arg(line.left(40).toString());
            return false;
        }
        const QStringView raw = line.mid(afterRow + 1);
        if (!raw.isEmpty()) columnsFilled = std::max(columnsFilled, *column + 1);
        QString text = unescapeCellText(raw.toString());
        if (canonical) {
            const qint64 cell = qint64(*row) * table.columnCount() + *column;
            canonical = widthsSeen == table.columnCount() && cell > lastCell && !raw.isEmpty() &&
                        plainDecimal(columnText) && plainDecimal(rowText);
            lastCell = cell;
            // Control bytes in a text may be the writer's stand-ins for line breaks, or not.
            if (canonical && (raw.contains(QChar(0x08)) || raw.contains(QChar(0x09)) || raw.contains(QChar(0x01))))
                canonical = escapeCellText(text) == raw;
        }
        if (*row != pendingRow) {
            storePendingRow();
            pendingRow = *row;
        }
        pendingCells[size_t(*column)] = std::move(text);
        pendingGiven[size_t(*column)] = true;
        return true;
    });
    storePendingRow();
    if (!counted && result.error.isEmpty()) result.error = QStringLiteral("the file is empty");
    // The writer ends every line, the last one too: a file that stops inside a line was cut
    // off (a full disk, a crash), and what its counts promise is not all there. So was one
    // that ends between the CR and the LF of its line ends.
    const QString& text = decoded.text;
    const bool ended = text.endsWith(QLatin1Char('\n')) ||
                       (text.endsWith(QLatin1Char('\r')) && !text.contains(QLatin1String("\r\n")));
    if (result.error.isEmpty() && !ended)
        result.error = QStringLiteral("the file ends inside line %1, without a line end: it was cut off").arg(n);
    // An overcount of columns: the title row names every column the writer writes, so a
    // last column without any cell means the count is not this file's (an older, narrower
    // layout under a current count would take new contacts in the wrong columns).
    if (result.error.isEmpty() && columnsFilled < table.columnCount())
        result.error = QStringLiteral("the first line counts %1 columns, but the cells fill only %2")
                           .arg(table.columnCount())
                           .arg(columnsFilled);
    result.canonical = canonical && widthsSeen == table.columnCount() && result.error.isEmpty();
    return result;
}

QString csvCopyPath(const QString& path) {
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype point = path.lastIndexOf(QLatin1Char('.'));
    const QString stem = point >= nameStart ? path.left(point) : path;
    return stem + QStringLiteral(".csv");
}

DecodedText decodeText(const QByteArray& bytes) {
    DecodedText result;
    bool failed = false;
    if (bytes.startsWith(kUtf8Bom)) {
        result.encoding = TextFileEncoding::Utf8Bom;
        result.text = decodeStrict(QStringDecoder::Utf8, bytes.mid(3), failed);
        if (failed) result.error = QStringLiteral("the text is not valid UTF-8");
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        result.encoding = little ? TextFileEncoding::Utf16LeBom : TextFileEncoding::Utf16BeBom;
        const QByteArray body = bytes.mid(2);
        result.text = decodeStrict(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, body, failed);
        // An odd number of bytes is a file cut short in its last character.
        if (failed || body.size() % 2 != 0) result.error = QStringLiteral("the text is not valid UTF-16");
    } else {
        // A file made on Windows is in its ANSI code page.
        bool utf8 = true;
        result.text = platform::utf8OrLatin1(bytes, &utf8);
        if (!utf8) result.encoding = TextFileEncoding::Latin1;
    }
    return result;
}

namespace {

bool isUtf16(TextFileEncoding encoding) {
    return encoding == TextFileEncoding::Utf16LeBom || encoding == TextFileEncoding::Utf16BeBom;
}

// Calls f with each line of the text and its line end as FileLines keeps it, split at CR LF,
// a lone CR and a lone LF; a last line without a line break still counts. For 8-bit text
// (UTF-8 holds no CR or LF byte inside a character) and for UTF-16 text alike.
template <typename View, typename F>
void forEachTextLine(View text, F&& f) {
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        const View line = text.sliced(start, i - start);
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') {
            f(line, char(0));
            ++i;
        } else {
            f(line, c == u'\r' ? '\r' : '\n');
        }
        start = i + 1;
    }
    if (start < size) f(text.sliced(start), char(0));
}

QLatin1StringView lineEndText(char lineEnd) {
    return lineEnd == '\n' ? QLatin1StringView("\n") : lineEnd == '\r' ? QLatin1StringView("\r") : QLatin1StringView("\r\n");
}

template <typename View>
bool endsInLineBreak(View text) {
    return text.isEmpty() || text.back() == u'\r' || text.back() == u'\n';
}

}  // namespace

QString FileLines::text(qsizetype i) const {
    const QByteArray& line = m_lines[i];
    return m_encoding == TextFileEncoding::Latin1 ? platform::utf8OrLatin1(line) : QString::fromUtf8(line);
}

QStringList FileLines::texts() const {
    QStringList out;
    out.reserve(m_lines.size());
    for (qsizetype i = 0; i < m_lines.size(); ++i) out << text(i);
    return out;
}

void FileLines::append(const QString& text) {
    if (m_encoding == TextFileEncoding::Latin1) {
        // Latin-1 holds the line when its bytes read back as the same text.
        QByteArray bytes = text.toLatin1();
        if (platform::utf8OrLatin1(bytes) == text) {
            add(std::move(bytes), 0);
            return;
        }
        convertToUtf8();
    }
    add(text.toUtf8(), 0);
}

void FileLines::add(QByteArray line, char lineEnd) {
    m_lines << std::move(line);
    m_lineEnds += lineEnd;
}

void FileLines::append(const FileLines& other) {
    for (qsizetype i = 0; i < other.size(); ++i) append(other.text(i));
}

void FileLines::convertToUtf8() {
    for (QByteArray& line : m_lines)
        if (!QByteArrayView(line).isValidUtf8()) line = QString::fromLatin1(line).toUtf8();
    m_encoding = TextFileEncoding::Utf8;
}

QByteArray FileLines::encoded(qsizetype from, bool withMark) const {
    QByteArray out;
    if (isUtf16(m_encoding)) {
        const bool little = m_encoding == TextFileEncoding::Utf16LeBom;
        if (withMark) out = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        QStringEncoder encoder(little ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        for (qsizetype i = from; i < m_lines.size(); ++i)
            out += encoder(QString::fromUtf8(m_lines[i]) + lineEndText(m_lineEnds[i]));
        return out;
    }
    qsizetype size = 3;
    for (qsizetype i = from; i < m_lines.size(); ++i) size += m_lines[i].size() + 2;
    out.reserve(size);
    if (withMark && m_encoding == TextFileEncoding::Utf8Bom) out += kUtf8Bom;
    for (qsizetype i = from; i < m_lines.size(); ++i) {
        out += m_lines[i];
        out += lineEndText(m_lineEnds[i]);
    }
    return out;
}

TextLines decodeTextLines(const QByteArray& bytes) {
    TextLines result;
    FileLines& held = result.lines;
    const QByteArrayView all(bytes);
    if (all.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) || all.startsWith(QByteArrayView("\0\0\xFE\xFF", 4))) {
        result.error =
            QStringLiteral("it starts with a UTF-32 byte-order mark, and its encoding cannot be told for sure");
        return result;
    }
    if (all.startsWith("\xFF\xFE") || all.startsWith("\xFE\xFF")) {
        const bool little = all.startsWith("\xFF\xFE");
        held.m_encoding = little ? TextFileEncoding::Utf16LeBom : TextFileEncoding::Utf16BeBom;
        bool failed = false;
        const QString text =
            decodeStrict(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, bytes.mid(2), failed);
        // An odd number of bytes is a file cut short in its last character.
        if (failed || bytes.size() % 2 != 0) {
            result.error = QStringLiteral("the text is not valid UTF-16");
            return result;
        }
        forEachTextLine(QStringView(text), [&](QStringView line, char lineEnd) { held.add(line.toUtf8(), lineEnd); });
        result.endsWithLineBreak = endsInLineBreak(QStringView(text));
        return result;
    }
    const bool marked = all.startsWith(kUtf8Bom);
    const QByteArrayView body = marked ? all.sliced(3) : all;
    if (!marked && body.contains('\0')) {
        result.error = QStringLiteral("it holds NUL bytes, as UTF-16 or UTF-32 text without a byte-order mark does, "
                                      "and its encoding cannot be told for sure");
        return result;
    }
    bool utf8 = true;
    held.m_lines.reserve(body.count('\n') + 1);
    held.m_lineEnds.reserve(body.count('\n') + 1);
    forEachTextLine(body, [&](QByteArrayView line, char lineEnd) {
        utf8 = utf8 && line.isValidUtf8();
        held.add(line.toByteArray(), lineEnd);
    });
    if (marked && !utf8) {
        result.lines = FileLines();
        result.error = QStringLiteral("the text is not valid UTF-8");
        return result;
    }
    held.m_encoding = marked ? TextFileEncoding::Utf8Bom : utf8 ? TextFileEncoding::Utf8 : TextFileEncoding::Latin1;
    result.endsWithLineBreak = endsInLineBreak(body);
    return result;
}

bool rewriteKeepsEveryLine(const QByteArray& held, const QByteArray& next, bool logBook) {
    const TextLines was = decodeTextLines(held);
    if (!was.error.isEmpty()) return false;
    // As text: a file's line ends or encoding are no content.
    const QStringList wasLines = was.lines.texts();
    const QStringList willLines = decodeTextLines(next).lines.texts();
    // Where the rows start: after the count line and the width lines, the last of them
    // perhaps cut down to its "c".
    auto firstRowLine = [logBook](const QStringList& lines) {
        if (!logBook) return qsizetype(0);
        const QLatin1String width("cw");
        qsizetype first = std::min<qsizetype>(1, lines.size());
        while (first < lines.size() && (lines[first].startsWith(width) || width.startsWith(lines[first]))) ++first;
        return first;
    };
    const qsizetype from = firstRowLine(wasLines);
    const qsizetype nextFrom = firstRowLine(willLines);
    const qsizetype count = wasLines.size() - from;
    if (count > willLines.size() - nextFrom) return false;
    for (qsizetype i = 0; i < count; ++i) {
        const QString& line = wasLines[from + i];
        const QString& written = willLines[nextFrom + i];
        const bool cut = i == count - 1 && !was.endsWithLineBreak;
        if (cut ? !written.startsWith(line) : written != line) return false;
    }
    return true;
}

quint64 extendDigest(QByteArrayView bytes, quint64 digest) {
    // FNV-1a eight bytes to a step, each line from its start: rows are appended whole lines,
    // so a digest goes on where the last one stopped, and a big log book is read in a few ms.
    constexpr quint64 kPrime = 0x100000001b3ULL;
    const char* const data = bytes.data();
    qsizetype at = 0;
    while (at < bytes.size()) {
        const void* lineEnd = std::memchr(data + at, '\n', size_t(bytes.size() - at));
        const qsizetype end = lineEnd ? static_cast<const char*>(lineEnd) - data + 1 : bytes.size();
        for (; at + 8 <= end; at += 8) {
            quint64 word;
            std::memcpy(&word, data + at, 8);
            digest = (digest ^ word) * kPrime;
        }
        for (; at < end; ++at) digest = (digest ^ quint8(data[at])) * kPrime;
    }
    return digest;
}

quint64 logBookRowsDigest(QByteArrayView bytes) {
    qsizetype at = bytes.startsWith(kUtf8Bom) ? 3 : 0;
    for (bool countLine = true; at < bytes.size(); countLine = false) {
        if (!countLine && !bytes.sliced(at).startsWith("cw")) break;
        qsizetype end = at;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        if (end < bytes.size() && bytes[end] == '\r') ++end;
        if (end < bytes.size() && bytes[end] == '\n') ++end;
        at = end;
    }
    return extendDigest(bytes.sliced(at), 0xcbf29ce484222325ULL);
}

QByteArray readWholeFile(const QString& path) {
    QFile file;
    if (const platform::FileOpening opened = platform::openRegularFile(file, path); !opened.ok())
        throw LogFileError(opened.error.toLocal8Bit().toStdString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw LogFileError(file.errorString().toLocal8Bit().toStdString());
    return bytes;
}

platform::FileStamp replaceFile(const QString& path, const QByteArray& bytes) {
    return requireWritten(path, platform::replaceFileDurably(path, bytes));
}

platform::FileStamp requireWritten(const QString& path, const platform::DiskWrite& written) {
    if (!written.ok())
        throw LogFileError(QStringLiteral("Cannot write %1: %2").arg(path, written.error).toLocal8Bit().toStdString());
    return written.stamp;
}

}  // namespace logbook

#include "logbook/log_file.h"

#include "platform/grid_csv.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <optional>

namespace logbook {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr int kDefaultColumnWidth = 64;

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

QByteArray serializeLogFile(const LogBookContent& content) {
    QByteArray out(kUtf8Bom);
    auto line = [&out](const QByteArray& text) {
        out += text;
        out += "\r\n";
    };
    line(QByteArray::number(content.columnCount) + ',' + QByteArray::number(content.rowCount));
    for (int c = 0; c < content.columnCount; ++c)
        line("cw " + QByteArray::number(c) + ',' +
             QByteArray::number(content.columnWidths.value(c, kDefaultColumnWidth)));

    QList<LogCell> cells = content.cells;
    std::stable_sort(cells.begin(), cells.end(), [](const LogCell& a, const LogCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const LogCell& cell : cells) {
        if (cell.text.isEmpty()) continue;
        line(QByteArray::number(cell.column) + ',' + QByteArray::number(cell.row) + ',' +
             escapeCellText(cell.text).toUtf8());
    }
    return out;
}

LogFileReadResult parseLogFile(const QByteArray& bytes) {
    LogFileReadResult result;
    const TextLines text = decodeTextLines(bytes);
    if (!text.error.isEmpty()) {
        result.error = text.error;
        return result;
    }
    const QStringList& lines = text.lines;
    if (lines.isEmpty()) {
        result.error = QStringLiteral("the file is empty");
        return result;
    }

    const QString& first = lines.front();
    const qsizetype comma = first.indexOf(QLatin1Char(','));
    const auto columns = comma < 0 ? std::nullopt : decimal(QStringView(first).left(comma));
    const auto rows = comma < 0 ? std::nullopt : decimal(QStringView(first).mid(comma + 1));
    if (!columns || !rows || *columns < 1 || *rows < 1) {
        result.error = QStringLiteral("the first line does not give the column and row counts");
        return result;
    }
    if (*columns > kMaxColumns || qint64(*columns) * *rows > kMaxCells) {
        result.error = QStringLiteral("the first line asks for %1 columns and %2 rows").arg(*columns).arg(*rows);
        return result;
    }
    LogBookContent& content = result.content;
    content.columnCount = *columns;
    content.rowCount = *rows;

    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QString& line = lines[n];
        // A blank line holds nothing to lose (an editor may leave one at the end).
        if (line.isEmpty()) continue;
        auto damaged = [&] {
            result.error = QStringLiteral("line %1 is damaged: \"%2\"").arg(n + 1).arg(line.left(40));
            return result;
        };
        if (line.startsWith(QLatin1String("cw"))) {
            const qsizetype sep = line.indexOf(QLatin1Char(','));
            if (sep < 3) return damaged();
            const auto column = decimal(QStringView(line).mid(3, sep - 3));
            const auto width = decimal(QStringView(line).mid(sep + 1));
            if (!column || !width) return damaged();
            if (*column < content.columnCount) content.columnWidths[*column] = *width;
            continue;
        }
        // The writer never leaves out the text's comma: a line without it was cut short.
        const qsizetype afterColumn = line.indexOf(QLatin1Char(','));
        const qsizetype afterRow = afterColumn < 0 ? -1 : line.indexOf(QLatin1Char(','), afterColumn + 1);
        if (afterRow < 0) return damaged();
        const auto column = decimal(QStringView(line).left(afterColumn));
        const auto row = decimal(QStringView(line).mid(afterColumn + 1, afterRow - afterColumn - 1));
        if (!column || !row) return damaged();
        if (*column >= content.columnCount || *row >= content.rowCount) continue;
        content.cells.append({*column, *row, unescapeCellText(line.mid(afterRow + 1))});
    }
    return result;
}

QString csvCopyPath(const QString& path) {
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype point = path.lastIndexOf(QLatin1Char('.'));
    const QString stem = point >= nameStart ? path.left(point) : path;
    return stem + QStringLiteral(".csv");
}

TextLines decodeTextLines(const QByteArray& bytes) {
    TextLines result;
    QString text;
    bool failed = false;
    if (bytes.startsWith(kUtf8Bom)) {
        result.encoding = TextFileEncoding::Utf8Bom;
        text = decodeStrict(QStringDecoder::Utf8, bytes.mid(3), failed);
        if (failed) result.error = QStringLiteral("the text is not valid UTF-8");
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        result.encoding = little ? TextFileEncoding::Utf16LeBom : TextFileEncoding::Utf16BeBom;
        const QByteArray body = bytes.mid(2);
        text = decodeStrict(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, body, failed);
        // An odd number of bytes is a file cut short in its last character.
        if (failed || body.size() % 2 != 0) result.error = QStringLiteral("the text is not valid UTF-16");
    } else {
        text = decodeStrict(QStringDecoder::Utf8, bytes, failed);
        if (failed) {
            // A file made on Windows is in its ANSI code page; byte by byte keeps every
            // letter, where UTF-8 would turn each into a replacement character.
            result.encoding = TextFileEncoding::Latin1;
            text = QString::fromLatin1(bytes);
        }
    }
    if (result.error.isEmpty()) result.lines = platform::splitTextLines(text);
    return result;
}

QByteArray encodeTextLines(const QStringList& lines, TextFileEncoding encoding) {
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    switch (encoding) {
    case TextFileEncoding::Utf8:
        return text.toUtf8();
    case TextFileEncoding::Latin1:
        // Lines added during the run are ASCII records; anything past Latin-1 becomes "?".
        return text.toLatin1();
    case TextFileEncoding::Utf8Bom:
        return QByteArray(kUtf8Bom) + text.toUtf8();
    case TextFileEncoding::Utf16LeBom:
    case TextFileEncoding::Utf16BeBom: {
        const bool little = encoding == TextFileEncoding::Utf16LeBom;
        QStringEncoder encoder(little ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        return QByteArray(little ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(encoder(text));
    }
    }
    return text.toUtf8();
}

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw LogFileError(file.errorString().toLocal8Bit().toStdString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw LogFileError(file.errorString().toLocal8Bit().toStdString());
    return bytes;
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    auto fail = [&] {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw LogFileError(QStringLiteral("Cannot write %1: %2").arg(path, reason).toLocal8Bit().toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) fail();
    if (file.write(bytes) != bytes.size()) fail();
    if (!file.commit()) fail();
}

}  // namespace logbook

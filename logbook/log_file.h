#pragma once

// The log book's files: "vexo.log" (the grid's own text format), the name of the CSV copy
// written beside an ADIF export, and the plain line files such as "WSJT.log". Values in,
// values out, no widgets; the two file helpers at the end are the only file access.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace logbook {

// The per-user data folder could not be created; nothing was read or written.
class DataFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A log file could not be read, was refused as damaged, or could not be written.
class LogFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LogCell {
    int column = 0;
    int row = 0;
    QString text;
    bool operator==(const LogCell&) const = default;
};

// The log-book grid as its file holds it.
struct LogBookContent {
    int columnCount = 0;
    int rowCount = 0;
    // Pixel width by column. A file may leave columns out; the writer gives those 64, the
    // grid's default width.
    QMap<int, int> columnWidths;
    // The cells that have text. A file may repeat a cell: the later line wins.
    QList<LogCell> cells;
};

// The whole file: byte-order mark, "columns,rows", one "cw c,w" line per column, then one
// "c,r,text" line per non-empty cell in row order, every line ending in CR LF.
QByteArray serializeLogFile(const LogBookContent& content);

struct LogFileReadResult {
    LogBookContent content;
    QString error;  // why the file was refused; empty when it was read
    bool ok() const { return error.isEmpty(); }
};

// Reads a log file. Cells and widths outside the counts are left out. A file that does not
// start with two counts, or whose lines cannot be read as the writer writes them, is
// refused, so that nobody saves a half-read log book over the whole one.
LogFileReadResult parseLogFile(const QByteArray& bytes);

// The name of the CSV copy: the file name's extension (from its last point on) replaced by
// ".csv", or ".csv" appended when the name has no point.
QString csvCopyPath(const QString& path);

// How a line file was encoded, so that it can be written back the same way.
enum class TextFileEncoding : quint8 {
    Utf8 = 0,  // no byte-order mark: the system's 8-bit text
    Latin1,    // no byte-order mark and not valid UTF-8: a Windows code page, read byte by byte
    Utf8Bom,
    Utf16LeBom,
    Utf16BeBom,
};

struct TextLines {
    QStringList lines;
    TextFileEncoding encoding = TextFileEncoding::Utf8;
    QString error;  // why the bytes could not be read; empty when they were
};

// Decodes by the byte-order mark and splits at CR LF, lone CR and lone LF; a last line
// without a line break still counts. Text that its byte-order mark calls UTF-8 or UTF-16
// but that is not is an error: writing it back would replace the damaged bytes for good.
TextLines decodeTextLines(const QByteArray& bytes);
// Every line followed by CR LF, with the byte-order mark of the encoding.
QByteArray encodeTextLines(const QStringList& lines, TextFileEncoding encoding);

// The whole content of a file; LogFileError with the system's reason when it cannot be
// opened or read (a directory of that name, no rights, an I/O error).
QByteArray readWholeFile(const QString& path);
// Replaces a file as one step: the new content goes to a temporary file beside it, which
// then takes the old one's name. A crash or a full disk half-way leaves the old file whole
// instead of a cut-off one. LogFileError when it cannot be written.
void replaceFile(const QString& path, const QByteArray& bytes);

}  // namespace logbook

#pragma once

// The log book's files: "vexo.log" (the grid's own text format), the name of the CSV copy
// written beside an ADIF export, and the plain line files such as "WSJT.log". Values in,
// values out, no widgets; the two file helpers at the end are the only file access.

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "logbook/log_table.h"
#include "platform/durable_file.h"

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

// The header of the file: byte-order mark, "columns,rows" and one "cw c,w" line per column.
// `rowCount` counts the table's first rows only (a file holding part of them); -1: all.
QByteArray serializeLogHeader(const LogTable& table, int rowCount = -1);
// The "c,r,text" lines of one row's non-empty cells, in column order.
QByteArray serializeLogRow(const LogTable& table, int row);
// The whole file: the header, then every row's cell lines in row order, every line ending
// in CR LF. It is the header followed by each row's lines, so a contact added at the end
// can be appended to the file it was loaded from.
QByteArray serializeLogFile(const LogTable& table);

struct LogFileReadResult {
    LogTable table;
    QString error;  // why the file was refused; empty when it was read
    // The file is exactly what serializeLogFile writes for the table.
    bool canonical = false;
    bool ok() const { return error.isEmpty(); }
};

// Reads a log file. A file may repeat a cell, and the later line wins; a width outside the
// column count is left out. A file that does not start with two counts, whose lines cannot
// be read as the writer writes them, or whose cells do not fit its counts (a cell past the
// last counted row or column, or no cell at all in the last counted column), or whose last
// line has no line end (cut off) is refused, so that nobody saves a half-read log book over
// the whole one. Rows may be empty: a contact whose cells were all cleared by hand has no
// line.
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

// The text of a file decoded by its byte-order mark, before it is split into lines (the log
// book's reader; line files are read by decodeTextLines).
struct DecodedText {
    QString text;
    TextFileEncoding encoding = TextFileEncoding::Utf8;
    QString error;
};
DecodedText decodeText(const QByteArray& bytes);

struct TextLines;
TextLines decodeTextLines(const QByteArray& bytes);

// The lines of a line file such as "WSJT.log", held once and as bytes: text strings of a big
// file take three times its size. A file in 8-bit text keeps each line's own bytes, so a line
// goes back into the file as it came; a UTF-16 file's lines are held in UTF-8. Each line read
// from a file keeps its own line end (CR LF, LF or CR); a line added ends in CR LF, as does a
// last line that had none, since a line now follows it.
class FileLines {
public:
    explicit FileLines(TextFileEncoding encoding = TextFileEncoding::Utf8) : m_encoding(encoding) {}

    // The encoding the lines are written in.
    TextFileEncoding encoding() const { return m_encoding; }
    qsizetype size() const { return m_lines.size(); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // A line's text: in a Latin-1 file, a line that is valid UTF-8 reads as UTF-8.
    QString text(qsizetype i) const;
    QStringList texts() const;

    // Adds a line at the end. A Latin-1 file that cannot hold it (a character past U+00FF, or
    // bytes that would read back as UTF-8) becomes UTF-8 first: written as "?", a character
    // would be gone, and the record may be its only copy. Its lines that are valid UTF-8 keep
    // their bytes; only the others are converted, without loss.
    void append(const QString& text);
    FileLines& operator<<(const QString& text) {
        append(text);
        return *this;
    }
    // Every line of `other` added at the end, by its text, as append adds one.
    void append(const FileLines& other);

    // The lines from `from` on, each followed by its line end, in the encoding; with the
    // encoding's byte-order mark first unless `withMark` is false (lines to go at the end of a
    // file).
    QByteArray encoded(qsizetype from = 0, bool withMark = true) const;

private:
    friend TextLines decodeTextLines(const QByteArray& bytes);
    void convertToUtf8();

    void add(QByteArray line, char lineEnd);

    TextFileEncoding m_encoding;
    QByteArrayList m_lines;
    // Per line, its line end: '\n' (LF), '\r' (CR) or 0 (CR LF).
    QByteArray m_lineEnds;
};

struct TextLines {
    FileLines lines;
    QString error;  // why the bytes could not be read; empty when they were
    // The text is empty or ends in a line break: a line added at its end starts a line of its own.
    bool endsWithLineBreak = true;
};

// Decodes by the byte-order mark and splits at CR LF, lone CR and lone LF; a last line
// without a line break still counts. A file without a mark is UTF-8 when every line is valid
// UTF-8, else Latin-1 (each line that is valid UTF-8 still read as UTF-8). An error, the file
// being left as it is: text that its byte-order mark calls UTF-8 or UTF-16 but that is not
// (writing it back would replace the damaged bytes for good), and text whose encoding cannot
// be told for sure: a UTF-32 byte-order mark (FF FE 00 00 is UTF-16's too, before a NUL), or
// NUL bytes in a file without a mark (UTF-16 or UTF-32 without one, which read as 8-bit text
// would be written back with its line ends broken).
TextLines decodeTextLines(const QByteArray& bytes);

// Whether writing `next` over a file that holds `held` loses nothing of it: each of its lines
// is the line `next` has in its place, and a last line without a line break (a file cut short)
// the start of that line. So a file that was only truncated loses nothing, while a line added
// or changed by another program would be lost. Lines are compared as text: a file's line ends
// or encoding are no content. A log book's count and width lines are left out (`logBook`):
// they change with every contact and hold nothing the rows do not.
bool rewriteKeepsEveryLine(const QByteArray& held, const QByteArray& next, bool logBook);

// A digest of a log book file's rows: of its bytes after the count and width lines, which a
// contact's save rewrites in place. extendDigest(rows, digest) is the digest once `rows` are
// appended: so it tells, without keeping the file, whether one holds the rows the program
// last left there.
quint64 logBookRowsDigest(QByteArrayView bytes);
quint64 extendDigest(QByteArrayView bytes, quint64 digest);

// The whole content of a file; LogFileError with the system's reason when it cannot be
// opened or read (a directory of that name, no rights, an I/O error).
QByteArray readWholeFile(const QString& path);
// Replaces a file as one step (platform::replaceFileDurably): a crash or a full disk
// half-way leaves the old file whole instead of a cut-off one. LogFileError with the
// system's reason when it cannot be written. The stamp of the file written.
platform::FileStamp replaceFile(const QString& path, const QByteArray& bytes);
// LogFileError "Cannot write <path>: <reason>" when the write failed; else the stamp of the
// file written.
platform::FileStamp requireWritten(const QString& path, const platform::DiskWrite& written);

}  // namespace logbook

#include "platform/settings_file.h"

#include "platform/regular_file.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace platform {

std::unique_ptr<QSettings> openSettings() {
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("PordanSystems"), QStringLiteral("VEXO"));
#else
    const QString path = settingsFilePath();
    // QSettings opens its file with a plain open(), which a FIFO holds until a writer comes;
    // so whatever is there is looked at first. Without a name it reads nothing.
    QFile file;
    if (const FileOpening opened = openRegularFile(file, path); !opened.ok() && !opened.missing)
        return std::make_unique<QSettings>(QString(), QSettings::IniFormat);
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
#endif
}

QString settingsFilePath() {
#ifdef Q_OS_WIN
    return QSettings(QStringLiteral("PordanSystems"), QStringLiteral("VEXO")).fileName();
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/PordanSystems/VEXO.conf");
#endif
}

SettingsFileBytes readSettingsFile(const QString& path) {
    SettingsFileBytes read;
    QFile file;
    const FileOpening opened = openRegularFile(file, path);
    read.exists = !opened.missing;
    if (opened.missing) return read;
    if (!opened.ok()) {
        read.error = opened.error;
        return read;
    }
    read.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        read.error = file.errorString();
        read.bytes.clear();
    }
    return read;
}

SettingsWriter::SettingsWriter() : m_path(settingsFilePath()), m_stored(openSettings()) {}

SettingsWriter::~SettingsWriter() = default;

void SettingsWriter::beginGroup(const QString& name) { m_groups << name; }

void SettingsWriter::endGroup() {
    if (!m_groups.isEmpty()) m_groups.removeLast();
}

QString SettingsWriter::group() const { return m_groups.join(QLatin1Char('/')); }

void SettingsWriter::setValue(const QString& key, const QVariant& value) {
    const QString path = m_groups.isEmpty() ? key : group() + QLatin1Char('/') + key;
#ifdef Q_OS_WIN
    m_stored->setValue(path, value);
#else
    m_changes.append({path, value});
#endif
}

QString SettingsWriter::fileName() const { return m_path; }

#ifndef Q_OS_WIN
namespace {

// The settings files whose unreadable bytes have been kept under another name in this run.
QHash<QString, QByteArray>& keptUnreadableFiles() {
    static QHash<QString, QByteArray> kept;
    return kept;
}

}  // namespace
#endif

DiskWrite SettingsWriter::save() {
#ifdef Q_OS_WIN
    // The registry is written value by value; there is no file to lose.
    m_stored->sync();
    if (m_stored->status() != QSettings::NoError) return {QStringLiteral("The registry could not be written")};
    return {};
#else
    QMap<QString, QVariant> values;
    const SettingsFileBytes current = readSettingsFile(fileName());
    // Replaced, its values would be gone for good: whatever it is, it is left as it is.
    if (!current.ok())
        return {QStringLiteral("the file there cannot be read (%1), so it is left as it is").arg(current.error)};
    const QByteArray& currentBytes = current.bytes;
    const QString unreadable = unreadableSettingsReason(currentBytes);
    if (unreadable.isEmpty()) {
        for (const QString& key : m_stored->allKeys()) values.insert(key, m_stored->value(key));
    } else if (keptUnreadableFiles().value(fileName()) != currentBytes) {
        // Its values read as junk; replaced, the user's would be gone for good.
        return {QStringLiteral("the file there cannot be read as this program writes it (%1) and no copy of it "
                               "has been kept, so it is left as it is")
                    .arg(unreadable)};
    }
    for (const auto& [key, value] : m_changes) values.insert(key, value);
    QList<std::pair<QString, QVariant>> all;
    all.reserve(values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) all.append({it.key(), it.value()});
    const QString path = fileName();
    QDir().mkpath(QFileInfo(path).path());
    return replaceFileDurably(path, settingsIniText(all), FileAccess::OwnerOnly);
#endif
}

QString SettingsWriter::failureText(const DiskWrite& written) const {
    return QStringLiteral("Settings could not be written to %1: %2").arg(fileName(), written.error);
}

namespace {

bool isHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// A key or section name: letters, digits, "_", "-" and "." as they are, "/" as "\", any
// other character as "%XX" (or "%UXXXX" past Latin-1).
QByteArray escapedKey(const QString& key) {
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                   c == u'-' || c == u'.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += kHex[c / 16];
            out += kHex[c % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
        }
    }
    return out;
}

// One value's text: control characters, quotes and backslashes escaped; the whole quoted
// when it holds ";", "," or "=" or begins or ends with a blank, which the reader would
// otherwise split or trim. The byte forms ("@ByteArray(", "@Variant(") keep every character
// a byte; other text is UTF-8.
void appendEscaped(const QString& text, QByteArray& out) {
    const bool bytes = text.startsWith(QLatin1String("@ByteArray(")) || text.startsWith(QLatin1String("@Variant("));
    const qsizetype start = out.size();
    bool quoted = false;
    bool escapeNextIfDigit = false;
    QStringEncoder utf8(QStringEncoder::Utf8);
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u';' || c == u',' || c == u'=') quoted = true;
        // A hex digit right after "\x.." would be read as part of that escape.
        if (escapeNextIfDigit && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
        case u'\0':
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case u'\a': out += "\\a"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        case u'\v': out += "\\v"; break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c <= 0x1F || (c >= 0x7F && bytes)) {
                out += "\\x" + QByteArray::number(c, 16);
                escapeNextIfDigit = true;
            } else if (bytes || c < 0x80) {
                out += char(c);
            } else {
                out += QByteArray(utf8(QStringView(&qc, 1)));  // a surrogate pair comes out whole at its second half
            }
        }
    }
    if (quoted || (out.size() > start && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// A value as QSettings stores it in text: "@" marks the typed forms, so a text that begins
// with one gets a second; a text with a NUL in it is marked as text.
QString variantText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QString: {
        const QString s = v.toString();
        if (s.contains(QChar::Null)) return QStringLiteral("@String(") + s + QLatin1Char(')');
        return s.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + s : s;
    }
    case QMetaType::QByteArray: {
        const QByteArray a = v.toByteArray();
        return QStringLiteral("@ByteArray(") + QLatin1StringView(a.constData(), a.size()) + QLatin1Char(')');
    }
    case QMetaType::QRect: {
        const QRect r = v.toRect();
        return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    case QMetaType::QSize: {
        const QSize s = v.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = v.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(p.x()).arg(p.y());
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toString();
    default: {
        QByteArray a;
        {
            QDataStream s(&a, QIODevice::WriteOnly);
            s.setVersion(QDataStream::Qt_4_0);
            s << v;
        }
        return QStringLiteral("@Variant(") + QLatin1StringView(a.constData(), a.size()) + QLatin1Char(')');
    }
    }
}

void appendValue(const QVariant& v, QByteArray& out) {
    if (v.typeId() != QMetaType::QStringList) {
        appendEscaped(variantText(v), out);
        return;
    }
    const QStringList list = v.toStringList();
    // An empty list reads back as one: an invalid value gives no list items.
    if (list.isEmpty()) out += "@Invalid()";
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i != 0) out += ", ";
        appendEscaped(variantText(list[i]), out);
    }
}

}  // namespace

QByteArray settingsIniText(const QList<std::pair<QString, QVariant>>& values) {
    // By section, the keys without one first, in the order QSettings itself writes them.
    QMap<QString, QMap<QString, QVariant>> sections;
    for (const auto& [key, value] : values) {
        const qsizetype slash = key.indexOf(QLatin1Char('/'));
        if (slash < 0) sections[QString()].insert(key, value);
        else sections[key.left(slash)].insert(key.mid(slash + 1), value);
    }
    QByteArray out;
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        if (!out.isEmpty()) out += '\n';
        // A group that is really called "General" is told apart from the keys without one.
        out += '[';
        out += section.key().isEmpty()                      ? QByteArray("General")
               : section.key() == QLatin1String("General") ? QByteArray("%General")
                                                             : escapedKey(section.key());
        out += "]\n";
        for (auto it = section->cbegin(); it != section->cend(); ++it) {
            out += escapedKey(it.key());
            out += '=';
            appendValue(it.value(), out);
            out += '\n';
        }
    }
    return out;
}

namespace {

struct ByteOrderMark {
    QByteArrayView bytes;
    const char* encoding;
};
// Longest first: UTF-32's little-endian mark begins with UTF-16's.
const ByteOrderMark kForeignMarks[] = {
    {QByteArrayView("\x00\x00\xFE\xFF", 4), "UTF-32 (big-endian)"},
    {QByteArrayView("\xFF\xFE\x00\x00", 4), "UTF-32 (little-endian)"},
    {QByteArrayView("\x84\x31\x95\x33", 4), "GB 18030"},
    {QByteArrayView("\xDD\x73\x66\x73", 4), "UTF-EBCDIC"},
    {QByteArrayView("\xFE\xFF", 2), "UTF-16 (big-endian)"},
    {QByteArrayView("\xFF\xFE", 2), "UTF-16 (little-endian)"},
    {QByteArrayView("\x2B\x2F\x76", 3), "UTF-7"},
    {QByteArrayView("\xF7\x64\x4C", 3), "UTF-1"},
    {QByteArrayView("\x0E\xFE\xFF", 3), "SCSU"},
    {QByteArrayView("\xFB\xEE\x28", 3), "BOCU-1"},
};

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// What is wrong with a group or key name as it stands in the file; empty when nothing.
QString nameProblem(QByteArrayView name) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(name);
    if (utf8.hasError()) return QStringLiteral("is not UTF-8");
    for (const QChar c : text)
        if (isControl(c.unicode())) return QStringLiteral("holds a control character");
    // The escapes QSettings reads a name's other characters from: "%XX" and "%UXXXX".
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] != '%') continue;
        const bool wide = i + 1 < name.size() && name[i + 1] == 'U';
        const qsizetype digits = wide ? 4 : 2;
        const qsizetype from = i + (wide ? 2 : 1);
        if (from + digits > name.size()) continue;
        char32_t code = 0;
        bool hex = true;
        for (qsizetype d = 0; d < digits && hex; ++d) {
            const int v = hexValue(name[from + d]);
            hex = v >= 0;
            code = code * 16 + char32_t(std::max(v, 0));
        }
        if (hex && isControl(code)) return QStringLiteral("holds an escaped control character");
    }
    return {};
}

}  // namespace

QString unreadableSettingsReason(const QByteArray& bytes) {
    for (const ByteOrderMark& mark : kForeignMarks)
        if (QByteArrayView(bytes).startsWith(mark.bytes))
            return QStringLiteral("it begins with the byte-order mark of %1").arg(QLatin1String(mark.encoding));
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        return QStringLiteral("it holds a NUL byte (byte %1)").arg(nul + 1);
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF")) rest = rest.sliced(3);  // UTF-8's own mark is read as written
    int lineNumber = 0;
    while (!rest.isEmpty()) {
        ++lineNumber;
        // A line ends at LF, CR or CR LF, as QSettings reads it.
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r') ++end;
        QByteArrayView line = rest.first(end);
        qsizetype next = end;
        if (next < rest.size() && rest[next] == '\r') ++next;
        if (next < rest.size() && rest[next] == '\n') ++next;
        rest = rest.sliced(next);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        QString problem;
        const char* what = "key";
        if (line.startsWith('[')) {
            what = "group";
            const qsizetype close = line.indexOf(']');
            problem = nameProblem(line.sliced(1, (close < 0 ? line.size() : close) - 1));
        } else {
            const qsizetype equals = line.indexOf('=');
            problem = nameProblem((equals < 0 ? line : line.first(equals)).trimmed());
            // QSettings reads a value's other bytes as UTF-8 and drops what is not: a name
            // typed in Latin-1 would lose its accented letters at the next save.
            if (problem.isEmpty() && equals >= 0) {
                QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                [[maybe_unused]] const QString value = utf8(line.sliced(equals + 1));
                if (utf8.hasError()) return QStringLiteral("the value on line %1 is not UTF-8").arg(lineNumber);
            }
        }
        if (!problem.isEmpty())
            return QStringLiteral("the %1 name on line %2 %3").arg(QLatin1String(what)).arg(lineNumber).arg(problem);
    }
    return {};
}

KeptSettingsCopy keepUnreadableSettingsFile(const QString& path, const QByteArray& bytes, const QDateTime& utc) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    Q_UNUSED(bytes);
    Q_UNUSED(utc);
    return {QString(), QStringLiteral("the settings are in the registry")};
#else
    // Owner-only: it may hold the QRZ log-in.
    const KeptCopy kept = keepCopyBeside(path, QStringLiteral(".unreadable-"), bytes, utc, FileAccess::OwnerOnly);
    if (kept.ok()) keptUnreadableFiles().insert(path, bytes);
    return {kept.path, kept.error};
#endif
}

std::optional<int> settingInt(const QVariant& v) {
    if (!v.isValid()) return std::nullopt;
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::LongLong)
        return v.toInt();
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(i) : std::nullopt;
}

QString settingText(const QVariant& v) {
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

std::optional<bool> settingBool(const QVariant& v) {
    if (!v.isValid()) return std::nullopt;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true")) return true;
    if (s == QLatin1String("false")) return false;
    bool ok = false;
    const int i = s.toInt(&ok);
    return ok ? std::optional<bool>(i != 0) : std::nullopt;
}

}  // namespace platform

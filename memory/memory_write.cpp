#include "memory/memory_write.h"

#include "memory/memory_channels.h"

namespace memory {

namespace {

constexpr int kTagLength = 12;

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isAsciiLetter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}
bool allDigits(QStringView s) {
    for (QChar c : s)
        if (!isAsciiDigit(c)) return false;
    return true;
}

bool isFrequency(const QString& s) { return s.size() == 9 && allDigits(s); }
bool isClarifier(const QString& s) {
    return s.size() == 5 && (s[0] == QLatin1Char('+') || s[0] == QLatin1Char('-')) && allDigits(QStringView(s).mid(1));
}
bool isDigit(const QString& s) { return s.size() == 1 && isAsciiDigit(s[0]); }
// The mode digits the editor writes: "1".."E", upper case as the radio takes them.
bool isHexDigit(const QString& s) {
    return s.size() == 1 && (isAsciiDigit(s[0]) || (s[0] >= QLatin1Char('A') && s[0] <= QLatin1Char('F')));
}
// Printable ASCII without ";": anything else would end the command or garble the record.
bool isTag(const QString& s) {
    if (s.size() > kTagLength) return false;
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || c == QLatin1Char(';')) return false;
    return true;
}

struct ColumnRule {
    int column;
    bool (*fits)(const QString&);
};

// The cells a layout's write carries, in column order.
constexpr ColumnRule kRecordRules[] = {{0, isMemoryChannelCode}, {1, isFrequency}, {2, isClarifier}, {3, isDigit},
                                       {4, isDigit},       {5, isHexDigit},  {7, isDigit},     {8, isDigit}};

int firstFault(const QStringList& cells, MemoryRecordLayout layout) {
    for (const ColumnRule& r : kRecordRules) {
        if (r.column >= cells.size() || !r.fits(cells[r.column])) return r.column;
        // Column 6 follows the mode on the models that send the row's own memory character.
        if (r.column == 5 && layout == MemoryRecordLayout::NineDigitsTagged && (cells.size() <= 6 || !isDigit(cells[6])))
            return 6;
    }
    // The 8-digit radios take the frequency without its first digit: a channel at 100 MHz
    // or above would be written to another frequency.
    if (layout == MemoryRecordLayout::EightDigits && cells[1][0] != QLatin1Char('0')) return 1;
    if (layout != MemoryRecordLayout::EightDigits && (cells.size() <= 9 || !isTag(cells[9]))) return 9;
    return -1;
}

}  // namespace

MemoryRowWrite buildMemoryRowWrite(int modelId, int row, QStringList cells) {
    MemoryRowWrite w;
    const QString code = memoryChannelCode(modelId, row);
    const QString named = cells.value(0);
    if (cells.isEmpty()) cells << code;
    else cells[0] = code;
    const MemoryWriteText write = buildMemoryWriteText(modelId, cells);
    if (!write.ok()) {
        w.warnings << QStringLiteral("Memory row %1 not written: column %2 (%3) does not fit the radio's record")
                          .arg(row)
                          .arg(write.faultColumn)
                          .arg(memoryGridHeaders().value(write.faultColumn, QString::number(write.faultColumn)));
        return w;
    }
    if (named != code) {
        w.warnings << QStringLiteral("Memory row %1: CH \"%2\" is not this radio's channel %3; written to %3")
                          .arg(row)
                          .arg(named, code);
    }
    w.cells = cells;
    w.select = QStringLiteral("MC") + code + QLatin1Char(';');
    w.text = write.text;
    return w;
}

QString editorMemoryCharacter(int modelId) {
    return memoryModel(modelId).layout == MemoryRecordLayout::NineDigitsUntagged ? QStringLiteral("1") : QStringLiteral("0");
}

bool isMemoryChannelCode(const QString& s) {
    if (s.size() != 3) return false;
    for (QChar c : s)
        if (!isAsciiDigit(c) && !isAsciiLetter(c)) return false;
    return true;
}

QString paddedMemoryTag(const QString& tag) { return tag.size() < kTagLength ? tag.leftJustified(kTagLength) : tag; }

MemoryWriteText buildMemoryWriteText(int modelId, const QStringList& cells) {
    const MemoryRecordLayout layout = memoryModel(modelId).layout;
    if (const int fault = firstFault(cells, layout); fault >= 0) return {QString(), fault};
    const QString& code = cells[0];
    // The fields after the frequency up to the mode, as every layout carries them.
    const QString clarifierToMode = cells[2] + cells[3] + cells[4] + cells[5];
    const QString toneAndShift = cells[7] + QStringLiteral("00") + cells[8];
    switch (layout) {
    case MemoryRecordLayout::EightDigits:
        return {QStringLiteral("MW") + code + cells[1].mid(1) + clarifierToMode + QLatin1Char('0') + toneAndShift +
                    QLatin1Char(';'),
                -1};
    case MemoryRecordLayout::NineDigitsUntagged:
        // The record and the tag are two commands; the radio takes both in one text.
        return {QStringLiteral("MW") + code + cells[1] + clarifierToMode + QLatin1Char('1') + toneAndShift +
                    QStringLiteral(";MT") + code + QLatin1Char('1') + paddedMemoryTag(cells[9]) + QLatin1Char(';'),
                -1};
    case MemoryRecordLayout::NineDigitsTagged:
        break;
    }
    return {QStringLiteral("MT") + code + cells[1] + clarifierToMode + cells[6] + toneAndShift + QLatin1Char('0') +
                paddedMemoryTag(cells[9]) + QLatin1Char(';'),
            -1};
}

}  // namespace memory

#include "logbook/adif.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace logbook {

namespace {

// The bands of ADIF 3.1 in their own spelling; the enumeration is case-insensitive, so the
// log book's "20M" and WSJT-X's "20m" both name the band 20m.
constexpr std::array<std::string_view, 33> kBands = {
    "2190m", "630m", "560m", "160m", "80m",  "60m",  "40m",  "30m",    "20m",  "17m",   "15m",
    "12m",   "10m",  "8m",   "6m",   "5m",   "4m",   "2m",   "1.25m",  "70cm", "33cm",  "23cm",
    "13cm",  "9cm",  "6cm",  "3cm",  "1.25cm", "6mm", "4mm", "2.5mm", "2mm",  "1mm",   "submm"};

struct AdifMode {
    std::string_view name;
    // The mode's submodes, separated by "|" (some hold blanks: "JT9E FAST", "VARA HF").
    std::string_view submodes;
};

// The modes of ADIF 3.1 that may be exported, each with its submodes. The import-only modes
// are not here: ADIF 3.1 files each of them as a submode (C4FM of DIGITALVOICE, PSK31 of
// PSK), and it is written as its mode and submode.
constexpr AdifMode kModes[] = {
    {"AM", ""},
    {"ARDOP", ""},
    {"ATV", ""},
    {"CHIP", "CHIP64|CHIP128"},
    {"CLO", ""},
    {"CONTESTI", ""},
    {"CW", "PCW"},
    {"DIGITALVOICE", "C4FM|DMR|DSTAR|FREEDV|M17"},
    {"DOMINO", "DOM-M|DOM4|DOM5|DOM8|DOM11|DOM16|DOM22|DOM44|DOM88|DOMINOEX|DOMINOF"},
    {"DYNAMIC", "VARA HF|VARA SATELLITE|VARA FM 1200|VARA FM 9600"},
    {"FAX", ""},
    {"FM", ""},
    {"FSK", "SCAMP_FAST|SCAMP_SLOW|SCAMP_VSLOW"},
    {"FSK441", ""},
    {"FT8", ""},
    {"HELL", "FMHELL|FSKH105|FSKH245|FSKHELL|HELL80|HELLX5|HELLX9|HFSK|PSKHELL|SLOWHELL"},
    {"ISCAT", "ISCAT-A|ISCAT-B"},
    {"JT4", "JT4A|JT4B|JT4C|JT4D|JT4E|JT4F|JT4G"},
    {"JT44", ""},
    {"JT65", "JT65A|JT65B|JT65B2|JT65C|JT65C2"},
    {"JT6M", ""},
    {"JT9", "JT9-1|JT9-2|JT9-5|JT9-10|JT9-30|JT9A|JT9B|JT9C|JT9D|JT9E|JT9E FAST|JT9F|JT9F FAST|"
            "JT9G|JT9G FAST|JT9H|JT9H FAST"},
    {"MFSK", "FSQCALL|FST4|FST4W|FT4|JS8|JTMS|MFSK4|MFSK8|MFSK11|MFSK16|MFSK22|MFSK31|MFSK32|"
             "MFSK64|MFSK64L|MFSK128|MFSK128L|Q65"},
    {"MSK144", ""},
    {"MT63", ""},
    {"MTONE", "SCAMP_OO|SCAMP_OO_SLW"},
    {"OLIVIA", "OLIVIA 4/125|OLIVIA 4/250|OLIVIA 8/250|OLIVIA 8/500|OLIVIA 16/500|"
               "OLIVIA 16/1000|OLIVIA 32/1000"},
    {"OPERA", "OPERA-BEACON|OPERA-QSO"},
    {"PAC", "PAC2|PAC3|PAC4"},
    {"PAX", "PAX2"},
    {"PKT", ""},
    {"PSK", "8PSK125|8PSK125F|8PSK125FL|8PSK250|8PSK250F|8PSK250FL|8PSK500|8PSK500F|8PSK1000|"
            "8PSK1000F|8PSK1200F|FSK31|PSK10|PSK31|PSK63|PSK63F|PSK63RC4|PSK63RC5|PSK63RC10|"
            "PSK63RC20|PSK63RC32|PSK125|PSK125C12|PSK125R|PSK125RC10|PSK125RC12|PSK125RC16|"
            "PSK125RC4|PSK125RC5|PSK250|PSK250C6|PSK250R|PSK250RC2|PSK250RC3|PSK250RC5|"
            "PSK250RC6|PSK250RC7|PSK500|PSK500C2|PSK500C4|PSK500R|PSK500RC2|PSK500RC3|"
            "PSK500RC4|PSK800C2|PSK800RC2|PSK1000|PSK1000C2|PSK1000R|PSK1000RC2|PSKAM10|"
            "PSKAM31|PSKAM50|PSKFEC31|QPSK31|QPSK63|QPSK125|QPSK250|QPSK500|SIM31"},
    {"PSK2K", ""},
    {"Q15", ""},
    {"QRA64", "QRA64A|QRA64B|QRA64C|QRA64D|QRA64E"},
    {"ROS", "ROS-EME|ROS-HF|ROS-MF"},
    {"RTTY", "ASCI"},
    {"RTTYM", ""},
    {"SSB", "LSB|USB"},
    {"SSTV", ""},
    {"T10", ""},
    {"THOR", "THOR-M|THOR4|THOR5|THOR8|THOR11|THOR16|THOR22|THOR25X4|THOR50X1|THOR50X2|THOR100"},
    {"THRB", "THRBX|THRBX1|THRBX2|THRBX4|THROB1|THROB2|THROB4"},
    {"TOR", "AMTORFEC|GTOR|NAVTEX|SITORB"},
    {"V4", ""},
    {"VOI", ""},
    {"WINMOR", ""},
    {"WSPR", ""},
};

bool sameIgnoringCase(QByteArrayView a, std::string_view b) {
    return a.size() == qsizetype(b.size()) &&
           a.compare(QByteArrayView(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
}

QByteArray bytes(std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

const AdifMode* findMode(QByteArrayView value) {
    for (const AdifMode& mode : kModes)
        if (sameIgnoringCase(value, mode.name)) return &mode;
    return nullptr;
}

// The submode's ADIF spelling when it belongs to the mode.
std::optional<std::string_view> findSubmode(const AdifMode& mode, QByteArrayView value) {
    std::string_view rest = mode.submodes;
    while (!rest.empty()) {
        const auto bar = rest.find('|');
        const std::string_view sub = rest.substr(0, bar);
        if (sameIgnoringCase(value, sub)) return sub;
        if (bar == std::string_view::npos) break;
        rest = rest.substr(bar + 1);
    }
    return std::nullopt;
}

bool allDigits(QByteArrayView text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

int twoDigits(QByteArrayView text, qsizetype at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

bool inRange(char c, char low, char high) {
    const char upper = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    return upper >= low && upper <= high;
}

// Collects the fields of one record and counts the values that were left out and the
// characters written as "?".
class RecordBuilder {
public:
    // A cell's or edit's text as the file writes it.
    QByteArray text(const QString& value) { return ToAdifText(value, &m_questionMarks); }
    void add(const char* tag, const QByteArray& value) { m_line += FormatAdifField(tag, value); }
    // A value that must fit a type: written as checked, or left out and counted.
    void addChecked(const char* tag, const QByteArray& value, bool fits) {
        if (value.isEmpty()) return;
        if (fits)
            add(tag, value);
        else
            ++m_leftOut;
    }
    void leftOut() { ++m_leftOut; }
    AdifRecord finish() {
        m_line += "<EOR>";
        return {m_line, m_leftOut, m_questionMarks};
    }

private:
    QByteArray m_line;
    int m_leftOut = 0;
    int m_questionMarks = 0;
};

// MODE and SUBMODE together: the submode must belong to the mode. A mode that ADIF files
// as a submode (C4FM, DSTAR, PSK31: import-only as modes) is written as its mode with that
// submode.
void addModeAndSubmode(RecordBuilder& record, const QByteArray& modeCell, const QByteArray& subCell) {
    if (modeCell.isEmpty()) {
        if (!subCell.isEmpty()) record.leftOut();  // a submode of no mode
        return;
    }
    if (const AdifMode* mode = findMode(modeCell)) {
        record.add("MODE", bytes(mode->name));
        if (subCell.isEmpty()) return;
        if (const auto sub = findSubmode(*mode, subCell))
            record.add("SUBMODE", bytes(*sub));
        else
            record.leftOut();
        return;
    }
    for (const AdifMode& mode : kModes) {
        if (const auto sub = findSubmode(mode, modeCell)) {
            record.add("MODE", bytes(mode.name));
            record.add("SUBMODE", bytes(*sub));
            if (!subCell.isEmpty() && !sameIgnoringCase(subCell, *sub)) record.leftOut();
            return;
        }
    }
    record.leftOut();  // "UNK", "DATA FM": no mode
    if (!subCell.isEmpty()) record.leftOut();
}

// The log book keeps power as watts followed by "W" ("100W"); TX_PWR is a Number of watts.
QByteArray txPower(const QByteArray& cell) {
    QByteArray value = cell.trimmed();
    if (value.endsWith('W') || value.endsWith('w')) value = value.chopped(1).trimmed();
    if (value.startsWith('-')) return {};  // no power is below zero
    return IsAdifNumber(value) ? value : QByteArray();
}

QByteArray twoDigitText(int value) {
    return QByteArray::number(value / 10) + QByteArray::number(value % 10);
}

QByteArray dateText(const QDate& date) {
    return QByteArray::number(date.year()).rightJustified(4, '0') + twoDigitText(date.month()) +
           twoDigitText(date.day());
}

}  // namespace

QByteArray ToAdifText(const QString& text, int* questionMarks) {
    QByteArray out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c >= 32 && c <= 126) {
            out.append(char(c));
        } else if (c < 32 || c == 127 || (c >= 0x80 && c < 0xA0)) {
            out.append(' ');
        } else {
            out.append('?');
            if (questionMarks) ++*questionMarks;
        }
    }
    return out;
}

QByteArray FormatAdifField(const QByteArray& tag, const QByteArray& value) {
    if (value.isEmpty()) return {};
    return '<' + tag + ':' + QByteArray::number(value.size()) + '>' + value + ' ';
}

QList<QByteArray> WriteAdifHeader(const QString& productVersion, const QDateTime& createdUtc) {
    const QDateTime utc = createdUtc.toUTC();
    const QTime time = utc.time();
    const QByteArray timestamp = dateText(utc.date()) + ' ' + twoDigitText(time.hour()) +
                                 twoDigitText(time.minute()) + twoDigitText(time.second());
    return {QByteArray("Pordan Systems - VEXO Logger"), FormatAdifField("ADIF_VER", kAdifVersion),
            FormatAdifField("PROGRAMID", "VEXO"),
            FormatAdifField("PROGRAMVERSION", ToAdifText(productVersion)),
            FormatAdifField("CREATED_TIMESTAMP", timestamp), QByteArray("<EOH>")};
}

AdifRecord BuildAdifRecord(const QStringList& cells, const AdifStation& station) {
    RecordBuilder record;
    auto cell = [&](ContactColumn column) {
        return column < cells.size() ? record.text(cells.at(column)) : QByteArray();
    };
    record.add("CALL", cell(ColDxCall));
    const QByteArray dxGrid = cell(ColDxGrid);
    record.addChecked("GRIDSQUARE", dxGrid, IsAdifGridSquare(dxGrid));
    addModeAndSubmode(record, cell(ColMode), cell(ColSubMode));
    record.add("RST_SENT", cell(ColSent));
    record.add("RST_RCVD", cell(ColRcvd));
    const QByteArray date = cell(ColDate), time = cell(ColTime);
    record.addChecked("QSO_DATE", date, IsAdifDate(date));
    record.addChecked("TIME_ON", time, IsAdifTime(time));
    const QByteArray dateEnd = cell(ColDateEnd), timeEnd = cell(ColTimeEnd);
    record.addChecked("QSO_DATE_OFF", dateEnd, IsAdifDate(dateEnd));
    record.addChecked("TIME_OFF", timeEnd, IsAdifTime(timeEnd));
    const QByteArray bandCell = cell(ColBand), band = AdifBand(bandCell);
    if (!band.isEmpty())
        record.add("BAND", band);
    else if (!bandCell.isEmpty())
        record.leftOut();
    const QByteArray frequency = cell(ColFrequency);
    record.addChecked("FREQ", frequency, IsAdifNumber(frequency));
    record.add("STATION_CALLSIGN", cell(ColMyCall));
    record.add("OPERATOR", record.text(station.operatorCall));
    const QByteArray myGrid = cell(ColMyGrid);
    record.addChecked("MY_GRIDSQUARE", myGrid, IsAdifGridSquare(myGrid));
    const QByteArray powerCell = cell(ColTxPwr), power = txPower(powerCell);
    record.addChecked("TX_PWR", power.isEmpty() ? powerCell : power, !power.isEmpty());
    record.add("COMMENT", cell(ColComments));
    record.add("MY_STATE", record.text(station.state));
    record.add("MY_RIG", record.text(station.rig));
    record.add("MY_ANTENNA", record.text(station.antenna));
    record.add("MY_CNTY", record.text(station.county));
    if (station.potaActive) {
        record.add("SIG", "POTA");
        record.add("SIG_INFO", cell(ColDxPark));
        record.add("MY_SIG", "POTA");
        record.add("MY_SIG_INFO", record.text(station.parkNumber));
    }
    return record.finish();
}

AdifText BuildAdifText(const QList<QStringList>& rows, const AdifStation& station,
                       const QString& productVersion, const QDateTime& createdUtc) {
    AdifText text;
    for (const QByteArray& line : WriteAdifHeader(productVersion, createdUtc))
        text.bytes += line + "\r\n";
    for (const QStringList& row : rows) {
        if (row.isEmpty() || row.at(ColDate).isEmpty()) {
            // The export empties the log book after it, so the warning must say where such a
            // contact is kept; the empty entry row is no contact.
            if (std::any_of(row.begin(), row.end(), [](const QString& cell) { return !cell.isEmpty(); }))
                ++text.undated;
            continue;
        }
        const AdifRecord record = BuildAdifRecord(row, station);
        text.bytes += record.line + "\r\n";
        text.leftOut += record.leftOut;
        text.questionMarks += record.questionMarks;
        ++text.records;
    }
    return text;
}

QString AdifExportWarning(const AdifText& text) {
    QStringList changes;
    if (text.undated > 0)
        changes << QStringLiteral("%1 contacts without a date were not exported").arg(text.undated);
    if (text.leftOut > 0)
        changes << QStringLiteral("%1 values that do not fit their ADIF field were left out").arg(text.leftOut);
    if (text.questionMarks > 0)
        changes << QStringLiteral("%1 characters outside ASCII were written as \"?\"").arg(text.questionMarks);
    if (changes.isEmpty()) return {};
    const QString last = changes.takeLast();
    const QString said = changes.isEmpty() ? last : changes.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    // A contact left out whole goes with the emptied log book: only the two copies hold it.
    return QStringLiteral("ADIF export: ") + said +
           (text.undated > 0 ? QStringLiteral("; the CSV copy and the backup of vexo.log keep them")
                             : QStringLiteral("; the CSV copy keeps them"));
}

QString ProposedAdifFileName(const QString& stationCall, const AdifStation& station,
                             const QDate& utcDate) {
    const QString date = QString::fromLatin1(dateText(utcDate));
    QString name = station.potaActive
                       ? stationCall + QLatin1Char('@') + station.parkNumber + QLatin1Char('-') + date
                       : stationCall + QLatin1String(" - ") + date;
    // Windows refuses these in a name, Linux the "/"; a call sign like K1ABC/P would
    // otherwise name a folder that does not exist.
    for (QChar& c : name) {
        if (c.unicode() < 32 || QStringView(u"<>:\"/\\|?*").contains(c)) c = QLatin1Char('_');
    }
    return name + QLatin1String(".adi");
}

bool IsAdifDate(QByteArrayView value) {
    if (value.size() != 8 || !allDigits(value)) return false;
    const int year = twoDigits(value, 0) * 100 + twoDigits(value, 2);
    return year >= 1930 && QDate::isValid(year, twoDigits(value, 4), twoDigits(value, 6));
}

bool IsAdifTime(QByteArrayView value) {
    if ((value.size() != 6 && value.size() != 4) || !allDigits(value)) return false;
    return twoDigits(value, 0) < 24 && twoDigits(value, 2) < 60 &&
           (value.size() == 4 || twoDigits(value, 4) < 60);
}

bool IsAdifNumber(QByteArrayView value) {
    if (value.startsWith('-')) value = value.sliced(1);
    int digits = 0, points = 0;
    for (const char c : value) {
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

bool IsAdifGridSquare(QByteArrayView value) {
    const qsizetype n = value.size();
    if (n != 2 && n != 4 && n != 6 && n != 8) return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = value[i];
        const bool ok = i < 2   ? inRange(c, 'A', 'R')
                        : i < 4 ? (c >= '0' && c <= '9')
                        : i < 6 ? inRange(c, 'A', 'X')
                                : (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

QByteArray AdifBand(QByteArrayView value) {
    for (const std::string_view band : kBands)
        if (sameIgnoringCase(value, band)) return bytes(band);
    return {};
}

}  // namespace logbook

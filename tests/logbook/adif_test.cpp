/*
 * Tests the ADIF export of log grid rows plus station data, and the strict checker used to judge
 * it. BuildAdifText writes a fixed header and one record per row with a date. It counts records,
 * values left out because they do not fit their ADIF type, and characters outside ASCII written as
 * "?". BuildAdifRecord does the same for one row, and AdifExportWarning turns the counts into a
 * message. Every expected output also passes through adifcheck::CheckAdif, which must find
 * nothing, and the last test feeds CheckAdif records it has to refuse.
 */
#include "logbook/adif.h"
#include "support/adif_check.h"

#include <gtest/gtest.h>

using namespace logbook;

namespace {

// A fixed creation time and version make the header bytes reproducible; the timestamp appears in
// kHeader as date, blank, time.
const QDateTime kCreated(QDate(2026, 12, 12), QTime(17, 5, 9), Qt::UTC);
const QString kVersion = QStringLiteral("1.2.3.4");

// Station values common to every export case; only potaActive varies, and the park number appears
// as MY_SIG_INFO only when it is set.
AdifStation station(bool pota) {
    AdifStation s;
    s.operatorCall = QStringLiteral("K1ABC");
    s.state = QStringLiteral("MA");
    s.rig = QStringLiteral("FTDX10");
    s.antenna = QStringLiteral("EFHW");
    s.county = QStringLiteral("MA,Middlesex");
    s.potaActive = pota;
    s.parkNumber = QStringLiteral("K-1234");
    return s;
}

// Builds a row from UTF-8 literals; a row may have fewer cells than the 17 of a full row, which
// the short-row test relies on.
QStringList row(std::initializer_list<const char*> cells) {
    QStringList out;
    for (const char* c : cells) out << QString::fromUtf8(c);
    return out;
}

// A contact as Auto Log writes it, one from WSJT-X in its own spellings, one without a
// date (not exported), and one whose mode, band and grid need mending.
QList<QStringList> sampleLog() {
    // Only the first, second and fourth rows become records; the third has an empty date and the
    // fifth is empty throughout. The fourth keeps its record but loses its grid, FN2O, whose
    // fourth character is a letter where a digit belongs.
    return {
        row({"20261212", "143005", "W1AW", "FN31", "SSB", "USB", "20M", "14.074000", "59", "57",
             "K1ABC", "FN42", "100W", "Nice QSO, thanks", "K-0001", "20261212", "143210"}),
        row({"20261212", "150000", "JA1XYZ", "PM95", "FT8", "", "20m", "14.074", "-10", "+05",
             "K1ABC", "FN42", "50", "", "", "20261212", "150100"}),
        row({"", "151000", "N0CALL", "", "CW", "", "40M", "7.030000", "599", "599", "K1ABC",
             "FN42", "100W", "", "", "", ""}),
        row({"20261212", "160000", "KD2ABC", "FN2O", "C4FM", "", "70CM", "440.500000", "", "",
             "K1ABC", "FN42", "5W", "", "", "20261212", "160500"}),
        QStringList(17),  // the empty entry row
    };
}

// Free text comes before the first tag. Each field ends in a blank and each line in CR LF. Every
// length counts value bytes, for example 7 for the version.
const QByteArray kHeader =
    "Pordan Systems - VEXO Logger\r\n"
    "<ADIF_VER:5>3.1.5 \r\n"
    "<PROGRAMID:4>VEXO \r\n"
    "<PROGRAMVERSION:7>1.2.3.4 \r\n"
    "<CREATED_TIMESTAMP:15>20261212 170509 \r\n"
    "<EOH>\r\n";

// Header and one record, for checking a single record.
QByteArray withHeader(const QByteArray& record) { return kHeader + record + "\r\n"; }

}  // namespace

TEST(AdifExport, WholeTextWithoutPota) {
    const AdifText text = BuildAdifText(sampleLog(), station(false), kVersion, kCreated);
    // "100W" becomes TX_PWR 100, and "20M" and "70CM" become lower case. C4FM is written as MODE
    // DIGITALVOICE with SUBMODE C4FM. Empty cells write no field, so the second record has no
    // SUBMODE or COMMENT.
    const QByteArray expected = kHeader +
        "<CALL:4>W1AW <GRIDSQUARE:4>FN31 <MODE:3>SSB <SUBMODE:3>USB <RST_SENT:2>59 <RST_RCVD:2>57 "
        "<QSO_DATE:8>20261212 <TIME_ON:6>143005 <QSO_DATE_OFF:8>20261212 <TIME_OFF:6>143210 "
        "<BAND:3>20m <FREQ:9>14.074000 <STATION_CALLSIGN:5>K1ABC <OPERATOR:5>K1ABC "
        "<MY_GRIDSQUARE:4>FN42 <TX_PWR:3>100 <COMMENT:16>Nice QSO, thanks <MY_STATE:2>MA "
        "<MY_RIG:6>FTDX10 <MY_ANTENNA:4>EFHW <MY_CNTY:12>MA,Middlesex <EOR>\r\n"
        "<CALL:6>JA1XYZ <GRIDSQUARE:4>PM95 <MODE:3>FT8 <RST_SENT:3>-10 <RST_RCVD:3>+05 "
        "<QSO_DATE:8>20261212 <TIME_ON:6>150000 <QSO_DATE_OFF:8>20261212 <TIME_OFF:6>150100 "
        "<BAND:3>20m <FREQ:6>14.074 <STATION_CALLSIGN:5>K1ABC <OPERATOR:5>K1ABC "
        "<MY_GRIDSQUARE:4>FN42 <TX_PWR:2>50 <MY_STATE:2>MA <MY_RIG:6>FTDX10 <MY_ANTENNA:4>EFHW "
        "<MY_CNTY:12>MA,Middlesex <EOR>\r\n"
        "<CALL:6>KD2ABC <MODE:12>DIGITALVOICE <SUBMODE:4>C4FM <QSO_DATE:8>20261212 "
        "<TIME_ON:6>160000 <QSO_DATE_OFF:8>20261212 <TIME_OFF:6>160500 <BAND:4>70cm "
        "<FREQ:10>440.500000 <STATION_CALLSIGN:5>K1ABC <OPERATOR:5>K1ABC <MY_GRIDSQUARE:4>FN42 "
        "<TX_PWR:1>5 <MY_STATE:2>MA <MY_RIG:6>FTDX10 <MY_ANTENNA:4>EFHW <MY_CNTY:12>MA,Middlesex "
        "<EOR>\r\n";
    EXPECT_EQ(text.bytes, expected);
    // Three records out of five rows; the FN2O grid is the only value left out.
    EXPECT_EQ(text.records, 3) << "the row without a date and the entry row are not exported";
    EXPECT_EQ(text.leftOut, 1) << "the grid FN2O";
    EXPECT_EQ(text.questionMarks, 0);
    EXPECT_EQ(adifcheck::CheckAdif(text.bytes), QStringList());
}

TEST(AdifExport, WholeTextWithPota) {
    QList<QStringList> log = sampleLog();
    // Removing two rows from index 2 drops the dateless row and the fourth row; the empty entry
    // row remains and must still export nothing.
    log.remove(2, 2);  // the first two contacts: one with a DX park, one without
    const AdifText text = BuildAdifText(log, station(true), kVersion, kCreated);
    // With POTA on, every record gets SIG and MY_SIG set to POTA and MY_SIG_INFO with the
    // station's park. SIG_INFO comes only from a filled park cell, so the second record has SIG
    // without it.
    const QByteArray expected = kHeader +
        "<CALL:4>W1AW <GRIDSQUARE:4>FN31 <MODE:3>SSB <SUBMODE:3>USB <RST_SENT:2>59 <RST_RCVD:2>57 "
        "<QSO_DATE:8>20261212 <TIME_ON:6>143005 <QSO_DATE_OFF:8>20261212 <TIME_OFF:6>143210 "
        "<BAND:3>20m <FREQ:9>14.074000 <STATION_CALLSIGN:5>K1ABC <OPERATOR:5>K1ABC "
        "<MY_GRIDSQUARE:4>FN42 <TX_PWR:3>100 <COMMENT:16>Nice QSO, thanks <MY_STATE:2>MA "
        "<MY_RIG:6>FTDX10 <MY_ANTENNA:4>EFHW <MY_CNTY:12>MA,Middlesex <SIG:4>POTA "
        "<SIG_INFO:6>K-0001 <MY_SIG:4>POTA <MY_SIG_INFO:6>K-1234 <EOR>\r\n"
        "<CALL:6>JA1XYZ <GRIDSQUARE:4>PM95 <MODE:3>FT8 <RST_SENT:3>-10 <RST_RCVD:3>+05 "
        "<QSO_DATE:8>20261212 <TIME_ON:6>150000 <QSO_DATE_OFF:8>20261212 <TIME_OFF:6>150100 "
        "<BAND:3>20m <FREQ:6>14.074 <STATION_CALLSIGN:5>K1ABC <OPERATOR:5>K1ABC "
        "<MY_GRIDSQUARE:4>FN42 <TX_PWR:2>50 <MY_STATE:2>MA <MY_RIG:6>FTDX10 <MY_ANTENNA:4>EFHW "
        "<MY_CNTY:12>MA,Middlesex <SIG:4>POTA <MY_SIG:4>POTA <MY_SIG_INFO:6>K-1234 <EOR>\r\n";
    EXPECT_EQ(text.bytes, expected);
    EXPECT_EQ(text.leftOut, 0);
    EXPECT_EQ(adifcheck::CheckAdif(text.bytes), QStringList());

    AdifStation noPark = station(true);
    noPark.parkNumber.clear();
    // With the park number cleared, MY_SIG_INFO is left out while SIG and MY_SIG remain.
    const AdifRecord record = BuildAdifRecord(log.at(1), noPark);
    EXPECT_TRUE(record.line.endsWith("<SIG:4>POTA <MY_SIG:4>POTA <EOR>")) << record.line.constData();
}

TEST(AdifExport, LogWithoutDatedRowsGivesTheHeaderAlone) {
    // An empty log, the lone entry row, a row whose date cell is empty and a row without cells all
    // yield exactly the header and no records.
    const QList<QStringList> logs[] = {
        {},
        {QStringList(17)},
        {row({"", "143005", "W1AW", "FN31", "SSB", "USB", "20M"}), QStringList(17)},
        {QStringList()},  // a row the grid reports without cells
    };
    for (const QList<QStringList>& log : logs) {
        const AdifText text = BuildAdifText(log, station(true), kVersion, kCreated);
        EXPECT_EQ(text.bytes, kHeader);
        EXPECT_EQ(text.records, 0);
        EXPECT_EQ(adifcheck::CheckAdif(text.bytes), QStringList());
    }
}

TEST(AdifExport, ShortRowsReadMissingColumnsAsEmpty) {
    QStringList full = sampleLog().at(0);
    full[ColTimeEnd].clear();
    const QStringList sixteen = sampleLog().at(0).mid(0, 16);
    // Cutting the row to 16 cells must give the same line as clearing the 17th, so a missing
    // column reads as empty and writes no field.
    EXPECT_EQ(BuildAdifRecord(sixteen, station(true)).line, BuildAdifRecord(full, station(true)).line);
    EXPECT_FALSE(BuildAdifRecord(sixteen, station(true)).line.contains("TIME_OFF"));

    // With three cells, every station field except STATION_CALLSIGN is still written, because that
    // field comes from the row; a four-digit time passes as HHMM.
    const AdifRecord three = BuildAdifRecord(row({"20261212", "1430", "W1AW"}), station(false));
    EXPECT_EQ(three.line,
              "<CALL:4>W1AW <QSO_DATE:8>20261212 <TIME_ON:4>1430 <OPERATOR:5>K1ABC <MY_STATE:2>MA "
              "<MY_RIG:6>FTDX10 <MY_ANTENNA:4>EFHW <MY_CNTY:12>MA,Middlesex <EOR>");
    EXPECT_EQ(three.leftOut, 0);
}

TEST(AdifExport, TextIsAsciiAndLengthsCountTheBytesWritten) {
    struct Case {
        const char* name;
        QString value;
        QByteArray field;
        int questionMarks;
    };
    // Lengths count the bytes written after replacement. The umlaut becomes one "?" and the length
    // stays 4. A character beyond 16 bits, two UTF-16 units, is still one "?". Tab, CR and LF each
    // become a blank, so "a\tb\r\nc" is 6 bytes. Control characters become blanks and are not
    // counted as question marks.
    const Case cases[] = {
        {"umlaut", QStringLiteral("Jörg"), "<COMMENT:4>J?rg ", 1},
        {"character beyond 16 bits is one", QStringLiteral("73 ") + QString::fromUcs4(U"\U0001F600"),
         "<COMMENT:4>73 ? ", 1},
        {"tab and line break are blanks", QStringLiteral("a\tb\r\nc"), "<COMMENT:6>a b  c ", 0},
        {"DEL is a control character", QStringLiteral("x") + QChar(0x7F), "<COMMENT:2>x  ", 0},
        {"plain ASCII unchanged", QStringLiteral("<tag> & 100%"), "<COMMENT:12><tag> & 100% ", 0},
    };
    for (const Case& c : cases) {
        QStringList cells(17);
        cells[ColDate] = QStringLiteral("20261212");
        cells[ColComments] = c.value;
        // An empty station adds no fields of its own, so the comment field is checked alone.
        const AdifRecord record = BuildAdifRecord(cells, {});
        EXPECT_TRUE(record.line.contains(c.field)) << c.name << ": " << record.line.constData();
        EXPECT_EQ(record.questionMarks, c.questionMarks) << c.name;
        EXPECT_EQ(record.leftOut, 0) << c.name;
        EXPECT_EQ(adifcheck::CheckAdif(withHeader(record.line)), QStringList()) << c.name;
    }
    AdifStation jorg;
    jorg.operatorCall = QStringLiteral("Jörg");
    // The operator is sanitised like any value, and its "?" counts even in a record with no row
    // fields.
    EXPECT_EQ(BuildAdifRecord({}, jorg).line, "<OPERATOR:4>J?rg <EOR>");
    EXPECT_EQ(BuildAdifRecord({}, jorg).questionMarks, 1);
    // An empty value produces no text at all, not a zero-length field, which the checker would
    // report.
    EXPECT_EQ(FormatAdifField("CALL", ""), "");
    // The header's fourth line is the program version, sanitised the same way.
    EXPECT_EQ(WriteAdifHeader(QStringLiteral("2.0 ß"), kCreated).at(3), "<PROGRAMVERSION:5>2.0 ? ");
}

TEST(AdifExport, TheWarningCountsValuesLeftOutAndCharactersWrittenAsQuestionMarks) {
    AdifStation jorg = station(false);
    jorg.operatorCall = QStringLiteral("Jörg");
    QList<QStringList> log = sampleLog();
    log[0][ColComments] = QStringLiteral("Grüße");        // two letters outside ASCII
    log[1][ColComments] = QStringLiteral("73 ") + QChar(0x2603);
    const AdifText text = BuildAdifText(log, jorg, kVersion, kCreated);
    // The operator's "?" is counted once per record, and three rows are exported: 2 from the first
    // comment, 1 from the second, and 3 from the operator make 6.
    EXPECT_EQ(text.questionMarks, 2 + 1 + 3) << "the two comments, and the operator in each of three records";
    EXPECT_EQ(text.leftOut, 1) << "the grid FN2O";
    // The message names only the nonzero counts and ends by pointing to the CSV copy.
    EXPECT_EQ(AdifExportWarning(text),
              "ADIF export: 1 values that do not fit their ADIF field were left out and 6 characters outside ASCII "
              "were written as \"?\"; the CSV copy keeps them");

    AdifText only;
    only.questionMarks = 2;
    EXPECT_EQ(AdifExportWarning(only),
              "ADIF export: 2 characters outside ASCII were written as \"?\"; the CSV copy keeps them");
    only = {};
    only.leftOut = 3;
    EXPECT_EQ(AdifExportWarning(only),
              "ADIF export: 3 values that do not fit their ADIF field were left out; the CSV copy keeps them");
    // The second sample row alone needs no change, so there is no warning.
    EXPECT_EQ(AdifExportWarning(BuildAdifText(sampleLog().mid(1, 1), station(true), kVersion, kCreated)), "")
        << "an export that changed nothing says nothing";
}

TEST(AdifExport, ValuesThatDoNotFitTheirTypeAreMendedOrLeftOut) {
    struct Case {
        const char* name;
        QList<std::pair<int, const char*>> cells;
        QByteArray expected;  // the record's fields between CALL/QSO_DATE and <EOR>, in order
        int leftOut;
    };
    // Every record also carries <CALL:1>X and <QSO_DATE:8>20261212; expected holds the rest.
    const Case cases[] = {
        {"power in watts", {{ColTxPwr, "100W"}}, "<TX_PWR:3>100 ", 0},
        {"power without W", {{ColTxPwr, "100"}}, "<TX_PWR:3>100 ", 0},
        {"power with a blank and a fraction", {{ColTxPwr, "2.5 w"}}, "<TX_PWR:3>2.5 ", 0},
        {"power not a number", {{ColTxPwr, "QRP"}}, "", 1},
        {"power below zero", {{ColTxPwr, "-5W"}}, "", 1},
        {"C4FM", {{ColMode, "C4FM"}}, "<MODE:12>DIGITALVOICE <SUBMODE:4>C4FM ", 0},
        {"other import-only mode", {{ColMode, "PSK31"}}, "<MODE:3>PSK <SUBMODE:5>PSK31 ", 0},
        {"mode UNK", {{ColMode, "UNK"}}, "", 1},
        {"mode DATA FM", {{ColMode, "DATA FM"}}, "", 1},
        {"mode of no mode and its submode", {{ColMode, "UNK"}, {ColSubMode, "USB"}}, "", 2},
        {"submode without mode", {{ColSubMode, "USB"}}, "", 1},
        {"submode of another mode", {{ColMode, "SSB"}, {ColSubMode, "FT4"}}, "<MODE:3>SSB ", 1},
        {"WSJT-X FT4", {{ColMode, "MFSK"}, {ColSubMode, "FT4"}}, "<MODE:4>MFSK <SUBMODE:3>FT4 ", 0},
        {"mode in lower case", {{ColMode, "ssb"}, {ColSubMode, "lsb"}}, "<MODE:3>SSB <SUBMODE:3>LSB ", 0},
        {"band UNK", {{ColBand, "UNK"}}, "", 1},
        {"band ERROR", {{ColBand, "ERROR"}}, "", 1},
        {"log book band", {{ColBand, "70CM"}}, "<BAND:4>70cm ", 0},
        {"WSJT-X band", {{ColBand, "160m"}}, "<BAND:4>160m ", 0},
        {"band with a point", {{ColBand, "1.25M"}}, "<BAND:5>1.25m ", 0},
        {"date of no day", {{ColDate, "20260230"}}, "", 1},
        {"date with dashes", {{ColDateEnd, "2026-12-12"}}, "", 1},
        {"date before 1930", {{ColDateEnd, "19291231"}}, "", 1},
        {"time HHMM", {{ColTime, "1430"}}, "<TIME_ON:4>1430 ", 0},
        {"time with colons", {{ColTime, "14:30:05"}}, "", 1},
        {"time of no minute", {{ColTimeEnd, "146000"}}, "", 1},
        {"frequency with a comma", {{ColFrequency, "14,074"}}, "", 1},
        {"frequency ERROR", {{ColFrequency, "ERROR"}}, "", 1},
        {"grid FN2O", {{ColDxGrid, "FN2O"}}, "", 1},
        {"grid beyond R", {{ColDxGrid, "SS00"}}, "", 1},
        {"grid of 5", {{ColMyGrid, "FN31P"}}, "", 1},
        {"grid of 8 in lower case", {{ColDxGrid, "fn31pr21"}}, "<GRIDSQUARE:8>fn31pr21 ", 0},
        {"grid of 2", {{ColMyGrid, "FN"}}, "<MY_GRIDSQUARE:2>FN ", 0},
    };
    // Each case fills only the named cells of an otherwise empty row. Power keeps its number and
    // drops a W, with or without a blank, and refuses text and negatives. An import-only mode maps
    // to its export mode with itself as submode (PSK31 becomes PSK, PSK31). An unknown mode takes
    // its submode with it, counting two. Dates must be real days from 1930 on, times need valid
    // minutes, grids of 2 or 8 characters pass, 5 fail, and letters past R are refused.
    for (const Case& c : cases) {
        QStringList cells(17);
        cells[ColDxCall] = QStringLiteral("X");
        cells[ColDate] = QStringLiteral("20261212");
        for (const auto& [column, value] : c.cells) cells[column] = QString::fromUtf8(value);
        const AdifRecord record = BuildAdifRecord(cells, {});
        QByteArray rest = record.line;
        // QByteArray::replace changes rest in place and returns it, so the chain strips all three
        // pieces, leaving each field's trailing blank.
        rest.replace("<CALL:1>X ", "").replace("<QSO_DATE:8>20261212 ", "").replace("<EOR>", "");
        EXPECT_EQ(rest, c.expected) << c.name;
        EXPECT_EQ(record.leftOut, c.leftOut) << c.name;
        // Whatever was mended or left out, the record must still pass the strict checker.
        EXPECT_EQ(adifcheck::CheckAdif(withHeader(record.line)), QStringList()) << c.name;
    }
}

TEST(AdifExport, ProposedFileName) {
    struct Case {
        const char* call;
        bool pota;
        const char* park;
        const char* expected;
    };
    const Case cases[] = {
        {"K1ABC", false, "K-1234", "K1ABC - 20260105.adi"},
        {"K1ABC", true, "K-1234", "K1ABC@K-1234-20260105.adi"},
        {"K1ABC/P", false, "", "K1ABC_P - 20260105.adi"},
        {"K1ABC/P", true, "US/1", "K1ABC_P@US_1-20260105.adi"},
        {"", false, "", " - 20260105.adi"},
        {"K1ABC", true, "", "K1ABC@-20260105.adi"},
        {"A\\B:C*D?E\"F<G>H|I", false, "", "A_B_C_D_E_F_G_H_I - 20260105.adi"},
        {"Jörg", false, "", "Jörg - 20260105.adi"},  // any file system takes it
    };
    // Without POTA the name is the call, " - " and the date. With POTA it is the call, "@", the
    // park, "-" and the date. A slash and each character in the seventh case become "_" in the
    // call and the park alike. Empty values leave their place empty, and non-ASCII letters stay.
    for (const Case& c : cases) {
        AdifStation s;
        s.potaActive = c.pota;
        s.parkNumber = QString::fromUtf8(c.park);
        EXPECT_EQ(ProposedAdifFileName(QString::fromUtf8(c.call), s, QDate(2026, 1, 5)),
                  QString::fromUtf8(c.expected))
            << c.call;
    }
}

// Each faulty record must give exactly one problem containing the given fragment, so a fault
// reported twice or in the wrong record fails.
TEST(AdifCheck, CatchesWhatAStrictReaderRefuses) {
    struct Case {
        const char* name;
        QByteArray records;
        const char* problem;  // part of the one problem expected
    };
    // A wrong length shows as leftover text between fields. Length 3 leaves the fourth byte
    // behind. Length 6 takes in the blank and the next tag's first byte. Records are numbered from
    // 1 after the header.
    const Case cases[] = {
        {"length too short", "<CALL:3>W1AW <EOR>\r\n", "record 1: text between fields"},
        {"length too long", "<CALL:6>W1AW <BAND:3>20m <EOR>\r\n", "record 1: text between fields"},
        {"length past the end", "<CALL:50>W1AW", "runs past the end"},
        {"unknown field", "<CALL:4>W1AW <FOO:1>x <EOR>\r\n", "record 1: FOO: unknown field"},
        {"field of the ADX form", "<CALL:4>W1AW <COMMENT_INTL:1>x <EOR>\r\n", "COMMENT_INTL: unknown field"},
        {"band not in the enumeration", "<CALL:4>W1AW <BAND:3>UNK <EOR>\r\n", "BAND: \"UNK\" is no band"},
        {"import-only mode", "<CALL:4>W1AW <MODE:4>C4FM <EOR>\r\n", "MODE: \"C4FM\" is no exportable mode"},
        {"submode of another mode", "<MODE:3>SSB <SUBMODE:3>FT8 <EOR>\r\n", "no submode of SSB"},
        {"number with a unit", "<TX_PWR:4>100W <EOR>\r\n", "TX_PWR: \"100W\" is no Number"},
        {"bad date", "<QSO_DATE:8>20261232 <EOR>\r\n", "is no Date"},
        {"bad grid", "<GRIDSQUARE:4>FN2O <EOR>\r\n", "is no GridSquare"},
        {"byte outside ASCII", "<NAME:4>J\xF6rg <EOR>\r\n", "byte 246 is outside ASCII"},
        {"field twice", "<CALL:1>A <CALL:1>B <EOR>\r\n", "twice in the record"},
        {"zero length", "<CALL:0> <EOR>\r\n", "empty value"},
        {"record without <EOR>", "<CALL:4>W1AW <EOR>\r\n<CALL:1>A \r\n", "record 2: fields after the last <EOR>"},
        {"second record counted", "<CALL:1>A <EOR>\r\n<CALL:1>B <BAND:2>9m <EOR>\r\n", "record 2: BAND"},
    };
    for (const Case& c : cases) {
        const QStringList problems = adifcheck::CheckAdif(kHeader + c.records);
        ASSERT_EQ(problems.size(), 1) << c.name << ": " << problems.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(problems.at(0).contains(QLatin1String(c.problem)))
            << c.name << ": " << problems.at(0).toStdString();
    }

    // A text that starts with a tag has no header and is accepted; one with neither tag nor <EOH>
    // gives one problem.
    EXPECT_EQ(adifcheck::CheckAdif("<CALL:4>W1AW <EOR>\r\n"), QStringList()) << "no header at all";
    EXPECT_EQ(adifcheck::CheckAdif("free text only\r\n").size(), 1) << "no <EOH>";
    EXPECT_EQ(adifcheck::CheckAdif("Header\r\n<PROGRAMID:3>VEXO \r\n<EOH>\r\n").size(), 1)
        << "a wrong length in the header";
    EXPECT_EQ(adifcheck::CheckAdif("Header\r\n<CALL:4>W1AW <EOH>\r\n").size(), 1)
        << "a record field in the header";
    // The checker's tables are of one ADIF version, and a header naming another is one problem.
    const QStringList otherVersion = adifcheck::CheckAdif("Header\r\n<ADIF_VER:5>3.1.0 \r\n<EOH>\r\n");
    ASSERT_EQ(otherVersion.size(), 1) << "a version the tables are not of";
    EXPECT_TRUE(otherVersion.at(0).contains("ADIF_VER: \"3.1.0\" is not 3.1.5")) << otherVersion.at(0).toStdString();
}

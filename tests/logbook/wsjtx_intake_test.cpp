// Contacts logged in WSJT-X and the decode search, from datagrams built as WSJT-X builds them
// and, end to end, sent over loopback to the real listener.
#include "logbook/log_file.h"
#include "logbook/log_grid.h"
#include "logbook/wsjtx_datagram.h"
#include "platform/exception_guard.h"
#include "platform/map_view.h"
#include "platform/services.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/form_fixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <QUdpSocket>
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

using testsupport::FormTest;

using testsupport::readFile;

namespace {

// WSJT-X's message framing: big-endian, magic number, schema, 32-bit type, the sender's Id,
// then the message's fields; texts are UTF-8 with a 32-bit length in front.
class DatagramBuilder {
public:
    explicit DatagramBuilder(quint32 type) : m_stream(&m_bytes, QIODevice::WriteOnly) {
        m_stream.setByteOrder(QDataStream::BigEndian);
        m_stream << quint32(0xADBCCBDA) << quint32(2) << type;
        text("WSJT-X");
    }
    DatagramBuilder& text(const QByteArray& utf8) {
        m_stream.writeBytes(utf8.constData(), uint(utf8.size()));
        return *this;
    }
    DatagramBuilder& flag(bool b) {
        m_stream << b;
        return *this;
    }
    DatagramBuilder& u32(quint32 v) {
        m_stream << v;
        return *this;
    }
    DatagramBuilder& i32(qint32 v) {
        m_stream << v;
        return *this;
    }
    DatagramBuilder& real(double v) {
        m_stream << v;
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    QDataStream m_stream;
};

QByteArray decodeDatagram(const QByteArray& message, bool lowConfidence = false, bool offAir = false) {
    return DatagramBuilder(2)
        .flag(true)          // new
        .u32(61500000)       // time, ms after midnight
        .i32(-12)            // snr
        .real(0.2)           // delta time
        .u32(1500)           // delta frequency
        .text("~")           // mode
        .text(message)
        .flag(lowConfidence)
        .flag(offAir)
        .bytes();
}

QByteArray loggedAdifDatagram(const QByteArray& adif, quint32 type = 12) {
    return DatagramBuilder(type).text(adif).bytes();
}

const QByteArray WellFormed =
    "<call:5>K1ABC <gridsquare:4>FN42 <mode:3>FT8 <rst_sent:3>-10 <rst_rcvd:3>-12 <qso_date:8>20261212 "
    "<time_on:6>171500 <qso_date_off:8>20261212 <time_off:6>171600 <band:3>20m <freq:9>14.075123 "
    "<station_callsign:4>W1AW <my_gridsquare:6>FN31pr <tx_pwr:3>100 <comment:5>hello <eor>";

// The datagram with the 32-bit number at byte `at` replaced.
QByteArray withNumberAt(QByteArray datagram, qsizetype at, quint32 value) {
    qToBigEndian(value, datagram.data() + at);
    return datagram;
}

QNetworkInterface loopback() {
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if (i.flags().testFlag(QNetworkInterface::IsLoopBack)) return i;
    return {};
}

}  // namespace

TEST(WsjtxDatagram, TheBuilderFramesAsWsjtxDoes) {
    const QByteArray d = loggedAdifDatagram("<call:1>K <eor>");
    EXPECT_EQ(d.left(22).toHex(' '), "ad bc cb da 00 00 00 02 00 00 00 0c 00 00 00 06 57 53 4a 54 2d 58");
    EXPECT_EQ(d.mid(22, 4).toHex(), "0000000f");
    EXPECT_EQ(d.mid(26), "<call:1>K <eor>");
    const QByteArray decode = decodeDatagram("CQ K1ABC FN42");
    // new, time, snr, delta time, delta frequency, mode "~", then the message
    EXPECT_EQ(decode.mid(22, 1 + 4 + 4 + 8 + 4).size(), 21);
    EXPECT_EQ(decode.mid(43, 5).toHex(), "000000017e");
    EXPECT_EQ(decode.mid(48), QByteArray("\x00\x00\x00\x0D" "CQ K1ABC FN42\x00\x00", 19));
}

TEST(WsjtxDatagram, TypeAndDecodeSearch) {
    EXPECT_EQ(wsjtx::messageType(QByteArray(11, '\0')), std::nullopt);
    EXPECT_EQ(wsjtx::messageType(QByteArray("\xAD\xBC\xCB\xDA\0\0\0\x02\0\x01\0\x0C", 12)), 12) << "65548";
    EXPECT_EQ(wsjtx::messageType(decodeDatagram("x")), 2);

    const QString text = wsjtx::datagramText(decodeDatagram("CQ POTA K1ABC"));
    EXPECT_EQ(text.size(), decodeDatagram("CQ POTA K1ABC").size()) << "one character per byte";
    EXPECT_EQ(wsjtx::findDecodeTerm(text, "cq pota"), "CQ POTA K1ABC") << "the two flag bytes after it dropped";
    // Control bytes inside become blanks; set flags (bytes 1) after it go as the NULs do.
    const struct {
        QByteArray datagram;
        QString found;
    } cases[] = {
        {decodeDatagram("CQ POTA K1ABC FN42", true, true), "CQ POTA K1ABC FN42"},
        {decodeDatagram("CQ POTA K1ABC\tFN42\r\n"), "CQ POTA K1ABC FN42"},
        {decodeDatagram(QByteArray("CQ POTA K1ABC\0FN42 ", 19), false, true), "CQ POTA K1ABC FN42"},
        {decodeDatagram("CQ POTA K1ABC \x7F\x1B" "FN42"), "CQ POTA K1ABC   FN42"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wsjtx::findDecodeTerm(wsjtx::datagramText(c.datagram), "CQ POTA"), c.found) << c.datagram.toHex().constData();
    EXPECT_TRUE(wsjtx::findDecodeTerm(wsjtx::datagramText(decodeDatagram("cq pota k1abc")), "CQ POTA").isNull());
    EXPECT_TRUE(wsjtx::findDecodeTerm(text, "").isNull());
}

// Only what WSJT-X's frame holds is a message: a datagram cut short or another program's is
// none, and a record that holds no whole field is no contact. A newer schema, and fields that
// a newer WSJT-X adds after the ADIF text, are no reason to refuse.
TEST(WsjtxDatagram, TheFrameDecidesWhatIsAMessageAndTheRecordWhatIsAContact) {
    using wsjtx::Frame;
    const QByteArray whole = loggedAdifDatagram(WellFormed);
    constexpr qsizetype kAdifLengthAt = 12 + 4 + 6;  // the header, the Id's length, "WSJT-X"
    const QByteArray header = "<adif_ver:5>3.1.0\n<programid:6>WSJT-X\n<EOH>\n";
    const QByteArray none;  // no record
    const struct {
        const char* name;
        QByteArray datagram;
        Frame frame;
        int type;
        QByteArray record;  // what the record text holds; null: there is none
        bool contact;
    } cases[] = {
        {"whole", whole, Frame::Message, 12, WellFormed, true},
        {"a schema higher than known", withNumberAt(whole, 4, 99), Frame::Message, 12, WellFormed, true},
        {"a field after the ADIF text, as a newer schema may add", whole + QByteArray("\0\0\0\x03xyz", 7),
         Frame::Message, 12, WellFormed, true},
        {"the type's high half set", withNumberAt(whole, 8, 0x1000C), Frame::Message, 12, WellFormed, true},
        {"a header before the record", loggedAdifDatagram(header + WellFormed), Frame::Message, 12, WellFormed, true},
        {"an empty value is a whole field", loggedAdifDatagram("<call:0><eor>"), Frame::Message, 12, "<call:0><eor>",
         true},
        {"a field with its data type", loggedAdifDatagram("<call:5:S>K1ABC <eor>"), Frame::Message, 12,
         "<call:5:S>K1ABC <eor>", true},
        {"only a later field whole", loggedAdifDatagram("<call:> <mode:3>FT8 <eor>"), Frame::Message, 12,
         "<call:> <mode:3>FT8 <eor>", true},
        {"wrong magic", withNumberAt(whole, 0, 0xADBCCBDB), Frame::NotWsjtx, -1, none, false},
        {"another program's text", QByteArray("<call:5>K1ABC <gridsquare:4>FN42 <eor>"), Frame::NotWsjtx, -1, none,
         false},
        {"11 bytes", whole.left(11), Frame::TooShort, -1, none, false},
        {"the header alone", whole.left(12), Frame::TextPastEnd, 12, none, false},
        {"cut inside the Id", whole.left(19), Frame::TextPastEnd, 12, none, false},
        {"cut inside the record", whole.left(whole.size() - 10), Frame::TextPastEnd, 12, none, false},
        {"cut just after \"<call:\"", whole.left(whole.indexOf("<call:") + 6), Frame::TextPastEnd, 12, none, false},
        {"the record's declared length one past the end", withNumberAt(whole, kAdifLengthAt, WellFormed.size() + 1),
         Frame::TextPastEnd, 12, none, false},
        {"the record's declared length near 4 GB", withNumberAt(whole, kAdifLengthAt, 0xFFFFFFF0u), Frame::TextPastEnd,
         12, none, false},
        {"the Id's declared length past the end", withNumberAt(whole, 12, 0x7FFFFFFF), Frame::TextPastEnd, 12, none,
         false},
        {"a record with no whole field", loggedAdifDatagram("<call:"), Frame::Message, 12, "<call:", false},
        {"a record whose only value is cut", loggedAdifDatagram("<call:5>K1A"), Frame::Message, 12, "<call:5>K1A",
         false},
        {"a tag without its length", loggedAdifDatagram("<call:>K1ABC <eor>"), Frame::Message, 12,
         "<call:>K1ABC <eor>", false},
        {"a null ADIF text", DatagramBuilder(12).u32(0xFFFFFFFFu).bytes(), Frame::Message, 12, none, false},
        {"\"<call:\" only after the ADIF text",
         loggedAdifDatagram("<eor>") + QByteArray("\0\0\0\x0E<call:5>K1ABC ", 18), Frame::Message, 12, none, false},
        {"a decode", decodeDatagram("CQ K1ABC FN42"), Frame::Message, 2, none, false},
        {"a decode of an older schema, without its flags", decodeDatagram("CQ K1ABC FN42").chopped(2), Frame::Message,
         2, none, false},
        {"a decode cut inside its text", decodeDatagram("CQ POTA K1ABC FN42").left(55), Frame::TextPastEnd, 2, none,
         false},
        {"a heartbeat", DatagramBuilder(0).u32(3).text("2.6").text("x").bytes(), Frame::Message, 0, none, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wsjtx::Message m = wsjtx::readMessage(c.datagram);
        EXPECT_EQ(int(m.frame), int(c.frame));
        EXPECT_EQ(m.frame == Frame::Message, wsjtx::frameFaultText(m.frame).isEmpty());
        EXPECT_EQ(m.type, c.type);
        const QString record = wsjtx::recordText(m.adif);
        EXPECT_EQ(record.isNull(), c.record.isNull());
        EXPECT_EQ(record, QString::fromLatin1(c.record));
        EXPECT_EQ(!record.isNull() && wsjtx::holdsWholeField(m.adif), c.contact);
    }
}

class WsjtxIntake : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        createForm();
        platform::services().beep = [this](int hz, int ms) { beeps << qMakePair(hz, ms); };
        clearLog();
    }
    QStringList row(int r) const {
        QStringList cells;
        for (int c = 0; c < form->LogGrid->columnCount(); ++c) cells << form->LogGrid->cell(c, r);
        return cells;
    }
    QString wsjtPath() const { return dataDir() + QStringLiteral("/WSJT.log"); }
    platform::MapView* map() const { return form->TMSFNCMaps1; }
    QList<QPair<int, int>> beeps;
};

TEST_F(WsjtxIntake, LoggedContactsBecomeLogBookRows) {
    struct Case {
        const char* name;
        QByteArray datagram;
        const char* power;      // RF_PwrLabel's text after a power report; null: none reported yet
        QStringList cells;      // the new row; empty: no row is added
        bool plotted;
    };
    const QStringList wellFormed = {"20261212", "171500", "K1ABC", "FN42", "FT8", "", "20m", "14.075123", "-10",
                                    "-12", "W1AW", "FN31pr", "", "hello", "", "20261212", "171600"};
    QStringList fifty = wellFormed;
    fifty[12] = "50W";
    QStringList noPower = wellFormed;
    noPower[3] = "FN4X";
    noPower[12] = "";
    const Case cases[] = {
        {"11 bytes", loggedAdifDatagram(WellFormed).left(11), nullptr, {}, false},
        {"12 bytes: the header alone", loggedAdifDatagram(WellFormed).left(12), nullptr, {}, false},
        {"well formed, before the radio reports its power", loggedAdifDatagram(WellFormed), nullptr, wellFormed, true},
        {"the 32-bit type reads 65548", loggedAdifDatagram(WellFormed, 0x1000C), "050", fifty, true},
        {"a heartbeat", DatagramBuilder(0).u32(3).text("2.6").text("x").bytes(), "000", {}, false},
        {"a logged QSO message (type 5)", loggedAdifDatagram(WellFormed, 5), "000", {}, false},
        {"a locator that is none and a power text that is no number are still stored",
         loggedAdifDatagram(QByteArray(WellFormed).replace("<gridsquare:4>FN42", "<gridsquare:4>FN4X")), "n/a",
         noPower, false},
        {"two blanks keep one of them",
         loggedAdifDatagram("<call:5>K1ABC  <qso_date:8>20261212  <gridsquare:4>FN42  <mode:3>FT8  <eor>"), "100",
         {"20261212 ", "", "K1ABC ", "FN42 ", "FT8 ", "", "", "", "", "", "", "", "100W", "", "", "", ""}, false},
        {"no blanks: the first rule drops a character, the second runs on",
         loggedAdifDatagram("<call:5>K1ABC<gridsquare:4>FN42<mode:3>FT8 <qso_date:8>20261212<time_on:6>171500<eor>"),
         "100",
         {"2026121", "17150", "K1AB", "FN42<mode:3>FT8", "FT8", "", "", "", "", "", "", "", "100W", "", "", "", ""},
         false},
        {"an empty call", loggedAdifDatagram("<call:0><eor>"), "100",
         {"", "", "", "", "", "", "", "", "", "", "", "", "100W", "", "", "", ""}, false},
        {"UTF-8 text arrives whole",
         loggedAdifDatagram("<call:5>DL1JG <gridsquare:4>JN58 <comment:10>Gr\xC3\xBC\xC3\x9F" "e J\xC3\xB6rg <eor>"),
         "100", {"", "", "DL1JG", "JN58", "", "", "", "", "", "", "", "", "100W", QString::fromUtf8("Grüße Jörg"), "", "", ""},
         false},
        {"no own locator: nothing to plot from",
         loggedAdifDatagram("<call:5>K1ABC <gridsquare:4>FN42 <band:3>20m <eor>"), "100",
         {"", "", "K1ABC", "FN42", "", "", "20m", "", "", "", "", "", "100W", "", "", "", ""}, false},
        {"upper-case tags after a lower-case call",
         loggedAdifDatagram("<call:5>K1ABC <GRIDSQUARE:4>FN42 <MODE:3>FT8 <MY_GRIDSQUARE:4>FN31 <EOR>"), "100",
         {"", "", "K1ABC", "FN42", "FT8", "", "", "", "", "", "", "FN31", "100W", "", "", "", ""}, true},
        {"a header before the record is left out",
         loggedAdifDatagram("<adif_ver:5>3.1.0\n<programid:6>WSJT-X\n<EOH>\n<call:4>W9XY <my_gridsquare:4>EN52 "
                            "<gridsquare:4>FN42 <band:3>40m <eor>"),
         "100", {"", "", "W9XY", "FN42", "", "", "40m", "", "", "", "", "EN52", "100W", "", "", "", ""}, true},
    };
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.power) {
            // Once the radio has reported a power, the label's text is what is read.
            form->HandlePcReply(QStringLiteral("100"));
            form->RF_PwrLabel->setText(QString::fromLatin1(c.power));
        }
        const int next = form->NextLogRow, rows = form->LogGrid->rowCount();
        const size_t plots = map()->polylines().size();
        const QByteArray wsjtBefore = readFile(wsjtPath());
        form->ipwMCast1DataIn(c.datagram);
        EXPECT_EQ(map()->polylines().size(), plots + (c.plotted ? 1 : 0));
        if (c.cells.isEmpty()) {
            EXPECT_EQ(form->NextLogRow, next);
            EXPECT_EQ(form->LogGrid->rowCount(), rows);
            EXPECT_EQ(readFile(wsjtPath()), wsjtBefore);
            continue;
        }
        ++count;
        EXPECT_EQ(row(next), c.cells);
        EXPECT_EQ(form->NextLogRow, next + 1);
        EXPECT_EQ(form->LogGrid->rowCount(), rows + 1);
        EXPECT_EQ(form->LogGrid->currentRowIndex(), next);
        EXPECT_EQ(row(next + 1), QStringList(17, QString())) << "the entry row stays empty";
        EXPECT_EQ(form->LoggedQsoCount, count);
        EXPECT_EQ(form->QsoCountEdit->text(), QString::number(count));
        EXPECT_EQ(form->LoggedQSOsEdit->text(), QString::number(count));
        const QString record = QString::fromUtf8(c.datagram.mid(c.datagram.indexOf("<call:")));
        EXPECT_EQ(readFile(wsjtPath()), wsjtBefore + record.toUtf8() + "\r\n");
        EXPECT_TRUE(readFile(dataDir() + "/vexo.log").contains(c.cells[2].toUtf8())) << "saved";
    }
    // Only the plots that could not be drawn are reported, and the two datagrams too short to
    // be messages, once: they came from one sender.
    const QStringList noMessage = logTexts().filter("WSJT-x UDP: A sender sent a datagram that is no WSJT-X message");
    EXPECT_EQ(noMessage.size(), 1);
    EXPECT_EQ(logTexts().filter("Map: cannot plot").size() + noMessage.size(), logTexts().size())
        << logTexts().join('\n').toStdString();
    EXPECT_TRUE(dialogs->exceptions.isEmpty());
    EXPECT_TRUE(beeps.isEmpty());
}

// ADIF's tag names are case-insensitive; other programs than WSJT-X write them in upper case.
// A sender is named once; a stream of senders (a new port at each run of a broken program,
// or on purpose) does not fill the traffic log or the list of senders named.
TEST_F(WsjtxIntake, RefusedSendersAreNamedOnceAndOnlyAFewHundredOfThem) {
    const QByteArray notWsjtx = QByteArray(40, 'x');
    for (int port = 1; port <= 2000; ++port)
        for (int again = 0; again < 2; ++again) form->ipwMCast1DataIn(notWsjtx, QStringLiteral("127.0.0.1:%1").arg(port));
    const QStringList said = logTexts().filter("WSJT-x UDP:");
    EXPECT_EQ(said.size(), 256);
    EXPECT_EQ(said.filter("127.0.0.1:1 sent").size(), 1);
    EXPECT_EQ(form->LoggedQsoCount, 0);
}

TEST_F(WsjtxIntake, TagNamesAreFoundInAnyCase) {
    struct Case {
        const char* name;
        QByteArray adif;
        QList<std::pair<int, QString>> cells;  // log-book columns of the new row
        QByteArray wsjtLine;                   // its line in WSJT.log: the record as sent
        bool plotted;
    };
    const Case cases[] = {
        {"every tag in upper case",
         "<CALL:5>DL6KL <GRIDSQUARE:4>JO62 <MODE:3>FT8 <QSO_DATE:8>20261212 <TIME_ON:6>171500 <BAND:3>20m "
         "<STATION_CALLSIGN:4>W1AW <MY_GRIDSQUARE:4>FN31 <EOR>",
         {{0, "20261212"}, {1, "171500"}, {2, "DL6KL"}, {3, "JO62"}, {4, "FT8"}, {6, "20m"}, {10, "W1AW"}, {11, "FN31"}},
         "<CALL:5>DL6KL <GRIDSQUARE:4>JO62 <MODE:3>FT8 <QSO_DATE:8>20261212 <TIME_ON:6>171500 <BAND:3>20m "
         "<STATION_CALLSIGN:4>W1AW <MY_GRIDSQUARE:4>FN31 <EOR>",
         true},
        {"mixed case", "<Call:5>DL6KL <GridSquare:4>JO62 <Band:3>40m <My_GridSquare:4>FN31 <eor>",
         {{2, "DL6KL"}, {3, "JO62"}, {6, "40m"}, {11, "FN31"}},
         "<Call:5>DL6KL <GridSquare:4>JO62 <Band:3>40m <My_GridSquare:4>FN31 <eor>", true},
        {"an odd case and no own locator", "<cAlL:5>DL6KL <gRIDSQUARE:4>JO62 <eor>", {{2, "DL6KL"}, {3, "JO62"}},
         "<cAlL:5>DL6KL <gRIDSQUARE:4>JO62 <eor>", false},
        {"an upper-case header before the record is left out",
         "<ADIF_VER:5>3.1.0 <PROGRAMID:6>WSJT-X <EOH> <CALL:5>DL6KL <BAND:3>40m <EOR>", {{2, "DL6KL"}, {6, "40m"}},
         "<CALL:5>DL6KL <BAND:3>40m <EOR>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = form->NextLogRow;
        const size_t plots = map()->polylines().size();
        const QByteArray wsjtBefore = readFile(wsjtPath());
        form->ipwMCast1DataIn(loggedAdifDatagram(c.adif));
        ASSERT_EQ(form->NextLogRow, row + 1) << "the contact was taken";
        for (const auto& [column, text] : c.cells) EXPECT_EQ(form->LogGrid->cell(column, row), text) << column;
        EXPECT_EQ(readFile(wsjtPath()), wsjtBefore + c.wsjtLine + "\r\n");
        EXPECT_TRUE(readFile(dataDir() + "/vexo.log").contains(QByteArray("2,") + QByteArray::number(row) + ",DL6KL\r\n"))
            << "saved";
        EXPECT_EQ(map()->polylines().size(), plots + (c.plotted ? 1 : 0));
    }
    EXPECT_TRUE(logTexts().filter("WSJT").isEmpty()) << logTexts().join('\n').toStdString();
}

TEST_F(WsjtxIntake, TextFromWsjtxKeepsItsLettersAndStaysOnOneLine) {
    struct Case {
        const char* name;
        QByteArray adif;                          // the record as WSJT-X sends it
        QList<std::pair<int, QString>> cells;     // log-book columns of the new row
        QString wsjtLine;                         // its line in WSJT.log
    };
    const Case cases[] = {
        {"Latin-1, as WSJT-X 2.6 sends it", "<call:5>DL1JG <name:6>J\xfcrgen <comment:8>Caf\xe9 QSO <eor>",
         {{2, "DL1JG"}, {13, QStringLiteral("Café QSO")}}, QStringLiteral("<call:5>DL1JG <name:6>Jürgen <comment:8>Café QSO <eor>")},
        {"UTF-8, as later versions send it",
         "<call:5>DL1JG <name:7>J\xc3\xbcrgen <comment:9>Caf\xc3\xa9 QSO <eor>",
         {{2, "DL1JG"}, {13, QStringLiteral("Café QSO")}}, QStringLiteral("<call:5>DL1JG <name:7>Jürgen <comment:9>Café QSO <eor>")},
        {"line breaks, tabs and other control characters inside values and between fields",
         "<call:5>K1ABC <comment:10>one\r\ntwo\tx\x01 <rst_sent:1>\r <my_gridsquare:4>FN31\n<gridsquare:4>FN42 <eor>",
         {{2, "K1ABC"}, {3, "FN42"}, {8, " "}, {11, "FN31"}, {13, "one  two x "}},
         "<call:5>K1ABC <comment:10>one  two x  <rst_sent:1>  <my_gridsquare:4>FN31 <gridsquare:4>FN42 <eor>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = form->NextLogRow;
        const QByteArray wsjtBefore = readFile(wsjtPath());
        form->ipwMCast1DataIn(loggedAdifDatagram(c.adif));
        ASSERT_EQ(form->NextLogRow, row + 1);
        EXPECT_EQ(readFile(wsjtPath()), wsjtBefore + c.wsjtLine.toUtf8() + "\r\n") << "one line, every letter";
        // vexo.log, read back as the next start reads it.
        const logbook::LogFileReadResult saved = logbook::parseLogFile(readFile(dataDir() + "/vexo.log"));
        ASSERT_TRUE(saved.ok()) << saved.error;
        for (const auto& [column, text] : c.cells) {
            EXPECT_EQ(form->LogGrid->cell(column, row), text) << column;
            EXPECT_EQ(saved.table.cell(column, row), text) << column;
        }
    }
}

TEST_F(WsjtxIntake, AnOlderLogBookRefusesTheContactButWsjtLogKeepsIt) {
    form->LogGrid->setColumnCount(16);
    const QStringList before = row(form->NextLogRow);
    const int next = form->NextLogRow, rows = form->LogGrid->rowCount();
    form->ipwMCast1DataIn(loggedAdifDatagram(WellFormed));
    EXPECT_EQ(form->NextLogRow, next);
    EXPECT_EQ(form->LogGrid->rowCount(), rows);
    EXPECT_EQ(form->LogGrid->columnCount(), 16);
    EXPECT_EQ(row(next), before);
    EXPECT_EQ(form->LoggedQsoCount, 0);
    EXPECT_EQ(logTexts(), QStringList{"SYS |Older log.  Export ADIF to continue."});
    EXPECT_EQ(readFile(wsjtPath()), WellFormed + "\r\n");
}

TEST_F(WsjtxIntake, AWsjtLogThatCannotBeWrittenKeepsNoContactOutOfTheLogBook) {
    // WSJT.log turned into something that cannot be replaced after it was loaded.
    ASSERT_TRUE(QFile::remove(wsjtPath()));
    ASSERT_TRUE(QDir().mkdir(wsjtPath()));
    ASSERT_TRUE(QFile(wsjtPath() + "/keep").open(QIODevice::WriteOnly));
    form->ipwMCast1DataIn(loggedAdifDatagram(WellFormed));
    EXPECT_EQ(form->LogGrid->cell(2, form->NextLogRow - 1), "K1ABC");
    EXPECT_TRUE(readFile(dataDir() + "/vexo.log").contains("2,1,K1ABC\r\n")) << "the log book has it";
    const QString said = "The contact is in the log book, but WSJT.log could not be saved: Cannot write " + wsjtPath() +
                         ": Is a directory";
    EXPECT_EQ(dialogs->messages, QStringList{said});
    EXPECT_EQ(logTexts().filter(said).size(), 1) << logTexts().join('\n').toStdString();
}

// With an older log book the contact goes to WSJT.log alone: when that save fails, the
// contact is in no file, which is said at once and counted at the close.
TEST_F(WsjtxIntake, AnOlderLogBooksContactWhoseWsjtLogSaveFailsIsSaidAndCountedAtTheClose) {
    form->LogGrid->setColumnCount(16);
    ASSERT_TRUE(QFile::remove(wsjtPath()));
    ASSERT_TRUE(QDir().mkdir(wsjtPath()));
    form->ipwMCast1DataIn(loggedAdifDatagram(WellFormed));
    const QString reason = "Cannot write " + wsjtPath() + ": Is a directory";
    EXPECT_EQ(dialogs->messages, QStringList{"The contact is in no file: " + reason});
    EXPECT_EQ(logTexts().filter("The contact is in no file").size(), 1) << logTexts().join('\n').toStdString();
    dialogs->messages.clear();
    form->FormClose();
    EXPECT_EQ(dialogs->messages, QStringList{"Closing without saving everything: what these files lack is lost with "
                                             "the window.\nWSJT.log: 1 contact only on screen. " + reason});
    EXPECT_TRUE(QFileInfo(wsjtPath()).isDir());
}

// Contacts saved together go into vexo.log one at a time, each with the count that holds it:
// a write refused after the first (a full disk, a crash) leaves a file the next start reads.
TEST_F(WsjtxIntake, ContactsSavedTogetherLeaveAReadableLogBookWhenTheSecondIsRefused) {
    form->ipwMCast1DataIn(loggedAdifDatagram(WellFormed));  // vexo.log as the program leaves it
    const QByteArray before = readFile(dataDir() + "/vexo.log");
    form->AddAdifRecordToLog(QStringLiteral("<call:5>W1AAA <mode:3>FT8 <eor>"));
    form->AddAdifRecordToLog(QStringLiteral("<call:5>W2BBB <mode:3>FT8 <eor>"));
    // Room for the first contact's row, none for the second's.
    const qint64 firstRow = logbook::serializeLogRow(form->LogGrid->table(), form->NextLogRow - 2).size();
    const std::optional<QStringList> said = testsupport::underFileSizeLimit(before.size() + firstRow, [&] {
        return QStringList{platform::failureOf([&] { form->SaveLogBookFile(); }).value_or(QStringLiteral("saved"))};
    });
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(said->value(0), "Cannot write " + dataDir() + "/vexo.log: File too large");
    const logbook::LogFileReadResult book = logbook::parseLogFile(readFile(dataDir() + "/vexo.log"));
    ASSERT_TRUE(book.ok()) << book.error;
    EXPECT_EQ(book.table.rowCount(), 4) << "the titles, two contacts and the entry row";
    EXPECT_EQ(book.table.cell(2, 1), "K1ABC");
    EXPECT_EQ(book.table.cell(2, 2), "W1AAA");
    EXPECT_TRUE(book.table.rowIsEmpty(3));
}

TEST_F(WsjtxIntake, TheWsjtLogLineIsWrittenInTheEncodingTheFileWasReadIn) {
    auto utf16le = [](const QString& text) {
        QByteArray out("\xFF\xFE");
        for (const QChar ch : text) out.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
        return out;
    };
    QFile f(wsjtPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(utf16le("<call:4>F5ZZ <eor>\r\n"));
    f.close();
    form->LoadWsjtLogFile();
    const QByteArray adif = "<call:5>DL1JG <comment:4>J\xC3\xB6rg <eor>";
    form->ipwMCast1DataIn(loggedAdifDatagram(adif));
    EXPECT_EQ(readFile(wsjtPath()), utf16le("<call:4>F5ZZ <eor>\r\n" + QString::fromUtf8(adif) + "\r\n"));
    EXPECT_EQ(form->LogGrid->cell(13, form->NextLogRow - 1), QString::fromUtf8("Jörg"));
}

TEST_F(WsjtxIntake, DecodeSearch) {
    const QByteArray cq = decodeDatagram("CQ POTA K1ABC FN42");
    form->ipwMCast1DataIn(cq);
    EXPECT_TRUE(logTexts().isEmpty()) << "off until ticked";

    form->WsjtxSearchCheckBox->setChecked(true);
    EXPECT_EQ(form->WsjtxSearchEdit->text(), "CQ POTA");
    form->WsjtxSearchEdit->setText("cq pota");
    form->ipwMCast1DataIn(cq);
    form->ipwMCast1DataIn(decodeDatagram("cq pota w1aw fn31"));
    form->ipwMCast1DataIn(decodeDatagram("CQ POTA W1AW FN31"));
    form->ipwMCast1DataIn(cq.left(11));
    ASSERT_EQ(logTexts().size(), 3) << logTexts().join('\n').toStdString();
    EXPECT_EQ(logTexts().mid(0, 2), (QStringList{"SYS |CQ POTA K1ABC FN42", "SYS |CQ POTA W1AW FN31"}))
        << "the flag bytes after the text are not in the line";
    EXPECT_TRUE(logTexts()[2].startsWith("SYS |WSJT-x UDP: A sender sent a datagram that is no WSJT-X message (too "
                                         "short for a message's header)"))
        << logTexts()[2].toStdString();
    EXPECT_TRUE(logLines()[0].contains(" VEXO  <- SYS  | ")) << logLines()[0].toStdString();
    EXPECT_EQ(beeps, (QList<QPair<int, int>>{{900, 45}, {900, 45}}));

    clearLog();
    form->WsjtxSearchEdit->setText("");
    form->ipwMCast1DataIn(cq);
    EXPECT_TRUE(logTexts().isEmpty()) << "an empty term never matches";
    EXPECT_EQ(beeps.size(), 2);
    EXPECT_EQ(form->LoggedQsoCount, 0);
}

// The decode alert through the program's own services, not the recording stand-in of the
// tests above: the alert loads the sound module beside the program (beside the tests, the
// stand-in module that records its calls) and plays through it.
class WsjtxDecodeAlert : public FormTest {
protected:
    // What the module beside the tests was asked to play, oldest first.
    static QList<QPair<int, int>> modulePlayed() {
        QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/vexo-alert-tone"));
        using Calls = int (*)(int* frequencyHz, int* durationMs, int max);
        const auto calls = reinterpret_cast<Calls>(module.resolve("vexoFakeAlertToneCalls"));
        EXPECT_NE(calls, nullptr) << module.errorString().toStdString();
        if (!calls) return {};
        int hz[16] = {};
        int ms[16] = {};
        const int count = std::min(calls(hz, ms, 16), 16);
        QList<QPair<int, int>> played;
        for (int i = 0; i < count; ++i) played << qMakePair(hz[i], ms[i]);
        return played;
    }
};

TEST_F(WsjtxDecodeAlert, AMatchingDecodePlaysThroughTheSoundModuleAndNeverRingsTheBell) {
    int bells = 0;
    platform::services().bell = [&] { ++bells; };  // the window system's bell, counted
    createForm();
    form->WsjtxSearchCheckBox->setChecked(true);
    form->ipwMCast1DataIn(decodeDatagram("CQ POTA K1ABC FN42"));  // loads the module
    EXPECT_EQ(modulePlayed(), (QList<QPair<int, int>>{{900, 45}}));
    form->ipwMCast1DataIn(decodeDatagram("CQ DX K1ABC FN42"));
    form->ipwMCast1DataIn(decodeDatagram("CQ POTA W1AW FN31"));
    EXPECT_EQ(modulePlayed(), (QList<QPair<int, int>>{{900, 45}, {900, 45}}));
    EXPECT_EQ(bells, 0);
}

class WsjtxOverLoopback : public WsjtxIntake {
protected:
    void listenOn(const QString& address) {
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
        port = probe.localPort();
        probe.close();
        form->WsjtEnableCheckBox->setChecked(false);  // a listener the stored settings started
        form->LogbookGridEdit->setText("FN31pr");
        form->WsjtxPortEdit->setText(QString::number(port));
        form->AdvIPEdit1->setText(address);
        form->WsjtxSearchCheckBox->setChecked(true);
        form->WsjtEnableCheckBox->setChecked(true);  // as the user ticks it
        ASSERT_EQ(form->WsjtxListener->state(), QAbstractSocket::BoundState);
    }
    void sendAndCheck(const QHostAddress& to, const QNetworkInterface& via = {}) {
        QUdpSocket sender;
        ASSERT_TRUE(sender.bind(QHostAddress::AnyIPv4, 0));
        if (via.isValid()) sender.setMulticastInterface(via);
        for (const QByteArray& d : {decodeDatagram("CQ POTA K1ABC FN42"), loggedAdifDatagram(WellFormed)})
            ASSERT_EQ(sender.writeDatagram(d, to, port), d.size());
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->LoggedQsoCount == 1; }, 5000));
        EXPECT_EQ(form->LogGrid->cell(2, 1), "K1ABC");
        EXPECT_EQ(form->LogGrid->cell(3, 1), "FN42");
        EXPECT_TRUE(readFile(wsjtPath()).endsWith(WellFormed + "\r\n"));
        EXPECT_TRUE(readFile(dataDir() + "/vexo.log").contains("K1ABC"));
        ASSERT_EQ(map()->markers().size(), 1u);
        EXPECT_TRUE(map()->markers()[0].Title.contains("K1ABC"));
        EXPECT_EQ(beeps.size(), 1);
        EXPECT_TRUE(logTexts().filter("CQ POTA K1ABC FN42").size() == 1) << logTexts().join('\n').toStdString();
    }
    quint16 port = 0;
};

TEST_F(WsjtxOverLoopback, UnicastToLocalHost) {
    listenOn("127.0.0.1");
    sendAndCheck(QHostAddress::LocalHost);
}

TEST_F(WsjtxOverLoopback, AMulticastGroupJoinedOnLoopback) {
    const QNetworkInterface lo = loopback();
    ASSERT_TRUE(lo.isValid());
    listenOn("239.255.77.2");
    sendAndCheck(QHostAddress("239.255.77.2"), lo);
}

// Datagrams that are no message (another program's, one cut short) or no contact, from two
// senders: nothing is logged, nothing is alerted, and the traffic log names each sender once.
// A whole contact after them is taken as ever.
TEST_F(WsjtxOverLoopback, DatagramsThatAreNoContactLogNothingAndAreSaidOncePerSender) {
    listenOn("127.0.0.1");
    const QByteArray wsjtBefore = readFile(wsjtPath());
    const QByteArray whole = loggedAdifDatagram(WellFormed);
    const QList<QByteArray> refused = {
        withNumberAt(whole, 0, 0x12345678),
        whole.left(whole.size() - 10),
        withNumberAt(whole, 12 + 4 + 6, WellFormed.size() + 1),
        loggedAdifDatagram("<call:"),
        decodeDatagram("CQ POTA K1ABC FN42").left(55),
    };
    QUdpSocket first, second;
    ASSERT_TRUE(first.bind(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(second.bind(QHostAddress::LocalHost, 0));
    for (QUdpSocket* sender : {&first, &second})
        for (const QByteArray& d : refused) ASSERT_EQ(sender->writeDatagram(d, QHostAddress::LocalHost, port), d.size());
    ASSERT_EQ(first.writeDatagram(whole, QHostAddress::LocalHost, port), whole.size());
    // The contact came last: once it is taken, so is everything before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->LoggedQsoCount == 1; }, 5000));
    EXPECT_EQ(form->LogGrid->cell(2, 1), "K1ABC");
    EXPECT_EQ(readFile(wsjtPath()), wsjtBefore + WellFormed + "\r\n");
    EXPECT_TRUE(beeps.isEmpty());
    const QStringList said = logTexts().filter("WSJT-x UDP:");
    ASSERT_EQ(said.size(), 2) << logTexts().join('\n').toStdString();
    for (const QUdpSocket* sender : {&first, &second}) {
        const QStringList lines = said.filter(QStringLiteral("127.0.0.1:%1 sent").arg(sender->localPort()));
        ASSERT_EQ(lines.size(), 1) << said.join('\n').toStdString();
        EXPECT_TRUE(lines[0].contains("no WSJT-X message (not WSJT-X's magic number)")) << lines[0].toStdString();
    }
}

// The close takes the contacts that wait at the listener (sent while a turn waited for the
// disk, or several at once) in one last turn of its own: each lands in both files, vexo.log
// is written once for all of them, and a decode waiting among them sounds no alert.
TEST_F(WsjtxOverLoopback, TheCloseTakesTheContactsWaitingAndSavesThemTogether) {
    listenOn("127.0.0.1");
    const QString bookPath = dataDir() + "/vexo.log";
    const QByteArray wsjtBefore = readFile(wsjtPath());
    constexpr int kWaiting = 3;
    QUdpSocket sender;
    QByteArray records;
    for (int i = 0; i < kWaiting; ++i) {
        const QByteArray record = "<call:6>KC" + QByteArray::number(1000 + i) + " <mode:3>FT8 <eor>";
        const QByteArray d = loggedAdifDatagram(record);
        ASSERT_EQ(sender.writeDatagram(d, QHostAddress::LocalHost, port), d.size());
        records += record + "\r\n";
        if (i == 1) {
            const QByteArray decode = decodeDatagram("CQ POTA K1ABC FN42");
            ASSERT_EQ(sender.writeDatagram(decode, QHostAddress::LocalHost, port), decode.size());
        }
    }
    QElapsedTimer t;
    t.start();
    while (!form->WsjtxListener->hasPendingDatagrams() && t.elapsed() < 5000) QThread::msleep(5);
    // A change of vexo.log's size seen at a sync is one write of it: appended one contact at a
    // time, it would change at each contact's sync.
    int bookWrites = 0;
    qint64 bookSize = QFileInfo(bookPath).size();
    const auto sawBook = [&] {
        const qint64 now = QFileInfo(bookPath).size();
        if (now != bookSize) ++bookWrites;
        bookSize = now;
    };
    platform::services().beforeDiskSync = sawBook;
    form->FormClose();  // without the message loop: no turn of the listener runs
    platform::services().beforeDiskSync = nullptr;
    sawBook();
    EXPECT_EQ(bookWrites, 1);
    EXPECT_EQ(form->LoggedQsoCount, kWaiting);
    EXPECT_EQ(readFile(wsjtPath()), wsjtBefore + records);
    const logbook::LogFileReadResult book = logbook::parseLogFile(readFile(bookPath));
    ASSERT_TRUE(book.ok()) << book.error;
    for (int i = 0; i < kWaiting; ++i) EXPECT_EQ(book.table.cell(2, 1 + i), "KC" + QString::number(1000 + i));
    EXPECT_TRUE(beeps.isEmpty());
    EXPECT_TRUE(logTexts().filter("CQ POTA").isEmpty()) << logTexts().join('\n').toStdString();
}

// Contacts faster than the files take them: one turn of the data handler takes a bounded
// number of the datagrams waiting, saves both files once with all it took, and leaves the
// rest to later turns, so that the message loop runs in between. Every contact ends in both
// files, in the order sent.
TEST_F(WsjtxOverLoopback, AFloodIsTakenInBoundedTurnsEachOneSaved) {
    listenOn("127.0.0.1");
    form->WsjtxSearchCheckBox->setChecked(false);
    constexpr int kSent = 100;  // well within what the socket's queue holds
    QUdpSocket sender;
    QByteArray records;
    for (int i = 0; i < kSent; ++i) {
        const QByteArray record = "<call:6>KA" + QByteArray::number(1000 + i) + " <name:4>Anna <eor>";
        const QByteArray d = loggedAdifDatagram(record);
        ASSERT_EQ(sender.writeDatagram(d, QHostAddress::LocalHost, port), d.size());
        records += record + "\r\n";
    }
    QElapsedTimer t;
    t.start();
    while (!form->WsjtxListener->hasPendingDatagrams() && t.elapsed() < 5000) QThread::msleep(5);
    const QByteArray wsjtBefore = readFile(wsjtPath());

    form->WsjtxListenerReadyRead();  // one turn, without the message loop
    const int taken = form->LoggedQsoCount;
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, kSent) << "one turn took the whole flood";
    const auto takenRecords = [&](int n) {
        QByteArray out;
        for (const QByteArray& line : records.split('\n').mid(0, n)) out += line + "\n";
        return out;
    };
    EXPECT_EQ(readFile(wsjtPath()), wsjtBefore + takenRecords(taken)) << "the turn's contacts are saved";
    EXPECT_EQ(readFile(dataDir() + "/vexo.log"), logbook::serializeLogFile(form->LogGrid->table()));

    ASSERT_TRUE(QTest::qWaitFor([&] { return form->LoggedQsoCount == kSent; }, 20000)) << form->LoggedQsoCount;
    EXPECT_EQ(readFile(wsjtPath()), wsjtBefore + records);
    EXPECT_EQ(readFile(dataDir() + "/vexo.log"), logbook::serializeLogFile(form->LogGrid->table()));
    const logbook::LogFileReadResult book = logbook::parseLogFile(readFile(dataDir() + "/vexo.log"));
    ASSERT_TRUE(book.ok()) << book.error;
    for (int i = 0; i < kSent; ++i) EXPECT_EQ(book.table.cell(2, 1 + i), "KA" + QString::number(1000 + i));

    // A steady stream that the turns keep up with, the intake catching up again and again:
    // the listener never stops taking datagrams. The sender keeps at most a few turns' worth
    // in flight, so that the socket's queue never overflows on a loaded machine: every
    // datagram sent must then be taken.
    constexpr int kStream = 400;
    constexpr int kInFlight = 80;
    QUdpSocket streamer;
    int streamed = 0;
    QElapsedTimer deadline;
    deadline.start();
    while (form->LoggedQsoCount < kSent + kStream && deadline.elapsed() < 60000) {
        while (streamed < kStream && streamed - (form->LoggedQsoCount - kSent) < kInFlight) {
            const QByteArray d = loggedAdifDatagram("<call:6>KB" + QByteArray::number(1000 + streamed) + " <eor>");
            ASSERT_EQ(streamer.writeDatagram(d, QHostAddress::LocalHost, port), d.size());
            ++streamed;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const bool all = form->LoggedQsoCount == kSent + kStream;
    ASSERT_TRUE(all) << form->LoggedQsoCount - kSent << " of " << kStream << " taken";
    EXPECT_EQ(readFile(dataDir() + "/vexo.log"), logbook::serializeLogFile(form->LogGrid->table()));
    EXPECT_EQ(readFile(wsjtPath()).count("\r\n"), wsjtBefore.count("\r\n") + kSent + kStream);
}

// However fast they come and however little each takes, a turn takes at most 32 datagrams:
// the message loop runs between turns.
TEST_F(WsjtxOverLoopback, ATurnTakesAtMostItsBoundOfDatagrams) {
    listenOn("127.0.0.1");
    constexpr int kSent = 100;  // heartbeats: nothing to save, nothing to show
    QUdpSocket sender;
    const QByteArray heartbeat = DatagramBuilder(0).u32(3).text("2.6").text("x").bytes();
    for (int i = 0; i < kSent; ++i) ASSERT_EQ(sender.writeDatagram(heartbeat, QHostAddress::LocalHost, port), heartbeat.size());
    QElapsedTimer t;
    t.start();
    while (!form->WsjtxListener->hasPendingDatagrams() && t.elapsed() < 5000) QThread::msleep(5);

    form->WsjtxListenerReadyRead();  // one turn, without the message loop
    int left = 0;
    while (form->WsjtxListener->hasPendingDatagrams()) {
        form->WsjtxListener->receiveDatagram();
        ++left;
    }
    EXPECT_GE(kSent - left, 1);
    EXPECT_LE(kSent - left, 32);
}

// The close may come while a box that a turn opened is up (a quit signal, a click on the
// window's close while nobody answers the box): whatever the turn had taken is in both files
// once the close is done.
TEST_F(WsjtxOverLoopback, ACloseWhileABoxOfATurnIsUpSavesWhatTheTurnTook) {
    // The clock fails once, at its first reading after it is armed: the traffic-log line of
    // a plot that cannot be drawn, or of a decode that was searched for.
    class FailingOnceClock : public platform::Clock {
    public:
        QDateTime nowUtc() const override {
            if (std::exchange(armed, false)) throw std::runtime_error("the clock failed");
            return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 2), Qt::UTC);
        }
        mutable bool armed = false;
    };
    // Its box runs the close and notes what the files hold once the close is done.
    class ClosingDialogs : public testsupport::RecordingDialogs {
    public:
        void showException(const QString& text) override {
            RecordingDialogs::showException(text);
            if (auto run = std::exchange(whileUp, nullptr)) run();
        }
        std::function<void()> whileUp;
    };
    const struct {
        const char* name;
        QByteArray call;
        QList<QByteArray> datagrams;  // one turn's
    } cases[] = {
        {"the contact's own plot fails", "W1AAA",
         {loggedAdifDatagram("<call:5>W1AAA <gridsquare:4>FN4X <my_gridsquare:4>FN31 <eor>")}},
        {"the turn's second datagram fails", "W2BBB",
         {loggedAdifDatagram("<call:5>W2BBB <gridsquare:4>FN42 <my_gridsquare:4>FN31 <eor>"), decodeDatagram("CQ POTA K1ABC FN42")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto clock = std::make_shared<FailingOnceClock>();
        auto boxes = std::make_shared<ClosingDialogs>();
        platform::services().clock = clock;
        platform::services().dialogs = boxes;
        Form1 = nullptr;
        form.reset();
        createForm();
        listenOn("127.0.0.1");
        QByteArray book, wsjt;
        boxes->whileUp = [&] {
            form->FormClose();
            book = readFile(dataDir() + "/vexo.log");
            wsjt = readFile(wsjtPath());
        };
        QUdpSocket sender;
        for (const QByteArray& d : c.datagrams)
            ASSERT_EQ(sender.writeDatagram(d, QHostAddress::LocalHost, port), d.size());
        QElapsedTimer t;
        t.start();
        while (!form->WsjtxListener->hasPendingDatagrams() && t.elapsed() < 5000) QThread::msleep(5);
        clock->armed = true;
        // A slow disk may end a turn before its second datagram: the box then comes in the next.
        while (boxes->exceptions.isEmpty() && form->WsjtxListener->hasPendingDatagrams()) form->WsjtxListenerReadyRead();
        ASSERT_EQ(boxes->exceptions.size(), 1);
        EXPECT_TRUE(book.contains("," + c.call + "\r\n")) << book.constData();
        EXPECT_TRUE(wsjt.contains("<call:5>" + c.call + " ")) << wsjt.constData();
    }
}

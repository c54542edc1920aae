#include "logbook/wsjtx_datagram.h"

#include "platform/peer_text.h"

namespace wsjtx {

std::optional<int> messageType(const QByteArray& datagram) {
    if (datagram.size() < 12) return std::nullopt;
    return quint8(datagram[10]) * 256 + quint8(datagram[11]);
}

namespace {

constexpr quint32 kMagic = 0xADBCCBDA;
constexpr qsizetype kHeaderBytes = 12;  // magic number, schema, type

// Reads the frame's fields in order; once a field does not fit, every later read fails too.
class FrameReader {
public:
    explicit FrameReader(const QByteArray& bytes) : m_bytes(bytes) {}
    bool fits() const { return m_fits; }
    quint32 u32() {
        if (!take(4)) return 0;
        const auto* b = reinterpret_cast<const uchar*>(m_bytes.constData()) + m_at - 4;
        return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
    }
    void skip(qsizetype n) { take(n); }
    // A null text for 0xffffffff; an empty one, not null, for a length of 0.
    QByteArray text() {
        const quint32 length = u32();
        if (!m_fits || length == 0xffffffffu) return QByteArray();
        const qsizetype from = m_at;
        if (!take(qint64(length))) return QByteArray();
        return QByteArray(m_bytes.constData() + from, m_at - from);
    }

private:
    // 64-bit: a length near 4 GB must not wrap into a small one.
    bool take(qint64 n) {
        if (!m_fits || n > qint64(m_bytes.size() - m_at)) {
            m_fits = false;
            return false;
        }
        m_at += qsizetype(n);
        return true;
    }
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
    bool m_fits = true;
};

}  // namespace

Message readMessage(const QByteArray& datagram) {
    Message m;
    if (datagram.size() < kHeaderBytes) return m;
    FrameReader r(datagram);
    if (r.u32() != kMagic) {
        m.frame = Frame::NotWsjtx;
        return m;
    }
    r.u32();  // the schema: any number, a newer one too
    r.u32();
    m.type = *messageType(datagram);
    r.text();  // the sender's Id
    if (m.type == LoggedAdifMessage) {
        m.adif = r.text();
    } else if (m.type == DecodeMessage) {
        // new, time, snr, delta time, delta frequency, then the mode and the decode's text:
        // the search reads the datagram's text, which must hold them whole.
        r.skip(1 + 4 + 4 + 8 + 4);
        r.text();
        r.text();
    }
    m.frame = r.fits() ? Frame::Message : Frame::TextPastEnd;
    if (!r.fits()) m.adif.clear();
    return m;
}

QString frameFaultText(Frame frame) {
    switch (frame) {
    case Frame::Message:
        return QString();
    case Frame::TooShort:
        return QStringLiteral("too short for a message's header");
    case Frame::NotWsjtx:
        return QStringLiteral("not WSJT-X's magic number");
    case Frame::TextPastEnd:
        return QStringLiteral("a text runs past its end");
    }
    return QString();
}

QString datagramText(const QByteArray& datagram) {
    // The message's fields are framed by binary numbers and flags (the decode's text is
    // followed by two flag bytes): none of it may break or garble a traffic-log line.
    return platform::blankControlCharacters(QString::fromLatin1(datagram));
}

QString findDecodeTerm(const QString& datagramText, const QString& term) {
    const QString upper = term.toUpper();
    if (upper.isEmpty()) return QString();
    const qsizetype at = datagramText.indexOf(upper);
    if (at < 0) return QString();
    QString found = datagramText.mid(at);
    qsizetype end = found.size();
    while (end > 0 && found.at(end - 1) == QLatin1Char(' ')) --end;
    found.truncate(end);
    return found;
}

namespace {

// ADIF's tag names are case-insensitive: "<CALL:5>" opens the record too.
qsizetype recordStart(const QByteArray& adif) { return adif.toLower().indexOf("<call:"); }

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the whole field whose tag opens at `at` ("<"), counting the tag; -1 when
// none opens there.
qsizetype wholeFieldAt(const QByteArray& text, qsizetype at) {
    qsizetype i = at + 1;
    const qsizetype n = text.size();
    const qsizetype nameFrom = i;
    while (i < n && isNameCharacter(text[i])) ++i;
    if (i == nameFrom || i >= n || text[i] != ':') return -1;
    const qsizetype digitsFrom = ++i;
    qint64 length = 0;
    while (i < n && isDigit(text[i])) {
        // More digits than any datagram has bytes: no such field fits.
        if (i - digitsFrom >= 9) return -1;
        length = length * 10 + (text[i] - '0');
        ++i;
    }
    if (i == digitsFrom) return -1;
    if (i < n && text[i] == ':') {  // the data type, a letter
        ++i;
        while (i < n && isNameCharacter(text[i])) ++i;
    }
    if (i >= n || text[i] != '>') return -1;
    ++i;
    // ADIF counts the value's characters; WSJT-X's UTF-8 has at least as many bytes.
    return length <= n - i ? i - at + qsizetype(length) : -1;
}

}  // namespace

QString recordText(const QByteArray& adif) {
    const qsizetype at = recordStart(adif);
    if (at < 0) return QString();
    // WSJT-X 2.6 writes its ADIF text in Latin-1, later ones in UTF-8. A line break or tab
    // inside a value would split the contact's line in WSJT.log and its cell in vexo.log;
    // as a blank it also ends a value where a field separator was expected.
    return platform::blankControlCharacters(platform::utf8OrLatin1(adif.mid(at)));
}

bool holdsWholeField(const QByteArray& adif) {
    const qsizetype start = recordStart(adif);
    if (start < 0) return false;
    for (qsizetype at = adif.indexOf('<', start); at >= 0; at = adif.indexOf('<', at + 1))
        if (wholeFieldAt(adif, at) >= 0) return true;
    return false;
}

QString asciiLower(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

QString cutValue(const QString& record, const QString& searchIn, QLatin1String search, CutRule rule) {
    const qsizetype p = searchIn.indexOf(search);
    if (p < 0) return QString();
    // The rest never holds the record's last character (its closing ">" in a whole record).
    const QString rest = record.mid(p, record.size() - p - 1);
    const qsizetype from = rest.indexOf(QLatin1Char('>')) + 1;
    if (from == 0) return QStringLiteral("");
    qsizetype to = -1;
    if (rule == CutRule::BeforeNextTag) {
        const qsizetype lt = rest.indexOf(QLatin1Char('<'));
        if (lt >= 0) to = lt - 1;
    } else {
        to = rest.indexOf(QLatin1String(" <"));
    }
    // A missing end, or an end before the start ("<call:0><eor>"), gives an empty value; a
    // negative length must not turn into "the rest of the text".
    if (to < from) return QStringLiteral("");
    return rest.mid(from, to - from);
}

namespace {

struct IntakeField {
    const char* search;
    CutRule rule;
    logbook::ContactColumn column;
};

using namespace logbook;

// In this order: where two tags would fill one column, the later one wins. DX Park is no
// WSJT-X field.
constexpr IntakeField IntakeTable[] = {
    {"qso_date:", CutRule::BeforeNextTag, ColDate},
    {"time_on:", CutRule::BeforeNextTag, ColTime},
    {"call:", CutRule::BeforeNextTag, ColDxCall},
    {"<gridsquare:", CutRule::BeforeBlankTag, ColDxGrid},
    {"<mode:", CutRule::BeforeBlankTag, ColMode},
    {"<submode:", CutRule::BeforeBlankTag, ColSubMode},
    {"<rst_sent:", CutRule::BeforeBlankTag, ColSent},
    {"<rst_rcvd:", CutRule::BeforeBlankTag, ColRcvd},
    {"<band:", CutRule::BeforeBlankTag, ColBand},
    {"<freq:", CutRule::BeforeBlankTag, ColFrequency},
    {"station_callsign:", CutRule::BeforeNextTag, ColMyCall},
    {"<my_gridsquare:", CutRule::BeforeBlankTag, ColMyGrid},
    {"<tx_pwr:", CutRule::BeforeBlankTag, ColTxPwr},
    {"<comment:", CutRule::BeforeBlankTag, ColComments},
    {"<qso_date_off:", CutRule::BeforeBlankTag, ColDateEnd},
    {"<time_off:", CutRule::BeforeBlankTag, ColTimeEnd},
};

}  // namespace

logbook::ContactRow intakeCells(const QString& record) {
    const QString lower = asciiLower(record);
    logbook::ContactRow cells;
    for (const IntakeField& f : IntakeTable) {
        const QString value = cutValue(record, lower, QLatin1String(f.search), f.rule);
        if (!value.isNull()) cells[f.column] = value;
    }
    return cells;
}

PlotValues plotValues(const QString& record) {
    const QString lower = asciiLower(record);
    auto value = [&](const char* search, CutRule rule) {
        const QString v = cutValue(record, lower, QLatin1String(search), rule);
        return v.isNull() ? QStringLiteral("") : v;
    };
    return {value("my_gridsquare:", CutRule::BeforeNextTag), value("call:", CutRule::BeforeNextTag),
            value("<gridsquare:", CutRule::BeforeBlankTag), value("<band:", CutRule::BeforeBlankTag)};
}

}  // namespace wsjtx

#include "logbook/wsjtx_datagram.h"

#include "platform/peer_text.h"

namespace wsjtx {

std::optional<int> messageType(const QByteArray& datagram) {
    if (datagram.size() < 12) return std::nullopt;
    return quint8(datagram[10]) * 256 + quint8(datagram[11]);
}

QString datagramText(const QByteArray& datagram) { return QString::fromLatin1(datagram); }

QString findDecodeTerm(const QString& datagramText, const QString& term) {
    const QString upper = term.toUpper();
    if (upper.isEmpty()) return QString();
    const qsizetype at = datagramText.indexOf(upper);
    if (at < 0) return QString();
    return datagramText.mid(at);
}

QString recordText(const QByteArray& datagram) {
    const qsizetype at = datagram.indexOf("<call:");
    if (at < 0) return QString();
    // WSJT-X 2.6 writes its ADIF text in Latin-1, later ones in UTF-8. A line break or tab
    // inside a value would split the contact's line in WSJT.log and its cell in vexo.log;
    // as a blank it also ends a value where a field separator was expected.
    return platform::blankControlCharacters(platform::utf8OrLatin1(datagram.mid(at)));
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
    auto value = [&](const char* search, CutRule rule) {
        const QString v = cutValue(record, record, QLatin1String(search), rule);
        return v.isNull() ? QStringLiteral("") : v;
    };
    return {value("my_gridsquare:", CutRule::BeforeNextTag), value("call:", CutRule::BeforeNextTag),
            value("<gridsquare:", CutRule::BeforeBlankTag), value("<band:", CutRule::BeforeBlankTag)};
}

}  // namespace wsjtx

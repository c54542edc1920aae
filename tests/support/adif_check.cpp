#include "support/adif_check.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <optional>

namespace adifcheck {

namespace {

enum class Type {
    String,
    MultilineString,
    Number,
    Integer,
    PositiveInteger,
    Date,
    Time,
    Boolean,
    GridSquare,
    GridSquareExt,
    Location,
    Enumeration,  // an enumeration this check does not list: its characters are checked
    Band,
    Mode,
    Submode,
    Timestamp,  // CREATED_TIMESTAMP: "YYYYMMDD HHMMSS"
};

struct FieldGroup {
    Type type;
    const char* names;  // blank-separated
};

// Record fields of ADIF 3.1.5 by data type. The _INTL fields exist only in the ADX form.
const FieldGroup kRecordFields[] = {
    {Type::String,
     "CALL CHECK CLASS COMMENT CONTACTED_OP CONTEST_ID COUNTRY EMAIL EQ_CALL GUEST_OP IOTA "
     "MORSE_KEY_INFO MS_SHOWER MY_ANTENNA MY_CITY MY_COUNTRY MY_IOTA MY_MORSE_KEY_INFO MY_NAME "
     "MY_POSTAL_CODE MY_POTA_REF MY_RIG MY_SIG MY_SIG_INFO MY_SOTA_REF MY_STREET "
     "MY_USACA_COUNTIES MY_VUCC_GRIDS MY_WWFF_REF NAME OPERATOR OWNER_CALLSIGN PFX POTA_REF "
     "PRECEDENCE PUBLIC_KEY QSL_VIA QTH RST_RCVD RST_SENT SAT_MODE SAT_NAME SIG SIG_INFO SKCC "
     "SOTA_REF SRX_STRING STATION_CALLSIGN STX_STRING USACA_COUNTIES VE_PROV VUCC_GRIDS WEB "
     "WWFF_REF AWARD_SUBMITTED AWARD_GRANTED CREDIT_SUBMITTED CREDIT_GRANTED CNTY_ALT "
     "MY_CNTY_ALT"},
    {Type::MultilineString, "ADDRESS NOTES QSLMSG QSLMSG_RCVD RIG"},
    {Type::Number,
     "AGE ALTITUDE ANT_AZ ANT_EL A_INDEX DISTANCE FREQ FREQ_RX MAX_BURSTS MY_ALTITUDE RX_PWR "
     "TX_PWR"},
    {Type::Integer, "K_INDEX NR_BURSTS NR_PINGS SFI SRX STX"},
    {Type::PositiveInteger,
     "CQZ FISTS FISTS_CC IOTA_ISLAND_ID ITUZ MY_CQ_ZONE MY_FISTS MY_IOTA_ISLAND_ID MY_ITU_ZONE "
     "TEN_TEN UKSMG"},
    {Type::Date,
     "CLUBLOG_QSO_UPLOAD_DATE DCL_QSLRDATE DCL_QSLSDATE EQSL_QSLRDATE EQSL_QSLSDATE "
     "HAMLOGEU_QSO_UPLOAD_DATE HAMQTH_QSO_UPLOAD_DATE HRDLOG_QSO_UPLOAD_DATE LOTW_QSLRDATE "
     "LOTW_QSLSDATE QRZCOM_QSO_DOWNLOAD_DATE QRZCOM_QSO_UPLOAD_DATE QSLRDATE QSLSDATE QSO_DATE "
     "QSO_DATE_OFF"},
    {Type::Time, "TIME_ON TIME_OFF"},
    {Type::Boolean, "FORCE_INIT QSO_RANDOM SILENT_KEY SWL"},
    {Type::GridSquare, "GRIDSQUARE MY_GRIDSQUARE"},
    {Type::GridSquareExt, "GRIDSQUARE_EXT MY_GRIDSQUARE_EXT"},
    {Type::Location, "LAT LON MY_LAT MY_LON"},
    {Type::Enumeration,
     "ANT_PATH ARRL_SECT CLUBLOG_QSO_UPLOAD_STATUS CNTY CONT DARC_DOK DCL_QSL_RCVD DCL_QSL_SENT "
     "DXCC EQSL_AG EQSL_QSL_RCVD EQSL_QSL_SENT HAMLOGEU_QSO_UPLOAD_STATUS "
     "HAMQTH_QSO_UPLOAD_STATUS HRDLOG_QSO_UPLOAD_STATUS LOTW_QSL_RCVD LOTW_QSL_SENT "
     "MORSE_KEY_TYPE MY_ARRL_SECT MY_CNTY MY_DARC_DOK MY_DXCC MY_MORSE_KEY_TYPE MY_STATE "
     "PROP_MODE QRZCOM_QSO_DOWNLOAD_STATUS QRZCOM_QSO_UPLOAD_STATUS QSL_RCVD QSL_RCVD_VIA "
     "QSL_SENT QSL_SENT_VIA QSO_COMPLETE REGION STATE"},
    {Type::Band, "BAND BAND_RX"},
    {Type::Mode, "MODE"},
    {Type::Submode, "SUBMODE"},
};

const FieldGroup kHeaderFields[] = {
    {Type::String, "ADIF_VER PROGRAMID PROGRAMVERSION"},
    {Type::Timestamp, "CREATED_TIMESTAMP"},
};

const char* const kBands =
    "2190m 630m 560m 160m 80m 60m 40m 30m 20m 17m 15m 12m 10m 8m 6m 5m 4m 2m 1.25m 70cm 33cm "
    "23cm 13cm 9cm 6cm 3cm 1.25cm 6mm 4mm 2.5mm 2mm 1mm submm";

// The modes that may be exported, "MODE=SUB,SUB" with the submodes after "=". Submodes may
// hold blanks, so the entries are separated by ";".
const char* const kModes =
    "AM;ARDOP;ATV;CHIP=CHIP64,CHIP128;CLO;CONTESTI;CW=PCW;DIGITALVOICE=C4FM,DMR,DSTAR,FREEDV,M17;"
    "DOMINO=DOM-M,DOM4,DOM5,DOM8,DOM11,DOM16,DOM22,DOM44,DOM88,DOMINOEX,DOMINOF;"
    "DYNAMIC=VARA HF,VARA SATELLITE,VARA FM 1200,VARA FM 9600;FAX;FM;"
    "FSK=SCAMP_FAST,SCAMP_SLOW,SCAMP_VSLOW;FSK441;FT8;"
    "HELL=FMHELL,FSKH105,FSKH245,FSKHELL,HELL80,HELLX5,HELLX9,HFSK,PSKHELL,SLOWHELL;"
    "ISCAT=ISCAT-A,ISCAT-B;JT4=JT4A,JT4B,JT4C,JT4D,JT4E,JT4F,JT4G;JT44;"
    "JT65=JT65A,JT65B,JT65B2,JT65C,JT65C2;JT6M;"
    "JT9=JT9-1,JT9-2,JT9-5,JT9-10,JT9-30,JT9A,JT9B,JT9C,JT9D,JT9E,JT9E FAST,JT9F,JT9F FAST,JT9G,"
    "JT9G FAST,JT9H,JT9H FAST;"
    "MFSK=FSQCALL,FST4,FST4W,FT4,JS8,JTMS,MFSK4,MFSK8,MFSK11,MFSK16,MFSK22,MFSK31,MFSK32,MFSK64,"
    "MFSK64L,MFSK128,MFSK128L,Q65;MSK144;MT63;MTONE=SCAMP_OO,SCAMP_OO_SLW;"
    "OLIVIA=OLIVIA 4/125,OLIVIA 4/250,OLIVIA 8/250,OLIVIA 8/500,OLIVIA 16/500,OLIVIA 16/1000,"
    "OLIVIA 32/1000;OPERA=OPERA-BEACON,OPERA-QSO;PAC=PAC2,PAC3,PAC4;PAX=PAX2;PKT;"
    "PSK=8PSK125,8PSK125F,8PSK125FL,8PSK250,8PSK250F,8PSK250FL,8PSK500,8PSK500F,8PSK1000,"
    "8PSK1000F,8PSK1200F,FSK31,PSK10,PSK31,PSK63,PSK63F,PSK63RC4,PSK63RC5,PSK63RC10,PSK63RC20,"
    "PSK63RC32,PSK125,PSK125C12,PSK125R,PSK125RC10,PSK125RC12,PSK125RC16,PSK125RC4,PSK125RC5,"
    "PSK250,PSK250C6,PSK250R,PSK250RC2,PSK250RC3,PSK250RC5,PSK250RC6,PSK250RC7,PSK500,PSK500C2,"
    "PSK500C4,PSK500R,PSK500RC2,PSK500RC3,PSK500RC4,PSK800C2,PSK800RC2,PSK1000,PSK1000C2,"
    "PSK1000R,PSK1000RC2,PSKAM10,PSKAM31,PSKAM50,PSKFEC31,QPSK31,QPSK63,QPSK125,QPSK250,"
    "QPSK500,SIM31;PSK2K;Q15;QRA64=QRA64A,QRA64B,QRA64C,QRA64D,QRA64E;ROS=ROS-EME,ROS-HF,ROS-MF;"
    "RTTY=ASCI;RTTYM;SSB=LSB,USB;SSTV;T10;"
    "THOR=THOR-M,THOR4,THOR5,THOR8,THOR11,THOR16,THOR22,THOR25X4,THOR50X1,THOR50X2,THOR100;"
    "THRB=THRBX,THRBX1,THRBX2,THRBX4,THROB1,THROB2,THROB4;TOR=AMTORFEC,GTOR,NAVTEX,SITORB;V4;VOI;"
    "WINMOR;WSPR";

struct Tables {
    QHash<QByteArray, Type> record;
    QHash<QByteArray, Type> header;
    QSet<QByteArray> bands;                     // lower case
    QHash<QByteArray, QSet<QByteArray>> modes;  // upper case

    Tables() {
        for (const FieldGroup& g : kRecordFields)
            for (const QByteArray& name : QByteArray(g.names).split(' ')) record.insert(name, g.type);
        for (const FieldGroup& g : kHeaderFields)
            for (const QByteArray& name : QByteArray(g.names).split(' ')) header.insert(name, g.type);
        for (const QByteArray& band : QByteArray(kBands).split(' ')) bands.insert(band);
        for (const QByteArray& entry : QByteArray(kModes).split(';')) {
            const qsizetype eq = entry.indexOf('=');
            QSet<QByteArray> subs;
            if (eq >= 0)
                for (const QByteArray& sub : entry.mid(eq + 1).split(',')) subs.insert(sub);
            modes.insert(eq >= 0 ? entry.left(eq) : entry, subs);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

bool digitsOnly(const QByteArray& v) {
    if (v.isEmpty()) return false;
    for (const char c : v)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isNumber(QByteArray v) {
    if (v.startsWith('-')) v.remove(0, 1);
    if (v.count('.') > 1) return false;
    v.replace(".", "");
    return digitsOnly(v);
}

bool isDate(const QByteArray& v) {
    if (v.size() != 8 || !digitsOnly(v)) return false;
    const QDate d(v.left(4).toInt(), v.mid(4, 2).toInt(), v.mid(6, 2).toInt());
    return d.isValid() && d.year() >= 1930;
}

bool isTime(const QByteArray& v) {
    if ((v.size() != 4 && v.size() != 6) || !digitsOnly(v)) return false;
    return v.left(2).toInt() <= 23 && v.mid(2, 2).toInt() <= 59 && (v.size() == 4 || v.mid(4, 2).toInt() <= 59);
}

bool isGrid(const QByteArray& v, bool extension) {
    // The extension is the fifth and later pairs' rules applied from the third pair on.
    static const char* const kPairs[] = {"AR", "09", "AX", "09"};
    const int first = extension ? 2 : 0;
    if (v.size() % 2 != 0 || v.isEmpty() || v.size() > (extension ? 4 : 8)) return false;
    for (int i = 0; i < v.size(); ++i) {
        const char c = char(QChar::toUpper(char16_t(v[i])));
        const char* range = kPairs[first + i / 2];
        if (c < range[0] || c > range[1]) return false;
    }
    return true;
}

bool isLocation(const QByteArray& v) {
    // XDDD MM.MMM: hemisphere letter, 3-digit degrees, blank, minutes.
    if (v.size() != 11 || !QByteArray("NSEW").contains(char(QChar::toUpper(char16_t(v[0]))))) return false;
    return digitsOnly(v.mid(1, 3)) && v[4] == ' ' && digitsOnly(v.mid(5, 2)) && v[7] == '.' &&
           digitsOnly(v.mid(8, 3));
}

// Why the value does not fit, or empty when it does.
QString typeProblem(Type type, const QByteArray& v) {
    for (const char c : v) {
        const auto u = static_cast<unsigned char>(c);
        const bool lineBreak = c == '\r' || c == '\n';
        if ((u < 32 || u > 126) && !(type == Type::MultilineString && lineBreak))
            return QStringLiteral("byte %1 is outside ASCII 32 to 126").arg(u);
    }
    const QString quoted = QLatin1Char('"') + QString::fromLatin1(v) + QLatin1Char('"');
    switch (type) {
    case Type::String:
    case Type::MultilineString:
    case Type::Enumeration:
        return {};
    case Type::Number:
        return isNumber(v) ? QString() : quoted + QStringLiteral(" is no Number");
    case Type::Integer:
        return isNumber(v) && !v.contains('.') ? QString() : quoted + QStringLiteral(" is no Integer");
    case Type::PositiveInteger:
        return digitsOnly(v) && v.toLongLong() > 0 ? QString() : quoted + QStringLiteral(" is no PositiveInteger");
    case Type::Date:
        return isDate(v) ? QString() : quoted + QStringLiteral(" is no Date");
    case Type::Time:
        return isTime(v) ? QString() : quoted + QStringLiteral(" is no Time");
    case Type::Boolean:
        return (v == "Y" || v == "N" || v == "y" || v == "n") ? QString() : quoted + QStringLiteral(" is no Boolean");
    case Type::GridSquare:
        return isGrid(v, false) ? QString() : quoted + QStringLiteral(" is no GridSquare");
    case Type::GridSquareExt:
        return isGrid(v, true) ? QString() : quoted + QStringLiteral(" is no GridSquareExt");
    case Type::Location:
        return isLocation(v) ? QString() : quoted + QStringLiteral(" is no Location");
    case Type::Band:
        return tables().bands.contains(v.toLower()) ? QString() : quoted + QStringLiteral(" is no band");
    case Type::Mode:
        return tables().modes.contains(v.toUpper()) ? QString() : quoted + QStringLiteral(" is no exportable mode");
    case Type::Submode:
        return {};  // checked against the record's MODE at <EOR>
    case Type::Timestamp:
        return v.size() == 15 && isDate(v.left(8)) && v[8] == ' ' && isTime(v.mid(9))
                   ? QString()
                   : quoted + QStringLiteral(" is no YYYYMMDD HHMMSS");
    }
    return {};
}

bool onlyBlanks(QByteArrayView text) {
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

class Checker {
public:
    explicit Checker(const QByteArray& text) : m_text(text) {}

    QStringList run() {
        qsizetype pos = 0;
        if (!m_text.startsWith('<')) {
            // Header: free text and header fields up to <EOH>.
            m_where = QStringLiteral("header");
            bool ended = false;
            while (!ended) {
                const qsizetype open = m_text.indexOf('<', pos);
                if (open < 0) {
                    problem(QStringLiteral("no <EOH>"));
                    return m_problems;
                }
                // Free text may stand before the first field, but after a field's value
                // only the line break: anything else means the length was wrong.
                if (m_sawHeaderField && !onlyBlanks(QByteArrayView(m_text).sliced(pos, open - pos)))
                    problem(QStringLiteral("text between fields (a wrong length?)"));
                if (!readTag(open, pos, /*header=*/true, ended)) return m_problems;
            }
        }
        m_where = QStringLiteral("record 1");
        m_record = 1;
        for (;;) {
            const qsizetype open = m_text.indexOf('<', pos);
            if (open < 0) {
                if (!m_fields.isEmpty()) problem(QStringLiteral("fields after the last <EOR>"));
                if (!onlyBlanks(QByteArrayView(m_text).sliced(pos)))
                    problem(QStringLiteral("text after the last <EOR>"));
                return m_problems;
            }
            if (!onlyBlanks(QByteArrayView(m_text).sliced(pos, open - pos)))
                problem(QStringLiteral("text between fields (a wrong length?)"));
            bool unused = false;
            if (!readTag(open, pos, /*header=*/false, unused)) return m_problems;
        }
    }

private:
    void problem(const QString& what) { m_problems << m_where + QStringLiteral(": ") + what; }

    // Reads the tag at open and its value; pos moves past them. False when the text cannot
    // be read further.
    bool readTag(qsizetype open, qsizetype& pos, bool header, bool& ended) {
        const qsizetype close = m_text.indexOf('>', open);
        if (close < 0) {
            problem(QStringLiteral("a tag without \">\""));
            return false;
        }
        const QByteArray inner = m_text.mid(open + 1, close - open - 1);
        pos = close + 1;
        const QList<QByteArray> parts = inner.split(':');
        const QByteArray name = parts.at(0).toUpper();
        if (parts.size() == 1) {
            if (header && name == "EOH") {
                ended = true;
                return true;
            }
            if (!header && name == "EOR") {
                endRecord();
                return true;
            }
            problem(QStringLiteral("tag <%1> has no length").arg(QString::fromLatin1(inner)));
            return false;
        }
        if (!digitsOnly(parts.at(1)) || parts.size() > 3) {
            problem(QStringLiteral("tag <%1> has no length").arg(QString::fromLatin1(inner)));
            return false;
        }
        const qsizetype length = parts.at(1).toLongLong();
        if (close + 1 + length > m_text.size()) {
            problem(QStringLiteral("%1: the length runs past the end").arg(QString::fromLatin1(name)));
            return false;
        }
        const QByteArray value = m_text.mid(close + 1, length);
        pos = close + 1 + length;
        checkField(name, value, header);
        if (header) m_sawHeaderField = true;
        return true;
    }

    void checkField(const QByteArray& name, const QByteArray& value, bool header) {
        const QString field = QString::fromLatin1(name);
        std::optional<Type> type;
        if (header) {
            if (tables().header.contains(name)) type = tables().header.value(name);
            else if (name.startsWith("USERDEF") && digitsOnly(name.mid(7))) type = Type::String;
        } else {
            if (tables().record.contains(name)) type = tables().record.value(name);
            else if (name.startsWith("APP_")) type = Type::String;
        }
        if (!type) {
            problem(field + QStringLiteral(": unknown field"));
            return;
        }
        if (value.isEmpty()) {
            problem(field + QStringLiteral(": empty value"));
            return;
        }
        const QString why = typeProblem(*type, value);
        if (!why.isEmpty()) problem(field + QStringLiteral(": ") + why);
        // A file that names another version may use fields or values these tables lack.
        if (header && name == "ADIF_VER" && value != kVersion)
            problem(field + QStringLiteral(": \"%1\" is not %2, the version checked against")
                                .arg(QString::fromLatin1(value), QLatin1String(kVersion)));
        if (!header) {
            if (m_fields.contains(name)) problem(field + QStringLiteral(": twice in the record"));
            m_fields.insert(name, value);
        }
    }

    void endRecord() {
        const QByteArray sub = m_fields.value("SUBMODE");
        if (!sub.isEmpty()) {
            const QByteArray mode = m_fields.value("MODE").toUpper();
            if (mode.isEmpty())
                problem(QStringLiteral("SUBMODE without MODE"));
            else if (tables().modes.contains(mode) && !tables().modes.value(mode).contains(sub.toUpper()))
                problem(QStringLiteral("SUBMODE: \"%1\" is no submode of %2")
                            .arg(QString::fromLatin1(sub), QString::fromLatin1(mode)));
        }
        m_fields.clear();
        ++m_record;
        m_where = QStringLiteral("record %1").arg(m_record);
    }

    const QByteArray& m_text;
    QStringList m_problems;
    QString m_where;
    int m_record = 0;
    bool m_sawHeaderField = false;
    QHash<QByteArray, QByteArray> m_fields;
};

}  // namespace

QStringList CheckAdif(const QByteArray& text) { return Checker(text).run(); }

}  // namespace adifcheck

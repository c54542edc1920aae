/*
 * Turns the radio's frequency fields into dotted display text, checks an 8- or 9-digit field and
 * widens it to nine, cuts an IF or OI reply into its fields by the model's digit count, and builds
 * the frequency command for the SDR program. The formatters only take characters by position, so
 * they never fail on a short text.
 */
#include "radio/frequency_format.h"

#include "radio/reply_fields.h"

QString FormatFrequency9(const QString& s) {
    QString mhz;
    // Leading zeros of the MHz part are dropped: "007074000" gives "7.074.000", "014074000" gives
    // "14.074.000".
    if (s.mid(0, 2) == QLatin1String("00")) mhz = s.mid(2, 1);
    else if (s.mid(0, 1) == QLatin1String("0")) mhz = s.mid(1, 2);
    else mhz = s.mid(0, 3);
    return mhz + QLatin1Char('.') + s.mid(3, 3) + QLatin1Char('.') + s.mid(6, 3);
}

QString FormatFrequency8(const QString& s) {
    const QString mhz = s.mid(0, 1) == QLatin1String("0") ? s.mid(1, 1) : s.mid(0, 2);
    return mhz + QLatin1Char('.') + s.mid(2, 3) + QLatin1Char('.') + s.mid(5, 3);
}

bool isFrequencyField(const QString& field) {
    if (field.size() != 8 && field.size() != 9) return false;
    for (const QChar c : field)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

std::optional<QString> nineDigitFrequency(const QString& field) {
    if (!isFrequencyField(field)) return std::nullopt;
    return field.size() == 8 ? QLatin1Char('0') + field : field;
}

StatusFields cutStatusReply(const QString& data, bool eightDigitLayout) {
    const int digits = eightDigitLayout ? 8 : 9;
    // After the frequency: clarifier (5), RX and TX clarifier (1 each), then mode and source.
    const int modeAt = 4 + digits + 7;
    return {replyField(data, 1, 3), replyField(data, 4, digits), replyField(data, modeAt, 1),
            replyField(data, modeAt + 1, 1)};
}

bool looksLikeEightDigitLayout(const QString& data) { return data.size() == 25; }

QString sdrFrequencyText(const QString& nineDigits) {
    // The ninth digit is dropped and a "0" is put in its place: "014074123" gives
    // "FA00014074120;".
    return QStringLiteral("FA00") + nineDigits.left(8) + QStringLiteral("0;");
}

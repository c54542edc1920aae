#pragma once

#include <QString>
#include <optional>

// Display text of a frequency in Hz with dots between MHz, kHz and Hz: "014074000" gives
// "14.074.000". Plain character positions: a shorter text gives shorter pieces, never an error.
QString FormatFrequency9(const QString& s);
QString FormatFrequency8(const QString& s);

// A VFO frequency field as the radio sends it: 8 digits on the FT-950 and FT DX-3000,
// 9 on the others. Anything else (wrong length, a character that is not a digit) is a
// garbled field; a radio never sends one.
bool isFrequencyField(const QString& field);
// The field as nine digits ("0" before an 8-digit field), or nothing for a garbled one.
std::optional<QString> nineDigitFrequency(const QString& field);

// The fields of an IF or OI reply's data (";" included) that the program uses.
struct StatusFields {
    QString channel;    // memory channel, 3 characters
    QString frequency;  // 8 or 9 digits
    QString mode;       // one mode character
    QString source;     // one frequency-source digit
};
// eightDigitLayout: the model's frequency field has 8 digits (ModelLayout::frequencyDigits).
StatusFields cutStatusReply(const QString& data, bool eightDigitLayout);
// Which layout a reply has when the model is not known yet: by its length (the 9-digit
// layout's data is 26 characters with its ";", the 8-digit one's 25).
bool looksLikeEightDigitLayout(const QString& data);

// The frequency the SDR program gets: 11 digits in Hz with the 1 Hz digit 0, "FA...;".
QString sdrFrequencyText(const QString& nineDigits);

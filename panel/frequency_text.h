#pragma once

#include <QString>
#include <optional>

// Frequencies as the operator types them (megahertz with a decimal point) and as the radio
// takes them (whole hertz in a fixed-width field). No widgets, no locale.

// Reads one decimal number with "." as the decimal point from the start of the text:
// leading white space is skipped, then an optional sign, digits, an optional fraction and
// an optional exponent; reading stops at the first character that cannot continue the
// number. Never fails: a text that does not begin with a number gives 0.0 ("14.07.4" gives
// 14.07, "14,074" gives 14.0). The same whatever the user's regional settings.
double TextToDouble(const QString& text);

// The number when the whole text, blanks around it aside, is one number as TextToDouble
// reads it; nothing for "", ".", "14.07.4", "7 MHz" and the like.
std::optional<double> readWholeNumber(const QString& text);

// The largest frequency in hertz the model's field (ModelLayout::frequencyDigits) can carry.
int largestFieldHertz(int radioModelId);

// Hertz of a megahertz value. The factor's extra 0.001 keeps values such as 14.074, whose
// nearest double lies just below the decimal value, from truncating one hertz low; the
// result is truncated toward zero. Nothing when the result is not in 1 .. largestHertz:
// checked in double, before any conversion to an integer.
std::optional<int> megahertzToHertz(double megahertz, int largestHertz);

// "FA" + hertz zero-padded to the model's field width + ";".
QString vfoAFrequencyCommand(int hertz, int radioModelId);

// The VFO A command for a typed megahertz text, or, when the text is not one number or the
// frequency does not fit the model's field (zero and negatives included), nothing and the
// warning that says which, naming the model.
struct UserFrequency {
    std::optional<QString> command;
    QString refusal;
};
UserFrequency userFrequencyCommand(const QString& megahertzText, int radioModelId);

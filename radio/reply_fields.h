#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

// What ParseIntField gives for a field that is empty or not a number. Callers leave their
// control unchanged on it.
inline constexpr int InvalidIntField = -10000;

// A reply field by 1-based position and length inside the reply's data; a position past
// the end gives an empty field, never an error.
QString replyField(const QString& data, int position, int length = 1);

// The value of a number text: leading blanks skipped, an optional sign, then decimal
// digits, or hexadecimal after "0x", "x" or "$"; it must fit 32 bits and nothing may follow.
std::optional<int> parseInteger(QStringView text);

// Raised by the strict conversion; the receive path catches it.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The strict conversion a few handlers use: a field that is not a number raises.
int strictIntField(const QString& text);

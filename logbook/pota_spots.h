#pragma once

// The park activators' spots: reading the service's spot list, choosing the radio mode for a
// spot, and building the spot the station posts. No widgets here.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <stdexcept>
#include <vector>

namespace pota {

// A spot list of the busiest hour is a few hundred kilobytes; past this it is refused as it
// arrives, so a broken or hostile server cannot stall the poll or fill the memory.
inline constexpr qint64 kSpotListLimit = 16 * 1024 * 1024;
// The service's answer to a posted spot is never read; it is still bounded.
inline constexpr qint64 kSpotPostReplyLimit = 1024 * 1024;

// The spots grid's columns, in order, headed by these member names.
const QStringList& spotColumns();

// The spot list is not a JSON array of objects.
class SpotListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One row per spot, one cell per column of spotColumns(). Members may arrive as strings or as
// numbers; both are shown as text, a missing or null member as "".
std::vector<QStringList> parseSpotList(const QByteArray& json);

// A text that is not one decimal number where a number is needed.
class NumberTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The radio's mode code for a spot's mode text (exact, case-sensitive): "SSB" gives 1 (LSB)
// below 10 MHz and 2 (USB) from there up, "CW" 3, "FM" 4, "AM" and "PHONE" 5, "C4FM" 14, any
// other text 12 (DATA USB). Nothing for "SSB" without a frequency; a frequency text that is
// no number raises NumberTextError for "SSB" only.
std::optional<int> spotModeCode(const QString& mode, const QString& kiloHertz);

// "MD0%X;IF;" for the radio and "MD%X;" for the SDR program.
QString radioModeCommand(int code);
QString sdrModeCommand(int code);

// A kHz text as the megahertz text the frequency entry takes ("14285" gives "14.285000");
// raises NumberTextError when the text is no number.
QString kiloHertzToMegahertzText(const QString& kiloHertz);

// The mode a posted spot names: "LSB" and "USB" are "SSB", "CW USB" and "CW LSB" are "CW",
// every other name stays.
QString spotPostMode(const QString& modeName);

// A megahertz value as kHz: the shortest text of at most 15 significant digits, "." as the
// decimal point, no exponent and no trailing zeros (7.1855 gives "7185.5").
QString kiloHertzText(double megahertz);

// A value inside a JSON string: quote, backslash and control characters escaped.
QString jsonEscaped(const QString& text);

struct SpotPost {
    QString activator, spotter, frequency, reference, mode, comments;
};
// The posted spot: one line of JSON, members in the service's order, "source" "VEXO".
QString spotPostBody(const SpotPost& spot);

}  // namespace pota

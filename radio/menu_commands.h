#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// What the window writes into the radios' menus (EX) from its controls. The item numbers,
// and which of them are written, are the menu table's (radio/menu_items.h): a few items are
// read but never written (the FT DX-3000's contour) or written but never read (the FT-950's
// data output level).

// The 18 equaliser boxes in order: EQ1 frequency, level, width, EQ2 ..., then the
// processor-on set likewise.
enum class MicEqKind { Frequency, Level, Width };
inline constexpr int kMicEqBoxCount = 18;
MicEqKind micEqKind(int position);
// The item number written by the box at `position` (0..17); empty without an equaliser.
QString micEqItem(int radioModelId, int position);
// A frequency box sends its list index, a level or width box its entry's text. Empty when
// nothing is to be sent: no equaliser, or no entry chosen.
QString micEqCommand(int radioModelId, int position, int index, const QString& entry);

struct TunerSelectCommand {
    bool hidesTunerKey = false;
    bool hideAfterSet = false;  // the FT-891 hides the key only once the choice is written
    QString set, query;
};
// The choice `index` (0..9); nothing for a model without a tuner choice or no entry.
std::optional<TunerSelectCommand> tunerSelectCommand(int radioModelId, int index);

// Empty where the model has no item (the handler still passes the empty text on).
QString contourLevelCommand(int radioModelId, int position);
QString contourWidthCommand(int radioModelId, int position);
// "ID;" where the model has no item.
QString dataOutCommand(int radioModelId, int position);
// Empty where the model has no item: nothing is sent.
QString txTimeOutCommand(int radioModelId, int minutes);

enum class BandPass { Ssb, Am, Data };
// Empty where the model has no item or no entry is chosen.
QString txBandPassCommand(int radioModelId, BandPass which, int index);

// The AMC release time sits at the same item on the two radios that have it.
QString amcReleaseTimeCommand(int index);

#pragma once

#include "radio/mode_table.h"

#include <QString>
#include <QStringList>

// The texts the band, mode and sideband keys send. No widgets: the handlers read the
// window, pick the texts here and send them.

// Band select, "BS" + two-digit band number + ";".
QString bandSelectText(int band);

// Split off after a band change, the model's text (ModelLayout::splitOffAfterBand).
QString splitOffAfterBandText(int radioModelId);

enum class ModeKey { Ssb, Cw, Rtty, Data, Am, Fm, AmNar, FmNar, C4fm };

struct KeyTexts {
    QStringList radio;  // in order, each one write to the radio
    QString sdr;        // for the SDR program; empty: nothing
};

// The mode is the same on every model. SSB keeps USB when the radio reports USB (mode 2)
// and picks LSB from every other mode, so each click on it does not flip the sideband.
KeyTexts modeKeyTexts(ModeKey key, int currentModeIndex);

enum class SidebandKey { Lsb, Usb, Auto };

// A model that keeps a sideband per mode group in its menu (the FT-891, radio/menu_items.h):
// the key sets the item of the group lit on the mode keys (`lit`: the first green of SSB,
// CW, RTTY and DATA, None when none is). The other models simply switch between LSB and USB.
KeyTexts sidebandKeyTexts(SidebandKey key, int radioModelId, ModeButton lit);

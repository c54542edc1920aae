#include "panel/panel_commands.h"

#include "radio/menu_items.h"
#include "radio/model_layout.h"

QString bandSelectText(int band) { return QStringLiteral("BS%1;").arg(band, 2, 10, QLatin1Char('0')); }

QString splitOffAfterBandText(int radioModelId) { return modelLayout(radioModelId).splitOffAfterBand; }

KeyTexts modeKeyTexts(ModeKey key, int currentModeIndex) {
    auto withStatus = [](const char* set) { return QStringList{QString::fromLatin1(set), QStringLiteral("IF;")}; };
    switch (key) {
    case ModeKey::Ssb:
        // One write: the status query rides with the mode set.
        return currentModeIndex == 2 ? KeyTexts{{QStringLiteral("MD02;IF;")}, QStringLiteral("MD2;")}
                                     : KeyTexts{{QStringLiteral("MD01;IF;")}, QStringLiteral("MD1;")};
    case ModeKey::Cw: return {withStatus("MD03;"), QStringLiteral("MD3;")};
    case ModeKey::Rtty: return {withStatus("MD06;"), {}};
    case ModeKey::Data: return {withStatus("MD0C;"), {}};
    case ModeKey::Am: return {withStatus("MD05;"), QStringLiteral("MD5;")};
    case ModeKey::Fm: return {withStatus("MD04;"), QStringLiteral("MD4;")};
    case ModeKey::AmNar: return {{QStringLiteral("MD0D;")}, {}};
    case ModeKey::FmNar: return {{QStringLiteral("MD0B;")}, {}};
    case ModeKey::C4fm: return {{QStringLiteral("MD0E;")}, {}};
    }
    return {};
}

KeyTexts sidebandKeyTexts(SidebandKey key, int radioModelId, ModeButton lit) {
    if (!keepsSidebandInMenu(radioModelId)) {
        switch (key) {
        case SidebandKey::Lsb: return {{QStringLiteral("MD01;")}, {}};
        case SidebandKey::Usb: return {{QStringLiteral("MD02;")}, {}};
        case SidebandKey::Auto: return {};
        }
        return {};
    }
    KeyTexts out;
    if (key == SidebandKey::Lsb) out.sdr = QStringLiteral("MD1;");
    if (key == SidebandKey::Usb) out.sdr = QStringLiteral("MD2;");
    const SidebandItem* g = sidebandItem(radioModelId, lit);
    if (!g || (key == SidebandKey::Auto && !g->hasAuto)) return out;
    const QString item = g->number.toString();
    const char value = key == SidebandKey::Lsb ? '1' : key == SidebandKey::Usb ? '0' : '2';
    QString text = QStringLiteral("EX") + item + QLatin1Char(value) + QStringLiteral(";EX") + item + QLatin1Char(';');
    // USB and AUTO also ask for the mode back; LSB does not.
    if (key != SidebandKey::Lsb) text += QStringLiteral("MD0;");
    out.radio << text;
    return out;
}

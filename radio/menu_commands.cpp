#include "radio/menu_commands.h"

#include "radio/menu_items.h"

namespace {

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString exCommand(QStringView item, const QString& value) {
    return QStringLiteral("EX") + item.toString() + value + QLatin1Char(';');
}

QString exCommand(const MenuItem& item, const QString& value) { return exCommand(item.number, value); }

}  // namespace

MicEqKind micEqKind(int position) { return static_cast<MicEqKind>(((position % 3) + 3) % 3); }

QString micEqItem(int radioModelId, int position) {
    const MenuItemMap* m = menuItemMap(radioModelId);
    if (!m || m->micEq.numbering == MicEqNumbering::None || position < 0 || position >= kMicEqBoxCount) return {};
    return QStringLiteral("%1").arg(m->micEq.firstItem + position, menuKeyWidth(m->layout), 10, QLatin1Char('0'));
}

QString micEqCommand(int radioModelId, int position, int index, const QString& entry) {
    const QString item = micEqItem(radioModelId, position);
    if (item.isEmpty() || index < 0) return {};
    return exCommand(item, micEqKind(position) == MicEqKind::Frequency ? twoDigits(index) : entry);
}

std::optional<TunerSelectCommand> tunerSelectCommand(int radioModelId, int index) {
    const MenuItemMap* m = menuItemMap(radioModelId);
    if (!m || !m->tunerSelect.isWritten() || index < 0 || index > 9) return std::nullopt;
    TunerSelectCommand c;
    c.hidesTunerKey = index == m->tunerKeyHiddenBy;
    c.set = exCommand(m->tunerSelect, QString::number(index));
    c.query = exCommand(m->tunerSelect, {});
    if (m->atas.isWritten()) {
        c.hideAfterSet = true;
        c.set += exCommand(m->atas, m->atasTunerIndex == index ? QStringLiteral("1") : QStringLiteral("0"));
        c.query += exCommand(m->atas, {});
    }
    return c;
}

QString contourLevelCommand(int radioModelId, int position) {
    const MenuItemMap* m = menuItemMap(radioModelId);
    if (!m || !m->contourLevel.isWritten()) return {};
    // The radio wants the sign always: "-14", "+00", "+05".
    const QString value = (position < 0 ? QStringLiteral("-") : QStringLiteral("+")) + twoDigits(position < 0 ? -position : position);
    return exCommand(m->contourLevel, value);
}

QString contourWidthCommand(int radioModelId, int position) {
    const MenuItemMap* m = menuItemMap(radioModelId);
    if (!m || !m->contourWidth.isWritten()) return {};
    return exCommand(m->contourWidth, twoDigits(position));
}

QString dataOutCommand(int radioModelId, int position) {
    const MenuItemMap* m = menuItemMap(radioModelId);
    // Without an item to write, ask who the radio is instead.
    if (!m || !m->dataOut.isWritten()) return QStringLiteral("ID;");
    return exCommand(m->dataOut, QStringLiteral("%1").arg(position, 3, 10, QLatin1Char('0')));
}

QString txTimeOutCommand(int radioModelId, int minutes) {
    const MenuItemMap* m = menuItemMap(radioModelId);
    if (!m || !m->txTimeOut.isWritten()) return {};
    return exCommand(m->txTimeOut, twoDigits(minutes));
}

QString txBandPassCommand(int radioModelId, BandPass which, int index) {
    const MenuItemMap* m = menuItemMap(radioModelId);
    if (!m || index < 0 || index > 9) return {};
    const MenuItem& item = which == BandPass::Ssb ? m->txBpfSsb : which == BandPass::Am ? m->txBpfAm : m->txBpfData;
    if (!item.isWritten()) return {};
    return exCommand(item, QString::number(index));
}

QString amcReleaseTimeCommand(int index) {
    if (index < 0 || index > 9) return {};
    return exCommand(u"030301", QString::number(index));
}

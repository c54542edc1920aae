// Tuning VFO A to a typed frequency, and the keys that lead there.
#include "app/form1.h"
#include "app/globals.h"
#include "app/secondary_windows.h"
#include "cat/traffic_log.h"
#include "panel/frequency_text.h"
#include "platform/exception_guard.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

using platform::connectGuarded;

void TForm1::SendUserFrequency() {
    const QString text = FreqEdit->text();
    if (text.isEmpty()) return;
    // Only a text that is one number, giving a frequency the model's field can carry, is
    // sent: a slip on the keypad ("." or "14.07.4") must not retune the radio to 0 Hz or
    // to a frequency the operator did not type.
    const UserFrequency entry = userFrequencyCommand(text, RadioModelId);
    if (!entry.command) {
        WriteTrafficLogLine(LogSys, LogWarning, entry.refusal);
        return;
    }
    SendCatCommand(*entry.command);
    SendCatCommand(QStringLiteral("ST0;"));
}

void TForm1::SetAndSendFrequency(const QString& megahertz) {
    FreqEdit->setText(megahertz);
    SendUserFrequency();
}

void TForm1::SetFreqButtonClick() {
    // Modal over the main window without a nested event loop; the keypad's own keys act.
    if (OKRightDlg2) OKRightDlg2->open();
}

void TForm1::VFO_A_FieldDblClick() {
    if (!OKRightDlg) return;
    OKRightDlg->show();
    OKRightDlg->raise();
    OKRightDlg->activateWindow();
}

void TForm1::TouchKeypadKeyClick(int index) {
    // Keys in the keypad's order: 7 8 9 BKSPC / 4 5 6 CLR / 1 2 3 ENTER / 0 .
    static constexpr char kKeys[] = {'7', '8', '9', 'B', '4', '5', '6', 'C', '1', '2', '3', 'E', '0', '.'};
    if (index < 0 || index >= int(sizeof kKeys)) return;
    const char key = kKeys[index];
    QString text = FreqEdit->text();
    switch (key) {
    case 'B': text.chop(1); break;
    case 'C': text.clear(); break;
    case 'E': SendUserFrequency(); return;
    default: text += QLatin1Char(key); break;
    }
    FreqEdit->setText(text);
}

namespace {

// A QLabel has no double-click signal of its own.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject* parent, std::function<void()> onDoubleClick)
        : QObject(parent), m_onDoubleClick(std::move(onDoubleClick)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick) return false;
        platform::guarded(m_onDoubleClick);
        return true;
    }

private:
    std::function<void()> m_onDoubleClick;
};

}  // namespace

void TForm1::wireFrequencyKeys() {
    const std::pair<QPushButton*, void (TForm1::*)()> keys[] = {
        {Band160M_Button, &TForm1::Band160M_ButtonClick},
        {Band80M_Button, &TForm1::Band80M_ButtonClick},
        {Band60M_Button, &TForm1::Band60M_ButtonClick},
        {Band40M_Button, &TForm1::Band40M_ButtonClick},
        {Band30M_Button, &TForm1::Band30M_ButtonClick},
        {Band20M_Button, &TForm1::Band20M_ButtonClick},
        {Band17M_Button, &TForm1::Band17M_ButtonClick},
        {Band15M_Button, &TForm1::Band15M_ButtonClick},
        {Band12M_Button, &TForm1::Band12M_ButtonClick},
        {Band10M_Button, &TForm1::Band10M_ButtonClick},
        {Band6M_Button, &TForm1::Band6M_ButtonClick},
        {BandGEN_Button, &TForm1::BandGEN_ButtonClick},
        {BandMW_Button, &TForm1::BandMW_ButtonClick},
        {BandAIR_Button, &TForm1::BandAIR_ButtonClick},
        {Band144M_Button, &TForm1::Band144M_ButtonClick},
        {Band70CM_Button, &TForm1::Band70CM_ButtonClick},
        {AdvSmoothToggleButton2, &TForm1::AdvSmoothToggleButton2Click},
        {AdvSmoothToggleButton3, &TForm1::AdvSmoothToggleButton3Click},
        {OM_SsbButton, &TForm1::OM_SsbButtonClick},
        {OM_CwButton, &TForm1::OM_CwButtonClick},
        {OM_RttyButton, &TForm1::OM_RttyButtonClick},
        {OM_DataButton, &TForm1::OM_DataButtonClick},
        {OM_AmButton, &TForm1::OM_AmButtonClick},
        {OM_FmButton, &TForm1::OM_FmButtonClick},
        {OM_AmNarButton, &TForm1::OM_AmNarButtonClick},
        {OM_FmNarButton, &TForm1::OM_FmNarButtonClick},
        {OM_C4FM_Button, &TForm1::OM_C4FM_ButtonClick},
        {SSB_LsbButton, &TForm1::SSB_LsbButtonClick},
        {SSB_UsbButton, &TForm1::SSB_UsbButtonClick},
        {SSB_AutoButton, &TForm1::SSB_AutoButtonClick},
        {SetFreqButton, &TForm1::SetFreqButtonClick},
        {Button4, &TForm1::SetFreqButtonClick},
    };
    for (const auto& [button, handler] : keys)
        connectGuarded(button, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    VFO_A_Field->installEventFilter(new DoubleClickFilter(VFO_A_Field, [this] { VFO_A_FieldDblClick(); }));
}

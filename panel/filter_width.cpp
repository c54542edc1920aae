// The IF width boxes, the roofing keys and the "Keep Focus" option.
#include "app/form1.h"
#include "app/globals.h"
#include "panel/tuning_steps.h"
#include "platform/exception_guard.h"
#include "radio/radio_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using platform::connectGuarded;

// The two boxes show one list; the user's pick in either moves the other (by code, which
// raises no pick, so the pair never loops) and sets the radio's width once.
void TForm1::BW_ComboChange() {
    CwBwCombo->setCurrentIndex(BW_Combo->currentIndex());
    SendFilterWidth();
}

void TForm1::CwBwComboChange() {
    BW_Combo->setCurrentIndex(CwBwCombo->currentIndex());
    SendFilterWidth();
}

// The code comes from the list the boxes hold, not from the mode and narrow filter as they
// stand now: those may have moved since the list was loaded, and the pick must set the
// width its entry names.
void TForm1::SendFilterWidth() {
    if (!m_widthList) return;
    if (const auto command = panel::filterWidthCommand(BW_Combo->currentIndex(), m_widthList->firstCode, RadioModelId))
        SendCatCommand(*command);
}

// The keys' colours follow the RF reply.
void TForm1::Roof500hzButtonClick() { SendCatCommand(QStringLiteral("RF04;")); }
void TForm1::Roof3khzButtonClick() { SendCatCommand(QStringLiteral("RF02;")); }
void TForm1::Roof12khzButtonClick() { SendCatCommand(QStringLiteral("RF01;")); }

void TForm1::FormStyleCheckBoxClick() {
    const bool onTop = FormStyleCheckBox->isChecked();
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    // Changing a window flag hides the window; a shown window is shown again.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown) show();
}

void TForm1::wireFilterWidth() {
    // A pick from the list, never a change made by code (the SH reply moves the boxes).
    connectGuarded(BW_Combo, &QComboBox::activated, this, [this] { BW_ComboChange(); });
    connectGuarded(CwBwCombo, &QComboBox::activated, this, [this] { CwBwComboChange(); });
    connectGuarded(Roof500hzButton, &QPushButton::clicked, this, [this] { Roof500hzButtonClick(); });
    connectGuarded(Roof3khzButton, &QPushButton::clicked, this, [this] { Roof3khzButtonClick(); });
    connectGuarded(Roof12khzButton, &QPushButton::clicked, this, [this] { Roof12khzButtonClick(); });
    connectGuarded(FormStyleCheckBox, &QCheckBox::toggled, this, [this] { FormStyleCheckBoxClick(); });
}

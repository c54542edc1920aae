// Posting the spot of a logged park activator, and the spots window's button.
#include "app/form1.h"
#include "app/globals.h"
#include "cat/traffic_log.h"
#include "logbook/pota_spots.h"
#include "panel/frequency_text.h"
#include "platform/exception_guard.h"
#include "platform/web_request.h"
#include "radio/radio_state.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void TForm1::wirePotaHandlers() {
    using platform::connectGuarded;
    connectGuarded(ShowPotaSpotsButton, &QPushButton::clicked, this, [this] { ShowPotaSpotsButtonClick(); });
    connectGuarded(SpotPotaCheckbox, &QCheckBox::toggled, this, [this] { SpotPotaCheckboxClick(); });
}

void TForm1::SpotPotaCheckboxClick() {
    const bool on = SpotPotaCheckbox->isChecked();
    DxPotaParkEdit->setVisible(on);
    for (QLabel* label : DxPotaParkEdit->parentWidget()->findChildren<QLabel*>())
        if (label->buddy() == DxPotaParkEdit) label->setVisible(on);
}

void TForm1::SpotPotaActivator() {
    pota::SpotPost spot;
    spot.spotter = LogBookMyCallEdit->text();
    spot.activator = StationCallEdit->text();
    spot.mode = pota::spotPostMode(ModeCodeToName());
    spot.reference = DxPotaParkEdit->text();
    spot.comments = CommentEdit->text();
    if (spot.reference.isEmpty()) {
        SpotPotaCheckbox->setChecked(false);
        return;
    }
    spot.frequency = pota::kiloHertzText(TextToDouble(FreqTextToMHz(VfoAFrequencyText)));
    const QString body = pota::spotPostBody(spot);
    WriteTrafficLogLine(LogSys, LogInfo, body);
    // One tick of the box posts at most one spot, whether or not the post succeeds.
    SpotPotaCheckbox->setChecked(false);
    // Auto Log reports a failure and goes on.
    platform::httpPost(QUrl(platform::serviceBase("VEXO_POTA_BASE", QStringLiteral("https://api.pota.app")) +
                            QStringLiteral("/spot")),
                       body.toUtf8(), "application/json", pota::kSpotPostReplyLimit)
        .bodyOrRaise();
}

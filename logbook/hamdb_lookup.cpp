// The HamDB look-up window: one request, the record into the edits, azimuth and distance.
#include "app/secondary_windows.h"
#include "logbook/lookup_replies.h"
#include "logbook/lookup_windows.h"
#include "platform/services.h"
#include "platform/web_request.h"
#include "platform/widgets.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

const platform::HttpHeaders& hamDbHeaders() {
    static const platform::HttpHeaders headers{{"Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,"},
                                               {"Accept-Charset", "utf-8, *;q=0.8"}};
    return headers;
}

}  // namespace

void TForm3::LookupHamDb(const QString& call) {
    const QByteArray address =
        logbook::hamDbAddress(platform::serviceBase("VEXO_HAMDB_BASE", QString::fromLatin1(logbook::kHamDbRealBase)), call);
    const platform::WebReply reply =
        platform::httpGet(QUrl::fromEncoded(address, QUrl::StrictMode), logbook::kLookupReplyLimit, hamDbHeaders());
    if (!reply.ok) {
        // Not the call's fault: saying "Bad call sign" here sends the operator hunting a typo.
        platform::services().dialogs->showMessage(QStringLiteral("HamDB could not be reached: ") + reply.failure);
        return;
    }
    QHash<QString, QString> record;
    try {
        record = logbook::parseHamDbReply(reply.body);
    } catch (const logbook::LookupReplyError&) {
        platform::services().dialogs->showMessage(QStringLiteral("Invalid JSON format - Bad call sign"));
        return;
    }
    const std::pair<QLineEdit*, const char*> bound[] = {
        {CallSignEdit, "call"}, {GridEdit, "grid"},       {FirstNameEdit, "fname"}, {MiddleInitialEdit, "mi"},
        {LastNameEdit, "name"}, {SfxEdit, "suffix"},      {StatusEdit, "status"},   {ExpiresEdit, "expires"},
        {Addr1Edit, "addr1"},   {LicClassEdit, "class"},  {CityEdit, "addr2"},      {StateEdit, "state"},
        {ZipEdit, "zip"},       {CountryEdit, "country"}};
    for (const auto& [edit, member] : bound) edit->setText(record.value(QString::fromLatin1(member)));

    if (GridEdit->text() == QLatin1String("NOT_FOUND")) {
        platform::services().dialogs->showMessage(QStringLiteral("HamDB Callsign not found!"));
        return;
    }
    show();
    raise();
    activateWindow();
    CloseFormButton->setFocus(Qt::OtherFocusReason);
    StatusBar1->setPanelText(0, QStringLiteral("Call: ") + CallSignEdit->text());
    StatusBar1->setPanelText(1, HamDbAzimuthText());
    StatusBar1->setPanelText(2, HamDbDistanceText());
}

QString TForm3::HamDbAzimuthText() { return logbook::stationAzimuthText(GridEdit->text()); }
QString TForm3::HamDbDistanceText() { return logbook::stationDistanceText(GridEdit->text()); }

void TForm3::CloseFormButtonClick() { close(); }
void TForm3::CancelButtonClick() { close(); }

void TForm3::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TForm3::FormClose() { logbook::handLocatorToEntry(GridEdit->text()); }

// The QSO entry of the Log Book tab and automatic logging of a contact.
#include "app/form1.h"
#include "app/globals.h"
#include "cat/traffic_log.h"
#include "logbook/contact_row.h"
#include "logbook/log_conversions.h"
#include "logbook/log_grid.h"
#include "platform/exception_guard.h"
#include "platform/services.h"
#include "radio/radio_state.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Enter and Return, to a handler that says whether it took the key.
class EnterKeyFilter : public QObject {
public:
    EnterKeyFilter(QObject* parent, std::function<bool(int)> onEnter) : QObject(parent), m_onEnter(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                bool taken = false;
                platform::guarded([&] { taken = m_onEnter(key); });
                return taken;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(int)> m_onEnter;
};

// A field with its caption, shown or hidden together.
void setFieldVisible(QLineEdit* field, bool visible) {
    field->setVisible(visible);
    for (QLabel* label : field->parentWidget()->findChildren<QLabel*>())
        if (label->buddy() == field) label->setVisible(visible);
}

// What Auto Log takes from the entry, the radio and the station settings.
logbook::AutoLogEntry autoLogEntry(const TForm1& form) {
    logbook::AutoLogEntry entry;
    entry.vfoAFrequency = VfoAFrequencyText;
    entry.modeCode = CurrentModeIndex;
    entry.powerCaption = form.reportedPowerText();
    entry.call = form.StationCallEdit->text();
    entry.grid = form.DxGridEdit->text();
    entry.sent = form.RstSentEdit->text();
    entry.rcvd = form.RstRcvdEdit->text();
    entry.comment = form.CommentEdit->text();
    entry.dxPark = form.DxPotaParkEdit->text();
    entry.myCall = form.LogBookMyCallEdit->text();
    entry.myGrid = form.LogbookGridEdit->text();
    return entry;
}

QString trimmedCall(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from].unicode() <= 32) ++from;
    while (to > from && text[to - 1].unicode() <= 32) --to;
    return text.mid(from, to - from);
}

}  // namespace

QString TForm1::ModeCodeToName() { return logbook::ModeCodeToName(CurrentModeIndex); }
QString TForm1::ModeNameToLogMode(const QString& name) { return logbook::ModeNameToLogMode(name); }
QString TForm1::FreqTextToMHz(const QString& hertzDigits) { return logbook::FreqTextToMHz(hertzDigits); }
QString TForm1::FreqTextToBand(const QString& hertzDigits) { return logbook::FreqTextToBand(hertzDigits); }

bool TForm1::FindDuplicateQso(const QString& call, const QString& band, const QString& date, const QString& mode) {
    const std::vector<int> rows = logbook::duplicateRows(LogGrid->table(), call, band, date, mode);
    // Each match becomes the current row in turn: the latest one stays selected.
    for (int r : rows) LogGrid->setCurrentRowIndex(r);
    return !rows.empty();
}

void TForm1::wireQsoEntryHandlers() {
    using platform::connectGuarded;
    connectGuarded(AutoLogButton, &QPushButton::clicked, this, [this] { AutoLogButtonClick(); });
    connectGuarded(LogClrWorkingButton, &QPushButton::clicked, this, [this] { LogClrWorkingButtonClick(); });
    connectGuarded(UpdateLogButton, &QPushButton::clicked, this, [this] { UpdateLogButtonClick(); });
    connectGuarded(ExportAdifButton, &QPushButton::clicked, this, [this] { ExportAdifButtonClick(); });
    connectGuarded(StationCallEdit, &QLineEdit::textChanged, this, [this] { StationCallEditChange(); });
    connectGuarded(PotaActiveCkBox, &QCheckBox::toggled, this, [this] { PotaActiveCkBoxClick(); });
    connectGuarded(PotaParkNumEdit, &QLineEdit::textChanged, this, [this] { PotaParkNumEditChange(); });
    connectGuarded(PotaParkNameEdit, &QLineEdit::textChanged, this, [this] { PotaParkNameEditChange(); });
    StationCallEdit->installEventFilter(new EnterKeyFilter(StationCallEdit, [this](int key) {
        return StationCallEditKeyPress(key);
    }));
    // Buttons outside dialogs ignore Enter; the operator's second Enter logs the contact.
    AutoLogButton->installEventFilter(new EnterKeyFilter(AutoLogButton, [this](int) {
        if (AutoLogButton->isEnabled()) AutoLogButton->click();
        return true;
    }));
}

void TForm1::ClearWorkingQso() {
    StationCallEdit->clear();
    RstSentEdit->setText(QStringLiteral("59"));
    RstRcvdEdit->setText(QStringLiteral("59"));
    DxGridEdit->clear();
    DxPotaParkEdit->clear();
    if (!KeepCommentCkBox->isChecked()) CommentEdit->clear();
}

void TForm1::StationCallEditChange() {
    if (!trimmedCall(StationCallEdit->text()).isEmpty() && LogGrid->columnCount() == logbook::kContactColumnCount)
        AutoLogButton->setEnabled(true);
}

bool TForm1::StationCallEditKeyPress(int) {
    // A disabled button cannot take the focus: the focus then stays in the field.
    if (StationCallEdit->text().isEmpty() || !AutoLogButton->isEnabled()) return false;
    AutoLogButton->setFocus(Qt::OtherFocusReason);
    return false;
}

void TForm1::LogClrWorkingButtonClick() {
    ClearWorkingQso();
    StationCallEdit->setFocus(Qt::OtherFocusReason);
}

void TForm1::UpdateLogButtonClick() {
    if (const std::optional<QString> failure = platform::failureOf([this] { SaveLogBookFile(); }))
        reportSaveFailure(QStringLiteral("The log book could not be saved: ") + *failure);
}

void TForm1::PotaActiveCkBoxClick() {
    const bool on = PotaActiveCkBox->isChecked();
    for (QLineEdit* e : {ParkNumEdit, ParkNameEdit, DxPotaParkEdit}) setFieldVisible(e, on);
}

void TForm1::PotaParkNumEditChange() { ParkNumEdit->setText(PotaParkNumEdit->text()); }
void TForm1::PotaParkNameEditChange() { ParkNameEdit->setText(PotaParkNameEdit->text()); }

void TForm1::AutoLogButtonClick() {
    const std::optional<logbook::AutoLogRow> row = logbook::autoLogRow(autoLogEntry(*this), platform::nowUtc());
    // No frequency reported yet: nothing to log.
    if (!row) return;
    // ParseIntField names each such text in the traffic log, as it does for every field read.
    for (const QString& text : row->notWholeNumbers) ParseIntField(text);
    LogGrid->setCurrentRowIndex(LogGrid->rowCount() - 1);
    appendContactRow(row->cells);

    // The contact is saved before anything else can fail: a plot of a bad locator or a
    // refused spot must not leave it unsaved, nor let a second press log it twice.
    if (const std::optional<QString> failure = platform::failureOf([this] { SaveLogBookFile(); }))
        reportSaveFailure(logbook::unsavedContactText(*failure));
    if (!DxGridEdit->text().isEmpty()) {
        const QString band = row->cells[logbook::ColBand];
        if (const std::optional<QString> failure = platform::failureOf([&] {
                PlotContact(LogbookGridEdit->text(), DxGridEdit->text(), band, StationCallEdit->text());
            }))
            WriteTrafficLogLine(LogSys, LogWarning, QStringLiteral("Contact not plotted: ") + *failure);
    }
    // A refused or failed spot must not stop the logging step half-way.
    if (SpotPotaCheckbox->isChecked()) {
        if (const std::optional<QString> failure = platform::failureOf([this] { SpotPotaActivator(); }))
            WriteTrafficLogLine(LogSys, LogWarning, QStringLiteral("POTA spot not posted: ") + *failure);
    }

    // The reports go back to "59" and the comment stays when kept, as with "CLR".
    ClearWorkingQso();
    countLoggedContact();
    AutoLogButton->setEnabled(false);
    StationCallEdit->setFocus(Qt::OtherFocusReason);
}

// Leaving the call-sign field: the duplicate test, then the look-up at the chosen service;
// clicks on the log book's call and locator cells; the QRZ credentials.
#include "app/form1.h"
#include "app/globals.h"
#include "app/secondary_windows.h"
#include "logbook/contact_row.h"
#include "logbook/log_grid.h"
#include "logbook/lookup_replies.h"
#include "platform/exception_guard.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "radio/radio_state.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>

namespace {

// The call-sign field lost the focus to another control of this window. Focus that goes
// to another window or to a pop-up (a menu, a combo's list) comes back without the
// operator having left the field.
class FocusLeaveFilter : public QObject {
public:
    FocusLeaveFilter(QObject* parent, std::function<void()> onLeave) : QObject(parent), m_onLeave(std::move(onLeave)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                // After the focus change has finished: the handler may show a modal box or
                // wait for a web service, neither of which belongs inside a focus event.
                QMetaObject::invokeMethod(this, [this] { platform::guarded(m_onLeave); }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onLeave;
};

}  // namespace

QWidget* TForm1::buildCallLookupBox(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    CallLookupCombo = new QComboBox(box);
    CallLookupCombo->addItems({QStringLiteral("None"), QStringLiteral("HamDB"), QStringLiteral("QRZ")});
    CallLookupCombo->setCurrentIndex(0);
    auto* label = new QLabel(QStringLiteral("Call Lookup:"), box);
    label->setBuddy(CallLookupCombo);
    CallLookupCombo->setAccessibleName(label->text());
    row->addWidget(label);
    row->addWidget(CallLookupCombo);

    AdvSmoothMessageDialog1 = new QMessageBox(this);
    AdvSmoothMessageDialog1->setWindowTitle(QStringLiteral("VEXO"));
    AdvSmoothMessageDialog1->setIcon(QMessageBox::Warning);
    QPushButton* ok = AdvSmoothMessageDialog1->addButton(QStringLiteral("Ok"), QMessageBox::AcceptRole);
    AdvSmoothMessageDialog1->setDefaultButton(ok);
    AdvSmoothMessageDialog1->setWindowModality(Qt::WindowModal);
    return box;
}

void TForm1::wireCallLookupHandlers() {
    using platform::connectGuarded;
    connectGuarded(CallLookupCombo, &QComboBox::activated, this, [this] { CallLookupComboChange(); });
    connectGuarded(LogGrid, &logbook::LogBookGrid::cellClicked, this,
                   [this](int row, int column) { LogGridClickCell(row, column); });
    StationCallEdit->installEventFilter(new FocusLeaveFilter(StationCallEdit, [this] { StationCallEditExit(); }));
}

void TForm1::StationCallEditExit() { CheckDupAndLookup(); }

void TForm1::CheckDupAndLookup() {
    if (StationCallEdit->text().isEmpty() || !SerComm->isOpen()) return;
    if (LogGrid->columnCount() != logbook::kContactColumnCount) {
        platform::services().dialogs->showMessage(QStringLiteral("Older log.  Export ADIF to continue."));
        return;
    }
    // Each write that changes the text runs the field's change handler.
    const QString trimmed = logbook::trimControlChars(StationCallEdit->text());
    if (trimmed != StationCallEdit->text()) StationCallEdit->setText(trimmed);
    const QString upper = StationCallEdit->text().toUpper();
    if (upper != StationCallEdit->text()) StationCallEdit->setText(upper);

    const QString name = ModeCodeToName();
    const QString band = FreqTextToBand(VfoAFrequencyText);
    const QString call = StationCallEdit->text();
    const QString mode = ModeNameToLogMode(name);
    const QString date = platform::nowUtc().date().toString(QStringLiteral("yyyyMMdd"));
    if (FindDuplicateQso(call, band, date, mode)) {
        // The radio's own mode name (USB), not the log's (SSB).
        AdvSmoothMessageDialog1->setText(QStringLiteral("Duplicate Call: band: %1, mode: %2").arg(band, name));
        platform::services().dialogs->execModal(*AdvSmoothMessageDialog1);
        return;
    }
    if (!StationCallEdit->text().isEmpty()) DoCallLookup(call);
}

void TForm1::DoCallLookup(const QString& call) {
    switch (CallLookupCombo->currentIndex()) {
    case 1:
        if (Form3) Form3->LookupHamDb(call);
        break;
    case 2:
        if (Form4) Form4->LookupQrz(call);
        break;
    default:
        break;
    }
}

void TForm1::LogGridClickCell(int row, int column) {
    // The title row holds the column names: nothing to plot or look up there.
    if (row < 1 || row >= LogGrid->rowCount()) return;
    using namespace logbook;
    ClearWorkingQso();
    if (column == ColDxGrid) {
        if (!LogGrid->cell(ColDxGrid, row).isEmpty())
            PlotContact(LogGrid->cell(ColMyGrid, row), LogGrid->cell(ColDxGrid, row), LogGrid->cell(ColBand, row),
                        LogGrid->cell(ColDxCall, row));
    } else if (column == ColDxCall) {
        const QString call = LogGrid->cell(ColDxCall, row);
        if (!call.isEmpty()) DoCallLookup(call);
        DxGridEdit->clear();
        DxPotaParkEdit->clear();
        StationCallEdit->setFocus(Qt::OtherFocusReason);
    }
}

QString TForm1::GetQrzUser() { return QrzUserName; }
QString TForm1::GetQrzPassword() { return QrzPassword; }

void TForm1::CallLookupComboChange() {
    if (CallLookupCombo->currentText() == QLatin1String("QRZ") && FormQrzLoginF && Form4 &&
        platform::services().dialogs->execModal(*FormQrzLoginF) == QDialog::Accepted) {
        Form4->Memo1->appendPlainText(QStringLiteral("QRZ Login Info ready."));
        const QString key = Form4->QrzSessionKey();
        // Read after the log-in: rejected credentials have been wiped from the dialog.
        QrzUserName = FormQrzLoginF->UsrEdit->text();
        QrzPassword = FormQrzLoginF->PwdEdit->text();
        if (key.isEmpty()) CallLookupCombo->setCurrentIndex(0);
    }
    StationCallEdit->setFocus(Qt::OtherFocusReason);
}

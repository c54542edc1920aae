// The POTA spots window: the activators' spots on a countdown, filtered per column, sorted by
// frequency; a spot the user picks tunes the radio and fills the main window's log entry.
#include "logbook/pota_spots_window.h"

#include "app/form1.h"
#include "app/secondary_windows.h"
#include "cat/traffic_log.h"
#include "logbook/pota_spots.h"
#include "panel/frequency_text.h"
#include "platform/exception_guard.h"
#include "platform/settings_file.h"
#include "platform/web_request.h"
#include "radio/reply_fields.h"

#include <QAction>
#include <QCloseEvent>
#include <QShowEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

int PotaFetchCountdown = 0;

namespace {

const char* const SettingsKey = "PotaSpots/ColSize";

QUrl spotListUrl() {
    return QUrl(platform::serviceBase("VEXO_POTA_BASE", QStringLiteral("https://api.pota.app")) +
                QStringLiteral("/spot/activator"));
}

QLineEdit* labelledEdit(const QString& caption, QWidget* parent, QHBoxLayout* row) {
    auto* edit = new QLineEdit(parent);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(edit);
    edit->setAccessibleName(caption);
    row->addWidget(label);
    row->addWidget(edit);
    return edit;
}

QString cellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

}  // namespace

TPotaSpotsForm::TPotaSpotsForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("POTA Spots"));
    resize(1100, 500);
    auto* outer = new QVBoxLayout(this);
    auto* panel = new QWidget(this);  // Panel1
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    PotaRefreshIntvlEdit = labelledEdit(QStringLiteral("Interval:"), panel, row);
    PotaRefreshIntvlEdit->setText(QStringLiteral("300"));
    PotaRefreshIntvlEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), PotaRefreshIntvlEdit));
    PotaRefreshIntvlEdit->setMaximumWidth(70);
    RefreshCountEdit = labelledEdit(QStringLiteral("Refresh:"), panel, row);
    RefreshCountEdit->setReadOnly(true);
    RefreshCountEdit->setMaximumWidth(70);
    Button1 = new QPushButton(QStringLiteral("Button1"), panel);
    Button1->setVisible(false);
    row->addWidget(Button1);
    Memo1 = new QPlainTextEdit(panel);
    Memo1->setAccessibleName(QStringLiteral("Memo1"));
    Memo1->setVisible(false);
    row->addWidget(Memo1);
    m_fetchStatus = new QLabel(panel);
    m_fetchStatus->setAccessibleName(QStringLiteral("Fetch status"));
    m_fetchStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_fetchStatus, 1);
    RawFreqEdit = labelledEdit(QStringLiteral("RawFreqEdit"), panel, row);
    for (QLabel* l : panel->findChildren<QLabel*>())
        if (l->buddy() == RawFreqEdit) l->setVisible(false);
    RawFreqEdit->setVisible(false);
    row->addStretch();
    outer->addWidget(panel);

    AdvStringGrid1 = new QTableWidget(0, int(pota::spotColumns().size()), this);
    AdvStringGrid1->setAccessibleName(QStringLiteral("POTA Spots"));
    AdvStringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvStringGrid1->verticalHeader()->setVisible(false);
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(35);
    AdvStringGrid1->horizontalHeader()->setSectionsClickable(true);
    AdvStringGrid1->viewport()->installEventFilter(this);
    outer->addWidget(AdvStringGrid1, 1);

    FetchSpotsTimer = new QTimer(this);
    FetchSpotsTimer->setInterval(1000);
    Timer1 = new QTimer(this);
    Timer1->setInterval(125);

    using platform::connectGuarded;
    connectGuarded(FetchSpotsTimer, &QTimer::timeout, this, [this] { FetchSpotsTimerTimer(); });
    connectGuarded(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connectGuarded(RawFreqEdit, &QLineEdit::textChanged, this, [this] { RawFreqEditChange(); });
    connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Only the user's pick moves the current row: a refill runs with the grid's signals
    // blocked, so a background fetch never retunes the radio or overwrites the entry.
    connectGuarded(AdvStringGrid1, &QTableWidget::currentCellChanged, this,
                   [this](int row, int, int previousRow, int) {
                       if (row == previousRow || row < 0) return;
                       AdvStringGrid1RowChanging(previousRow + 1, row + 1);
                       AdvStringGrid1SelectionChanged();
                   });
    connectGuarded(AdvStringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { AdvStringGrid1DblClickCell(); });
    connectGuarded(AdvStringGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                   [this](int column) { showFilterDropDown(column); });
    // A drag resizes a column many times a second: the widths are written once it rests.
    m_saveWidthsTimer = new QTimer(this);
    m_saveWidthsTimer->setSingleShot(true);
    m_saveWidthsTimer->setInterval(500);
    connectGuarded(m_saveWidthsTimer, &QTimer::timeout, this, [this] { saveColumnWidths(); });
    connect(AdvStringGrid1->horizontalHeader(), &QHeaderView::sectionResized, m_saveWidthsTimer,
            qOverload<>(&QTimer::start));

    {
        const QStringList widths = platform::settingText(platform::openSettings()->value(QLatin1String(SettingsKey)))
                                       .split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QSignalBlocker quiet(AdvStringGrid1->horizontalHeader());
        for (int c = 0; c < std::min<int>(widths.size(), AdvStringGrid1->columnCount()); ++c)
            if (const std::optional<int> w = parseInteger(widths[c]); w && *w > 0)
                AdvStringGrid1->setColumnWidth(c, *w);
    }
    FormCreate();
    FetchSpotsTimer->start();
}

TPotaSpotsForm::~TPotaSpotsForm() {
    if (m_saveWidthsTimer->isActive()) platform::guarded([this] { saveColumnWidths(); });
}

void TPotaSpotsForm::FormCreate() {
    // The decimal point is "." throughout: every number here is read and written locale-free.
}

void TPotaSpotsForm::closeEvent(QCloseEvent* event) {
    platform::guarded([this] { FormClose(); });
    QDialog::closeEvent(event);
}

void TPotaSpotsForm::FormClose() {
    Timer1->stop();
    FetchSpotsTimer->stop();
}

void TPotaSpotsForm::Button1Click() { show(); }

void TPotaSpotsForm::FetchSpotsTimerTimer() {
    FetchSpotsTimer->stop();
    if (PotaFetchCountdown <= 0) {
        FetchSpots();
        // Read only after a fetch: a bad interval ends here and leaves fetching off.
        PotaFetchCountdown = strictIntField(PotaRefreshIntvlEdit->text());
    } else {
        --PotaFetchCountdown;
    }
    showCountdown();
    FetchSpotsTimer->start();
}

void TPotaSpotsForm::showCountdown() {
    // The window is hidden most of the time while its countdown runs every second; the
    // count is written when someone can see it, and brought up to date when the window shows.
    if (isVisible()) RefreshCountEdit->setText(QString::number(PotaFetchCountdown));
}

void TPotaSpotsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    showCountdown();
}

void TPotaSpotsForm::FetchSpots() {
    {
        const QSignalBlocker quiet(AdvStringGrid1);
        AdvStringGrid1->clearContents();
        AdvStringGrid1->setRowCount(0);
        AdvStringGrid1->setHorizontalHeaderLabels(QStringList(AdvStringGrid1->columnCount(), QString()));
    }
    try {
        const QByteArray reply =
            platform::httpGet(spotListUrl(), pota::kSpotListLimit,
                              {{"Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,"},
                               {"Accept-Charset", "utf-8, *;q=0.8"}})
                .bodyOrRaise();
        const std::vector<QStringList> spots = pota::parseSpotList(reply);
        const QSignalBlocker quiet(AdvStringGrid1);
        AdvStringGrid1->setHorizontalHeaderLabels(pota::spotColumns());
        for (int c = 0; c < AdvStringGrid1->columnCount(); ++c)
            AdvStringGrid1->horizontalHeaderItem(c)->setToolTip(QStringLiteral("Click to filter"));
        AdvStringGrid1->setRowCount(int(spots.size()));
        for (int r = 0; r < int(spots.size()); ++r)
            for (int c = 0; c < spots[r].size(); ++c) {
                auto* item = new QTableWidgetItem(spots[r][c]);
                item->setTextAlignment(Qt::AlignCenter);
                AdvStringGrid1->setItem(r, c, item);
            }
        LinkGridToDataSourceBindSourceDB1AssignedValue();
        m_fetchStatus->clear();
    } catch (const std::exception& e) {
        Memo1->appendPlainText(QStringLiteral("Failed REST Request"));
        // An empty grid alone does not tell "no spots" from "no service".
        const QString reason = QStringLiteral("POTA spots not fetched: ") + QString::fromStdString(e.what());
        m_fetchStatus->setText(reason);
        if (Form1) Form1->WriteTrafficLogLine(LogSys, LogWarning, reason);
    }
    Timer1->start();
}

void TPotaSpotsForm::LinkGridToDataSourceBindSourceDB1AssignedValue() {
    MapSpotColumns();
    m_filterOn = true;
    applyFilter();
}

void TPotaSpotsForm::Timer1Timer() {
    m_filterOn = false;
    applyFilter();
    MapSpotColumns();
    Timer1->stop();
    m_filterOn = true;
    applyFilter();
}

void TPotaSpotsForm::MapSpotColumns() {
    for (int c = 0; c < AdvStringGrid1->columnCount(); ++c) {
        const QTableWidgetItem* header = AdvStringGrid1->horizontalHeaderItem(c);
        const QString title = header ? header->text() : QString();
        if (title == QLatin1String("frequency")) FreqCol = c;
        if (title == QLatin1String("mode")) ModeCol = c;
        if (title == QLatin1String("reference")) ReferenceCol = c;
        if (title == QLatin1String("grid6")) Grid6Col = c;
    }
    {
        const QSignalBlocker quiet(AdvStringGrid1->horizontalHeader());
        AdvStringGrid1->resizeColumnsToContents();
    }
    AdvStringGrid1FilterDone();
}

void TPotaSpotsForm::AdvStringGrid1FilterDone() {
    // Ascending by the kHz value; a text that is no number goes last, in the order it came.
    const int rows = AdvStringGrid1->rowCount(), columns = AdvStringGrid1->columnCount();
    std::vector<QStringList> cells(static_cast<size_t>(std::max(rows, 0)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) cells[size_t(r)] << cellText(AdvStringGrid1, r, c);
    auto key = [this](const QStringList& row) {
        const std::optional<double> v = readWholeNumber(row.value(FreqCol));
        return v ? *v : std::numeric_limits<double>::infinity();
    };
    std::stable_sort(cells.begin(), cells.end(), [&](const QStringList& a, const QStringList& b) {
        return key(a) < key(b);
    });
    const QSignalBlocker quiet(AdvStringGrid1);
    // The rows move under the current one: nothing stays picked, so the user's next pick
    // of any row tunes.
    AdvStringGrid1->setCurrentCell(-1, -1);
    AdvStringGrid1->clearSelection();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            QTableWidgetItem* item = AdvStringGrid1->item(r, c);
            if (!item) AdvStringGrid1->setItem(r, c, item = new QTableWidgetItem);
            item->setText(cells[size_t(r)][c]);
            item->setTextAlignment(Qt::AlignCenter);
        }
    applyFilter();
}

void TPotaSpotsForm::setColumnFilter(int column, const QStringList& values) {
    if (values.isEmpty())
        m_filters.remove(column);
    else
        m_filters[column] = values;
    applyFilter();
}

QStringList TPotaSpotsForm::columnFilter(int column) const { return m_filters.value(column); }

QString TPotaSpotsForm::fetchStatus() const { return m_fetchStatus->text(); }

void TPotaSpotsForm::applyFilter() {
    for (int r = 0; r < AdvStringGrid1->rowCount(); ++r) {
        bool shown = true;
        if (m_filterOn)
            for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it)
                if (!it.value().contains(cellText(AdvStringGrid1, r, it.key()))) shown = false;
        AdvStringGrid1->setRowHidden(r, !shown);
    }
}

void TPotaSpotsForm::showFilterDropDown(int column) {
    AdvStringGrid1FilterShow();
    QStringList values;
    for (int r = 0; r < AdvStringGrid1->rowCount(); ++r) {
        const QString v = cellText(AdvStringGrid1, r, column);
        if (!values.contains(v)) values << v;
    }
    values.sort();
    QMenu menu(this);
    menu.setMinimumWidth(250);
    menu.setMaximumWidth(250);
    QAction* all = menu.addAction(QStringLiteral("(All)"));
    const QStringList chosen = columnFilter(column);
    for (const QString& v : values) {
        QAction* a = menu.addAction(v);
        a->setCheckable(true);
        a->setChecked(chosen.contains(v));
    }
    QAction* picked = menu.exec(QCursor::pos());
    if (!picked) return;
    const int index = int(menu.actions().indexOf(picked));
    QStringList filter = chosen;
    if (picked == all) {
        filter.clear();
    } else if (picked->isChecked()) {
        filter << picked->text();
    } else {
        filter.removeAll(picked->text());
    }
    AdvStringGrid1FilterSelect(column, index, picked->text(), picked == all ? QString() : picked->text());
    setColumnFilter(column, filter);
    AdvStringGrid1FilterDone();
}

void TPotaSpotsForm::AdvStringGrid1FilterSelect(int column, int itemIndex, const QString& friendlyName,
                                                const QString& condition) {
    Memo1->appendPlainText(QStringLiteral("Column: %1").arg(column));
    Memo1->appendPlainText(QStringLiteral("ItemIndex: %1").arg(itemIndex));
    Memo1->appendPlainText(QStringLiteral("Friendly Name: ") + friendlyName);
    Memo1->appendPlainText(QStringLiteral("Filter Condition: ") + condition);
}

void TPotaSpotsForm::AdvStringGrid1FilterShow() {}
void TPotaSpotsForm::AdvStringGrid1DblClickCell() {}

void TPotaSpotsForm::saveColumnWidths() {
    m_saveWidthsTimer->stop();
    QStringList widths;
    for (int c = 0; c < AdvStringGrid1->columnCount(); ++c) widths << QString::number(AdvStringGrid1->columnWidth(c));
    platform::SettingsWriter settings;
    settings.setValue(QLatin1String(SettingsKey), widths.join(QLatin1Char(',')));
    if (const platform::DiskWrite written = settings.save(); !written.ok() && Form1)
        Form1->WriteTrafficLogLine(LogSys, LogWarning, settings.failureText(written));
}

void TPotaSpotsForm::AdvStringGrid1RowChanging(int, int newRow) {
    const QString frequency = cellText(AdvStringGrid1, newRow - 1, FreqCol);
    const QString mode = cellText(AdvStringGrid1, newRow - 1, ModeCol);
    const std::optional<int> code = pota::spotModeCode(mode, frequency);
    if (!code) return;  // SSB without a frequency
    if (!frequency.isEmpty()) {
        Form1->SendCatCommand(pota::radioModeCommand(*code));
        Form1->ForwardToSdrPort(pota::sdrModeCommand(*code));
    }
    // The same text as before raises no change: the radio is already there.
    RawFreqEdit->setText(frequency);
}

void TPotaSpotsForm::RawFreqEditChange() {
    if (RawFreqEdit->text().isEmpty()) return;
    Form1->SetAndSendFrequency(pota::kiloHertzToMegahertzText(RawFreqEdit->text()));
}

void TPotaSpotsForm::AdvStringGrid1SelectionChanged() { CopySpotToLogEntry(); }
void TPotaSpotsForm::AdvStringGrid1MouseWheelDown() { CopySpotToLogEntry(); }
void TPotaSpotsForm::AdvStringGrid1MouseWheelUp() { CopySpotToLogEntry(); }

void TPotaSpotsForm::CopySpotToLogEntry() {
    FetchSpotsTimer->stop();
    const int row = AdvStringGrid1->currentRow();
    if (row >= 0) {
        Form1->StationCallEdit->setText(cellText(AdvStringGrid1, row, 0));
        Form1->DxGridEdit->setText(cellText(AdvStringGrid1, row, Grid6Col));
        Form1->DxPotaParkEdit->setText(cellText(AdvStringGrid1, row, ReferenceCol));
    }
    FetchSpotsTimer->start();
}

bool TPotaSpotsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == AdvStringGrid1->viewport() && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta == 0) return false;
        const bool down = delta < 0;
        platform::guarded([&] {
            if (down)
                AdvStringGrid1MouseWheelDown();
            else
                AdvStringGrid1MouseWheelUp();
        });
        // One row per step, to the next row that the filter shows.
        int row = AdvStringGrid1->currentRow();
        const int step = down ? 1 : -1;
        for (int r = row + step; r >= 0 && r < AdvStringGrid1->rowCount(); r += step)
            if (!AdvStringGrid1->isRowHidden(r)) {
                AdvStringGrid1->setCurrentCell(r, AdvStringGrid1->currentColumn() < 0 ? 0 : AdvStringGrid1->currentColumn());
                break;
            }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm1::ShowPotaSpotsButtonClick() {
    if (!PotaSpotsForm) return;
    PotaSpotsForm->show();
    PotaSpotsForm->raise();
}

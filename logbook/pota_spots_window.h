#pragma once

#include <QDialog>
#include <QHash>
#include <QStringList>

class QCloseEvent;
class QEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QTableWidget;
class QTimer;

// The park activators' spots: fetched on a countdown whether or not the window is shown; a
// spot the user picks tunes the radio and fills the log entry. Created once at start-up
// with the other secondary windows (app/secondary_windows.h).
class TPotaSpotsForm : public QDialog {
    Q_OBJECT
public:
    explicit TPotaSpotsForm(QWidget* parent = nullptr);
    ~TPotaSpotsForm() override;
    void FormCreate();
    void FormClose();
    void FetchSpotsTimerTimer();
    void FetchSpots();
    void Timer1Timer();
    void MapSpotColumns();
    void LinkGridToDataSourceBindSourceDB1AssignedValue();
    void RawFreqEditChange();
    void CopySpotToLogEntry();
    // Rows count as the grid shows them: row 0 is the header, the first spot row 1.
    void AdvStringGrid1RowChanging(int oldRow, int newRow);
    void AdvStringGrid1SelectionChanged();
    void AdvStringGrid1MouseWheelDown();
    void AdvStringGrid1MouseWheelUp();
    void AdvStringGrid1FilterSelect(int column, int itemIndex, const QString& friendlyName,
                                    const QString& condition);
    void AdvStringGrid1FilterDone();
    void AdvStringGrid1FilterShow();
    void AdvStringGrid1DblClickCell();
    void Button1Click();
    // A header's filter: the values its rows may hold; an empty list shows them all. What
    // the header's drop-down sets, item by item.
    void setColumnFilter(int column, const QStringList& values);
    QStringList columnFilter(int column) const;
    // Why the last fetch failed; empty after a fetch that worked.
    QString fetchStatus() const;

    int FreqCol = 0, ModeCol = 0, Grid6Col = 0, ReferenceCol = 0;
    QLineEdit *PotaRefreshIntvlEdit = nullptr, *RefreshCountEdit = nullptr, *RawFreqEdit = nullptr;
    QPushButton* Button1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QTableWidget* AdvStringGrid1 = nullptr;
    QTimer *FetchSpotsTimer = nullptr, *Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCountdown();
    void applyFilter();
    void showFilterDropDown(int column);
    void saveColumnWidths();
    bool m_filterOn = false;
    QHash<int, QStringList> m_filters;
    QTimer* m_saveWidthsTimer = nullptr;
    QLabel* m_fetchStatus = nullptr;
};

// Timer ticks left until the next spot fetch.
extern int PotaFetchCountdown;

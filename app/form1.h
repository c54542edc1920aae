#pragma once

#include "links/nmea.h"
#include "logbook/contact_row.h"
#include "logbook/log_file.h"
#include "logbook/unsaved_contacts.h"
#include "panel/slider_drag_guard.h"
#include "radio/mode_table.h"
#include "links/cat_rx_buffer.h"
#include "platform/durable_file.h"
#include "platform/file_dialog.h"
#include "platform/widgets.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSlider;
class QLCDNumber;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QCloseEvent;
struct ModelLayout;
struct KeyTexts;
class QRadioButton;
class QButtonGroup;
class QUdpSocket;

namespace memory {
class MemoryTransfer;
}  // namespace memory

namespace logbook {
class LogBookGrid;
}  // namespace logbook

namespace platform {
class SerialPort;
class DeviceWatcher;
class BarMeter;
class DialGauge;
class Lamp;
class CircularProgress;
class RadioGroup;
class MapView;
class DockPanel;
class SettingsWriter;
struct GeoPoint;
}  // namespace platform

// The main window. Its handlers live in the folder of their subsystem (app/, cat/, radio/,
// panel/, logbook/, memory/, links/); this header is the one place that lists them.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // --- start-up (app/) ---
    void FormCreate();
    void ResetMeters();
    void LogVersionBanner();
    void SetMainCaption();
    void FillStyleList();

    // --- traffic log (cat/) ---
    void WriteTrafficLogLine(int source, int kind, const QString& text);

    // --- sending (cat/) ---
    // Safe from any thread: a worker's call is handed to the user-interface thread and
    // returns once the text is written, so the worker's own pacing holds.
    void SendCatCommand(const QString& text);
    // Several commands of one moment (a poll tick): each logged as it is sent, all handed to
    // the port in one write. The same bytes in the same order as one call each.
    void sendCatCommands(std::span<const QString> texts);
    void ForwardToSdrPort(const QString& text);
    void ForwardReplyToExtPort(const QString& reply);
    void Button1Click();

    // --- serial ports (cat/) ---
    void OpenRadioPort();
    void OpenGpsPort();
    void OpenExtPort();
    void OpenSdrPort();
    void SerialComPortComboDropDown();
    void SerialComPortComboChange();
    void BaudRateComboChange();
    void SerialResetButtonClick();
    void SerCommOpen();
    void SerCommClose();
    void SerCommError();
    void FailSafeUnkey();
    void logFailSafeUnkey();
    void SerCommUSBDeviceUnplug(const QString& port);
    void GpsSerCommUSBDevicePlugin(const QString& port);
    void ClosePortByDeviceName(const QString& port);

    // --- receive path and dispatcher (cat/) ---
    void SerCommRxChar();
    void DispatchCatReply(const QString& reply);
    // Test seam: when set, the dispatcher hands each reply to this instead of the handler
    // its route chose.
    std::function<void(void (TForm1::*)(const QString&), const QString&)> ReplyHandlerProbe;

    // --- power, status sweep and poll (cat/) ---
    void PowerOnRadio();
    void PowerOffRadio();
    void PwrButtonClick();
    void InitRadioComms();
    void PwrUpTimerTimer();
    void UpdateRadioStatus_TimerTimer();
    void InitRadioSettings();
    void SendMeterSetup();
    void CatPollTimerTimer();

    // --- settings and shut-down (app/) ---
    void LoadSettings();
    // A settings file that cannot be read as written is kept under another name and said;
    // true when it was, and nothing is to be read from it.
    bool setAsideUnreadableSettings(const QString& path);
    void SaveSettings();
    // The settings as the window holds them now, to be written by writeSettings(); nothing
    // when they are not to be saved (not loaded at start-up). Writes nothing itself.
    std::unique_ptr<platform::SettingsWriter> collectSettings();
    // Writes what collectSettings() took; what failed (in the traffic log too), or empty.
    QString writeSettings(platform::SettingsWriter& settings);
    QString EncryptQrzPassword(const QString& clear);
    QString DecryptQrzPassword(const QString& stored);
    void FormClose();
    void cbxVclStylesChange();

    // --- traffic log window (cat/) ---
    void ClrMemoButtonClick();
    void SaveLogButtonClick();

    // --- log book (logbook/) ---
    void InitLogGrid();
    void LoadLogBookFile();
    void SaveLogBookFile();
    // A new contact into the entry row (row NextLogRow), a new empty entry row after it, and
    // the contact made the current row; the caller saves and counts it.
    void appendContactRow(const logbook::ContactRow& cells);
    // One more logged contact, in both counters.
    void countLoggedContact();
    void SaveLogGridCsv(const QString& path);
    void LoadWsjtLogFile();
    void SetupWsjtxMulticast();
    void WsjtEnableCheckBoxClick();
    void SaveWsjtLogFile();
    // A failed save of a contact file (or the log book's box at start-up): in the traffic
    // log, on the error output, and in a box unless one about an earlier failure is open.
    // `saidAlready` joins `text` in the box only: it is in the traffic log and the error output.
    void reportSaveFailure(const QString& text, const QString& saidAlready = QString());
    // The close's last try at the files whose save failed; says what is lost if it fails,
    // in one box with the close's `otherFailures` (settings, map API keys).
    void saveUnsavedContactsAtClose(const QStringList& otherFailures = {});

    // --- map: services and keys, plotting, bearing and distance (logbook/) ---
    void SelectDefaultMapService();
    // Writes the key table; what failed (in the traffic log too), or empty.
    QString SaveApiKeyFile();
    void MapServiceComboChange();
    void ReturnMapButtonClick();
    void ReturnMetersButtonClick();
    // Plots a contact: a line from home to DX in the band's colour and a marker at DX.
    // Draws nothing and raises nothing unless both locators convert.
    void PlotContact(const QString& homeLocator, const QString& dxLocator, const QString& band, const QString& dxCall);
    void PlotDxButtonClick();
    quint32 BandPlotColor(const QString& band);
    // Great-circle distance in miles when "Distance in Miles" is ticked, else kilometres.
    double MapDistance(const platform::GeoPoint& first, const platform::GeoPoint& second);
    void ShowMapLatLon(double latitude, double longitude);
    void TMSFNCMaps1MapMouseMove(const platform::GeoPoint& position);
    void TMSFNCMaps1MapDblClick(const platform::GeoPoint& position);
    void TMSFNCMaps1GetZoomLevel(double zoomLevel);
    void ClrPlotsButtonClick();
    // Start-up: the map's home and centre from My Grid (0, 0 when it is no locator), zoom 12.
    void CentreMapOnStation();
    platform::MapView* TMSFNCMaps1 = nullptr;
    platform::DockPanel *MapHostPanel = nullptr, *MeterHostPanel = nullptr;
    QPushButton *ReturnMapButton = nullptr, *ReturnMetersButton = nullptr, *PlotDxButton = nullptr,
                *ClrPlotsButton = nullptr;
    QLineEdit *MapDxGridEdit = nullptr, *MouseGridSquareEdit = nullptr, *LatEdit = nullptr, *LonEdit = nullptr,
              *PlotStatusEdit = nullptr;
    QCheckBox* AutoZoomCkBox = nullptr;
    // The service the map draws with (ServiceAPIKeys' id) and the key it was given.
    int MapService = -1;
    QString MapAPIKey;
    // --- end of map ---

    // --- WSJT-X contact intake and decode search (logbook/) ---
    // Reads a bounded turn of the datagrams waiting at the listener, each on its own, and
    // saves the files once; the message loop runs before the next turn.
    void WsjtxListenerReadyRead();
    // The close's last turn: takes the contacts already waiting at the listener and saves
    // them together, once for each file.
    void takeWsjtxContactsWaitingAtClose();
    // `sender`: the datagram's address and port, as the traffic log names it.
    void ipwMCast1DataIn(const QByteArray& datagram, const QString& sender = QString());
    void AddAdifRecordToLog(const QString& record);
    void PlotAdifContact(const QString& record);
    // Operation Info tab, "WSJT-x Search" (not kept between runs).
    QCheckBox* WsjtxSearchCheckBox = nullptr;
    QLineEdit* WsjtxSearchEdit = nullptr;
    // --- end of WSJT-X intake ---

    // --- POTA spots window and spot posting (logbook/) ---
    void ShowPotaSpotsButtonClick();
    // Posts the logged activator's spot and unticks SpotPotaCheckbox; raises when the post
    // fails (Auto Log reports it and goes on).
    void SpotPotaActivator();
    void SpotPotaCheckboxClick();
    void wirePotaHandlers();
    QWidget* buildPotaSpotsTab();  // app/log_entry_layout.cpp
    QPushButton* ShowPotaSpotsButton = nullptr;
    QWidget* PotaSpotsPanel = nullptr;
    // --- end of POTA ---

    // --- QSO entry, automatic logging and the ADIF export (logbook/) ---
    QString ModeCodeToName();
    QString ModeNameToLogMode(const QString& name);
    QString FreqTextToMHz(const QString& hertzDigits);
    QString FreqTextToBand(const QString& hertzDigits);
    bool FindDuplicateQso(const QString& call, const QString& band, const QString& date, const QString& mode);
    void ClearWorkingQso();
    void AutoLogButtonClick();
    void StationCallEditChange();
    // Enter in the call-sign field: on to "Auto Log" (false: the key goes on as usual).
    bool StationCallEditKeyPress(int key);
    void LogClrWorkingButtonClick();
    void UpdateLogButtonClick();
    void PotaActiveCkBoxClick();
    void PotaParkNumEditChange();
    void PotaParkNameEditChange();
    void ExportAdifButtonClick();
    QLineEdit *StationCallEdit = nullptr, *RstSentEdit = nullptr, *RstRcvdEdit = nullptr, *DxGridEdit = nullptr,
              *CommentEdit = nullptr, *DxPotaParkEdit = nullptr, *ParkNumEdit = nullptr, *ParkNameEdit = nullptr;
    QCheckBox *KeepCommentCkBox = nullptr, *SpotPotaCheckbox = nullptr;
    QPushButton *AutoLogButton = nullptr, *LogClrWorkingButton = nullptr, *UpdateLogButton = nullptr,
                *ExportAdifButton = nullptr;
    // Operation Info tab: the park being activated (not kept between runs).
    QCheckBox* PotaActiveCkBox = nullptr;
    QLineEdit *PotaParkNumEdit = nullptr, *PotaParkNameEdit = nullptr;
    // The ADIF text of the last export, line by line; kept when the user cancels.
    QList<QByteArray> AdifMemo;

    // --- call-sign look-up: duplicate test, dispatch, QRZ credentials (logbook/call_lookup.cpp) ---
    void StationCallEditExit();
    void CheckDupAndLookup();
    void DoCallLookup(const QString& call);
    // row is the log-book row (1 = first contact), column the grid's.
    void LogGridClickCell(int row, int column);
    void CallLookupComboChange();
    QString GetQrzUser();
    QString GetQrzPassword();
    QWidget* buildCallLookupBox(QWidget* parent);
    void wireCallLookupHandlers();
    QComboBox* CallLookupCombo = nullptr;  // "None", "HamDB", "QRZ"; not kept between runs
    QMessageBox* AdvSmoothMessageDialog1 = nullptr;  // the duplicate warning, one "Ok"
    // --- end of call-sign look-up ---

    // --- memory channels (memory/) ---
    QString MemoryChannelCode(int n);
    void ResetMemoryRow(int row);
    void InitMemoryGrid();
    void LoadMemoryGridCsv(bool askUser);
    void SaveMemoryGridCsv(bool askUser);

    // --- memory tab: channel editor, memory files, memory replies and groups (memory/) ---
    void MemoryGridClickCell(int ARow, int ACol);
    void Mem_CtcssComboChange();
    void SendCtcssTone();
    void GoToMemChButtonClick();
    void LoadMemFromFileButtonClick();
    void SaveMemToFileButtonClick();
    bool ModelHasMemoryTags();
    void HandleMemoryChannelReply(const QString& data);
    void ParseMemoryChannelReply(const QString& data);
    void HandleMtReply_FT710(const QString& data);
    void MemoryGroupOff();
    void MemoryGroupOn();
    void GrpButtonClick();
    void GroupOffButtonClick();
    void GroupOnButtonClick();
    // Memory Channel Editor
    QLineEdit *Mem_ChanEdit = nullptr, *Mem_VfoFreqEdit = nullptr, *ClarFreqEdit = nullptr, *Mem_UsrTagEdit = nullptr;
    QCheckBox *ClarDirCkBox = nullptr, *ClarRxEnCkBox = nullptr, *ClarTxEnCkBox = nullptr;
    QComboBox *Mem_ModeCombo = nullptr, *Mem_CtcssCombo = nullptr, *CtcssToneComboBox = nullptr,
              *Mem_RptrOffsetCombo = nullptr;
    QPushButton* WriteMemChanButton = nullptr;
    // Memory Controls
    platform::CircularProgress* AdvCircularProgress1 = nullptr;
    QPushButton *MemChanUpButton = nullptr, *MemChanDownButton = nullptr, *Preset_VM_Button = nullptr,
                *Mem_FetchRadioMemChButton = nullptr, *LoadMemFromFileButton = nullptr, *SaveMemToFileButton = nullptr,
                *Mem_WriteAllToRadioButton = nullptr, *GoToMemChButton = nullptr;
    QLineEdit* MemChSelEdit = nullptr;  // the grid row last loaded into the editor
    // "VFO / MEM Controls" of the Radio Control tab; the caption is the memory-group state
    QGroupBox* VfoMemControlsGroup = nullptr;
    QPushButton* GrpButton = nullptr;
    // The memory load's dialog and the ADIF export's save dialog.
    platform::FileDialog OpenDialog1{platform::FileDialog::Kind::Open};
    platform::FileDialog SaveDialog1{platform::FileDialog::Kind::Save};
    // Each other save has a dialog of its own: a dialog proposes the file it last named,
    // and in a shared one a single Enter replaced another save's file (the ADIF export or
    // a memory file) with the wrong content.
    platform::FileDialog m_saveLogDialog{platform::FileDialog::Kind::Save};
    platform::FileDialog m_memorySaveDialog{platform::FileDialog::Kind::Save};
    // The file last chosen in "Save To File" in this run; until then the save proposes the
    // radio's default memory file.
    QString m_memorySavePath;
    // --- end of memory tab ---

    // --- memory transfers: fetch, channel write, write-all (memory/) ---
    void Mem_FetchRadioMemChButtonClick();
    void Mem_WriteAllToRadioButtonClick();
    void WriteMemChanButtonClick();
    void MemWrTimerTimer();
    void RestoreRfGainAfterMemTransfer();
    bool MemoryTransferRunning() const;
    // Stops a running fetch or write-all at its next pause, waits for it and runs its
    // completion step (the window is closing: the radio must get its RF gain back).
    void StopMemoryTransfer();
    // The row's ten cells; empty when the grid has no such row.
    QStringList MemoryRowCells(int row) const;
    // The five Memory-tab buttons that start a transfer or touch the grid as a whole.
    void SetMemoryTransferButtonsEnabled(bool enabled);
    int PostWriteStep = 0;  // next entry of the post-write sequence
    bool MemEditorRowLoaded = false;  // a grid row was loaded into the editor
    void wireMemoryTransferHandlers();  // memory/memory_transfers.cpp
    std::shared_ptr<memory::MemoryTransfer> m_memoryTransfer;
    // --- end of memory transfers ---

    // --- status, frequency and level replies (radio/) ---
    void HandleIfReply(const QString& data);
    void HandleOiReply(const QString& data);
    void HandleFaReply(const QString& data);
    void HandleFbReply(const QString& data);
    void HandleAgReply(const QString& data);
    void HandlePcReply(const QString& data);
    void HandleRgReply(const QString& data);
    // The radio's power setting as its last PC reply gave it ("050"); empty until the radio
    // has reported one. The label's "000" before that is no power, and no contact may claim it.
    QString reportedPowerText() const;

    // --- transmit, power and function states (radio/) ---
    void HandleTxReply(const QString& data);
    void HandlePsReply(const QString& data);
    void HandleVsReply(const QString& data);
    void HandleRiReply_FT710(const QString& data);
    void HandleRiReply(const QString& data);
    void HandleAcReply(const QString& data);
    void HandleVxReply(const QString& data);
    void HandleSplitReply(const QString& data);
    void HandleFnReply(const QString& data);
    void HandleFsReply(const QString& data);
    void HandleNaReply(const QString& data);
    void HandleNbReply(const QString& data);
    void HandleNrReply(const QString& data);
    void HandlePrReply(const QString& data);
    void HandlePaReply(const QString& data);
    void HandleRaReply(const QString& data);
    void HandleGtReply(const QString& data);

    // --- mode, IF width and roofing (radio/) ---
    void HandleMdReply(const QString& data);
    void HandleShReply(const QString& data);
    void LoadNarrowSsbWidths(const QString& data);
    void LoadWideSsbWidths(const QString& data);
    void LoadNarrowCwDataWidths(const QString& data);
    void LoadWideCwDataWidths(const QString& data);
    void LoadDxWidthLists();
    void ResetModeButtons();
    void UpdateModeIndex(const QString& data);
    void HideNotchContourControls();
    void Update_RoofFilter(const QString& data);
    void RoofFilterButtonsDisabled();
    // Which DX width list the width boxes hold: 0 none, 1 SSB, 2 CW/RTTY/DATA, -1 none
    // loaded for the current model yet.
    int WidthListKind = 0;
    // The list the width boxes hold, whatever loaded it; nothing while they hold none (or
    // hold one left from another model). A pick sends its entry's code from this.
    std::optional<WidthList> m_widthList;

    // --- level, keyer, lock and display replies (radio/) ---
    void HandleBpReply(const QString& data);
    void HandleCoReplyShort(const QString& data);
    void HandleCoReplyLong(const QString& data);
    void HandleDaReply(const QString& data);
    void HandleIsReply(const QString& data);
    void HandleMgReply(const QString& data);
    void HandleMlReply(const QString& data);
    void HandleNlReply(const QString& data);
    void HandlePlReply(const QString& data);
    void HandleSqReply(const QString& data);
    void HandleRlReply(const QString& data);
    void HandleKmReply(const QString& data);
    void HandleKpReply(const QString& data);
    void HandleKsReply(const QString& data);
    void HandleKrReply(const QString& data);
    void HandleBiReply(const QString& data);
    void HandleLkReply(const QString& data);
    void ShowDialLocked();
    void ShowDialUnlocked();

    // --- meters (radio/) ---
    void HandleRmReply(const QString& data);
    void ShowSMeter(int raw);
    void ClearTxMeters();

    // --- band, mode and sideband keys; frequency entry (panel/) ---
    void Band160M_ButtonClick();
    void Band80M_ButtonClick();
    void Band60M_ButtonClick();
    void Band40M_ButtonClick();
    void Band30M_ButtonClick();
    void Band20M_ButtonClick();
    void Band17M_ButtonClick();
    void Band15M_ButtonClick();
    void Band12M_ButtonClick();
    void Band10M_ButtonClick();
    void Band6M_ButtonClick();
    void BandGEN_ButtonClick();
    void BandMW_ButtonClick();
    void BandAIR_ButtonClick();
    void Band144M_ButtonClick();
    void Band70CM_ButtonClick();
    void AdvSmoothToggleButton2Click();  // band down
    void AdvSmoothToggleButton3Click();  // band up
    void SplitOffAfterBandChange();
    void OM_SsbButtonClick();
    void OM_CwButtonClick();
    void OM_RttyButtonClick();
    void OM_DataButtonClick();
    void OM_AmButtonClick();
    void OM_FmButtonClick();
    void OM_AmNarButtonClick();
    void OM_FmNarButtonClick();
    void OM_C4FM_ButtonClick();
    void SSB_LsbButtonClick();
    void SSB_UsbButtonClick();
    void SSB_AutoButtonClick();
    void SendUserFrequency();
    void SetAndSendFrequency(const QString& megahertz);
    void SetFreqButtonClick();
    void VFO_A_FieldDblClick();
    // The pop-up touch keypad's keys by their index; nothing opens that keypad yet.
    void TouchKeypadKeyClick(int index);
    platform::ToggleButton *AdvSmoothToggleButton2 = nullptr, *AdvSmoothToggleButton3 = nullptr;  // "BAND  DN", "BAND   UP"
    QLineEdit* FreqEdit = nullptr;   // hidden: carries a typed frequency (MHz) to SendUserFrequency
    QPushButton* Button4 = nullptr;  // "SET FREQ" on the Log Book tab
    void wireFrequencyKeys();
    void sendBandKey(platform::ToggleButton* button, int band);
    void sendKeyTexts(const KeyTexts& texts);
    // --- end of band, mode and sideband keys; frequency entry ---

    // --- model identification and layout (radio/) ---
    void HandleIdReply(const QString& data);
    void FillTunerList_FT710();
    void FillTunerList_FT891();
    void FillTunerList_FT991();
    void FillTunerList_FTdx10();
    void SendMicEqQueries_FT710();
    void SendMicEqQueries_FT891();
    void SendMicEqQueries_FT991A();
    void SendMicEqQueries_FT991();
    void SendMicEqQueries_FTdx10();
    void SendMicEqQueries_FTdx3000();
    void RoofFilterButtonsEnabled();

    // --- memory labels (memory/) ---
    void ShowMemoryChannel(const QString& field);
    void ShowFrequencySource(const QString& field);

    // --- reply fields (radio/) ---
    int ParseIntField(const QString& text);
    void HandleUnknownReply(const QString& prefix);

    // --- auxiliary links (links/) ---
    void ExtSerCommOpen();
    void ExtSerCommClose();
    void GpsSerCommOpen();
    void GpsSerCommClose();
    void SdrSerCommOpen();
    void SdrSerCommClose();
    void ExtCatSerPortComboChange();
    void GpsSerPortComboChange();
    void SdrCatSerPortComboChange();
    void ExtSerResetButtonClick();
    void GpsSerResetButtonClick();
    void SdrSerResetButtonClick();
    void SyncIntervalEditChange();

    // --- GPS receiver and clock synchronisation (links/) ---
    void GpsSerCommRxChar();
    void GpsSerPortComboDropDown();
    void GpsSerBaudRateComboChange();
    void DispatchNmeaSentence(const QByteArray& sentence);
    void ProcessGGA_Sentence(const QByteArray& sentence);
    void ProcessGPRMC_Sentence(const QByteArray& sentence);
    void LogHexDump(const QByteArray& text);
    void LedTimerTimer();
    // The two clock steps each GGA with a time runs: the PC clock when armed, then the
    // radio's clock at hh:15:00 on the models that take it.
    void SyncPcClock(const QDateTime& utc, const QString& gpsText);
    void SyncRadioClock(const QDateTime& utc);
    void TimeSyncIntvlTimerTimer();
    void UpdateClockLabels();
    nmea::LineBuffer GpsRxBuffer;
    int GpsSyncTickCount = 0;  // ticks while the GPS port is open since the last arming
    int GpsSyncCount = 0;      // automatic armings since start
    platform::Lamp* GpsLED = nullptr;
    QLineEdit *MyLatitudeEdit = nullptr, *MyLongitudeEdit = nullptr, *MyGridEdit = nullptr;
    QCheckBox* SyncTimeCheckBox = nullptr;
    QLabel *GridLabel = nullptr, *UtcTimeLabel = nullptr, *LclTimeLabel = nullptr;
    // --- CAT relay port (links/) ---
    void ExtSerCommRxChar();
    void ExtCatSerPortComboDropDown();
    void ExtSerBaudRateComboChange();
    // The client's bytes not yet cut into commands; emptied when the port opens.
    CatRxBuffer ExtRxBuffer;

    // --- SDR bridge (links/) ---
    void SdrSerCommRxChar();
    void SdrPollTimerTimer();
    void Button2Click();
    void SdrCatSerPortComboDropDown();
    void SdrSerBaudRateComboChange();
    // The SDR program's bytes not yet cut into messages; emptied when the port opens.
    CatRxBuffer SdrRxBuffer;
    // The poll's next step (0 "MD;", 1 "FA;", 2 rest); a reopened port goes on from it.
    int SdrPollStep = 0;
    // Hidden free-form line to the SDR program ("Free Form Edit:", "Send").
    QLineEdit* LabeledEdit7 = nullptr;
    QPushButton* Button2 = nullptr;

    // --- components and controls, by the names the handlers use ---
    QTabWidget* PageControl1 = nullptr;
    QWidget *RadioControlTab, *PresetsTab, *MetersTab, *SerCommsTab, *MemoryTab, *VoiceMemTab, *CwSettingsTab,
        *MicSettings, *OperationInfoTab, *PotaSpotsTab, *LogBookTab, *MapSheet, *SpectrumScope;
    platform::PanelStatusBar* StatusBar1 = nullptr;

    QTimer *PwrUpTimer, *UpdateRadioStatus_Timer, *CatPollTimer, *UpDnTimer, *LedTimer, *TimeSyncIntvlTimer,
        *SdrPollTimer, *MemWrTimer, *CwBeaconTimer;

    platform::SerialPort *SerComm, *ExtSerComm, *GpsSerComm, *SdrSerComm;
    platform::DeviceWatcher* DeviceWatcher = nullptr;

    // Serial Comms tab
    QPlainTextEdit* CommLog = nullptr;
    QCheckBox *DbgYaesuLogCheckBox, *DbgWsjtxLogCheckBox, *DbgGpsLogCheckBox, *DbgSdrLogCheckBox;
    QLineEdit* LabeledEdit1 = nullptr;
    QPushButton* Button1 = nullptr;
    platform::PortNameCombo *SerialComPortCombo, *ExtCatSerPortCombo, *GpsSerPortCombo, *SdrCatSerPortCombo;
    QComboBox *BaudRateCombo, *ExtSerBaudRateCombo, *GpsSerBaudRateCombo, *SdrSerBaudRateCombo;
    QCheckBox* FlowCtrlCheckBox = nullptr;
    QPushButton *SerialResetButton, *ExtSerResetButton, *GpsSerResetButton, *SdrSerResetButton;
    QLineEdit* SyncIntervalEdit = nullptr;
    QLabel* GpsTimeLabel = nullptr;
    QGroupBox* GridSqGroup = nullptr;
    QPushButton *ClrMemoButton, *SaveLogButton;

    // Radio Control tab: what needs an open radio port
    platform::ToggleButton *PwrButton, *VoxButton, *TnrButton, *TuneButton, *TransmitOnButton;
    QGroupBox *OperModeGrp, *GroupBox2;
    QLineEdit *AF_GainEdit, *RF_GainEdit, *RF_PwrLvlEdit, *PrcLvlEdit, *MicGainEdit, *SQ_LvlEdit, *MonLvlEdit,
        *KyrPitchEdit, *KyrSpdEdit;
    // VFO displays and the memory labels
    QLabel *VFO_A_Field, *VFO_B_Field, *MemChanLabel, *MemTagLabel, *FreqSrcLabel, *RF_PwrLabel, *AtasStatusLabel;
    // Band keys
    QGroupBox* FreqBandGroup = nullptr;
    platform::ToggleButton *Band160M_Button, *Band80M_Button, *Band60M_Button, *Band40M_Button, *Band30M_Button,
        *Band20M_Button, *Band17M_Button, *Band15M_Button, *Band12M_Button, *Band10M_Button, *Band6M_Button,
        *BandGEN_Button, *BandMW_Button, *BandAIR_Button, *Band144M_Button, *Band70CM_Button;
    // Mode keys
    platform::ToggleButton *OM_SsbButton, *OM_CwButton, *OM_RttyButton, *OM_DataButton, *OM_AmButton,
        *OM_AmNarButton, *OM_FmButton, *OM_FmNarButton, *OM_C4FM_Button, *SSB_AutoButton;
    // Function keys; the lock key's caption is its state ("LOCK": the dial is unlocked)
    platform::ToggleButton *SplButton, *FstButton, *NarButton, *NbButton, *DnrButton, *PrcButton, *MeqButton, *IpoButton,
        *AttButton, *SSB_LsbButton, *SSB_UsbButton, *NotchFilterButton, *ContourFilterButton;
    platform::ToggleButton* LockButton = nullptr;
    // Frequency keys that the dial lock disables
    QPushButton *SetFreqButton, *StepDownButton, *StepUpButton;
    platform::ToggleButton *AutoFreqDnButton, *AutoFreqUpButton;  // lime while held
    QLabel *VfoA_Label, *VfoB_Label, *HiVswrLabel, *Label6;
    QComboBox* AdvComboBox3 = nullptr;  // AGC
    QCheckBox* MuteOnTxCheckBox = nullptr;
    // Notch and contour
    QPushButton *NotchDown_Button, *NotchUp_Button, *ContourDown_Button, *ContourUp_Button;
    QLabel *NotchFilter_Label, *ContourFrequency_Label, *CoLvlLabel, *CoWdthLabel;
    QSlider *ContourLevel, *ContourWidth;
    // Width lists: the same list in both boxes
    QComboBox *BW_Combo, *CwBwCombo;
    QLabel* Label56 = nullptr;
    // Levels
    QSlider *VolumeSlider, *RfGainSlider, *RfPowerSlider, *MicGainSlider, *PrcSlider, *NB_Slider, *DnrFilterSlider,
        *IfShiftSlider, *SquelchSlider;
    QLineEdit* IfShiftEdit = nullptr;
    // CW settings: monitor, keyer, audio peak filter
    QSlider *MonLvlSlider, *KyrPitchSlider, *KyrSpdSlider, *ApfSlider;
    QCheckBox* ApfCheckBox = nullptr;
    QLineEdit* ApfNumEdit = nullptr;
    platform::ToggleButton* MonButton = nullptr;
    QPushButton *KyrOnOffButton, *BrkInButton;
    QCheckBox* PkDetectCheckBox = nullptr;  // meters: show the held peak
    QLineEdit* NB_LvlEdit = nullptr;
    QLabel *Label9, *Label11;
    // Filters
    platform::ToggleButton *Roof12khzButton, *Roof3khzButton, *Roof500hzButton;
    QComboBox* TnrSelComboBox = nullptr;
    // Mic Settings tab
    QGroupBox* MicSettingsGroupBox = nullptr;
    QLabel *Label46, *Label65, *Label66;
    QComboBox* AmcRelTimeCkBox = nullptr;  // AMC release time
    QComboBox *TxBpf_AM_Combo, *TxBpf_DataPkt_Combo;
    // --- menu (EX) reply controls: equaliser, keyer type, data out, time-out, band-pass ---
    // (declared here, built in app/menu_controls_layout.cpp)
    // Presets tab: data output level and transmit time-out (minutes), each with its display.
    QSlider *DataOutSlider = nullptr, *TxTotSlider = nullptr;
    QLineEdit *DataOutEdit = nullptr, *TxTotEdit = nullptr;
    // CW Settings tab: keyer type, and the paddle polarity in the caption ("KYR NORM"/"KYR REV").
    QComboBox* KyrTypeCombo = nullptr;
    QPushButton* KyrPolarityButton = nullptr;
    // Mic Settings tab: the SSB transmit band-pass beside the AM and DATA ones, and the two
    // equaliser sets (processor off, and P_ for processor on).
    QComboBox* TxBpf_SSB_Combo = nullptr;
    QLabel* TxBpfSsbLabel = nullptr;
    QComboBox *Eq1FreqCombo = nullptr, *Eq1LvlCombo = nullptr, *Eq1BwCombo = nullptr;
    QComboBox *Eq2FreqCombo = nullptr, *Eq2LvlCombo = nullptr, *Eq2BwCombo = nullptr;
    QComboBox *Eq3FreqCombo = nullptr, *Eq3LvlCombo = nullptr, *Eq3BwCombo = nullptr;
    QComboBox *P_Eq1FreqCombo = nullptr, *P_Eq1LvlCombo = nullptr, *P_Eq1BwCombo = nullptr;
    QComboBox *P_Eq2FreqCombo = nullptr, *P_Eq2LvlCombo = nullptr, *P_Eq2BwCombo = nullptr;
    QComboBox *P_Eq3FreqCombo = nullptr, *P_Eq3LvlCombo = nullptr, *P_Eq3BwCombo = nullptr;

    // Menu replies (radio/menu_replies.cpp), one per model; the dispatcher picks by model.
    void HandleExReply_FT950(const QString& data);
    void HandleExReply_FTdx3000(const QString& data);
    void HandleExReply_FT991(const QString& data);
    void HandleExReply_FT891(const QString& data);
    void HandleExReply_FT991A(const QString& data);
    void HandleExReply_FTdx10(const QString& data);
    void HandleExReply_FT710(const QString& data);
    // What several models' menu replies share.
    void ShowKeyerPolarity(const QString& value);
    void UpdateTuneButtonsForTuner();
    void SetMicEqItem(int item, int value);  // 1 AMC release time, 2..19 the equaliser combos
    void ShowTxTimeOut(const QString& value);  // raises ConversionError, changing nothing, on a bad value
    void ShowSideband(const QString& value);
    // --- end of menu controls ---

    // --- function keys and level sliders (panel/) ---
    // Function keys: each sends by the colour (or caption, or reported state) it shows; the
    // reply handlers recolour them.
    void TnrButtonClick();
    void VoxButtonClick();
    void PrcButtonClick();
    void MeqButtonClick();
    void NotchFilterButtonClick();
    void NbButtonClick();
    void DnrButtonClick();
    void MonButtonClick();  // also the CW tab's monitor key
    void TransmitOnButtonClick();
    void NarButtonClick();
    void ContourFilterButtonClick();
    void FstButtonClick();
    void SplButtonClick();
    void ToggleSplit();
    void IpoButtonClick();
    void AttButtonClick();
    void TuneButtonClick();
    void LockButtonClick();
    void AudioMuteButtonClick();
    void SqOffButtonClick();
    void ScanButtonClick();
    void AdvComboBox3Change();
    void SetAudioMute(bool mute);
    // Level sliders: the guarded ones send only what the user drags (SliderGuard).
    void VolumeSliderChange();
    void RfGainSliderChange();
    void RfPowerSliderChange();
    void PrcSliderChange();
    void MicGainSliderChange();
    void SquelchSliderChange();
    void NB_SliderChange();
    void DnrFilterSliderChange();
    void IfShiftSliderChange();
    void MonLvlSliderChange();
    void ApfSliderChange();
    void ApfCheckBoxClick();
    // With `send` false, puts the IF-shift slider back where the last IF shift sent left it.
    void SendIfShift(bool send);
    // Whether the slider's change now being handled is the user's drag (for the keyer sliders'
    // change handlers too); ask once per change.
    bool sliderDragged(QSlider* slider);
    QPushButton *AudioMuteButton = nullptr, *SqOffButton = nullptr, *ScanButton = nullptr;
    int MutedVolumePosition = 0;   // the volume to return to when the audio is unmuted
    int SavedSquelchLevel = 0;     // the squelch to return to when it is enabled again
    int LastIfShiftPosition = 1;   // the IF-shift slider's position at the last IF shift sent
    SliderDragFlagSet SliderDragFlags;
    SliderDragGuard* SliderGuard = nullptr;
    void wireFunctionKeysAndSliders();  // panel/function_keys.cpp
    // --- end of function keys and level sliders ---
    // --- filter width and roofing, step and hold keys, wheel tuning (panel/) ---
    // Width boxes and roofing keys (panel/filter_width.cpp).
    void BW_ComboChange();
    void CwBwComboChange();
    void SendFilterWidth();
    void Roof500hzButtonClick();
    void Roof3khzButtonClick();
    void Roof12khzButtonClick();
    void FormStyleCheckBoxClick();
    QCheckBox* FormStyleCheckBox = nullptr;  // "Keep Focus" on the Presets tab; not saved
    // Step keys and press-and-hold keys (panel/step_keys.cpp). Any key and any mouse button
    // act alike; a hold also ends when its key is hidden, disabled or loses the focus.
    void StepDownButtonClick();
    void StepUpButtonClick();
    void AutoFreqDnButtonKeyDown();
    void AutoFreqDnButtonMouseDown();
    void AutoFreqDnButtonKeyUp();
    void AutoFreqDnButtonMouseUp();  // also the mouse-up of StepDownButton
    void AutoFreqUpButtonKeyDown();
    void AutoFreqUpButtonMouseDown();
    void AutoFreqUpButtonKeyUp();
    void AutoFreqUpButtonMouseUp();
    void NotchDown_ButtonKeyDown();
    void NotchDown_ButtonMouseDown();
    void NotchUp_ButtonKeyDown();
    void NotchUp_ButtonMouseDown();
    void NotchDown_ButtonKeyUp();
    void NotchDown_ButtonMouseUp();
    void NotchUp_ButtonKeyUp();
    void NotchUp_ButtonMouseUp();
    void ContourDown_ButtonKeyDown();
    void ContourDown_ButtonMouseDown();
    void ContourUp_ButtonKeyDown();
    void ContourUp_ButtonMouseDown();
    void ContourDown_ButtonKeyUp();
    void ContourDown_ButtonMouseUp();
    void ContourUp_ButtonKeyUp();
    void ContourUp_ButtonMouseUp();
    void UpDnTimerTimer();
    // 0 idle, 1 down, 2 up.
    int FreqHoldDirection = 0;
    int NotchHoldDirection = 0;
    int ContourHoldDirection = 0;
    // What the timer last sent; a hold sends a position only when it differs.
    int LastSentNotchPosition = 0;
    int LastSentContourPosition = 0;
    // Mouse-wheel tuning (panel/wheel_tuning.cpp): called once per notch of 120 units,
    // before the widget under the pointer sees the wheel.
    void FormMouseWheelDown();
    void FormMouseWheelUp();
    void VFO_A_FieldMouseEnter();
    void VFO_A_FieldMouseLeave();
    bool VfoAHoverFlag = false;
    int WheelDownCount = 0;
    int WheelUpCount = 0;
    QComboBox* StepSizeCombo = nullptr;  // the wheel's tuning step in hertz; typed steps allowed
    void wireTuningKeysAndWheel();
    void wireFilterWidth();
    void wireStepKeys();
    void wireWheelTuning();
    void wheelNotch(bool up);
    // --- end of filter width, step and hold keys, wheel tuning ---
    // --- menu settings, microphone equaliser, dimmer and spectrum scope (panel/) ---
    // Microphone equaliser (panel/mic_equaliser.cpp): one handler per box.
    void Eq1FreqComboChange();
    void Eq1LvlComboChange();
    void Eq1BwComboChange();
    void Eq2FreqComboChange();
    void Eq2LvlComboChange();
    void Eq2BwComboChange();
    void Eq3FreqComboChange();
    void Eq3LvlComboChange();
    void Eq3BwComboChange();
    void P_Eq1FreqComboChange();
    void P_Eq1LvlComboChange();
    void P_Eq1BwComboChange();
    void P_Eq2FreqComboChange();
    void P_Eq2LvlComboChange();
    void P_Eq2BwComboChange();
    void P_Eq3FreqComboChange();
    void P_Eq3LvlComboChange();
    void P_Eq3BwComboChange();
    // Menu settings (panel/menu_settings.cpp).
    void TnrSelComboBoxChange();
    void SendTunerSelectFt891();
    void SendTunerSelectFt991();
    void SendTunerSelectFt991A();
    void SendTunerSelectFtDx10();
    void SendTunerSelectFt710();
    void ContourLevelChange();
    void ContourWidthChange();
    void DataOutSliderChange();
    void TxTotSliderChange();
    void SendTxTimeOut(int minutes);
    void TxBpf_SSB_ComboChange();
    void TxBpf_AM_ComboChange();
    void TxBpf_DataPkt_ComboChange();
    void AmcRelTimeCkBoxChange();
    // Display dimmer (panel/dimmer.cpp).
    void SendDimmer();
    void TftBrightSliderChange();
    void ContrastSliderChange();
    void BacklightSliderChange();
    void LcdLevelSliderChange();
    void LedBrightSliderChange();
    void LedBrightCkBoxClick();
    // The dimmer controls send only for the user's change: the DA reply and the model
    // set-up move them inside one of these, so the radio is never sent a half-updated mix
    // or a value it did not report.
    struct QuietDimmer {
        explicit QuietDimmer(TForm1& f) : form(f) { ++form.m_dimmerQuiet; }
        ~QuietDimmer() { --form.m_dimmerQuiet; }
        QuietDimmer(const QuietDimmer&) = delete;
        QuietDimmer& operator=(const QuietDimmer&) = delete;
        TForm1& form;
    };
    int m_dimmerQuiet = 0;
    // Spectrum scope (panel/scope_settings.cpp); the controls show what the user last chose.
    void SpeedComboChange();
    void PeakComboChange();
    void SpanComboChange();
    void ColorSliderChange();
    void LevelSliderChange();
    void MarkerButtonClick();
    void HoldButtonClick();
    void SS_ModeGroupClick();
    void SS_3DSS_GroupClick();
    void SS_WF_GroupClick();
    void SS_AF_FFT_GroupClick();
    void SS_OSC_Lvl_GroupClick();
    void SS_OSC_Time_GroupClick();
    QString BuildScopeModeCommand();
    QComboBox *SpeedCombo = nullptr, *PeakCombo = nullptr, *SpanCombo = nullptr;
    QSlider *ColorSlider = nullptr, *LevelSlider = nullptr;
    QPushButton *MarkerButton = nullptr, *HoldButton = nullptr;  // the caption is the state
    platform::RadioGroup *SS_ModeGroup = nullptr, *SS_3DSS_Group = nullptr, *SS_WF_Group = nullptr;
    platform::RadioGroup *SS_AF_FFT_Group = nullptr, *SS_OSC_Lvl_Group = nullptr, *SS_OSC_Time_Group = nullptr;
    // --- end of menu settings, equaliser, dimmer and scope ---
    // --- VFO, memory and user keys; CW keyer, memories and beacon; voice memories (panel/) ---
    // VFO and memory keys (panel/vfo_memory_keys.cpp).
    void VfoSwapButtonClick();
    void VfoAtoB_ButtonClick();
    void VfoBtoA_ButtonClick();
    void VfoMemButtonClick();
    void QmbSaveButtonClick();
    void QmbRecallButtonClick();
    void ZinButtonClick();  // also the CW tab's zero-in key
    void MemChanDownButtonClick();
    void MemChanUpButtonClick();
    void Preset_VM_ButtonClick();
    // CW spot, held: the spot key and "MONITOR" send it while a key or mouse button is down.
    void ZinButtonKeyDown();
    void ZinButtonMouseDown();
    void ZinButtonKeyUp();
    void ZinButtonMouseUp();
    QPushButton *VfoSwapButton = nullptr, *VfoAtoB_Button = nullptr, *VfoBtoA_Button = nullptr,
                *VfoMemButton = nullptr, *QmbSaveButton = nullptr, *QmbRecallButton = nullptr, *ZinButton = nullptr;
    QPushButton *CwZinButton = nullptr, *CwSpotButton = nullptr, *Button9 = nullptr;  // Button9: "MONITOR"
    // User CAT keys (panel/user_keys.cpp): each set's check box shows its key, the caption
    // edit labels it, the key sends the command edit's text as typed.
    void Usr1_CheckBoxClick();
    void Usr2_CheckBoxClick();
    void Usr3_CheckBoxClick();
    void Usr4_CheckBoxClick();
    void Usr5_CheckBoxClick();
    void Usr1_ButtonCaptionEditChange();
    void Usr2_ButtonCaptionEditChange();
    void Usr3_ButtonCaptionEditChange();
    void Usr4_ButtonCaptionEditChange();
    void Usr5_ButtonCaptionEditChange();
    void User1_ButtonClick();
    void User2_ButtonClick();
    void User3_ButtonClick();
    void User4_ButtonClick();
    void User5_ButtonClick();
    QPushButton* UserButton[5] = {};  // User1_Button .. User5_Button, outside the tabs
    // CW keyer, keyer memories and beacon (panel/cw_keyer.cpp).
    void KyrPitchSliderChange();
    void KyrSpdSliderChange();
    void KyrOnOffButtonClick();
    void KyrTypeComboChange();
    void KyrPolarityButtonClick();
    void BrkInButtonClick();
    void CwKeyerMemGridButtonClick(int ACol, int ARow);
    void Button9Click();
    void CwBeaconCheckBoxClick();
    void CwBeaconIntervalSliderChange();
    void CwBeaconTimerTimer();
    void CwKeySpeedEditChange();
    QCheckBox* CwBeaconCheckBox = nullptr;
    QGroupBox* CW_BeaconGroup = nullptr;           // hidden until the beacon is ticked
    platform::RadioGroup* CwBeaconGroup = nullptr;  // "MEM": the keyer memory the beacon plays
    QSlider* CwBeaconIntervalSlider = nullptr;      // seconds
    QLineEdit* CwBcnIntvlEdit = nullptr;
    QLineEdit* CwKeySpeedEdit = nullptr;  // on a page never shown; it sends nothing
    // Voice memories (panel/voice_memories.cpp).
    void SendVoiceMessage(int n);
    void VoiceMsg1ButtonClick();
    void VoiceMsg2ButtonClick();
    void VoiceMsg3ButtonClick();
    void VoiceMsg4ButtonClick();
    void VoiceMsg5ButtonClick();
    void RadioGroup1Click();
    void Msg1CaptionEditChange();
    void Msg2CaptionEditChange();
    void Msg3CaptionEditChange();
    void Msg4CaptionEditChange();
    void Msg5CaptionEditChange();
    QPushButton* VoiceMsgButton[5] = {};  // VoiceMsg1Button .. VoiceMsg5Button on the tab
    QPushButton* MainMsgButton[5] = {};   // MainMsg1Button .. MainMsg5Button, always in view
    QLabel *RecordingHelpLabel = nullptr, *RecordingHelpLabel2 = nullptr;
    void wirePanelKeys();                                // panel/vfo_memory_keys.cpp
    void wireKeyerMemoryButtons();                       // panel/cw_keyer.cpp, once the grid's keys exist
    QWidget* buildFrontPanelKeys(QWidget* parent);       // app/panel_keys_layout.cpp
    QWidget* buildCwBeaconControls(QWidget* parent);     // app/panel_keys_layout.cpp
    QWidget* buildVoiceMemoryKeys(QWidget* parent);      // app/panel_keys_layout.cpp
    // --- end of VFO, memory, user keys, keyer and voice memories ---

    // Spectrum Scope tab
    QGroupBox* ScopeGroup = nullptr;
    QLabel* Label78 = nullptr;
    // Display dimmer
    QSlider *TftBrightSlider, *ContrastSlider, *BacklightSlider, *LcdLevelSlider, *LedBrightSlider;
    QLabel *Label27, *Label28, *Label29, *Label30, *Label31;
    QCheckBox* LedBrightCkBox = nullptr;

    // Meters tab
    platform::BarMeter *COMP_Meter, *ALC_Meter, *PO_Meter, *IDD_Meter, *VrLevelBar1;
    QLCDNumber *CompDigitGrp, *AlcDigitGrp, *PwrDigitGrp, *DrainDigitGrp;
    platform::DialGauge *VDD_Gauge, *SWR_Gauge;
    QLineEdit* MeterValEdit = nullptr;
    QComboBox* MeterSelCombo = nullptr;

    // Presets, CW, Maps
    QTableWidget* KeyGrid = nullptr;
    QComboBox* MapServiceCombo = nullptr;
    QComboBox* cbxVclStyles = nullptr;
    QTableWidget* CwKeyerMemGrid = nullptr;

    // Station and operator (settings "User_Info")
    QLineEdit *LogBookMyCallEdit, *OperatorEdit, *RigEdit, *AntennaEdit, *LogbookGridEdit, *MyCountyEdit,
        *MyStateEdit;
    // User CAT keys (settings "User_Custom"), index 0..4 for USR 1..5
    QCheckBox* UsrCheckBox[5];
    QLineEdit* UsrButtonCaptionEdit[5];
    QLineEdit* UsrButtonCommandEdit[5];
    QCheckBox* DistanceCheckBox = nullptr;
    // Voice memories (settings "VoiceMemButtons"): captions and the operation Record/Verify/Send
    QLineEdit* MsgCaptionEdit[5];
    QButtonGroup* RadioGroup1 = nullptr;
    // WSJT-X link (settings "WsjtxUdp")
    QLineEdit* WsjtxPortEdit = nullptr;
    QLineEdit* AdvIPEdit1 = nullptr;
    QCheckBox* WsjtEnableCheckBox = nullptr;
    // Never shown, and left empty: a text document of a big WSJT.log takes several times the
    // file's size, on top of the lines below.
    QPlainTextEdit* WsjtLogMemo = nullptr;
    // The WSJT contact log, one record per line, in the encoding WSJT.log is written in: what
    // the file is written from.
    logbook::FileLines WsjtLogLines;
    QUdpSocket* WsjtxListener = nullptr;
    QTimer* m_wsjtxWatch = nullptr;  // takes datagrams the listener's notice missed
    // Display dimmer (settings "DimmerSettings"): the last dimmer command text
    QLineEdit* DimmerEdit = nullptr;

    // Log book
    logbook::LogBookGrid* LogGrid = nullptr;
    QLineEdit* LoggedQSOsEdit = nullptr;  // "Logged:" on the Log Book tab
    QLineEdit* QsoCountEdit = nullptr;    // "Num QSO's:" on the Maps tab
    int NextLogRow = 1;
    int LoggedQsoCount = 0;
    QString m_unreadableLogBook;  // vexo.log that failed to load: never saved over in this run
    QString m_unreadableWsjtLog;  // likewise WSJT.log
    QString m_wsjtLogReadError;   // why it could not be read, at the last try
    QString m_wsjtLogLoadFailure;  // what the start-up says about it; empty when it was read

    // Memory channels
    QTableWidget* MemoryGrid = nullptr;

    // The radio's bytes not yet cut into replies.
    QByteArray RadioRxBuffer;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    QWidget* buildClockStrip(QWidget* parent);
    QWidget* buildRadioControlTab();
    QWidget* buildMetersTab();
    QWidget* buildSerialCommsTab();
    QWidget* buildPresetsTab();
    QWidget* buildCwSettingsTab();
    QWidget* buildMapsTab();
    QWidget* buildLogBookTab();
    QWidget* buildOperationInfoTab();      // app/log_entry_layout.cpp
    QWidget* buildQsoEntryStrip(QWidget* tab);  // app/log_entry_layout.cpp
    void wireQsoEntryHandlers();
    QWidget* buildMemoryTab();
    QGroupBox* buildMemoryEditorGroup(QWidget* parent);    // app/memory_tab_layout.cpp
    QGroupBox* buildMemoryControlsGroup(QWidget* parent);  // app/memory_tab_layout.cpp
    QGroupBox* buildVfoMemControlsGroup(QWidget* parent);  // app/memory_tab_layout.cpp
    void wireMemoryHandlers();     // memory/memory_editor.cpp
    QString memoryCell(int row, int col) const;
    void setMemoryCell(int row, int col, const QString& text);
    bool isMemoryChannelRow(int row) const;
    QWidget* buildVoiceMemTab();
    QWidget* buildMicSettingsTab();  // app/menu_controls_layout.cpp
    QGroupBox* buildMenuSettingsGroup(QWidget* parent);  // Presets tab; app/menu_controls_layout.cpp
    QGroupBox* buildKeyerMenuGroup(QWidget* parent);     // CW Settings tab; app/menu_controls_layout.cpp
    QWidget* buildSpectrumScopeTab();
    QGroupBox* buildDimmerGroup(QWidget* parent);
    void buildScopeControls(QGroupBox* group);  // app/menu_controls_layout.cpp
    void wireMenuSettingsHandlers();            // panel/menu_settings.cpp
    void createTimers();
    void createPorts();
    void wireHandlers();
    void wireLogBookHandlers();
    void wireMapHandlers();
    void applyMapService(int id, const QString& key);
    // Status text, line and marker of one plot, from home to dx; name is the DX end's.
    void drawPlot(const platform::GeoPoint& home, const platform::GeoPoint& dx, const QString& name, quint32 colour);
    void loadApiKeyTable();
    void setupKeyerMemoryGrid();

    // One open routine for the four ports; the differences are in the arguments.
    void openPort(platform::SerialPort* port, platform::PortNameCombo* nameCombo, QComboBox* baudCombo,
                  bool dtrRts, const QString& failureLine);
    void appendTrafficLine(const QDateTime& utc, int source, int kind, const QString& text);
    bool trafficLineShown(int source) const;
    void sendOnThisThread(std::span<const QString> texts);
    // The power-up watch sleeps while it has nothing to do; the radio port's opening wakes it.
    void wakePowerUpWatch();
    void fitClockLabels();
    void setRadioControlsVisible(bool visible);
    void appendRadioBytes(const QByteArray& bytes);
    void applyModelLayout(const ModelLayout& m);
    void sendModelSetupQueries(int radioModelId, const ModelLayout& m);
    void setReceiveLook();
    void showTransmitIndicator(bool transmitting);
    void loadWidthList(const WidthList& list, int index);
    void emptyWidthBoxes();
    void followModeWidthList();
    qsizetype nextReplyEnd();

    bool m_inRadioRx = false;
    bool m_closed = false;  // the close sequence runs once
    // Saving writes back only what was loaded: after a start-up that stopped early, the
    // stored settings and key table must not be replaced by the window's design values.
    bool m_settingsLoaded = false;
    QSet<QString> m_loadedSettingGroups;  // read before a quit signal stopped the start-up
    bool m_apiKeyFileUnreadable = false;
    // Stored ports that could not be opened at start (a radio switched off): saved at close
    // under their stored names, until the user picks another port for them.
    QHash<const platform::SerialPort*, QString> m_keptPortNames;
    bool m_logBookLoaded = false;
    bool m_wsjtLogLoaded = false;
    logbook::UnsavedContacts m_unsaved;
    logbook::FailureBoxes m_failureBoxes;
    // The port and address (as the listener reads it) the running WSJT-X listener was set up
    // with.
    int m_wsjtxListenPort = -1;
    QString m_wsjtxListenAddress;
    bool m_rxOverflowReported = false;
    bool m_powerReported = false;  // a PC reply has set RF_PwrLabel

    // vexo.log as the last load or save left it, so that the next contact can be appended.
    // Its size and time are those of m_logBookStamp.
    struct LogFileState {
        bool valid = false;  // the file is exactly what a save of the grid wrote
        int rowCount = 0;
        int columnCount = 0;
        int headerSize = 0;  // bytes of the byte-order mark, count and width lines
    };
    LogFileState m_logFileState;
    // WSJT.log likewise, so that the lines of new contacts can be appended to it.
    struct WsjtLogFileState {
        bool valid = false;  // as the last load or save left it, ending in a line break
        qsizetype lines = 0;  // of WsjtLogLines, the first this many are in it
        logbook::TextFileEncoding encoding{};
    };
    WsjtLogFileState m_wsjtLogFileState;
    // vexo.log and WSJT.log as the program last read or wrote them. One that is no longer so
    // was changed by another program (a line added, an editor's save) and is kept under a
    // name of its own before the file is written whole.
    platform::FileStamp m_logBookStamp;
    platform::FileStamp m_wsjtLogStamp;
    // A new stamp need not be a change (the folder restored from a backup, a file synced
    // back as it was): vexo.log's rows as last left, as a digest (WSJT.log's lines are on
    // screen).
    quint64 m_logBookRowsDigest = 0;
    // Before `path` is written whole with `next`: when it is not as `last` has it and holds
    // something `next` would not write back, it is kept beside it and said. LogFileError when
    // no copy can be made. `logBook`: vexo.log, whose count and width lines are no content.
    // What it held, when it was read.
    std::optional<QByteArray> keepChangedLogFile(const QString& path, platform::FileStamp& last, const QByteArray& next,
                                                 bool logBook);
    // Writes `path` whole with `next`, what another program changed in it before kept as
    // above, and what it changed while the new file was written kept likewise once the new
    // file has taken its place. The stamp of the file written.
    platform::FileStamp rewriteLogFile(const QString& path, platform::FileStamp& last, const QByteArray& next,
                                       bool logBook);
    // Whether writing `next` over a file that holds `found` loses nothing of it.
    bool rewriteLosesNothing(const QByteArray& found, const QByteArray& next, bool logBook) const;
    void sayKeptLogFile(const QString& text);
    // The file is not as the program's last load or save left it (the close then writes it).
    bool logBookChangedSinceSave() const;
    bool wsjtLogChangedSinceSave() const;
    // Copies kept since the last box, said in a box once the save that kept them is over.
    QStringList m_keptLogFileNotes;
    void showKeptLogFileNotes();
    bool appendLastContact(const QString& path);
    // Set for one save: vexo.log is written whole, in one write, however few rows are new.
    bool m_writeLogBookWhole = false;
    void saveLogBook();     // SaveLogBookFile's writing, without its bookkeeping
    void saveWsjtLog();     // likewise SaveWsjtLogFile's
    // Runs one of the two and notes whether the file now holds what is on screen.
    void saveContactFile(logbook::ContactFile file, void (TForm1::*save)());
    void addWsjtLogLine(const QString& record);  // a contact's line into WSJT.log on screen
    // The close's second look at a WSJT.log that could not be read at start-up: when it reads
    // now, this run's lines join what it holds and the next save writes them all.
    void retryUnreadableWsjtLog();
    // Contacts taken from WSJT-X since the last save of the two files: with a log-book row,
    // and (an older log book) in WSJT.log alone.
    int m_wsjtxTakenRows = 0;
    int m_wsjtxTakenLinesOnly = 0;
    // Of those rows, the ones not yet written to the log book, and the reason its last write
    // of them failed, to be said with WSJT.log's at the end of the turn.
    int m_wsjtxRowsForLogBook = 0;
    std::optional<QString> m_wsjtxLogBookFailure;
    // How long the last turn's WSJT.log save took: the time a turn keeps free for its own.
    qint64 m_wsjtLogSaveMs = 0;
    // One datagram's effect, without saving. At the close only a contact is taken, and not
    // plotted.
    enum class WsjtxTake { InTurn, AtClose };
    void takeWsjtxDatagram(const QByteArray& datagram, const QString& sender, WsjtxTake take = WsjtxTake::InTurn);
    // A datagram that is no message, or no contact: said in the traffic log once per sender.
    void refuseWsjtxDatagram(const QString& sender, const QString& what);
    QSet<QString> m_wsjtxRefusedSenders;
    // Writes the rows taken so far to the log book; false when that failed.
    bool saveTakenRowsInLogBook();
    // Saves what was taken since the last save and says what failed.
    void saveTakenWsjtxContacts();
};

// The program's windows, each set when it is created.
extern TForm1* Form1;

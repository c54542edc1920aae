#pragma once

#include <QDialog>
#include <memory>
#include <QStringList>

class QPlainTextEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class TPotaSpotsForm;
class TouchKeyBoard;
namespace logbook {
class XmlReply;
}
namespace platform {
class PanelStatusBar;
}

// The program's secondary windows. Each is created once at start-up, hidden, and lives
// until the program ends; their contents arrive with the features they serve.

// Touch keypad for direct frequency entry (panel/keypad_dialogs.cpp). Modeless; its entry is
// kept in three copies that every key keeps equal: the keyboard's text, the edit and
// FreqEntryText. The close box keeps the entry for the next opening.
class TOKRightDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOKRightDlg(QWidget* parent = nullptr);
    void AdvSmoothTouchKeyBoard1KeyClick(int index);
    void BkspFreqButtonClick();
    void ClrFreqButtonClick();
    void ClearKeypadEntry();
    void EnterButtonClick();
    void CancelBtnClick();
    QString freqEntryText() const { return FreqEntryText; }

    QLineEdit* LabeledEdit1 = nullptr;
    TouchKeyBoard* AdvSmoothTouchKeyBoard1 = nullptr;
    QPushButton *BkspFreqButton = nullptr, *ClrFreqButton = nullptr, *EnterButton = nullptr, *CancelBtn = nullptr;

private:
    void showEntry(const QString& text);
    QString FreqEntryText;
};

class TSplashScreenDlg : public QDialog {  // about box
    Q_OBJECT
public:
    explicit TSplashScreenDlg(QWidget* parent = nullptr);
    void FormCreate();
    void OKBtnClick();
    QLabel* Label1 = nullptr;
    QPushButton* OKBtn = nullptr;
};

// HamDB call-sign look-up (logbook/hamdb_lookup.cpp). Hidden until a look-up finds a call;
// closing it may hand the locator to the log entry.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    void LookupHamDb(const QString& call);
    QString HamDbAzimuthText();
    QString HamDbDistanceText();
    void CloseFormButtonClick();
    void CancelButtonClick();
    void FormClose();

    QLineEdit *CallSignEdit = nullptr, *GridEdit = nullptr, *FirstNameEdit = nullptr, *MiddleInitialEdit = nullptr,
              *LastNameEdit = nullptr, *SfxEdit = nullptr, *StatusEdit = nullptr, *ExpiresEdit = nullptr,
              *Addr1Edit = nullptr, *LicClassEdit = nullptr, *CityEdit = nullptr, *StateEdit = nullptr,
              *ZipEdit = nullptr, *CountryEdit = nullptr;
    QPushButton *CloseFormButton = nullptr, *CancelButton = nullptr;
    platform::PanelStatusBar* StatusBar1 = nullptr;

    // Every way of closing (CLOSE, Cancel, Esc, the title bar) ends here.
    void done(int result) override;
};

// QRZ call-sign look-up (logbook/qrz_lookup.cpp). Keeps the service's session key; logs in
// with the log-in dialog's fields whenever it holds none.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
    ~TForm4() override;
    void LookupQrz(const QString& call);
    QString QrzSessionKey();
    void ClearQrzFields();
    void QrzLogin();
    void QrzQuery(const QString& call);
    void HandleQrzSessionElement(const QString& name);
    void HandleQrzCallsignElement(const QString& name);
    QString QrzAzimuthText();
    QString QrzDistanceText();
    void CloseFormButtonClick();
    void CancelButtonClick();
    void CallUrlLabelClick();
    void FormClose();

    QLineEdit *FirstNameEdit = nullptr, *CountryEdit = nullptr, *ZipEdit = nullptr, *StateEdit = nullptr,
              *CityEdit = nullptr, *GridEdit = nullptr, *Addr1Edit = nullptr, *ExpiresEdit = nullptr,
              *StatusEdit = nullptr, *LastNameEdit = nullptr, *LicClassEdit = nullptr, *CallSignEdit = nullptr;
    platform::PanelStatusBar* StatusBar1 = nullptr;
    QPushButton *CloseFormButton = nullptr, *CancelButton = nullptr;
    QPlainTextEdit* Memo1 = nullptr;  // trace of every element read; never shown
    QLabel* CallUrlLabel = nullptr;   // never shown
    QString CallUrl;                  // the link of CallUrlLabel
    QString SessionKey;

    void done(int result) override;

private:
    // Walks the Session element, or (for a query) the Callsign element, of the current reply.
    void walkReply(const QString& call, bool query);
    std::unique_ptr<logbook::XmlReply> m_xml;
    int m_depth = 0;             // nesting of the entry points, to tell one look-up from the next
    bool m_reloginLeft = true;   // one re-login after "Session Timeout" per look-up
    bool m_inRelogin = false;
    bool m_stopWalk = false;
    friend struct QrzRound;
};

// QRZ log-in (logbook/qrz_lookup.cpp). Shown modally, through the dialog service.
class TFormQrzLoginF : public QDialog {
    Q_OBJECT
public:
    explicit TFormQrzLoginF(QWidget* parent = nullptr);
    void FormActivate();
    QLineEdit *UsrEdit = nullptr, *PwdEdit = nullptr;
    QPushButton *OkButton = nullptr, *Button1 = nullptr;

protected:
    // Each showing starts from the stored values; a return from another window keeps
    // what was typed.
    void showEvent(QShowEvent* event) override;
};

// Button keypad for direct frequency entry (panel/keypad_dialogs.cpp). Modal; it opens
// empty every time.
class TOKRightDlg2 : public QDialog {
    Q_OBJECT
public:
    explicit TOKRightDlg2(QWidget* parent = nullptr);
    void FormActivate();
    void ClearFreqEntry();
    void AppendFreqChar(const QString& c);
    void OneButtonClick();
    void TwoButtonClick();
    void ThreeButtonClick();
    void FourButtonClick();
    void FiveButtonClick();
    void SixButtonClick();
    void SevenButtonClick();
    void EightButtonClick();
    void NineButtonClick();
    void ZeroButtonClick();
    void DecimalButtonClick();
    void BkspcButtonClick();
    void ClrButtonClick();
    void EnterButtonClick();
    void CancelButtonClick();
    QString freqEntryText() const { return FreqEntryText; }

    QLineEdit* LabeledEdit1 = nullptr;
    QPushButton *OneButton = nullptr, *TwoButton = nullptr, *ThreeButton = nullptr, *FourButton = nullptr,
                *FiveButton = nullptr, *SixButton = nullptr, *SevenButton = nullptr, *EightButton = nullptr,
                *NineButton = nullptr, *ZeroButton = nullptr, *DecimalButton = nullptr, *BkspcButton = nullptr,
                *ClrButton = nullptr, *EnterButton = nullptr, *CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString FreqEntryText;
};

extern TOKRightDlg* OKRightDlg;
extern TSplashScreenDlg* SplashScreenDlg;
extern TForm3* Form3;
extern TForm4* Form4;
extern TFormQrzLoginF* FormQrzLoginF;
extern TOKRightDlg2* OKRightDlg2;
extern TPotaSpotsForm* PotaSpotsForm;  // logbook/pota_spots_window.h

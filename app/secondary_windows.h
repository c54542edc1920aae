#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The program's secondary windows. Each is created once at start-up, hidden, and lives
// until the program ends; their contents arrive with the features they serve.

class TOKRightDlg : public QDialog {  // touch keypad for direct frequency entry
    Q_OBJECT
public:
    explicit TOKRightDlg(QWidget* parent = nullptr);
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

class TForm3 : public QDialog {  // HamDB call-sign look-up
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
};

class TForm4 : public QDialog {  // QRZ call-sign look-up
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
};

class TFormQrzLoginF : public QDialog {  // QRZ log-in
    Q_OBJECT
public:
    explicit TFormQrzLoginF(QWidget* parent = nullptr);
};

class TOKRightDlg2 : public QDialog {  // button keypad for direct frequency entry
    Q_OBJECT
public:
    explicit TOKRightDlg2(QWidget* parent = nullptr);
};

class TPotaSpotsForm : public QDialog {  // POTA activator spots
    Q_OBJECT
public:
    explicit TPotaSpotsForm(QWidget* parent = nullptr);
};

extern TOKRightDlg* OKRightDlg;
extern TSplashScreenDlg* SplashScreenDlg;
extern TForm3* Form3;
extern TForm4* Form4;
extern TFormQrzLoginF* FormQrzLoginF;
extern TOKRightDlg2* OKRightDlg2;
extern TPotaSpotsForm* PotaSpotsForm;

#include "app/secondary_windows.h"

#include "version.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TOKRightDlg* OKRightDlg = nullptr;
TSplashScreenDlg* SplashScreenDlg = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TFormQrzLoginF* FormQrzLoginF = nullptr;
TOKRightDlg2* OKRightDlg2 = nullptr;
TPotaSpotsForm* PotaSpotsForm = nullptr;

TOKRightDlg::TOKRightDlg(QWidget* parent) : QDialog(parent) { setWindowTitle(QStringLiteral("Frequency Entry")); }

TSplashScreenDlg::TSplashScreenDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About VEXO Control"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("VEXO Control"), this);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 2);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("Version ") + QStringLiteral(VEXO_PRODUCT_VERSION), this), 0,
                      Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("CAT control for the station's transceiver"), this), 0,
                      Qt::AlignHCenter);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

TForm3::TForm3(QWidget* parent) : QDialog(parent) { setWindowTitle(QStringLiteral("HamDB Lookup")); }

TForm4::TForm4(QWidget* parent) : QDialog(parent) { setWindowTitle(QStringLiteral("QRZ Lookup")); }

TFormQrzLoginF::TFormQrzLoginF(QWidget* parent) : QDialog(parent) { setWindowTitle(QStringLiteral("QRZ Login")); }

TOKRightDlg2::TOKRightDlg2(QWidget* parent) : QDialog(parent) { setWindowTitle(QStringLiteral("Frequency Keypad")); }

TPotaSpotsForm::TPotaSpotsForm(QWidget* parent) : QDialog(parent) { setWindowTitle(QStringLiteral("POTA Spots")); }

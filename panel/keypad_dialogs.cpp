// The two frequency keypads. Both end in the main window's SetAndSendFrequency, which
// decides what, if anything, goes to the radio.
#include "panel/keypad_dialogs.h"

#include "app/form1.h"
#include "app/secondary_windows.h"
#include "platform/exception_guard.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <array>

using platform::connectGuarded;

namespace {

QFont sizedFont(const QFont& base, int pixels, bool bold) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The entry and its caption; the caption is also the field's accessible name.
QLineEdit* makeEntryField(QWidget* parent, QVBoxLayout* layout, int captionPixels) {
    auto* caption = new QLabel(QStringLiteral("Freq Set (MHz):"), parent);
    caption->setFont(sizedFont(caption->font(), captionPixels, true));
    auto* edit = new QLineEdit(parent);
    edit->setAlignment(Qt::AlignCenter);
    edit->setAccessibleName(caption->text());
    caption->setBuddy(edit);
    layout->addWidget(caption);
    layout->addWidget(edit);
    return edit;
}

QFrame* makeBevel(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    return frame;
}

// The PC keyboard on a keypad: its digits, ".", Backspace, Enter and Esc press the keypad's
// own 0-9, ".", backspace, ENTER and Cancel keys, wherever the focus is in the dialog. Left
// to the dialog, Enter would press whichever key last had the focus (a digit clicked with
// the mouse, say) and the digits would do nothing.
class KeypadKeyboard : public QObject {
public:
    struct Keys {
        std::array<QPushButton*, 10> digits;
        QPushButton* point;
        QPushButton* backspace;
        QPushButton* enter;
        QPushButton* cancel;
        // An entry field that can be typed into edits itself, at its cursor; only Enter and
        // Esc are the keypad's there.
        QLineEdit* typingField = nullptr;
    };
    KeypadKeyboard(QDialog* dialog, const Keys& keys) : QObject(dialog), m_keys(keys) {
        dialog->installEventFilter(this);
        for (QWidget* w : dialog->findChildren<QWidget*>()) w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto& e = *static_cast<QKeyEvent*>(event);
        QPushButton* key = keyFor(e);
        if (!key) return false;
        if (watched == m_keys.typingField && key != m_keys.enter && key != m_keys.cancel) {
            if (key != m_keys.point || e.text() == QLatin1String(".")) return false;
            m_keys.typingField->insert(QStringLiteral("."));  // the numeric pad's "," is a point here too
            return true;
        }
        platform::guarded([key] { key->click(); });
        return true;
    }

private:
    QPushButton* keyFor(const QKeyEvent& e) const {
        if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return nullptr;
        switch (e.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return m_keys.enter;
        case Qt::Key_Escape: return m_keys.cancel;
        case Qt::Key_Backspace: return m_keys.backspace;
        default: break;
        }
        // By the character typed, so digits that need Shift on some layouts count too.
        const QString text = e.text();
        if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9'))
            return m_keys.digits[size_t(text[0].unicode() - '0')];
        if (text == QLatin1String(".")) return m_keys.point;
        // The numeric pad's decimal key types "," under some regional settings.
        if ((e.modifiers() & Qt::KeypadModifier) && (e.key() == Qt::Key_Comma || e.key() == Qt::Key_Period))
            return m_keys.point;
        return nullptr;
    }
    Keys m_keys;
};

}  // namespace

TouchKeyBoard::TouchKeyBoard(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* grid = new QGridLayout(this);
    struct Place {
        const char* caption;
        int row, column, columnSpan;
    };
    // In index order: the digits, the point, then BK and CL.
    static constexpr Place kPlaces[] = {{"0", 3, 0, 2}, {"1", 2, 0, 1}, {"2", 2, 1, 1}, {"3", 2, 2, 1}, {"4", 1, 0, 1},
                                        {"5", 1, 1, 1}, {"6", 1, 2, 1}, {"7", 0, 0, 1}, {"8", 0, 1, 1}, {"9", 0, 2, 1},
                                        {".", 3, 2, 1}, {"BK", 0, 3, 1}, {"CL", 1, 3, 1}};
    for (int i = 0; i < int(std::size(kPlaces)); ++i) {
        const Place& p = kPlaces[i];
        auto* key = new QPushButton(QString::fromLatin1(p.caption), this);
        key->setMinimumSize(80, 80);
        key->setFont(sizedFont(key->font(), 28, true));
        key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        grid->addWidget(key, p.row, p.column, 1, p.columnSpan);
        connect(key, &QPushButton::clicked, this, [this, i] { emit keyClick(i); });
        m_keys << key;
    }
}

// ---- touch keypad ----

TOKRightDlg::TOKRightDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("VEXO - Set Frequency"));
    resize(704, 641);
    auto* outer = new QVBoxLayout(this);
    LabeledEdit1 = makeEntryField(this, outer, 48);
    LabeledEdit1->setFont(sizedFont(LabeledEdit1->font(), 40, true));

    auto* bevel = makeBevel(this);
    auto* keys = new QGridLayout(bevel);
    AdvSmoothTouchKeyBoard1 = new TouchKeyBoard(bevel);
    keys->addWidget(AdvSmoothTouchKeyBoard1, 0, 0, 3, 1);
    BkspFreqButton = new QPushButton(QStringLiteral("BKSP"), bevel);
    ClrFreqButton = new QPushButton(QStringLiteral("CLR"), bevel);
    EnterButton = new QPushButton(QStringLiteral("ENTER"), bevel);
    for (QPushButton* b : {BkspFreqButton, ClrFreqButton, EnterButton}) {
        b->setFont(sizedFont(b->font(), 28, true));
        b->setMinimumSize(120, 80);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    keys->addWidget(BkspFreqButton, 0, 1);
    keys->addWidget(ClrFreqButton, 1, 1);
    keys->addWidget(EnterButton, 2, 1);
    outer->addWidget(bevel, 1);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    outer->addWidget(CancelBtn);

    connectGuarded(AdvSmoothTouchKeyBoard1, &TouchKeyBoard::keyClick, this,
                   [this](int index) { AdvSmoothTouchKeyBoard1KeyClick(index); });
    connectGuarded(BkspFreqButton, &QPushButton::clicked, this, [this] { BkspFreqButtonClick(); });
    connectGuarded(ClrFreqButton, &QPushButton::clicked, this, [this] { ClrFreqButtonClick(); });
    connectGuarded(EnterButton, &QPushButton::clicked, this, [this] { EnterButtonClick(); });
    connectGuarded(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    // The edit can be typed into: what it shows is the entry, so ENTER sends what the
    // operator sees rather than an older entry.
    connectGuarded(LabeledEdit1, &QLineEdit::textEdited, this, [this](const QString& text) {
        AdvSmoothTouchKeyBoard1->Text = text;
        FreqEntryText = text;
    });
    KeypadKeyboard::Keys keyboard{{}, AdvSmoothTouchKeyBoard1->key(10), BkspFreqButton, EnterButton, CancelBtn, LabeledEdit1};
    for (int d = 0; d < 10; ++d) keyboard.digits[size_t(d)] = AdvSmoothTouchKeyBoard1->key(d);
    new KeypadKeyboard(this, keyboard);
}

void TOKRightDlg::showEntry(const QString& text) {
    AdvSmoothTouchKeyBoard1->Text = text;
    LabeledEdit1->setText(AdvSmoothTouchKeyBoard1->Text);
    FreqEntryText = LabeledEdit1->text();
}

void TOKRightDlg::AdvSmoothTouchKeyBoard1KeyClick(int index) {
    if (index >= 0 && index <= 9) showEntry(AdvSmoothTouchKeyBoard1->Text + QString::number(index));
    else if (index == 10) showEntry(AdvSmoothTouchKeyBoard1->Text + QLatin1Char('.'));
    else if (index == 11) BkspFreqButtonClick();
    else if (index == 12) ClrFreqButtonClick();
}

void TOKRightDlg::BkspFreqButtonClick() {
    QString text = AdvSmoothTouchKeyBoard1->Text;
    text.chop(1);
    showEntry(text);
}

void TOKRightDlg::ClrFreqButtonClick() { ClearKeypadEntry(); }

void TOKRightDlg::ClearKeypadEntry() { showEntry(QString()); }

void TOKRightDlg::EnterButtonClick() {
    if (Form1) Form1->SetAndSendFrequency(FreqEntryText);
    ClearKeypadEntry();
    close();
}

void TOKRightDlg::CancelBtnClick() {
    ClearKeypadEntry();
    close();
}

// ---- button keypad ----

TOKRightDlg2::TOKRightDlg2(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Dialog"));
    resize(627, 710);
    setFont(sizedFont(font(), 40, false));
    auto* outer = new QVBoxLayout(this);
    LabeledEdit1 = makeEntryField(this, outer, 40);
    LabeledEdit1->setReadOnly(true);

    auto* bevel = makeBevel(this);
    auto* grid = new QGridLayout(bevel);
    auto key = [&](const char* caption, int row, int column, int rowSpan = 1, int columnSpan = 1) {
        auto* b = new QPushButton(QString::fromLatin1(caption), bevel);
        b->setMinimumSize(100, 100);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        grid->addWidget(b, row, column, rowSpan, columnSpan);
        return b;
    };
    SevenButton = key("7", 0, 0);
    EightButton = key("8", 0, 1);
    NineButton = key("9", 0, 2);
    FourButton = key("4", 1, 0);
    FiveButton = key("5", 1, 1);
    SixButton = key("6", 1, 2);
    OneButton = key("1", 2, 0);
    TwoButton = key("2", 2, 1);
    ThreeButton = key("3", 2, 2);
    ZeroButton = key("0", 3, 0, 1, 2);
    DecimalButton = key(".", 3, 2);
    BkspcButton = key("BKSPC", 0, 3);
    ClrButton = key("CLR", 1, 3);
    EnterButton = key("ENTER", 2, 3, 2, 1);
    EnterButton->setDefault(true);
    outer->addWidget(bevel, 1);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    outer->addWidget(CancelButton);

    const std::pair<QPushButton*, void (TOKRightDlg2::*)()> handlers[] = {
        {OneButton, &TOKRightDlg2::OneButtonClick},         {TwoButton, &TOKRightDlg2::TwoButtonClick},
        {ThreeButton, &TOKRightDlg2::ThreeButtonClick},     {FourButton, &TOKRightDlg2::FourButtonClick},
        {FiveButton, &TOKRightDlg2::FiveButtonClick},       {SixButton, &TOKRightDlg2::SixButtonClick},
        {SevenButton, &TOKRightDlg2::SevenButtonClick},     {EightButton, &TOKRightDlg2::EightButtonClick},
        {NineButton, &TOKRightDlg2::NineButtonClick},       {ZeroButton, &TOKRightDlg2::ZeroButtonClick},
        {DecimalButton, &TOKRightDlg2::DecimalButtonClick}, {BkspcButton, &TOKRightDlg2::BkspcButtonClick},
        {ClrButton, &TOKRightDlg2::ClrButtonClick},         {EnterButton, &TOKRightDlg2::EnterButtonClick},
        {CancelButton, &TOKRightDlg2::CancelButtonClick}};
    for (const auto& [button, handler] : handlers)
        connectGuarded(button, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    new KeypadKeyboard(this, {{ZeroButton, OneButton, TwoButton, ThreeButton, FourButton, FiveButton, SixButton,
                               SevenButton, EightButton, NineButton},
                              DecimalButton,
                              BkspcButton,
                              EnterButton,
                              CancelButton});
}

void TOKRightDlg2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    platform::guarded([this] { FormActivate(); });
}

void TOKRightDlg2::FormActivate() { ClearFreqEntry(); }

void TOKRightDlg2::ClearFreqEntry() {
    FreqEntryText.clear();
    LabeledEdit1->clear();
}

void TOKRightDlg2::AppendFreqChar(const QString& c) {
    // At most one point; the number of digits is not limited.
    if (c == QLatin1String(".") && FreqEntryText.contains(QLatin1Char('.'))) return;
    FreqEntryText += c;
    LabeledEdit1->setText(FreqEntryText);
}

void TOKRightDlg2::OneButtonClick() { AppendFreqChar(QStringLiteral("1")); }
void TOKRightDlg2::TwoButtonClick() { AppendFreqChar(QStringLiteral("2")); }
void TOKRightDlg2::ThreeButtonClick() { AppendFreqChar(QStringLiteral("3")); }
void TOKRightDlg2::FourButtonClick() { AppendFreqChar(QStringLiteral("4")); }
void TOKRightDlg2::FiveButtonClick() { AppendFreqChar(QStringLiteral("5")); }
void TOKRightDlg2::SixButtonClick() { AppendFreqChar(QStringLiteral("6")); }
void TOKRightDlg2::SevenButtonClick() { AppendFreqChar(QStringLiteral("7")); }
void TOKRightDlg2::EightButtonClick() { AppendFreqChar(QStringLiteral("8")); }
void TOKRightDlg2::NineButtonClick() { AppendFreqChar(QStringLiteral("9")); }
void TOKRightDlg2::DecimalButtonClick() { AppendFreqChar(QStringLiteral(".")); }

void TOKRightDlg2::ZeroButtonClick() {
    FreqEntryText += QLatin1Char('0');
    LabeledEdit1->setText(FreqEntryText);
}

void TOKRightDlg2::BkspcButtonClick() {
    FreqEntryText.chop(1);
    LabeledEdit1->setText(FreqEntryText);
}

void TOKRightDlg2::ClrButtonClick() { ClearFreqEntry(); }

void TOKRightDlg2::EnterButtonClick() {
    if (Form1) Form1->SetAndSendFrequency(FreqEntryText);
    ClearFreqEntry();
    accept();
}

void TOKRightDlg2::CancelButtonClick() {
    ClearFreqEntry();
    reject();
}

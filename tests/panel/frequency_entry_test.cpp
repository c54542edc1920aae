#include "app/globals.h"
#include "panel/keypad_dialogs.h"
#include "panel_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>

using testsupport::FrontPanelTest;

class FrequencyEntry : public FrontPanelTest {
protected:
    // Presses the button keypad's keys for a text of digits and points.
    void pressButtonKeys(const QString& keys) {
        TOKRightDlg2* d = OKRightDlg2;
        QPushButton* digits[] = {d->ZeroButton, d->OneButton, d->TwoButton,   d->ThreeButton, d->FourButton,
                                 d->FiveButton, d->SixButton, d->SevenButton, d->EightButton, d->NineButton};
        for (const QChar c : keys) {
            if (c == QLatin1Char('.')) d->DecimalButton->click();
            else if (c == QLatin1Char('<')) d->BkspcButton->click();
            else digits[c.digitValue()]->click();
        }
    }
    // The touch keyboard's keys by caption; "<" is BK, "#" is CL.
    void pressTouchKeys(const QString& keys) {
        TouchKeyBoard* k = OKRightDlg->AdvSmoothTouchKeyBoard1;
        for (const QChar c : keys) {
            const int index = c == QLatin1Char('.') ? 10 : c == QLatin1Char('<') ? 11 : c == QLatin1Char('#') ? 12 : c.digitValue();
            k->key(index)->click();
        }
    }
    // The traffic log's warning lines (" ** ") since the last clear, as "SYS |text".
    QStringList warningLines() const {
        QStringList out;
        for (const QString& line : logLines()) {
            const qsizetype arrow = line.indexOf(QLatin1String(" ** "));
            const qsizetype bar = line.indexOf(QLatin1String(" | "));
            if (arrow >= 0 && bar > arrow) out << line.mid(arrow + 4, bar - arrow - 4).trimmed() + " |" + line.mid(bar + 3);
        }
        return out;
    }
    void expectTouchCopiesEqual(const QString& text) {
        EXPECT_EQ(OKRightDlg->AdvSmoothTouchKeyBoard1->Text, text);
        EXPECT_EQ(OKRightDlg->LabeledEdit1->text(), text);
        EXPECT_EQ(OKRightDlg->freqEntryText(), text);
    }
};

TEST_F(FrequencyEntry, ButtonKeypadBuildsOneNumberAndSendsOnEnter) {
    identifyQuietly(650);
    form->SetFreqButton->click();
    TOKRightDlg2* d = OKRightDlg2;
    ASSERT_TRUE(d->isVisible());
    EXPECT_TRUE(d->isModal());
    EXPECT_TRUE(d->LabeledEdit1->isReadOnly());
    pressButtonKeys("<");
    EXPECT_EQ(d->LabeledEdit1->text(), "") << "BKSPC on an empty entry";
    pressButtonKeys("1..5");
    EXPECT_EQ(d->LabeledEdit1->text(), "1.5") << "the second point is refused";
    pressButtonKeys("<<7.0");
    EXPECT_EQ(d->LabeledEdit1->text(), "17.0");
    d->ClrButton->click();
    EXPECT_EQ(d->freqEntryText(), "");
    pressButtonKeys("14.074");
    d->EnterButton->click();
    EXPECT_EQ(writes(), QStringList({"RADIO |FA014074000;", "RADIO |ST0;"}));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->freqEntryText(), "");
    EXPECT_EQ(form->FreqEdit->text(), "14.074") << "the last text sent stays in the hidden field";

    // Left by its close box with an entry, it opens empty again.
    form->Button4->click();  // the Log Book tab's SET FREQ
    ASSERT_TRUE(d->isVisible());
    pressButtonKeys("7");
    d->close();
    form->SetFreqButton->click();
    EXPECT_EQ(d->LabeledEdit1->text(), "");
    EXPECT_EQ(writes(), QStringList());
}

TEST_F(FrequencyEntry, ButtonKeypadCancelAndEscSendNothing) {
    identifyQuietly(570);
    TOKRightDlg2* d = OKRightDlg2;
    form->SetFreqButton->click();
    pressButtonKeys("7.1");
    d->CancelButton->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->freqEntryText(), "");
    form->SetFreqButton->click();
    pressButtonKeys("7.1");
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->freqEntryText(), "");
    EXPECT_EQ(writes(), QStringList());
    // ENTER on an empty entry only closes.
    form->SetFreqButton->click();
    d->EnterButton->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(sysLines(), QStringList());
    EXPECT_EQ(writes(), QStringList());
}

TEST_F(FrequencyEntry, KeypadEntriesOnEachFieldWidth) {
    const std::tuple<int, const char*, const char*> cases[] = {
        {650, "14.074", "FA014074000;"}, {310, "14.074", "FA14074000;"}, {570, "432.256", "FA432256000;"},
        {761, "7.0", "FA007000000;"},    {462, "7.0", "FA07000000;"},    {0, "0.000001", "FA000000001;"}};
    for (const auto& [model, keys, command] : cases) {
        SCOPED_TRACE(model);
        identifyQuietly(model);
        form->SetFreqButton->click();
        pressButtonKeys(QString::fromLatin1(keys));
        OKRightDlg2->EnterButton->click();
        EXPECT_EQ(writes(), QStringList({QStringLiteral("RADIO |") + command, "RADIO |ST0;"}));
        // The same on the touch keypad.
        form->VFO_A_FieldDblClick();
        pressTouchKeys(QString::fromLatin1(keys));
        OKRightDlg->EnterButton->click();
        EXPECT_EQ(writes(), QStringList({QStringLiteral("RADIO |") + command, "RADIO |ST0;"}));
    }
}

TEST_F(FrequencyEntry, RefusedTextsSendNothingAndSayWhy) {
    const std::tuple<int, const char*, const char*> cases[] = {
        {670, "1000", "Frequency not sent: 1000 MHz does not fit the frequency field of the FT-991A (0.000001 to 999.999999 MHz)"},
        {310, "100", "Frequency not sent: 100 MHz does not fit the frequency field of the FT-950 (0.000001 to 99.999999 MHz)"},
        {462, "123.4", "Frequency not sent: 123.4 MHz does not fit the frequency field of the FT DX-3000 (0.000001 to 99.999999 MHz)"},
        {650, "2200", "Frequency not sent: 2200 MHz does not fit the frequency field of the FT-891 (0.000001 to 999.999999 MHz)"},
        {570, "0", "Frequency not sent: 0 MHz does not fit the frequency field of the FT-991 (0.000001 to 999.999999 MHz)"},
        {761, "-0.001", "Frequency not sent: -0.001 MHz does not fit the frequency field of the FT-DX10 (0.000001 to 999.999999 MHz)"},
        {800, "0.0000001", "Frequency not sent: 0.0000001 MHz does not fit the frequency field of the FT-710 (0.000001 to 999.999999 MHz)"},
        {0, "1000", "Frequency not sent: 1000 MHz does not fit the frequency field of an unidentified radio (0.000001 to 999.999999 MHz)"},
        {999, "1000", "Frequency not sent: 1000 MHz does not fit the frequency field of the unsupported radio ID 999 (0.000001 to 999.999999 MHz)"},
        {650, ".", "Frequency not sent: \".\" is not a number"},
        {650, "..", "Frequency not sent: \"..\" is not a number"},
        {650, "14.07.4", "Frequency not sent: \"14.07.4\" is not a number"},
        {650, "abc", "Frequency not sent: \"abc\" is not a number"},
        {650, " ", "Frequency not sent: \" \" is not a number"},
    };
    for (const auto& [model, text, warning] : cases) {
        SCOPED_TRACE(text);
        identifyQuietly(model);
        form->SetAndSendFrequency(QString::fromLatin1(text));
        EXPECT_EQ(warningLines(), QStringList({QStringLiteral("SYS |") + warning}));
        EXPECT_EQ(sysLines().size(), 1) << "the warning is the only line";
        EXPECT_EQ(writes(), QStringList());
        EXPECT_EQ(port->written, "");
    }
    form->SetAndSendFrequency(QString());
    EXPECT_EQ(sysLines(), QStringList()) << "an empty entry is silent";
    EXPECT_EQ(writes(), QStringList());
    identifyQuietly(650);
    form->SetAndSendFrequency("0.000001");
    EXPECT_EQ(writes(), QStringList({"RADIO |FA000000001;", "RADIO |ST0;"}));
}

// The operator types on the PC keyboard, with the focus wherever it happens to be: on the
// dialog, on a key just clicked with the mouse (where Enter would otherwise press that key
// again), or in the entry field.
TEST_F(FrequencyEntry, ThePcKeyboardPressesTheKeypadsKeys) {
    identifyQuietly(650);
    struct Case {
        const char* name;
        bool touch;
        std::function<QWidget*()> focus;
    };
    const Case cases[] = {
        {"button keypad", false, [] { return static_cast<QWidget*>(OKRightDlg2); }},
        {"button keypad, a digit key last clicked", false, [] { return static_cast<QWidget*>(OKRightDlg2->SevenButton); }},
        {"button keypad, its read-only entry", false, [] { return static_cast<QWidget*>(OKRightDlg2->LabeledEdit1); }},
        {"touch keypad", true, [] { return static_cast<QWidget*>(OKRightDlg); }},
        {"touch keypad, a key last clicked", true, [] { return static_cast<QWidget*>(OKRightDlg->AdvSmoothTouchKeyBoard1->key(7)); }},
        {"touch keypad, ENTER last clicked", true, [] { return static_cast<QWidget*>(OKRightDlg->EnterButton); }},
        {"touch keypad, its entry field", true, [] { return static_cast<QWidget*>(OKRightDlg->LabeledEdit1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog* dialog = c.touch ? static_cast<QDialog*>(OKRightDlg) : static_cast<QDialog*>(OKRightDlg2);
        auto entry = [&] { return c.touch ? OKRightDlg->freqEntryText() : OKRightDlg2->freqEntryText(); };
        auto open = [&] { c.touch ? form->VFO_A_FieldDblClick() : form->SetFreqButton->click(); };

        open();
        QWidget* w = c.focus();
        QTest::keyClicks(w, "14");
        QTest::keyClick(w, Qt::Key_Comma, Qt::KeypadModifier);  // the numeric pad's decimal key
        QTest::keyClicks(w, "07");
        QTest::keyClick(w, Qt::Key_4, Qt::KeypadModifier);
        QTest::keyClick(w, Qt::Key_9);
        QTest::keyClick(w, Qt::Key_Backspace);
        EXPECT_EQ(entry(), "14.074");
        if (c.touch) expectTouchCopiesEqual("14.074");
        else EXPECT_EQ(OKRightDlg2->LabeledEdit1->text(), "14.074");
        EXPECT_EQ(writes(), QStringList()) << "nothing goes out before Enter";
        QTest::keyClick(w, Qt::Key_Return);
        EXPECT_EQ(writes(), QStringList({"RADIO |FA014074000;", "RADIO |ST0;"}));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(entry(), "");

        open();
        QTest::keyClicks(w, "7.1");
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(entry(), "") << "Esc is Cancel";
        open();
        QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_FALSE(dialog->isVisible()) << "the numeric pad's Enter is ENTER too";
        EXPECT_EQ(writes(), QStringList());
    }
    // Keys the keypads do not have, or with Ctrl held, change nothing.
    form->SetFreqButton->click();
    QTest::keyClicks(OKRightDlg2, "1a");
    QTest::keyClick(OKRightDlg2, Qt::Key_2, Qt::ControlModifier);
    QTest::keyClicks(OKRightDlg2, "..5");
    EXPECT_EQ(OKRightDlg2->freqEntryText(), "1.5") << "the button keypad's one point, from the keyboard too";
}

TEST_F(FrequencyEntry, TouchKeypadKeepsItsThreeCopiesEqual) {
    identifyQuietly(650);
    QTest::mouseDClick(form->VFO_A_Field, Qt::LeftButton);
    TOKRightDlg* d = OKRightDlg;
    ASSERT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->AdvSmoothTouchKeyBoard1->keyCount(), 13);
    pressTouchKeys("..");
    expectTouchCopiesEqual("..");  // the touch keypad takes any number of points
    pressTouchKeys("<");
    expectTouchCopiesEqual(".");
    pressTouchKeys("#");
    expectTouchCopiesEqual("");
    pressTouchKeys("3.57");
    d->BkspFreqButton->click();
    expectTouchCopiesEqual("3.5");
    d->ClrFreqButton->click();
    expectTouchCopiesEqual("");
    d->BkspFreqButton->click();
    expectTouchCopiesEqual("");

    pressTouchKeys("..");
    d->EnterButton->click();
    EXPECT_EQ(warningLines(), QStringList({"SYS |Frequency not sent: \"..\" is not a number"}));
    EXPECT_EQ(writes(), QStringList()) << "no 0 Hz for a slip of the finger";
    EXPECT_FALSE(d->isVisible());
    expectTouchCopiesEqual("");
}

TEST_F(FrequencyEntry, TouchKeypadCloseBoxKeepsTheEntryCancelAndEscClearIt) {
    identifyQuietly(761);
    TOKRightDlg* d = OKRightDlg;
    form->VFO_A_FieldDblClick();
    pressTouchKeys("21.074");
    d->close();
    EXPECT_FALSE(d->isVisible());
    form->VFO_A_FieldDblClick();
    expectTouchCopiesEqual("21.074");
    d->CancelBtn->click();
    EXPECT_FALSE(d->isVisible());
    expectTouchCopiesEqual("");
    form->VFO_A_FieldDblClick();
    pressTouchKeys("7");
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    expectTouchCopiesEqual("");
    EXPECT_EQ(writes(), QStringList());
}

TEST_F(FrequencyEntry, TextTypedIntoTheTouchKeypadIsWhatEnterSends) {
    identifyQuietly(650);
    form->VFO_A_FieldDblClick();
    TOKRightDlg* d = OKRightDlg;
    pressTouchKeys("14");
    d->LabeledEdit1->clear();
    QTest::keyClicks(d->LabeledEdit1, "7.074");
    expectTouchCopiesEqual("7.074");
    d->EnterButton->click();
    EXPECT_EQ(writes(), QStringList({"RADIO |FA007074000;", "RADIO |ST0;"}));
    // A key after typing carries on from what the edit shows.
    form->VFO_A_FieldDblClick();
    QTest::keyClicks(d->LabeledEdit1, "3.5");
    pressTouchKeys("7");
    expectTouchCopiesEqual("3.57");
}

TEST_F(FrequencyEntry, PopupKeypadKeysEditTheHiddenField) {
    identifyQuietly(650);
    // Index order: 7 8 9 BKSPC / 4 5 6 CLR / 1 2 3 ENTER / 0 .
    for (int index : {0, 13, 13, 3, 12, 10, 14, -1}) form->TouchKeypadKeyClick(index);
    EXPECT_EQ(form->FreqEdit->text(), "7.03") << "the pop-up, like the touch keypad, takes a second point";
    form->TouchKeypadKeyClick(7);
    EXPECT_EQ(form->FreqEdit->text(), "");
    form->TouchKeypadKeyClick(3);
    EXPECT_EQ(form->FreqEdit->text(), "");
    for (int index : {8, 4, 13, 12, 0, 4, 11}) form->TouchKeypadKeyClick(index);
    EXPECT_EQ(writes(), QStringList({"RADIO |FA014074000;", "RADIO |ST0;"}));
    EXPECT_EQ(form->FreqEdit->text(), "14.074");
    EXPECT_TRUE(form->FreqEdit->isHidden());
}

/*
 * Checks how mode, width, narrow-filter and roofing replies steer the panel for each model. It
 * covers which mode buttons light, which width list is loaded from the files under ProgramFolder,
 * which entry an SH code selects, and which follow-up queries are written. The fixture points
 * ProgramFolder at the width-list folder. Each test identifies a model first, because the list
 * files, the SH code position and the queries all come from that model's layout row. lit() reads
 * the mode buttons back as names, and entries() reads a combo's items.
 */
#include "app/globals.h"
#include "radio/mode_table.h"
#include "radio/model_layout.h"
#include "radio/radio_state.h"
#include "support/form_fixture.h"
#include "support/scripted_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

using testsupport::FormTest;
namespace colors = platform::colors;

// Mode characters 1 to 9 and A to E map to indexes 1 to 14. Any other character, lower case
// included, gives index 0.
TEST(ModeTable, EveryModeCharacter) {
    const QString chars = "123456789ABCDEx";
    const int indexes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0};
    for (int i = 0; i < chars.size(); ++i) EXPECT_EQ(modeInfo(chars[i]).index, indexes[i]) << chars[i];
    EXPECT_EQ(modeIndexOf('a'), 0) << "lower case is no mode";
    // dxWidthList picks the list by mode index. Index 3 on ID 462 uses the CW/DATA/RTTY file,
    // index 2 on 800 uses the SSB file, and index 4 on 761 has kind 0.
    EXPECT_EQ(dxWidthList(modelLayout(462).widthLists, 3).list.fileName, "Filter_CwDataRtty_FTDX3000.txt");
    EXPECT_EQ(dxWidthList(modelLayout(800).widthLists, 2).list.fileName, "Filter_SSB_FTDX10.txt");
    EXPECT_EQ(dxWidthList(modelLayout(761).widthLists, 4).kind, 0);
}

class ModeReplies : public testsupport::RadioFormTest {
protected:
    void SetUp() override {
        RadioFormTest::SetUp();
        // Points list loading at the width-list folder. The file-limit tests below replace it with
        // a temporary folder.
        ProgramFolder = WIDTH_LIST_DIR;
    }
    // Names every mode button that is not gray, in a fixed order, and adds '*' for magenta. This
    // lets a test compare the whole lit set, for example {"AM*"} for MD0D.
    QStringList lit() const {
        QStringList out;
        const std::pair<platform::ToggleButton*, const char*> buttons[] = {
            {form->OM_SsbButton, "SSB"}, {form->OM_CwButton, "CW"},    {form->OM_RttyButton, "RTTY"},
            {form->OM_DataButton, "DATA"}, {form->OM_AmButton, "AM"},  {form->OM_FmButton, "FM"},
            {form->OM_C4FM_Button, "C4FM"}, {form->SSB_LsbButton, "LSB"}, {form->SSB_UsbButton, "USB"}};
        for (const auto& [b, name] : buttons)
            if (b->color() != colors::Gray)
                out << QString::fromLatin1(name) + (b->color() == colors::Magenta ? "*" : "");
        return out;
    }
    QStringList entries(QComboBox* box) const {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
};

// On the FT-891 (650), the LSB and USB buttons never light. Instead, each sideband mode writes its
// own EX sideband query, while AM, FM and C4FM write none. The notch button shows only for SSB,
// CW, RTTY and DATA.
TEST_F(ModeReplies, EveryModeOnTheFt991AndTheFt891) {
    struct Case {
        const char* reply;
        QStringList ft991Lit;
        QString ft891Query;
        bool notch;
    };
    const Case cases[] = {
        {"MD01;", {"SSB", "LSB"}, "EX1107;", true},  {"MD02;", {"SSB", "USB"}, "EX1107;", true},
        {"MD03;", {"CW", "USB"}, "EX0707;", true},   {"MD07;", {"CW", "LSB"}, "EX0707;", true},
        {"MD06;", {"RTTY", "LSB"}, "EX1011;", true}, {"MD09;", {"RTTY", "USB"}, "EX1011;", true},
        {"MD08;", {"DATA", "LSB"}, "EX0812;", true}, {"MD0C;", {"DATA", "USB"}, "EX0812;", true},
        {"MD05;", {"AM"}, "", false},                {"MD0D;", {"AM*"}, "", false},
        {"MD04;", {"FM"}, "", false},                {"MD0B;", {"FM*"}, "", false},
        {"MD0E;", {"C4FM"}, "", false},
    };
    for (const int model : {570, 650}) {
        identify(model);
        for (const Case& c : cases) {
            port->feed(c.reply);
            QStringList expected = c.ft991Lit;
            // The negative look-ahead drops LSB and USB from the expected list for model 650.
            if (model == 650) expected = expected.filter(QRegularExpression("^(?!LSB|USB)"));
            EXPECT_EQ(lit(), expected) << model << c.reply;
            EXPECT_EQ(written(), model == 650 ? c.ft891Query : QString()) << model << c.reply;
            EXPECT_EQ(form->NotchFilterButton->isHidden(), !c.notch) << c.reply;
            EXPECT_EQ(CurrentModeIndex, modeIndexOf(QString(c.reply)[3])) << c.reply;
        }
    }
    // Mode A lights no button, yet it still sets the mode index to 10.
    port->feed("MD0A;");
    EXPECT_TRUE(lit().isEmpty());
    EXPECT_EQ(CurrentModeIndex, 10);
}

// On ID 761, a width list loads when the mode kind changes. USB loads 24 entries and asks RF0;. CW
// loads a list starting with Default and 50 Hz into both combos. A repeated CW reply keeps the
// user's selection, and mode A hides the width box and its label.
TEST_F(ModeReplies, DxRadiosLoadTheirListOnceAModeKindChanges) {
    identify(761);
    port->feed("MD02;");
    EXPECT_EQ(form->BW_Combo->count(), 24);
    EXPECT_EQ(written(), "RF0;");
    port->feed("MD03;");
    EXPECT_EQ(entries(form->BW_Combo).mid(0, 2), QStringList({"Default", "50 Hz"}));
    EXPECT_EQ(entries(form->CwBwCombo), entries(form->BW_Combo));
    EXPECT_EQ(form->BW_Combo->currentIndex(), 0);
    EXPECT_FALSE(form->Roof3khzButton->isHidden());
    EXPECT_EQ(written(), "RF0;");
    form->BW_Combo->setCurrentIndex(4);
    port->feed("MD03;");
    EXPECT_EQ(form->BW_Combo->currentIndex(), 4) << "a second CW reply loads nothing";
    port->feed("SH0005;");
    EXPECT_EQ(form->BW_Combo->currentIndex(), 5);
    EXPECT_EQ(form->CwBwCombo->currentIndex(), 5);
    port->feed("MD0A;");
    EXPECT_TRUE(form->BW_Combo->isHidden());
    EXPECT_TRUE(form->Label56->isHidden());

    // A new model in a mode of the same kind still gets its own list.
    identify(462);
    port->feed("MD02;");
    // Identifying a model resets the remembered kind. So the same SSB kind on 761, right after
    // 462, still loads 761's own list.
    identify(761);
    port->feed("MD02;");
    EXPECT_EQ(form->BW_Combo->itemText(0), "Default");
}

// On 570, the SH code picks the list entry: code 12 in USB is index 3, 2200 Hz. NA01 switches to
// the narrow list, where code 3 is 600 Hz. CW and DATA-U use another list, where code 12 is 1200
// Hz.
TEST_F(ModeReplies, Ftx91WidthCodesSelectTheirEntry) {
    identify(570);
    port->feed("MD02;SH012;");
    EXPECT_EQ(form->BW_Combo->currentIndex(), 3);
    EXPECT_EQ(form->BW_Combo->currentText(), "2200 Hz");
    EXPECT_EQ(form->CwBwCombo->currentIndex(), 3);
    port->feed("NA01;SH003;");
    EXPECT_EQ(form->BW_Combo->currentText(), "600 Hz");
    port->feed("NA00;MD03;SH012;");
    EXPECT_EQ(form->BW_Combo->currentText(), "1200 Hz");
    port->feed("MD02;SH012;MD0C;SH011;");  // DATA-U takes the CW/DATA list too
    EXPECT_EQ(form->BW_Combo->currentText(), "800 Hz");
    // A code past the end of the list leaves nothing selected rather than the last entry.
    port->feed("SH099;");
    EXPECT_EQ(form->BW_Combo->currentIndex(), -1) << "beyond the list: nothing selected";
    identify(650);
    port->feed("MD01;");
    // Drains the FT-891's sideband query, so the next checks see only new writes.
    written();
    port->feed("SH0109;");
    EXPECT_EQ(form->BW_Combo->currentText(), "1800 Hz");
    // Model 462 asks for roofing on every mode reply, even AM where the roofing buttons are
    // hidden. Its SH replies select nothing.
    identify(462);
    port->feed("MD02;");
    EXPECT_EQ(written(), "RF0;") << "the FT DX-3000 has roofing filters to ask for";
    EXPECT_FALSE(form->Roof3khzButton->isHidden());
    port->feed("MD05;");
    EXPECT_EQ(written(), "RF0;") << "in AM too, with the buttons hidden";
    EXPECT_TRUE(form->Roof3khzButton->isHidden());
    port->feed("MD02;");
    written();
    const int before = form->BW_Combo->currentIndex();
    port->feed("SH015;");
    EXPECT_EQ(form->BW_Combo->currentIndex(), before) << "the FT DX-3000's SH reply changes nothing";
}

// The width each radio reports for a code, as its SH tables give it.
TEST_F(ModeReplies, WidthListsShowTheRadiosWidthForEachCode) {
    struct Case {
        int model;
        const char* mode;  // MD data
        bool narrow;
        int code;
        const char* width;
    };
    const Case cases[] = {
        {570, "02", false, 9, "1800 Hz"},   {570, "02", false, 13, "2300 Hz"},
        {570, "02", false, 21, "3200 Hz"},  {570, "02", true, 9, "1800 Hz"},
        {570, "03", true, 10, "500 Hz"},    {570, "03", false, 17, "3000 Hz"},
        {670, "01", false, 14, "2400 Hz"},  {670, "09", true, 1, "50 Hz"},
        {650, "02", false, 12, "2200 Hz"},  {650, "02", false, 21, "3200 Hz"},
        {650, "02", true, 9, "1800 Hz"},    {650, "03", true, 10, "500 Hz"},
        {310, "02", false, 12, "2250 Hz"},  {310, "02", false, 14, "2450 Hz"},
        {310, "02", false, 20, "3000 Hz"},  {310, "03", true, 3, "100 Hz"},
        {310, "08", true, 7, "500 Hz"},     {310, "02", true, 9, "1800 Hz"},
        {761, "02", false, 12, "2250 Hz"},  {761, "03", false, 10, "500 Hz"},
        {800, "02", false, 23, "4000 Hz"},  {800, "03", false, 21, "4000 Hz"},
    };
    // Builds, for example, "NA01;MD03;" and then "SH010;" for 570 narrow CW code 10, or "SH0012;"
    // for 650 code 12. It then checks that both combos show the same width.
    for (const Case& c : cases) {
        identify(c.model);
        port->feed(QByteArray("NA0") + (c.narrow ? "1" : "0") + ";MD0" + QByteArray(c.mode).right(1) + ";");
        // Models 650, 761 and 800 take one more digit before the two-digit code, in line with
        // their shWidthCodeAt of 3 against 2 in the model rows.
        const bool digitBeforeCode = c.model == 650 || c.model == 761 || c.model == 800;
        port->feed((digitBeforeCode ? "SH00" : "SH0") + QByteArray::number(c.code).rightJustified(2, '0') + ";");
        EXPECT_EQ(form->BW_Combo->currentText(), c.width) << c.model << " mode " << c.mode << " code " << c.code;
        EXPECT_EQ(form->CwBwCombo->currentText(), c.width) << c.model;
    }
    // The FT DX-3000 selects nothing by its SH reply: its list is in code order from 9.
    identify(462);
    port->feed("MD02;");
    const std::pair<int, const char*> dx3000[] = {{9, "1800 Hz"}, {13, "2300 Hz"}, {14, "2400 Hz"},
                                                  {20, "3000 Hz"}, {21, "3200 Hz"}, {25, "4000 Hz"}};
    ASSERT_EQ(form->BW_Combo->count(), 17);
    // The item index is the code minus 9, so code 13 is item 4, 2300 Hz.
    for (const auto& [code, width] : dx3000) EXPECT_EQ(form->BW_Combo->itemText(code - 9), width) << code;
}

// A width code that is no number: only the FT-891's narrow SSB code fails the whole reply;
// everywhere else it is one warning and the reply goes on.
TEST_F(ModeReplies, AWidthCodeThatIsNoNumberFailsTheReplyOnlyInTheFt891sNarrowSsb) {
    struct Case {
        const char* name;
        int model;
        const char* modeAndFilter;
        const char* reply;
        bool strict;
    };
    // Only the 650 row with NA01 in USB uses the strict rule. Its bad code logs "Failed delete
    // char.", while the other rows log the not-a-number warning and go on.
    const Case cases[] = {
        {"FT-891 USB", 650, "NA00;MD02;", "SH001y;", false},
        {"FT-891 USB narrow", 650, "NA01;MD02;", "SH001y;", true},
        {"FT-891 CW narrow", 650, "NA01;MD03;", "SH001y;", false},
        {"FT-991 USB narrow", 570, "NA01;MD02;", "SH01y;", false},
    };
    // Turns on the RADIO log lines, so each reply is echoed first in the log.
    form->DbgYaesuLogCheckBox->setChecked(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        identify(c.model);
        port->feed(c.modeAndFilter);
        clearLog();
        port->feed(c.reply);
        EXPECT_EQ(logTexts(), QStringList({"RADIO |" + QString::fromLatin1(c.reply),
                                           c.strict ? "RADIO |Failed delete char." : "SYS |Not a valid Integer: 1y"}));
    }
}

// An empty ProgramFolder holds no list files, so the box is emptied and the SH reply then fails.
// The mode reply's own load logs one warning naming the wide SSB file, and the SSB button still
// lights green.
TEST_F(ModeReplies, MissingWidthListEmptiesTheBoxWithoutCrashing) {
    QTemporaryDir empty;
    ProgramFolder = empty.path() + "/";
    identify(570);
    form->DbgYaesuLogCheckBox->setChecked(true);
    port->feed("MD02;SH012;");
    EXPECT_EQ(form->BW_Combo->count(), 0);
    EXPECT_EQ(logTexts().last(), "RADIO |Failed delete char.");
    // The mode reply's own loading of the list only warns: the mode still shows, and the
    // replies that pass their mode on (IF, OI, MR) finish their work.
    const QStringList warnings = logTexts().filter("SYS |Width list not loaded: ");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("FilterWide_SSB_FTx91.txt")) << warnings[0];
    EXPECT_EQ(form->OM_SsbButton->color(), colors::Green);
}

TEST_F(ModeReplies, WidthListLargerThan64KBIsRefusedWithAWarning) {
    QTemporaryDir folder;
    ProgramFolder = folder.path() + "/";
    identify(570);
    form->DbgYaesuLogCheckBox->setChecked(true);
    // "2400 Hz\n" is 8 bytes: 8192 lines fill 64 KB exactly.
    for (const int lines : {8192, 8193}) {
        QFile f(ProgramFolder + "FilterWide_SSB_FTx91.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < lines; ++i) f.write("2400 Hz\n");
        f.close();
        clearLog();
        // Exactly 65536 bytes load all 8192 lines with no warning. One more line gets the file
        // refused: both boxes are emptied and one SYS warning is logged, and the SH reply then
        // logs no failure.
        port->feed("MD02;SH012;");
        if (lines == 8192) {
            EXPECT_EQ(form->BW_Combo->count(), 8192);
            EXPECT_TRUE(logTexts().filter("SYS").isEmpty()) << logTexts().join('\n').toStdString();
        } else {
            EXPECT_EQ(form->BW_Combo->count(), 0);
            EXPECT_EQ(form->CwBwCombo->count(), 0);
            EXPECT_EQ(logTexts().filter("SYS").size(), 1);
            EXPECT_TRUE(logTexts().filter("SYS").value(0).contains("larger than 64 KB"));
            EXPECT_FALSE(logTexts().contains("RADIO |Failed delete char."));
        }
    }
}

// RF digits 6, 7 and 9 light the 12 kHz, 3 kHz and 500 Hz roofing buttons. Digit 8 and a non-digit
// light none of them.
TEST_F(ModeReplies, RoofingFilterReply) {
    identify(761);
    const std::tuple<const char*, bool, bool, bool> cases[] = {
        {"RF06;", true, false, false}, {"RF07;", false, true, false}, {"RF09;", false, false, true},
        {"RF08;", false, false, false}, {"RF0x;", false, false, false}};
    for (const auto& [reply, r12, r3, r500] : cases) {
        port->feed(reply);
        EXPECT_EQ(form->Roof12khzButton->color() == colors::Green, r12) << reply;
        EXPECT_EQ(form->Roof3khzButton->color() == colors::Green, r3) << reply;
        EXPECT_EQ(form->Roof500hzButton->color() == colors::Green, r500) << reply;
    }
}

// An IF reply carries a mode character too. Here it selects FM, which lights no sideband button
// and hides the notch, the DNR slider and the roofing buttons.
TEST_F(ModeReplies, IfReplyModeCharacterDrivesTheButtons) {
    identify(570);
    port->feed("IF001014074123+000000400000;");
    EXPECT_EQ(lit(), QStringList({"FM"}));
    EXPECT_TRUE(form->NotchFilterButton->isHidden());
    EXPECT_TRUE(form->DnrFilterSlider->isHidden());
    EXPECT_TRUE(form->Roof3khzButton->isHidden());
}

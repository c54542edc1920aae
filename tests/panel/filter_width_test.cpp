// The width boxes, the roofing keys and "Keep Focus" on the real window.
#include "app/globals.h"
#include "support/form_fixture.h"
#include "support/scripted_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace colors = platform::colors;

class FilterWidth : public testsupport::RadioFormTest {
protected:
    void SetUp() override {
        RadioFormTest::SetUp();
        ProgramFolder = WIDTH_LIST_DIR;
    }
    // The user's pick of the entry that names `width`; false when the box has no such entry.
    [[nodiscard]] static bool pick(QComboBox* box, const QString& width) {
        const int index = box->findText(width);
        if (index < 0) return false;
        box->setCurrentIndex(index);
        emit box->activated(index);
        return true;
    }
    static QStringList entries(const QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
};

// The codes below come from the radios' width tables (the list files count them from code
// 1 in the narrow lists, 9 in the wide SSB lists, 10 in the wide CW/RTTY/DATA lists, 9 and
// 10 in the FT DX-3000's two lists, 0 in the FT-DX10's and FT-710's), worked out by hand
// for each width named.
TEST_F(FilterWidth, APickOnEveryModelSendsTheCodeOfTheWidthItNames) {
    struct Case {
        const char* name;
        int model;
        const char* mode;  // the mode character of the MD reply
        bool narrow;
        const char* width;
        const char* sent;
    } cases[] = {
        {"FT-950 USB", 310, "2", false, "2400 Hz", "SH013;"},
        {"FT-950 LSB narrow", 310, "1", true, "600 Hz", "SH003;"},
        {"FT-950 CW narrow", 310, "3", true, "300 Hz", "SH005;"},
        {"FT-950 CW", 310, "3", false, "1200 Hz", "SH012;"},
        {"FT DX-3000 USB", 462, "2", false, "2400 Hz", "SH014;"},
        {"FT DX-3000 USB, narrow on: its list counts from 9 all the same", 462, "2", true, "2400 Hz", "SH014;"},
        {"FT DX-3000 CW", 462, "3", false, "800 Hz", "SH011;"},
        {"FT DX-3000 DATA-U", 462, "C", false, "2400 Hz", "SH016;"},
        {"FT-991 USB, third entry", 570, "2", false, "2100 Hz", "SH011;"},
        {"FT-991 USB", 570, "2", false, "2400 Hz", "SH014;"},
        {"FT-991 CW, third entry", 570, "3", false, "1200 Hz", "SH012;"},
        {"FT-991 USB narrow, third entry", 570, "2", true, "600 Hz", "SH003;"},
        {"FT-991 CW narrow", 570, "3", true, "500 Hz", "SH010;"},
        {"FT-891 LSB, first entry", 650, "1", false, "1800 Hz", "SH0109;"},
        {"FT-891 LSB narrow, fifth entry", 650, "1", true, "1100 Hz", "SH0105;"},
        {"FT-891 CW narrow", 650, "3", true, "250 Hz", "SH0105;"},
        {"FT-891 RTTY-L", 650, "6", false, "3000 Hz", "SH0117;"},
        {"FT-991A LSB", 670, "1", false, "3200 Hz", "SH021;"},
        {"FT-991A USB narrow", 670, "2", true, "1800 Hz", "SH009;"},
        {"FT-991A DATA-U narrow", 670, "C", true, "100 Hz", "SH002;"},
        {"FT-991A CW", 670, "3", false, "500 Hz", "SH010;"},
        {"FT-DX10 USB", 761, "2", false, "2400 Hz", "SH0013;"},
        {"FT-DX10 CW, narrow on: the list index whatever the filter", 761, "3", true, "600 Hz", "SH0011;"},
        {"FT-DX10 CW default", 761, "3", false, "Default", "SH0000;"},
        {"FT-710 USB", 800, "2", false, "4000 Hz", "SH0023;"},
        {"FT-710 DATA-L", 800, "8", false, "3000 Hz", "SH0018;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        identify(c.model);
        port->feed(QByteArray("NA0") + (c.narrow ? "1" : "0") + ";MD0" + c.mode + ";");
        written();  // the mode's own queries
        ASSERT_TRUE(pick(form->BW_Combo, c.width)) << entries(form->BW_Combo).join(", ").toStdString();
        EXPECT_EQ(written(), c.sent);
        EXPECT_EQ(form->CwBwCombo->currentText(), c.width) << "the other box follows";
        form->BW_Combo->setCurrentIndex(-1);
        ASSERT_TRUE(pick(form->CwBwCombo, c.width));
        EXPECT_EQ(written(), c.sent) << "the same, once, from the CW tab";
        EXPECT_EQ(form->BW_Combo->currentText(), c.width);
    }
}

TEST_F(FilterWidth, WithoutAnIdentifiedOrSupportedRadioAPickSendsNothing) {
    for (const int model : {0, 999}) {
        SCOPED_TRACE(model);
        identify(570);
        port->feed("MD02;SH014;");
        identify(model);
        port->feed("MD02;");
        written();
        ASSERT_TRUE(pick(form->BW_Combo, "2400 Hz")) << "the boxes keep the last radio's list";
        EXPECT_EQ(written(), "");
        EXPECT_EQ(form->CwBwCombo->currentText(), "2400 Hz") << "the other box still follows";
    }
}

// The radio changes mode on its own front panel: its mode reply arrives, its width reply
// has not yet.
TEST_F(FilterWidth, AModeReplyLoadsTheNewModesListSoAPickSetsTheWidthItNames) {
    identify(670);
    port->feed("NA01;MD02;SH003;");
    ASSERT_EQ(form->BW_Combo->currentText(), "600 Hz");
    port->feed("MD01;");
    EXPECT_EQ(form->BW_Combo->currentText(), "600 Hz") << "LSB has the same list: the selection stays";

    port->feed("MD03;");
    for (QComboBox* box : {form->BW_Combo, form->CwBwCombo}) {
        EXPECT_EQ(box->currentIndex(), -1) << "no width until the radio reports one";
        EXPECT_EQ(box->placeholderText(), "<Filter BW>");
        EXPECT_EQ(entries(box).first(), "50 Hz") << "the narrow CW list";
        EXPECT_EQ(box->count(), 10);
    }
    written();
    ASSERT_TRUE(pick(form->BW_Combo, "500 Hz"));
    EXPECT_EQ(written(), "SH010;") << "CW's code for 500 Hz";
    port->feed("SH004;");
    EXPECT_EQ(form->BW_Combo->currentText(), "200 Hz") << "the radio's report selects as ever";

    // The narrow filter goes off and no width report follows: the list on screen still
    // names the codes it was loaded with.
    port->feed("NA00;");
    ASSERT_TRUE(pick(form->BW_Combo, "300 Hz"));
    EXPECT_EQ(written(), "SH006;");

    // A mode without a width list leaves nothing to pick from.
    port->feed("MD04;");
    EXPECT_EQ(form->BW_Combo->count(), 0);
    EXPECT_EQ(form->CwBwCombo->count(), 0);
    port->feed("MD02;");
    EXPECT_EQ(entries(form->BW_Combo).first(), "1800 Hz") << "back in USB, narrow off: the wide SSB list";
    EXPECT_EQ(form->BW_Combo->currentIndex(), -1);
}

TEST_F(FilterWidth, BoxesArePickOnlySoNoTypedTextIsSentAsAWidth) {
    identify(570);
    port->feed("MD02;");
    for (QComboBox* box : {form->BW_Combo, form->CwBwCombo}) {
        EXPECT_FALSE(box->isEditable());
        EXPECT_EQ(box->placeholderText(), "<Filter BW>");
        EXPECT_EQ(box->currentText(), "");
    }
    // No entry chosen: a width guessed from "no entry" ("SH008;") would be wrong.
    written();
    form->SendFilterWidth();
    identify(761);
    port->feed("MD02;");
    form->BW_Combo->setCurrentIndex(-1);
    written();
    form->SendFilterWidth();
    EXPECT_EQ(written(), "");
}

TEST_F(FilterWidth, WidthAndRoofingRepliesMoveTheControlsWithoutSending) {
    ProgramFolder = WIDTH_LIST_DIR;
    identify(761);
    port->feed("MD02;");
    ASSERT_GT(form->BW_Combo->count(), 8);
    written();
    port->feed("SH0008;RF07;");
    EXPECT_EQ(form->BW_Combo->currentIndex(), 8);
    EXPECT_EQ(form->Roof3khzButton->color(), colors::Green);
    EXPECT_EQ(written(), "");
}

TEST_F(FilterWidth, RoofingKeysSendTheirFilterAndLeaveTheColoursToTheReply) {
    identify(761);
    const std::pair<platform::ToggleButton*, const char*> keys[] = {
        {form->Roof500hzButton, "RF04;"}, {form->Roof3khzButton, "RF02;"}, {form->Roof12khzButton, "RF01;"}};
    for (const auto& [key, sent] : keys) {
        key->click();
        EXPECT_EQ(written(), sent);
        EXPECT_EQ(key->color(), colors::Gray);
    }
}

TEST_F(FilterWidth, KeepFocusKeepsTheWindowOnTopUntilUnticked) {
    form->show();
    QCheckBox* box = form->FormStyleCheckBox;
    EXPECT_EQ(box->text(), "Keep Focus");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    box->setChecked(true);
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form->isVisible()) << "changing the flag must not leave the window hidden";
    box->setChecked(false);
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(written(), "");
}

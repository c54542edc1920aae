// The equaliser, menu-setting, dimmer and scope controls of the real window, writing to a
// scripted radio port.
#include "app/globals.h"
#include "panel/display_commands.h"
#include "platform/radio_group.h"
#include "radio/menu_commands.h"
#include "radio/menu_items.h"
#include "support/form_fixture.h"
#include "support/scripted_port.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <functional>

namespace {

class PanelControls : public testsupport::RadioFormTest {
protected:
    // The user picks an entry from a box's list.
    static void pick(QComboBox* box, int index) {
        ASSERT_GE(index, 0);
        ASSERT_LT(index, box->count());
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Runs `action` and returns, for every text sent meanwhile, whether `w` was hidden when
    // it went out ("EX1430; hidden").
    QStringList sentWithVisibility(QWidget* w, const std::function<void()>& action) {
        form->DbgYaesuLogCheckBox->setChecked(true);
        clearLog();
        QStringList out;
        auto c = QObject::connect(form->CommLog->document(), &QTextDocument::contentsChanged, [&] {
            const QString last = form->CommLog->document()->lastBlock().text();
            const int at = last.indexOf(QLatin1String("-> RADIO | "));
            if (at >= 0) out << last.mid(at + 11) + (w->isHidden() ? QStringLiteral(" hidden") : QStringLiteral(" shown"));
        });
        action();
        QObject::disconnect(c);
        return out;
    }
};

using EqBox = QComboBox* TForm1::*;
const EqBox kEqBoxes[kMicEqBoxCount] = {
    &TForm1::Eq1FreqCombo,   &TForm1::Eq1LvlCombo,   &TForm1::Eq1BwCombo,   &TForm1::Eq2FreqCombo,
    &TForm1::Eq2LvlCombo,    &TForm1::Eq2BwCombo,    &TForm1::Eq3FreqCombo, &TForm1::Eq3LvlCombo,
    &TForm1::Eq3BwCombo,     &TForm1::P_Eq1FreqCombo, &TForm1::P_Eq1LvlCombo, &TForm1::P_Eq1BwCombo,
    &TForm1::P_Eq2FreqCombo, &TForm1::P_Eq2LvlCombo, &TForm1::P_Eq2BwCombo, &TForm1::P_Eq3FreqCombo,
    &TForm1::P_Eq3LvlCombo,  &TForm1::P_Eq3BwCombo,
};

// --- microphone equaliser ---

TEST_F(PanelControls, EqualiserBoxesArePickOnlyAndSendTheirEntry) {
    // What picking the last entry of every box, then the first, sends on each model.
    struct Case {
        int id;
        const char* first;  // item of EQ1 frequency
    };
    QStringList ft710, ftdx10;
    for (const Case& c : {Case{462, "159"}, Case{570, "121"}, Case{650, "1501"}, Case{670, "119"},
                          Case{761, "030302"}, Case{800, "030302"}}) {
        SCOPED_TRACE(c.id);
        identify(c.id);
        QStringList all;
        for (int position = 0; position < kMicEqBoxCount; ++position) {
            QComboBox* box = form.get()->*kEqBoxes[position];
            EXPECT_FALSE(box->isEditable()) << position;
            const QString item = micEqItem(c.id, position);
            // Frequencies go as the list index, levels and widths as the entry.
            const char* last[] = {nullptr, "+10", "10"};
            const QString lastValue = position % 3 == 0 ? QStringLiteral("%1").arg(box->count() - 1, 2, 10, QLatin1Char('0'))
                                                        : QLatin1String(last[position % 3]);
            const char* first[] = {"00", "-20", "01"};
            pick(box, box->count() - 1);
            EXPECT_EQ(written(), "EX" + item + lastValue + ";") << position;
            pick(box, 0);
            const QString sent = written();
            EXPECT_EQ(sent, "EX" + item + QLatin1String(first[position % 3]) + ";") << position;
            all << sent;
        }
        EXPECT_TRUE(all.first().startsWith(QStringLiteral("EX%1").arg(QLatin1String(c.first))));
        if (c.id == 761) ftdx10 = all;
        if (c.id == 800) ft710 = all;
    }
    EXPECT_EQ(ftdx10, ft710);
    EXPECT_EQ(ftdx10.last(), "EX03031901;");
}

TEST_F(PanelControls, NoEqualiserNoWrite) {
    for (int id : {310, 0, 999}) {
        if (id) identify(id);
        else RadioModelId = 0;
        for (EqBox box : kEqBoxes) pick(form.get()->*box, 1);
        EXPECT_EQ(written(), "") << id;
    }
}

// --- menu settings ---

TEST_F(PanelControls, TunerChoicePerModel) {
    struct Case {
        int id, index;
        QStringList sent;  // with the tuner key's visibility as each text went out
    };
    const Case cases[] = {
        {570, 0, {"EX1430; hidden", "EX143; hidden"}},
        {570, 3, {"EX1433; shown", "EX143; shown"}},
        {670, 0, {"EX1410; hidden", "EX141; hidden"}},
        {761, 2, {"EX0301052; hidden", "EX030105; hidden"}},
        {800, 3, {"EX0301043; hidden", "EX030104; hidden"}},
        {800, 0, {"EX0301040; shown", "EX030104; shown"}},
        // The FT-891 writes ATAS with the choice and hides the key only after the write.
        {650, 2, {"EX16152;EX05121; shown", "EX1615;EX0512; shown"}},
        {650, 0, {"EX16150;EX05120; shown", "EX1615;EX0512; hidden"}},
        {650, 3, {"EX16153;EX05120; shown", "EX1615;EX0512; shown"}},
        // No tuner choice in the menu: the key is only shown.
        {310, 1, {}},
        {462, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.index));
        identify(c.id);
        form->TnrButton->setVisible(false);
        EXPECT_FALSE(form->TnrSelComboBox->isEditable());
        const QStringList sent = sentWithVisibility(form->TnrButton, [&] { pick(form->TnrSelComboBox, c.index); });
        EXPECT_EQ(sent, c.sent);
        if (c.sent.isEmpty()) {
            EXPECT_FALSE(form->TnrButton->isHidden());
        }
        written();
    }
}

TEST_F(PanelControls, ContourDataOutAndTimeOutPerModel) {
    struct Case {
        int id;
        const char *contour, *dataOut, *timeOut;  // level -40, 0, +20 and width 1, 11; 55; 0
    };
    const Case cases[] = {
        {310, "EX069-40;EX069+00;EX069+20;EX07001;EX07011;", "EX051055;", ""},
        {462, "", "EX077055;", ""},
        {570, "EX114-40;EX114+00;EX114+20;EX11501;EX11511;", "EX073055;", "EX03600;"},
        {650, "EX1202-40;EX1202+00;EX1202+20;EX120301;EX120311;", "EX0811055;", "EX051400;"},
        {670, "EX112-40;EX112+00;EX112+20;EX11301;EX11311;", "EX073055;", "EX03600;"},
        {761, "EX030202-40;EX030202+00;EX030202+20;EX03020301;EX03020311;", "EX010413055;", "EX03011600;"},
        {800, "EX030205-40;EX030205+00;EX030205+20;EX03020601;EX03020611;", "EX010411055;", "EX03011500;"},
        {0, "", "ID;", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.id) identify(c.id);
        else RadioModelId = 0;
        for (int p : {-40, 0, 20}) form->ContourLevel->setValue(p);
        for (int p : {1, 11}) form->ContourWidth->setValue(p);
        EXPECT_EQ(written(), c.contour);
        form->DataOutSlider->setValue(55);
        EXPECT_EQ(form->DataOutEdit->text(), "55");
        EXPECT_EQ(written(), c.dataOut);
        form->TxTotSlider->setValue(7);
        written();
        form->TxTotSlider->setValue(0);
        EXPECT_EQ(form->TxTotEdit->text(), "0");  // shown whether or not the model has the item
        EXPECT_EQ(written(), c.timeOut);
        // Back to the design positions for the next model.
        form->ContourLevel->setValue(-14);
        form->ContourWidth->setValue(10);
        form->DataOutSlider->setValue(0);
        written();
    }
    EXPECT_EQ(form->ContourLevel->toolTip(), "Contour Level (-40 to +20)");
    EXPECT_EQ(form->ContourWidth->toolTip(), "Contour Width (1 - 11)");
}

TEST_F(PanelControls, BandPassAndAmcPerModel) {
    struct Case {
        int id;
        const char *ssb, *am, *data;
    };
    const Case cases[] = {
        {462, "EX1042;", "", ""},          {570, "EX1122;", "", ""},
        {650, "EX11092;", "", ""},         {670, "EX1102;", "", ""},
        {761, "EX0101122;", "EX0102122;", "EX0104142;"},
        {800, "EX0101132;", "EX0102132;", "EX0104132;"},
        {0, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.id) identify(c.id);
        else RadioModelId = 0;
        for (QComboBox* box : {form->TxBpf_SSB_Combo, form->TxBpf_AM_Combo, form->TxBpf_DataPkt_Combo})
            EXPECT_FALSE(box->isEditable());
        pick(form->TxBpf_SSB_Combo, 2);
        EXPECT_EQ(written(), c.ssb);
        pick(form->TxBpf_AM_Combo, 2);
        EXPECT_EQ(written(), c.am);
        pick(form->TxBpf_DataPkt_Combo, 2);
        EXPECT_EQ(written(), c.data);
    }
    identify(761);
    EXPECT_FALSE(form->AmcRelTimeCkBox->isEditable());
    pick(form->AmcRelTimeCkBox, 2);
    EXPECT_EQ(written(), "EX0303012;");
    pick(form->AmcRelTimeCkBox, 0);
    EXPECT_EQ(written(), "EX0303010;");
}

TEST_F(PanelControls, ContourDesignPositions) {
    EXPECT_EQ(form->ContourLevel->value(), -14);
    EXPECT_EQ(form->ContourWidth->value(), 10);
    EXPECT_EQ(written(), "");
}

// What the radio reports is shown; only the contour, data-out and time-out controls tell it
// back, once, and only when the value moved.
TEST_F(PanelControls, MenuRepliesAreEchoedOnlyWhereKept) {
    struct Case {
        int id;
        const char *reply, *echo;
    };
    const Case cases[] = {
        {570, "EX114-10;", "EX114-10;"},
        {570, "EX114-10;", ""},  // the same value again
        {570, "EX11505;", "EX11505;"},
        {570, "EX073080;", "EX073080;"},
        {570, "EX073080;", ""},
        {570, "EX03612;", "EX03612;"},
        {761, "EX03011625;", "EX03011625;"},
        {761, "EX03011625;", ""},
        {462, "EX108-10;", ""},  // the FT DX-3000's contour is never written
        {462, "EX10905;", ""},
        // Boxes a reply selects send nothing.
        {570, "EX122-05;", ""},          // equaliser level
        {570, "EX1213;", ""},            // equaliser frequency
        {570, "EX1122;", ""},            // SSB band-pass
        {570, "EX1432;", ""},            // tuner choice
        {570, "EX0122;", ""},            // keyer type
        {761, "EX0303012;", ""},         // AMC release time
        {761, "EX0102123;", ""},         // AM band-pass
        {761, "EX0104143;", ""},         // DATA band-pass
        {761, "EX0301052;", ""},         // tuner: ATAS
        {650, "EX16152;", ""},
        {650, "EX151618;", ""},
    };
    int model = 0;
    for (const Case& c : cases) {
        if (c.id != model) identify(model = c.id);
        port->feed(c.reply);
        EXPECT_EQ(written(), c.echo) << c.id << " " << c.reply;
    }
}

// --- display dimmer ---

TEST_F(PanelControls, DimmerSendsTheModelsWholeText) {
    struct Case {
        int id;
        std::function<void(TForm1&)> set;
        const char* expected;
    };
    const Case cases[] = {
        {650, [](TForm1& f) {
             f.ContrastSlider->setValue(5);
             f.BacklightSlider->setValue(10);
             f.LcdLevelSlider->setValue(3);
             f.LedBrightSlider->setValue(7);
         }, "DA05100307;"},
        {670, [](TForm1& f) {
             f.TftBrightSlider->setValue(9);
             f.LedBrightCkBox->setChecked(true);
         }, "DA000209;"},
        {670, [](TForm1& f) { f.LedBrightCkBox->setChecked(false); }, "DA000109;"},
        {761, [](TForm1& f) {
             f.ContrastSlider->setValue(1);
             f.TftBrightSlider->setValue(15);
             f.LedBrightSlider->setValue(0);
         }, "DA00011500;"},
        {310, [](TForm1& f) { f.TftBrightSlider->setValue(12); }, "DA1200;"},
        // A slider the model does not use still sends the model's text.
        {800, [](TForm1& f) { f.LcdLevelSlider->setValue(f.LcdLevelSlider->value() == 4 ? 5 : 4); }, nullptr},
        {0, [](TForm1& f) { f.TftBrightSlider->setValue(f.TftBrightSlider->value() == 4 ? 5 : 4); }, "DA;"},
    };
    int model = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.id != model) {
            if (c.id) identify(c.id);
            else RadioModelId = 0;
            model = c.id;
        }
        c.set(*form);
        // Every change sends the whole text as it stands; the last one is the full setting.
        const QString sent = written();
        const QString expected = c.expected ? QString::fromLatin1(c.expected)
                                            : QStringLiteral("DA00%1%2%3;")
                                                  .arg(form->ContrastSlider->value(), 2, 10, QLatin1Char('0'))
                                                  .arg(form->TftBrightSlider->value(), 2, 10, QLatin1Char('0'))
                                                  .arg(form->LedBrightSlider->value(), 2, 10, QLatin1Char('0'));
        EXPECT_TRUE(sent.endsWith(expected)) << sent.toStdString();
        EXPECT_EQ(form->DimmerEdit->text(), expected);
    }
}

TEST_F(PanelControls, DimmerFollowsTheRadioWithoutWritingBack) {
    identify(650);
    form->ContrastSlider->setValue(5);
    ASSERT_EQ(written(), "DA05000000;");
    // The reply's 0 contrast leaves the slider; the other three move, and nothing is sent.
    port->feed("DA00100307;");
    EXPECT_EQ(written(), "");
    EXPECT_EQ(form->ContrastSlider->value(), 5);
    EXPECT_EQ(form->BacklightSlider->value(), 10);
    EXPECT_EQ(form->LcdLevelSlider->value(), 3);
    EXPECT_EQ(form->LedBrightSlider->value(), 7);
    EXPECT_EQ(form->DimmerEdit->text(), "DA05000000;");

    // FT-991A: the LED mode ticks the box without a write either.
    identify(670);
    port->feed("DA000211;");
    EXPECT_EQ(written(), "");
    EXPECT_TRUE(form->LedBrightCkBox->isChecked());
    EXPECT_EQ(form->TftBrightSlider->value(), 11);

    // A new model's ranges clamp the sliders: the radio never reported those values.
    identify(761);
    form->TftBrightSlider->setValue(20);
    form->ContrastSlider->setValue(0);
    ASSERT_EQ(written(), "DA00052007;DA00002007;");
    form->HandleIdReply(QStringLiteral("0650;"));
    EXPECT_EQ(form->TftBrightSlider->value(), 15);
    EXPECT_EQ(form->ContrastSlider->value(), 1);
    const QString afterSetUp = written();
    EXPECT_FALSE(afterSetUp.contains(QLatin1String("DA"))) << afterSetUp.toStdString();
    EXPECT_EQ(form->DimmerEdit->text(), "DA00002007;");

    // The user's own move of a slider still sends.
    form->LedBrightSlider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(written(), "DA01100308;");
    EXPECT_EQ(form->DimmerEdit->text(), "DA01100308;");
}

// --- spectrum scope ---

TEST_F(PanelControls, ScopeControlsAsDesigned) {
    for (QWidget* w : std::initializer_list<QWidget*>{form->SpeedCombo, form->PeakCombo, form->SpanCombo,
                                                      form->ColorSlider, form->LevelSlider, form->MarkerButton,
                                                      form->HoldButton, form->SS_ModeGroup, form->SS_3DSS_Group,
                                                      form->SS_WF_Group, form->SS_AF_FFT_Group, form->SS_OSC_Lvl_Group,
                                                      form->SS_OSC_Time_Group}) {
        EXPECT_TRUE(form->ScopeGroup->isAncestorOf(w)) << w->metaObject()->className();
        // What a screen reader would read: a button its caption, a box or slider its label.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << w->metaObject()->className();
    }
    for (QComboBox* c : {form->SpeedCombo, form->PeakCombo, form->SpanCombo}) EXPECT_FALSE(c->isEditable());
    EXPECT_EQ(form->SpeedCombo->currentText(), "SLOW 1");
    EXPECT_EQ(form->PeakCombo->currentText(), "Level 1");
    EXPECT_EQ(form->SpanCombo->currentText(), "500 KHz");
    EXPECT_EQ(form->ColorSlider->maximum(), 11);
    EXPECT_EQ(form->LevelSlider->minimum(), 1);
    EXPECT_EQ(form->LevelSlider->maximum(), 121);
    EXPECT_EQ(form->LevelSlider->value(), 60);
    EXPECT_EQ(form->MarkerButton->text(), "MARKER OFF");
    EXPECT_EQ(form->HoldButton->text(), "HOLD ON");
    EXPECT_TRUE(form->SS_WF_Group->isHidden());
    EXPECT_FALSE(form->SS_3DSS_Group->isHidden());
    EXPECT_EQ(form->SS_ModeGroup->itemText(3), "W/F Fix");
    EXPECT_EQ(form->SS_OSC_Time_Group->count(), 6);
    // The hold key lives in the scope group and only the FT-DX10 shows it.
    identify(761);
    EXPECT_FALSE(form->HoldButton->isHidden());
    identify(800);
    EXPECT_TRUE(form->HoldButton->isHidden());
    EXPECT_FALSE(form->ScopeGroup->isHidden());
    EXPECT_EQ(written(), "");
}

TEST_F(PanelControls, ScopeSettingsSendOnTheUsersChange) {
    identify(761);
    const std::pair<int, const char*> levels[] = {
        {1, "SS04-30.0;"}, {60, "SS04-00.5;"}, {61, "SS04+00.0;"}, {121, "SS04+30.0;"}};
    for (const auto& [position, expected] : levels) {
        form->LevelSlider->setValue(position);
        EXPECT_EQ(written(), expected) << position;
    }
    pick(form->SpanCombo, 9);
    EXPECT_EQ(written(), "SS0590000;");
    form->ColorSlider->setValue(11);
    EXPECT_EQ(written(), "SS03B0000;");
    pick(form->SpeedCombo, 5);
    EXPECT_EQ(written(), "SS0050000;");
    pick(form->PeakCombo, 2);
    EXPECT_EQ(written(), "SS0120000;");

    // The captions name what the click does, and then turn.
    const std::pair<QPushButton*, QStringList> keys[] = {
        {form->MarkerButton, {"SS0200000;", "MARKER ON", "SS0210000;", "MARKER OFF"}},
        {form->HoldButton, {"SS0810000;", "HOLD OFF", "SS0800000;", "HOLD ON"}},
    };
    for (const auto& [key, expected] : keys) {
        key->click();
        EXPECT_EQ(written(), expected[0]);
        EXPECT_EQ(key->text(), expected[1]);
        key->click();
        EXPECT_EQ(written(), expected[2]);
        EXPECT_EQ(key->text(), expected[3]);
    }

    form->SS_OSC_Lvl_Group->setItemIndex(0);
    form->SS_AF_FFT_Group->setItemIndex(1);
    EXPECT_EQ(written(), "SS0710000;");
    form->SS_OSC_Time_Group->setItemIndex(4);  // "100 mSec"
    EXPECT_EQ(written(), "SS0710400;");
}

TEST_F(PanelControls, ScopeModeShowsItsSettingsBeforeSending) {
    identify(761);
    // "W/F Cursor" hides the 3DSS settings and shows the waterfall's before it sends.
    QStringList sent = sentWithVisibility(form->SS_3DSS_Group, [&] { form->SS_ModeGroup->setItemIndex(2); });
    EXPECT_EQ(sent, QStringList({"SS0660000; hidden"}));
    EXPECT_FALSE(form->SS_WF_Group->isHidden());
    written();
    form->SS_WF_Group->setItemIndex(2);
    EXPECT_EQ(written(), "SS0680000;");
    form->SS_ModeGroup->setItemIndex(3);
    EXPECT_EQ(written(), "SS06B0000;");  // "W/F Fix" with "S"
    form->SS_WF_Group->setItemIndex(1);
    form->SS_ModeGroup->setItemIndex(1);
    EXPECT_EQ(written(), "SS06A0000;SS0640000;");  // then "W/F Center" with "N"
    sent = sentWithVisibility(form->SS_WF_Group, [&] { form->SS_ModeGroup->setItemIndex(0); });
    EXPECT_EQ(sent, QStringList({"SS0600000; hidden"}));
    EXPECT_FALSE(form->SS_3DSS_Group->isHidden());
    written();
    form->SS_3DSS_Group->setItemIndex(2);
    EXPECT_EQ(written(), "SS0620000;");  // "3DSS" with "Fix"
    // A click on the choice already made sends nothing.
    form->SS_3DSS_Group->setItemIndex(2);
    EXPECT_EQ(written(), "");
}

// Every display mode shows its own settings group, hides the other one, and only then sends
// the mode with the setting that group holds.
TEST_F(PanelControls, EachScopeModeShowsItsOwnSettingsGroup) {
    identify(761);
    struct Case {
        int mode;
        int setting;  // of the 3DSS group for mode 0, of the W/F group otherwise
        const char* sent;
    } cases[] = {
        {1, 2, "SS0650000;"},  // W/F Center, S
        {0, 1, "SS0610000;"},  // 3DSS Cursor
        {3, 1, "SS06A0000;"},  // W/F Fix, N
        {2, 0, "SS0660000;"},  // W/F Cursor, L
        {0, 2, "SS0620000;"},  // 3DSS Fix
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " setting " << c.setting);
        (c.mode == 0 ? form->SS_3DSS_Group : form->SS_WF_Group)->setItemIndex(c.setting);
        written();
        QWidget* hidden = c.mode == 0 ? static_cast<QWidget*>(form->SS_WF_Group) : form->SS_3DSS_Group;
        QWidget* shown = c.mode == 0 ? static_cast<QWidget*>(form->SS_3DSS_Group) : form->SS_WF_Group;
        EXPECT_EQ(sentWithVisibility(hidden, [&] { form->SS_ModeGroup->setItemIndex(c.mode); }),
                  QStringList{QString::fromLatin1(c.sent) + " hidden"});
        EXPECT_FALSE(shown->isHidden());
        written();
    }
}

}  // namespace

/*
 * Checks what identifying a radio model does. This covers the per-model profile and layout rows
 * that reply handlers and commands read. It also covers how HandleIdReply lays out the window,
 * writes the model's menu queries, sleeps between setting writes, restarts the status sweep and
 * the CAT poll, and prepares the memory file. Most tests rebuild the form for each model, because
 * the set-up leaves controls a model does not touch as they were. The scripted port records every
 * write, and written() drains that record. Unknown, malformed and repeated IDs, power-off and an
 * unmakeable data folder are checked too.
 */
#include "app/globals.h"
#include "platform/instruments.h"
#include "memory/memory_channels.h"
#include "panel/frequency_text.h"
#include "panel/panel_commands.h"
#include "radio/menu_items.h"
#include "radio/model_layout.h"
#include "radio/model_profiles.h"
#include "support/form_fixture.h"
#include "support/scripted_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>

using testsupport::FormTest;

namespace {

// Builds consecutive zero-padded commands: range("EX", 121, 18, 3) gives EX121; through EX138;,
// which is the FT-991's block of mic EQ queries.
QString range(const QString& prefix, int first, int count, int width) {
    QString out;
    for (int i = 0; i < count; ++i) out += prefix + QStringLiteral("%1;").arg(first + i, width, 10, QLatin1Char('0'));
    return out;
}

}  // namespace

// Adds nothing to RadioFormTest. The tests rebuild the form through its helpers where a fresh
// window is needed.
class ModelSetup : public testsupport::RadioFormTest {};

// MicEqQuery(i) is the model's EQ menu query for index i; the FT-710's are six-digit items from
// EX030301. menuQueryRange counts up and keeps the field width, so EX0099 is followed by EX0100.
TEST(ModelProfiles, QueryTablesPerModel) {
    EXPECT_EQ(Ft710Profile.micEqCount(), 19);
    EXPECT_EQ(Ft710Profile.MicEqQuery(0), "EX030301;");
    EXPECT_EQ(Ft710Profile.MicEqQuery(18), "EX030319;");
    EXPECT_EQ(Ft891Profile.MicEqQuery(17), "EX1518;");
    EXPECT_EQ(Ft991Profile.MicEqQuery(0), "EX121;");
    EXPECT_EQ(Ft991AProfile.MicEqQuery(17), "EX136;");
    EXPECT_EQ(FtDx10Profile.micEqCount(), 19);
    EXPECT_EQ(FtDx3000Profile.MicEqQuery(17), "EX176;");
    EXPECT_EQ(menuQueryRange("EX0098;", 3), QStringList({"EX0098;", "EX0099;", "EX0100;"}));
}

// The rules the reply handlers and commands read from the model's row, for every model,
// no radio and an unsupported one.
TEST(ModelRows, RulesOfEveryModel) {
    struct Case {
        int id;
        const char* vfoCommand;  // 14.074 MHz in the model's frequency field
        int largestHertz;
        bool dateAndTime;
        const char* attenuatorStep;
        int ifShiftAt;
        const char* usbWidthList;  // the wide USB list: "code:" picked by the SH code, "mode:" loaded by MD
        int shWidthCodeAt;
        bool strictNarrowSsb, roofingOnMode, sidebandInMenu, memoryTags;
        const char* splitOff;  // after a band change
    };
    const Case cases[] = {
        {310, "FA14074000;", 99'999'999, false, "ATT ON", 2, "code:FilterWide_SSB_FT950.txt", 2, false, false, false,
         false, "FT2;"},
        {462, "FA14074000;", 99'999'999, false, "ATT ON", 0, "mode:Filter_SSB_FTDX3000.txt", 0, false, true, false,
         false, "FT2;"},
        {570, "FA014074000;", 999'999'999, true, "ATT ON", 2, "code:FilterWide_SSB_FTx91.txt", 2, false, false, false,
         true, "FT2;"},
        {650, "FA014074000;", 999'999'999, false, "ATT ON", 2, "code:FilterWide_SSB_FTx91.txt", 3, true, false, true,
         true, "ST0;"},
        {670, "FA014074000;", 999'999'999, true, "ATT ON", 2, "code:FilterWide_SSB_FTx91.txt", 2, false, false, false,
         true, "FT2;"},
        {761, "FA014074000;", 999'999'999, true, "ATT 6dB", 3, "mode:Filter_SSB_FTDX10.txt", 3, false, true, false,
         true, "ST0;"},
        {800, "FA014074000;", 999'999'999, true, "ATT 6dB", 3, "mode:Filter_SSB_FTDX10.txt", 3, false, false, false,
         true, "ST0;"},
        {0, "FA014074000;", 999'999'999, false, "ATT ON", 0, "", 0, false, false, false, true, "FT2;"},
        {999, "FA014074000;", 999'999'999, false, "ATT ON", 0, "", 0, false, false, false, true, "FT2;"},
    };
    // IDs 0 and 999 get the same default row: a nine-digit frequency field, no width lists and
    // FT2; after a band change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const ModelLayout row = modelLayout(c.id);
        // An eight-digit field (IDs 310 and 462) writes FA14074000; and tops out at 99,999,999 Hz.
        // A nine-digit field adds a leading zero.
        EXPECT_EQ(vfoAFrequencyCommand(14'074'000, c.id), c.vfoCommand);
        EXPECT_EQ(largestFieldHertz(c.id), c.largestHertz);
        // The memory record's frequency field is the same field.
        EXPECT_EQ(memory::memoryModel(c.id).layout == memory::MemoryRecordLayout::EightDigits, row.frequencyDigits == 8);
        EXPECT_EQ(row.takesDateAndTime, c.dateAndTime);
        EXPECT_EQ(row.attenuatorFirstStep, c.attenuatorStep);
        EXPECT_EQ(row.ifShiftAt, c.ifShiftAt);
        // A row with a coded list is labelled code:, one whose lists follow the mode is labelled
        // mode:, and one with neither stays empty.
        QString usbList;
        if (const auto coded = codedWidthList(row.widthLists, 2, false)) usbList = "code:" + coded->fileName;
        if (widthListsFollowMode(row.widthLists)) usbList = "mode:" + dxWidthList(row.widthLists, 2).list.fileName;
        EXPECT_EQ(usbList, c.usbWidthList);
        EXPECT_EQ(row.shWidthCodeAt, c.shWidthCodeAt);
        EXPECT_EQ(row.strictNarrowSsbWidthCode, c.strictNarrowSsb);
        EXPECT_EQ(row.roofingOnModeReply, c.roofingOnMode);
        EXPECT_EQ(keepsSidebandInMenu(c.id), c.sidebandInMenu);
        EXPECT_EQ(memory::memoryModel(c.id).hasMemoryTags, c.memoryTags);
        EXPECT_EQ(splitOffAfterBandText(c.id), c.splitOff);
    }
    // The FT-891's sideband items, one per narrow-band mode group.
    const std::pair<ModeButton, const char*> ft891[] = {
        {ModeButton::Ssb, "1107"}, {ModeButton::Cw, "0707"}, {ModeButton::Rtty, "1011"}, {ModeButton::Data, "0812"}};
    for (const auto& [group, item] : ft891) {
        ASSERT_TRUE(sidebandItem(650, group));
        EXPECT_EQ(sidebandItem(650, group)->number, QLatin1String(item));
        // Model 570 has no sideband items, in line with its sidebandInMenu of false.
        EXPECT_EQ(sidebandItem(570, group), nullptr);
    }
    EXPECT_EQ(sidebandItem(650, ModeButton::Am), nullptr);
}

// For each model, the ID reply must write exactly the listed queries in order and sleep 5 ms the
// given number of times. It must also set the title, rig name, slider limits, visible groups,
// tuner choices and poll interval. IDs 462 and 999 leave RigEdit empty.
TEST_F(ModelSetup, EachModelIsLaidOutAndAskedItsOwnMenuItems) {
    struct Case {
        int id;
        QString tag, rig, queries;
        int pollInterval, rfGainMax, micGainMax, modeWidth;
        bool c4fm, vhf, band60, scope, hold, roofing, txBpf;
        QStringList tuner;
        QString memoryFile;
        int settingSleeps;
    };
    const QStringList designTuner = {"0 - OFF", "1 - EXTERNAL", "2 - ATAS", "3 - LAMP"};
    const QStringList ft991Tuner = {"0 - OFF", "1 - Internal", "2 - External", "3 - ATAS", "4 - LAMP"};
    const Case cases[] = {
        {310, "  [FT-950]", "FT-950", "EX110;IF;", 100, 30, 255, 515, false, false, false, false, false, false, false,
         designTuner, "DEFAULT_UNKNOWN.csv", 0},
        {462, "  [FT DX-3000]", "", "EX104;EX077;EX017;EX019;EX018;EX020;" + range("EX", 159, 18, 3) + "IF;", 100, 255,
         100, 515, false, false, true, false, false, false, false, designTuner, "DEFAULT_FTDX3000.csv", 3},
        {570, "  [FT-991]", "FT-991",
         "FT;EX143;EX073;EX143;EX112;EX073;EX012;EX013;EX036;" + range("EX", 121, 18, 3) + "IF;", 100, 255, 100, 575,
         true, true, false, false, false, false, false, ft991Tuner, "DEFAULT_FT991.csv", 4},
        {650, "  [FT-891]", "FT-891",
         "EX1615;EX1109;EX0811;EX0401;EX0402;EX0514;" + range("EX", 1501, 18, 4) + "EX1615;EX0512;EX0811;IF;", 100, 30,
         100, 515, false, false, true, false, false, false, false, {"0 - OFF", "1 - External", "2 - ATAS", "3 - LAMP"},
         "DEFAULT_FT891.csv", 4},
        {670, "  [FT-991a]", "FT-991a",
         "FT;EX141;EX073;EX141;EX110;EX073;EX012;EX013;EX036;" + range("EX", 119, 18, 3) + "IF;", 100, 255, 100, 575,
         true, true, true, false, false, false, false, ft991Tuner, "DEFAULT_FT991A.csv", 4},
        {761, "  [FT-DX10]", "FT-dx10",
         "EX030105;EX010112;EX010212;EX010414;EX010413;EX020201;EX020202;EX030116;" + range("EX", 30301, 19, 6) +
             "RF0;IF;",
         100, 255, 100, 515, false, false, true, true, true, true, true, {"0 - Internal", "1 - External", "2 - ATAS"},
         "DEFAULT_FTDX10.csv", 4},
        {800, "  [FT-710]", "FT-710",
         "EX010113;EX010213;EX010413;EX010411;EX020201;EX020202;EX030104;EX030115;" + range("EX", 30301, 19, 6) + "IF;",
         200, 255, 100, 515, false, false, true, true, false, false, true,
         {"0 - Internal", "1 - Int(Fast)", "2 - External", "3 - ATAS"}, "DEFAULT_FT710.csv", 5},
        {999, "  [unsupported ID: 999]", "", "IF;", 100, 30, 100, 515, false, false, true, false, false, false, true,
         designTuner, "DEFAULT_UNKNOWN.csv", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Drops the previous window and port, so each model starts from the design state with a
        // fresh scripted port and empty write and sleep records.
        form.reset();
        useScriptedRadioPort();
        createForm();  // each model on a fresh window: the set-up leaves untouched controls as they were
        form->SerComm->open();
        // Stops the power-up and status timers, so only the ID reply's own writes are recorded.
        for (QTimer* t : {form->PwrUpTimer, form->UpdateRadioStatus_Timer}) t->stop();
        port = radioPort();
        port->written.clear();
        sleeper->clear();
        form->RigEdit->setText("");

        // The ID is sent zero-padded to four digits, for example 0570;.
        form->HandleIdReply(QStringLiteral("%1;").arg(c.id, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(RadioModelId, c.id);
        EXPECT_EQ(ConfiguredModelId, c.id);
        EXPECT_TRUE(form->UpdateRadioStatus_Timer->isActive()) << "the status sweep runs again";
        EXPECT_EQ(form->UpdateRadioStatus_Timer->interval(), 5);
        form->UpdateRadioStatus_Timer->stop();
        // Model 462 asks EX159 to EX176, its 18 EQ items; the FT-DX10 asks RF0; just before IF;.
        EXPECT_EQ(written(), c.queries);
        // Each setting write is followed by a 5 ms sleep. That gives none for 310 and 999, three
        // for 462 and five for 800.
        EXPECT_EQ(sleeper->sleeps(), std::vector<int>(size_t(c.settingSleeps), 5));
        EXPECT_TRUE(form->windowTitle().endsWith(c.tag)) << form->windowTitle();
        EXPECT_EQ(form->RigEdit->text(), c.rig);
        EXPECT_EQ(form->RfGainSlider->maximum(), c.rfGainMax);
        EXPECT_EQ(form->MicGainSlider->maximum(), c.micGainMax);
        EXPECT_EQ(form->OperModeGrp->width(), c.modeWidth);
        EXPECT_EQ(!form->OM_C4FM_Button->isHidden(), c.c4fm);
        EXPECT_EQ(form->Band144M_Button->isEnabled(), c.vhf);
        EXPECT_EQ(form->Band60M_Button->isEnabled(), c.band60);
        EXPECT_EQ(!form->ScopeGroup->isHidden(), c.scope);
        EXPECT_EQ(form->Label78->isHidden(), c.scope);
        EXPECT_EQ(!form->HoldButton->isHidden(), c.hold);
        EXPECT_EQ(!form->Roof3khzButton->isHidden(), c.roofing);
        EXPECT_EQ(!form->TxBpf_AM_Combo->isHidden(), c.txBpf);
        QStringList tuner;
        for (int i = 0; i < form->TnrSelComboBox->count(); ++i) tuner << form->TnrSelComboBox->itemText(i);
        EXPECT_EQ(tuner, c.tuner);
        // Each model's default memory file must exist in the data folder, and the memory grid has
        // 118 rows for every model.
        EXPECT_TRUE(QFile::exists(dataDir() + "/" + c.memoryFile));
        EXPECT_EQ(form->MemoryGrid->rowCount(), 118);
        // The poll restarts at 25 ms; its first tick sets the model's regular interval.
        EXPECT_TRUE(form->CatPollTimer->isActive());
        EXPECT_EQ(form->CatPollTimer->interval(), 25);
        // Runs one poll tick by hand to apply the model's interval: 200 for 800 and 100 for the
        // rest.
        form->CatPollTimerTimer();
        EXPECT_EQ(form->CatPollTimer->interval(), c.pollInterval);
        form->CatPollTimer->stop();
    }
}

// 'S' shown (or enabled), 'H' hidden (or disabled), '-' left as the window had it.
TEST_F(ModelSetup, GaugesLabelsGroupsAndKeysFollowTheModel) {
    struct Case {
        int id;
        char mw, ssbAuto, vdd, atas, micSettings, amc;
    };
    const Case cases[] = {
        {310, 'H', 'H', 'S', 'H', 'H', 'H'}, {462, 'S', 'H', 'S', 'H', 'S', 'H'},
        {570, 'S', 'H', 'S', 'H', 'S', 'H'}, {650, 'S', 'S', 'H', 'H', 'S', 'H'},
        {670, 'S', 'H', 'S', 'H', 'S', 'H'}, {761, 'S', 'H', 'S', 'H', 'S', 'S'},
        {800, 'S', 'H', 'S', 'H', 'S', 'S'}, {999, 'S', 'H', '-', '-', '-', '-'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        form.reset();
        createForm();
        // Turn every control away from its design state first, so "left as it was" shows.
        form->VDD_Gauge->setVisible(false);
        form->AtasStatusLabel->setVisible(true);
        form->MicSettingsGroupBox->setVisible(false);
        form->AmcRelTimeCkBox->setVisible(true);
        form->Label46->setVisible(true);
        form->HandleIdReply(QStringLiteral("%1;").arg(c.id, 4, 10, QLatin1Char('0')));
        // '-' expects the value the control had before the reply, 'S' expects on and 'H' expects
        // off. Only 999 uses '-', because its set-up leaves those controls alone.
        auto expect = [](char want, bool on, bool before, const char* what) {
            EXPECT_EQ(on, want == '-' ? before : want == 'S') << what;
        };
        expect(c.mw, form->BandMW_Button->isEnabled(), true, "MW key");
        expect(c.ssbAuto, form->SSB_AutoButton->isEnabled(), false, "SSB AUTO key");
        expect(c.vdd, !form->VDD_Gauge->isHidden(), false, "supply gauge");
        expect(c.atas, !form->AtasStatusLabel->isHidden(), true, "ATAS label");
        expect(c.micSettings, !form->MicSettingsGroupBox->isHidden(), false, "mic settings");
        expect(c.amc, !form->AmcRelTimeCkBox->isHidden(), true, "AMC release time");
        expect(c.amc, !form->Label46->isHidden(), true, "AMC label");
    }
}

// Each model shows its own mix of TFT, contrast, backlight, LCD level and LED sliders. Models 761
// and 800 widen the contrast and LED ranges to 20, and 462, 761 and 800 let contrast start at 0.
TEST_F(ModelSetup, DimmerSlidersFollowTheModel) {
    struct Case {
        int id;
        bool tft, cont, back, lvl, led, bright;
        int contMin, contMax, ledMax;
    };
    const Case cases[] = {
        {310, true, false, false, false, false, false, 1, 15, 15},
        {462, false, true, true, false, true, false, 0, 15, 15},
        {570, true, false, false, false, false, true, 1, 15, 15},
        {650, false, true, true, true, true, false, 1, 15, 15},
        {670, true, false, false, false, false, true, 1, 15, 15},
        {761, true, true, false, false, true, false, 0, 20, 20},
        {800, true, true, false, false, true, false, 0, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        form.reset();
        createForm();
        form->HandleIdReply(QStringLiteral("%1;").arg(c.id, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(!form->TftBrightSlider->isHidden(), c.tft);
        EXPECT_EQ(!form->Label27->isHidden(), c.tft);
        EXPECT_EQ(!form->ContrastSlider->isHidden(), c.cont);
        EXPECT_EQ(!form->BacklightSlider->isHidden(), c.back);
        EXPECT_EQ(!form->LcdLevelSlider->isHidden(), c.lvl);
        EXPECT_EQ(!form->LedBrightSlider->isHidden(), c.led);
        EXPECT_EQ(!form->LedBrightCkBox->isHidden(), c.bright);
        EXPECT_EQ(form->ContrastSlider->minimum(), c.contMin);
        EXPECT_EQ(form->ContrastSlider->maximum(), c.contMax);
        EXPECT_EQ(form->LedBrightSlider->maximum(), c.ledMax);
    }

    // An unsupported radio leaves the dimmer as the last model had it, but for the
    // contrast minimum of the common reset.
    form->HandleIdReply("0761;");
    form->HandleIdReply("0999;");
    EXPECT_FALSE(form->TftBrightSlider->isHidden());
    EXPECT_FALSE(form->ContrastSlider->isHidden());
    EXPECT_TRUE(form->BacklightSlider->isHidden());
    EXPECT_FALSE(form->LedBrightSlider->isHidden());
    EXPECT_EQ(form->ContrastSlider->minimum(), 1);
    EXPECT_EQ(form->ContrastSlider->maximum(), 20);
    EXPECT_EQ(form->LedBrightSlider->maximum(), 20);
}

// A repeated ID writes nothing and leaves the status timer stopped. A different ID restarts that
// timer without resetting StatusSweepIndex, and it lays out the new model.
TEST_F(ModelSetup, RepeatedAndChangedIdentities) {
    form->HandleIdReply("0670;");
    written();
    form->UpdateRadioStatus_Timer->stop();
    form->HandleIdReply("0670;");
    EXPECT_EQ(written(), "") << "the same model again does nothing";
    EXPECT_FALSE(form->UpdateRadioStatus_Timer->isActive());
    StatusSweepIndex = 7;  // a sweep under way goes on where it is
    form->HandleIdReply("0570;");
    EXPECT_TRUE(form->UpdateRadioStatus_Timer->isActive());
    EXPECT_EQ(StatusSweepIndex, 7);
    form->UpdateRadioStatus_Timer->stop();
    StatusSweepIndex = 0;
    EXPECT_FALSE(form->Band60M_Button->isEnabled());
    EXPECT_TRUE(form->windowTitle().endsWith("  [FT-991]"));
    EXPECT_TRUE(written().startsWith("FT;EX143;"));

    // Label65 is hidden by 462's layout, and 761's layout does not show it again.
    form->HandleIdReply("0462;");
    EXPECT_TRUE(form->Label65->isHidden());
    form->HandleIdReply("0761;");
    EXPECT_TRUE(form->Label65->isHidden()) << "no later model shows the AM/DATA labels again";
}

// Empty data logs nothing, while other non-numbers log a warning. In every case both IDs stay 0
// and nothing is written.
TEST_F(ModelSetup, MalformedIdentitiesChangeNothing) {
    clearLog();
    for (const char* data : {"ABC;", "067;", ""}) {
        form->HandleIdReply(data);
        EXPECT_EQ(RadioModelId, 0) << data;
        EXPECT_EQ(ConfiguredModelId, 0);
    }
    EXPECT_EQ(written(), "");
    EXPECT_EQ(logTexts(), QStringList({"SYS |Not a valid Integer: ABC;", "SYS |Not a valid Integer: 067;"}));
    form->HandleIdReply("00670;");  // only four characters count
    // The first four characters, "0067", read as 67, an unsupported ID.
    EXPECT_EQ(RadioModelId, 67);
    EXPECT_TRUE(form->windowTitle().endsWith("  [unsupported ID: 67]"));
}

// Before any model is laid out, power-off only writes PS0;. After identification it also asks IF;,
// resets both IDs to 0, lays out the unsupported default with its memory file, and leaves the poll
// running.
TEST_F(ModelSetup, PowerOffAfterAndBeforeIdentification) {
    form->PwrButton->setColor(platform::colors::Green);
    form->PwrButtonClick();  // nothing was laid out: the poll stays stopped
    EXPECT_EQ(written(), "PS0;");
    EXPECT_FALSE(form->CatPollTimer->isActive());

    form->HandleIdReply("0800;");
    form->CatPollTimer->stop();
    written();
    form->PwrButton->setColor(platform::colors::Green);
    form->PwrButtonClick();
    EXPECT_EQ(written(), "PS0;IF;");
    EXPECT_EQ(RadioModelId, 0);
    EXPECT_EQ(ConfiguredModelId, 0);
    EXPECT_TRUE(form->windowTitle().endsWith("  [unsupported ID: 0]"));
    EXPECT_TRUE(form->CatPollTimer->isActive()) << "the poll keeps running after power-off";
    EXPECT_TRUE(QFile::exists(dataDir() + "/DEFAULT_UNKNOWN.csv"));
}

TEST_F(ModelSetup, FailedSetUpStillRestartsThePollAndAsksForStatus) {
    // The data folder cannot be made: a plain file stands where its parent should be.
    QFile blocker(m_home.path() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_DATA_HOME", (m_home.path() + "/blocked/share").toLocal8Bit());
    clearLog();
    // The failure is logged once with the ID, yet the reply still ends with IF; and restarts the
    // poll.
    form->HandleIdReply("0670;");
    EXPECT_TRUE(written().endsWith("IF;"));
    EXPECT_TRUE(form->CatPollTimer->isActive());
    EXPECT_EQ(logTexts().filter("Model set-up for ID 670 failed").size(), 1);
}

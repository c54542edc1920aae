// The menu items the window writes, per model, without a window.
#include "radio/menu_commands.h"
#include "radio/menu_items.h"

#include <gtest/gtest.h>

namespace {

const int kModels[] = {310, 462, 570, 650, 670, 761, 800};

TEST(MenuCommands, WrittenItemsAreTheOnesTheRepliesReport) {
    // One table says per item whether it is read, written or both. A written item's reply
    // must come back to the control that wrote it, except where the table says it is not
    // read; an item the table does not write gets no command.
    for (int id : kModels) {
        SCOPED_TRACE(id);
        const MenuItemMap* r = menuItemMap(id);
        ASSERT_TRUE(r);
        const int width = menuKeyWidth(r->layout);
        const auto tuner = tunerSelectCommand(id, 1);
        const struct {
            const MenuItem& item;
            QString command;  // the item's command with a value its control can send
            MenuSetting setting;
        } written[] = {
            {r->contourLevel, contourLevelCommand(id, 5), MenuSetting::ContourLevel},
            {r->contourWidth, contourWidthCommand(id, 5), MenuSetting::ContourWidth},
            {r->tunerSelect, tuner ? tuner->set : QString(), MenuSetting::TunerSelect},
            {r->dataOut, dataOutCommand(id, 7), MenuSetting::DataOut},
            {r->txTimeOut, txTimeOutCommand(id, 7), MenuSetting::TxTimeOut},
            {r->txBpfSsb, txBandPassCommand(id, BandPass::Ssb, 4), MenuSetting::TxBpfSsb},
            {r->txBpfAm, txBandPassCommand(id, BandPass::Am, 4), MenuSetting::TxBpfAm},
            {r->txBpfData, txBandPassCommand(id, BandPass::Data, 4), MenuSetting::TxBpfData},
        };
        for (const auto& w : written) {
            SCOPED_TRACE(w.command.toStdString());
            if (!w.item.isWritten()) {
                EXPECT_TRUE(w.command.isEmpty() || w.command == "ID;");
                continue;
            }
            ASSERT_TRUE(w.command.startsWith("EX"));
            const QString key = w.command.mid(2, width);
            EXPECT_EQ(key, w.item.number);
            EXPECT_EQ(menuSettingOf(*r, key, key.toInt()), w.item.isRead() ? w.setting : MenuSetting::None);
        }
        // Every equaliser item written is read back into the box that wrote it.
        for (int position = 0; position < kMicEqBoxCount; ++position) {
            const QString item = micEqItem(id, position);
            if (r->micEq.numbering == MicEqNumbering::None) {
                EXPECT_TRUE(item.isEmpty());
                continue;
            }
            ASSERT_EQ(menuSettingOf(*r, item, item.toInt()), MenuSetting::MicEq) << item.toStdString();
            const int readItem = r->micEq.numbering == MicEqNumbering::MenuRange
                                     ? micEqItemOfMenuNumber(r->micEq, item.toInt())
                                     : micEqItemField(r->micEq, item).toInt() + r->micEq.itemOffset;
            const auto selection = micEqSelection(readItem, 0);
            ASSERT_TRUE(selection);
            EXPECT_EQ(selection->combo, position + 1) << item.toStdString();
        }
    }
    // The two items only one side has: the FT DX-3000's contour is read, never written; the
    // FT-950's data output level is written, never read.
    EXPECT_EQ(contourLevelCommand(462, 5), "");
    EXPECT_EQ(contourWidthCommand(462, 5), "");
    EXPECT_EQ(menuSettingOf(*menuItemMap(462), "108", 108), MenuSetting::ContourLevel);
    EXPECT_EQ(menuSettingOf(*menuItemMap(462), "109", 109), MenuSetting::ContourWidth);
    EXPECT_EQ(dataOutCommand(310, 7), "EX051007;");
    EXPECT_EQ(menuSettingOf(*menuItemMap(310), "051", 51), MenuSetting::None);
    EXPECT_EQ(menuItemMap(0), nullptr);
    EXPECT_EQ(menuItemMap(999), nullptr);
}

TEST(MenuCommands, EqualiserFirstAndLastItemPerModel) {
    struct Case {
        int id;
        const char *first, *last;
    };
    const Case cases[] = {
        {462, "159", "176"},       {570, "121", "138"},       {650, "1501", "1518"},
        {670, "119", "136"},       {761, "030302", "030319"}, {800, "030302", "030319"},
        {310, "", ""},             {0, "", ""},               {999, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(micEqItem(c.id, 0), c.first) << c.id;
        EXPECT_EQ(micEqItem(c.id, 17), c.last) << c.id;
    }
    EXPECT_EQ(micEqItem(570, -1), "");
    EXPECT_EQ(micEqItem(570, 18), "");
}

TEST(MenuCommands, EqualiserFrequencySendsItsIndexLevelAndWidthTheirText) {
    struct Case {
        int id, position, index;
        const char *entry, *expected;
    };
    const Case cases[] = {
        {570, 1, 25, "+05", "EX122+05;"},          // FT-991 EQ1 level
        {650, 15, 18, "3200 Hz", "EX151618;"},    // FT-891 processor EQ3 frequency
        {761, 5, 6, "07", "EX03030707;"},         // FT-DX10 EQ2 width
        {800, 5, 6, "07", "EX03030707;"},         // the FT-710 the same
        {462, 0, 0, "OFF", "EX15900;"},           // "OFF" is index 00
        {670, 9, 7, "700 Hz", "EX12807;"},        // FT-991A processor EQ1 frequency
        {570, 1, -1, "", ""},                     // nothing chosen: nothing sent
        {310, 1, 25, "+05", ""},
        {0, 0, 1, "100 Hz", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(micEqCommand(c.id, c.position, c.index, QString::fromLatin1(c.entry)), c.expected)
            << c.id << " " << c.position;
}

TEST(MenuCommands, TunerChoicePerModel) {
    struct Case {
        int id, index;
        bool hides, hidesAfter;
        const char *set, *query;
    };
    const Case cases[] = {
        {570, 0, true, false, "EX1430;", "EX143;"},
        {570, 3, false, false, "EX1433;", "EX143;"},
        {670, 0, true, false, "EX1410;", "EX141;"},
        {761, 2, true, false, "EX0301052;", "EX030105;"},
        {761, 0, false, false, "EX0301050;", "EX030105;"},
        {800, 3, true, false, "EX0301043;", "EX030104;"},
        {800, 2, false, false, "EX0301042;", "EX030104;"},
        // The FT-891 switches ATAS with the choice, and hides the key after writing.
        {650, 0, true, true, "EX16150;EX05120;", "EX1615;EX0512;"},
        {650, 1, false, true, "EX16151;EX05120;", "EX1615;EX0512;"},
        {650, 2, false, true, "EX16152;EX05121;", "EX1615;EX0512;"},
        {650, 3, false, true, "EX16153;EX05120;", "EX1615;EX0512;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.index));
        const auto t = tunerSelectCommand(c.id, c.index);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->hidesTunerKey, c.hides);
        if (c.hides) {
            EXPECT_EQ(t->hideAfterSet, c.hidesAfter);
        }
        EXPECT_EQ(t->set, c.set);
        EXPECT_EQ(t->query, c.query);
    }
    // No choice to write: the FT-950, the FT DX-3000, no model; and never "no entry", which
    // on the FT-891 would switch the tuner off.
    for (int id : {310, 462, 0, 999}) EXPECT_FALSE(tunerSelectCommand(id, 1)) << id;
    for (int id : {570, 650, 761}) EXPECT_FALSE(tunerSelectCommand(id, -1)) << id;
}

TEST(MenuCommands, SingleItemsPerModel) {
    struct Case {
        int id;
        const char *levelLow, *levelZero, *levelHigh, *widthLow, *widthHigh, *dataOut, *timeOut, *ssb, *am, *data;
    };
    const Case cases[] = {
        {310, "EX069-40;", "EX069+00;", "EX069+20;", "EX07001;", "EX07011;", "EX051007;", "", "", "", ""},
        {462, "", "", "", "", "", "EX077007;", "", "EX1044;", "", ""},
        {570, "EX114-40;", "EX114+00;", "EX114+20;", "EX11501;", "EX11511;", "EX073007;", "EX03607;", "EX1124;", "",
         ""},
        {650, "EX1202-40;", "EX1202+00;", "EX1202+20;", "EX120301;", "EX120311;", "EX0811007;", "EX051407;",
         "EX11094;", "", ""},
        {670, "EX112-40;", "EX112+00;", "EX112+20;", "EX11301;", "EX11311;", "EX073007;", "EX03607;", "EX1104;", "",
         ""},
        {761, "EX030202-40;", "EX030202+00;", "EX030202+20;", "EX03020301;", "EX03020311;", "EX010413007;",
         "EX03011607;", "EX0101124;", "EX0102124;", "EX0104144;"},
        {800, "EX030205-40;", "EX030205+00;", "EX030205+20;", "EX03020601;", "EX03020611;", "EX010411007;",
         "EX03011507;", "EX0101134;", "EX0102134;", "EX0104134;"},
        {0, "", "", "", "", "", "ID;", "", "", "", ""},
        {999, "", "", "", "", "", "ID;", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(contourLevelCommand(c.id, -40), c.levelLow);
        EXPECT_EQ(contourLevelCommand(c.id, 0), c.levelZero);
        EXPECT_EQ(contourLevelCommand(c.id, 20), c.levelHigh);
        EXPECT_EQ(contourWidthCommand(c.id, 1), c.widthLow);
        EXPECT_EQ(contourWidthCommand(c.id, 11), c.widthHigh);
        EXPECT_EQ(dataOutCommand(c.id, 7), c.dataOut);
        EXPECT_EQ(txTimeOutCommand(c.id, 7), c.timeOut);
        EXPECT_EQ(txBandPassCommand(c.id, BandPass::Ssb, 4), c.ssb);
        EXPECT_EQ(txBandPassCommand(c.id, BandPass::Am, 4), c.am);
        EXPECT_EQ(txBandPassCommand(c.id, BandPass::Data, 4), c.data);
    }
    EXPECT_EQ(contourLevelCommand(310, -14), "EX069-14;");
    EXPECT_EQ(contourLevelCommand(310, 5), "EX069+05;");
    EXPECT_EQ(contourLevelCommand(310, -5), "EX069-05;");
    EXPECT_EQ(dataOutCommand(761, 100), "EX010413100;");
    EXPECT_EQ(txTimeOutCommand(650, 0), "EX051400;");
    EXPECT_EQ(txTimeOutCommand(761, 30), "EX03011630;");
    EXPECT_EQ(txBandPassCommand(761, BandPass::Ssb, -1), "");
    EXPECT_EQ(amcReleaseTimeCommand(0), "EX0303010;");
    EXPECT_EQ(amcReleaseTimeCommand(2), "EX0303012;");
    EXPECT_EQ(amcReleaseTimeCommand(-1), "");
}

}  // namespace

/*
 * Tests the handling of EX menu replies in two stages. The first stage covers the per-model item
 * maps and the pure helpers that split a reply, classify its key, turn an equaliser item and value
 * into a combo and index, and build the lists the controls offer. The second stage runs TForm1
 * through a fixture that identifies a model, feeds raw replies through a scripted port, and then
 * compares widget state and the new traffic-log lines. Within one test the cases run in order on
 * the same form, so each case starts from the state the cases before it left.
 */
#include "app/globals.h"
#include "radio/menu_items.h"
#include "radio/model_layout.h"
#include "radio/reply_fields.h"
#include "support/form_fixture.h"
#include "support/scripted_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <functional>
#include <limits>
#include <set>
#include <vector>

using testsupport::FormTest;
namespace colors = platform::colors;

// --- the item maps, without a window ---

TEST(MenuItems, NoItemNumberMeansTwoSettingsOnOneModel) {
    // Each model's sideband and exact item numbers are collected into one list. Every non-empty
    // number must have the layout's key width, must occur only once, and must lie outside the
    // equaliser's numbers.
    for (const MenuItemMap& m : menuItemMaps()) {
        const MenuItem exact[] = {m.contourLevel, m.contourWidth, m.tunerSelect, m.atas,    m.dataOut,  m.keyerType,
                                  m.keyerPolarity, m.txTimeOut,  m.txBpfSsb,    m.txBpfAm, m.txBpfData};
        std::vector<QStringView> numbers;
        for (const SidebandItem& item : m.sideband) numbers.push_back(item.number);
        for (const MenuItem& item : exact) numbers.push_back(item.number);
        std::set<QString> seen;
        for (QStringView item : numbers) {
            // An empty number means the model has no such setting, so several absent items never
            // count as duplicates.
            if (item.isEmpty()) continue;
            const QString key = item.toString();
            EXPECT_EQ(key.size(), menuKeyWidth(m.layout)) << m.radioModelId << " " << key;
            // The second member of set::insert's result is false when the key was already present,
            // so a repeated number fails here.
            EXPECT_TRUE(seen.insert(key).second) << m.radioModelId << " has " << key << " twice";
            // An equaliser range or sub-menu that swallowed an exact item would hide it.
            const auto number = parseInteger(key);
            // With MenuRange numbering the equaliser takes 18 consecutive numbers starting at
            // firstItem. The FT-991 cases below place that run at 121 to 138. With SubMenuItem
            // numbering, any key that begins with the equaliser's sub-menu counts as inside it. A
            // key that does not parse as an integer is never inside a range.
            const bool inEq = m.micEq.numbering == MicEqNumbering::MenuRange
                                  ? number && *number >= m.micEq.firstItem && *number < m.micEq.firstItem + 18
                                  : m.micEq.numbering == MicEqNumbering::SubMenuItem && key.startsWith(m.micEq.subMenu);
            EXPECT_FALSE(inEq) << m.radioModelId << " " << key << " falls in the equaliser";
        }
    }
}

// A map has an ATAS index and a non-negative hiding index exactly when it has a tuner item number,
// and both indexes must point into that model's tuner list.
TEST(MenuItems, AtasTunerIndexIsTheAtasEntryOfTheModelsList) {
    int withTuner = 0;
    for (const MenuItemMap& m : menuItemMaps()) {
        EXPECT_EQ(m.atasTunerIndex.has_value(), !m.tunerSelect.number.isEmpty()) << m.radioModelId;
        EXPECT_EQ(m.tunerKeyHiddenBy >= 0, !m.tunerSelect.number.isEmpty()) << m.radioModelId;
        if (!m.atasTunerIndex) continue;
        ++withTuner;
        // The tuner list comes from the model's layout, so the indexes in the map are checked
        // against the entries the tuner combo actually holds.
        const QStringList list = tunerListItems(modelLayout(m.radioModelId).tunerList);
        ASSERT_LT(*m.atasTunerIndex, list.size()) << m.radioModelId;
        EXPECT_TRUE(list[*m.atasTunerIndex].endsWith(QLatin1String("ATAS"))) << m.radioModelId;
        // Writing the choice hides the tuner key for "OFF" or for ATAS, never another entry.
        ASSERT_LT(m.tunerKeyHiddenBy, list.size()) << m.radioModelId;
        // The hiding index can differ from the ATAS index. The FT-891 cases hide the keys at entry
        // 2 and show them at entry 3.
        const QString hiding = list[m.tunerKeyHiddenBy];
        EXPECT_TRUE(hiding.endsWith(QLatin1String("ATAS")) || hiding.endsWith(QLatin1String("OFF")))
            << m.radioModelId << " " << hiding.toStdString();
    }
    // Five maps carry a tuner item, so adding or removing one in any map changes this count.
    EXPECT_EQ(withTuner, 5);
}

// The data after "EX" is cut into fields by the layout's key width, 3, 4 or 6 characters, and the
// trailing ';' is dropped. For the sub-menu layout the six-digit key is also split into three
// two-digit parts. For example, "03011605;" gives key "030116", menu "03", sub-menu "01", item
// "16" and value "05". Data shorter than the key leaves the later fields empty.
TEST(MenuItems, RepliesAreCutByTheModelsLayout) {
    struct Case {
        MenuLayout layout;
        const char* data;
        const char *key, *menu, *subMenu, *item, *value;
    };
    const Case cases[] = {
        {MenuLayout::ThreeDigit, "069-14;", "069", "", "", "", "-14"},
        {MenuLayout::FourDigit, "1502-05;", "1502", "", "", "", "-05"},
        {MenuLayout::MenuSubItem, "03011605;", "030116", "03", "01", "16", "05"},
        {MenuLayout::MenuSubItem, "030301;", "030301", "03", "03", "01", ""},  // no value at all
        {MenuLayout::ThreeDigit, "06;", "06", "", "", "", ""},                 // too short: empty fields
        {MenuLayout::MenuSubItem, "0303;", "0303", "03", "03", "", ""},
    };
    for (const Case& c : cases) {
        // Negative values keep their sign and leading zeros, as in "-05", because the value field
        // stays text here.
        const MenuReplyFields f = splitMenuReply(c.layout, QString::fromLatin1(c.data));
        EXPECT_EQ(f.key, c.key) << c.data;
        EXPECT_EQ(f.menu, c.menu) << c.data;
        EXPECT_EQ(f.subMenu, c.subMenu) << c.data;
        EXPECT_EQ(f.item, c.item) << c.data;
        EXPECT_EQ(f.value, c.value) << c.data;
    }
    // A key shorter than the layout's width matches nothing, not even a sub-menu.
    EXPECT_EQ(menuSettingOf(*menuItemMap(761), QStringLiteral("0303"), std::nullopt), MenuSetting::None);
    // Any six-character key that begins with the sub-menu prefix is MicEq, even an item number
    // like 99 that no combo has.
    EXPECT_EQ(menuSettingOf(*menuItemMap(761), QStringLiteral("030399"), std::nullopt), MenuSetting::MicEq);
    // For the FT-991, 138 is the last number of its 121 to 138 run and 139 is the first number
    // outside it.
    EXPECT_EQ(menuSettingOf(*menuItemMap(570), QStringLiteral("138"), 138), MenuSetting::MicEq);
    EXPECT_EQ(menuSettingOf(*menuItemMap(570), QStringLiteral("139"), 139), MenuSetting::None);
    // Unknown model ids have no map and return null, which the window test at the end relies on.
    EXPECT_EQ(menuItemMap(0), nullptr);
    EXPECT_EQ(menuItemMap(999), nullptr);
}

// The combo is item minus one. Item 1, the AMC release time, and every frequency item use the
// value as the index. Level items use value + 20, so -20 maps to 0 and +10 to 30. Width items use
// value − 1. Items 11 to 19 repeat the pattern for the processor set. The index is a qint64 and is
// not range-checked here: INT_MAX + 20 and INT_MIN − 1 come back exactly, without overflow.
TEST(MenuItems, EqualiserItemsSelectComboAndIndex) {
    struct Case {
        int item, value, combo;
        qint64 index;
    };
    const Case cases[] = {
        {1, 2, 0, 2},      // AMC release time: the value is the index
        {2, 3, 1, 3},      // EQ1 frequency: the index is the value
        {3, -20, 2, 0},    // EQ1 level: -20 is the first entry
        {3, 10, 2, 30},    //            +10 the last
        {4, 1, 3, 0},      // EQ1 width: 1 is the first entry
        {10, 10, 9, 9},    // EQ3 width
        {11, 7, 10, 7},    // processor set, EQ1 frequency
        {18, 0, 17, 20},   // processor set, EQ3 level +00
        {19, 10, 18, 9},   // processor set, EQ3 width
        {3, std::numeric_limits<int>::max(), 2, qint64(std::numeric_limits<int>::max()) + 20},
        {4, std::numeric_limits<int>::min(), 3, qint64(std::numeric_limits<int>::min()) - 1},
    };
    for (const Case& c : cases) {
        const auto s = micEqSelection(c.item, c.value);
        ASSERT_TRUE(s) << c.item;
        EXPECT_EQ(s->combo, c.combo) << c.item << " " << c.value;
        EXPECT_EQ(s->index, c.index) << c.item << " " << c.value;
    }
    // Item numbers outside 1 to 19, including the InvalidIntField marker, give no selection at
    // all.
    for (int item : {0, 20, -9999, InvalidIntField}) EXPECT_FALSE(micEqSelection(item, 1)) << item;
}

// The list shapes fix the index arithmetic above. Level index 20 is "+00", and width index 0 is
// "01". Each frequency list starts with "OFF", so a frequency value equals its index.
TEST(MenuItems, ListsTheControlsOffer) {
    EXPECT_EQ(micEqFrequencyItems(1), QStringList({"OFF", "100 Hz", "200 Hz", "300 Hz", "400 Hz", "500 Hz", "600 Hz",
                                                   "700 Hz"}));
    EXPECT_EQ(micEqFrequencyItems(2).size(), 10);
    EXPECT_EQ(micEqFrequencyItems(2)[1], "700 Hz");
    EXPECT_EQ(micEqFrequencyItems(2).last(), "1500 Hz");
    EXPECT_EQ(micEqFrequencyItems(3).size(), 19);
    EXPECT_EQ(micEqFrequencyItems(3)[1], "1500 Hz");
    EXPECT_EQ(micEqFrequencyItems(3).last(), "3200 Hz");
    const QStringList levels = micEqLevelItems();
    ASSERT_EQ(levels.size(), 31);
    EXPECT_EQ(levels.first(), "-20");
    EXPECT_EQ(levels[19], "-01");
    EXPECT_EQ(levels[20], "+00");
    EXPECT_EQ(levels.last(), "+10");
    const QStringList widths = micEqWidthItems();
    ASSERT_EQ(widths.size(), 10);
    EXPECT_EQ(widths.first(), "01");
    EXPECT_EQ(widths.last(), "10");
    EXPECT_EQ(txBandPassItems(), QStringList({"0 -  50 - 3050", "1 - 100 - 2900", "2 - 200 - 2800", "3 - 300 - 2700",
                                              "4 - 400 - 2600"}));
}

// --- the window ---

namespace {

// What a case looks at after its reply, as text.
using Probe = std::function<QString(const TForm1&)>;

// The probe reads the widget through a pointer to member, so a case can name a control before the
// form exists. Every probe returns text, so all cases compare the same way.
Probe indexOf(QComboBox* TForm1::*box) {
    return [box](const TForm1& f) { return QString::number((f.*box)->currentIndex()); };
}
// This probe reads the slider position, which is what the contour and data-out cases check.
Probe positionOf(QSlider* TForm1::*slider) {
    return [slider](const TForm1& f) { return QString::number((f.*slider)->value()); };
}
// Works for any widget with a text() method, such as the keyer polarity button.
template <class W>
Probe textOf(W* TForm1::*widget) {
    return [widget](const TForm1& f) { return (f.*widget)->text(); };
}
// The edit and the slider of the time-out together: "05/5".
Probe timeOut() {
    // Both halves are read because the edit is written by the slider's own handler. A mismatch
    // between them shows up here.
    return [](const TForm1& f) { return f.TxTotEdit->text() + QLatin1Char('/') + QString::number(f.TxTotSlider->value()); };
}
// The tuner choice and whether the tune and tuner keys are shown: "3 hidden".
Probe tuner() {
    // Besides reading the state, this probe asserts that the tune and tuner keys are always hidden
    // or shown together.
    return [](const TForm1& f) {
        EXPECT_EQ(f.TuneButton->isHidden(), f.TnrButton->isHidden());
        return QString::number(f.TnrSelComboBox->currentIndex()) +
               (f.TuneButton->isHidden() ? QStringLiteral(" hidden") : QStringLiteral(" shown"));
    };
}
// The ATAS status: "hidden", or its caption.
Probe atas() {
    // This probe reports the visibility of the ATAS label first, because a hidden label can still
    // hold text.
    return [](const TForm1& f) { return f.AtasStatusLabel->isHidden() ? QStringLiteral("hidden") : f.AtasStatusLabel->text(); };
}

// The log field holds the extra lines in the order they are logged. An empty list means the reply
// adds no lines apart from its own echo.
struct Case {
    const char* reply;
    Probe probe;
    QString expected;
    QStringList log;  // what the reply adds to the traffic log besides the reply itself
};

// This line replaces any handling when a reply's value or item cannot be converted, as in the
// non-numeric contour and time-out cases.
const QString kFailed = QStringLiteral("<- RADIO | Failed delete char.");
// This warning names the exact text that failed to parse, and it comes before the reply's own
// result line.
QString notInteger(const char* field) { return QStringLiteral("** SYS  | Not a valid Integer: ") + QLatin1String(field); }
// received(QString()) yields "<- RADIO | ". This differs from the reply's echo line, so feed keeps
// it.
QString received(const QString& text) { return QStringLiteral("<- RADIO | ") + text; }
// The sub-menu layout models log this line, filled with the four fields splitMenuReply yields.
QString menuPath(const char* menu, const char* sub, const char* item, const char* value) {
    return QStringLiteral("** RADIO | | asMenu: %1| asSubMenu: %2| asMenuItem: %3| asResponse: %4")
        .arg(QLatin1String(menu), QLatin1String(sub), QLatin1String(item), QLatin1String(value));
}

}  // namespace

// This fixture adds reply feeding and case checking on top of the radio form fixture.
class MenuReplies : public testsupport::RadioFormTest {
protected:
    void SetUp() override {
        RadioFormTest::SetUp();
        // The box is checked before every test, so every expected log line below is the one logged
        // with it on.
        form->DbgYaesuLogCheckBox->setChecked(true);
    }
    // Feeds one reply through the receive path and returns the log lines it caused, without
    // the time stamps, without the line of the reply itself and without what the window
    // sent back (the echo of the contour, data-out and time-out controls, whose own tests
    // are in tests/panel).
    QStringList feed(const char* reply) {
        // The log is cleared first, so the lines returned belong only to this reply.
        clearLog();
        port->feed(reply);
        QStringList out;
        for (const QString& line : logLines()) {
            // Everything up to and including " VEXO " (6 characters) is cut off, which drops the
            // time stamp.
            QString tail = line.mid(line.indexOf(QLatin1String(" VEXO ")) + 6);
            while (tail.startsWith(QLatin1Char(' '))) tail.remove(0, 1);  // an empty text keeps its " | "
            // The reply's own echo and anything the window sent back to the radio are dropped, so
            // a case lists only the lines the handling caused.
            if (tail != received(QLatin1String(reply)) && !tail.startsWith(QLatin1String("-> RADIO |"))) out << tail;
        }
        return out;
    }
    // Identifying the model chooses the item map and the layout that every following reply is read
    // with.
    void run(int model, const std::vector<Case>& cases) {
        identify(model);
        check(model, cases);
    }
    // Cases share the form, so a case that expects a value to be kept relies on the value set by
    // an earlier case.
    void check(int model, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const QStringList log = feed(c.reply);
            EXPECT_EQ(c.probe(*form), c.expected) << model << " " << c.reply;
            EXPECT_EQ(log, c.log) << model << " " << c.reply;
        }
    }
};

TEST_F(MenuReplies, Ft950ReadsOnlyTheContour) {
    // For the FT-950 each handled reply adds only an empty received line.
    const QStringList empty{received(QString())};
    identify(310);
    // The label is shown before the cases run, so the ATAS case can prove the FT-950 neither hides
    // it nor changes its caption.
    form->AtasStatusLabel->setVisible(true);
    const QString atasShown = form->AtasStatusLabel->text();
    check(310, {
                 {"EX069-10;", positionOf(&TForm1::ContourLevel), "-10", empty},
                 {"EX07005;", positionOf(&TForm1::ContourWidth), "5", empty},
                 {"EX110+05;", positionOf(&TForm1::ContourLevel), "-10", empty},  // asked for at set-up, not shown
                 {"EX069x;", positionOf(&TForm1::ContourLevel), "-10", {kFailed}},
                 {"EX0731;", atas(), atasShown, empty},  // the FT-950 leaves the ATAS status alone
             });
}

// Repeated keys in this model's cases check two things: a value past the list's end keeps the
// earlier index, and item 177 lies beyond the equaliser and leaves its combos alone.
TEST_F(MenuReplies, FtDx3000WritesNoLogLine) {
    identify(462);
    form->AtasStatusLabel->setVisible(true);
    check(462, {
                 {"EX1593;", atas(), "hidden", {}},  // every reply hides the ATAS status
                 {"EX1593;", indexOf(&TForm1::Eq1FreqCombo), "3", {}},
                 {"EX1600;", indexOf(&TForm1::Eq1LvlCombo), "20", {}},
                 {"EX16101;", indexOf(&TForm1::Eq1BwCombo), "0", {}},
                 {"EX17610;", indexOf(&TForm1::P_Eq3BwCombo), "9", {}},
                 {"EX108+05;", positionOf(&TForm1::ContourLevel), "5", {}},
                 {"EX10911;", positionOf(&TForm1::ContourWidth), "11", {}},
                 {"EX1043;", indexOf(&TForm1::TxBpf_SSB_Combo), "3", {}},
                 {"EX1045;", indexOf(&TForm1::TxBpf_SSB_Combo), "3", {}},
                 {"EX077050;", positionOf(&TForm1::DataOutSlider), "50", {}},
                 {"EX077abc;", positionOf(&TForm1::DataOutSlider), "50", {notInteger("abc")}},
                 {"EX0181;", textOf(&TForm1::KyrPolarityButton), "KYR NORM", {}},  // asked for, not shown
                 {"EX1771;", indexOf(&TForm1::P_Eq3BwCombo), "9", {}},
                 {"EXq59;", indexOf(&TForm1::Eq1FreqCombo), "3", {notInteger("q59")}},
             });
}

// Unlike the band-pass combo, an unparsable tuner value and an unknown keyer type both move their
// combo to -1. The tuner status line is still logged, with empty text.
TEST_F(MenuReplies, Ft991) {
    const QStringList empty{received(QString())};
    run(570, {
                 {"EX114-40;", positionOf(&TForm1::ContourLevel), "-40", empty},
                 {"EX11501;", positionOf(&TForm1::ContourWidth), "1", empty},
                 {"EX1432;", tuner(), "2 shown", {received("Tuner Select Status: 2 - External")}},
                 {"EX1433;", tuner(), "3 hidden", {received("Tuner Select Status: 3 - ATAS")}},
                 {"EX143x;", tuner(), "-1 shown", {notInteger("x"), received("Tuner Select Status: ")}},
                 {"EX073100;", positionOf(&TForm1::DataOutSlider), "100", empty},
                 {"EX1213;", indexOf(&TForm1::Eq1FreqCombo), "3", empty},
                 {"EX13810;", indexOf(&TForm1::P_Eq3BwCombo), "9", empty},
                 {"EX1194;", indexOf(&TForm1::Eq1FreqCombo), "3", empty},  // not an equaliser menu here
                 {"EX0124;", indexOf(&TForm1::KyrTypeCombo), "4", empty},
                 {"EX0126;", indexOf(&TForm1::KyrTypeCombo), "-1", empty},  // no such keyer type
                 {"EX0131;", textOf(&TForm1::KyrPolarityButton), "KYR REV", empty},
                 {"EX03615;", timeOut(), "15/15", empty},
                 {"EX1124;", indexOf(&TForm1::TxBpf_SSB_Combo), "4", empty},
                 {"EX1125;", indexOf(&TForm1::TxBpf_SSB_Combo), "4", empty},
                 {"EX112x;", indexOf(&TForm1::TxBpf_SSB_Combo), "4", {notInteger("x"), received(QString())}},
             });
}

// The FT-991A shifts the equaliser by two: 119 is EQ1 frequency and 121 is EQ1 width. The FT-991's
// tuner item 143 does nothing here.
TEST_F(MenuReplies, Ft991ANumbersFromTheFt991) {
    const QStringList empty{received(QString())};
    run(670, {
                 {"EX1194;", indexOf(&TForm1::Eq1FreqCombo), "4", empty},
                 {"EX1215;", indexOf(&TForm1::Eq1BwCombo), "4", empty},  // the FT-991's EQ1 frequency
                 {"EX13601;", indexOf(&TForm1::P_Eq3BwCombo), "0", empty},
                 {"EX112-05;", positionOf(&TForm1::ContourLevel), "-5", empty},
                 {"EX11307;", positionOf(&TForm1::ContourWidth), "7", empty},
                 {"EX1413;", tuner(), "3 hidden", {received("Tuner Select Status: 3 - ATAS")}},
                 {"EX1431;", tuner(), "3 hidden", empty},  // the FT-991's tuner item
                 {"EX1102;", indexOf(&TForm1::TxBpf_SSB_Combo), "2", empty},
                 {"EX073007;", positionOf(&TForm1::DataOutSlider), "7", empty},
                 {"EX03630;", timeOut(), "30/30", empty},
                 {"EX0120;", indexOf(&TForm1::KyrTypeCombo), "0", empty},
             });
}

// The FT-891 logs every reply as the four-digit key and the raw value. That includes "15xx", whose
// warning comes first, and an empty value.
TEST_F(MenuReplies, Ft891) {
    // This builds the one expected line, in which the value is logged exactly as received, sign
    // and leading zeros included.
    const auto logged = [](const char* menu, const char* value) {
        return QStringList{received(QStringLiteral("asMenu: %1 | Result: %2").arg(QLatin1String(menu), QLatin1String(value)))};
    };
    // The keyer-type reply with no value keeps index 2 from the case before it. The contour reply
    // with a bad value logs only the failure line.
    run(650, {
                 {"EX15013;", indexOf(&TForm1::Eq1FreqCombo), "3", logged("1501", "3")},
                 {"EX1502-05;", indexOf(&TForm1::Eq1LvlCombo), "15", logged("1502", "-05")},
                 {"EX1502+11;", indexOf(&TForm1::Eq1LvlCombo), "-1", logged("1502", "+11")},
                 {"EX151810;", indexOf(&TForm1::P_Eq3BwCombo), "9", logged("1518", "10")},
                 {"EX15xx3;", indexOf(&TForm1::Eq1FreqCombo), "3", {notInteger("xx"), logged("15xx", "3")[0]}},
                 {"EX16013;", indexOf(&TForm1::Eq1LvlCombo), "-1", logged("1601", "3")},  // meter set-up reply
                 {"EX05121;", atas(), "ATAS Status: Enabled", logged("0512", "1")},
                 {"EX05120;", atas(), "hidden", logged("0512", "0")},
                 {"EX16152;", tuner(), "2 hidden", logged("1615", "2")},
                 {"EX16153;", tuner(), "3 shown", logged("1615", "3")},
                 {"EX0811050;", positionOf(&TForm1::DataOutSlider), "50", logged("0811", "050")},
                 {"EX04012;", indexOf(&TForm1::KyrTypeCombo), "2", logged("0401", "2")},
                 {"EX0401;", indexOf(&TForm1::KyrTypeCombo), "2", logged("0401", "")},
                 {"EX04021;", textOf(&TForm1::KyrPolarityButton), "KYR REV", logged("0402", "1")},
                 {"EX04020;", textOf(&TForm1::KyrPolarityButton), "KYR NORM", logged("0402", "0")},
                 {"EX051405;", timeOut(), "5/5", logged("0514", "05")},
                 {"EX11093;", indexOf(&TForm1::TxBpf_SSB_Combo), "3", logged("1109", "3")},
                 {"EX1202-20;", positionOf(&TForm1::ContourLevel), "-20", logged("1202", "-20")},
                 {"EX120311;", positionOf(&TForm1::ContourWidth), "11", logged("1203", "11")},
                 {"EX1202-x;", positionOf(&TForm1::ContourLevel), "-20", {kFailed}},
             });
}

// On the FT-DX10 a bad value in an otherwise valid path still logs the path. A bad item number, as
// in "0303xx1", logs only the failure line.
TEST_F(MenuReplies, FtDx10) {
    run(761, {
                 {"EX0101123;", indexOf(&TForm1::TxBpf_SSB_Combo), "3", {menuPath("01", "01", "12", "3")}},
                 {"EX0102122;", indexOf(&TForm1::TxBpf_AM_Combo), "2", {menuPath("01", "02", "12", "2")}},
                 {"EX0104141;", indexOf(&TForm1::TxBpf_DataPkt_Combo), "1", {menuPath("01", "04", "14", "1")}},
                 {"EX010413075;", positionOf(&TForm1::DataOutSlider), "75", {menuPath("01", "04", "13", "075")}},
                 {"EX010413xx;", positionOf(&TForm1::DataOutSlider), "75",
                  {notInteger("xx"), menuPath("01", "04", "13", "xx")}},
                 {"EX0202014;", indexOf(&TForm1::KyrTypeCombo), "4", {menuPath("02", "02", "01", "4")}},
                 {"EX0202021;", textOf(&TForm1::KyrPolarityButton), "KYR REV", {menuPath("02", "02", "02", "1")}},
                 {"EX0202022;", textOf(&TForm1::KyrPolarityButton), "KYR REV", {menuPath("02", "02", "02", "2")}},
                 {"EX0301052;", tuner(), "2 hidden", {menuPath("03", "01", "05", "2")}},
                 {"EX030105x;", tuner(), "-1 shown", {notInteger("x"), menuPath("03", "01", "05", "x")}},
                 {"EX03011605;", timeOut(), "5/5", {menuPath("03", "01", "16", "05")}},
                 {"EX030202-12;", positionOf(&TForm1::ContourLevel), "-12", {menuPath("03", "02", "02", "-12")}},
                 {"EX03020304;", positionOf(&TForm1::ContourWidth), "4", {menuPath("03", "02", "03", "04")}},
                 {"EX0303012;", indexOf(&TForm1::AmcRelTimeCkBox), "2", {menuPath("03", "03", "01", "2")}},
                 {"EX0303195;", indexOf(&TForm1::P_Eq3BwCombo), "4", {menuPath("03", "03", "19", "5")}},
                 {"EX0303xx1;", indexOf(&TForm1::P_Eq3BwCombo), "4", {kFailed}},  // the item number is strict
                 {"EX0303050;", indexOf(&TForm1::Eq2FreqCombo), "0", {menuPath("03", "03", "05", "0")}},
                 {"EX030120x;", indexOf(&TForm1::Eq2FreqCombo), "0", {menuPath("03", "01", "20", "x")}},
             });
}

// Here a bad tuner value keeps the choice and the keys, while the FT-DX10 and FT-991 move to -1. A
// bad equaliser item logs only the warning, not the failure line.
TEST_F(MenuReplies, Ft710) {
    run(800, {
                 {"EX0101131;", indexOf(&TForm1::TxBpf_SSB_Combo), "1", {menuPath("01", "01", "13", "1")}},
                 {"EX0102134;", indexOf(&TForm1::TxBpf_AM_Combo), "4", {menuPath("01", "02", "13", "4")}},
                 {"EX0104132;", indexOf(&TForm1::TxBpf_DataPkt_Combo), "2", {menuPath("01", "04", "13", "2")}},
                 {"EX010411020;", positionOf(&TForm1::DataOutSlider), "20", {menuPath("01", "04", "11", "020")}},
                 {"EX0202021;", textOf(&TForm1::KyrPolarityButton), "KYR REV", {menuPath("02", "02", "02", "1")}},
                 {"EX0202020;", textOf(&TForm1::KyrPolarityButton), "KYR NORM", {menuPath("02", "02", "02", "0")}},
                 {"EX0202015;", indexOf(&TForm1::KyrTypeCombo), "5", {menuPath("02", "02", "01", "5")}},
                 {"EX0301043;", tuner(), "3 hidden", {menuPath("03", "01", "04", "3")}},
                 // An invalid tuner value keeps the choice and the keys.
                 {"EX030104x;", tuner(), "3 hidden", {notInteger("x"), menuPath("03", "01", "04", "x")}},
                 {"EX0301051;", tuner(), "3 hidden", {menuPath("03", "01", "05", "1")}},  // the FT-DX10's item
                 {"EX03011510;", timeOut(), "10/10", {menuPath("03", "01", "15", "10")}},
                 {"EX030205+10;", positionOf(&TForm1::ContourLevel), "10", {menuPath("03", "02", "05", "+10")}},
                 {"EX03020602;", positionOf(&TForm1::ContourWidth), "2", {menuPath("03", "02", "06", "02")}},
                 {"EX0303010;", indexOf(&TForm1::AmcRelTimeCkBox), "0", {menuPath("03", "03", "01", "0")}},
                 {"EX030303-20;", indexOf(&TForm1::Eq1LvlCombo), "0", {menuPath("03", "03", "03", "-20")}},
                 // Either number invalid: nothing changes and no line but the field warning.
                 {"EX0303xx1;", indexOf(&TForm1::Eq1LvlCombo), "0", {notInteger("xx")}},
                 {"EX030303x;", indexOf(&TForm1::Eq1LvlCombo), "0", {notInteger("x")}},
             });
}

// With no map for the model, a reply adds nothing to the log apart from its own echo and leaves
// the contour level at its designed -14.
TEST_F(MenuReplies, NoModelNoMenuReplies) {
    for (int id : {0, 1234}) {
        RadioModelId = id;
        // RadioModelId is set directly instead of through identify, so no model set-up runs before
        // the reply.
        EXPECT_EQ(feed("EX069-10;"), QStringList()) << id;
        EXPECT_EQ(form->ContourLevel->value(), -14) << id;  // as designed
    }
}

// Each combo is first set to 1, so a result of -1 shows that an out-of-range value clears the
// selection instead of leaving it.
TEST_F(MenuReplies, EqualiserIndexFromItemAndValue) {
    struct Case {
        int item, value;
        QComboBox* TForm1::*box;
        int index;
    };
    const int invalid = InvalidIntField;
    const Case cases[] = {
        {1, 2, &TForm1::AmcRelTimeCkBox, 2},   {1, 3, &TForm1::AmcRelTimeCkBox, -1},
        {2, 7, &TForm1::Eq1FreqCombo, 7},      {2, 8, &TForm1::Eq1FreqCombo, -1},
        {5, 9, &TForm1::Eq2FreqCombo, 9},      {8, 18, &TForm1::Eq3FreqCombo, 18},
        {8, 19, &TForm1::Eq3FreqCombo, -1},    {3, -20, &TForm1::Eq1LvlCombo, 0},
        {3, 10, &TForm1::Eq1LvlCombo, 30},     {3, 11, &TForm1::Eq1LvlCombo, -1},
        {3, -21, &TForm1::Eq1LvlCombo, -1},    {12, 0, &TForm1::P_Eq1LvlCombo, 20},
        {4, 1, &TForm1::Eq1BwCombo, 0},        {4, 10, &TForm1::Eq1BwCombo, 9},
        {4, 0, &TForm1::Eq1BwCombo, -1},       {16, 11, &TForm1::P_Eq2BwCombo, -1},
        {6, invalid, &TForm1::Eq2LvlCombo, -1}, {18, std::numeric_limits<int>::max(), &TForm1::P_Eq3LvlCombo, -1},
        {19, std::numeric_limits<int>::min(), &TForm1::P_Eq3BwCombo, -1},
    };
    for (const Case& c : cases) {
        (form.get()->*c.box)->setCurrentIndex(1);
        // This reproduces micEqSelection's mapping on the form. Level value 11 would give index 31
        // in a 31-entry list, and width 0 would give -1; both select nothing.
        form->SetMicEqItem(c.item, c.value);
        EXPECT_EQ((form.get()->*c.box)->currentIndex(), c.index) << c.item << " " << c.value;
    }
    // Item numbers outside 1..19 select nothing anywhere.
    form->Eq1FreqCombo->setCurrentIndex(1);
    form->AmcRelTimeCkBox->setCurrentIndex(1);
    form->P_Eq3BwCombo->setCurrentIndex(1);
    // Item numbers outside 1 to 19 leave every combo, including the AMC and processor EQ3 width
    // combos, at index 1.
    for (int item : {0, 20, -9999}) form->SetMicEqItem(item, 1);
    EXPECT_EQ(form->Eq1FreqCombo->currentIndex(), 1);
    EXPECT_EQ(form->AmcRelTimeCkBox->currentIndex(), 1);
    EXPECT_EQ(form->P_Eq3BwCombo->currentIndex(), 1);
}

// The FT-891 is identified so that its time-out item 0514 is the one under test.
TEST_F(MenuReplies, BadTimeOutLeavesEditAndSlider) {
    identify(650);
    // The edit shows "7", not "07", because the slider's handler rewrites it from the position.
    EXPECT_EQ(feed("EX051407;"), QStringList({received("asMenu: 0514 | Result: 07")}));
    // The slider's own handler shows its position once the reply has moved it.
    // The conversion error still reaches the receive path, and no log line of the handler.
    for (const char* reply : {"EX0514q5;", "EX0514;", "EX05147.5;"}) {
        // A letter, an empty value and a fraction all log only the failure line and leave both
        // controls at 7.
        EXPECT_EQ(feed(reply), QStringList({kFailed})) << reply;
        EXPECT_EQ(form->TxTotEdit->text(), "7") << reply;
        EXPECT_EQ(form->TxTotSlider->value(), 7) << reply;
    }
    // Called directly, the conversion error propagates to the caller and the edit keeps its text.
    EXPECT_THROW(form->ShowTxTimeOut(QStringLiteral("1a")), ConversionError);
    EXPECT_EQ(form->TxTotEdit->text(), "7");
    // A value past the slider's end: the slider stops at its maximum, and its own handler
    // then shows where it stopped.
    form->ShowTxTimeOut(QStringLiteral("45"));
    // 45 is past the maximum of 30, so the slider clamps, and the edit then reports the clamped
    // position.
    EXPECT_EQ(form->TxTotEdit->text(), "30");
    EXPECT_EQ(form->TxTotSlider->value(), 30);
}

// On the FT-891 several items light the sideband keys. Cases run in order, so whether AUTO joins
// depends on which key the previous case lit. A value with no meaning, a non-number or an empty
// value turns all three keys gray.
TEST_F(MenuReplies, Ft891SidebandByColour) {
    identify(650);
    struct Case {
        const char* reply;
        platform::TColor lsb, usb, autoKey;
    };
    // These short names keep the colour table readable: G is lit and g is unlit.
    const auto G = colors::Green, g = colors::Gray;
    const Case cases[] = {
        {"EX07070;", g, G, g},
        {"EX11072;", g, G, G},  // AUTO joins the sideband already lit
        {"EX10111;", G, g, g},
        {"EX08122;", G, g, G},
        {"EX08129;", g, g, g},
        {"EX07071;", G, g, g},
        {"EX0707x;", g, g, g},
        {"EX11070;", g, G, g},
        {"EX1107;", g, g, g},
    };
    for (const Case& c : cases) {
        feed(c.reply);
        EXPECT_EQ(form->SSB_LsbButton->color(), c.lsb) << c.reply;
        EXPECT_EQ(form->SSB_UsbButton->color(), c.usb) << c.reply;
        EXPECT_EQ(form->SSB_AutoButton->color(), c.autoKey) << c.reply;
    }
}

TEST_F(MenuReplies, TuneKeysHiddenOnlyForTheModelsAtasEntry) {
    struct Case {
        int model, index;
        bool hidden;
    };
    const Case cases[] = {
        {570, 3, true},  {570, 2, false}, {670, 3, true},  {670, 0, false}, {650, 2, true},  {650, 3, false},
        {761, 2, true},  {761, 1, false}, {800, 3, true},  {800, 2, false}, {310, 2, false}, {462, 2, false},
        {650, -1, false},
    };
    // Both keys are hidden before the update, so a false expectation proves the update shows them
    // again. The FT-950, the FT-DX3000 and index -1 never hide the keys.
    for (const Case& c : cases) {
        identify(c.model);
        form->TnrSelComboBox->setCurrentIndex(c.index);
        form->TuneButton->setVisible(false);
        form->TnrButton->setVisible(false);
        form->UpdateTuneButtonsForTuner();
        EXPECT_EQ(form->TuneButton->isHidden(), c.hidden) << c.model << " " << c.index;
        EXPECT_EQ(form->TnrButton->isHidden(), c.hidden) << c.model << " " << c.index;
    }
}

TEST_F(MenuReplies, KeyerPolarityOnlyFromZeroOrOne) {
    // Any value other than "0" or an empty one is read as reverse, so "2" and "01" count. The
    // final "1" proves the caption switches back after a normal value.
    const std::pair<const char*, const char*> cases[] = {
        {"1", "KYR REV"}, {"2", "KYR REV"}, {"01", "KYR REV"}, {"0", "KYR NORM"}, {"", "KYR NORM"}, {"1", "KYR REV"}};
    for (const auto& [value, caption] : cases) {
        form->ShowKeyerPolarity(QString::fromLatin1(value));
        EXPECT_EQ(form->KyrPolarityButton->text(), caption) << value;
    }
}

// These are the designed defaults before any model is identified. The combo counts must match the
// list builders tested above.
TEST_F(MenuReplies, ControlsAsDesigned) {
    EXPECT_EQ(form->KyrPolarityButton->text(), "KYR NORM");
    EXPECT_EQ(form->KyrTypeCombo->currentText(), "3 - ELEKEY-B");
    EXPECT_EQ(form->KyrTypeCombo->count(), 6);
    EXPECT_EQ(form->AmcRelTimeCkBox->currentText(), "MID");
    // The band-pass combos start unselected and show their placeholder, which is why a band-pass
    // reply with a bad value leaves -1 or the earlier index.
    for (QComboBox* c : {form->TxBpf_SSB_Combo, form->TxBpf_AM_Combo, form->TxBpf_DataPkt_Combo}) {
        EXPECT_EQ(c->count(), 5);
        EXPECT_EQ(c->currentIndex(), -1);
        EXPECT_EQ(c->placeholderText(), "<TX BF>");
    }
    EXPECT_EQ(form->TxTotSlider->minimum(), 0);
    EXPECT_EQ(form->TxTotSlider->maximum(), 30);
    EXPECT_EQ(form->DataOutSlider->maximum(), 100);
    const std::pair<QComboBox* TForm1::*, int> counts[] = {
        {&TForm1::Eq1FreqCombo, 8},  {&TForm1::P_Eq1FreqCombo, 8}, {&TForm1::Eq2FreqCombo, 10},
        {&TForm1::P_Eq2FreqCombo, 10}, {&TForm1::Eq3FreqCombo, 19}, {&TForm1::P_Eq3FreqCombo, 19},
        {&TForm1::Eq2LvlCombo, 31},  {&TForm1::P_Eq3LvlCombo, 31}, {&TForm1::Eq3BwCombo, 10},
        {&TForm1::P_Eq1BwCombo, 10},
    };
    // Every equaliser combo must sit inside the mic settings group, so hiding the group hides them
    // all.
    for (const auto& [box, count] : counts) {
        EXPECT_EQ((form.get()->*box)->count(), count);
        EXPECT_TRUE(form->MicSettingsGroupBox->isAncestorOf(form.get()->*box));
    }
    // The FT-950 hides the whole group: its band-pass choices go with it.
    for (QComboBox* c : {form->TxBpf_SSB_Combo, form->TxBpf_AM_Combo, form->TxBpf_DataPkt_Combo, form->AmcRelTimeCkBox})
        EXPECT_TRUE(form->MicSettingsGroupBox->isAncestorOf(c));
}

// Unit tests of the simulated radio's CAT behaviour, model by model.

#include "sim_radio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace simradio {
namespace {

// What each radio answers, written out from the reference manuals rather than
// derived from the model table, so a wrong table entry shows up here.
struct Expected {
    int id;
    const char* idReply;
    int frequencyDigits;
    const char* menuItem;    // a menu item clients read when they open the port
    const char* memoryRead;  // read of memory channel 1
    std::size_t meterAnswerLength;
    bool hasC4fm;
    bool md1IsVfoB;
};

const Expected kModels[] = {
    {310, "ID0310;", 8, "EX027", "MR001;", 7, false, false},
    {462, "ID0462;", 8, "EX039", "MR001;", 7, false, false},
    {570, "ID0570;", 9, "EX032", "MR001;", 7, true, false},
    {650, "ID0650;", 9, "EX0507", "MR001;", 7, false, false},
    {670, "ID0670;", 9, "EX032", "MR001;", 7, true, false},
    {761, "ID0761;", 9, "EX030102", "MR00001;", 10, false, true},
    {800, "ID0800;", 9, "EX030102", "MR00001;", 10, false, true},
};

void PrintTo(const Expected& e, std::ostream* os) { *os << "model " << e.id; }

std::string digits(unsigned long long value, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*llu", width, value);
    return text;
}

const ModelInfo& model(int id)
{
    const ModelInfo* found = findModel(id);
    if (found == nullptr)
        throw std::runtime_error("no model " + std::to_string(id));
    return *found;
}

class PerModel : public ::testing::TestWithParam<Expected> {
protected:
    PerModel() : radio(model(GetParam().id)) {}

    std::string freq(unsigned long long hz) const { return digits(hz, GetParam().frequencyDigits); }

    SimRadio radio;
};

TEST_P(PerModel, IdentifiesItself)
{
    EXPECT_EQ(radio.feed("ID;"), GetParam().idReply);
}

TEST_P(PerModel, FrequenciesUseTheModelsWidth)
{
    EXPECT_EQ(radio.feed("FA;"), "FA" + freq(14'074'000) + ";");
    EXPECT_EQ(radio.feed("FA" + freq(7'030'000) + ";"), "");  // a set is not answered
    EXPECT_EQ(radio.feed("FA;"), "FA" + freq(7'030'000) + ";");
    EXPECT_EQ(radio.feed("FB" + freq(3'573'000) + ";FB;"), "FB" + freq(3'573'000) + ";");

    // One digit too many or too few is refused and changes nothing.
    EXPECT_EQ(radio.feed("FA0" + freq(14'000'000) + ";"), "?;");
    EXPECT_EQ(radio.feed("FA" + freq(14'000'000).substr(1) + ";"), "?;");
    EXPECT_EQ(radio.feed("FA;"), "FA" + freq(7'030'000) + ";");
}

TEST_P(PerModel, InformationAnswersFollowTheReferenceLayout)
{
    radio.feed("FA" + freq(7'030'000) + ";MD03;");
    // channel, frequency, clarifier +0000, RX/TX clarifier off, mode, VFO,
    // no tone, 00, simplex
    EXPECT_EQ(radio.feed("IF;"), "IF001" + freq(7'030'000) + "+000000300000;");
    EXPECT_EQ(radio.feed("OI;"), "OI001" + freq(7'074'000) + "+000000200000;");
    EXPECT_EQ(radio.feed("IF;").size(), 19u + static_cast<std::size_t>(GetParam().frequencyDigits));
}

TEST_P(PerModel, AnswersEveryQueryOfTheStartupSweepAndThePoll)
{
    std::vector<std::string> queries = {
        "AC;",  "AG0;", "BI;",  "BP00;", "CO00;", "FA;",  "FB;",  "FN;",  "FS;",  "GT0;",
        "ID;",  "IS0;", "KM1;", "KM2;",  "KM3;",  "KM4;", "KM5;", "KP;",  "KR;",  "KS;",
        "LK;",  "MD0;", "MG;",  "ML0;",  "ML1;",  "NA0;", "NB0;", "NL0;", "NR0;", "PC;",
        "PL;",  "PR0;", "PR1;", "PS;",   "PA0;",  "RA0;", "RG0;", "RL0;", "SH0;", "SQ0;",
        "ST;",  "TX;",  "VX;",  "RM8;",  "RM3;",  "RM4;", "RM5;", "RM6;", "RM7;", "IF;",
        "OI;",  "RM1;", "DA;",  "VS;",   "FT;",   "SM0;", "AI;",
    };
    queries.emplace_back(GetParam().memoryRead);
    std::string memoryTag = GetParam().memoryRead;
    memoryTag[1] = 'T';
    queries.push_back(memoryTag);

    for (const std::string& query : queries) {
        SCOPED_TRACE(query);
        const std::string stem = query.substr(0, query.size() - 1);
        const std::string answer = radio.feed(query);
        EXPECT_EQ(answer.rfind(stem, 0), 0u) << answer;
        EXPECT_GT(answer.size(), query.size()) << answer;
        EXPECT_EQ(answer.find(';'), answer.size() - 1) << answer;
    }
    EXPECT_EQ(radio.feed("AI1;"), "");  // the sweep's AI1 is a set
}

TEST_P(PerModel, MenuItemsUseTheModelsNumberWidth)
{
    const std::string item = GetParam().menuItem;
    const std::string answer = radio.feed(item + ";");
    ASSERT_EQ(answer.size(), item.size() + 2) << answer;  // one-digit value
    EXPECT_EQ(answer.rfind(item, 0), 0u) << answer;

    const char other = answer[item.size()] == '0' ? '1' : '0';
    EXPECT_EQ(radio.feed(item + other + ";"), "");
    EXPECT_EQ(radio.feed(item + ";"), item + other + ";");

    EXPECT_EQ(radio.feed(item + "12;"), "?;");                         // value of the wrong width
    EXPECT_EQ(radio.feed(item.substr(0, item.size() - 1) + ";"), "?;");  // item number too short
    EXPECT_EQ(radio.feed("EX" + std::string(item.size() - 2, '9') + ";"), "?;");  // no such item
}

TEST_P(PerModel, MetersReadZeroInReceiveAndMoveInTransmit)
{
    const std::string receive = radio.feed("RM5;");
    EXPECT_EQ(receive.size(), GetParam().meterAnswerLength) << receive;
    EXPECT_EQ(receive, "RM5" + std::string(GetParam().meterAnswerLength - 4, '0') + ";");

    radio.feed("TX1;");
    EXPECT_EQ(radio.feed("TX;"), "TX1;");
    const std::string transmit = radio.feed("RM5;");
    EXPECT_EQ(transmit.size(), GetParam().meterAnswerLength);
    EXPECT_NE(transmit, receive);
    EXPECT_EQ(radio.feed("RM1;").substr(0, 6), "RM1000");  // no S-meter while transmitting
}

TEST_P(PerModel, ModesAreTheModelsOwn)
{
    EXPECT_EQ(radio.feed("MD0C;MD0;"), "MD0C;");
    EXPECT_EQ(radio.feed("md03;md0;"), "MD03;");  // letters may come in lower case
    EXPECT_EQ(radio.feed("MD0E;"), GetParam().hasC4fm ? "" : "?;");
    EXPECT_EQ(radio.feed("MD0Z;"), "?;");

    if (GetParam().md1IsVfoB) {
        EXPECT_EQ(radio.feed("MD11;MD1;MD0;"), "MD11;MD03;");
    } else {
        EXPECT_EQ(radio.feed("MD1;"), "?;");
    }
}

TEST_P(PerModel, SwitchedOffItAnswersOnlyPowerQueries)
{
    EXPECT_EQ(radio.feed("PS;"), "PS1;");
    EXPECT_EQ(radio.feed("PS0;"), "");
    EXPECT_EQ(radio.feed("ID;FA;IF;AI1;ZZ;FA" + freq(7'000'000) + ";"), "");
    EXPECT_EQ(radio.turnVfo(1000), "");
    EXPECT_EQ(radio.feed("PS;"), "PS0;");

    EXPECT_EQ(radio.feed("PS1;"), "");
    EXPECT_EQ(radio.feed("ID;"), GetParam().idReply);
    EXPECT_EQ(radio.feed("FA;"), "FA" + freq(14'074'000) + ";");  // nothing changed while off
    EXPECT_EQ(radio.feed("AI;"), "AI0;");
}

TEST_P(PerModel, AutoInformationReportsEveryChange)
{
    EXPECT_EQ(radio.feed("AI;"), "AI0;");
    EXPECT_EQ(radio.feed("FA" + freq(7'074'000) + ";MD01;TX1;TX0;"), "");
    EXPECT_EQ(radio.turnVfo(500), "");

    EXPECT_EQ(radio.feed("AI1;"), "");
    EXPECT_EQ(radio.feed("AI;"), "AI1;");
    EXPECT_EQ(radio.feed("FA" + freq(14'250'000) + ";"), "FA" + freq(14'250'000) + ";");
    EXPECT_EQ(radio.feed("MD03;"), "MD03;");
    EXPECT_EQ(radio.feed("TX1;"), "TX1;");
    EXPECT_EQ(radio.feed("TX0;"), "TX0;");
    EXPECT_EQ(radio.feed("AG0200;"), "AG0200;");
    EXPECT_EQ(radio.turnVfo(-250), "FA" + freq(14'249'750) + ";");
    EXPECT_EQ(radio.feed("FA;"), "FA" + freq(14'249'750) + ";");  // a query is answered once
    EXPECT_EQ(radio.feed("ZZ;"), "?;");

    EXPECT_EQ(radio.feed("AI0;"), "");
    EXPECT_EQ(radio.feed("MD02;"), "");
    EXPECT_EQ(radio.turnVfo(100), "");
    EXPECT_EQ(radio.state().vfoHz[0], 14'249'850u);
}

TEST_P(PerModel, CommandsMaySplitAcrossReads)
{
    const std::string command = "FA" + freq(21'074'000) + ";FA;";
    std::string answer;
    for (const char c : command) {
        answer += radio.feed(std::string(1, c));
        if (c != ';') {
            EXPECT_EQ(answer.find("FA"), std::string::npos);
        }
    }
    EXPECT_EQ(answer, "FA" + freq(21'074'000) + ";");

    EXPECT_EQ(radio.feed("I"), "");
    EXPECT_EQ(radio.feed("D;MD"), GetParam().idReply);
    EXPECT_EQ(radio.feed("0;"), "MD02;");
}

INSTANTIATE_TEST_SUITE_P(AllModels, PerModel, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<Expected>& param) {
                             return "Id" + std::to_string(param.param.id);
                         });

TEST(SimRadio, KnowsExactlyTheSevenModels)
{
    std::vector<int> ids;
    for (const ModelInfo& m : allModels())
        ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<int>{310, 462, 570, 650, 670, 761, 800}));
    EXPECT_EQ(findModel(0), nullptr);
    EXPECT_EQ(findModel(1035), nullptr);
}

TEST(SimRadio, RefusesMalformedCommandsWithoutChangingState)
{
    SimRadio radio(model(670));
    const char* const garbage[] = {
        "ZZ;",           // unknown command
        "12;",           // not a command at all
        "F;",            // half a command name
        "FA1407400;",    // frequency one digit short
        "FA01407400x;",  // not a number
        "FA999999999;",  // beyond the radio's range
        "FA000000100;",  // below it
        "MD;",           // mode needs its selector
        "MD02X;",
        "ID1;",
        "PS2;",
        "AI2;",
        "TX2;",
        "AG020;",        // setting of the wrong width
        "AG0+200;",
        "IS0 +000;",
        "RM9;",
        "RM;",
        "EX;",
        "IF0;",
        "MR1;",
        "MR099;",        // empty memory channel
        "BS99;",
    };
    for (const char* command : garbage) {
        SCOPED_TRACE(command);
        EXPECT_EQ(radio.feed(command), "?;");
    }
    EXPECT_EQ(radio.feed("FA;MD0;AG0;"), "FA014074000;MD02;AG0100;");
}

TEST(SimRadio, IgnoresLineEndsAndBareTerminators)
{
    SimRadio radio(model(570));
    EXPECT_EQ(radio.feed(";\r\nID;\r\n;;"), "ID0570;");
}

TEST(SimRadio, OverlongGarbageIsRefusedAndParsingRecovers)
{
    SimRadio radio(model(570));
    EXPECT_EQ(radio.feed("KM1" + std::string(500, 'X') + ";ID;"), "?;ID0570;");
}

TEST(SimRadio, SettingsKeepWhatWasSet)
{
    struct Case {
        const char* set;
        const char* query;
        const char* answer;
    };
    const Case cases[] = {
        {"AG0123;", "AG0;", "AG0123;"},
        {"IS0-0500;", "IS0;", "IS0-0500;"},
        {"KM1CQ DE TEST K;", "KM1;", "KM1CQ DE TEST K;"},
        {"PC050;", "PC;", "PC050;"},
        {"ML1075;", "ML1;", "ML1075;"},
        {"ML0001;", "ML0;", "ML0001;"},
        {"RT1;XT1;", "IF;", "IF001014074000+000011200000;"},
    };
    SimRadio radio(model(570));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(radio.feed(c.set), "");
        EXPECT_EQ(radio.feed(c.query), c.answer);
    }
}

TEST(SimRadio, NewerRadiosCarryAnExtraDigitInIfShift)
{
    SimRadio older(model(670));
    SimRadio newer(model(761));
    EXPECT_EQ(older.feed("IS0;"), "IS0+0000;");
    EXPECT_EQ(newer.feed("IS0;"), "IS00+0000;");
    EXPECT_EQ(newer.feed("IS0+0000;"), "?;");
}

TEST(SimRadio, VfoSelectionDecidesWhatTheDialAndInformationFollow)
{
    SimRadio radio(model(761));
    radio.feed("VS1;");
    EXPECT_EQ(radio.feed("VS;"), "VS1;");
    radio.turnVfo(1000);
    EXPECT_EQ(radio.feed("FA;FB;"), "FA014074000;FB007075000;");
    EXPECT_EQ(radio.feed("IF;").substr(0, 14), "IF001007075000");
    EXPECT_EQ(radio.feed("OI;").substr(0, 14), "OI001014074000");

    // The dial stops at the ends of the radio's range.
    radio.turnVfo(-1'000'000'000);
    EXPECT_EQ(radio.feed("FB;"), "FB000030000;");
    radio.turnVfo(1'000'000'000);
    EXPECT_EQ(radio.feed("FB;"), "FB075000000;");
}

TEST(SimRadio, VfoCopySwapAndBandSelect)
{
    SimRadio radio(model(650));
    radio.feed("MD03;");
    EXPECT_EQ(radio.feed("AB;FB;"), "FB014074000;");
    radio.feed("FB007030000;SV;");
    EXPECT_EQ(radio.feed("FA;FB;MD0;"), "FA007030000;FB014074000;MD03;");
    EXPECT_EQ(radio.feed("BS07;FA;"), "FA021074000;");
    EXPECT_EQ(radio.feed("BS15;"), "?;");  // 2 m is beyond an HF radio

    SimRadio vhf(model(570));
    EXPECT_EQ(vhf.feed("BS15;FA;"), "FA144174000;");
}

TEST(SimRadio, FollowsTheTxVfoChoice)
{
    SimRadio radio(model(310));
    EXPECT_EQ(radio.feed("FT;"), "FT0;");
    EXPECT_EQ(radio.feed("FT3;FT;"), "FT1;");  // the older radios choose VFO-B with FT3
    EXPECT_EQ(radio.feed("FT0;FT;"), "FT0;");
}

TEST(SimRadio, MemoryChannelsReadBackWithTheirTags)
{
    SimRadio older(model(670));
    EXPECT_EQ(older.feed("MR001;"), "MR001007074000+000000210000;");
    EXPECT_EQ(older.feed("MT002;"), "MT002014074000+000000210000FT8 20M     ;");

    SimRadio newer(model(800));
    EXPECT_EQ(newer.feed("MR00005;"), "MR00005007030000+000000310000;");
    EXPECT_EQ(newer.feed("MR005;"), "?;");
}

TEST(SimRadio, SMeterFollowsTheSignal)
{
    SimRadio radio(model(462));
    radio.setSignalLevel(42);
    EXPECT_EQ(radio.feed("SM0;RM1;"), "SM0042;RM1042;");
    radio.setSignalLevel(999);
    EXPECT_EQ(radio.feed("SM0;"), "SM0255;");
}

}  // namespace
}  // namespace simradio

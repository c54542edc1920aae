#include "links/ext_relay.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// One readable line per step: "<" logged as received, "radio", "client", "RADIO**",
// "unkey", "SYS**".
QStringList render(const QList<RelayStep>& steps) {
    QStringList out;
    for (const RelayStep& s : steps) {
        switch (s.kind) {
        case RelayStep::LogReceived: out << "< " + s.text; break;
        case RelayStep::ToRadio: out << "radio " + s.text; break;
        case RelayStep::ToClient: out << "client " + s.text; break;
        case RelayStep::RadioWarning: out << "RADIO** " + s.text; break;
        case RelayStep::Unkey: out << "unkey"; break;
        case RelayStep::SysWarning: out << "SYS** " + s.text; break;
        }
    }
    return out;
}

QStringList relayChunks(CatRxBuffer& buffer, const QList<QByteArray>& chunks) {
    QStringList out;
    for (const QByteArray& c : chunks) out << render(relayExtBytes(buffer, c));
    return out;
}

}  // namespace

TEST(ExtRelay, CutsAndRelaysTheClientsCommands) {
    struct Case {
        const char* name;
        QList<QByteArray> chunks;
        QStringList expected;
    };
    const Case cases[] = {
        {"two commands in one event, in order", {"FA;FB;"}, {"< FA;", "radio FA;", "< FB;", "radio FB;"}},
        {"a command split over two events", {"F", "A;"}, {"< FA;", "radio FA;"}},
        {"a lone ; is dropped silently", {";"}, {}},
        {"an empty command before a real one", {";FA;"}, {"< FA;", "radio FA;"}},
        {"AI set: the radio keeps auto-information, the client is told off",
         {"AI1;"}, {"< AI1;", "radio AI1;", "client AI0;"}},
        {"AI query", {"AI;"}, {"< AI;", "radio AI1;", "client AI0;"}},
        {"ai in lower case is an AI command too", {"ai0;"}, {"< ai0;", "radio AI1;", "client AI0;"}},
        {"transmit set: warned and forwarded",
         {"TX1;"}, {"< TX1;", "RADIO** EXT COMM - TX Cmd state chg: TX1;", "radio TX1;"}},
        {"transmit set in lower case is warned too",
         {"tx1;"}, {"< tx1;", "RADIO** EXT COMM - TX Cmd state chg: tx1;", "radio tx1;"}},
        {"transmit query: no warning", {"TX;"}, {"< TX;", "radio TX;"}},
        {"refused command unkeys, nothing to the client",
         {"RM1;"}, {"< RM1;", "unkey", "SYS** EXT CAT, unexpected command:  RM1;"}},
        {"menu item outside the admitted prefixes",
         {"EX0301;"}, {"< EX0301;", "unkey", "SYS** EXT CAT, unexpected command:  EX0301;"}},
        {"admitted menu prefix", {"EX0321;"}, {"< EX0321;", "radio EX0321;"}},
        {"? passes", {"?;"}, {"< ?;", "radio ?;"}},
        {"? is no prefix for another command",
         {"?PC100;"}, {"< ?PC100;", "unkey", "SYS** EXT CAT, unexpected command:  ?PC100;"}},
        {"a line end inside a command refuses it whole, shown as hex in the log",
         {"FA\r\nPC100;"},
         {"< FA<0D><0A>PC100;", "unkey", "SYS** EXT CAT, unexpected command:  FA<0D><0A>PC100;"}},
        {"a byte above 0x7E likewise",
         {"FA\xB0;"}, {"< FA<B0>;", "unkey", "SYS** EXT CAT, unexpected command:  FA<B0>;"}},
        {"lower-case commands go as typed", {"fa;"}, {"< fa;", "radio fa;"}},
        {"a fragment waits for its ;", {"FA00707", "4000;TX"}, {"< FA007074000;", "radio FA007074000;"}},
    };
    for (const Case& c : cases) {
        CatRxBuffer buffer;
        EXPECT_EQ(relayChunks(buffer, c.chunks), c.expected) << c.name;
    }
}

TEST(ExtRelay, NoiseWithoutSemicolonIsCappedWithOneWarningPerOverflow) {
    CatRxBuffer buffer;
    const QString warning = "SYS** EXT receive buffer overflow: bytes without \";\" dropped, the last 1024 kept";
    EXPECT_EQ(relayChunks(buffer, {QByteArray(1000, 'x')}), QStringList());
    EXPECT_EQ(relayChunks(buffer, {QByteArray(100, 'y')}), QStringList{warning});
    EXPECT_EQ(relayChunks(buffer, {QByteArray(2000, 'z')}), QStringList()) << "same overflow: warned once";
    EXPECT_EQ(buffer.pending(), QByteArray(1024, 'z')) << "the oldest bytes went";
    // The next ";" ends the noise as one refused command, and the commands behind it pass.
    const QStringList next = relayChunks(buffer, {";FA;"});
    ASSERT_EQ(next.size(), 5);
    EXPECT_EQ(next[1], "unkey");
    EXPECT_EQ(next.mid(3), (QStringList{"< FA;", "radio FA;"}));
    // A new overflow after that is reported again.
    EXPECT_EQ(relayChunks(buffer, {QByteArray(1025, 'x')}), QStringList{warning});
}

TEST(ExtRelay, CompleteCommandsArrivingWithNoiseAreCutBeforeTheCapTrims) {
    CatRxBuffer buffer;
    // Many whole commands and an over-long tail in one event: only the tail is trimmed.
    QByteArray bytes;
    for (int i = 0; i < 300; ++i) bytes += "FA;";
    bytes += QByteArray(1500, 'x');
    const CatRxBuffer::Cut cut = buffer.take(bytes);
    EXPECT_EQ(cut.messages.size(), 300);
    EXPECT_TRUE(cut.overflowed);
    EXPECT_EQ(buffer.pending(), QByteArray(1024, 'x'));
    buffer.clear();
    EXPECT_TRUE(buffer.pending().isEmpty());
    EXPECT_TRUE(buffer.take(QByteArray(1025, 'x')).overflowed) << "emptying starts a new overflow count";
}

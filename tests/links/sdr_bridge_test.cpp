/*
 * Tests how the bridge turns received byte chunks into radio commands, log lines and warnings, and
 * how its poll cycle advances. Each bridgeSdrBytes call takes one chunk, a CatRxBuffer that holds
 * bytes until a ";" closes a message, and the bridge object that remembers the last frequency and
 * mode. It returns the resulting steps in order. render flattens those steps into prefixed
 * strings, and bridgeChunks runs several chunks through one buffer and bridge, so split messages
 * and repeat checks carry from chunk to chunk.
 */
#include "links/sdr_bridge.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// One readable line per step: "radio", "<" logged as received, "SYS**", "bare".
QStringList render(const QList<SdrStep>& steps) {
    QStringList out;
    for (const SdrStep& s : steps) {
        // The switch has no default, so a step kind outside these four renders as no line and
        // shows up as a missing entry in an expected list.
        switch (s.kind) {
        case SdrStep::ToRadio: out << "radio " + s.text; break;
        case SdrStep::LogReceived: out << "< " + s.text; break;
        case SdrStep::SysWarning: out << "SYS** " + s.text; break;
        case SdrStep::BareLogLine: out << "bare " + s.text; break;
        }
    }
    return out;
}

// Every chunk through one buffer and one bridge; only what went to the radio, the bare
// lines and the warnings (each message's received line is checked separately).
QStringList bridgeChunks(SDRuno& bridge, CatRxBuffer& buffer, const QList<QByteArray>& chunks, int model = 670) {
    QStringList out;
    // Each call gets the same buffer and bridge. That is what lets "FA000140" wait until "74000;"
    // completes it, and what lets a frequency in a later chunk count as a repeat. The "< " lines
    // are dropped because every message yields one.
    for (const QByteArray& c : chunks)
        for (const QString& line : render(bridgeSdrBytes(buffer, bridge, c, model)))
            if (!line.startsWith("< ")) out << line;
    return out;
}

}  // namespace

TEST(SdrBridge, TranslatesTheSdrProgramsMessagesForTheRadio) {
    struct Case {
        const char* name;
        QList<QByteArray> chunks;
        QStringList expected;
        int model = 670;
    };
    // Invalid messages are reported with this prefix followed by the message text; the double
    // blank is part of the expected text.
    const QString bad = "SYS** SDR CAT, invalid message:  ";
    // The program's frequencies have 11 digits and the radio's have 9, so FA00014074000; goes out
    // as FA014074000; with two leading zeros dropped. FA01296000000; needs ten significant digits,
    // so nothing is sent. Modes 1 to 5 go out padded (MD2; as MD02;), and 0 and 6 to 9 are
    // dropped. A dropped mode is still remembered, which is why the last MD2; after MD7; is sent
    // again.
    const Case cases[] = {
        {"a frequency is sent once", {"FA00014074000;", "FA00014074000;"}, {"radio FA014074000;"}},
        {"a new frequency is sent", {"FA00014074000;FA00007074000;"}, {"radio FA014074000;", "radio FA007074000;"}},
        {"9 digits are not the SDR program's form", {"FA014074000;"}, {}},
        {"a frequency must be digits", {"FA000140740x0;", "FA 0014074000;"}, {}},
        {"beyond the radio's 9 digits", {"FA01296000000;"}, {}},
        {"short FA asks VFO A", {"FA1;", "FA;"}, {"radio FA;", "radio FA;"}},
        {"VFO B", {"FB00007100000;", "FB00007100000;"}, {"radio FB007100000;"}},
        {"FB takes only 11 digits", {"FB12345;"}, {}},
        {"short FB asks VFO B", {"FB1;"}, {"radio FB;"}},
        {"mode repeats are dropped", {"MD2;", "MD2;", "MD7;", "MD2;"}, {"radio MD02;", "radio MD02;"}},
        {"every mode both sides share", {"MD1;", "MD2;", "MD3;", "MD4;", "MD5;"},
         {"radio MD01;", "radio MD02;", "radio MD03;", "radio MD04;", "radio MD05;"}},
        {"modes the radio does not share", {"MD0;", "MD6;", "MD8;", "MD9;", "MD5;"}, {"radio MD05;"}},
        {"AI in every form is dropped", {"AI;", "AI0;", "ai1;", "Ai;"}, {}},
        {"transmit passes", {"TX1;"}, {"radio TX1;"}},
        {"FN is ignored", {"FN1;"}, {}},
        {"other messages pass as received", {"ID;", "PS;", "SH0;"}, {"radio ID;", "radio PS;", "radio SH0;"}},
        {"the SDR program announces itself", {"ID020;", "ID021;"}, {"bare Connected to SDRuno."}},
        {"a bad ID is reported and the next message handled",
         {"IDxyz;FA00014074000;"}, {bad + "IDxyz;", "radio FA014074000;"}},
        {"a bad mode is reported once, then a good one passes",
         {"MDx;MDx;MD1;"}, {bad + "MDx;", "radio MD01;"}},
        {"a leading ; is an empty message", {";FA;"}, {"radio FA;"}},
        {"bytes outside printable ASCII drop the message with one warning each",
         {"PC100\n;", "\r\nFA00014074000;", "TX\xB1;", "MD\x02;", "AI\x7F;"},
         {bad + "PC100<0A>;", bad + "<0D><0A>FA00014074000;", bad + "TX<B1>;", bad + "MD<02>;", bad + "AI<7F>;"}},
        {"a dropped frequency is not remembered", {"FA00014074000\r;", "FA00014074000;"}, {bad + "FA00014074000<0D>;",
                                                                                           "radio FA014074000;"}},
        {"a message over two events", {"FA000140", "74000;"}, {"radio FA014074000;"}},
        {"FT-950: 8 digits", {"FA00014074000;", "FB00007100000;"}, {"radio FA14074000;", "radio FB07100000;"}, 310},
        {"FT DX-3000: 8 digits", {"FA00014074000;"}, {"radio FA14074000;"}, 462},
        {"8-digit models: what does not fit is not sent", {"FA00144174000;"}, {}, 462},
    };
    // A fresh bridge and buffer per case keep one case's remembered frequency or mode from turning
    // the next case's first message into a dropped repeat.
    for (const Case& c : cases) {
        SDRuno bridge;
        CatRxBuffer buffer;
        EXPECT_EQ(bridgeChunks(bridge, buffer, c.chunks, c.model), c.expected) << c.name;
    }
}

TEST(SdrBridge, EachMessageIsLoggedAfterTheRadioLinesItCaused) {
    SDRuno bridge;
    CatRxBuffer buffer;
    // One chunk of three messages shows the order per message: its radio lines and warning first,
    // then its "< " received line. AI0; adds only the received line.
    EXPECT_EQ(render(bridgeSdrBytes(buffer, bridge, "FA00014074000;MDx;AI0;", 670)),
              (QStringList{"radio FA014074000;", "< FA00014074000;", "SYS** SDR CAT, invalid message:  MDx;",
                           "< MDx;", "< AI0;"}));
    // The frequency is stored in the radio's 9-digit form. The mode is stored even when invalid,
    // which is why a second MDx; right after the first is dropped as a repeat instead of warned
    // about again.
    EXPECT_EQ(bridge.SdrLastFa, "FA014074000;");
    EXPECT_EQ(bridge.SdrLastMode, "x");
    // Bytes that would break the log line are shown as hex there too.
    EXPECT_EQ(render(bridgeSdrBytes(buffer, bridge, "TX\r\n1;", 670)),
              (QStringList{"SYS** SDR CAT, invalid message:  TX<0D><0A>1;", "< TX<0D><0A>1;"}));
}

TEST(SdrBridge, NoiseIsCappedWithOneWarning) {
    SDRuno bridge;
    CatRxBuffer buffer;
    // 1500 bytes without a ";" overflow the buffer, which keeps the last 1024 and warns once. The
    // next 10 bytes overflow again without a second warning, and 1024 bytes stay pending.
    const QStringList warned = bridgeChunks(bridge, buffer, {QByteArray(1500, '0'), QByteArray(10, '0')});
    EXPECT_EQ(warned, QStringList{"SYS** SDR receive buffer overflow: bytes without \";\" dropped, the last 1024 kept"});
    EXPECT_EQ(buffer.pending().size(), 1024);
}

TEST(SdrBridge, PollAsksModeThenFrequencyThenRests) {
    int step = 0;
    QStringList texts;
    // Seven calls cover two cycles and one more step: step 0 asks for the mode, step 1 for the
    // frequency, step 2 rests with an empty text, then the counter wraps to 0.
    for (int i = 0; i < 7; ++i) texts << nextSdrPoll(step);
    EXPECT_EQ(texts, (QStringList{"MD;", "FA;", "", "MD;", "FA;", "", "MD;"}));
    step = 7;  // any other value rests and starts over
    EXPECT_EQ(nextSdrPoll(step), "");
    EXPECT_EQ(step, 0);
}

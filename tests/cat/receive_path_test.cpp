/*
 * Tests how replies from the radio are routed and handled. The ReplyRoutes table and routeReply
 * pick a handler for each two-letter prefix and model. The ReceivePath fixture feeds bytes through
 * a scripted port, so the form cuts them at each ';', logs them and dispatches them. Its
 * ReplyHandlerProbe records label and data in calls instead of running the handler, and it can
 * throw to test recovery. Further fixtures check ParseIntField, a pty round trip with an external
 * client port, and every route under every model against extreme field values, with the receive
 * buffer held to at most 4096 bytes.
 */
#include "app/globals.h"
#include "cat/reply_routes.h"
#include "radio/radio_state.h"
#include "support/form_fixture.h"
#include "support/pty.h"
#include "support/scripted_port.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <stdexcept>

using namespace std::chrono_literals;
using testsupport::FormTest;

using F = TForm1;

// Short labels for the handlers these tests expect, so a failure reads plainly.
QString label(ReplyHandler h) {
    const std::pair<ReplyHandler, const char*> names[] = {
        {&F::HandleAgReply, "AG"},        {&F::HandleFaReply, "FA"},
        {&F::HandleFbReply, "FB"},        {&F::HandlePsReply, "PS"},
        {&F::HandleIdReply, "ID"},        {&F::HandleIfReply, "IF"},
        {&F::HandleRmReply, "RM"},        {&F::HandleCoReplyShort, "CO-short"},
        {&F::HandleCoReplyLong, "CO-long"}, {&F::HandleExReply_FT991, "EX-991"},
        {&F::HandleMemoryChannelReply, "MemoryChannel"}, {&F::HandleUnknownReply, "Unknown"},
    };
    for (const auto& [handler, name] : names)
        if (handler == h) return name;
    return QStringLiteral("other");
}

TEST(ReplyRoutes, TableOrderAndPerModelBranches) {
    // The size and the first, 31st and last prefixes pin the row order. The nested loop then
    // checks that each prefix appears once.
    ASSERT_EQ(ReplyRoutes.size(), 51u);
    EXPECT_EQ(ReplyRoutes.front().prefix, "AG");
    EXPECT_EQ(ReplyRoutes[30].prefix, "MR");
    EXPECT_EQ(ReplyRoutes.back().prefix, "VX");
    for (size_t i = 0; i < ReplyRoutes.size(); ++i)
        for (size_t j = i + 1; j < ReplyRoutes.size(); ++j) EXPECT_NE(ReplyRoutes[i].prefix, ReplyRoutes[j].prefix);
    // Only the VFO replies lose their last character, whichever handler a row names.
    for (const ReplyRoute& r : ReplyRoutes)
        EXPECT_EQ(r.dropLastChar, r.prefix == "FA" || r.prefix == "FB") << r.prefix;

    struct Case {
        const char* reply;
        int model;
        ReplyHandler handler;
        bool dropLast = false, groupOff = false;
    };
    // The CO rows show length choosing the handler: four data characters go to the short handler,
    // six to the long one, and five to none. EX is routed per model, and models 0 and 999 get no
    // handler. Lowercase or unlisted prefixes go to HandleUnknownReply.
    const Case cases[] = {
        {"AG0123;", 0, &F::HandleAgReply},
        {"FA014074000;", 0, &F::HandleFaReply, true},
        {"FB007074000;", 670, &F::HandleFbReply, true},
        {"CO0001;", 670, &F::HandleCoReplyShort},
        {"CO010010;", 670, &F::HandleCoReplyLong},
        {"CO00010;", 670, nullptr},
        {"EX0321;", 0, nullptr},
        {"EX0321;", 310, &F::HandleExReply_FT950},
        {"EX0321;", 462, &F::HandleExReply_FTdx3000},
        {"EX0321;", 570, &F::HandleExReply_FT991},
        {"EX05071;", 650, &F::HandleExReply_FT891},
        {"EX0321;", 670, &F::HandleExReply_FT991A},
        {"EX0301011;", 761, &F::HandleExReply_FTdx10},
        {"EX0301011;", 800, &F::HandleExReply_FT710},
        {"EX0321;", 999, nullptr},
        {"MR001014074000;", 570, &F::HandleIfReply, false, true},
        {"MR001014074000;", 0, &F::HandleIfReply, false, true},
        {"MR001014074000;", 462, &F::HandleMemoryChannelReply},
        {"MR001014074000;", 800, &F::HandleMemoryChannelReply},
        {"MT001;", 800, &F::HandleMtReply_FT710},
        {"MT001;", 670, &F::HandleMemoryChannelReply},
        {"RI01;", 800, &F::HandleRiReply_FT710},
        {"RI01;", 761, &F::HandleRiReply},
        {"FT1;", 0, &F::HandleSplitReply},
        {"ST1;", 0, &F::HandleSplitReply},
        {"RF01;", 0, &F::Update_RoofFilter},
        {"SH0012;", 0, &F::HandleShReply},
        {"TX0;", 0, &F::HandleTxReply},
        {"FD00;", 0, nullptr},
        {"KY0;", 0, nullptr},
        // The S-meter answer's data ("0nnn;") reads as meter 0.
        {"SM0123;", 0, &F::HandleRmReply},
        {"fa014074000;", 0, &F::HandleUnknownReply},
        {"ZZ12;", 0, &F::HandleUnknownReply},
    };
    for (const Case& c : cases) {
        const ReplyAction a = routeReply(c.reply, c.model);
        // Member pointers are compared with ==, and label turns a mismatch into a readable name.
        EXPECT_TRUE(a.handler == c.handler) << c.reply << " model " << c.model << ": " << label(a.handler).toStdString();
        EXPECT_EQ(a.dropLastChar, c.dropLast) << c.reply;
        EXPECT_EQ(a.thenMemoryGroupOff, c.groupOff) << c.reply;
    }
}

class ReceivePath : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        useScriptedRadioPort();
        createForm();
        form->SerComm->open();
        // Opening the port wakes the power-up watch; on a loaded machine its "PS;" would
        // land among the bytes a test expects.
        form->PwrUpTimer->stop();
        form->CatPollTimer->stop();
        port = radioPort();
        port->written.clear();
        // Record each handler the dispatcher chooses, with the data it gets, instead of
        // running it; a test may swap in a handler of its own.
        form->ReplyHandlerProbe = [this](ReplyHandler h, const QString& data) {
            // Stands in for a handler that fails partway, so a test can check that the rest of the
            // buffer survives.
            if (h == throwing) throw std::runtime_error("bad field");
            calls << label(h) + ":" + data;
        };
        form->DbgYaesuLogCheckBox->setChecked(true);
        clearLog();
    }

    testsupport::ScriptedSerialPort* port = nullptr;
    QStringList calls;
    ReplyHandler throwing = nullptr;  // this handler raises instead of being recorded
};

// The half reply "FB0070" waits in RadioRxBuffer until the next feed completes it. FA and FB lose
// their ';' because their route drops the last character, while PS keeps it in its data.
TEST_F(ReceivePath, RepliesAreCutLoggedAndDispatchedInOrder) {
    port->feed("FA014074000;FB0070");
    EXPECT_EQ(calls, QStringList({"FA:014074000"}));
    port->feed("74000;PS1;");
    EXPECT_EQ(calls, QStringList({"FA:014074000", "FB:007074000", "PS:1;"}));
    EXPECT_EQ(logTexts(), QStringList({"RADIO |FA014074000;", "RADIO |FB007074000;", "RADIO |PS1;"}));
    EXPECT_TRUE(form->RadioRxBuffer.isEmpty());
}

TEST_F(ReceivePath, ShortUnknownAndIgnoredRepliesOnlyClearTheFirstReplyFlag) {
    // Each of these is too short for a prefix, has no handler under model 0, or names no known
    // prefix. All of them clear AwaitingFirstReply, but only the unknown prefixes reach a handler,
    // which gets the prefix alone as data.
    for (const char* reply : {"?;", "CO00010;", "EX0321;", "fa014074000;", "ZZ1;", "FD00;"}) {
        AwaitingFirstReply = true;
        port->feed(reply);
        EXPECT_FALSE(AwaitingFirstReply) << reply;
    }
    EXPECT_EQ(calls, QStringList({"Unknown:fa", "Unknown:ZZ"}));
    calls.clear();
    port->feed("CO0001;CO010010;");
    EXPECT_EQ(calls, QStringList({"CO-short:0001;", "CO-long:010010;"}));
}

TEST_F(ReceivePath, ModelDecidesMenuAndMemoryReplies) {
    RadioModelId = 570;
    form->GrpButton->setText("GROUP ON");
    // Under model 570 an MR reply goes to the IF handler and then turns the memory group off. The
    // test sees this as two commands written and the group button relabelled.
    port->feed("EX0321;MR00101407400000000000200000;");
    EXPECT_EQ(calls, QStringList({"EX-991:0321;", "IF:00101407400000000000200000;"}));
    EXPECT_EQ(port->written, "EX0340;SC0;") << "the memory group off, then the scan stopped";
    EXPECT_EQ(form->GrpButton->text(), "GROUP OFF");
}

TEST_F(ReceivePath, OverlongReplyLosesItsTailAndSemicolon) {
    const QByteArray body(80, '7');
    // The reply is 83 bytes in all. The handler gets 70 of the 80 body characters and no ';'.
    port->feed("IF" + body + ";");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], "IF:" + QString(70, '7'));
}

TEST_F(ReceivePath, HandlerThatThrowsLeavesTheRestForTheNextReceiveEvent) {
    throwing = &F::HandleAgReply;
    // The AG handler throws, so PS1; stays in RadioRxBuffer and a failure is logged. An empty feed
    // is enough to make the next receive event dispatch it.
    port->feed("AG0123;PS1;");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(logTexts(), QStringList({"RADIO |AG0123;", "RADIO |Failed delete char."}));
    EXPECT_EQ(form->RadioRxBuffer, "PS1;");
    port->feed("");
    EXPECT_EQ(calls, QStringList({"PS:1;"}));
}

TEST_F(ReceivePath, EmptyRepliesAreDroppedAndStaleBytesGoAtReopen) {
    port->feed(";;PS1;");
    EXPECT_EQ(calls, QStringList({"PS:1;"}));
    port->feed("FA0140");  // half a reply when the port closes
    form->SerComm->close();
    form->SerComm->open();
    form->CatPollTimer->stop();
    calls.clear();
    // Only the ID reply is dispatched, so the half FA reply left at the close did not join it.
    port->feed("ID0670;");
    EXPECT_EQ(calls, QStringList({"ID:0670;"}));
}

TEST_F(ReceivePath, NoiseWithoutSemicolonIsCappedAndThePathRecovers) {
    form->DbgYaesuLogCheckBox->setChecked(false);
    // Ten reads of 1000 bytes with no ';' go past the 4096-byte cap, yet only one overflow line is
    // logged.
    for (int i = 0; i < 10; ++i) port->feed(QByteArray(1000, 'x'));
    EXPECT_LE(form->RadioRxBuffer.size(), 4096);
    EXPECT_EQ(logTexts().filter("overflow").size(), 1);
    // The leading ';' closes off the held noise. After it, PS1; reaches its handler and nothing is
    // left buffered.
    port->feed(";PS1;");
    EXPECT_EQ(calls.last(), "PS:1;");
    EXPECT_TRUE(form->RadioRxBuffer.isEmpty());
}

TEST_F(ReceivePath, OneLongReadLosesNoCompleteReplyAndCapsOnlyTheNoiseBehindThem) {
    // A window thread held for a while finds thousands of replies in one read.
    form->DbgYaesuLogCheckBox->setChecked(false);
    QByteArray burst;
    QStringList expected;
    for (int i = 0; i < 3000; ++i) {
        // For i = 42 the reply is FA000000042;, which is 12 bytes. The 3000 replies make a
        // 36000-byte read, far past 4096, made only of complete replies.
        const QByteArray digits = QByteArray::number(i).rightJustified(9, '0');
        burst += "FA" + digits + ";";
        expected << "FA:" + QString::fromLatin1(digits);
    }
    port->feed(burst);
    EXPECT_EQ(calls.size(), 3000);
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(logTexts().filter("overflow").isEmpty());

    calls.clear();
    // Of 5000 'x', the first eight become two PS1; replies, leaving 4992 bytes of noise, and 100
    // 'y' follow.
    port->feed(QByteArray(1250 * 4, 'x').replace(0, 8, "PS1;PS1;") + QByteArray(100, 'y'));
    EXPECT_EQ(calls, QStringList({"PS:1;", "PS:1;"}));
    // 4992 + 100 bytes without ";": the oldest 996 go, the newest 4096 stay.
    EXPECT_EQ(form->RadioRxBuffer.size(), 4096);
    EXPECT_TRUE(form->RadioRxBuffer.endsWith(QByteArray(100, 'y')));
    EXPECT_EQ(logTexts().filter("overflow"),
              QStringList({"SYS |Radio receive buffer overflow: 996 bytes without \";\" dropped"}));
}

TEST_F(ReceivePath, RandomStreamNeverCrashesHangsOrGrows) {
    form->DbgYaesuLogCheckBox->setChecked(false);
    // Records nothing, and throws for IF replies whose data begins with '9', so handler failures
    // are mixed into the stream.
    form->ReplyHandlerProbe = [](ReplyHandler h, const QString& d) {
        if (h == &F::HandleIfReply && d.startsWith('9')) throw std::runtime_error("garbled");
    };
    QRandomGenerator rng(20261212);
    const QByteArray prefixes = "AGPCRGIFOIVSACBIBPCODAEXFAFBFDFNFSFTGTIDISKMKPKRKSKYLKMDMGMLMRMTNANBNLNRPAPLPRPSRARFRIRLRMSHSMSQSTTXVX";
    for (int chunk = 0; chunk < 2000; ++chunk) {
        QByteArray bytes;
        // Kind 0 is up to 63 random bytes. Kind 1 is one byte repeated up to 599 times, with any
        // ';' turned to 'x'. Kinds 2 and 3 are a listed prefix, up to 89 characters from '0' to
        // 'Z' and a closing ';'. That range holds ';', so these bodies can split into several
        // replies.
        const int kind = rng.bounded(4);
        if (kind == 0) {
            for (int i = rng.bounded(64); i > 0; --i) bytes += char(rng.bounded(256));
        } else if (kind == 1) {
            bytes = QByteArray(rng.bounded(600), char(rng.bounded(256)));
            bytes.replace(';', 'x');
        } else {
            // An even index, so the two bytes taken are always one prefix from the list of letter
            // pairs.
            const int p = rng.bounded(int(prefixes.size() / 2)) * 2;
            bytes = prefixes.mid(p, 2);
            for (int i = rng.bounded(90); i > 0; --i) bytes += char('0' + rng.bounded(43));
            bytes += ';';
        }
        RadioModelId = QList<int>({0, 310, 462, 570, 650, 670, 761, 800})[rng.bounded(8)];
        port->feed(bytes);
        ASSERT_LE(form->RadioRxBuffer.size(), 4096);
    }
}

// The receive loop runs the message loop between replies, so the window's close can run in
// the middle of a burst: the replies still buffered then go with the port, none reaches its
// handler behind the close's "TX0;".
TEST_F(ReceivePath, ACloseThatRunsInsideABurstEndsTheDispatchAtItsUnkey) {
    TransmitActive = true;  // the close then sends "TX0;" before the port goes
    QStringList afterTheClose;
    form->ReplyHandlerProbe = [&](ReplyHandler h, const QString& data) {
        calls << label(h) + ":" + data;
        if (port->written.contains("TX0;")) afterTheClose << label(h) + ":" + data;
    };
    QByteArray burst;
    for (int i = 0; i < 50; ++i) burst += "FA" + QByteArray::number(14074000 + i).rightJustified(9, '0') + ";";
    // Posted as a close box's click is: it runs at the first turn of the message loop.
    QTimer::singleShot(0, form.get(), [this] { form->FormClose(); });
    // The close posted at time zero runs when the receive loop first turns the message loop,
    // partway through the 50 FA replies.
    port->feed(burst);
    EXPECT_EQ(port->written, "TX0;") << "the close ran once, and nothing was sent behind it";
    EXPECT_TRUE(afterTheClose.isEmpty()) << afterTheClose.join(' ').toStdString();
    EXPECT_LT(calls.size(), 50) << "the close came inside the burst";
}

class ReplyFieldsWindow : public FormTest {};

TEST_F(ReplyFieldsWindow, ParseIntFieldValuesAndWarnings) {
    createForm();
    clearLog();
    // A failure gives -10000 and a logged line. The empty text gives -10000 with no line, and
    // "-10000" parses with no warning. Hex is taken after 0x, $ or x, so $ff is 255 and -$10 is
    // -16. Leading blanks are skipped, an inner blank fails, and 2147483648 is rejected while the
    // smallest int is accepted.
    const std::pair<const char*, int> cases[] = {
        {"", -10000},      {"12;", -10000},     {"+0100", 100},   {"-3", -3},          {"0", 0},
        {"007", 7},        {"-10000", -10000},  {"  42", 42},     {"0x1F", 31},        {"$ff", 255},
        {"x10", 16},       {"-$10", -16},       {"+", -10000},    {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},       {"2147483648", -10000},                {"4 2", -10000},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(form->ParseIntField(text), value) << text;
    EXPECT_EQ(logTexts(), QStringList({"SYS |Not a valid Integer: 12;", "SYS |Not a valid Integer: +",
                                       "SYS |Not a valid Integer: 2147483648", "SYS |Not a valid Integer: 4 2"}));
}

TEST_F(ReplyFieldsWindow, RepliesOverAPtyReachTheirHandlersAndTheExtClient) {
    createForm();
    testsupport::PtyPair radio, ext;
    openQuietRadio(radio);
    form->ExtCatSerPortCombo->setPortText(ext.slavePath());
    form->OpenExtPort();
    QStringList calls;
    form->ReplyHandlerProbe = [&](ReplyHandler h, const QString& d) { calls << label(h) + ":" + d; };
    // Four replies arrive in one write. The handlers see FA, RM and the unknown AI. The external
    // port gets FA, AI0 in place of AI1, and "?;", but not RM.
    radio.write("FA014074000;RM1100;AI1;?;");
    for (int i = 0; i < 100 && calls.size() < 3; ++i) radio.readFor(5ms);
    EXPECT_EQ(calls, QStringList({"FA:014074000", "RM:1100;", "Unknown:AI"}));
    EXPECT_EQ(ext.readFor(50ms), "FA014074000;AI0;?;");
}

// Numbers at and past the 32-bit limits, long digit runs, hexadecimal, signs and blanks in
// every field position of every reply the dispatcher knows, under every model: nothing may
// overflow, crash or leave the receive path stuck.
class ExtremeReplyValues : public testsupport::RadioFormTest {};

TEST_F(ExtremeReplyValues, EveryPrefixUnderEveryModelSurvivesExtremeFields) {
    const char* const extremes[] = {
        "2147483647", "-2147483648", "2147483648", "-2147483649", "4294967295", "4294967296",
        "999999999",  "9999999999",  "99999999999", "999999999999", "000000000000", "-999999999",
        "+999999999", "$7FFFFFFF",   "$80000000",  "$FFFFFFFF",   "-$80000000",  "$FFFFFFFFFF",
        "0x7FFFFFFF", "0x80000000",  "0xFFFFFFFF", "-0x7FFFFFFF", "x7FFFFFFF",   " 2147483647",
        "  ",         "-",           "+",          "$",           "0x",          "- 1",
    };
    QRandomGenerator rng(20261212);
    auto digits = [&](int n) {
        QByteArray d;
        for (int i = 0; i < n; ++i) d += char('0' + rng.bounded(10));
        return d;
    };
    for (const int model : {0, 310, 462, 570, 650, 670, 761, 800, 999}) {
        if (model) identify(model);
        for (const ReplyRoute& route : ReplyRoutes) {
            const QByteArray prefix(route.prefix.data(), qsizetype(route.prefix.size()));
            for (const char* value : extremes) {
                // The value at the start of the data, after a selector of a few digits, and
                // with more digits behind it.
                for (int lead = 0; lead <= 4; ++lead) {
                    // Set again before every reply, so a reply handled earlier cannot leave a
                    // different model in place.
                    RadioModelId = model;
                    // For example, lead 2 with value 2147483648 and one trailing digit gives the
                    // prefix, two random digits, the value, one more digit and ';'.
                    const QByteArray reply = prefix + digits(lead) + value + digits(rng.bounded(3)) + ';';
                    port->feed(reply);
                    // An empty buffer shows the reply was cut and dispatched in full, whatever its
                    // handler did.
                    ASSERT_TRUE(form->RadioRxBuffer.isEmpty()) << reply.constData() << " model " << model;
                }
            }
            // Cleared for each route so that written bytes and log lines do not pile up across the
            // sweep.
            port->written.clear();
            clearLog();
        }
    }
    // The path still hands an ordinary reply to its handler afterwards.
    RadioModelId = 670;
    port->feed("PS1;");
    // Only ID; is expected from the PS handler, which shows a normal reply still reaches its
    // handler.
    EXPECT_EQ(written(), "ID;");
}

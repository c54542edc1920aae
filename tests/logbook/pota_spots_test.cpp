// The POTA spots window against a local HTTP fixture, its tuning over the radio and SDR
// pseudo-terminals, and the posting of a logged activator's spot.
#include "app/globals.h"
#include "app/secondary_windows.h"
#include "logbook/log_grid.h"
#include "logbook/pota_spots.h"
#include "logbook/pota_spots_window.h"
#include "platform/exception_guard.h"
#include "platform/settings_file.h"
#include "radio/radio_state.h"
#include "radio/reply_fields.h"
#include "support/file_bytes.h"
#include "support/form_fixture.h"
#include "support/http_fixture.h"
#include "support/pty.h"
#include "support/scripted_port.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QWheelEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace std::chrono_literals;
using testsupport::EnvOverride;
using testsupport::FormTest;
using testsupport::HttpFixture;
using testsupport::PtyPair;

// --- the pure parts ---

TEST(PotaSpotText, ModeCodesAndCommands) {
    // Each case pairs a spot's mode and kHz text as they arrive with the expected mode code
    // (nullopt when none applies) and the exact command bytes for the radio and the SDR program.
    struct Case {
        const char* mode;
        const char* khz;
        std::optional<int> code;
        const char* radio;
        const char* sdr;
    };
    // SSB picks its code from the frequency: 9999.99 kHz gives 1 and 10000 gives 2. The match is
    // case-sensitive, so "ssb" and an empty mode fall to 12 like FT8. SSB without a frequency has
    // no code, while CW without one is still 3. The radio command writes the code as two hex
    // digits followed by IF; (14 gives MD0E;IF;), and the SDR command uses one hex digit (MDE;).
    const Case cases[] = {
        {"SSB", "7185", 1, "MD01;IF;", "MD1;"},    {"SSB", "9999.99", 1, "MD01;IF;", "MD1;"},
        {"SSB", "10000", 2, "MD02;IF;", "MD2;"},   {"SSB", "14285", 2, "MD02;IF;", "MD2;"},
        {"CW", "7030", 3, "MD03;IF;", "MD3;"},     {"AM", "3885", 5, "MD05;IF;", "MD5;"},
        {"PHONE", "3885", 5, "MD05;IF;", "MD5;"},  {"FM", "29600", 4, "MD04;IF;", "MD4;"},
        {"C4FM", "145500", 14, "MD0E;IF;", "MDE;"}, {"FT8", "14074", 12, "MD0C;IF;", "MDC;"},
        {"ssb", "14285", 12, "MD0C;IF;", "MDC;"},  {"", "14285", 12, "MD0C;IF;", "MDC;"},
        {"CW", "", 3, "MD03;IF;", "MD3;"},         {"SSB", "", std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.khz);
        const auto code = pota::spotModeCode(QString::fromLatin1(c.mode), QString::fromLatin1(c.khz));
        EXPECT_EQ(code, c.code);
        // With no code there is nothing to turn into a command, so the command checks are skipped.
        if (!code) continue;
        EXPECT_EQ(pota::radioModeCommand(*code), c.radio);
        EXPECT_EQ(pota::sdrModeCommand(*code), c.sdr);
    }
    // Only SSB parses the frequency, because it needs the value to choose 1 or 2; a text that is
    // no number throws NumberTextError there.
    EXPECT_THROW(pota::spotModeCode("SSB", "14.2 MHz"), pota::NumberTextError);
    EXPECT_EQ(pota::spotModeCode("FT8", "14.2 MHz"), 12) << "only SSB reads the frequency";
    // Kilohertz text becomes megahertz with six decimals: 14285 gives 14.285000. A comma as the
    // decimal sign is refused with the same error.
    EXPECT_EQ(pota::kiloHertzToMegahertzText("14285"), "14.285000");
    EXPECT_EQ(pota::kiloHertzToMegahertzText("7185.5"), "7.185500");
    EXPECT_THROW(pota::kiloHertzToMegahertzText("7185,5"), pota::NumberTextError);
}

TEST(PotaSpotText, SpotListMembersAsStringsOrNumbers) {
    // Values may arrive as JSON strings or numbers and become text either way. Each row has twelve
    // columns: activator, frequency, mode, reference, name, locationDesc, grid6, latitude,
    // longitude, count, expire and comments. spotId and unknown members are not kept.
    const auto rows = pota::parseSpotList(
        R"([{"spotId":9,"activator":"K1ABC","frequency":"14285","mode":"SSB","reference":"US-0001",)"
        R"("name":"Acadia","locationDesc":"US-ME","grid6":"FN54ab","latitude":44.35,"longitude":-68.2,)"
        R"("count":3,"expire":300,"comments":"qrt \"soon\"","invalid":null},)"
        R"({"activator":"W2XYZ","frequency":7185.5,"mode":null}])");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{"K1ABC", "14285", "SSB", "US-0001", "Acadia", "US-ME", "FN54ab", "44.35", "-68.2",
                                    "3", "300", "qrt \"soon\""}));
    // The number 7185.5 keeps its text form, and a null or missing member becomes an empty cell.
    EXPECT_EQ(rows[1], (QStringList{"W2XYZ", "7185.5", "", "", "", "", "", "", "", "", "", ""}));
    EXPECT_TRUE(pota::parseSpotList("[]").empty());
    // Anything but a JSON array of objects throws SpotListError: an empty text, a cut-off array,
    // an object, an array of numbers and HTML all throw.
    for (const char* bad : {"", "[{", "{\"error\":1}", "[1,2]", "<html>"})
        EXPECT_THROW(pota::parseSpotList(bad), pota::SpotListError) << bad;
}

TEST(PotaSpotText, PostedSpot) {
    const std::pair<const char*, const char*> modes[] = {
        {"LSB", "SSB"}, {"USB", "SSB"}, {"CW LSB", "CW"}, {"CW USB", "CW"}, {"DATA USB", "DATA USB"},
        {"FM", "FM"},   {"UNK", "UNK"}, {"RTTY LSB", "RTTY LSB"}};
    // Sideband names fold into the posted mode: LSB and USB become SSB, and CW with either
    // sideband becomes CW. Every other name is posted as it stands.
    for (const auto& [name, posted] : modes) EXPECT_EQ(pota::spotPostMode(name), posted) << name;
    // MHz times 1000, written without trailing zeros: 14.07425 gives "14074.25", 0.1365 gives
    // "136.5" and 1296.000001 gives "1296000.001", so three decimals survive.
    const std::pair<double, const char*> khz[] = {{14.074, "14074"},     {7.1855, "7185.5"}, {14.07425, "14074.25"},
                                                  {0.1365, "136.5"},     {0, "0"},           {144.39, "144390"},
                                                  {1296.000001, "1296000.001"}};
    for (const auto& [mhz, text] : khz) EXPECT_EQ(pota::kiloHertzText(mhz), text) << mhz;

    // The body is compared byte for byte, including the space after the spotter and before the
    // closing brace, and the fixed source member.
    EXPECT_EQ(pota::spotPostBody({"K1ABC", "W1AW", "7185.5", "US-0001", "SSB", ""}),
              R"({"activator":"K1ABC","spotter":"W1AW", "frequency":"7185.5","reference":"US-0001","mode":"SSB",)"
              R"("source":"VEXO","comments":"" })");
    EXPECT_EQ(pota::jsonEscaped(QString::fromUtf8("say \"hi\" \\ a\tb\nc\x01 Jörg")),
              QString::fromUtf8("say \\\"hi\\\" \\\\ a\\tb\\nc\\u0001 Jörg"));
}

// --- the window ---

namespace {

// Three spots listed out of frequency order (14285, 7185, 10106.5), with frequencies both as
// strings and as numbers. A text sort would put "10106.5" first, so the grid's order shows whether
// sorting is numeric.
const QByteArray ThreeSpots =
    R"([{"spotId":1,"activator":"K1ABC","frequency":"14285","mode":"SSB","reference":"US-0001","name":"Acadia",)"
    R"("locationDesc":"US-ME","grid6":"FN54ab","latitude":44.35,"longitude":-68.2,"count":3,"expire":300,)"
    R"("comments":"qrt soon"},)"
    R"({"spotId":2,"activator":"W2XYZ","frequency":7185,"mode":"SSB","reference":"US-0002","grid6":"FN20xx",)"
    R"("locationDesc":"US-NJ"},)"
    R"({"spotId":3,"activator":"N3CW","frequency":"10106.5","mode":"CW","reference":"US-0003","grid6":"FM19aa",)"
    R"("locationDesc":"US-MD"}])";

}  // namespace

// Every request to the local fixture is answered with the current reply. The environment override
// points the window at that fixture, and the spots window is created as a child of the main form.
class PotaSpots : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // The lambda reads reply at request time, so a test may change it between ticks.
        server.respond = [this](const HttpFixture::Request&) { return reply; };
        createForm();
        // A countdown of zero makes the first tick fetch.
        PotaFetchCountdown = 0;
        spots = new TPotaSpotsForm(form.get());
        // Code that finds the window through the global sees this instance. TearDown clears the
        // global before the base fixture tears the form down.
        PotaSpotsForm = spots;
        // The test ticks the fetch timer itself; the real one must not tick in between.
        spots->FetchSpotsTimer->setInterval(3600 * 1000);
        spots->Timer1->setInterval(3600 * 1000);
    }
    void TearDown() override {
        PotaSpotsForm = nullptr;
        FormTest::TearDown();
    }
    // One tick, and the re-scan the fetch asks for.
    void tick() {
        spots->FetchSpotsTimerTimer();
        // A fetch starts Timer1 to ask for a re-scan, so the re-scan runs at once instead of on
        // the timer.
        if (spots->Timer1->isActive()) spots->Timer1Timer();
    }
    QStringList column(int c) const {
        QStringList out;
        // A cell without an item counts as empty text, so rows keep their positions.
        for (int r = 0; r < grid()->rowCount(); ++r) out << (grid()->item(r, c) ? grid()->item(r, c)->text() : "");
        return out;
    }
    QStringList shownCalls() const {
        QStringList out;
        for (int r = 0; r < grid()->rowCount(); ++r)
            if (!grid()->isRowHidden(r)) out << grid()->item(r, 0)->text();
        return out;
    }
    QStringList headers() const {
        QStringList out;
        for (int c = 0; c < grid()->columnCount(); ++c)
            out << (grid()->horizontalHeaderItem(c) ? grid()->horizontalHeaderItem(c)->text() : "");
        return out;
    }
    // The result is -1 when the call is in no row.
    int rowOf(const QString& call) const { return int(column(0).indexOf(call)); }
    QTableWidget* grid() const { return spots->AdvStringGrid1; }

    HttpFixture server;
    // Members are built in declaration order, so server exists and has its address before the
    // override reads server.base().
    EnvOverride base{"VEXO_POTA_BASE", server.base().toUtf8()};
    HttpFixture::Reply reply = HttpFixture::json(ThreeSpots);
    TPotaSpotsForm* spots = nullptr;
};

TEST_F(PotaSpots, TheFirstTickFetchesThenEveryIntervalPlusOneTicks) {
    EXPECT_EQ(spots->windowTitle(), "POTA Spots");
    EXPECT_FALSE(spots->isVisible());
    // Building the window fetches nothing; only a tick does.
    EXPECT_TRUE(server.requests.isEmpty());
    tick();
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].method, "GET");
    EXPECT_EQ(server.requests[0].rawPath, "/spot/activator");
    // The Accept and Accept-Charset headers are checked as exact strings.
    EXPECT_EQ(server.requests[0].headers.value("accept"), "application/json, text/plain; q=0.9, text/html;q=0.8,");
    EXPECT_EQ(server.requests[0].headers.value("accept-charset"), "utf-8, *;q=0.8");
    // Nobody sees the countdown of the hidden window; showing it brings it up to date.
    EXPECT_EQ(spots->RefreshCountEdit->text(), "");
    spots->show();
    EXPECT_EQ(spots->RefreshCountEdit->text(), "300");
    EXPECT_EQ(headers(), pota::spotColumns());
    // Rows are ordered by the numeric kHz value: 7185, then 10106.5, then 14285.
    EXPECT_EQ(column(0), (QStringList{"W2XYZ", "N3CW", "K1ABC"})) << "numeric order of the kHz values";
    EXPECT_EQ(column(1), (QStringList{"7185", "10106.5", "14285"}));
    EXPECT_EQ(spots->FreqCol, 1);
    EXPECT_EQ(spots->ModeCol, 2);
    EXPECT_EQ(spots->ReferenceCol, 3);
    EXPECT_EQ(spots->Grid6Col, 6);
    // Latitude lands in column 7, right after grid6 in column 6.
    EXPECT_EQ(grid()->item(rowOf("K1ABC"), 7)->text(), "44.35");
    EXPECT_EQ(grid()->verticalHeader()->defaultSectionSize(), 35);
    EXPECT_TRUE(spots->FetchSpotsTimer->isActive());

    // The interval is read only when a fetch has just run.
    spots->PotaRefreshIntvlEdit->setText("5");
    // After a fetch at 300, the next 300 ticks show 299 down to 0 and request nothing.
    for (int i = 299; i >= 0; --i) {
        tick();
        ASSERT_EQ(spots->RefreshCountEdit->text(), QString::number(i));
    }
    EXPECT_EQ(server.requests.size(), 1);
    // The 301st tick fetches, and only then is the interval of 5 read into the count.
    tick();
    EXPECT_EQ(server.requests.size(), 2) << "301 ticks apart";
    EXPECT_EQ(spots->RefreshCountEdit->text(), "5");

    // Hidden again (closed without stopping the timer, as a docked window on another tab):
    // the count goes on unseen and is right again at the next showing.
    spots->hide();
    // Two ticks while hidden take the count from 5 to 3, but the edit keeps showing 5 until the
    // window is shown.
    tick();
    tick();
    EXPECT_EQ(spots->RefreshCountEdit->text(), "5");
    spots->show();
    EXPECT_EQ(spots->RefreshCountEdit->text(), "3");
}

TEST_F(PotaSpots, FailedFetchesSayWhyAndLeaveTheGridEmptyAndTheCountdownGoingOn) {
    spots->show();
    tick();
    // A good fetch first puts rows in the grid, so each failure can be seen to empty it.
    ASSERT_EQ(grid()->rowCount(), 3);
    const QString address = server.base() + "/spot/activator";
    // Each case has a name, the fixture's reply, and the start of the expected status. pointAt
    // yields the environment override that case needs for its address.
    const testsupport::RequestFailure failures[] = {
        {"invalid JSON", HttpFixture::json("[{\"activator\":"), "The spot list is no JSON: "},
        {"not a list", HttpFixture::json("{\"error\":\"rate limited\"}"), "The spot list is no JSON array"},
        {"a server error", {500, "text/plain", "oops", {}, false}, "HTTP 500 Internal Server Error"},
        // A list past 16 MB is refused as it arrives.
        {"over 16 MB", HttpFixture::json("[" + QByteArray(16 * 1024 * 1024, ' ') + "]"),
         "The reply from " + address + " is larger than 16 MB, refused"},
        {"offline", {}, "Connection refused", testsupport::kNobodyListens},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        reply = f.reply;
        const EnvOverride pointed = f.pointAt("VEXO_POTA_BASE", server);
        spots->Memo1->clear();
        clearLog();
        // Each case resets the countdown so its tick fetches.
        PotaFetchCountdown = 0;
        tick();
        EXPECT_EQ(spots->Memo1->toPlainText(), "Failed REST Request");
        const QString said = "POTA spots not fetched: " + f.said;
        EXPECT_TRUE(spots->fetchStatus().startsWith(said)) << spots->fetchStatus().toStdString();
        // Each failure writes exactly one traffic-log line: the status with the SYS prefix, marked
        // as a warning by " ** SYS ".
        ASSERT_EQ(logTexts().size(), 1);
        EXPECT_EQ(logTexts()[0], "SYS |" + spots->fetchStatus());
        EXPECT_TRUE(logLines()[0].contains(" ** SYS ")) << "a warning";
        EXPECT_EQ(grid()->rowCount(), 0);
        // The twelve header titles are blanked along with the rows.
        EXPECT_EQ(headers(), QStringList(12, QString())) << "the header row is cleared too";
        // The countdown restarts at 300 and the timer keeps running, so fetching goes on after a
        // failure.
        EXPECT_EQ(spots->RefreshCountEdit->text(), "300");
        EXPECT_TRUE(spots->FetchSpotsTimer->isActive());
    }
    // The next good fetch, even of no spots, clears the word.
    reply = HttpFixture::json("[]");
    spots->Memo1->clear();
    clearLog();
    PotaFetchCountdown = 0;
    tick();
    EXPECT_EQ(spots->Memo1->toPlainText(), "");
    EXPECT_EQ(spots->fetchStatus(), "");
    EXPECT_TRUE(logTexts().isEmpty());
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_EQ(headers(), pota::spotColumns());
    EXPECT_TRUE(dialogs->exceptions.isEmpty());
}

TEST_F(PotaSpots, ABadIntervalOrClosingStopsFetchingAndAPickRestartsIt) {
    spots->PotaRefreshIntvlEdit->setText("");
    // With an empty interval, the tick fetches once and then throws while reading the interval.
    // The guard reports exactly one exception. The countdown stays at 0 and the fetch timer stops.
    platform::guarded([&] { tick(); });  // as the timer's guard runs it
    EXPECT_EQ(dialogs->exceptions.size(), 1);
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(PotaFetchCountdown, 0);
    EXPECT_FALSE(spots->FetchSpotsTimer->isActive());

    spots->PotaRefreshIntvlEdit->setText("300");
    // Picking a cell restarts the stopped fetch timer.
    grid()->setCurrentCell(rowOf("K1ABC"), 0);  // the user's pick
    EXPECT_TRUE(spots->FetchSpotsTimer->isActive());

    spots->show();
    spots->close();
    // Closing stops both timers.
    EXPECT_FALSE(spots->FetchSpotsTimer->isActive());
    EXPECT_FALSE(spots->Timer1->isActive());
    spots->show();
    EXPECT_FALSE(spots->FetchSpotsTimer->isActive()) << "showing it again starts nothing";
    // Only a new pick restarts fetching.
    grid()->setCurrentCell(rowOf("N3CW"), 0);
    EXPECT_TRUE(spots->FetchSpotsTimer->isActive());
}

TEST_F(PotaSpots, AFilterIsKeptAcrossARefresh) {
    tick();
    // Filtering the mode column on SSB hides N3CW, the CW spot.
    spots->setColumnFilter(spots->ModeCol, {"SSB"});
    EXPECT_EQ(shownCalls(), (QStringList{"W2XYZ", "K1ABC"}));
    // The replace turns N3CW into N4NEW and its mode "CW" into "SSB". The filter still stands
    // after the refresh, so the new SSB row is shown.
    reply = HttpFixture::json(QByteArray(ThreeSpots).replace("\"N3CW\"", "\"N4NEW\"").replace("\"CW\"", "\"SSB\""));
    PotaFetchCountdown = 0;
    tick();
    EXPECT_EQ(shownCalls(), (QStringList{"W2XYZ", "N4NEW", "K1ABC"}));
    // Filters on two columns combine: N4NEW's reference US-0003 hides it even though its mode
    // passes.
    spots->setColumnFilter(spots->ReferenceCol, {"US-0001", "US-0002"});
    EXPECT_EQ(shownCalls(), (QStringList{"W2XYZ", "K1ABC"}));
    spots->AdvStringGrid1FilterSelect(3, 2, "US-0002", "US-0002");
    // The filter-select handler writes its four arguments into Memo1, one per line.
    EXPECT_EQ(spots->Memo1->toPlainText(), "Column: 3\nItemIndex: 2\nFriendly Name: US-0002\nFilter Condition: US-0002");
    // An empty value list lifts the filter on that column.
    spots->setColumnFilter(spots->ReferenceCol, {});
    spots->setColumnFilter(spots->ModeCol, {});
    EXPECT_EQ(shownCalls().size(), 3);
}

TEST_F(PotaSpots, ABackgroundRefreshNeitherTunesNorTouchesTheEntry) {
    // The scripted port takes effect only in a new form, so the form and the spots window are
    // rebuilt. Form1 is cleared before createForm makes the replacement.
    useScriptedRadioPort();
    form.reset();
    Form1 = nullptr;
    createForm();
    spots = new TPotaSpotsForm(form.get());
    PotaSpotsForm = spots;
    spots->FetchSpotsTimer->setInterval(3600 * 1000);
    form->SerComm->open();
    // With the radio's own timers stopped, only the pick writes to the port.
    stopRadioTimers();
    tick();
    spots->show();
    // A pick copies the call, grid6 and reference into the entry fields and writes to the radio.
    grid()->setCurrentCell(rowOf("K1ABC"), 0);
    EXPECT_EQ(form->StationCallEdit->text(), "K1ABC");
    EXPECT_EQ(form->DxGridEdit->text(), "FN54ab");
    EXPECT_EQ(form->DxPotaParkEdit->text(), "US-0001");
    EXPECT_FALSE(radioPort()->written.isEmpty());
    radioPort()->written.clear();
    form->StationCallEdit->setText("W9TYP");
    // Two refreshes give three requests in all, with no bytes to the radio and the typed call left
    // as it is.
    for (int i = 0; i < 2; ++i) {
        PotaFetchCountdown = 0;
        tick();
    }
    EXPECT_EQ(server.requests.size(), 3);
    EXPECT_TRUE(radioPort()->written.isEmpty()) << radioPort()->written.toStdString();
    EXPECT_EQ(form->StationCallEdit->text(), "W9TYP");
    EXPECT_EQ(form->FreqEdit->text(), "14.285000");
    grid()->setCurrentCell(rowOf("K1ABC"), 0);
    // Only the mode command is sent, because the frequency is the one the first pick already set.
    EXPECT_EQ(radioPort()->written, "MD02;IF;") << "the same row picked again after a refresh tunes";
    EXPECT_EQ(form->StationCallEdit->text(), "K1ABC");
}

TEST_F(PotaSpots, APickedSpotTunesTheRadioAndTheSdrProgram) {
    // Fourteen spots cover each mode rule, a frequency repeated on purpose (A9 and B1), and empty
    // frequencies.
    reply = HttpFixture::json(R"([
        {"activator":"A1","frequency":"7185","mode":"SSB"},     {"activator":"A2","frequency":"14285","mode":"SSB"},
        {"activator":"A3","frequency":"10000","mode":"SSB"},    {"activator":"A4","frequency":"7030.5","mode":"CW"},
        {"activator":"A5","frequency":"3885","mode":"AM"},      {"activator":"A6","frequency":"3886","mode":"PHONE"},
        {"activator":"A7","frequency":"29600","mode":"FM"},     {"activator":"A8","frequency":"145500","mode":"C4FM"},
        {"activator":"A9","frequency":"14074","mode":"FT8"},    {"activator":"B1","frequency":"14074","mode":"ssb"},
        {"activator":"B2","frequency":"14290","mode":""},       {"activator":"B3","frequency":"","mode":"SSB"},
        {"activator":"B4","frequency":"","mode":"CW"},          {"activator":"B5","frequency":"21300","mode":"SSB"}])");
    PtyPair radio, sdr;
    // The radio's port is opened on one pseudo-terminal and the SDR program's port on the other.
    openQuietRadio(radio);
    form->SdrCatSerPortCombo->setPortText(sdr.slavePath());
    form->OpenSdrPort();
    ASSERT_TRUE(form->SdrSerComm->isOpen());
    // With polling stopped and the bytes already waiting drained, each read below holds only what
    // a pick sent.
    form->SdrPollTimer->stop();
    sdr.readFor(0ms);
    tick();
    struct Case {
        const char* call;
        QByteArray radio, sdr;
        const char* rawFreq;
    };
    // The radio gets the mode, IF;, then FA with the frequency in Hz padded to eleven digits
    // (7030.5 kHz gives FA007030500), then ST0;. The SDR gets only the mode. An empty expectation
    // skips the read, but any bytes sent would sit at the front of the next case's read, so empty
    // means nothing was sent. B3 keeps B2's raw frequency, and B4 empties it.
    const Case cases[] = {
        {"A1", "MD01;IF;FA007185000;ST0;", "MD1;", "7185"},
        {"A2", "MD02;IF;FA014285000;ST0;", "MD2;", "14285"},
        {"A3", "MD02;IF;FA010000000;ST0;", "MD2;", "10000"},
        {"A4", "MD03;IF;FA007030500;ST0;", "MD3;", "7030.5"},
        {"A5", "MD05;IF;FA003885000;ST0;", "MD5;", "3885"},
        {"A6", "MD05;IF;FA003886000;ST0;", "MD5;", "3886"},
        {"A7", "MD04;IF;FA029600000;ST0;", "MD4;", "29600"},
        {"A8", "MD0E;IF;FA145500000;ST0;", "MDE;", "145500"},
        {"A9", "MD0C;IF;FA014074000;ST0;", "MDC;", "14074"},
        {"B1", "MD0C;IF;", "MDC;", "14074"},  // the same frequency: no second frequency
        {"B2", "MD0C;IF;FA014290000;ST0;", "MDC;", "14290"},
        {"B3", "", "", "14290"},              // SSB without a frequency: nothing at all
        {"B4", "", "", ""},                   // another mode without one: the edit empties
        {"B5", "MD02;IF;FA021300000;ST0;", "MD2;", "21300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const int row = rowOf(c.call);
        ASSERT_GE(row, 0);
        grid()->setCurrentCell(row, 0);
        // Nothing stray: each case's bytes are exactly the next ones on the wire.
        if (!c.radio.isEmpty()) {
            // readAtLeast waits for that many bytes, and the comparison then rejects any extra
            // ones.
            EXPECT_EQ(radio.readAtLeast(int(c.radio.size())), c.radio);
        }
        if (!c.sdr.isEmpty()) {
            EXPECT_EQ(sdr.readAtLeast(int(c.sdr.size())), c.sdr);
        }
        // RawFreqEdit shows the spot's kHz text unconverted.
        EXPECT_EQ(spots->RawFreqEdit->text(), c.rawFreq);
        EXPECT_EQ(form->StationCallEdit->text(), c.call);
    }
    EXPECT_TRUE(dialogs->exceptions.isEmpty()) << dialogs->exceptions.join('\n').toStdString();
}

TEST_F(PotaSpots, TheWheelCopiesAndMovesOneShownRowPerStep) {
    tick();
    spots->setColumnFilter(spots->ModeCol, {"SSB"});  // N3CW, between the two, is filtered out
    spots->show();
    grid()->setCurrentCell(rowOf("W2XYZ"), 0);
    // The timer is stopped so the test can see a wheel step start it again.
    spots->FetchSpotsTimer->stop();
    // The typed call must be overwritten by the call the wheel step copies.
    form->StationCallEdit->setText("typed");
    auto wheel = [&](int delta) {
        // An angle delta of 120 is one notch; a negative delta moves down the list.
        QWheelEvent e(QPointF(10, 10), grid()->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid()->viewport(), &e);
    };
    // One notch down skips the hidden N3CW row and lands on K1ABC, copying its call and frequency.
    wheel(-120);
    EXPECT_EQ(grid()->currentRow(), rowOf("K1ABC"));
    EXPECT_EQ(form->StationCallEdit->text(), "K1ABC");
    EXPECT_EQ(form->FreqEdit->text(), "14.285000");
    EXPECT_TRUE(spots->FetchSpotsTimer->isActive()) << "a wheel step restarts the fetching";
    // At the last shown row a further step down stays put.
    wheel(-120);
    EXPECT_EQ(grid()->currentRow(), rowOf("K1ABC")) << "the last shown row";
    // A step up returns to W2XYZ and copies its park too.
    wheel(120);
    EXPECT_EQ(grid()->currentRow(), rowOf("W2XYZ"));
    EXPECT_EQ(form->DxPotaParkEdit->text(), "US-0002");
}

TEST_F(PotaSpots, ColumnWidthsAreKept) {
    tick();
    grid()->setColumnWidth(4, 222);
    delete spots;  // the widths are written at the latest when the window goes
    spots = nullptr;
    PotaSpotsForm = nullptr;
    // The new window reads the widths back from the settings file.
    TPotaSpotsForm again(form.get());
    again.FetchSpotsTimer->stop();
    EXPECT_EQ(again.AdvStringGrid1->columnWidth(4), 222);
    // The widths are stored as one comma-separated value under PotaSpots/ColSize; column 4 sits
    // between others, hence the commas around 222.
    EXPECT_TRUE(platform::openSettings()->value("PotaSpots/ColSize").toString().contains(",222,"));
}

// Widths as a user writes them by hand: without quotes the commas make a list of them.
TEST_F(PotaSpots, ColumnWidthsWrittenByHandAreRead) {
    // The fixture's window is deleted so that only the window built in the loop reads the
    // settings.
    delete spots;
    spots = nullptr;
    PotaSpotsForm = nullptr;
    const struct {
        const char* what;
        QByteArray line;
    } cases[] = {
        {"as the program writes them", "ColSize=\"50,60,70\""},
        {"by hand", "ColSize=50,60,70"},
        {"by hand, with spaces", "ColSize=50, 60, 70"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings file is replaced with just this section before each window is built.
        testsupport::writeFile(platform::openSettings()->fileName(), "[PotaSpots]\n" + c.line + "\n");
        TPotaSpotsForm again(form.get());
        again.FetchSpotsTimer->stop();
        const QTableWidget* g = again.AdvStringGrid1;
        // All three spellings give widths 50, 60 and 70 to the first three columns.
        EXPECT_EQ((QList<int>{g->columnWidth(0), g->columnWidth(1), g->columnWidth(2)}), (QList<int>{50, 60, 70}));
    }
}

TEST_F(PotaSpots, TheMainWindowsButtonShowsTheWindow) {
    form->PageControl1->setCurrentWidget(form->PotaSpotsTab);
    form->ShowPotaSpotsButton->click();
    EXPECT_TRUE(spots->isVisible());
    EXPECT_FALSE(spots->isModal());
    // Showing the window starts the fetch timer, but the first fetch waits for a tick.
    EXPECT_TRUE(spots->FetchSpotsTimer->isActive());
    EXPECT_TRUE(server.requests.isEmpty()) << "showing fetches nothing";
}

// --- posting the spot of a logged activator ---

class PotaPost : public FormTest {
protected:
    // My call is W1AW and my grid FN31pr. The VFO is at 007185500 Hz, which is 7185.5 kHz, in mode
    // 1. A power reply of "100" gives the contact a transmit power.
    void SetUp() override {
        FormTest::SetUp();
        server.respond = [this](const HttpFixture::Request&) { return reply; };
        createForm();
        form->LogBookMyCallEdit->setText("W1AW");
        form->LogbookGridEdit->setText("FN31pr");
        VfoAFrequencyText = "007185500";
        CurrentModeIndex = 1;  // LSB
        form->HandlePcReply("100");
    }
    void logActivator(const QString& call, const QString& park, const QString& comment = {}) {
        // Auto Log posts only while the box is ticked, so each call ticks it again.
        form->SpotPotaCheckbox->setChecked(true);
        form->StationCallEdit->setText(call);
        form->DxPotaParkEdit->setText(park);
        form->CommentEdit->setText(comment);
        // The traffic log is cleared so the test sees only the lines this logging writes.
        clearLog();
        form->AutoLogButtonClick();
    }
    HttpFixture server;
    EnvOverride base{"VEXO_POTA_BASE", server.base().toUtf8()};
    HttpFixture::Reply reply = HttpFixture::json("{}");
};

TEST_F(PotaPost, AutoLogPostsTheSpotOnceAndUnticksTheBox) {
    logActivator("K1ABC", "US-0001", "say \"hi\"");
    ASSERT_EQ(server.requests.size(), 1);
    // The frequency 7185.5 comes from the VFO text. Mode 1 is posted as SSB. The comment's quotes
    // are JSON-escaped.
    const QByteArray body =
        R"({"activator":"K1ABC","spotter":"W1AW", "frequency":"7185.5","reference":"US-0001","mode":"SSB",)"
        R"("source":"VEXO","comments":"say \"hi\"" })";
    EXPECT_EQ(server.requests[0].method, "POST");
    EXPECT_EQ(server.requests[0].rawPath, "/spot");
    EXPECT_EQ(server.requests[0].headers.value("content-type"), "application/json");
    EXPECT_EQ(server.requests[0].body, body);
    // The posted body is echoed once to the traffic log as a SYS line.
    EXPECT_EQ(logTexts(), QStringList{"SYS |" + QString::fromUtf8(body)});
    EXPECT_FALSE(form->SpotPotaCheckbox->isChecked());
    // Unticking the box hides the park field with it.
    EXPECT_TRUE(form->DxPotaParkEdit->isHidden());
    EXPECT_EQ(form->LoggedQsoCount, 1);
    // The contact is logged with its park in column 14 of row 1.
    EXPECT_EQ(form->LogGrid->cell(14, 1), "US-0001");
    EXPECT_EQ(form->StationCallEdit->text(), "") << "the logging step finished";

    form->StationCallEdit->setText("K2DEF");
    form->DxPotaParkEdit->setText("US-0002");
    form->AutoLogButtonClick();
    // The second contact is logged but not posted, because the box unticked itself after the first
    // post.
    EXPECT_EQ(server.requests.size(), 1) << "the box was unticked";
    EXPECT_EQ(form->LoggedQsoCount, 2);
}

TEST_F(PotaPost, ModesFrequencyAndAnEmptyPark) {
    // Mode codes map to posted modes: 2 gives SSB, 7 and 3 give CW, 12 gives DATA USB and 14 gives
    // C4FM. The VFO text 014074250 gives 14074.25 kHz.
    const std::pair<int, const char*> modes[] = {{2, "SSB"}, {7, "CW"}, {3, "CW"}, {12, "DATA USB"}, {14, "C4FM"}};
    VfoAFrequencyText = "014074250";
    for (const auto& [code, name] : modes) {
        CurrentModeIndex = code;
        logActivator("K1ABC", "US-0001");
        ASSERT_FALSE(server.requests.isEmpty());
        EXPECT_TRUE(server.requests.back().body.contains(
            QByteArray("\"frequency\":\"14074.25\",\"reference\":\"US-0001\",\"mode\":\"") + name + "\""))
            << server.requests.back().body.toStdString();
    }
    const qsizetype posts = server.requests.size();
    // An empty park posts nothing and logs no line, but the contact is still logged and the box
    // still unticks.
    logActivator("K1ABC", "");
    EXPECT_EQ(server.requests.size(), posts) << "no park: nothing posted";
    EXPECT_TRUE(logTexts().isEmpty()) << logTexts().join('\n').toStdString();
    EXPECT_FALSE(form->SpotPotaCheckbox->isChecked());
    // Each of the five posts logged a contact, and this sixth contact was logged without one.
    EXPECT_EQ(form->LoggedQsoCount, int(posts) + 1);
}

TEST_F(PotaPost, ARefusedOrFailedPostIsOneWarningAndLoggingFinishes) {
    // A 400 reply fails the post.
    reply = {400, "application/json", "{\"error\":\"refused\"}", {}, false};
    logActivator("K1ABC", "US-0001");
    QStringList log = logTexts();
    // Two lines: the body as sent, then one warning that names the HTTP status.
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_TRUE(log[1].startsWith("SYS |POTA spot not posted: ")) << log[1].toStdString();
    EXPECT_TRUE(log[1].contains("400")) << log[1].toStdString();
    EXPECT_EQ(form->LoggedQsoCount, 1);
    EXPECT_EQ(form->StationCallEdit->text(), "");
    EXPECT_FALSE(form->SpotPotaCheckbox->isChecked());

    // The base now points at an address where the connection fails; that failure also becomes one
    // warning, with no exception raised.
    EnvOverride nobody("VEXO_POTA_BASE", "http://127.0.0.1:1");
    logActivator("K2DEF", "US-0002");
    log = logTexts();
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_TRUE(log[1].startsWith("SYS |POTA spot not posted: ")) << log[1].toStdString();
    EXPECT_EQ(form->LoggedQsoCount, 2);
    EXPECT_TRUE(dialogs->exceptions.isEmpty());
}

TEST_F(PotaPost, AReplyOverOneMegabyteIsRefusedWithOneWarningAndTheContactIsLogged) {
    // The limit is 1024*1024 bytes.
    constexpr qsizetype mb = 1024 * 1024;
    const QString refused =
        "SYS |POTA spot not posted: The reply from " + server.base() + "/spot is larger than 1 MB, refused";
    const struct {
        const char* name;
        HttpFixture::Reply reply;
        QStringList warnings;
    } cases[] = {
        {"1 MB", HttpFixture::json(QByteArray(mb, ' ')), {}},
        {"1 MB + 1 byte", HttpFixture::json(QByteArray(mb + 1, ' ')), {refused}},
        {"1 MB + 1 byte without a length", {200, "application/json", QByteArray(mb + 1, ' '), {}, false, true},
         {refused}},
    };
    int logged = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        // A distinct call per case (K1ABC, K2ABC, K3ABC) tells the rows apart.
        const QString call = QStringLiteral("K%1ABC").arg(++logged);
        logActivator(call, "US-0001");
        QStringList log = logTexts();
        ASSERT_FALSE(log.isEmpty());
        // The first traffic-log line is always the posted spot; any later lines must equal the
        // case's warnings.
        EXPECT_TRUE(log.takeFirst().startsWith("SYS |{\"activator\":\"" + call)) << "the spot's line";
        EXPECT_EQ(log, c.warnings);
        EXPECT_EQ(form->LoggedQsoCount, logged);
        EXPECT_EQ(form->LogGrid->cell(2, logged), call);
        // The contact reaches vexo.log whether or not the post's reply was refused.
        QFile saved(dataDir() + "/vexo.log");
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll().contains(call.toLatin1())) << "saved";
        EXPECT_EQ(form->StationCallEdit->text(), "") << "the logging step finished";
        EXPECT_TRUE(dialogs->exceptions.isEmpty());
    }
}

TEST_F(PotaPost, TheBoxShowsAndHidesTheParkField) {
    // The form is shown on the log book tab, so isHidden reflects only the box's effect on the
    // park field.
    form->show();
    form->PageControl1->setCurrentWidget(form->LogBookTab);
    form->SpotPotaCheckbox->setChecked(true);
    EXPECT_FALSE(form->DxPotaParkEdit->isHidden());
    form->SpotPotaCheckbox->setChecked(false);
    EXPECT_TRUE(form->DxPotaParkEdit->isHidden());
}

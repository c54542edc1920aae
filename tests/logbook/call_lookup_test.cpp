// Leaving the call field (duplicate test and look-up), the HamDB and QRZ look-up windows and
// the QRZ log-in, on the real window against a local HTTP server.
#include "app/globals.h"
#include "app/secondary_windows.h"
#include "logbook/log_grid.h"
#include "logbook/lookup_replies.h"
#include "logbook/map_geometry.h"
#include "platform/exception_guard.h"
#include "platform/map_view.h"
#include "platform/quit_signals.h"
#include "platform/widgets.h"
#include "radio/radio_state.h"
#include "support/form_fixture.h"
#include "support/http_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using testsupport::EnvOverride;
using testsupport::HttpFixture;

namespace {

// A JSON reply in the HamDB record shape with call, grid and country filled in by arg; NOT_FOUND
// in all three is the reply for an unknown call.
QByteArray hamDbRecord(const QString& call, const QString& grid, const QString& country = "United States") {
    return QStringLiteral(R"({"hamdb":{"version":"1","callsign":{"call":"%1","class":"E","expires":"2031-05-01",
        "status":"A","grid":"%2","lat":"41.7","lon":"-72.7","fname":"Hiram","mi":"P","name":"Maxim","suffix":"Jr",
        "addr1":"225 Main St","addr2":"Newington","state":"CT","zip":"06111","country":"%3"},
        "messages":{"status":"OK"}}})")
        .arg(call, grid, country)
        .toUtf8();
}

// Wraps inner XML in a QRZ database element with a Session, the shape of both a log-in reply and
// an error reply.
QByteArray qrzSession(const QByteArray& inner) {
    return R"(<?xml version="1.0" encoding="utf-8" ?>
<QRZDatabase version="1.34" xmlns="http://xmldata.qrz.com">
  <Session>)" + inner + R"(<GMTime>Sat Mar  7 09:05:02 2026</GMTime></Session>
</QRZDatabase>)";
}

// A successful log-in reply carrying the session key.
QByteArray qrzKey(const QByteArray& key) {
    return qrzSession("<Key>" + key + "</Key><Count>17</Count><SubExp>non-subscriber</SubExp>");
}

// A session reply with an Error element; its text decides how the look-up reacts, as the time-out
// and credential tests show.
QByteArray qrzError(const QByteArray& text) { return qrzSession("<Error>" + text + "</Error>"); }

// A null grid leaves the element out, as for a station that gave none.
QByteArray qrzCallsign(const QByteArray& call, const QByteArray& grid) {
    // The Callsign element holds both country and land, so a test can see which one reaches the
    // window. The url element ends in the call.
    return R"(<?xml version="1.0" encoding="utf-8" ?>
<QRZDatabase version="1.34" xmlns="http://xmldata.qrz.com">
  <Callsign>
    <call>)" + call + R"(</call><fname>Hiram</fname><name>Maxim</name><addr1>225 Main St</addr1>
    <addr2>Newington</addr2><state>CT</state><zip>06111</zip><country>United States</country>
    )" + (grid.isNull() ? QByteArray() : "<grid>" + grid + "</grid>") +
           R"(<land>USA</land><url>https://example.org/db/)" + call + R"(</url><class>E</class>
  </Callsign>
  <Session><Key>KEY1</Key><Count>18</Count></Session>
</QRZDatabase>)";
}

}  // namespace

// Runs the main window with both look-up windows and the QRZ log-in window as its children, with
// both services pointed at a local HTTP server that records every request and answers through
// server.respond.
class CallLookup : public testsupport::RadioFormTest {
protected:
    void SetUp() override {
        RadioFormTest::SetUp();
        // The windows are reached through global pointers, so each test creates them anew and
        // parents them to the main window.
        Form3 = new TForm3(form.get());
        Form4 = new TForm4(form.get());
        FormQrzLoginF = new TFormQrzLoginF(form.get());
        // Both service base addresses come from environment variables, held here for the whole
        // test.
        hamdb = std::make_unique<EnvOverride>("VEXO_HAMDB_BASE", server.base().toUtf8());
        qrz = std::make_unique<EnvOverride>("VEXO_QRZ_BASE", server.base().toUtf8());
        // The home locator, miles, VFO frequency and mode index give fixed inputs for azimuth,
        // distance and the duplicate caption.
        form->LogbookGridEdit->setText(QStringLiteral("FN31pr"));
        form->DistanceCheckBox->setChecked(true);
        VfoAFrequencyText = QStringLiteral("014074000");
        CurrentModeIndex = 2;  // USB
        // Stored QRZ credentials are globals and would otherwise carry over between tests.
        QrzUserName.clear();
        QrzPassword.clear();
    }
    void TearDown() override {
        // The windows are deleted with the main window in the base tear-down, so the globals are
        // cleared rather than left pointing at freed objects.
        Form3 = nullptr;  // children of the window, gone with it
        Form4 = nullptr;
        FormQrzLoginF = nullptr;
        QrzUserName.clear();
        QrzPassword.clear();
        RadioFormTest::TearDown();
    }
    // The rows after the title; each {call, date, band, mode}.
    void logRows(const std::vector<std::array<const char*, 4>>& rows) {
        // Row 0 is the title, data starts at row 1, and one empty row follows the data. setCell
        // takes the column first: 2 call, 0 date, 6 band, 4 mode.
        form->LogGrid->setRowCount(int(rows.size()) + 2);
        int r = 1;
        for (const auto& [call, date, band, mode] : rows) {
            form->LogGrid->setCell(2, r, QString::fromLatin1(call));
            form->LogGrid->setCell(0, r, QString::fromLatin1(date));
            form->LogGrid->setCell(6, r, QString::fromLatin1(band));
            form->LogGrid->setCell(4, r, QString::fromLatin1(mode));
            ++r;
        }
    }
    QStringList requestedCalls() const {
        QStringList out;
        for (const auto& r : server.requests) out << r.pathSegments().value(2) + r.query().value("callsign");
        return out;
    }
    QString panel(QDialog* w, int i) const {
        auto* bar = w->findChild<platform::PanelStatusBar*>();
        // A window without a status bar yields "<no bar>", so the comparison fails with a readable
        // value.
        return bar ? bar->panelText(i) : QStringLiteral("<no bar>");
    }

    HttpFixture server;
    std::unique_ptr<EnvOverride> hamdb, qrz;
};

TEST_F(CallLookup, HamDbFoundFillsAndShowsTheWindowWithAzimuthAndDistance) {
    EXPECT_EQ(Form3->windowTitle(), "HamDB - Call Sign Lookup");
    server.respond = [](const HttpFixture::Request& r) {
        // The reply echoes the requested call in upper case, so the window shows upper case
        // although the request kept the typed case.
        return HttpFixture::json(hamDbRecord(r.pathSegments().value(2).toUpper(), "JO62qm"));
    };
    Form3->LookupHamDb(QStringLiteral(" w1aw\t"));
    ASSERT_EQ(server.requests.size(), 1);
    const auto& request = server.requests[0];
    EXPECT_EQ(request.method, "GET");
    // Only surrounding blanks and the tab are trimmed; the case is sent as typed.
    EXPECT_EQ(request.rawPath, "/v1/w1aw/json/hamdb") << "trimmed, case kept";
    EXPECT_EQ(request.headers.value("accept"), "application/json, text/plain; q=0.9, text/html;q=0.8,");
    EXPECT_EQ(request.headers.value("accept-charset"), "utf-8, *;q=0.8");

    EXPECT_TRUE(Form3->isVisible());
    EXPECT_EQ(Form3->CallSignEdit->text(), "W1AW");
    EXPECT_EQ(Form3->SfxEdit->text(), "Jr");
    EXPECT_EQ(Form3->CityEdit->text(), "Newington");
    EXPECT_EQ(Form3->LicClassEdit->text(), "E");
    EXPECT_FALSE(Form3->LicClassEdit->isVisible());
    EXPECT_TRUE(Form3->CloseFormButton->isDefault());
    EXPECT_FALSE(Form3->CancelButton->isVisible());
    // The expected panels use the same geometry functions on FN31pr and the reply's JO62qm, so the
    // checks cover wiring and units rather than arithmetic.
    const auto home = locatorPosition("FN31pr"), dx = locatorPosition("JO62qm");
    EXPECT_EQ(panel(Form3, 0), "Call: W1AW");
    EXPECT_EQ(panel(Form3, 1), logbook::azimuthPanelText(CoordinateBearing(*home, *dx)));
    EXPECT_EQ(panel(Form3, 2), logbook::distancePanelText(CoordinateDistance(*home, *dx) / kMetresPerMile, true));
    EXPECT_TRUE(panel(Form3, 2).endsWith(" mi"));

    // A second look-up in the open window; a "/" stays inside the call's one path segment.
    form->DistanceCheckBox->setChecked(false);
    // With distance in miles switched off, the next look-up shows kilometres. The server sees the
    // slashed call as one path segment, so the slash was encoded.
    Form3->LookupHamDb(QStringLiteral("VE3/W1AW"));
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests[1].pathSegments(), QStringList({"", "v1", "VE3/W1AW", "json", "hamdb"}));
    EXPECT_EQ(panel(Form3, 0), "Call: VE3/W1AW");
    EXPECT_TRUE(panel(Form3, 2).endsWith(" km"));
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(CallLookup, HamDbRefusalsGiveOneMessageAndNoWindow) {
    const QString address = server.base() + "/v1/XX1XX/json/hamdb";
    const QString unreachable = QStringLiteral("HamDB could not be reached: ");
    // A reply that arrived but holds no record blames the call. A reply that could not be had
    // names the service and the reason: a status 500, a redirect to a file address, a body over 1
    // MB, or no listener.
    const testsupport::RequestFailure cases[] = {
        {"not found", HttpFixture::json(hamDbRecord("NOT_FOUND", "NOT_FOUND", "NOT_FOUND")), "HamDB Callsign not found!"},
        // A reply that arrived but is no record: the call is the likely cause.
        {"html page", {200, "text/html", "<html><body>Service unavailable</body></html>", {}, false},
         "Invalid JSON format - Bad call sign"},
        {"JSON without the record", HttpFixture::json(R"({"hamdb":{"messages":{"status":"OK"}}})"),
         "Invalid JSON format - Bad call sign"},
        // No reply to read: the service is named with the reason, not the call.
        {"server error", {500, "application/json", "{}", {}, false}, unreachable + "HTTP 500 Internal Server Error"},
        {"redirect to a file", {302, "text/plain", "", {{"Location", "file:///etc/passwd"}}, false},
         unreachable + "Redirect from " + address + " to file:///etc/passwd refused"},
        {"over 1 MB", HttpFixture::json(hamDbRecord("XX1XX", "FN31pr").leftJustified(1024 * 1024 + 1, ' ')),
         unreachable + "The reply from " + address + " is larger than 1 MB, refused"},
        {"offline", {}, unreachable + "Connection refused", testsupport::kNobodyListens},
    };
    // This panel must read the same after every failure, so a failed look-up leaves the status bar
    // untouched.
    Form3->StatusBar1->setPanelText(1, QStringLiteral("before"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->messages.clear();
        server.respond = [&](const HttpFixture::Request&) { return c.reply; };
        // The override lasts one iteration, so each case can point the HamDB base elsewhere.
        const EnvOverride base = c.pointAt("VEXO_HAMDB_BASE", server);
        Form3->LookupHamDb(QStringLiteral("XX1XX"));
        EXPECT_EQ(dialogs->messages, QStringList{c.said});
        EXPECT_FALSE(Form3->isVisible());
        EXPECT_EQ(panel(Form3, 1), "before");
    }
    // Closing after a NOT_FOUND never copies it into the entry.
    form->StationCallEdit->setText(QStringLiteral("XX1XX"));
    server.respond = [](const HttpFixture::Request&) {
        return HttpFixture::json(hamDbRecord("NOT_FOUND", "NOT_FOUND", "NOT_FOUND"));
    };
    Form3->LookupHamDb(QStringLiteral("XX1XX"));
    // Cancelling and then rejecting after a NOT_FOUND reply must leave the entry's grid empty and
    // raise nothing.
    Form3->CancelButtonClick();
    Form3->done(QDialog::Rejected);
    EXPECT_EQ(form->DxGridEdit->text(), "");
    EXPECT_TRUE(dialogs->exceptions.isEmpty());
}

TEST_F(CallLookup, LocatorsThatDoNotConvertSayNotEnoughInfoInBothWindows) {
    struct Case {
        const char *myGrid, *dxGrid;
    } cases[] = {{"FN31pr", "FN2O"}, {"FN31pr", "FN31pr12"}, {"", "JO62qm"}, {"FN31pr", ""}};
    // The cases are a grid with a letter where a digit belongs, an eight-character grid, an empty
    // home grid and an empty reply grid; each must show "Not enough info" for azimuth and distance
    // in both windows.
    for (const Case& c : cases) {
        form->LogbookGridEdit->setText(QString::fromLatin1(c.myGrid));
        server.respond = [&](const HttpFixture::Request& r) {
            if (r.rawPath.startsWith("/v1/")) return HttpFixture::json(hamDbRecord("W1AW", c.dxGrid));
            if (r.query().contains("username")) return HttpFixture::xml(qrzKey("KEY1"));
            return HttpFixture::xml(qrzCallsign("W1AW", c.dxGrid));
        };
        // The figures of a call before must not stay.
        Form3->StatusBar1->setPanelText(1, QStringLiteral("Azimuth:  10.0"));
        // Both panels hold old figures beforehand, so only a look-up that rewrites them passes.
        Form4->StatusBar1->setPanelText(2, QStringLiteral("Dist:     10 mi"));
        // guarded records any exception in dialogs->exceptions instead of letting it end the test;
        // the list must be empty at the end.
        platform::guarded([&] {
            Form3->LookupHamDb(QStringLiteral("W1AW"));
            Form4->LookupQrz(QStringLiteral("W1AW"));
        });
        for (QDialog* w : {static_cast<QDialog*>(Form3), static_cast<QDialog*>(Form4)}) {
            EXPECT_TRUE(w->isVisible()) << c.dxGrid;
            EXPECT_EQ(panel(w, 1), "Azimuth: Not enough info") << c.myGrid << " " << c.dxGrid;
            EXPECT_EQ(panel(w, 2), "Dist: Not enough info") << c.myGrid << " " << c.dxGrid;
        }
    }
    EXPECT_TRUE(dialogs->exceptions.isEmpty()) << dialogs->exceptions.join("\n").toStdString();
}

TEST_F(CallLookup, ClosingAWindowHandsItsLocatorOnlyToAnEmptyGridOfACurrentCall) {
    struct Case {
        const char *grid, *stationCall, *dxGridBefore, *dxGridAfter;
    } cases[] = {
        {"FN31pr", "W1AW", "", "FN31pr"},
        {"FN31pr", "", "", ""},
        {"FN31pr", "W1AW", "JO62", "JO62"},
        {"NOT_FOUND", "W1AW", "", ""},
    };
    // A grid is handed over only when the entry has a call and an empty grid; a filled entry grid
    // stays, and NOT_FOUND is not handed over.
    for (const Case& c : cases) {
        for (QDialog* w : {static_cast<QDialog*>(Form3), static_cast<QDialog*>(Form4)}) {
            form->StationCallEdit->setText(QString::fromLatin1(c.stationCall));
            form->DxGridEdit->setText(QString::fromLatin1(c.dxGridBefore));
            (w == Form3 ? Form3->GridEdit : Form4->GridEdit)->setText(QString::fromLatin1(c.grid));
            w->show();
            if (w == Form3)
                Form3->CloseFormButton->click();
            else
                Form4->CloseFormButton->click();
            EXPECT_FALSE(w->isVisible());
            EXPECT_EQ(form->DxGridEdit->text(), c.dxGridAfter) << w->windowTitle() << " " << c.grid << " "
                                                             << c.stationCall << " " << c.dxGridBefore;
        }
    }
}

TEST_F(CallLookup, QrzLogsInFirstThenQueriesWithEveryValueEncoded) {
    EXPECT_EQ(Form4->windowTitle(), "QRZ - Call Sign Lookup");
    server.respond = [](const HttpFixture::Request& r) {
        if (r.query().contains("username")) return HttpFixture::xml(qrzKey("KEY1"));
        return HttpFixture::xml(qrzCallsign("VE3/W1AW", "JO62qm"));
    };
    FormQrzLoginF->UsrEdit->setText(QStringLiteral("w1aw"));
    // The password mixes separators and characters with a meaning in URLs; the server reading it
    // back unchanged shows the value is encoded.
    FormQrzLoginF->PwdEdit->setText(QStringLiteral("a;b&c d%+#"));
    Form4->LookupQrz(QStringLiteral("VE3/W1AW"));

    // Without a key the look-up sends the log-in first, then the query with the key it got, and
    // keeps that key on the window.
    ASSERT_EQ(server.requests.size(), 2);
    const auto login = server.requests[0].query();
    EXPECT_EQ(server.requests[0].rawPath, "/xml/current/");
    EXPECT_EQ(login.value("username"), "w1aw");
    EXPECT_EQ(login.value("password"), "a;b&c d%+#");
    EXPECT_EQ(login.value("agent"), "vexo");
    const auto query = server.requests[1].query();
    EXPECT_EQ(query.value("s"), "KEY1");
    EXPECT_EQ(query.value("callsign"), "VE3/W1AW");
    EXPECT_EQ(Form4->SessionKey, "KEY1");

    EXPECT_TRUE(Form4->isVisible());
    EXPECT_EQ(Form4->CallSignEdit->text(), "VE3/W1AW");
    EXPECT_EQ(Form4->CityEdit->text(), "Newington");
    // The reply holds both country and land; the window shows land.
    EXPECT_EQ(Form4->CountryEdit->text(), "USA") << "land comes after country";
    EXPECT_EQ(Form4->CallUrl, "https://example.org/db/VE3/W1AW");
    // The memo holds the reply's fields as name::value text, class among them, and stays hidden
    // like the URL label.
    EXPECT_TRUE(Form4->Memo1->toPlainText().contains("class::E"));
    EXPECT_FALSE(Form4->Memo1->isVisible());
    EXPECT_FALSE(Form4->CallUrlLabel->isVisible());
    EXPECT_EQ(panel(Form4, 0), "Call:  VE3/W1AW");
    EXPECT_TRUE(panel(Form4, 1).startsWith("Azimuth: ") && !panel(Form4, 1).contains("Not"));

    // With the key held, only the query.
    Form4->LookupQrz(QStringLiteral("W1AW"));
    // The third request is the query alone, still carrying the first key.
    ASSERT_EQ(server.requests.size(), 3);
    EXPECT_EQ(server.requests[2].query().value("s"), "KEY1");
    EXPECT_EQ(panel(Form4, 0), "Call:  W1AW");
}

TEST_F(CallLookup, QrzServiceErrorsAndBrokenReplies) {
    // A call the service does not know drops the key; the window stays hidden.
    Form4->SessionKey = QStringLiteral("KEY1");
    Form4->StatusBar1->setPanelText(0, QStringLiteral("Call:  OLD"));
    server.respond = [](const HttpFixture::Request& r) {
        if (r.query().contains("username")) return HttpFixture::xml(qrzKey("KEY2"));
        return HttpFixture::xml(qrzError("Not found: XX1XX"));
    };
    // With a key held there is no log-in. The not-found error shows one message prefixed "QRZ : ",
    // drops the key, keeps the old call panel and leaves the window hidden.
    Form4->LookupQrz(QStringLiteral("XX1XX"));
    EXPECT_EQ(dialogs->messages, QStringList{"QRZ : Not found: XX1XX"});
    EXPECT_EQ(Form4->SessionKey, "");
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_EQ(panel(Form4, 0), "Call:  OLD");
    EXPECT_EQ(server.requests.size(), 1);
    // Now without a key, the next look-up logs in and queries again: requests two and three.
    Form4->LookupQrz(QStringLiteral("XX1XX"));
    ASSERT_EQ(server.requests.size(), 3);
    EXPECT_TRUE(server.requests[1].query().contains("username")) << "the next look-up logs in first";

    // Rejected credentials wipe the log-in fields; the query still goes, without a key.
    for (const char* error : {"Username/password incorrect", "Username / password required"}) {
        dialogs->messages.clear();
        server.requests.clear();
        Form4->SessionKey.clear();
        FormQrzLoginF->UsrEdit->setText(QStringLiteral("w1aw"));
        FormQrzLoginF->PwdEdit->setText(QStringLiteral("wrong"));
        server.respond = [&](const HttpFixture::Request&) { return HttpFixture::xml(qrzError(error)); };
        // Every request gets the same error. The log-in fails, shows the message and wipes both
        // fields, then the query goes with an empty key and fails the same way: two requests, the
        // message twice.
        Form4->LookupQrz(QStringLiteral("W1AW"));
        EXPECT_EQ(dialogs->messages, QStringList({QStringLiteral("QRZ : ") + error, QStringLiteral("QRZ : ") + error}));
        EXPECT_EQ(FormQrzLoginF->UsrEdit->text(), "");
        EXPECT_EQ(FormQrzLoginF->PwdEdit->text(), "");
        ASSERT_EQ(server.requests.size(), 2);
        EXPECT_EQ(server.requests[1].query().value("s"), "");
    }

    // A reply that is no XML, and a failed request, raise out of the look-up; a failed
    // request names the service and why.
    const QString query = server.base() + "/xml/current/";
    // These failures raise out of the look-up. With a key held only the query is sent, so the
    // failure falls on it.
    const testsupport::RequestFailure failures[] = {
        {"no XML", HttpFixture::xml("<QRZDatabase><Session><Key>K</Session>"), "Not an XML reply: "},
        {"server error", {500, "text/html", "oops", {}, false}, "QRZ could not be reached: HTTP 500 Internal Server Error"},
        {"over 1 MB", HttpFixture::xml(qrzCallsign("W1AW", "FN31").leftJustified(1024 * 1024 + 1, ' ')),
         "QRZ could not be reached: The reply from " + query + " is larger than 1 MB, refused"},
        {"offline", {}, "QRZ could not be reached: Connection refused", testsupport::kNobodyListens},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        Form4->SessionKey = QStringLiteral("KEY1");
        server.respond = [&](const HttpFixture::Request&) { return f.reply; };
        const EnvOverride base = f.pointAt("VEXO_QRZ_BASE", server);
        dialogs->exceptions.clear();
        // The raised text must begin with the expected words, and the window must stay hidden.
        platform::guarded([&] { Form4->LookupQrz(QStringLiteral("W1AW")); });
        ASSERT_EQ(dialogs->exceptions.size(), 1);
        EXPECT_TRUE(dialogs->exceptions[0].startsWith(f.said)) << dialogs->exceptions[0].toStdString();
        EXPECT_FALSE(Form4->isVisible());
    }
    // A first element that is neither Callsign nor Session is no answer.
    server.respond = [](const HttpFixture::Request&) {
        return HttpFixture::xml("<QRZDatabase><Other><Key>X</Key></Other></QRZDatabase>");
    };
    dialogs->exceptions.clear();
    dialogs->messages.clear();
    // A first element that is neither Callsign nor Session gives no message or exception and keeps
    // the key; the look-up just ends.
    platform::guarded([&] { Form4->LookupQrz(QStringLiteral("W1AW")); });
    EXPECT_TRUE(dialogs->exceptions.isEmpty());
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(Form4->SessionKey, "KEY1");
}

TEST_F(CallLookup, SessionTimeoutLogsInOnceAndClosesTheWindow) {
    // Once: the re-login gets a fresh key for the next look-up.
    Form4->SessionKey = QStringLiteral("OLD");
    form->StationCallEdit->setText(QStringLiteral("W1AW"));
    Form4->GridEdit->setText(QStringLiteral("FN31"));
    Form4->show();
    server.respond = [](const HttpFixture::Request& r) {
        if (r.query().contains("username")) return HttpFixture::xml(qrzKey("NEW"));
        return HttpFixture::xml(qrzError("Session Timeout"));
    };
    // A time-out on the query triggers one log-in, whose key replaces the old one. The query is
    // not repeated, one message is shown, and the open window closes.
    Form4->LookupQrz(QStringLiteral("W1AW"));
    EXPECT_EQ(dialogs->messages, QStringList{"QRZ Session Timeout!"});
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_TRUE(server.requests[0].query().contains("callsign"));
    EXPECT_TRUE(server.requests[1].query().contains("username"));
    EXPECT_EQ(Form4->SessionKey, "NEW");
    EXPECT_FALSE(Form4->isVisible());

    // Always: one query, one login, one message, and the look-up ends.
    dialogs->messages.clear();
    server.requests.clear();
    Form4->show();
    // When the log-in also answers with a time-out, the look-up still stops after two requests: no
    // key is kept and nothing is raised.
    server.respond = [](const HttpFixture::Request&) { return HttpFixture::xml(qrzError("Session Timeout")); };
    Form4->LookupQrz(QStringLiteral("W1AW"));
    EXPECT_EQ(dialogs->messages, QStringList{"QRZ Session Timeout!"});
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_TRUE(server.requests[0].query().contains("callsign"));
    EXPECT_TRUE(server.requests[1].query().contains("username"));
    EXPECT_EQ(Form4->SessionKey, "");
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_TRUE(dialogs->exceptions.isEmpty());
}

// The close must not sit behind the service's 10 s time-out (the fixture's tear-down
// forgets the quit).
TEST_F(CallLookup, AQuitSignalEndsALookUpWaitingForASilentServer) {
    server.respond = [](const HttpFixture::Request&) {
        // singleShot with zero delay queues the quit for the event loop, so it fires while the
        // look-up waits for the reply, not inside the server callback.
        QTimer::singleShot(0, [] { platform::requestQuit(); });
        return HttpFixture::Reply{200, "", "", {}, true};
    };
    Form3->LookupHamDb(QStringLiteral("W1AW"));
    // The quit ends the wait with a message naming the service and the closing, and the window is
    // not shown.
    EXPECT_EQ(dialogs->messages, QStringList{"HamDB could not be reached: Stopped: the program is closing"});
    EXPECT_FALSE(Form3->isVisible());
    EXPECT_EQ(server.requests.size(), 1);
}

// The second station gave no locator: nothing of the first may stay in the window or reach
// the entry, in either window.
TEST_F(CallLookup, ASecondLookUpWithoutALocatorKeepsNothingOfTheFirst) {
    const auto home = locatorPosition("FN31pr"), first = locatorPosition("JO62qm");
    // The first call's reply carries a grid. For the second, HamDB sends a record with only the
    // call and QRZ a Callsign element without a grid.
    server.respond = [](const HttpFixture::Request& r) {
        if (r.query().contains("username")) return HttpFixture::xml(qrzKey("KEY1"));
        if (r.rawPath.startsWith("/v1/"))
            return HttpFixture::json(r.pathSegments().value(2) == "W1AW"
                                         ? hamDbRecord("W1AW", "JO62qm")
                                         : QByteArray(R"({"hamdb":{"callsign":{"call":"K1ABC"}}})"));
        const QString call = r.query().value("callsign");
        return HttpFixture::xml(qrzCallsign(call.toUtf8(), call == "W1AW" ? QByteArray("JO62qm") : QByteArray()));
    };
    for (QDialog* w : {static_cast<QDialog*>(Form4), static_cast<QDialog*>(Form3)}) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        QLineEdit* grid = w == Form4 ? Form4->GridEdit : Form3->GridEdit;
        const auto lookUp = [&](const char* call) {
            if (w == Form4)
                Form4->LookupQrz(QString::fromLatin1(call));
            else
                Form3->LookupHamDb(QString::fromLatin1(call));
        };
        lookUp("W1AW");
        ASSERT_EQ(grid->text(), "JO62qm");
        ASSERT_EQ(panel(w, 1), logbook::azimuthPanelText(CoordinateBearing(*home, *first)));

        // After the second look-up the window is visible, but the grid field and both panels no
        // longer hold the first station's values.
        lookUp("K1ABC");
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(grid->text(), "");
        EXPECT_EQ(panel(w, 1), "Azimuth: Not enough info");
        EXPECT_EQ(panel(w, 2), "Dist: Not enough info");
        form->StationCallEdit->setText(QStringLiteral("K1ABC"));
        form->DxGridEdit->clear();
        // The entry now has the second call and an empty grid, and the window's grid is empty, so
        // closing hands nothing over.
        if (w == Form4)
            Form4->CloseFormButton->click();
        else
            Form3->CloseFormButton->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(form->DxGridEdit->text(), "") << "the first station's locator is not the contact's";
    }
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_TRUE(dialogs->exceptions.isEmpty());
}

// The duplicate test compares with today's UTC date, also in the second after or before
// midnight, when the local date of a zone far from UTC is another day.
TEST_F(CallLookup, TheDuplicateTestTakesTodayInUtc) {
    server.respond = [](const HttpFixture::Request& r) {
        return HttpFixture::json(hamDbRecord(r.pathSegments().value(2), "FN42"));
    };
    logRows({{"W1AW", "20260307", "20M", "SSB"}});
    form->CallLookupCombo->setCurrentIndex(1);
    const std::pair<QDateTime, bool> cases[] = {
        {QDateTime(QDate(2026, 3, 7), QTime(0, 0, 3), Qt::UTC), true},
        {QDateTime(QDate(2026, 3, 7), QTime(23, 59, 58), Qt::UTC), true},
        {QDateTime(QDate(2026, 3, 6), QTime(23, 59, 58), Qt::UTC), false},
        {QDateTime(QDate(2026, 3, 8), QTime(0, 0, 3), Qt::UTC), false},
    };
    // The clock sits in the first and last seconds of the logged UTC day and of the days on either
    // side. Only the two inside the day find the duplicate, and they skip the look-up.
    for (const auto& [now, duplicate] : cases) {
        SCOPED_TRACE(now.toString(Qt::ISODate).toStdString());
        clock->set(now);
        dialogs->modalDialogs.clear();
        server.requests.clear();
        form->StationCallEdit->setText(QStringLiteral("W1AW"));
        form->StationCallEditExit();
        EXPECT_EQ(dialogs->modalDialogs.size(), duplicate ? 1 : 0);
        EXPECT_EQ(server.requests.size(), duplicate ? 0 : 1);
    }
}

TEST_F(CallLookup, LeavingTheCallFieldWarnsOfADuplicateOrLooksTheCallUp) {
    server.respond = [](const HttpFixture::Request& r) {
        return HttpFixture::json(hamDbRecord(r.pathSegments().value(2), "FN42"));
    };
    logRows({{"W1AW", "20260307", "20M", "SSB"},
             {"K1ABC", "20260307", "20M", "SSB"},  // logged in LSB
             {"W1AW", "20260307", "20M", "SSB"},
             {"N0CALL", "20260306", "20M", "SSB"},
             {"JA1XYZ", "20260307", "20m", "FT8"},  // from WSJT-X
             {"DL1AB", "20260307", "40M", "SSB"},
             {"G4XYZ", "20260307", "20M", "CW"}});
    // The first call is logged in rows 1 and 3, and the warning selects row 3, the later one. An
    // SSB row matches the radio in USB or LSB, and the caption names the radio's mode, not the
    // row's.
    struct Case {
        const char* typed;
        int modeCode;
        const char *caption, *fieldAfter;
        int selectedRow;  // -1: no duplicate
    } cases[] = {
        {" w1aw\t", 2, "Duplicate Call: band: 20M, mode: USB", "W1AW", 3},
        {"K1ABC", 2, "Duplicate Call: band: 20M, mode: USB", "K1ABC", 2},
        {"W1AW", 1, "Duplicate Call: band: 20M, mode: LSB", "W1AW", 3},
        {"N0CALL", 2, "", "N0CALL", -1},   // an earlier UTC day
        {"dl1ab", 2, "", "DL1AB", -1},     // another band
        {"G4XYZ", 2, "", "G4XYZ", -1},     // another mode
        {"JA1XYZ", 12, "", "JA1XYZ", -1},  // WSJT-X's own band and mode texts
    };
    form->CallLookupCombo->setCurrentIndex(1);
    for (const Case& c : cases) {
        server.requests.clear();
        dialogs->modalDialogs.clear();
        form->LogGrid->setCurrentRowIndex(-1);
        CurrentModeIndex = c.modeCode;
        form->StationCallEdit->setText(QString::fromLatin1(c.typed));
        form->StationCallEditExit();
        // Leaving the field trims and upper-cases the call in both branches.
        EXPECT_EQ(form->StationCallEdit->text(), c.fieldAfter) << c.typed;
        // A selectedRow of -1 means no duplicate: no dialog, and one look-up of the cleaned call.
        if (c.selectedRow > 0) {
            ASSERT_EQ(dialogs->modalDialogs.size(), 1) << c.typed;
            EXPECT_EQ(dialogs->modalDialogs[0], form->AdvSmoothMessageDialog1);
            EXPECT_EQ(form->AdvSmoothMessageDialog1->text(), c.caption);
            EXPECT_EQ(form->LogGrid->currentRowIndex(), c.selectedRow) << c.typed;
            EXPECT_TRUE(server.requests.isEmpty()) << c.typed;
            // A duplicate is only a warning; the button stays enabled.
            EXPECT_TRUE(form->AutoLogButton->isEnabled()) << "the contact may still be logged";
        } else {
            EXPECT_TRUE(dialogs->modalDialogs.isEmpty()) << c.typed;
            ASSERT_EQ(server.requests.size(), 1) << c.typed;
            EXPECT_EQ(server.requests[0].pathSegments().value(2), c.fieldAfter);
        }
    }
    const auto buttons = form->AdvSmoothMessageDialog1->buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "Ok");

    // "None": neither a warning nor a look-up.
    server.requests.clear();
    dialogs->modalDialogs.clear();
    // With look-up set to None a new call causes nothing, but a duplicate still raises its dialog;
    // the duplicate test does not depend on the service.
    form->CallLookupCombo->setCurrentIndex(0);
    form->StationCallEdit->setText(QStringLiteral("K9NEW"));
    form->StationCallEditExit();
    form->StationCallEdit->setText(QStringLiteral("W1AW"));
    CurrentModeIndex = 2;
    form->StationCallEditExit();
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(dialogs->modalDialogs.size(), 1) << "the duplicate warning does not need a service";
}

TEST_F(CallLookup, NoTestWithoutTheRadioAndOnlyAWarningForAnOlderLog) {
    form->CallLookupCombo->setCurrentIndex(1);
    server.respond = [](const HttpFixture::Request&) { return HttpFixture::json(hamDbRecord("W1AW", "FN31")); };
    // With the serial port closed, leaving the field does nothing at all, not even trimming.
    form->SerComm->close();
    form->StationCallEdit->setText(QStringLiteral(" w1aw "));
    form->StationCallEditExit();
    EXPECT_EQ(form->StationCallEdit->text(), " w1aw ");
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(dialogs->messages.isEmpty());

    form->SerComm->open();
    // A grid of 16 columns counts as an older log: one message, and the call is neither cleaned
    // nor looked up.
    form->LogGrid->setColumnCount(16);
    form->StationCallEditExit();
    EXPECT_EQ(dialogs->messages, QStringList{"Older log.  Export ADIF to continue."});
    EXPECT_EQ(form->StationCallEdit->text(), " w1aw ");
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(CallLookup, FocusLeavingForAnotherControlRunsTheTestButNotForAnotherWindow) {
    form->CallLookupCombo->setCurrentIndex(1);
    server.respond = [](const HttpFixture::Request&) { return HttpFixture::json(hamDbRecord("W1AW", "FN31")); };
    form->StationCallEdit->setText(QStringLiteral("w1aw"));
    // Focus lost to another window or a popup runs nothing; processEvents lets any queued handling
    // run before the check.
    for (Qt::FocusReason away : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, away);
        QApplication::sendEvent(form->StationCallEdit, &out);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(server.requests.isEmpty());
    // Tabbing away stays inside the window, so the test runs, cleans the call and looks it up.
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(form->StationCallEdit, &tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(form->StationCallEdit->text(), "W1AW");
}

TEST_F(CallLookup, ClickingALogBookCell) {
    form->CallLookupCombo->setCurrentIndex(1);
    server.respond = [](const HttpFixture::Request& r) {
        return HttpFixture::json(hamDbRecord(r.pathSegments().value(2), "JO62qm"));
    };
    form->LogGrid->setRowCount(4);
    // Row 1 is a full contact whose column 3 holds the station's locator and column 11 the grid it
    // was logged from; row 2 has only a call.
    const char* row1[] = {"20260307", "0905", "DL1AB", "JO62qm", "SSB", "", "20M", "14.250000", "59", "59",
                          "W1AW", "FN31pr"};
    for (int c = 0; c < 12; ++c) form->LogGrid->setCell(c, 1, QString::fromLatin1(row1[c]));
    form->LogGrid->setCell(2, 2, QStringLiteral("K1ABC"));  // no locator
    const auto enterSomething = [&] {
        form->StationCallEdit->setText(QStringLiteral("N0CALL"));
        form->DxGridEdit->setText(QStringLiteral("EM10"));
        form->RstSentEdit->setText(QStringLiteral("57"));
    };

    enterSomething();
    // LogGridClickCell takes the row first; row 0 is the title and leaves the typed entry as it
    // was.
    form->LogGridClickCell(0, 2);
    EXPECT_EQ(form->StationCallEdit->text(), "N0CALL") << "the title row does nothing";
    EXPECT_TRUE(server.requests.isEmpty());

    // The plot starts at the row's own "My Grid", not at today's: FN31pr to JO62qm is 47.1
    // degrees and 3873.4 mi on the 6378137 m sphere (worked out apart from the program).
    form->LogbookGridEdit->setText(QStringLiteral("IO91wm"));
    // Emitted as a click would be, row 1 column 3. The entry is reset, the RST sent reads 59
    // instead of the typed 57, and one marker is plotted from the row's own grid.
    emit form->LogGrid->cellClicked(1, 3);
    EXPECT_EQ(form->StationCallEdit->text(), "");
    EXPECT_EQ(form->RstSentEdit->text(), "59");
    ASSERT_EQ(form->TMSFNCMaps1->markers().size(), 1u);
    // Azimuth and distance are padded to fixed widths, and the marker title repeats them on
    // CR-separated lines.
    EXPECT_EQ(form->PlotStatusEdit->text(), "DL1AB - Az:  47  Dist:   3873 mi");
    EXPECT_EQ(form->TMSFNCMaps1->markers()[0].Title, "\rDL1AB  --  \rAz:  47\rDist:   3873 mi");

    enterSomething();
    // An empty locator cell still resets the entry but adds no marker; the earlier one stays.
    form->LogGridClickCell(2, 3);  // an empty locator cell
    EXPECT_EQ(form->StationCallEdit->text(), "");
    EXPECT_EQ(form->TMSFNCMaps1->markers().size(), 1u);

    enterSomething();
    // The call cell resets the entry and looks the row's call up with the chosen service, HamDB
    // here.
    form->LogGridClickCell(1, 2);
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].pathSegments().value(2), "DL1AB");
    EXPECT_TRUE(Form3->isVisible());
    EXPECT_EQ(form->StationCallEdit->text(), "");
    EXPECT_EQ(form->DxGridEdit->text(), "");
    Form3->CloseFormButton->click();
    EXPECT_EQ(form->DxGridEdit->text(), "") << "the entry was reset, so nothing is handed over";

    enterSomething();
    // Any other column, here 7, resets the entry without a look-up.
    form->LogGridClickCell(1, 7);
    EXPECT_EQ(form->StationCallEdit->text(), "");
    EXPECT_EQ(form->DxGridEdit->text(), "");
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(CallLookup, ChoosingQrzAsksForTheCredentialsAndLogsIn) {
    // The combo has three entries and starts at None; index 1 is HamDB and 2 QRZ.
    ASSERT_EQ(form->CallLookupCombo->count(), 3);
    EXPECT_EQ(form->CallLookupCombo->currentText(), "None");
    EXPECT_EQ(FormQrzLoginF->PwdEdit->echoMode(), QLineEdit::Password);
    int logins = 0;
    // Counts every request. Only the right user and password get a key; an empty user gets the
    // "required" error, and anything else "incorrect".
    server.respond = [&](const HttpFixture::Request& r) {
        ++logins;
        const auto q = r.query();
        if (q.value("username") == "w1aw" && q.value("password") == "s3cret") return HttpFixture::xml(qrzKey("KEY1"));
        if (q.value("username").isEmpty()) return HttpFixture::xml(qrzError("Username / password required"));
        return HttpFixture::xml(qrzError("Username/password incorrect"));
    };
    // activated is emitted by hand, since Qt emits it only for a user's choice, not for
    // setCurrentIndex.
    const auto choose = [&](int index) {
        form->CallLookupCombo->setCurrentIndex(index);
        emit form->CallLookupCombo->activated(index);
    };

    // Cancel: nothing changes, no request.
    QrzUserName = QStringLiteral("w1aw");
    QrzPassword = QStringLiteral("s3cret");
    QStringList shown;
    // The hook records what the dialog shows and cancels; the stored credentials are put in each
    // time it opens.
    dialogs->answerModal = [&](QDialog&) {
        shown << FormQrzLoginF->UsrEdit->text() << FormQrzLoginF->PwdEdit->text();
        return int(QDialog::Rejected);
    };
    choose(2);
    EXPECT_EQ(shown, QStringList({"w1aw", "s3cret"})) << "the stored values, put in at each showing";
    EXPECT_EQ(form->CallLookupCombo->currentIndex(), 2);
    EXPECT_EQ(logins, 0);

    // OK with valid credentials.
    dialogs->answerModal = [](QDialog&) { return int(QDialog::Accepted); };
    // Accepting good credentials logs in once, writes a ready note in the memo, and keeps the key,
    // the user and the QRZ choice.
    choose(2);
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(Form4->Memo1->toPlainText().startsWith("QRZ Login Info ready."));
    EXPECT_EQ(Form4->SessionKey, "KEY1");
    EXPECT_EQ(form->CallLookupCombo->currentIndex(), 2);
    EXPECT_EQ(QrzUserName, "w1aw");

    // With a key held: no request, the new values are taken over.
    dialogs->answerModal = [](QDialog&) {
        FormQrzLoginF->UsrEdit->setText(QStringLiteral("k1abc"));
        return int(QDialog::Accepted);
    };
    // With a key already held, accepting sends nothing and only takes over the changed user.
    choose(2);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(QrzUserName, "k1abc");
    EXPECT_EQ(form->CallLookupCombo->currentIndex(), 2);

    // Rejected: both values emptied, back to "None".
    for (const char* user : {"k1abc", ""}) {
        Form4->SessionKey.clear();
        dialogs->messages.clear();
        dialogs->answerModal = [&](QDialog&) {
            FormQrzLoginF->UsrEdit->setText(QString::fromLatin1(user));
            FormQrzLoginF->PwdEdit->setText(QStringLiteral("nope"));
            return int(QDialog::Accepted);
        };
        // A wrong user and an empty one are both refused: the credentials are emptied, the combo
        // returns to None, and one message is shown.
        choose(2);
        EXPECT_EQ(QrzUserName, "") << user;
        EXPECT_EQ(QrzPassword, "") << user;
        EXPECT_EQ(form->CallLookupCombo->currentIndex(), 0) << user;
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->messages[0].startsWith("QRZ : Username")) << user;
    }
    // One successful log-in plus the two refused ones.
    EXPECT_EQ(logins, 3);

    // HamDB and None ask for nothing.
    dialogs->modalDialogs.clear();
    // Choosing HamDB or None opens no dialog.
    choose(1);
    choose(0);
    EXPECT_TRUE(dialogs->modalDialogs.isEmpty());
}

#include "app/globals.h"
#include "links/nmea.h"
#include "support/form_fixture.h"
#include "support/pty.h"
#include "support/scripted_port.h"
#include "platform/map_view.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace std::chrono_literals;
using testsupport::FormTest;
using testsupport::PtyPair;
using testsupport::RadioFormTest;

namespace {

const QByteArray kGga = "$GPGGA,123519.45,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*68\r";
const QByteArray kUnlockedGga = "$GPGGA,,,,,,0,00,99.99,,,,,,*48\r";
const QByteArray kRmc = "$GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*29\r";
const QByteArray kRmc14 = "$GNRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A,V*4D\r";
const QByteArray kNoFix = "$GNRMC,123519.00,V,,,,,,,230394,,,N,V*1B\r";
const QByteArray kZero = "$GPRMC,123519.00,A,0000.000,N,00000.000,E,000.0,000.0,230394,,,A*5C\r";

QByteArray ggaAt(const char* hhmmss) {
    QByteArray s = QByteArray("$GNGGA,") + hhmmss + ".00,4807.038,N,01131.000,E,1,12,0.8,545.4,M,46.9,M,,";
    return s + "\r";  // no checksum: taken as it is
}

// A sentence as the traffic log shows it: without its closing CR.
QString shown(const QByteArray& sentence) { return QString::fromLatin1(sentence).remove(QLatin1Char('\r')); }

class RecordingClockSetter : public platform::SystemClockSetter {
public:
    QString setUtc(const QDateTime& utc) override {
        calls << utc;
        return answer;
    }
    QString answer;  // empty: the clock was set
    QList<QDateTime> calls;
};

}  // namespace

class GpsLink : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        setter = std::make_shared<RecordingClockSetter>();
        platform::services().clockSetter = setter;
        createForm();
        form->DbgGpsLogCheckBox->setChecked(true);
        clearLog();
    }
    void openGps() {
        form->GpsSerPortCombo->setPortText(gps.slavePath());
        form->OpenGpsPort();
        ASSERT_TRUE(form->GpsSerComm->isOpen());
        clearLog();
    }
    void feed(const QByteArray& sentence) { form->DispatchNmeaSentence(sentence); }

    PtyPair gps;
    std::shared_ptr<RecordingClockSetter> setter;
};

TEST_F(GpsLink, SentencesFromThePortShowTimeAndPositionAndSetTheStationsLocator) {
    openGps();
    // A CR LF first, a foreign talker between, and a sentence split across two writes.
    gps.write("\r\n" + kGga + "\n$GLGSV,3,1,09,65,45,123,40*67\r\n$PGRMZ,246,f,3*1B\r\n" + kRmc.left(20));
    gps.write(kRmc.mid(20) + "\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->MyGridEdit->text() == QLatin1String("JN58sc"); }, 3000));

    EXPECT_EQ(form->GpsTimeLabel->text(), QStringLiteral("GPS: 12:35:19.450"));
    EXPECT_EQ(form->GpsLED->color(), platform::colors::Lime);
    EXPECT_TRUE(form->LedTimer->isActive());
    EXPECT_EQ(form->MyLatitudeEdit->text(), QStringLiteral("48.117302"));
    EXPECT_EQ(form->MyLongitudeEdit->text(), QStringLiteral("11.516666"));
    EXPECT_EQ(form->GridLabel->text(), QStringLiteral("JN58sc"));
    EXPECT_EQ(form->LogbookGridEdit->text(), QStringLiteral("JN58sc"));
    EXPECT_FLOAT_EQ(float(form->TMSFNCMaps1->defaultPosition().latitude), 48.117302f);
    EXPECT_FLOAT_EQ(float(form->TMSFNCMaps1->defaultPosition().longitude), 11.516666f);
    EXPECT_EQ(logTexts(), (QStringList{
                              "GPS |" + shown(kGga),
                              "GPS |MSG: " + shown(kRmc),
                              "GPS |ProcessGPRMC_Sentence: 48.117301940918, 11.5166664123535  |  JN58sc",
                              "GPS |" + shown(kRmc),
                          }));
    EXPECT_EQ(logLines().size(), 4);  // no empty line after a sentence
    EXPECT_TRUE(setter->calls.isEmpty());  // not armed

    form->LedTimerTimer();
    EXPECT_EQ(form->GpsLED->color(), platform::colors::White);
    EXPECT_FALSE(form->LedTimer->isActive());
}

TEST_F(GpsLink, AFragmentLeftBeforeAReopenIsNotJoinedToTheNextReceiversBytes) {
    openGps();
    gps.write(kRmc.left(30));
    gps.readFor(50ms);  // lets the window read the fragment
    form->GpsSerResetButtonClick();
    openGps();
    gps.write(kRmc.mid(30) + "\n" + kUnlockedGga + "\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->GpsLED->color() == platform::colors::Red; }, 3000));
    EXPECT_EQ(form->MyGridEdit->text(), QString());
}

TEST_F(GpsLink, UnlockedOrGarbledTimeSetsNoClockButRestartsTheIntervalTimer) {
    form->SyncTimeCheckBox->setChecked(true);
    RadioModelId = 570;
    for (const QByteArray& s : {kUnlockedGga, QByteArray("$GPGGA,,4807.038,N\r"), QByteArray("$GPGGA,1x1500\r"),
                                QByteArray("$GPGGA,991500.00,x\r")}) {
        SCOPED_TRACE(s.toStdString());
        clearLog();
        form->TimeSyncIntvlTimer->stop();
        feed(s);
        const QString text = "GPS: 00:00:00.000 UNLOCKED." + shown(s);
        EXPECT_EQ(form->GpsTimeLabel->text(), text);
        EXPECT_EQ(form->GpsLED->color(), platform::colors::Red);
        EXPECT_EQ(logTexts().value(0), "SYS |" + text);
        EXPECT_TRUE(form->TimeSyncIntvlTimer->isActive());
        EXPECT_EQ(form->TimeSyncIntvlTimer->interval(), 1);
    }
    EXPECT_TRUE(setter->calls.isEmpty());
    EXPECT_TRUE(form->SyncTimeCheckBox->isChecked());  // still armed for a real time
}

TEST_F(GpsLink, ABadChecksumDropsTheSentence) {
    feed("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6B\r");
    EXPECT_EQ(form->MyGridEdit->text(), QString());
    EXPECT_EQ(form->LogbookGridEdit->text(), QString());
    EXPECT_EQ(logTexts(), QStringList{"GPS |Bad checksum, sentence dropped: "
                                      "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6B"});
}

TEST_F(GpsLink, LocatorChangesAreLoggedOnceAndLosingTheFixKeepsTheStationsLocator) {
    feed(kRmc14);
    feed(kRmc);  // same locator: no second "MSG: "
    EXPECT_EQ(logTexts().filter("MSG: ").size(), 1);

    clearLog();
    feed(kNoFix);
    EXPECT_EQ(form->MyGridEdit->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(form->GridLabel->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(form->LogbookGridEdit->text(), QStringLiteral("JN58sc"));
    EXPECT_FLOAT_EQ(float(form->TMSFNCMaps1->defaultPosition().latitude), 48.117302f);
    EXPECT_FLOAT_EQ(float(form->TMSFNCMaps1->defaultPosition().longitude), 11.516666f);
    EXPECT_EQ(logTexts().value(1), QStringLiteral("GPS |ProcessGPRMC_Sentence: 0, 0  |  Unknown"));

    clearLog();
    feed(kNoFix);  // nothing changes but the big label
    EXPECT_EQ(form->GridLabel->text(), QStringLiteral("UNK"));
    EXPECT_EQ(logTexts().filter("MSG: ").size(), 0);

    feed(kZero);
    EXPECT_EQ(form->MyGridEdit->text(), QStringLiteral("JJ00aa"));
    EXPECT_EQ(form->LogbookGridEdit->text(), QStringLiteral("JJ00aa"));
}

// A receiver at a cold start, indoors or losing the sky sends sentences without a position.
// The map's home stays where the last fix put it, or at My Grid before any fix: never at
// 0 N 0 E, where "Clear Plots" would put the station's marker (JJ00aa, off West Africa).
TEST_F(GpsLink, ASentenceWithoutAPositionLeavesTheMapsHomeWhereItWas) {
    const struct {
        const char* name;
        QByteArray sentence;
    } sentences[] = {
        {"RMC, fix lost, empty fields", kNoFix},
        {"RMC of a cold start, NMEA 2.3", "$GPRMC,000012.00,V,,,,,,,,,,N\r"},
        {"RMC, fix lost, the last position still sent", "$GPRMC,123519.00,V,4807.038,N,01131.000,E,,,230394,,,N\r"},
        {"RMC, fix lost, zeros sent", "$GPRMC,123519.00,V,0000.000,N,00000.000,E,,,230394,,,N\r"},
        {"RMC, status A but no coordinates", "$GPRMC,123519.00,A,,,,,,,230394,,,A\r"},
        {"GGA, fix quality 0, empty fields", kUnlockedGga},
        {"GGA, fix quality 0, zeros sent", "$GPGGA,123519.00,0000.000,N,00000.000,E,0,00,99.99,,,,,,\r"},
        {"GGA, every field empty", "$GPGGA,,,,,,,,,,,,,,\r"},
    };
    const struct {
        const char* name;
        std::function<void()> setHome;
        float latitude, longitude;
    } homes[] = {
        {"the last fix", [&] { feed(kRmc); }, 48.117302f, 11.516666f},
        {"My Grid, no fix yet",
         [&] {
             form->MyGridEdit->clear();
             form->LogbookGridEdit->setText(QStringLiteral("FN31pr"));
             form->CentreMapOnStation();
         },
         41.729168f, -72.708336f},
    };
    for (const auto& home : homes) {
        for (const auto& s : sentences) {
            SCOPED_TRACE(std::string(home.name) + ": " + s.name);
            home.setHome();
            ASSERT_FLOAT_EQ(float(form->TMSFNCMaps1->defaultPosition().latitude), home.latitude);
            ASSERT_FLOAT_EQ(float(form->TMSFNCMaps1->defaultPosition().longitude), home.longitude);
            const QString logBookGrid = form->LogbookGridEdit->text();
            feed(s.sentence);
            feed(s.sentence);
            EXPECT_FLOAT_EQ(float(form->TMSFNCMaps1->defaultPosition().latitude), home.latitude);
            EXPECT_FLOAT_EQ(float(form->TMSFNCMaps1->defaultPosition().longitude), home.longitude);
            EXPECT_EQ(form->LogbookGridEdit->text(), logBookGrid);
            form->ClrPlotsButtonClick();
            ASSERT_EQ(form->TMSFNCMaps1->markers().size(), 1u);
            EXPECT_FLOAT_EQ(float(form->TMSFNCMaps1->markers().front().position.latitude), home.latitude);
            EXPECT_FLOAT_EQ(float(form->TMSFNCMaps1->markers().front().position.longitude), home.longitude);
        }
    }
}

TEST_F(GpsLink, APositionThatIsNoNumberOrOutOfRangeNeverReachesTheLogBook) {
    form->LogbookGridEdit->setText(QStringLiteral("FN31pr"));
    feed("$GPRMC,123519.00,A,9100.000,N,01131.000,E,000.0,000.0,230394,,,A*56\r");
    feed("$GPRMC,123519.00,A,9000.000,N,01131.000,E,000.0,000.0,230394,,,A\r");
    EXPECT_EQ(form->LogbookGridEdit->text(), QStringLiteral("FN31pr"));
    EXPECT_EQ(form->MyGridEdit->text(), QString()) << "a garbled position is no news either";
    EXPECT_NE(form->GridLabel->text(), QStringLiteral("ERROR"));

    clearLog();
    const QByteArray bad = "$GPRMC,123519.00,A,48x7.038,N,01131.000,E,000.0,000.0,230394,,,A*16\r";
    feed(bad);
    const QStringList lines = logTexts();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("SYS |GxRMC: failed float: 48x7.038"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("SYS |DEBUG: 24 47 50 52 4D 43 ")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" 41 2A 31 36 0D 00 ")));  // "A*16", its CR, the end
    EXPECT_EQ(form->LogbookGridEdit->text(), QStringLiteral("FN31pr"));
}

TEST_F(GpsLink, ABadOrCutRmcLeavesPositionLocatorsAndMapAsTheyWere) {
    const struct {
        const char* name;
        QByteArray sentence;
        const char* failedFloat;  // the field logged as not a number, if any
    } cases[] = {
        {"a letter O for a zero in the latitude",
         "$GPRMC,123519.00,A,48O7.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A\r", "48O7.038"},
        {"longitude not a number", "$GPRMC,123519.00,A,4807.038,N,011E1.000,E,022.4,084.4,230394,003.1,W,A\r",
         "011E1.000"},
        {"cut in the longitude, no checksum", "$GPRMC,123519.00,A,4807.038,N,011\r", nullptr},
        {"cut after the status", "$GPRMC,123519.00,A\r", nullptr},
        {"cut while searching", "$GNRMC,001502.00,V,,,\r", nullptr},
        {"only the talker", "$GPRMC,\r", nullptr},
        {"eleven fields", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1\r", nullptr},
        {"latitude past 90", "$GPRMC,123519.00,A,9100.000,N,01131.000,E,000.0,000.0,230394,,,A*56\r", nullptr},
    };
    feed(kRmc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        feed(c.sentence);
        EXPECT_EQ(form->MyLatitudeEdit->text(), QStringLiteral("48.117302"));
        EXPECT_EQ(form->MyLongitudeEdit->text(), QStringLiteral("11.516666"));
        EXPECT_EQ(form->MyGridEdit->text(), QStringLiteral("JN58sc"));
        EXPECT_EQ(form->GridLabel->text(), QStringLiteral("JN58sc"));
        EXPECT_EQ(form->LogbookGridEdit->text(), QStringLiteral("JN58sc"));
        EXPECT_FLOAT_EQ(float(form->TMSFNCMaps1->defaultPosition().latitude), 48.117302f);
        EXPECT_FLOAT_EQ(float(form->TMSFNCMaps1->defaultPosition().longitude), 11.516666f);
        QStringList expected;
        if (c.failedFloat) {
            expected << "SYS |GxRMC: failed float: " + QString::fromLatin1(c.failedFloat)
                     << "SYS |" + nmea::hexDump(c.sentence);
        }
        expected << "GPS |" + shown(c.sentence);
        EXPECT_EQ(logTexts(), expected);
    }
}

TEST_F(GpsLink, AFixPutsItsLocatorBackIntoAHandEditedMyGrid) {
    feed(kRmc);
    // The operator types another locator; the receiver still reports the same square.
    form->LogbookGridEdit->setText(QStringLiteral("FN31pr"));
    clearLog();
    feed(kRmc14);
    EXPECT_EQ(form->LogbookGridEdit->text(), QStringLiteral("JN58sc"));
    EXPECT_EQ(logTexts().filter("MSG: ").size(), 0) << "the locator itself has not changed";
    // Without a position the typed locator stays.
    form->LogbookGridEdit->setText(QStringLiteral("FN31pr"));
    feed(kNoFix);
    feed("$GPRMC,123519.00,A,4807.038,N,011\r");
    EXPECT_EQ(form->LogbookGridEdit->text(), QStringLiteral("FN31pr"));
}

TEST_F(GpsLink, TheLocatorFromTheFixIsThereAfterARestart) {
    feed(kRmc);
    form->SaveSettings();
    Form1 = nullptr;
    form.reset();
    createForm();
    EXPECT_EQ(form->LogbookGridEdit->text(), QStringLiteral("JN58sc"));
}

TEST_F(GpsLink, AnArmedSyncSetsThePcClockOnceAndReportsTheResult) {
    clock->set(QDateTime(QDate(2025, 2, 17), QTime(12, 35, 18, 900), Qt::UTC));
    form->SyncTimeCheckBox->setChecked(true);
    feed(kGga);
    ASSERT_EQ(setter->calls.size(), 1);
    EXPECT_EQ(setter->calls[0], QDateTime(QDate(2025, 2, 17), QTime(12, 35, 19, 450), Qt::UTC));
    EXPECT_FALSE(form->SyncTimeCheckBox->isChecked());
    EXPECT_EQ(form->StatusBar1->panelText(4), QStringLiteral("Last Sync:  GPS: 12:35:19.450"));
    EXPECT_TRUE(logTexts().contains("SYS |GPS: 12:35:19.450  -  SYS CLOCK Synced to GPS Time."));
    feed(kGga);
    EXPECT_EQ(setter->calls.size(), 1);  // disarmed

    clearLog();
    setter->answer = QStringLiteral("Operation not permitted");
    form->SyncTimeCheckBox->setChecked(true);
    feed(kGga);
    EXPECT_EQ(setter->calls.size(), 2);
    EXPECT_FALSE(form->SyncTimeCheckBox->isChecked());
    EXPECT_EQ(form->StatusBar1->panelText(4), QStringLiteral("Last Sync:  GPS: 12:35:19.450 - NEED ADMIN PRIV"));
    const QStringList lines = logTexts();
    EXPECT_EQ(lines.value(0), QStringLiteral("SYS |Failed GPS to PC Sync - Need Admin privilege"));
    EXPECT_EQ(lines.value(1), QStringLiteral("SYS |System clock not set: Operation not permitted"));
}

TEST_F(GpsLink, ThePcClockSyncNearMidnightTakesTheGpsDay) {
    clock->set(QDateTime(QDate(2025, 2, 17), QTime(23, 59, 59, 800), Qt::UTC));
    form->SyncTimeCheckBox->setChecked(true);
    feed(ggaAt("000000"));
    ASSERT_EQ(setter->calls.size(), 1);
    EXPECT_EQ(setter->calls[0], QDateTime(QDate(2025, 2, 18), QTime(0, 0), Qt::UTC));
}

TEST_F(GpsLink, TheLibrarysOwnSetterRefuses) {
    platform::resetServices();
    EXPECT_FALSE(platform::services().clockSetter->setUtc(QDateTime::currentDateTimeUtc()).isEmpty());
}

TEST_F(GpsLink, IntervalTimerArmsEveryIntervalPlusOneTicksWhileThePortIsOpen) {
    form->SyncIntervalEdit->setText(QStringLiteral("600"));
    for (int i = 0; i < 1000; ++i) form->TimeSyncIntvlTimerTimer();  // closed: nothing counts
    EXPECT_FALSE(form->SyncTimeCheckBox->isChecked());
    EXPECT_EQ(form->GpsSyncTickCount, 0);

    openGps();
    for (int i = 0; i < 600; ++i) form->TimeSyncIntvlTimerTimer();
    EXPECT_FALSE(form->SyncTimeCheckBox->isChecked());
    form->TimeSyncIntvlTimerTimer();
    EXPECT_TRUE(form->SyncTimeCheckBox->isChecked());
    EXPECT_EQ(form->StatusBar1->panelText(5), QStringLiteral("Sync Count:  1"));
    EXPECT_EQ(form->TimeSyncIntvlTimer->interval(), 999);

    // The count pauses while the port is closed and goes on after it reopens.
    form->SyncTimeCheckBox->setChecked(false);
    for (int i = 0; i < 300; ++i) form->TimeSyncIntvlTimerTimer();
    form->GpsSerResetButtonClick();
    for (int i = 0; i < 1000; ++i) form->TimeSyncIntvlTimerTimer();
    openGps();
    for (int i = 0; i < 300; ++i) form->TimeSyncIntvlTimerTimer();
    EXPECT_FALSE(form->SyncTimeCheckBox->isChecked());
    form->TimeSyncIntvlTimerTimer();
    EXPECT_TRUE(form->SyncTimeCheckBox->isChecked());
    EXPECT_EQ(form->StatusBar1->panelText(5), QStringLiteral("Sync Count:  2"));
}

TEST_F(GpsLink, ClockLabelsShowThePcsUtcAndLocalTime) {
    form->TimeSyncIntvlTimerTimer();
    const QDateTime now = clock->nowUtc();
    EXPECT_EQ(form->UtcTimeLabel->text(), QStringLiteral("UTC: 09:05:02.007\n"));
    EXPECT_EQ(form->LclTimeLabel->text(), "LCL: " + now.toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz")) + "\n");
    EXPECT_TRUE(form->TimeSyncIntvlTimer->isActive());  // runs from the start, port or not

    // A new text every second must never re-lay the window: each label keeps one size, and
    // every time it can show fits that size.
    for (QLabel* label : {form->UtcTimeLabel, form->LclTimeLabel}) {
        ASSERT_EQ(label->minimumSize(), label->maximumSize()) << label->text().toStdString();
        ASSERT_FALSE(label->maximumSize().isEmpty());
    }
    const QSize utcSize = form->UtcTimeLabel->maximumSize(), lclSize = form->LclTimeLabel->maximumSize();
    for (const char* time : {"00:00:00.000", "23:59:59.999", "11:11:11.111", "08:48:08.888"}) {
        clock->set(QDateTime(QDate(2025, 2, 17), QTime::fromString(QString::fromLatin1(time), "HH:mm:ss.zzz"),
                             Qt::UTC));
        form->TimeSyncIntvlTimerTimer();
        EXPECT_EQ(form->UtcTimeLabel->text(), QStringLiteral("UTC: %1\n").arg(QLatin1String(time)));
        for (QLabel* label : {form->UtcTimeLabel, form->LclTimeLabel}) {
            EXPECT_TRUE(label->maximumSize().expandedTo(label->sizeHint()) == label->maximumSize())
                << label->text().toStdString() << " needs " << label->sizeHint().width() << "x"
                << label->sizeHint().height();
        }
    }
    EXPECT_EQ(form->UtcTimeLabel->maximumSize(), utcSize);
    EXPECT_EQ(form->LclTimeLabel->maximumSize(), lclSize);
    EXPECT_EQ(form->TimeSyncIntvlTimer->interval(), 999);
}

TEST_F(GpsLink, ControlsAreLaidOutWhereTheOperatorLooks) {
    EXPECT_EQ(form->GpsTimeLabel->text(), QStringLiteral("GPS: <unlocked>"));
    EXPECT_EQ(form->GridSqGroup->title(), QStringLiteral("GRID SQUARE"));
    EXPECT_FALSE(form->PageControl1->isAncestorOf(form->GridSqGroup));
    EXPECT_FALSE(form->PageControl1->isAncestorOf(form->UtcTimeLabel));
    EXPECT_EQ(form->SyncTimeCheckBox->text(), QStringLiteral("Sync PC to GPS Time"));
    EXPECT_FALSE(form->SyncTimeCheckBox->isChecked());
    EXPECT_EQ(form->SyncIntervalEdit->accessibleName(), QStringLiteral("Sync Intvl:"));
    EXPECT_EQ(form->SyncIntervalEdit->toolTip(), QStringLiteral("Sync Interval in seconds."));
    EXPECT_EQ(form->MyLatitudeEdit->accessibleName(), QStringLiteral("LAT:"));
    EXPECT_TRUE(form->MyGridEdit->isReadOnly());
}

class GpsRadioClock : public RadioFormTest {};

// A receiver still searching sends its own guess of the time with fix quality 0: hours off
// at a cold start. Neither clock may be set from it; its time is shown as unlocked.
TEST_F(GpsRadioClock, OnlyAGgaWithAFixSetsEitherClock) {
    auto setter = std::make_shared<RecordingClockSetter>();
    platform::services().clockSetter = setter;
    clock->set(QDateTime(QDate(2025, 2, 17), QTime(14, 14, 59, 900), Qt::UTC));
    identify(800);
    const QByteArray coldStart = "$GPGGA,000040.00,,,,,0,,,,,,,,*4C\r";
    const QByteArray searchingAtQuarterPast = "$GNGGA,141500.00,4807.038,N,01131.000,E,0,03,9.9,545.4,M,46.9,M,,\r";
    const QByteArray cutBeforeQuality = "$GNGGA,141500.00,4807.038,N,01131.000,E\r";
    const QByteArray differential = "$GNGGA,141500.00,4807.038,N,01131.000,E,2,12,0.8,545.4,M,46.9,M,,\r";
    const struct {
        const char* name;
        QByteArray sentence;
        QString label;
        bool fix;
    } cases[] = {
        {"cold start", coldStart, "GPS: 00:00:40.000 UNLOCKED." + shown(coldStart), false},
        {"no fix at quarter past", searchingAtQuarterPast,
         "GPS: 14:15:00.000 UNLOCKED." + shown(searchingAtQuarterPast), false},
        {"cut before the fix quality", cutBeforeQuality, "GPS: 14:15:00.000 UNLOCKED." + shown(cutBeforeQuality),
         false},
        {"GPS fix", ggaAt("141500"), "GPS: 14:15:00.000", true},
        {"differential fix", differential, "GPS: 14:15:00.000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->SyncTimeCheckBox->setChecked(true);
        setter->calls.clear();
        written();
        clearLog();
        form->DispatchNmeaSentence(c.sentence);
        EXPECT_EQ(form->GpsTimeLabel->text(), c.label);
        EXPECT_EQ(form->GpsLED->color(), c.fix ? platform::colors::Lime : platform::colors::Red);
        if (c.fix) {
            ASSERT_EQ(setter->calls.size(), 1);
            EXPECT_EQ(setter->calls[0], QDateTime(QDate(2025, 2, 17), QTime(14, 15), Qt::UTC));
            EXPECT_EQ(written(), QStringLiteral("DT020250217;DT1141500;"));
        } else {
            EXPECT_TRUE(setter->calls.isEmpty());
            EXPECT_TRUE(form->SyncTimeCheckBox->isChecked()) << "still armed for a time with a fix";
            EXPECT_EQ(written(), QString());
            EXPECT_EQ(logTexts().value(0), "SYS |" + c.label);
        }
    }
}

TEST_F(GpsRadioClock, TheRadiosClockIsSetAtQuarterPastOnTheModelsThatTakeIt) {
    clock->set(QDateTime(QDate(2025, 2, 17), QTime(14, 14, 59, 900), Qt::UTC));
    const struct {
        int id;
        bool sets;
    } models[] = {{570, true}, {670, true}, {761, true}, {800, true}, {310, false}, {462, false}, {650, false}, {0, false}, {999, false}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.id);
        if (m.id) identify(m.id);
        else RadioModelId = 0;
        written();
        clearLog();
        form->DispatchNmeaSentence(ggaAt("141500"));
        form->DispatchNmeaSentence(ggaAt("141501"));
        if (m.sets) {
            EXPECT_EQ(written(), QStringLiteral("DT020250217;DT1141500;"));
            EXPECT_EQ(logTexts().filter("Radio").mid(0, 2),
                      (QStringList{"SYS |Yaesu Radio Date Sync: DT020250217;", "SYS |Yaesu Radio Time Sync: DT1141500;"}));
        } else {
            EXPECT_EQ(written(), QString());
            EXPECT_TRUE(logTexts().filter("Radio").isEmpty());
        }
    }
}

#include "logbook/locator.h"
#include "logbook/map_geometry.h"
#include "platform/dock_panel.h"
#include "platform/map_view.h"
#include "support/form_fixture.h"
#include "support/tile_server.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cmath>

using platform::GeoPoint;
using testsupport::TileBaseOverride;
using testsupport::TileServer;

namespace {


GeoPoint at(const char* locator) { return locatorPosition(QString::fromLatin1(locator)).value(); }

class MapTabTest : public testsupport::FormTest {
protected:
    // The window as started with My Grid set.
    void start(const QString& myGrid) {
        constructForm();
        form->LogbookGridEdit->setText(myGrid);
        form->FormCreate();
    }
    platform::MapView* map() const { return form->TMSFNCMaps1; }
    void settle() {
        QTest::qWait(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return map()->isIdle(); }, 10000));
    }
    void showMaps() {
        form->show();
        form->PageControl1->setCurrentWidget(form->MapSheet);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QTest::qWait(0);
    }
    TileServer server;
    TileBaseOverride base{server.base()};
};

}  // namespace

TEST_F(MapTabTest, StartUpCentresOnMyGridAtZoom12AndFetchesItsTilesWhileHidden) {
    const GeoPoint home = at("FN31pr");
    start(QStringLiteral("FN31pr"));
    EXPECT_NE(form->PageControl1->currentWidget(), form->MapSheet);
    EXPECT_EQ(form->MapService, 6);
    EXPECT_EQ(form->MapServiceCombo->currentText(), "OpenLayers");
    EXPECT_TRUE(form->MapAPIKey.isEmpty());
    EXPECT_EQ(map()->zoomLevel(), 12.0);
    EXPECT_DOUBLE_EQ(map()->centerCoordinate().latitude, home.latitude);
    EXPECT_DOUBLE_EQ(map()->centerCoordinate().longitude, home.longitude);
    EXPECT_DOUBLE_EQ(map()->defaultPosition().latitude, home.latitude);
    settle();
    EXPECT_TRUE(server.targets().contains(testsupport::tilePath(home, 12))) << server.targets().join(' ').toStdString();
    for (const auto& r : server.requests) EXPECT_TRUE(r.target.startsWith("/12/")) << r.target.toStdString();

    // The next start finds the view's tiles in the cache.
    const qsizetype before = server.requests.size();
    form.reset();
    start(QStringLiteral("FN31pr"));
    settle();
    QTest::qWait(50);
    EXPECT_EQ(server.requests.size(), before);
}

TEST_F(MapTabTest, MyGridThatIsNoLocatorOpensTheMapAtZeroZero) {
    for (const char* grid : {"", "FN2O", "FN3", "FN31pr12"}) {
        start(QString::fromLatin1(grid));
        EXPECT_EQ(map()->centerCoordinate().latitude, 0) << grid;
        EXPECT_EQ(map()->centerCoordinate().longitude, 0) << grid;
        EXPECT_EQ(map()->defaultPosition().latitude, 0) << grid;
        EXPECT_EQ(map()->zoomLevel(), 12.0) << grid;
        EXPECT_TRUE(dialogs->exceptions.isEmpty()) << grid;
        form.reset();
    }
}

TEST_F(MapTabTest, PickingAServiceSetsItWithItsKeyThenZoomsHalfALevelOutFromBefore) {
    start(QStringLiteral("FN31pr"));
    for (int row = 1; row <= 9; ++row)
        form->KeyGrid->setItem(row, 1, new QTableWidgetItem(QStringLiteral("key-%1").arg(row)));
    settle();
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        map()->SetZoomLevel(9);
        settle();
        const qsizetype before = server.requests.size();
        form->MapServiceCombo->setCurrentIndex(i);
        emit form->MapServiceCombo->activated(i);
        EXPECT_EQ(form->MapService, i);
        EXPECT_EQ(form->MapAPIKey, QStringLiteral("key-%1").arg(i + 1));
        EXPECT_EQ(map()->zoomLevel(), 3.0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return map()->zoomLevel() != 3.0; }, 5000));
        EXPECT_EQ(map()->zoomLevel(), 8.5);
        settle();
        const QList<TileServer::Request> sent = server.requests.mid(before);
        const QString key = QStringLiteral("key-%1").arg(i + 1);
        if (i == 7) {
            EXPECT_TRUE(sent.isEmpty()) << "Map Kit serves no raster tiles";
            continue;
        }
        // "Leaflet" draws the very tiles "OpenLayers" fetched just before.
        if (i == 8) continue;
        ASSERT_GT(sent.size(), 1);
        if (i == 0) {
            // A session for the key first, then tiles with both.
            EXPECT_EQ(sent[0].method, "POST");
            EXPECT_EQ(sent[0].target, "/v1/createSession?key=" + key);
            EXPECT_TRUE(sent[0].body.contains("\"mapType\":\"roadmap\""));
            for (const auto& r : sent.mid(1))
                EXPECT_TRUE(r.target.startsWith("/v1/2dtiles/8/") && r.target.endsWith("?session=SESSION-1&key=" + key))
                    << r.target.toStdString();
        } else if (i == 3) {
            // The metadata for the key first, then the tiles by quadkey.
            EXPECT_TRUE(sent[0].target.startsWith("/REST/v1/Imagery/Metadata/RoadOnDemand?key=" + key))
                << sent[0].target.toStdString();
            for (const auto& r : sent.mid(1))
                EXPECT_TRUE(QRegularExpression("^/tiles/r[0-3]{8}\\.png\\?g=1&mkt=en-US$").match(r.target).hasMatch())
                    << r.target.toStdString();
        } else {
            for (const auto& r : sent) {
                EXPECT_EQ(r.target.contains(key), i != 6) << r.target.toStdString();
                EXPECT_FALSE(r.target.contains("key-" + QString::number(i))) << r.target.toStdString();
            }
        }
    }
    // The box offers its entries only: no typed name can leave it without one.
    EXPECT_FALSE(form->MapServiceCombo->isEditable());
}

// Offline at start: the Maps tab says why it is grey, and the traffic log has it once.
TEST_F(MapTabTest, TilesThatCannotBeLoadedAreOneWarningInTheTrafficLog) {
    const TileBaseOverride offline(testsupport::kNobodyListens);
    const auto tileLines = [&] {
        QStringList out;
        for (const QString& line : logLines())
            if (line.contains("Map tiles")) out << line.mid(line.indexOf(" VEXO "));
        return out;
    };
    start(QStringLiteral("FN31pr"));
    settle();
    EXPECT_TRUE(tileLines().isEmpty()) << "said when the map is on screen";
    showMaps();
    EXPECT_EQ(tileLines(), QStringList{" VEXO  ** SYS  | Map tiles cannot be loaded: Connection refused"});
    EXPECT_EQ(map()->tileFailureText(), "Map tiles cannot be loaded: Connection refused");
    form->PlotContact(QStringLiteral("FN31pr"), QStringLiteral("JN58"), QStringLiteral("20M"), QStringLiteral("DL1ABC"));
    map()->SetCenterCoordinate(-33.9, 151.2);
    settle();
    EXPECT_EQ(tileLines().size(), 1) << "not once per tile";
}

TEST_F(MapTabTest, AZoomAnswerOfSevenGivesSixAndAHalf) {
    start(QStringLiteral("FN31"));
    form->TMSFNCMaps1GetZoomLevel(7);
    EXPECT_EQ(map()->zoomLevel(), 6.5);
}

TEST_F(MapTabTest, ATwentyMetrePlotDrawsATealLineAndAMarkerWithAzimuthAndDistance) {
    start(QStringLiteral("FN20"));
    showMaps();
    form->PlotContact(QStringLiteral("FN20"), QStringLiteral("JN58"), QStringLiteral("20M"), QStringLiteral("DL1ABC"));
    EXPECT_EQ(form->PlotStatusEdit->text(), "DL1ABC - Az:  51  Dist:   6519 km");
    ASSERT_EQ(map()->polylines().size(), 1u);
    EXPECT_EQ(map()->polylines()[0].StrokeColor, 0x808000u);
    EXPECT_EQ(map()->polylines()[0].StrokeWidth, 1);
    ASSERT_EQ(map()->markers().size(), 1u);
    EXPECT_EQ(map()->markers()[0].Title, "\rDL1ABC  --  \rAz:  51\rDist:   6519 km");
    EXPECT_EQ(map()->markers()[0].position.latitude, 48.5);
    // Auto Zoom fits both ends, then the answer takes half a level off.
    const double fitted = map()->zoomLevel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return map()->zoomLevel() != fitted; }, 5000));
    EXPECT_EQ(map()->zoomLevel(), fitted - 0.5);

    const QImage shot = map()->grab().toImage();
    const QPointF a = map()->pointOf(at("FN20")), b = map()->pointOf(at("JN58"));
    for (const QPointF& end : {a, b}) EXPECT_TRUE(map()->rect().contains(end.toPoint()));
    const QPointF mid = (a + b) / 2;
    bool teal = false;
    for (int dy = -2; dy <= 2; ++dy)
        teal |= shot.pixelColor(QPoint(int(mid.x()), int(mid.y()) + dy)) == QColor(0x00, 0x80, 0x80);
    EXPECT_TRUE(teal);

    form->DistanceCheckBox->setChecked(true);
    form->PlotContact(QStringLiteral("FN20"), QStringLiteral("JN58"), QStringLiteral("2 m"), QString());
    EXPECT_EQ(form->PlotStatusEdit->text(), " - Az:  51  Dist:   4051 mi");
    EXPECT_EQ(map()->polylines().back().StrokeColor, 0u);
    EXPECT_EQ(map()->polylines().size(), 2u) << "plots accumulate";
}

TEST_F(MapTabTest, WithoutAutoZoomPlottingKeepsTheCentreAndTheZoom) {
    start(QStringLiteral("FN31"));
    form->AutoZoomCkBox->setChecked(false);
    map()->SetZoomLevel(5.5);
    const GeoPoint centre = map()->centerCoordinate();
    form->PlotContact(QStringLiteral("FN31"), QStringLiteral("JN58"), QStringLiteral("40m"), QStringLiteral("DL1ABC"));
    form->MapDxGridEdit->setText(QStringLiteral("PM95"));
    form->PlotDxButtonClick();
    QTest::qWait(20);
    EXPECT_EQ(map()->zoomLevel(), 5.5);
    EXPECT_EQ(map()->centerCoordinate().latitude, centre.latitude);
    EXPECT_EQ(map()->centerCoordinate().longitude, centre.longitude);
    EXPECT_EQ(map()->polylines().size(), 2u);
    // "Plot to DX" names the locator, from My Grid, always in black.
    EXPECT_TRUE(form->PlotStatusEdit->text().startsWith("PM95 - Az: ")) << form->PlotStatusEdit->text().toStdString();
    EXPECT_EQ(map()->polylines().back().StrokeColor, 0u);
    EXPECT_EQ(map()->polylines().back().points[0].latitude, at("FN31").latitude);
}

TEST_F(MapTabTest, ClearPlotsLeavesOneMarkerAtHomeAndCentresThere) {
    start(QStringLiteral("FN31pr"));
    form->AutoZoomCkBox->setChecked(false);
    form->PlotContact(QStringLiteral("FN31pr"), QStringLiteral("JN58"), QStringLiteral("20m"), QStringLiteral("DL1ABC"));
    map()->SetCenterCoordinate(10, 10);
    map()->SetZoomLevel(4);
    form->ClrPlotsButton->click();
    EXPECT_TRUE(map()->polylines().empty());
    ASSERT_EQ(map()->markers().size(), 1u);
    const GeoPoint home = at("FN31pr");
    EXPECT_EQ(map()->markers()[0].position.latitude, home.latitude);
    EXPECT_EQ(map()->markers()[0].position.longitude, home.longitude);
    EXPECT_TRUE(map()->markers()[0].Title.isEmpty());
    EXPECT_EQ(map()->centerCoordinate().latitude, home.latitude);
    EXPECT_EQ(map()->zoomLevel(), 4.0);
}

TEST_F(MapTabTest, PointerReadOutsAndDoubleClick) {
    start(QStringLiteral("FN31pr"));
    showMaps();
    form->TMSFNCMaps1MapMouseMove({41.5, -73});
    EXPECT_EQ(form->MouseGridSquareEdit->text(), "FN31mm");
    EXPECT_EQ(form->LatEdit->text(), "41.500000");
    EXPECT_EQ(form->LonEdit->text(), "-73.000000");
    // Past the date line the position is shown as reported, and is no locator.
    form->TMSFNCMaps1MapMouseMove({10, 181.25});
    EXPECT_EQ(form->MouseGridSquareEdit->text(), "ERROR");
    EXPECT_EQ(form->LonEdit->text(), "181.250000");

    // Through the map itself.
    map()->SetCenterCoordinate(48.1, 11.5);
    const QPoint p = map()->pointOf(at("JN58sc")).toPoint();
    ASSERT_TRUE(map()->rect().contains(p));
    QTest::mouseMove(map(), p + QPoint(40, 40));
    QTest::mouseMove(map(), p);
    EXPECT_EQ(form->MouseGridSquareEdit->text(), "JN58sc");
    EXPECT_TRUE(form->LatEdit->text().startsWith("48.1")) << form->LatEdit->text().toStdString();
    QTest::mouseDClick(map(), Qt::LeftButton, {}, p);
    EXPECT_EQ(form->MapDxGridEdit->text(), "JN58sc");
    EXPECT_TRUE(map()->polylines().empty()) << "a double click plots nothing";
}

TEST_F(MapTabTest, LocatorsThatDoNotConvertDrawNothingAndRaiseNothing) {
    start(QStringLiteral("FN31"));
    struct Case {
        const char* home;
        const char* dx;
        const char* named;
    };
    const Case cases[] = {
        {"FN31", "FN2O", "FN2O"}, {"FN2O", "FN31", "FN2O"},   {"", "FN31", ""},
        {"FN31", "FN3", "FN3"},   {"FN31", "      ", "      "}, {"FN31", "FN31pr12", "FN31pr12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.home) + " -> " + c.dx);
        clearLog();
        form->PlotStatusEdit->setText(QStringLiteral("earlier"));
        form->PlotContact(c.home, c.dx, QStringLiteral("20m"), QStringLiteral("K1ABC"));
        EXPECT_TRUE(form->PlotStatusEdit->text().isEmpty());
        EXPECT_EQ(logTexts(), QStringList{QStringLiteral("SYS |Map: cannot plot, \"%1\" is not a grid locator")
                                              .arg(QString::fromLatin1(c.named))});
    }
    // An empty DX locator is no contact to plot: nothing is said.
    clearLog();
    form->PlotContact(QStringLiteral("FN31"), QString(), QStringLiteral("20m"), QStringLiteral("K1ABC"));
    EXPECT_TRUE(logTexts().isEmpty());

    // "Plot to DX" with the box's design text, or with My Grid no locator.
    const std::pair<const char*, const char*> buttonCases[] = {{"FN31", "      "}, {"FN2O", "JN58"}, {"", "JN58"}};
    for (const auto& [myGrid, box] : buttonCases) {
        SCOPED_TRACE(std::string(myGrid) + " -> " + box);
        dialogs->messages.clear();
        form->LogbookGridEdit->setText(myGrid);
        form->MapDxGridEdit->setText(box);
        form->PlotStatusEdit->setText(QStringLiteral("earlier"));
        form->PlotDxButton->click();
        EXPECT_EQ(form->PlotStatusEdit->text(), "earlier");
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->messages[0].startsWith("Map: cannot plot, \"")) << dialogs->messages[0].toStdString();
        // The first end that is no locator is named: the box's blanks are no text at all.
        const QString named = QString(myGrid).startsWith("FN31") ? QString() : QString::fromLatin1(myGrid);
        EXPECT_EQ(dialogs->messages[0], QStringLiteral("Map: cannot plot, \"%1\" is not a grid locator").arg(named));
    }
    EXPECT_TRUE(map()->polylines().empty());
    EXPECT_TRUE(map()->markers().empty());
    EXPECT_TRUE(dialogs->exceptions.isEmpty());
}

TEST_F(MapTabTest, DetachedPanelsReturnToTheirTabsFillingThem) {
    start(QStringLiteral("FN31"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    struct Case {
        platform::DockPanel* panel;
        QWidget* tab;
        QPushButton* returnButton;
    };
    for (const Case& c : {Case{form->MapHostPanel, form->MapSheet, form->ReturnMapButton},
                          Case{form->MeterHostPanel, form->MetersTab, form->ReturnMetersButton}}) {
        SCOPED_TRACE(c.returnButton->text().toStdString());
        form->PageControl1->setCurrentWidget(c.tab);
        QTest::qWait(0);
        QWidget* strip = c.panel->edgeStrip();
        QTest::mouseDClick(strip, Qt::LeftButton, {}, strip->rect().center());
        ASSERT_TRUE(c.panel->isFloating());
        EXPECT_TRUE(c.panel->isVisible());
        EXPECT_EQ(c.panel->parentWidget(), form.get()) << "owned by the main window while it floats";
        // The return button was under the panel; now it can be clicked.
        ASSERT_TRUE(c.returnButton->isVisible());
        QTest::mouseClick(c.returnButton, Qt::LeftButton);
        EXPECT_FALSE(c.panel->isFloating());
        EXPECT_EQ(c.panel->parentWidget(), c.tab);
        EXPECT_TRUE(c.panel->isVisible());
        c.tab->layout()->activate();
        EXPECT_EQ(c.panel->geometry(), c.tab->rect());
    }
    EXPECT_EQ(form->ReturnMapButton->text(), "Return Map");
    EXPECT_EQ(form->ReturnMetersButton->text(), "Return Meters");
}

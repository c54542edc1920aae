#include "platform/map_view.h"
#include "support/tile_server.h"
#include "version.h"

#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

using platform::GeoPoint;
using platform::MapView;
using testsupport::HttpFixture;
using testsupport::TileBaseOverride;
using testsupport::TileServer;

namespace {

constexpr char kOsm[] = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cacheHome.isValid());
        qputenv("XDG_CACHE_HOME", cacheHome.path().toLocal8Bit());
    }
    std::unique_ptr<MapView> makeView(int maxZoom = 19) {
        auto v = std::make_unique<MapView>();
        v->resize(600, 400);
        platform::MapTileSource osm;
        osm.urlTemplate = QString::fromLatin1(kOsm);
        osm.maxZoom = maxZoom;
        osm.attribution = QStringLiteral("(c) test");
        v->setTileSource(osm);
        return v;
    }
    void settle(MapView& v) {
        QTest::qWait(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return v.isIdle(); }, 10000));
    }
    QTemporaryDir cacheHome;
    TileServer server;
    TileBaseOverride base{server.base()};
};

}  // namespace

TEST(MapTileUrl, TheBaseOverrideReplacesOnlyTheServer) {
    TileBaseOverride base(QStringLiteral("http://127.0.0.1:8123"));
    EXPECT_EQ(MapView::tileUrl("https://a.example/v3/{z}/{x}/{y}/png?size=256&apiKey=k%20y", 5, 9, 12),
              "http://127.0.0.1:8123/v3/5/9/12/png?size=256&apiKey=k%20y");
    // Quadkeys interleave the bits of x and y, level by level.
    EXPECT_EQ(MapView::tileUrl("https://t.example/r{q}.png", 3, 3, 5), "http://127.0.0.1:8123/r213.png");
    EXPECT_EQ(MapView::tileUrl("https://t.example/r{q}.png", 1, 1, 0), "http://127.0.0.1:8123/r1.png");
}

TEST_F(MapViewTest, FractionalZoomDrawsTheLevelBelowAndCachedTilesNeedNoRequest) {
    const GeoPoint home{41.5, -73.0};
    {
        auto v = makeView();
        v->SetCenterCoordinate(home.latitude, home.longitude);
        v->SetZoomLevel(6.5);
        settle(*v);
        ASSERT_FALSE(server.requests.isEmpty());
        EXPECT_TRUE(server.targets().contains(testsupport::tilePath(home, 6))) << server.targets().join(' ').toStdString();
        for (const auto& r : server.requests) {
            EXPECT_TRUE(r.target.startsWith("/6/")) << r.target.toStdString();
            EXPECT_EQ(r.headers.value("user-agent"), QByteArray("VEXO/" VEXO_PRODUCT_VERSION));
        }
    }
    // A new map (a restart) takes the same view from the disk cache: the server's headers
    // allow a day.
    const qsizetype before = server.requests.size();
    auto again = makeView();
    again->SetCenterCoordinate(home.latitude, home.longitude);
    again->SetZoomLevel(6.5);
    settle(*again);
    QTest::qWait(50);
    EXPECT_EQ(server.requests.size(), before) << server.targets().mid(before).join(' ').toStdString();
    // and draws them: the centre is a fixture tile, not the bare background.
    EXPECT_NE(again->grab().toImage().pixelColor(300, 200), QColor(0xdd, 0xe3, 0xe6));
}

TEST_F(MapViewTest, ZoomAnswerComesOnceAfterTheCallerWithTheLevelOfTheRequest) {
    auto v = makeView();
    v->SetZoomLevel(7);
    QSignalSpy spy(v.get(), &MapView::zoomLevelReported);
    v->GetZoomLevel();
    v->SetZoomLevel(3);
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() > 0; }, 5000));
    QTest::qWait(10);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toDouble(), 7.0);
    // Levels stay within the service's.
    v->SetZoomLevel(25);
    EXPECT_EQ(v->zoomLevel(), 19);
    v->SetZoomLevel(-1);
    EXPECT_EQ(v->zoomLevel(), 0);
}

TEST_F(MapViewTest, ZoomToBoundsFitsTheBoxWithAMarginOrTheHighestLevelForAPoint) {
    auto v = makeView(18);
    const GeoPoint a{40.5, -75}, b{48.5, 11};
    v->ZoomToBounds({{48.5, 11}, {40.5, -75}});
    for (const GeoPoint& p : {a, b}) {
        const QPointF at = v->pointOf(p);
        EXPECT_GT(at.x(), 10) << p.longitude;
        EXPECT_LT(at.x(), 590) << p.longitude;
        EXPECT_GT(at.y(), 10) << p.latitude;
        EXPECT_LT(at.y(), 390) << p.latitude;
    }
    EXPECT_GT(v->zoomLevel(), 1.0);
    // A box of zero size: home and DX in one square.
    v->ZoomToBounds({a, a});
    EXPECT_EQ(v->zoomLevel(), 18);
    EXPECT_NEAR(v->centerCoordinate().latitude, a.latitude, 1e-9);
    EXPECT_NEAR(v->centerCoordinate().longitude, a.longitude, 1e-9);
}

TEST_F(MapViewTest, PositionsUnderThePointerAreNotWrapped) {
    auto v = makeView();
    v->SetCenterCoordinate(0, 179);
    v->SetZoomLevel(4);
    const GeoPoint centre = v->coordinateAt(QPointF(300, 200));
    EXPECT_NEAR(centre.latitude, 0, 1e-9);
    EXPECT_NEAR(centre.longitude, 179, 1e-9);
    EXPECT_GT(v->coordinateAt(QPointF(599, 200)).longitude, 180);
    const GeoPoint p{41.5, -73};
    v->SetCenterCoordinate(p.latitude, p.longitude);
    const GeoPoint back = v->coordinateAt(v->pointOf(p));
    EXPECT_NEAR(back.latitude, p.latitude, 1e-9);
    EXPECT_NEAR(back.longitude, p.longitude, 1e-9);

    QSignalSpy moved(v.get(), &MapView::mapMouseMove);
    QSignalSpy doubled(v.get(), &MapView::mapDblClick);
    v->show();
    // Two points: a move to where the pointer already is raises no event.
    QTest::mouseMove(v.get(), QPoint(100, 100));
    QTest::mouseMove(v.get(), QPoint(300, 200));
    QTest::mouseDClick(v.get(), Qt::LeftButton, {}, QPoint(300, 200));
    ASSERT_GE(moved.count(), 1);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_NEAR(doubled.at(0).at(0).value<GeoPoint>().longitude, -73, 0.01);
    EXPECT_EQ(v->zoomLevel(), 4) << "a double click does not zoom";
}

TEST_F(MapViewTest, LinesAndMarkersDrawEvenOffTheGlobeAndWithoutTiles) {
    auto v = makeView();
    v->setTileSource({});
    v->SetCenterCoordinate(45, 0);
    v->SetZoomLevel(2);
    // A locator past R lies at latitude 169.5: it is held at the map's edge.
    v->AddPolyline({{40.5, -75}, {169.5, 339}}, false).StrokeColor = 0x0000FF;
    v->AddMarker(169.5, 339, "\rZZ99", "");
    auto& line = v->AddPolyline({{40.5, -75}, {48.5, 11}}, false);
    line.StrokeWidth = 1;
    line.StrokeColor = 0x808000;
    const QImage shot = v->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QPointF mid = (v->pointOf({40.5, -75}) + v->pointOf({48.5, 11})) / 2;
    bool teal = false;
    for (int dy = -2; dy <= 2; ++dy)
        teal |= shot.pixelColor(QPoint(int(mid.x()), int(mid.y()) + dy)) == QColor(0x00, 0x80, 0x80);
    EXPECT_TRUE(teal);
    EXPECT_TRUE(server.requests.isEmpty()) << "a service without tiles asks for none";
}

TEST_F(MapViewTest, AMarkersTitleIsItsToolTipWithALineForEachReturn) {
    auto v = makeView();
    v->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get()));
    v->SetCenterCoordinate(48, 11);
    v->AddMarker(48, 11, "\rDL1ABC  --  \rAz:  51", "");
    const QPoint pin = v->pointOf({48, 11}).toPoint() - QPoint(0, 12);
    QHelpEvent help(QEvent::ToolTip, pin, v->mapToGlobal(pin));
    QApplication::sendEvent(v.get(), &help);
    EXPECT_EQ(QToolTip::text(), "\nDL1ABC  --  \nAz:  51");
    QToolTip::hideText();
}

TEST_F(MapViewTest, DraggingPansAndTheWheelZoomsByHalfLevels) {
    auto v = makeView();
    v->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get()));
    v->SetCenterCoordinate(0, 0);
    v->SetZoomLevel(4);
    const GeoPoint under = v->coordinateAt(QPointF(300, 200));
    QTest::mousePress(v.get(), Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(v.get(), QPoint(350, 220));
    QTest::mouseMove(v.get(), QPoint(400, 250));
    QTest::mouseRelease(v.get(), Qt::LeftButton, {}, QPoint(400, 250));
    // The point that was grabbed follows the pointer.
    const GeoPoint now = v->coordinateAt(QPointF(400, 250));
    EXPECT_NEAR(now.latitude, under.latitude, 1e-6);
    EXPECT_NEAR(now.longitude, under.longitude, 1e-6);
    EXPECT_EQ(v->zoomLevel(), 4);

    QWheelEvent up(QPointF(300, 200), v->mapToGlobal(QPointF(300, 200)), {}, {0, 120}, Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.get(), &up);
    EXPECT_EQ(v->zoomLevel(), 4.5);
}

// Offline, or refused by the service: one sentence on the map and one report, however many
// tiles fail, and never the key that rides in the tile address.
TEST_F(MapViewTest, TilesThatCannotBeLoadedAreSaidOnceOnTheMap) {
    HttpFixture refusing([](const HttpFixture::Request& r) {
        if (r.target.startsWith("/session")) return HttpFixture::json(R"({"error":"key refused"})");
        return HttpFixture::Reply{403, "text/plain", "bad key", {}, false};
    });
    const auto plain = [](const QString& urlTemplate) {
        platform::MapTileSource s;
        s.urlTemplate = urlTemplate;
        return s;
    };
    const auto withSetup = [](const QString& setupUrl) {
        platform::MapTileSource s;
        s.setupUrl = setupUrl;
        s.templateFromSetup = [](const QByteArray&) { return QString(); };
        return s;
    };
    const struct {
        const char* name;
        platform::MapTileSource source;
        QString base;
        QString said;
    } cases[] = {
        {"offline", plain(kOsm), testsupport::kNobodyListens, "Connection refused"},
        {"key refused", plain("https://t.example/{z}/{x}/{y}.png?apiKey=SECRET"), refusing.base(),
         "HTTP 403 Forbidden"},
        {"setup unreachable", withSetup("https://t.example/session?key=SECRET"), testsupport::kNobodyListens,
         "Connection refused"},
        {"setup names no tiles", withSetup("https://t.example/session?key=SECRET"), refusing.base(),
         "the service named no tile address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TileBaseOverride failing(c.base);
        MapView v;
        v.resize(600, 400);
        QSignalSpy said(&v, &MapView::tilesUnavailable);
        v.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
        v.setTileSource(c.source);
        settle(v);
        // Another view: its tiles fail too, and nothing more is said.
        v.SetCenterCoordinate(-33.9, 151.2);
        v.SetZoomLevel(9);
        settle(v);
        ASSERT_EQ(said.count(), 1);
        EXPECT_EQ(said.at(0).at(0).toString(), "Map tiles cannot be loaded: " + c.said);
        EXPECT_EQ(v.tileFailureText(), said.at(0).at(0).toString());
        EXPECT_FALSE(v.tileFailureText().contains("SECRET"));
        // Drawn across the top, over the bare background.
        const QImage shot = v.grab().toImage();
        int inked = 0;
        for (int x = 150; x < 450; ++x)
            if (shot.pixelColor(x, 16) != QColor(0xdd, 0xe3, 0xe6)) ++inked;
        EXPECT_GT(inked, 100);
    }
}

TEST_F(MapViewTest, AHiddenMapSaysItWhenShownAndAgainOnlyAfterTilesLoadedInBetween) {
    TileBaseOverride offline(testsupport::kNobodyListens);
    auto v = makeView();
    QSignalSpy said(v.get(), &MapView::tilesUnavailable);
    v->SetCenterCoordinate(41.5, -73);
    settle(*v);
    EXPECT_EQ(said.count(), 0) << "nobody looks at it yet";
    EXPECT_EQ(v->tileFailureText(), "Map tiles cannot be loaded: Connection refused");
    v->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get()));
    EXPECT_EQ(said.count(), 1);
    v->hide();
    v->show();
    EXPECT_EQ(said.count(), 1);

    // Back on line: the words go with the first tile.
    {
        TileBaseOverride online(server.base());
        v->SetCenterCoordinate(48.1, 11.6);
        settle(*v);
        EXPECT_EQ(v->tileFailureText(), "");
    }
    // Off again: a new failure, said once more.
    v->SetCenterCoordinate(-33.9, 151.2);
    settle(*v);
    EXPECT_EQ(said.count(), 2);
}

// The Maps tab: the map service and its key, plotting contacts with bearing and distance,
// the pointer read-outs, and the two panels that can float off their tabs.
#include "app/form1.h"

#include "cat/traffic_log.h"
#include "logbook/locator.h"
#include "logbook/map_geometry.h"
#include "logbook/map_tiles.h"
#include "logbook/service_api_keys.h"
#include "platform/dock_panel.h"
#include "platform/exception_guard.h"
#include "platform/map_view.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using platform::connectGuarded;

namespace {

QString notALocatorText(const QString& locator) {
    return QStringLiteral("Map: cannot plot, \"%1\" is not a grid locator").arg(locator);
}

}  // namespace

void TForm1::wireMapHandlers() {
    // Picking from the list only: the box is not editable, so the key row always belongs
    // to one of the services.
    connectGuarded(MapServiceCombo, &QComboBox::activated, this, [this] { MapServiceComboChange(); });
    connectGuarded(TMSFNCMaps1, &platform::MapView::zoomLevelReported, this,
                   [this](double z) { TMSFNCMaps1GetZoomLevel(z); });
    connectGuarded(TMSFNCMaps1, &platform::MapView::mapMouseMove, this,
                   [this](const platform::GeoPoint& p) { TMSFNCMaps1MapMouseMove(p); });
    connectGuarded(TMSFNCMaps1, &platform::MapView::mapDblClick, this,
                   [this](const platform::GeoPoint& p) { TMSFNCMaps1MapDblClick(p); });
    connectGuarded(TMSFNCMaps1, &platform::MapView::tilesUnavailable, this,
                   [this](const QString& text) { WriteTrafficLogLine(LogSys, LogWarning, text); });
    connectGuarded(PlotDxButton, &QPushButton::clicked, this, [this] { PlotDxButtonClick(); });
    connectGuarded(ClrPlotsButton, &QPushButton::clicked, this, [this] { ClrPlotsButtonClick(); });
    connectGuarded(ReturnMapButton, &QPushButton::clicked, this, [this] { ReturnMapButtonClick(); });
    connectGuarded(ReturnMetersButton, &QPushButton::clicked, this, [this] { ReturnMetersButtonClick(); });
}

void TForm1::applyMapService(int id, const QString& key) {
    const MapTileService& service = mapTileService(id);
    MapService = id;
    MapAPIKey = key;
    platform::MapTileSource source;
    source.urlTemplate = mapTileTemplate(id, key);
    source.minZoom = service.minZoom;
    source.maxZoom = service.maxZoom;
    source.attribution = QString::fromUtf8(service.attribution);
    source.setupUrl = mapSetupUrl(id, key);
    source.setupBody = QByteArray(service.setupBody);
    if (service.templateFromSetup)
        source.templateFromSetup = [parse = service.templateFromSetup, key](const QByteArray& reply) {
            return parse(reply, key);
        };
    TMSFNCMaps1->setTileSource(source);
}

void TForm1::SelectDefaultMapService() {
    // No key: until the user picks a service the map draws without one.
    applyMapService(serviceApiKeys().SelectServiceByName(QStringLiteral("OpenLayers")), QString());
}

void TForm1::MapServiceComboChange() {
    const QString name = MapServiceCombo->currentText();
    // Answered after this handler, with the level before the change: the map ends half a
    // level out from where it was.
    TMSFNCMaps1->GetZoomLevel();
    const int id = serviceApiKeys().SelectServiceByName(name);
    const QTableWidgetItem* keyCell = KeyGrid->item(MapServiceCombo->currentIndex() + 1, 1);
    applyMapService(id, keyCell ? keyCell->text() : QString());
    TMSFNCMaps1->SetZoomLevel(3.0);
}

void TForm1::CentreMapOnStation() {
    const platform::GeoPoint home = locatorPosition(LogbookGridEdit->text()).value_or(platform::GeoPoint{0, 0});
    TMSFNCMaps1->setDefaultPosition(home);
    TMSFNCMaps1->SetCenterCoordinate(home.latitude, home.longitude);
    TMSFNCMaps1->SetZoomLevel(12.0);
    TMSFNCMaps1->update();
}

namespace {

// Both ends of a plot, or the first locator that does not convert.
struct PlotEnds {
    std::optional<platform::GeoPoint> home, dx;
    QString failed;
};

PlotEnds plotEnds(const QString& homeLocator, const QString& dxLocator) {
    PlotEnds e{locatorPosition(homeLocator), locatorPosition(dxLocator), {}};
    if (!e.home) e.failed = homeLocator;
    else if (!e.dx) e.failed = dxLocator;
    return e;
}

}  // namespace

void TForm1::PlotContact(const QString& homeLocator, const QString& dxLocator, const QString& band,
                         const QString& dxCall) {
    PlotStatusEdit->clear();
    if (dxLocator.isEmpty()) return;
    // A bad locator must not raise: the callers log and save a contact after plotting it.
    const PlotEnds ends = plotEnds(homeLocator, dxLocator);
    if (!ends.home || !ends.dx) {
        WriteTrafficLogLine(LogSys, LogWarning, notALocatorText(ends.failed));
        return;
    }
    drawPlot(*ends.home, *ends.dx, dxCall, BandPlotColor(band));
}

void TForm1::PlotDxButtonClick() {
    const QString t = plotToDxLocator(MapDxGridEdit->text());
    const PlotEnds ends = plotEnds(LogbookGridEdit->text(), t);
    if (!ends.home || !ends.dx) {
        platform::services().dialogs->showMessage(notALocatorText(ends.failed));
        return;
    }
    // A line plotted by hand is always black.
    drawPlot(*ends.home, *ends.dx, t, 0);
}

void TForm1::drawPlot(const platform::GeoPoint& home, const platform::GeoPoint& dx, const QString& name,
                      quint32 colour) {
    const bool miles = DistanceCheckBox->isChecked();
    const double azimuth = azimuthFromBearing(CoordinateBearing(home, dx));
    const double distance = MapDistance(home, dx);
    PlotStatusEdit->setText(plotStatusText(name, azimuth, distance, miles));
    TMSFNCMaps1->BeginUpdate();
    if (AutoZoomCkBox->isChecked()) {
        // Both ends in view; the zoom answer then takes half a level off for a margin.
        TMSFNCMaps1->ZoomToBounds(CoordinateBounds({home, dx}));
        TMSFNCMaps1->GetZoomLevel();
    }
    platform::MapPolyline& line = TMSFNCMaps1->AddPolyline({home, dx}, false);
    line.StrokeWidth = 1;
    line.StrokeColor = colour;
    // No marker at the home end.
    TMSFNCMaps1->AddMarker(dx.latitude, dx.longitude, plotMarkerTitle(name, azimuth, distance, miles), QString());
    TMSFNCMaps1->EndUpdate();
}

quint32 TForm1::BandPlotColor(const QString& band) { return bandPlotColor(band); }

double TForm1::MapDistance(const platform::GeoPoint& first, const platform::GeoPoint& second) {
    return distanceInUnit(CoordinateDistance(first, second), DistanceCheckBox->isChecked());
}

void TForm1::ShowMapLatLon(double latitude, double longitude) {
    // asprintf formats with a point whatever the user's locale.
    LatEdit->setText(QString::asprintf("%4.6f", latitude));
    LonEdit->setText(QString::asprintf("%4.6f", longitude));
}

void TForm1::TMSFNCMaps1MapMouseMove(const platform::GeoPoint& p) {
    MouseGridSquareEdit->setText(LatLonToGridLocator(p.longitude, p.latitude));
    ShowMapLatLon(p.latitude, p.longitude);
}

void TForm1::TMSFNCMaps1MapDblClick(const platform::GeoPoint& p) {
    MapDxGridEdit->setText(LatLonToGridLocator(p.longitude, p.latitude));
}

void TForm1::TMSFNCMaps1GetZoomLevel(double zoomLevel) { TMSFNCMaps1->SetZoomLevel(zoomLevel - 0.5); }

void TForm1::ClrPlotsButtonClick() {
    TMSFNCMaps1->clearPolylines();
    TMSFNCMaps1->clearMarkers();
    const platform::GeoPoint home = TMSFNCMaps1->defaultPosition();
    TMSFNCMaps1->AddMarker(home.latitude, home.longitude, QString(), QString());
    TMSFNCMaps1->SetCenterCoordinate(home.latitude, home.longitude);
}

void TForm1::ReturnMapButtonClick() {
    MapHostPanel->Dock(MapSheet, QRect(x(), y(), MapHostPanel->width(), centralWidget()->height()));
}

void TForm1::ReturnMetersButtonClick() {
    MeterHostPanel->Dock(MetersTab, QRect(x(), y(), MeterHostPanel->width(), centralWidget()->height()));
}

#pragma once

// A slippy map of our own: 256-pixel Web-Mercator tiles from an address template, with
// straight lines, markers with tool tips and a fractional zoom. The view is live from its
// creation: tiles for the current view are fetched whenever it changes, shown or not, so
// a hidden map shows at once when its tab is opened.

#include "platform/geo_point.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QVector>
#include <QWidget>
#include <deque>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace platform {

struct MapTileSource {
    // {z}, {x}, {y} or {q} (the quadkey of z/x/y); empty: no tiles, a plain background.
    QString urlTemplate;
    int minZoom = 0;
    int maxZoom = 19;
    QString attribution;
    // A service that hands out its tile address on a first request: that request (a POST
    // when setupBody is set, as JSON), and how its reply gives the address template.
    QString setupUrl;
    QByteArray setupBody;
    std::function<QString(const QByteArray& reply)> templateFromSetup;
};

struct MapPolyline {
    QVector<GeoPoint> points;
    bool closed = false;
    int StrokeWidth = 2;
    quint32 StrokeColor = 0;  // 0x00BBGGRR
};

struct MapMarker {
    GeoPoint position;
    QString Title;  // the tool tip; each "\r" is a line break
    QString IconURL;
};

class MapView : public QWidget {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent = nullptr);
    ~MapView() override;

    void setTileSource(const MapTileSource& source);
    const MapTileSource& tileSource() const { return m_source; }

    // The home position (where the map opens); the map does not move when it changes.
    GeoPoint defaultPosition() const { return m_default; }
    void setDefaultPosition(const GeoPoint& p) { m_default = p; }

    // Answers once through zoomLevelReported, after the caller returns, with the level at
    // the moment of the request.
    void GetZoomLevel();
    void SetZoomLevel(double level);
    double zoomLevel() const { return m_zoom; }
    void SetCenterCoordinate(double latitude, double longitude);
    GeoPoint centerCoordinate() const { return m_center; }
    // Fits the box into the view with a margin, within the service's zoom levels.
    void ZoomToBounds(const GeoBounds& bounds);

    MapPolyline& AddPolyline(const QVector<GeoPoint>& points, bool close);
    MapMarker& AddMarker(double latitude, double longitude, const QString& title, const QString& iconUrl);
    const std::deque<MapPolyline>& polylines() const { return m_polylines; }
    const std::deque<MapMarker>& markers() const { return m_markers; }
    void clearPolylines();
    void clearMarkers();
    void BeginUpdate();
    void EndUpdate();

    // The map position at a point of the widget; longitudes are not wrapped into -180..180.
    GeoPoint coordinateAt(const QPointF& widgetPos) const;
    // The widget point of a map position.
    QPointF pointOf(const GeoPoint& p) const;
    // What the map says over its background while its tiles cannot be loaded: the first
    // failure since tiles last loaded or the service changed. Empty while tiles load.
    QString tileFailureText() const;
    // Nothing is on its way: no tile or setup request unanswered, none about to be sent.
    bool isIdle() const { return m_pending.isEmpty() && !m_setupPending && !m_tilesScheduled; }
    // The tile address after VEXO_MAP_TILE_BASE (scheme, host and port) is applied.
    static QString tileUrl(const QString& urlTemplate, int z, int x, int y);
    static QString withTileBase(const QString& address);

    QSize sizeHint() const override { return {900, 560}; }

signals:
    void zoomLevelReported(double level);
    void mapMouseMove(platform::GeoPoint position);
    void mapDblClick(platform::GeoPoint position);
    // Once per failure (not per tile), when the map is on screen: the text it draws.
    void tilesUnavailable(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    bool event(QEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    struct Viewport {
        double worldSize;  // pixels around the globe at the current zoom
        double left, top;  // world pixel at the widget's top-left corner
        int tileLevel;
        double tileSize;  // drawn size of one tile of tileLevel
    };
    Viewport viewport() const;
    QSize viewSize() const;
    void viewChanged();
    void requestVisibleTiles();
    void tileFinished(QNetworkReply* reply);
    void setupFinished(QNetworkReply* reply, int generation);
    QNetworkRequest makeRequest(const QString& url) const;
    int markerAt(const QPointF& pos) const;
    void tilesFailed(const QString& reason);
    void tilesLoaded();
    void reportFailureIfShown();

    MapTileSource m_source;
    GeoPoint m_center{40.689247, -74.044502};
    GeoPoint m_default{40.689247, -74.044502};
    double m_zoom = 3.0;
    std::deque<MapPolyline> m_polylines;
    std::deque<MapMarker> m_markers;
    int m_updateDepth = 0;
    int m_generation = 0;  // counts service changes: a late setup reply of an old one is dropped
    bool m_closing = false;
    bool m_setupPending = false;
    bool m_tilesScheduled = false;
    QNetworkAccessManager* m_net = nullptr;
    QCache<QString, QImage> m_tiles;
    QSet<QString> m_pending;
    QHash<QString, qint64> m_failedAt;  // when a tile last failed, on a monotonic clock
    QString m_tileFailure;               // the reason, while no tile loads
    bool m_failureReported = false;
    bool m_dragging = false;
    QPointF m_dragLast;
};

}  // namespace platform

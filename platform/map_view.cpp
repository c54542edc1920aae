#include "platform/map_view.h"

#include "platform/web_request.h"
#include "version.h"

#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace platform {

namespace {

constexpr int kTileSize = 256;
// Web Mercator ends where the square world does.
constexpr double kMaxLatitude = 85.0511287798066;
constexpr int kFitMargin = 40;
constexpr qint64 kRetryFailedMs = 30000;

qint64 monotonicMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// 0..1 across the world; a longitude past +-180 lies outside, unwrapped.
double projectX(double longitude) { return (longitude + 180.0) / 360.0; }

// 0 at the top of the square world, 1 at its bottom. A position off the globe (a locator
// past R gives latitude 169.5) is held at the edge rather than producing NaN.
double projectY(double latitude) {
    if (!std::isfinite(latitude)) latitude = 0;
    const double phi = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180.0;
    return (1.0 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2.0;
}

double unprojectY(double y) {
    return std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y))) * 180.0 / std::numbers::pi;
}

QColor fromBgr(quint32 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

}  // namespace

// Decoded tiles held in memory, by their size in KiB: 64 MiB, a few screens' worth.
MapView::MapView(QWidget* parent) : QWidget(parent), m_tiles(64 * 1024) {
    setMouseTracking(true);
    setMinimumSize(200, 150);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_net = new QNetworkAccessManager(this);
    // Tiles are kept between runs as the servers' cache headers allow.
    auto* cache = new QNetworkDiskCache(m_net);
    cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                             QStringLiteral("/VEXO/tiles"));
    m_net->setCache(cache);
}

MapView::~MapView() {
    // Replies still in flight are aborted here, while the view is whole, and ignored.
    m_closing = true;
    delete m_net;
}

void MapView::setTileSource(const MapTileSource& source) {
    m_source = source;
    m_failedAt.clear();
    tilesLoaded();
    const int generation = ++m_generation;
    m_setupPending = !m_source.setupUrl.isEmpty();
    m_zoom = std::clamp(m_zoom, double(m_source.minZoom), double(m_source.maxZoom));
    if (!m_source.setupUrl.isEmpty()) {
        // No tiles until the service has said where they are.
        m_source.urlTemplate.clear();
        QNetworkRequest request = makeRequest(withTileBase(m_source.setupUrl));
        QNetworkReply* reply;
        if (m_source.setupBody.isEmpty()) {
            reply = m_net->get(request);
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            reply = m_net->post(request, m_source.setupBody);
        }
        connect(reply, &QNetworkReply::finished, this, [this, reply, generation] { setupFinished(reply, generation); });
    }
    viewChanged();
}

void MapView::setupFinished(QNetworkReply* reply, int generation) {
    reply->deleteLater();
    if (m_closing || generation != m_generation) return;
    m_setupPending = false;
    if (!m_source.templateFromSetup) return;
    // A refused key or an unreadable answer leaves the map without tiles.
    if (reply->error() != QNetworkReply::NoError) {
        tilesFailed(replyFailure(*reply));
        return;
    }
    m_source.urlTemplate = m_source.templateFromSetup(reply->readAll());
    if (m_source.urlTemplate.isEmpty()) tilesFailed(QStringLiteral("the service named no tile address"));
    viewChanged();
}

QNetworkRequest MapView::makeRequest(const QString& url) const {
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("VEXO/" VEXO_PRODUCT_VERSION));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    request.setTransferTimeout(30000);
    return request;
}

QString MapView::tileUrl(const QString& urlTemplate, int z, int x, int y) {
    QString address = urlTemplate;
    address.replace(QStringLiteral("{z}"), QString::number(z))
        .replace(QStringLiteral("{x}"), QString::number(x))
        .replace(QStringLiteral("{y}"), QString::number(y));
    if (address.contains(QStringLiteral("{q}"))) {
        // The quadkey: one digit per level, from the x and y bits of that level.
        QString quadkey;
        for (int i = z; i > 0; --i) quadkey += QChar('0' + ((x >> (i - 1)) & 1) + 2 * ((y >> (i - 1)) & 1));
        address.replace(QStringLiteral("{q}"), quadkey);
    }
    return withTileBase(address);
}

QString MapView::withTileBase(const QString& address) {
    QUrl url(address);
    const QByteArray base = qgetenv("VEXO_MAP_TILE_BASE");
    if (!base.isEmpty()) {
        // Tests and local mirrors: the path and query stay, the server is replaced.
        const QUrl server(QString::fromUtf8(base));
        url.setScheme(server.scheme());
        url.setHost(server.host());
        url.setPort(server.port());
    }
    // The form a reply gives back, so a finished request finds its entry.
    return url.toString(QUrl::FullyEncoded);
}

void MapView::GetZoomLevel() {
    const double level = m_zoom;
    QTimer::singleShot(0, this, [this, level] { emit zoomLevelReported(level); });
}

void MapView::SetZoomLevel(double level) {
    if (!std::isfinite(level)) return;
    m_zoom = std::clamp(level, double(m_source.minZoom), double(m_source.maxZoom));
    viewChanged();
}

void MapView::SetCenterCoordinate(double latitude, double longitude) {
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) return;
    m_center = {latitude, longitude};
    viewChanged();
}

void MapView::ZoomToBounds(const GeoBounds& b) {
    const double x1 = projectX(b.southWest.longitude), x2 = projectX(b.northEast.longitude);
    const double y1 = projectY(b.northEast.latitude), y2 = projectY(b.southWest.latitude);
    if (!std::isfinite(x1) || !std::isfinite(x2)) return;
    const QSize size = viewSize();
    const double usableW = std::max(1, size.width() - 2 * kFitMargin);
    const double usableH = std::max(1, size.height() - 2 * kFitMargin);
    // The level at which the box's extent in world fractions fills the usable pixels.
    auto levelFor = [](double extent, double pixels) {
        return extent <= 0 ? std::numeric_limits<double>::infinity() : std::log2(pixels / (extent * kTileSize));
    };
    const double level = std::min(levelFor(std::abs(x2 - x1), usableW), levelFor(std::abs(y2 - y1), usableH));
    m_zoom = std::clamp(level, double(m_source.minZoom), double(m_source.maxZoom));
    m_center = {unprojectY((y1 + y2) / 2), (x1 + x2) / 2 * 360.0 - 180.0};
    viewChanged();
}

MapPolyline& MapView::AddPolyline(const QVector<GeoPoint>& points, bool close) {
    m_polylines.push_back({points, close});
    if (m_updateDepth == 0) update();
    return m_polylines.back();
}

MapMarker& MapView::AddMarker(double latitude, double longitude, const QString& title, const QString& iconUrl) {
    m_markers.push_back({{latitude, longitude}, title, iconUrl});
    if (m_updateDepth == 0) update();
    return m_markers.back();
}

void MapView::clearPolylines() {
    m_polylines.clear();
    if (m_updateDepth == 0) update();
}

void MapView::clearMarkers() {
    m_markers.clear();
    if (m_updateDepth == 0) update();
}

void MapView::BeginUpdate() { ++m_updateDepth; }

void MapView::EndUpdate() {
    if (m_updateDepth > 0 && --m_updateDepth == 0) update();
}

QSize MapView::viewSize() const {
    // Before a layout has given the map its size (its tab never shown), plan for the size
    // it asks for, so the tiles around the centre are there when the tab opens.
    return testAttribute(Qt::WA_Resized) ? size() : sizeHint();
}

MapView::Viewport MapView::viewport() const {
    Viewport v{};
    v.worldSize = kTileSize * std::exp2(m_zoom);
    const QSize s = viewSize();
    v.left = projectX(m_center.longitude) * v.worldSize - s.width() / 2.0;
    v.top = projectY(m_center.latitude) * v.worldSize - s.height() / 2.0;
    // A fractional level draws the tiles of the level below, scaled up.
    v.tileLevel = std::clamp(int(std::floor(m_zoom)), m_source.minZoom, m_source.maxZoom);
    v.tileSize = kTileSize * std::exp2(m_zoom - v.tileLevel);
    return v;
}

GeoPoint MapView::coordinateAt(const QPointF& pos) const {
    const Viewport v = viewport();
    const double x = (v.left + pos.x()) / v.worldSize;
    const double y = std::clamp((v.top + pos.y()) / v.worldSize, 0.0, 1.0);
    return {unprojectY(y), x * 360.0 - 180.0};
}

QPointF MapView::pointOf(const GeoPoint& p) const {
    const Viewport v = viewport();
    return {projectX(p.longitude) * v.worldSize - v.left, projectY(p.latitude) * v.worldSize - v.top};
}

void MapView::viewChanged() {
    if (m_updateDepth == 0) update();
    // One batch of requests for the view that a handler leaves, not one per step.
    if (m_tilesScheduled) return;
    m_tilesScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_tilesScheduled = false;
        requestVisibleTiles();
    });
}

void MapView::requestVisibleTiles() {
    if (m_source.urlTemplate.isEmpty()) return;
    const Viewport v = viewport();
    const QSize s = viewSize();
    const int n = 1 << v.tileLevel;
    const int firstX = int(std::floor(v.left / v.tileSize)), lastX = int(std::floor((v.left + s.width()) / v.tileSize));
    const int firstY = std::max(0, int(std::floor(v.top / v.tileSize)));
    const int lastY = std::min(n - 1, int(std::floor((v.top + s.height()) / v.tileSize)));
    const qint64 now = monotonicMs();
    for (int ty = firstY; ty <= lastY; ++ty)
        for (int tx = firstX; tx <= lastX && tx - firstX < n; ++tx) {
            const int wrapped = ((tx % n) + n) % n;
            const QString url = tileUrl(m_source.urlTemplate, v.tileLevel, wrapped, ty);
            if (m_tiles.contains(url) || m_pending.contains(url)) continue;
            const auto failed = m_failedAt.constFind(url);
            if (failed != m_failedAt.constEnd() && now - *failed < kRetryFailedMs) continue;
            m_pending.insert(url);
            QNetworkReply* reply = m_net->get(makeRequest(url));
            connect(reply, &QNetworkReply::finished, this, [this, reply] { tileFinished(reply); });
        }
}

void MapView::tileFinished(QNetworkReply* reply) {
    reply->deleteLater();
    if (m_closing) return;
    const QString url = reply->request().url().toString(QUrl::FullyEncoded);
    m_pending.remove(url);
    QImage image;
    if (reply->error() == QNetworkReply::NoError) image.loadFromData(reply->readAll());
    if (image.isNull()) {
        m_failedAt.insert(url, monotonicMs());
        const QString reason = replyFailure(*reply);
        tilesFailed(reason.isEmpty() ? QStringLiteral("the tile server sent no image") : reason);
        return;
    }
    const qsizetype kib = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
    m_tiles.insert(url, new QImage(std::move(image)), kib);
    tilesLoaded();
    update();
}

// One outage is one report, however many tiles fail in it: offline, every tile of every
// view would fail again.
void MapView::tilesFailed(const QString& reason) {
    if (!m_tileFailure.isEmpty()) return;
    m_tileFailure = reason;
    update();
    reportFailureIfShown();
}

void MapView::tilesLoaded() {
    if (m_tileFailure.isEmpty()) return;
    m_tileFailure.clear();
    m_failureReported = false;
    update();
}

// A map nobody looks at has nothing to say yet; it says it when it comes on screen.
void MapView::reportFailureIfShown() {
    if (m_failureReported || m_tileFailure.isEmpty() || !isVisible()) return;
    m_failureReported = true;
    emit tilesUnavailable(tileFailureText());
}

QString MapView::tileFailureText() const {
    return m_tileFailure.isEmpty() ? QString() : QStringLiteral("Map tiles cannot be loaded: ") + m_tileFailure;
}

void MapView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    reportFailureIfShown();
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xdd, 0xe3, 0xe6));
    const Viewport v = viewport();
    const int n = 1 << v.tileLevel;
    if (!m_source.urlTemplate.isEmpty()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, v.tileSize != kTileSize);
        const int firstX = int(std::floor(v.left / v.tileSize)), lastX = int(std::floor((v.left + width()) / v.tileSize));
        const int firstY = std::max(0, int(std::floor(v.top / v.tileSize)));
        const int lastY = std::min(n - 1, int(std::floor((v.top + height()) / v.tileSize)));
        for (int ty = firstY; ty <= lastY; ++ty)
            for (int tx = firstX; tx <= lastX; ++tx) {
                const int wrapped = ((tx % n) + n) % n;
                if (const QImage* tile = m_tiles.object(tileUrl(m_source.urlTemplate, v.tileLevel, wrapped, ty)))
                    p.drawImage(QRectF(tx * v.tileSize - v.left, ty * v.tileSize - v.top, v.tileSize, v.tileSize),
                                *tile);
            }
    }

    // Lines are straight on the map, from end to end.
    for (const MapPolyline& line : m_polylines) {
        QPolygonF poly;
        for (const GeoPoint& pt : line.points) poly << pointOf(pt);
        QPen pen(fromBgr(line.StrokeColor), std::max(1, line.StrokeWidth));
        p.setPen(pen);
        p.setRenderHint(QPainter::Antialiasing, false);
        if (line.closed) p.drawPolygon(poly);
        else p.drawPolyline(poly);
    }

    p.setRenderHint(QPainter::Antialiasing, true);
    for (const MapMarker& m : m_markers) {
        const QPointF tip = pointOf(m.position);
        QPainterPath pin;
        pin.moveTo(tip);
        pin.cubicTo(tip + QPointF(-3, -7), tip + QPointF(-8, -10), tip + QPointF(-8, -16));
        pin.arcTo(QRectF(tip.x() - 8, tip.y() - 24, 16, 16), 180, -180);
        pin.cubicTo(tip + QPointF(8, -10), tip + QPointF(3, -7), tip);
        p.setPen(QPen(QColor(0x80, 0x10, 0x10), 1));
        p.setBrush(QColor(0xe0, 0x30, 0x30));
        p.drawPath(pin);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(tip.x(), tip.y() - 16), 3, 3);
    }

    if (!m_tileFailure.isEmpty()) {
        // Over the top edge, where it hides the fewest plots.
        const QString text = tileFailureText();
        const QFontMetrics fm(font());
        const int w = std::min(width() - 8, fm.horizontalAdvance(text) + 16);
        const QRect box((width() - w) / 2, 6, w, fm.height() + 10);
        p.setPen(QColor(0x80, 0x10, 0x10));
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawRect(box);
        p.drawText(box.adjusted(8, 0, -8, 0), Qt::AlignCenter, fm.elidedText(text, Qt::ElideRight, w - 16));
    }

    if (!m_source.attribution.isEmpty()) {
        const QFontMetrics fm(font());
        const QRect text = fm.boundingRect(m_source.attribution).adjusted(-4, -2, 4, 2);
        const QRect box(width() - text.width() - 2, height() - text.height() - 2, text.width(), text.height());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawRect(box);
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.drawText(box, Qt::AlignCenter, m_source.attribution);
    }
}

void MapView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    viewChanged();
}

int MapView::markerAt(const QPointF& pos) const {
    // The pin stands above its point; the topmost (last added) wins.
    for (int i = int(m_markers.size()) - 1; i >= 0; --i) {
        const QPointF tip = pointOf(m_markers[size_t(i)].position);
        if (QRectF(tip.x() - 9, tip.y() - 25, 18, 26).contains(pos)) return i;
    }
    return -1;
}

bool MapView::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int i = markerAt(help->pos());
        if (i >= 0 && !m_markers[size_t(i)].Title.isEmpty()) {
            QString text = m_markers[size_t(i)].Title;
            QToolTip::showText(help->globalPos(), text.replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
        } else {
            QToolTip::hideText();
            e->ignore();
        }
        return true;
    }
    return QWidget::event(e);
}

void MapView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragLast = e->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void MapView::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging) {
        const QPointF delta = e->position() - m_dragLast;
        m_dragLast = e->position();
        const QSize s = viewSize();
        const GeoPoint c = coordinateAt(QPointF(s.width() / 2.0, s.height() / 2.0) - delta);
        // Panning wraps the centre so the map can be dragged round the globe.
        m_center = {c.latitude, std::remainder(c.longitude, 360.0)};
        viewChanged();
    }
    emit mapMouseMove(coordinateAt(e->position()));
}

void MapView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_dragging = false;
        unsetCursor();
    }
}

void MapView::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click reports its position and does not zoom.
    if (e->button() == Qt::LeftButton) emit mapDblClick(coordinateAt(e->position()));
}

void MapView::wheelEvent(QWheelEvent* e) {
    const double steps = e->angleDelta().y() / 120.0;
    if (steps == 0) return;
    SetZoomLevel(m_zoom + steps / 2.0);
}

}  // namespace platform

#include "annotations/Coverage.h"

#include "annotations/Strips.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

// One scratch accumulation buffer per thread, lent to one Coverage at a time. It is handed back
// all zero, so borrowing it costs nothing however large the last shape was.
struct Scratch {
    std::vector<float> acc;
    bool busy = false;
};
thread_local Scratch scratch;

// Rows of a fill composited together: one image per band instead of one per row.
constexpr int kBand = 16;

}  // namespace

Coverage::Coverage(const QRect& area) : area_(area.isValid() ? area : QRect()) {
    w_ = std::max(0, area_.width());
    h_ = std::max(0, area_.height());
    const std::size_t cells = std::size_t(w_ + 2) * std::size_t(h_);
    if (!scratch.busy) {
        scratch.busy = true;
        borrowed_ = true;
        acc_ = &scratch.acc;
        if (acc_->size() < cells) acc_->resize(cells, 0.0f);
    } else {
        own_.assign(cells, 0.0f);
        acc_ = &own_;
    }
    rowMin_.assign(std::size_t(h_), w_ + 2);
    rowMax_.assign(std::size_t(h_), -1);
    line_.resize(std::size_t(w_ + 2));
}

Coverage::~Coverage() {
    clear();
    if (!borrowed_) return;
    scratch.busy = false;
    // A shape across a whole large image needs a buffer of that size; it is not kept for later.
    constexpr std::size_t kKeep = std::size_t(4) << 20;  // cells, 16 MiB
    if (scratch.acc.size() > kKeep) std::vector<float>().swap(scratch.acc);
}

void Coverage::clear() {
    float* acc = acc_->data();
    for (int y = 0; y < h_; ++y) {
        if (rowMin_[std::size_t(y)] > rowMax_[std::size_t(y)]) continue;
        float* row = acc + std::size_t(y) * (w_ + 2);
        std::fill(row + rowMin_[std::size_t(y)], row + rowMax_[std::size_t(y)] + 1, 0.0f);
        rowMin_[std::size_t(y)] = w_ + 2;
        rowMax_[std::size_t(y)] = -1;
    }
}

void Coverage::addPolygon(const QPolygonF& polygon) {
    const qsizetype n = polygon.size();
    if (n < 2 || w_ <= 0 || h_ <= 0) return;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF a = polygon[i], b = polygon[(i + 1) % n];
        addClippedLine(a.x() - area_.x(), a.y() - area_.y(), b.x() - area_.x(), b.y() - area_.y());
    }
}

// Curves are flattened here, after the transform, into segments that stay within a fiftieth of a
// pixel of the curve: Qt's own flattening is coarse enough to shift an antialiased edge by a few
// tens of levels.
void Coverage::addPath(const QPainterPath& path, const QTransform& t) {
    constexpr double kTolerance = 0.02;
    QPolygonF polygon;
    const auto flush = [&] {
        if (polygon.size() > 1) addPolygon(polygon);
        polygon.clear();
    };
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p = t.map(QPointF(e.x, e.y));
        switch (e.type) {
        case QPainterPath::MoveToElement:
            flush();
            polygon.append(p);
            break;
        case QPainterPath::LineToElement: polygon.append(p); break;
        case QPainterPath::CurveToElement: {
            if (i + 2 >= n || polygon.isEmpty()) break;
            const QPointF p0 = polygon.last(), p1 = p;
            const QPointF p2 = t.map(QPointF(path.elementAt(i + 1).x, path.elementAt(i + 1).y));
            const QPointF p3 = t.map(QPointF(path.elementAt(i + 2).x, path.elementAt(i + 2).y));
            i += 2;
            // The largest second difference bounds how far the chords stray from the curve.
            const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
            const double dd = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
            const int steps = std::clamp(int(std::ceil(std::sqrt(0.75 * dd / kTolerance))), 1, 1000);
            for (int k = 1; k <= steps; ++k) {
                const double u = double(k) / steps, v = 1 - u;
                polygon.append(v * v * v * p0 + 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u * p3);
            }
            break;
        }
        case QPainterPath::CurveToDataElement: break;  // consumed with its curve
        }
    }
    flush();
}

// Parts of a line left or right of the area still change the winding of the pixels beside them:
// they are moved onto the area's edge (x = 0 or x = w), where they add their full height.
void Coverage::addClippedLine(double x0, double y0, double x1, double y1) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    const double w = w_;
    std::array<double, 4> cuts{};  // parameters where the line crosses x = 0 or x = w
    int count = 0;
    for (double edge : {0.0, w}) {
        if ((x0 < edge) != (x1 < edge) && x0 != x1) {
            const double t = (edge - x0) / (x1 - x0);
            if (t > 0 && t < 1) cuts[std::size_t(count++)] = t;
        }
    }
    if (count == 2 && cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
    double px = x0, py = y0;
    for (int i = 0; i <= count; ++i) {
        const double t = i < count ? cuts[std::size_t(i)] : 1.0;
        const double qx = i < count ? x0 + (x1 - x0) * t : x1, qy = i < count ? y0 + (y1 - y0) * t : y1;
        const double mid = 0.5 * (px + qx);
        if (mid <= 0) addLine(0, py, 0, qy);
        else if (mid >= w) addLine(w, py, w, qy);
        else addLine(std::clamp(px, 0.0, w), py, std::clamp(qx, 0.0, w), qy);
        px = qx;
        py = qy;
    }
}

// Signed area of the line in each cell it crosses; summing a row's cells from the left gives
// the covered fraction of each pixel.
void Coverage::addLine(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    double dir = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = -1;
    }
    if (y1 <= 0 || y0 >= h_) return;
    const double dxdy = (x1 - x0) / (y1 - y0);
    const double ys = std::max(y0, 0.0);
    double x = x0 + (ys - y0) * dxdy;
    const int first = int(std::floor(ys)), last = std::min(h_, int(std::ceil(y1)));
    const double w = w_;
    float* acc = acc_->data();
    for (int y = first; y < last; ++y) {
        const double dy = std::min(double(y + 1), y1) - std::max(double(y), ys);
        if (dy <= 0) continue;
        const double xnext = x + dxdy * dy;
        const double d = dy * dir;
        const double xa = std::clamp(std::min(x, xnext), 0.0, w), xb = std::clamp(std::max(x, xnext), 0.0, w);
        float* row = acc + std::size_t(y) * (w_ + 2);
        const int x0i = int(std::floor(xa));
        const double x1c = std::ceil(xb);
        const int x1i = int(x1c);
        int hi;
        if (x1i <= x0i + 1) {
            const double xmf = 0.5 * (xa + xb) - x0i;
            row[x0i] += float(d - d * xmf);
            row[x0i + 1] += float(d * xmf);
            hi = x0i + 1;
        } else {
            const double s = 1 / (xb - xa);
            const double x0f = xa - x0i;
            const double a0 = 0.5 * s * (1 - x0f) * (1 - x0f);
            const double x1f = xb - x1c + 1;
            const double am = 0.5 * s * x1f * x1f;
            row[x0i] += float(d * a0);
            if (x1i == x0i + 2) {
                row[x0i + 1] += float(d * (1 - a0 - am));
            } else {
                const double a1 = s * (1.5 - x0f);
                row[x0i + 1] += float(d * (a1 - a0));
                for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += float(d * s);
                const double a2 = a1 + (x1i - x0i - 3) * s;
                row[x1i - 1] += float(d * (1 - a2 - am));
            }
            row[x1i] += float(d * am);
            hi = x1i;
        }
        int& lo = rowMin_[std::size_t(y)];
        int& up = rowMax_[std::size_t(y)];
        lo = std::min(lo, x0i);
        up = std::max(up, hi);
        x = xnext;
    }
}

void fillPath(QPainter& painter, const QPainterPath& path, const QColor& color) {
    if (!painter.device() || path.isEmpty() || !color.isValid() || color.alpha() == 0) return;
    const DeviceFrame frame = deviceFrameOf(painter);
    const double dpr = frame.scale;
    const QTransform& t = frame.toDevice;
    const QRect& deviceRect = frame.bounds;
    StripCache::Key key('F');
    key.add(t).add(path).add(color).add(dpr).add(double(deviceRect.width())).add(double(deviceRect.height()));
    std::shared_ptr<const Strips> strips = StripCache::find(key);
    if (!strips) {
        const QRect area =
            t.mapRect(path.controlPointRect()).toAlignedRect().adjusted(-1, -1, 1, 1).intersected(deviceRect);
        if (area.isEmpty()) return;
        Coverage coverage(area);
        coverage.setFillRule(path.fillRule());
        coverage.addPath(path, t);

        // Premultiplied colour at each coverage level.
        std::array<QRgb, 256> lut{};
        const QRgb premul = qPremultiply(color.rgba());
        for (int k = 0; k < 256; ++k)
            lut[std::size_t(k)] = qRgba((qRed(premul) * k + 127) / 255, (qGreen(premul) * k + 127) / 255,
                                        (qBlue(premul) * k + 127) / 255, (qAlpha(premul) * k + 127) / 255);

        struct Row {
            int y, x0, x1;
            std::size_t at;
        };
        std::vector<Row> rows;
        std::vector<std::uint8_t> values;
        Strips made;
        const auto flush = [&] {
            if (rows.empty()) return;
            int x0 = rows.front().x0, x1 = rows.front().x1;
            for (const Row& r : rows) {
                x0 = std::min(x0, r.x0);
                x1 = std::max(x1, r.x1);
            }
            const int y0 = rows.front().y, y1 = rows.back().y + 1;
            QImage band(x1 - x0, y1 - y0, QImage::Format_ARGB32_Premultiplied);
            if (!band.isNull()) {
                band.fill(Qt::transparent);
                for (const Row& r : rows) {
                    auto* out = reinterpret_cast<QRgb*>(band.scanLine(r.y - y0)) + (r.x0 - x0);
                    const std::uint8_t* in = values.data() + r.at;
                    for (int x = 0; x < r.x1 - r.x0; ++x) out[x] = lut[in[x]];
                }
                made.push_back({QPoint(x0, y0), std::move(band)});
            }
            rows.clear();
            values.clear();
        };
        coverage.sweep([&](int y, int x0, int x1, const std::uint8_t* c) {
            if (!rows.empty() && (y - area.y()) / kBand != (rows.front().y - area.y()) / kBand) flush();
            rows.push_back({y, x0, x1, values.size()});
            values.insert(values.end(), c, c + (x1 - x0));
        });
        flush();
        strips = std::make_shared<const Strips>(std::move(made));
        StripCache::insert(key, strips);
    }
    painter.save();
    painter.resetTransform();
    drawStrips(painter, *strips, dpr);
    painter.restore();
}

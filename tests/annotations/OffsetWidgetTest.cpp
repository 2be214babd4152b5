// Drawing through a widget that is not at its window's corner (the editor's canvas sits under its
// toolbar): what the renderer computes itself (shadows, arrow fills) must land where the painter's
// own drawing lands, exactly as on an image of its own.
#include "PixelHelpers.h"
#include "annotations/ImageSpace.h"
#include "annotations/Renderer.h"
#include "annotations/Shadow.h"

#include <QPainter>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace {

constexpr int kW = 400, kH = 300;  // points
constexpr int kToolbar = 40;

QImage checkerBase(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = ((x / 16 + y / 16) % 2) ? qRgb(235, 240, 245) : qRgb(90, 120, 160);
    }
    return img;
}

// Every kind once, with large and small shadows, in pixels of a base `s` times the point size.
QList<Annotation> everyKind(const QImage& base, double s) {
    QList<Annotation> list;
    list.append({kind::Arrow{{20 * s, 30 * s}, {300 * s, 240 * s}}, QColor(255, 59, 48), 6 * s});
    // Nearly the whole image: at scale 2 its shadow takes the large-shadow path.
    list.append({kind::Rect{QRectF(8 * s, 8 * s, 380 * s, 280 * s)}, QColor(0, 122, 255), 4 * s});
    list.append({kind::Highlight{QRectF(40 * s, 200 * s, 120 * s, 30 * s)}, Qt::yellow, 3 * s});
    const Renderer::Patch patch = Renderer::pixelate(base, QRectF(250 * s, 40 * s, 90 * s, 60 * s), 8 * s);
    list.append({kind::Pixelate{patch.rect, patch.image}, Qt::red, 3 * s});
    list.append({kind::Text{"Offset", {60 * s, 120 * s}, 28 * s}, QColor(52, 199, 89), 3 * s});
    list.append({kind::Step{{340 * s, 250 * s}, 1, 16 * s}, QColor(255, 59, 48), 3 * s});
    list.append({kind::Pen{{{30 * s, 60 * s}, {80 * s, 90 * s}, {140 * s, 70 * s}, {200 * s, 110 * s}}},
                 QColor(175, 82, 222), 5 * s});
    return list;
}

// Paints the base and the annotations, one device pixel per image pixel, and a transparency
// layer with a shadow of its own.
void paintPicture(QPainter& p, const QImage& base, const QList<Annotation>& list, double s) {
    p.drawImage(QRectF(0, 0, kW, kH), base);
    p.save();
    p.setTransform(imagespace::toImagePainter(kH) * QTransform::fromScale(1 / s, 1 / s), true);
    for (const Annotation& a : list) Renderer::draw(a, p);
    Shadow::drawLayer(
        p, QRectF(150 * s, 150 * s, 60 * s, 40 * s), ShadowStyle{0, -4, 8, QColor(0, 0, 0, 120)},
        [&](QPainter& lp) { lp.fillRect(QRectF(150 * s, 150 * s, 60 * s, 40 * s), QColor(255, 149, 0)); });
    p.restore();
}

class Picture : public QWidget {
public:
    std::function<void(QPainter&)> paint;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paint(p);
    }
};

// The picture drawn by a child widget at (0, 40) of a window, cut out of the window's image.
QImage throughOffsetChild(const std::function<void(QPainter&)>& paint, double s) {
    QWidget window;
    window.resize(kW, kH + kToolbar);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto* child = new Picture(&window);
    child->setGeometry(0, kToolbar, kW, kH);
    child->paint = paint;
    QImage out(int(kW * s), int((kH + kToolbar) * s), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(s);
    out.fill(Qt::black);
    window.render(&out);
    QImage cut = out.copy(0, int(kToolbar * s), int(kW * s), int(kH * s));
    cut.setDevicePixelRatio(1);
    return cut;
}

// The same picture on an image of its own.
QImage onOwnImage(const std::function<void(QPainter&)>& paint, double s) {
    QImage out(int(kW * s), int(kH * s), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(s);
    out.fill(Qt::black);
    {
        QPainter p(&out);
        paint(p);
    }
    out.setDevicePixelRatio(1);
    return out;
}

int differingPixels(const QImage& a, const QImage& b, int tolerance) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (maxChannelDelta(a.pixelColor(x, y), b.pixelColor(x, y)) > tolerance) ++n;
    return n;
}

TEST(OffsetWidget, ScaleOneDrawsExactlyWhatRenderGives) {
    const QImage base = checkerBase(kW, kH);
    const QList<Annotation> list = everyKind(base, 1);
    const QImage child = throughOffsetChild(
        [&](QPainter& p) {
            p.drawImage(QRectF(0, 0, kW, kH), base);
            p.setTransform(imagespace::toImagePainter(kH), true);
            for (const Annotation& a : list) Renderer::draw(a, p);
        },
        1);
    const QImage rendered = Renderer::render(base, list).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(differingPixels(child, rendered, 1), 0);
}

TEST(OffsetWidget, ShadowsFillsAndLayersStayWithTheWidgetAtBothScales) {
    for (double s : {1.0, 2.0}) {
        SCOPED_TRACE(s);
        const QImage base = checkerBase(int(kW * s), int(kH * s));
        const QList<Annotation> list = everyKind(base, s);
        const auto paint = [&](QPainter& p) { paintPicture(p, base, list, s); };
        EXPECT_EQ(differingPixels(throughOffsetChild(paint, s), onOwnImage(paint, s), 1), 0);
    }
}

}  // namespace

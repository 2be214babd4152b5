#include "PixelHelpers.h"
#include "annotations/Renderer.h"
#include "support/TempHome.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

void expectRect(const QRectF& got, const QRectF& want) {
    EXPECT_NEAR(got.x(), want.x(), 1e-9);
    EXPECT_NEAR(got.y(), want.y(), 1e-9);
    EXPECT_NEAR(got.width(), want.width(), 1e-9);
    EXPECT_NEAR(got.height(), want.height(), 1e-9);
}

TEST(PixelateRect, WholePixelsClippedToTheImage) {
    const QImage base = filled(100, 80, Qt::gray);
    struct Row {
        const char* name;
        QRectF in;
        QRectF covered;  // empty: no patch
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {"fractional edges widen outwards", QRectF(10.2, 10.7, 5.1, 5.1), QRectF(10, 10, 6, 6)},
        {"whole edges stay", QRectF(0, 0, 20, 30), QRectF(0, 0, 20, 30)},
        {"sticking out on the right and top", QRectF(90, 70, 50, 50), QRectF(90, 70, 10, 10)},
        {"sticking out on the left and bottom", QRectF(-10, -5, 20, 15), QRectF(0, 0, 10, 10)},
        {"entirely outside", QRectF(200, 10, 20, 20), QRectF()},
        {"zero width", QRectF(10, 10, 0, 20), QRectF()},
        {"not a number", QRectF(nan, 10, 20, 20), QRectF()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Renderer::Patch p = Renderer::pixelate(base, r.in, 8);
        if (r.covered.isEmpty()) {
            EXPECT_TRUE(p.image.isNull());
            expectRect(p.rect, QRectF(0, 0, 0, 0));
            continue;
        }
        expectRect(p.rect, r.covered);
        ASSERT_FALSE(p.image.isNull());
        EXPECT_EQ(p.image.size(), r.covered.size().toSize());
    }
    EXPECT_TRUE(Renderer::pixelate(QImage(), QRectF(0, 0, 10, 10), 8).image.isNull());
}

TEST(PixelatePatch, UniformAreaKeepsItsColourUpToTheEdges) {
    // Clamped edges: the blur must not pull transparency or black in from outside the crop.
    QImage base = filled(64, 64, Qt::white);
    {
        QPainter p(&base);
        p.fillRect(0, 0, 40, 64, QColor(200, 30, 40));
    }
    const Renderer::Patch patch = Renderer::pixelate(base, QRectF(0, 0, 40, 64), 16);
    ASSERT_FALSE(patch.image.isNull());
    for (int y = 0; y < patch.image.height(); ++y)
        for (int x = 0; x < patch.image.width(); ++x)
            ASSERT_LE(maxChannelDelta(patch.image.pixelColor(x, y), QColor(200, 30, 40)), 1) << x << "," << y;
}

// Black bold text on white, the kind of thing the privacy scan covers.
QImage secretText() {
    QImage base = filled(360, 100, Qt::white);
    QPainter p(&base);
    QFont f("sans-serif");
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 360, 100), Qt::AlignCenter, "4111 1111 1111");
    return base;
}

TEST(PixelatePatch, OneColourPerCellAlignedToTheBottomLeftAndNoTextEdges) {
    const QImage base = secretText();
    const int block = 12;
    // 70 rows: five whole cells from the bottom and a partial one of 10 rows at the top.
    const Renderer::Patch patch = Renderer::pixelate(base, QRectF(20, 15, 320, 70), block);
    ASSERT_FALSE(patch.image.isNull());
    const QImage& img = patch.image;
    ASSERT_EQ(img.size(), QSize(320, 70));
    const int h = img.height();
    int cells = 0;
    double lightest = 0, darkest = 255;
    for (int cy = 0; cy * block < h; ++cy) {
        for (int cx = 0; cx * block < img.width(); ++cx) {
            // Cell rows count from the bottom of the patch.
            const int yBottom = h - 1 - cy * block;
            const QColor c = img.pixelColor(cx * block, yBottom);
            for (int dy = 0; dy < block && yBottom - dy >= 0; ++dy)
                for (int dx = 0; dx < block && cx * block + dx < img.width(); ++dx)
                    ASSERT_EQ(img.pixelColor(cx * block + dx, yBottom - dy), c)
                        << "cell " << cx << "," << cy << " is not one colour";
            lightest = std::max(lightest, luminance(c));
            darkest = std::min(darkest, luminance(c));
            ++cells;
        }
    }
    EXPECT_EQ(cells, 27 * 6);
    // The partial cell row is at the top: rows 0…9 differ from row 10 somewhere.
    bool topRowDiffers = false;
    for (int x = 0; x < img.width(); x += block) topRowDiffers |= img.pixelColor(x, 9) != img.pixelColor(x, 10);
    EXPECT_TRUE(topRowDiffers);
    // The black strokes are spread over neighbouring cells: nothing near the ink's black survives,
    // and the background stays light.
    EXPECT_GT(darkest, 90) << "a cell keeps the text's dark ink";
    EXPECT_GT(lightest, 200);
    // Neighbouring cells change gently: no cell-to-cell jump as sharp as a glyph edge.
    int sharpest = 0;
    for (int cy = 0; cy * block < h; ++cy)
        for (int cx = 0; (cx + 1) * block < img.width(); ++cx) {
            const int y = h - 1 - cy * block;
            sharpest =
                std::max(sharpest, maxChannelDelta(img.pixelColor(cx * block, y), img.pixelColor((cx + 1) * block, y)));
        }
    EXPECT_LT(sharpest, 100);
    img.save(artifactsDir() + "/pixelate-patch.png");
}

}  // namespace

#include "PixelHelpers.h"
#include "annotations/Backdrop.h"
#include "store/BackdropPrefs.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(BackdropApply, NegativeStyleReturnsTheSameImage) {
    const QImage img = filled(50, 40, Qt::red);
    Backdrop b;
    for (int style : {-1, -7}) {
        // An equal cacheKey means that the result shares the pixels of the input, so no frame was
        // made and nothing was copied.
        b.style = style;
        EXPECT_EQ(b.apply(img, 2).cacheKey(), img.cacheKey());
    }
}

TEST(BackdropApply, SizeMarginsAndCornerRadius) {
    // 100 × 50 at scale 2, padding 56, radius 10: 324 × 274, image at (112, 112), corners of 20.
    const QImage img = filled(100, 50, Qt::red);
    // Padding and radius are left at their defaults, 56 points and 10 points.
    Backdrop b;
    b.style = 7;  // flat white, so the image and its corners stand out
    b.shadow = false;
    const QImage out = b.apply(img, 2);
    ASSERT_EQ(out.size(), QSize(324, 274));
    // Column 111 is the last of the margin. The image fills 112…211, so column 212, tested below,
    // is margin again.
    EXPECT_EQ(out.pixelColor(111, 130), QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(112 + 50, 112 + 25), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(112 + 99, 112 + 25), QColor(Qt::red));  // right edge belongs to the image
    EXPECT_EQ(out.pixelColor(212, 137), QColor(Qt::white));
    // Corner radius 20: the corner pixel is cut away, a point 20 in along the edge is inside.
    EXPECT_EQ(out.pixelColor(112, 112), QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(112 + 4, 112 + 4), QColor(Qt::white));  // distance to the centre 22.6 > 20
    EXPECT_TRUE(reddish(out.pixelColor(112 + 7, 112 + 7)));          // 18.4 < 20
    EXPECT_TRUE(reddish(out.pixelColor(112 + 20, 112)));
    EXPECT_TRUE(reddish(out.pixelColor(112, 112 + 20)));
    // Not 25 (half the height): at (112+2, 112+9) the 20-pixel corner keeps the image.
    EXPECT_TRUE(reddish(out.pixelColor(112 + 3, 112 + 10)));
}

TEST(BackdropApply, RadiusOverHalfTheHeightMakesAPill) {
    const QImage img = filled(200, 40, Qt::red);
    Backdrop b;
    b.style = 7;
    b.shadow = false;
    b.padding = 10;
    b.radius = 500;
    const QImage out = b.apply(img, 1);
    // Radius 20 = H/2: the left end is a half disc.
    EXPECT_TRUE(reddish(out.pixelColor(10 + 1, 10 + 20)));
    // The centre of the arc is (30, 30). This pixel lies about 23 away from it, outside the radius
    // of 20, while (11, 30) lies about 19 away and stays red.
    EXPECT_EQ(out.pixelColor(10 + 3, 10 + 3), QColor(Qt::white));
    EXPECT_TRUE(reddish(out.pixelColor(10 + 20, 10 + 1)));
}

TEST(BackdropApply, ShadowFallsBelowTheImage) {
    // White on white: whatever is darker than white in the result can only be the shadow.
    const QImage img = filled(200, 100, Qt::white);
    Backdrop b;
    b.style = 7;
    b.padding = 40;
    const QImage out = b.apply(img, 1);
    ASSERT_EQ(out.size(), QSize(280, 180));
    // Qt rows: the image spans 40…139. Below it the fill darkens, above it stays near white.
    const double below = 255 - luminance(out.pixelColor(140, 150));
    const double above = 255 - luminance(out.pixelColor(140, 29));
    EXPECT_GT(below, 20);
    EXPECT_GT(below, 3 * above);
    // No shadow, no darkening.
    b.shadow = false;
    EXPECT_EQ(b.apply(img, 1).pixelColor(140, 150), QColor(Qt::white));
}

TEST(BackdropApply, ImagesWithTransparencyShowTheFillThrough) {
    QImage img(60, 60, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    Backdrop b;
    b.style = 9;
    b.customColor = QColor(10, 20, 30);
    b.shadow = false;
    b.padding = 5;
    const QImage out = b.apply(img, 1);
    // The centre of the image, 5 + 30 in each direction, where only the fill can give a colour.
    EXPECT_EQ(out.pixelColor(35, 35), QColor(10, 20, 30));
}

TEST(BackdropApply, PaddingInPointsRoundsToPixels) {
    const QImage img = filled(10, 10, Qt::red);
    Backdrop b;
    b.padding = 10.4;
    EXPECT_EQ(b.apply(img, 2).size(), QSize(10 + 42, 10 + 42));  // 20.8 → 21 pixels a side
    // With no margin the frame is as large as the image although the shadow is on: a shadow does
    // not enlarge it.
    b.padding = 0;
    EXPECT_EQ(b.apply(img, 2).size(), QSize(10, 10));
    b.padding = -30;  // never crops the capture
    EXPECT_EQ(b.apply(img, 2).size(), QSize(10, 10));
}

TEST(BackdropApply, StyleAboveTheCustomOneLeavesATransparentMargin) {
    const QImage img = filled(20, 20, Qt::red);
    Backdrop b;
    // One above the custom style there is no colour to fill with, yet the padding still applies; a
    // negative style would have returned the bare image.
    b.style = 10;
    b.shadow = false;
    b.padding = 5;
    const QImage out = b.apply(img, 1);
    EXPECT_EQ(out.size(), QSize(30, 30));
    EXPECT_EQ(out.pixelColor(1, 1).alpha(), 0);
}

TEST(BackdropColors, PresetsCustomAndNone) {
    // The presets take styles 0…8, which is why 9 is the custom colour. A preset added or removed
    // would shift that number and change what stored styles mean.
    ASSERT_EQ(Backdrop::presets().size(), 9u);
    EXPECT_EQ(Backdrop::presets()[1].name, "Ocean");
    Backdrop b;
    struct Row {
        const char* name;
        int style;
        QList<QColor> want;
    };
    b.customColor = QColor(1, 2, 3);
    const Row rows[] = {
        {"Sunset is a two-colour gradient", 0, {QColor(255, 126, 95), QColor(254, 180, 123)}},
        {"White is flat", 7, {QColor(255, 255, 255)}},
        {"Gray is flat", 8, {QColor(229, 231, 235)}},
        {"9 is the custom colour alone", 9, {QColor(1, 2, 3)}},
        {"10 is transparent", 10, {QColor(Qt::transparent)}},
        {"-1 is transparent", -1, {QColor(Qt::transparent)}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        b.style = r.style;
        EXPECT_EQ(b.colors(), r.want);
    }
}

TEST(BackdropFill, GradientRunsFromTopLeftToBottomRight) {
    QImage img = filled(100, 100, Qt::black);
    Backdrop b;
    b.style = 2;  // Violet: (142, 45, 226) → (74, 0, 224)
    {
        QPainter p(&img);
        b.fill(p, QRectF(0, 0, 100, 100));
    }
    // A small difference is allowed, since a pixel's colour is taken slightly inside the corner
    // and then rounded.
    EXPECT_LE(maxChannelDelta(img.pixelColor(0, 0), QColor(142, 45, 226)), 3);
    EXPECT_LE(maxChannelDelta(img.pixelColor(99, 99), QColor(74, 0, 224)), 3);
    // Along the other diagonal the colour is the same mid value.
    EXPECT_LE(maxChannelDelta(img.pixelColor(99, 0), img.pixelColor(0, 99)), 2);
    // No backdrop leaves the painter's content as it was.
    b.style = -1;
    QImage untouched = filled(10, 10, Qt::green);
    {
        QPainter p(&untouched);
        b.fill(p, QRectF(0, 0, 10, 10));
    }
    EXPECT_EQ(untouched.pixelColor(5, 5), QColor(Qt::green));
}

// The stored form (store/BackdropPrefs.h) carries every value of a backdrop there and back.
TEST(BackdropPrefs, CarryEveryValueOfABackdrop) {
    Backdrop b;
    b.style = 4;
    b.customColor = QColor(1, 2, 3);
    b.padding = 12.5;
    b.radius = 3;
    b.shadow = false;
    const Backdrop back = BackdropPrefs::of(b).to<Backdrop>();
    EXPECT_EQ(back.style, 4);
    EXPECT_EQ(back.customColor, QColor(1, 2, 3));
    EXPECT_EQ(back.padding, 12.5);
    EXPECT_EQ(back.radius, 3);
    EXPECT_FALSE(back.shadow);
    // Both start from the same defaults.
    const Backdrop fresh = BackdropPrefs().to<Backdrop>(), plain;
    EXPECT_EQ(fresh.style, plain.style);
    EXPECT_EQ(fresh.customColor, plain.customColor);
    EXPECT_EQ(fresh.padding, plain.padding);
    EXPECT_EQ(fresh.radius, plain.radius);
    EXPECT_EQ(fresh.shadow, plain.shadow);
}

TEST(BackdropSwatch, RoundedSquareAtTheDisplayResolution) {
    const QImage s = Backdrop::swatch({QColor(255, 0, 0)}, 24, 2);
    // The side is given in points: 24 at a ratio of 2 makes 48 pixels.
    EXPECT_EQ(s.size(), QSize(48, 48));
    EXPECT_EQ(s.devicePixelRatio(), 2);
    EXPECT_EQ(s.pixelColor(24, 24), QColor(255, 0, 0));
    EXPECT_EQ(s.pixelColor(0, 0).alpha(), 0);  // outside the rounded corner
    // A swatch without colours is a valid, fully transparent image.
    EXPECT_EQ(Backdrop::swatch({}, 24, 1).pixelColor(12, 12).alpha(), 0);
}

}  // namespace

namespace {

// The framed image drawn by Backdrop::draw into an image of `viewScale` device pixels per point,
// at `zoom`, over a view exactly as large as the frame.
QImage drawnAtView(const Backdrop& b, const QImage& img, double scale, double zoom, double viewScale) {
    // The frame's size in view points. For example, 120 pixels at scale 2 with a padding of 20 are
    // 60 + 40 = 100 points, and at a viewScale of 2 the view gets 200 pixels, just as apply()
    // gives 120 + 80.
    const double cw = (img.width() / scale + 2 * b.padding) * zoom, ch = (img.height() / scale + 2 * b.padding) * zoom;
    QImage view(int(std::lround(cw * viewScale)), int(std::lround(ch * viewScale)),
                QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is created, so that the painter works in points and the rectangle
    // passed to draw() covers the whole view.
    view.setDevicePixelRatio(viewScale);
    view.fill(Qt::transparent);
    QPainter p(&view);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // draw() supplies the frame and leaves the picture to this callback, which paints into the
    // rectangle it is handed.
    b.draw(p, QRectF(0, 0, cw, ch), zoom, [&](QPainter& q, const QRectF& r) { q.drawImage(r, img); });
    p.end();
    view.setDevicePixelRatio(1);
    return view;
}

int differing(const QImage& a, const QImage& b, int tolerance) {
    // A negative result keeps a size mismatch from passing for zero differing pixels.
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (maxChannelDelta(a.pixelColor(x, y), b.pixelColor(x, y)) > tolerance) ++n;
    return n;
}

TEST(BackdropDraw, AtNaturalSizeMatchesApply) {
    QImage img(120, 80, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(30, 160, 90));
    struct Row {
        const char* name;
        int style;
        double padding, radius;
        bool shadow;
        double scale;
    } rows[] = {
        {"ocean with shadow at scale 1", 1, 24, 10, true, 1},
        {"flat white without shadow at scale 1", 7, 16, 6, false, 1},
        {"night with shadow at scale 2", 6, 20, 8, true, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Backdrop b;
        b.style = r.style;
        b.padding = r.padding;
        b.radius = r.radius;
        b.shadow = r.shadow;
        const QImage applied = b.apply(img, r.scale).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // At zoom 1, with as many view pixels per point as the image has, one image pixel falls on
        // one view pixel. Without that, resampling would hide real differences.
        const QImage drawn = drawnAtView(b, img, r.scale, 1, r.scale);
        ASSERT_EQ(drawn.size(), applied.size());
        // Antialiased corner edges may differ by a level or two; nothing else.
        EXPECT_EQ(differing(drawn, applied, 3), 0);
    }
}

TEST(BackdropDraw, ShrunkViewKeepsProportionsAndNoStyleDrawsOnlyThePicture) {
    QImage img(400, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::red);
    Backdrop b;
    b.style = 7;
    b.shadow = false;
    b.padding = 40;
    // At zoom 0.5 the padding is 20 view points and the image 200 × 100.
    const QImage half = drawnAtView(b, img, 1, 0.5, 1);
    // (400 + 80) × 0.5 by (200 + 80) × 0.5. The image covers columns 20…219, and the samples below
    // stay a pixel clear of its edges.
    ASSERT_EQ(half.size(), QSize(240, 140));
    EXPECT_EQ(half.pixelColor(19, 70), QColor(Qt::white));
    EXPECT_TRUE(reddish(half.pixelColor(21, 70)));
    EXPECT_TRUE(reddish(half.pixelColor(218, 70)));
    EXPECT_EQ(half.pixelColor(221, 70), QColor(Qt::white));
    EXPECT_EQ(b.imageRectIn(QRectF(0, 0, 240, 140), 0.5), QRectF(20, 20, 200, 100));

    b.style = -1;
    // Without a style the rectangle comes back as given, padding and zoom ignored; its origin is
    // not zero, so a result that lost the position would fail.
    EXPECT_EQ(b.imageRectIn(QRectF(5, 5, 100, 50), 0.5), QRectF(5, 5, 100, 50));
    QImage view(100, 50, QImage::Format_ARGB32_Premultiplied);
    view.fill(Qt::transparent);
    QPainter p(&view);
    QRectF given;
    // The callback notes the rectangle and paints nothing, so any pixel set in the view would have
    // come from draw() itself.
    b.draw(p, QRectF(0, 0, 100, 50), 0.5, [&](QPainter&, const QRectF& r) { given = r; });
    p.end();
    EXPECT_EQ(given, QRectF(0, 0, 100, 50));
    EXPECT_EQ(view.pixelColor(50, 25).alpha(), 0);  // no fill without a backdrop
}

}  // namespace

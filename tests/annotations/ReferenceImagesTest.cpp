// Reference renderings of every kind, kept in the artifacts folder for a person to look at.
#include "PixelHelpers.h"
#include "annotations/Backdrop.h"
#include "annotations/ImageSpace.h"
#include "annotations/Renderer.h"
#include "support/TempHome.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Something that looks like a captured window: title bar, text lines, a card, a button.
QImage fakeCapture(int w, int h) {
    // This format has no alpha, so the capture is opaque like a real window image.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(246, 247, 249));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bar(0, 0, 0, 44);
    bar.setColorAt(0, QColor(236, 238, 242));
    bar.setColorAt(1, QColor(222, 225, 230));
    p.fillRect(0, 0, w, 44, bar);
    const QColor dots[] = {QColor(255, 95, 86), QColor(255, 189, 46), QColor(39, 201, 63)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(dots[i]);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(22 + 22 * i, 22), 7, 7);
    }
    QFont f("sans-serif");
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 34, 40));
    p.drawText(QPoint(40, 100), "Monthly report");
    f.setBold(false);
    f.setPixelSize(17);
    p.setFont(f);
    p.setPen(QColor(70, 76, 86));
    const char* lines[] = {
        "Revenue grew 12% against the previous quarter.", "Card on file: 4111 1111 1111 1111, expires 09/29.",
        "Contact: jordan@example.com, +44 20 7946 0958.", "Open issues are listed on the next page."};
    // The point passed to drawText is the baseline, so the lines sit at y = 150, 184, 218 and 252.
    // The pixelate rectangles in everyKind are placed by these values.
    for (int i = 0; i < 4; ++i) p.drawText(QPoint(40, 150 + 34 * i), lines[i]);
    p.setBrush(QColor(255, 255, 255));
    p.setPen(QColor(220, 223, 228));
    // The card is anchored to the right edge: at a width of 900 it covers x from 600 to 850, and
    // the button below lies inside it.
    p.drawRoundedRect(QRectF(w - 300, 80, 250, 160), 12, 12);
    p.setBrush(QColor(0, 122, 255));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(w - 220, 190, 120, 34), 8, 8);
    p.setPen(Qt::white);
    p.drawText(QRectF(w - 220, 190, 120, 34), Qt::AlignCenter, "Approve");
    return img;
}

// Positions are in annotation space (y up) over a 900 × 420 capture.
QList<std::pair<QString, Annotation>> everyKind(const QImage& base) {
    const double H = base.height();
    // Turns a position read off the capture, with y down, into annotation space: at height 420, y
    // = 330 becomes 90.
    const auto up = [&](double x, double yDown) { return QPointF(x, H - yDown); };
    // Covers rows 165 to 197 of the capture, around the second text line with its baseline at 184.
    // The patch is computed from the base up front because the annotation carries the finished
    // image.
    const Renderer::Patch patch = Renderer::pixelate(base, QRectF(140, H - 197, 340, 32), 10);
    // The entries line up with the drawn content, for example the rectangle spans rows 80 to 250
    // around the card. The pending entry has a null image, to show how a pixelate area looks
    // before its patch exists. The yellow step has a two-digit number, so it also shows the black,
    // smaller label.
    return {
        {"arrow", Annotation{kind::Arrow{up(520, 330), up(655, 230)}, QColor(255, 59, 48), 5}},
        {"rect", Annotation{kind::Rect{QRectF(600, H - 250, 250, 170)}, QColor(255, 59, 48), 5}},
        {"highlight", Annotation{kind::Highlight{QRectF(36, H - 108, 190, 30)}, Qt::blue, 5}},
        {"pixelate", Annotation{kind::Pixelate{patch.rect, patch.image}, Qt::red, 5}},
        {"pixelate-pending", Annotation{kind::Pixelate{QRectF(36, H - 290, 300, 30), {}}, Qt::red, 3}},
        {"text", Annotation{kind::Text{"Check this total", up(60, 380), 34}, QColor(255, 59, 48), 5}},
        {"step", Annotation{kind::Step{up(40, 75), 1, 16}, QColor(255, 59, 48), 5}},
        {"step-yellow", Annotation{kind::Step{up(560, 380), 12, 20}, QColor(255, 204, 0), 5}},
        {"pen", Annotation{kind::Pen{{up(380, 330), up(400, 345), up(430, 352), up(460, 340), up(470, 318),
                                      up(455, 300), up(420, 296), up(395, 308)}},
                           QColor(52, 199, 89), 4}},
    };
}

// The automatic checks are few: each kind changes the picture, the framed size is right and the
// files can be written. How the results look is left to the person opening them.
TEST(ReferenceImages, EveryKindAndAFramedCapture) {
    const QImage base = fakeCapture(900, 420);
    const auto kinds = everyKind(base);
    QList<Annotation> all;
    for (const auto& [name, a] : kinds) {
        SCOPED_TRACE(name.toStdString());
        const QImage one = Renderer::render(base, {a});
        // The base is converted first because images in different formats can compare unequal even
        // when nothing was drawn.
        EXPECT_NE(one, base.convertToFormat(one.format()));  // every kind leaves a mark
        ASSERT_TRUE(one.save(artifactsDir() + "/annotation-" + name + ".png"));
        all.append(a);
    }
    const QImage annotated = Renderer::render(base, all);
    ASSERT_TRUE(annotated.save(artifactsDir() + "/annotations-all-kinds.png"));

    Backdrop b;  // the saved defaults: Ocean, 56 pt padding, 10 pt radius, shadow
    const QImage framed = b.apply(annotated, 2);
    // Padding is in points and applies on both sides: 2 × 56 × scale 2 = 224 extra pixels each
    // way.
    EXPECT_EQ(framed.size(), QSize(900 + 224, 420 + 224));
    ASSERT_TRUE(framed.save(artifactsDir() + "/backdrop-framed-capture.png"));
    // A sample of styles at scale 1; style 9 is drawn without a shadow so that both settings
    // appear.
    for (int style : {0, 2, 6, 9}) {
        Backdrop s;
        s.style = style;
        s.shadow = style != 9;
        ASSERT_TRUE(s.apply(base, 1).save(artifactsDir() + QString("/backdrop-style-%1.png").arg(style)));
    }
    QImage swatches(6 * 40, 40, QImage::Format_ARGB32_Premultiplied);
    swatches.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // strip is saved. The loop needs at least six presets, one for each 40-pixel slot.
        QPainter p(&swatches);
        for (int i = 0; i < 6; ++i)
            p.drawImage(QPointF(40 * i, 0), Backdrop::swatch(Backdrop::presets()[i].colors, 40, 1));
    }
    ASSERT_TRUE(swatches.save(artifactsDir() + "/backdrop-swatches.png"));
}

}  // namespace

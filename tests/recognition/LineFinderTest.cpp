// Where the lines of a screen are, on screens drawn by Qt.
#include "recognition/ImagePrep.h"
#include "recognition/LineFinder.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A screen drawn by Qt, made ready for the line finder as the reader makes it.
struct Drawn {
    QImage image{QSize(480, 160), QImage::Format_RGB32};
    QList<QRect> textRects;  // where each drawn text is, in the order drawn

    Drawn() { image.fill(Qt::white); }
    void text(QPainter& p, QPoint at, const QString& t, QColor ink = QColor(0x1f, 0x23, 0x28)) {
        p.setPen(ink);
        const QFontMetrics fm(p.font());
        p.drawText(at + QPoint(0, fm.ascent()), t);
        textRects << QRect(at, QSize(fm.horizontalAdvance(t), fm.height()));
    }
    QList<QRect> lines() const {
        QImage gray = ImagePrep::toGray(image);
        ImagePrep::normalisePolarity(gray);
        return LineFinder::lines(gray);
    }
};

// The boxes that overlap `r`.
QList<QRect> over(const QList<QRect>& boxes, const QRect& r) {
    QList<QRect> out;
    for (const QRect& b : boxes)
        if (b.intersects(r)) out << b;
    return out;
}

TEST(LineFinder, EachRowOfTextIsOneBoxAndFramesEdgesAndRulesAreNone) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    struct Case {
        const char* name;
        std::function<void(Drawn&, QPainter&)> draw;
    };
    const Case cases[] = {
        {"two rows set tightly (line pitch 1.2 line heights)",
         [](Drawn& d, QPainter& p) {
             d.text(p, {20, 20}, QStringLiteral("Jane: my email is jane.doe@example.com"));
             d.text(p, {20, 38}, QStringLiteral("Bot: the deploy of build 7 is done"));
         }},
        {"a value in a field's frame",
         [](Drawn& d, QPainter& p) {
             p.setPen(QColor(0xd0, 0xd7, 0xde));
             p.setBrush(QColor(0xf6, 0xf8, 0xfa));
             p.drawRoundedRect(QRectF(100.5, 20.5, 300, 30), 3, 3);
             d.text(p, {110, 28}, QStringLiteral("4111 1111 1111 1111"));
         }},
        {"text beside a panel edge and above a table rule",
         [](Drawn& d, QPainter& p) {
             p.fillRect(0, 0, 150, 160, QColor(0x1e, 0x1f, 0x22));
             d.text(p, {20, 30}, QStringLiteral("general"), QColor(0xb5, 0xba, 0xc1));
             d.text(p, {160, 30}, QStringLiteral("Release notes"));
             p.fillRect(160, 52, 300, 1, QColor(0xd0, 0xd7, 0xde));
         }},
        {"white text on a green button",
         [](Drawn& d, QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x2d, 0xa4, 0x4e));
             p.drawRoundedRect(QRectF(40, 20, 110, 30), 6, 6);
             d.text(p, {54, 27}, QStringLiteral("Approve all"), Qt::white);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawn d;
        {
            QPainter p(&d.image);
            p.setFont(font);
            c.draw(d, p);
        }
        const QList<QRect> boxes = d.lines();
        for (const QRect& t : d.textRects) {
            const QList<QRect> hits = over(boxes, t.adjusted(2, 3, -2, -3));
            ASSERT_EQ(hits.size(), 1) << "one box per row of text";
            // The box holds the text's ink and reaches neither the next row nor a frame or edge.
            EXPECT_LE(hits[0].height(), t.height() + 2);
            EXPECT_GE(hits[0].left(), t.left() - 2);
            EXPECT_LE(hits[0].right(), t.right() + 2);
            EXPECT_GE(hits[0].width(), t.width() - 4);
        }
        EXPECT_EQ(boxes.size(), d.textRects.size()) << "nothing but the text is a line";
    }
}

TEST(LineFinder, TheEqualsSignOfAnAlignedKeyIsOnItsRow) {
    Drawn d;
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(13);
    {
        QPainter p(&d.image);
        p.setFont(font);
        d.text(p, {20, 20}, QStringLiteral("host         = 192.168.10.20"));
    }
    const QFontMetrics fm(font);
    const int equals = 20 + fm.horizontalAdvance(QStringLiteral("host         "));
    const QRect sign(equals, 20, fm.horizontalAdvance('='), fm.height());
    const QList<QRect> boxes = d.lines();
    ASSERT_FALSE(over(boxes, sign).isEmpty()) << "the = is read with its row";
    for (const QRect& b : over(boxes, sign)) EXPECT_LE(b.height(), fm.height() + 2);
}

TEST(LineFinder, AnImageWithoutTextHasNoLines) {
    QImage blank(300, 100, QImage::Format_Grayscale8);
    blank.fill(255);
    EXPECT_TRUE(LineFinder::lines(blank).isEmpty());
    QImage panel = blank;
    {
        QPainter p(&panel);
        p.fillRect(0, 0, 100, 100, Qt::black);
        p.fillRect(120, 10, 2, 80, Qt::black);
    }
    ImagePrep::normalisePolarity(panel);
    const QList<QRect> found = LineFinder::lines(panel);
    EXPECT_TRUE(found.isEmpty()) << found.size() << " lines, the first at " << found.value(0).x() << ","
                                 << found.value(0).y() << " " << found.value(0).width() << "x"
                                 << found.value(0).height();
}

}  // namespace

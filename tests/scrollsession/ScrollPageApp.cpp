// Another program for the scrolling-capture tests: a tall page of known content in a scroll area.
// It writes the whole page (device pixels) to the file given as its first argument and prints the
// viewport's global rectangle in points ("x y w h") once it is on screen.
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const double dpr = app.devicePixelRatio();
    const int w = 420, h = 2400;
    QImage page(int(w * dpr), int(h * dpr), QImage::Format_RGB32);
    page.setDevicePixelRatio(dpr);
    {
        QPainter p(&page);
        p.fillRect(QRect(0, 0, w, h), QColor(250, 250, 247));
        QFont f("DejaVu Sans");
        f.setPixelSize(15);
        p.setFont(f);
        for (int row = 0; row * 28 < h; ++row) {
            const int y = row * 28;
            if (row % 2) p.fillRect(QRect(0, y, w, 28), QColor(238, 242, 248));
            p.fillRect(QRect(10 + (row * 37) % 400, y + 6, 30 + (row * 13) % 90, 16),
                       QColor::fromHsv((row * 29) % 360, 140, 220));
            p.setPen(QColor(30, 30, 30));
            p.drawText(QRect(20, y, w - 40, 28), Qt::AlignVCenter | Qt::AlignRight,
                       QString("Row %1 of the page: %2").arg(row).arg(QString::number(row * 7919 % 10007)));
        }
    }
    page.save(QString::fromLocal8Bit(argv[1]));

    QScrollArea area;
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(page));
    area.setWidget(label);
    area.setFrameShape(QFrame::NoFrame);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.verticalScrollBar()->setSingleStep(20);
    // Small enough for a 960 × 540-point screen (1920 × 1080 at scale 2).
    area.setGeometry(60, 60, w + area.verticalScrollBar()->sizeHint().width(), 300);
    area.setWindowTitle("scroll page");
    area.show();
    QTimer::singleShot(800, [&] {
        const QPoint tl = area.viewport()->mapToGlobal(QPoint(0, 0));
        std::printf("%d %d %d %d\n", tl.x(), tl.y(), area.viewport()->width(), area.viewport()->height());
        std::fflush(stdout);
    });
    return app.exec();
}

// Fills the screen with a photograph-like picture (another program's window, for comparisons of
// whole-screen shots against peer tools); runs until killed.
#include "PhotoLike.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    QImage img = photoLike(screen->geometry().width() * screen->devicePixelRatio(),
                           screen->geometry().height() * screen->devicePixelRatio());
    img.setDevicePixelRatio(screen->devicePixelRatio());
    QLabel label;
    label.setPixmap(QPixmap::fromImage(img));
    label.setWindowFlags(Qt::FramelessWindowHint);
    label.setGeometry(screen->geometry());
    label.show();
    return app.exec();
}

// A small window of another program that accepts file drops and prints each dropped URI on a
// line of standard output, for the drag-out tests. Usage: orv_drop_target X Y W H (X screen pixels).
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {
class Target final : public QWidget {
public:
    Target() {
        setAcceptDrops(true);
        setWindowTitle("orv-drop-target");
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 140, 60)); }
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (e->mimeData()->hasUrls()) e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
    void dropEvent(QDropEvent* e) override {
        for (const QUrl& u : e->mimeData()->urls()) std::printf("%s\n", qPrintable(u.toString()));
        std::fflush(stdout);
        e->acceptProposedAction();
    }
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 5) return 2;
    Target t;
    const double dpr = t.devicePixelRatioF();
    t.setGeometry(int(std::atoi(argv[1]) / dpr), int(std::atoi(argv[2]) / dpr), int(std::atoi(argv[3]) / dpr),
                  int(std::atoi(argv[4]) / dpr));
    t.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

// Draws the text-heavy screenshot that the recognition comparison reads, and scores what a
// recogniser made of it.
//   orv_ocr_fixture screen IMAGE.png TEXT.txt   the screenshot and the lines it shows
//   orv_ocr_fixture cer TEXT.txt OUTPUT.txt     character error rate of OUTPUT, in per cent
#include "recognition/TextFixtures.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == "screen") {
        const fixtures::Shot shot = fixtures::screen();
        QFile text(args[2]);
        if (!shot.image.save(args[1]) || !text.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "orv_ocr_fixture: cannot write the fixture\n");
            return 1;
        }
        text.write(shot.lines.join('\n').toUtf8() + '\n');
        return 0;
    }
    if (args.size() == 3 && args[0] == "cer") {
        const QStringList expected = readAll(args[1]).split('\n', Qt::SkipEmptyParts);
        std::printf("%.2f\n", 100.0 * fixtures::characterErrorRate(expected, readAll(args[2])));
        return 0;
    }
    std::fprintf(stderr, "usage: orv_ocr_fixture screen IMAGE TEXT | cer TEXT OUTPUT\n");
    return 2;
}

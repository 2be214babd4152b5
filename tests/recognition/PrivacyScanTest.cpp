// The privacy scan of drawn screens: each planted e-mail address, card number, token and
// password is found, and its rectangle covers those characters and none of the neighbouring words.
#include "recognition/PrivacyScanner.h"
#include "recognition/TextFixtures.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThreadPool>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using fixtures::Style;

struct Planted {
    int line;
    const char* text;
    PrivacyKind kind;
    const char* before;  // the word in front of it
    const char* after;   // the word after it
};

const QStringList kLines{
    "Contact jane.doe@example.com for access",
    "Card on file 4111 1111 1111 1111 until May",
    "Deploy key ghp_A1b2C3d4E5f6G7h8I9j0K1l2M3n4 rotates weekly",
    "Login password: Tr0ub4dor3 is stored",
    "Nothing private is written on this line",
};
const Planted kPlanted[] = {
    {0, "jane.doe@example.com", PrivacyKind::email, "Contact", "for"},
    {1, "4111 1111 1111 1111", PrivacyKind::card, "file", "until"},
    {2, "ghp_A1b2C3d4E5f6G7h8I9j0K1l2M3n4", PrivacyKind::secret, "key", "rotates"},
    {3, "Tr0ub4dor3", PrivacyKind::password, "password:", "is"},
};

QRect topLeftOf(const PrivacyFinding& f, int imageHeight) {
    return QRectF(f.rect.x(), imageHeight - f.rect.y() - f.rect.height(), f.rect.width(), f.rect.height()).toRect();
}

QRect wordRect(const fixtures::Shot& shot, int line, const QString& word, const Style& style) {
    const QString& text = shot.lines[line];
    const int at = int(text.indexOf(word));
    return fixtures::spanRect(text, shot.lineRects[line], at, at + int(word.size()), style);
}

// The pixels in `region` that differ clearly from the ground colour at its top-left corner.
QRect inkRect(const QImage& image, const QRect& region) {
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    const QRect r = region & img.rect();
    const QRgb ground = img.pixel(r.topLeft());
    QRect ink;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const int d = std::abs(qGray(row[x]) - qGray(ground));
            if (d > 64) ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

void checkPlantedFindings(const Style& style, const QString& name) {
    const fixtures::Shot shot = fixtures::lines(kLines, style);
    const Result<QList<PrivacyFinding>> scanned = PrivacyScanner::scanSync(shot.image);
    ASSERT_TRUE(scanned) << scanned.error().toStdString();
    const QList<PrivacyFinding>& findings = *scanned;

    QImage marked = shot.image.convertToFormat(QImage::Format_RGB32);
    {
        QPainter p(&marked);
        p.setPen(QPen(Qt::red, 1));
        for (const PrivacyFinding& f : findings) p.drawRect(topLeftOf(f, shot.image.height()).adjusted(0, 0, -1, -1));
    }
    marked.save(artifactsDir() + "/privacy-scan-" + name + ".png");

    EXPECT_EQ(findings.size(), qsizetype(std::size(kPlanted))) << PrivacyScanner::summary(findings).toStdString();
    for (const Planted& planted : kPlanted) {
        SCOPED_TRACE(planted.text);
        const QRect word = wordRect(shot, planted.line, planted.text, style);
        const QRect lineRect = shot.lineRects[planted.line];
        const PrivacyFinding* match = nullptr;
        for (const PrivacyFinding& f : findings)
            if (f.kind == planted.kind && topLeftOf(f, shot.image.height()).intersects(lineRect)) match = &f;
        ASSERT_TRUE(match) << "no " << privacyKindName(planted.kind).toStdString() << " finding on its line";
        const QRect cover = topLeftOf(*match, shot.image.height());
        // Every clearly inked pixel of the characters is under the cover.
        const QRect ink = inkRect(shot.image, word);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(cover.contains(ink)) << "cover " << cover.x() << "," << cover.y() << " " << cover.width() << "x"
                                         << cover.height() << ", ink " << ink.x() << "," << ink.y() << " "
                                         << ink.width() << "x" << ink.height();
        EXPECT_FALSE(cover.intersects(wordRect(shot, planted.line, planted.before, style).adjusted(0, 0, -1, 0)))
            << "reaches into '" << planted.before << "'";
        EXPECT_FALSE(cover.intersects(wordRect(shot, planted.line, planted.after, style).adjusted(1, 0, 0, 0)))
            << "reaches into '" << planted.after << "'";
    }
}

TEST(PrivacyScan, PlantedItemsAreCoveredAndNothingElseInTheirLines) {
    struct Row {
        const char* name;
        Style style;
    };
    const Row rows[] = {
        {"light-13pt-x1", Style{false, 13, 1.0}},
        {"dark-12pt-x2", Style{true, 12, 2.0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        checkPlantedFindings(r.style, r.name);
    }
}

TEST(PrivacyScan, AnImageWithoutTextHasNoFindingsButAnUnreadableOneFails) {
    QImage blank(300, 200, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    const Result<QList<PrivacyFinding>> clean = PrivacyScanner::scanSync(blank);
    ASSERT_TRUE(clean) << clean.error().toStdString();
    EXPECT_TRUE(clean->isEmpty());

    EXPECT_FALSE(PrivacyScanner::scanSync(QImage()));
    QTemporaryDir empty;
    TextReader::Settings s = PrivacyScanner::settings();
    s.dataPath = empty.path();
    const Result<QList<PrivacyFinding>> blind = PrivacyScanner::scanSync(fixtures::lines(kLines, Style{}).image, s);
    ASSERT_FALSE(blind) << "a scan without language data must not report a clean image";
    EXPECT_TRUE(blind.error().contains("eng.traineddata")) << blind.error().toStdString();
}

TEST(PrivacyScan, AsynchronousScanGivesTheSameFindings) {
    const QImage image = fixtures::lines(kLines.mid(0, 2), Style{}).image;
    QFuture<QList<PrivacyFinding>> future = PrivacyScanner::scan(image);
    future.waitForFinished();
    EXPECT_EQ(future.result(), *PrivacyScanner::scanSync(image));
}

TEST(PrivacyScan, ResultForAContextThatIsGoneIsDropped) {
    const QImage image = fixtures::lines(kLines.mid(0, 1), Style{}).image;
    bool delivered = false, deliveredToLiving = false;
    auto* gone = new QObject;
    QObject living;
    PrivacyScanner::scan(image, gone, [&](const QList<PrivacyFinding>&) { delivered = true; });
    delete gone;  // before the scan can have finished
    PrivacyScanner::scan(image, &living, [&](const QList<PrivacyFinding>& f) { deliveredToLiving = !f.isEmpty(); });
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(deliveredToLiving);
}

}  // namespace

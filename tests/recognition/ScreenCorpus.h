#pragma once

#include "recognition/PrivacyKind.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// Screens of the kinds people capture, drawn by Qt when asked: each knows the text it shows, line
// by line, and where every planted private item and every innocent look-alike is drawn.
namespace corpus {

enum class Kind { chat, terminal, config, form, table };

struct Look {
    Kind kind = Kind::chat;
    QString family = QStringLiteral("DejaVu Sans");  // the page's font; terminals and configs are mono
    int pixelSize = 13;                              // at scale 1
    bool dark = false;
    double scale = 1.0;
};

// Something drawn on a screen: a planted item (with its kind) or a look-alike (without).
struct Item {
    QString text;
    std::optional<PrivacyKind> kind;  // nothing: innocent, must stay uncovered
    QRect rect;                       // device pixels, top-left origin: the advance box of the text
};

struct Screen {
    QString name;
    QImage image;
    QStringList lines;  // what a person would copy, one row per line
    QList<Item> items;
    bool userInterface = false;  // buttons, labels and panels rather than a page of text
};

Screen draw(const Look& look);

// Every look of the corpus: chat, form and table in sans and serif faces, terminal and config in
// monospaced ones, each at 11, 13 and 16 pixels, light and dark, at scale 1 and 2.
QList<Look> sweep();

QString kindName(Kind kind);

// The rectangle of the clearly inked pixels of `image` inside `region` (differing from the
// region's ground, its most common colour, by more than a quarter of the grey range).
QRect inkIn(const QImage& image, const QRect& region);

// The rectangle around the clearly inked pixels of `region` that lie under none of `covers`:
// empty when the region is fully covered.
QRect uncovered(const QImage& image, const QRect& region, const QList<QRect>& covers);

// Some clearly inked pixel of `region` lies under one of `covers`.
bool touched(const QImage& image, const QRect& region, const QList<QRect>& covers);

// The fraction of the expected words (as a multiset) that the recognised text holds.
double wordRecall(const QStringList& expected, const QString& actual);

}  // namespace corpus

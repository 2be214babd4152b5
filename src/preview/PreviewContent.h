#pragma once

#include <QImage>
#include <QString>

// What one preview tile shows: a capture (`raw` as captured, `final` with the automatic
// background when that is on, otherwise the same image) or a finished movie file.
struct PreviewContent {
    enum class Kind { image, video };
    Kind kind = Kind::image;
    QImage raw;
    QImage final;
    double scale = 1;
    QString movie;

    bool isVideo() const { return kind == Kind::video; }
};

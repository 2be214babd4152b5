#pragma once

#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <vector>

// Turns the frames of one fixed screen region, captured while its content scrolls downwards, into
// one tall image. Each frame is reduced to one 64-bit fingerprint per pixel row; the movement
// between the reference frame and a new one is found by comparing fingerprints, and only the rows
// that scrolled into view are kept. Rows that stay put at the top (a toolbar or sticky header) and
// at the bottom (a status bar or sticky footer) are kept once: the header at the top, the footer
// at the very bottom. All sizes are image pixels; rows are counted from the top.
//
// Pure image processing: no windows, timers or screen access. One stitcher per capture session,
// used from one thread.
class ScrollStitcher {
public:
    // A frame and its row fingerprints.
    struct Frame {
        QImage image;
        std::vector<std::uint64_t> hashes;  // one per row of `image`, index 0 = top row
        std::vector<std::uint8_t> uniform;  // one per row: 1 when every fingerprinted pixel has the colour of pixel 0
        int height() const { return int(hashes.size()); }
    };

    // What add() made of a frame.
    struct Status {
        enum class Kind {
            firstFrame,  // the first frame: stored, nothing stitched yet
            unchanged,   // unreadable, another size than the reference, or identical to it
            tooFast,     // no movement found that makes the frame overlap the reference
            full,        // the stitched height has reached the cap (before or after this frame; a
                         // first frame taller than the cap is cut to it)
            added,       // a movement was accepted and `rows` new rows appended (0 is possible)
        };
        Kind kind = Kind::unchanged;
        int rows = 0;  // with `added` only

        static Status firstFrame() { return {Kind::firstFrame, 0}; }
        static Status unchanged() { return {Kind::unchanged, 0}; }
        static Status tooFast() { return {Kind::tooFast, 0}; }
        static Status full() { return {Kind::full, 0}; }
        static Status added(int rows) { return {Kind::added, rows}; }
        bool operator==(const Status&) const = default;
    };

    // `maxHeight`: cap on the stitched height. `ignoreRight`: rightmost columns left out of the
    // fingerprints so that a scroll bar does not disturb matching (never more than a quarter of
    // the width is left out).
    ScrollStitcher(int maxHeight, int ignoreRight);
    ScrollStitcher(const ScrollStitcher&) = delete;
    ScrollStitcher& operator=(const ScrollStitcher&) = delete;
    ScrollStitcher(ScrollStitcher&&) = default;
    ScrollStitcher& operator=(ScrollStitcher&&) = default;

    // Feeds the next frame. Every frame must come from the same region at the same scale.
    Status add(const QImage& image);

    // The stitched image as it stands; nothing before the first frame. Does not change the state.
    std::optional<QImage> result() const;

    int maxHeight() const { return maxHeight_; }
    int ignoreRight() const { return ignoreRight_; }
    // Total height of the stitched bands (the first frame's height until a movement is accepted).
    int height() const { return height_; }
    bool started() const { return started_; }
    // Position of the reference frame's top row, in rows from the top of the first frame.
    int offset() const { return offset_; }
    // First row (same coordinates) not appended yet; the footer is not counted.
    int covered() const { return covered_; }
    // Footer rows found in the last accepted step.
    int lastBottomFixed() const { return lastBottomFixed_; }
    // Pixel and fingerprint memory this stitcher keeps alive (shared buffers counted once).
    // Waits for bands still being trimmed, so the figure is the settled one.
    std::size_t retainedBytes();

    // The frame's row fingerprints: FNV-1a with one step per pixel over R + 256·G + 65536·B of
    // the sRGB pixels, the rightmost min(ignoreRight, width / 4) columns left out. Nothing for an
    // empty image.
    static std::optional<Frame> analyze(const QImage& image, int ignoreRight);

    // The number of rows s ≥ 1 by which the content moved up from `prev` to `next` (row e of
    // `next` shows row e + s of `prev`), comparing rows from ≤ e < to of `next` only. Ties go to
    // the smaller movement. Nothing when no shift overlaps well enough.
    static std::optional<int> findShift(const Frame& prev, const Frame& next, int from, int to);

    // Rows that must overlap when `rows` rows take part in the search.
    static int minimumOverlap(int rows) { return rows <= 287 ? 24 : rows / 12; }

private:
    // A run of rows of an image, the stitched result from top to bottom. A band starts out
    // sharing its frame's pixels; once that frame is no longer the reference, the band is
    // trimmed to a copy of its own rows (made on a helper thread, so that the copy and the
    // memory it faults in stay out of add()), so that a long capture keeps about one copy of the
    // result instead of every frame it was cut from.
    struct Band {
        QImage image;
        int top = 0;
        int rows = 0;
        std::future<QImage> trimmed;  // valid while the copy of the band's rows is being made
    };

    void appendRows(const QImage& image, int from, int to);
    void trimBandsOf(const QImage& frame);
    void adoptTrimmedBands();

    int maxHeight_;
    int ignoreRight_;
    int height_ = 0;
    std::vector<Band> strips_;
    std::optional<Frame> first_;
    std::optional<Frame> prev_;
    bool started_ = false;
    int offset_ = 0;
    int covered_ = 0;
    int lastBottomFixed_ = 0;
};

// "firstFrame", "unchanged", "tooFast", "full" or "added(ROWS)".
QString toString(const ScrollStitcher::Status& status);

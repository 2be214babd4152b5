#pragma once

#include <QCoreApplication>
#include <QWidget>

namespace recording {

// The dashed red frame around an area being recorded. It lies just outside the area, lets every
// click through, never takes the focus and stays above other windows. Only the dashes belong to
// the window (its shape), so nothing of the area is covered even without a compositing manager;
// and lying outside the recorded rectangle it is in no movie, even where the compositor cannot
// leave our windows out of its copies.
class RecordingBorder final : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(RecordingBorder)

public:
    // `area` in global Qt coordinates (points, top-left origin).
    explicit RecordingBorder(const QRect& area);

    static constexpr int kMargin = 3;  // points between the window's edge and the area
    static constexpr int kLineWidth = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace recording

#pragma once

#include <QLabel>

// The editor's status line: one line that is cut with an ellipsis when the row is narrow, and
// the first thing in the row to give way.
class StatusLabel : public QLabel {
public:
    explicit StatusLabel(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

#pragma once

class QWidget;

namespace WindowShape {

// Rounds the window's corners: translucent corners where a compositor runs, otherwise a window
// shape, since without one the transparent corners would show black.
void roundCorners(QWidget* window, double radius);

}  // namespace WindowShape

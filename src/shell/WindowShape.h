#pragma once

class QWidget;

namespace WindowShape {

// Rounds the window's corners: translucent corners where a compositor runs, otherwise a window
// shape, since without one the transparent corners would show black.
void roundCorners(QWidget* window, double radius);

// Whether windows can be faded through their opacity. X11 can; Qt's Wayland and offscreen
// platforms cannot, and print a warning at every change, so windows there appear and go at once.
bool canFade();

}  // namespace WindowShape

#pragma once

#include <QIcon>

class QPalette;

// The tray's two looks, drawn here rather than borrowed from the icon theme (whose screenshot
// icons belong to other programs): the program's own icon when idle, the shape of the
// installed data/orvindel.svg (a blue tile with a white viewfinder), and a red record symbol
// while recording, red whatever the panel's colours. Each is drawn once for a palette, at
// every size from 16 to 256 pixels.
namespace TrayIcons {

// `panel` is the palette the panel is assumed to follow (the application's): the tile's rim
// is light on a dark panel and dark on a light one, so the tile's edge reads on either.
QIcon idle(const QPalette& panel);
QIcon recording();

// The sizes each icon holds, in pixels.
const QList<int>& sizes();

}  // namespace TrayIcons

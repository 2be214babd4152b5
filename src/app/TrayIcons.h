#pragma once

#include <QIcon>

// The tray's two looks: a viewfinder when idle (the theme's screenshot icon where it has one)
// and a red record symbol while recording, red whatever the panel's colours.
namespace TrayIcons {

QIcon idle();
QIcon recording();

}  // namespace TrayIcons

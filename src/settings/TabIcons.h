#pragma once

#include <QColor>
#include <QIcon>

// The icons of the settings window's tabs: the icon theme's where it has them, otherwise drawn
// here in the given colour (a session without an icon theme still shows which tab is which).
namespace TabIcons {

QIcon general(const QColor& ink);
QIcon saving(const QColor& ink);
QIcon shortcuts(const QColor& ink);
QIcon recording(const QColor& ink);

}  // namespace TabIcons

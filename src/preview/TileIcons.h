#pragma once

#include <QIcon>
#include <QString>

// White glyphs for the tile's round buttons: the desktop theme's symbolic icon when it has one,
// tinted white, otherwise a glyph drawn here.
namespace TileIcons {

enum class Glyph { edit, copy, save, pin, play, folder, close, playBadge };

QIcon icon(Glyph glyph, int points, double devicePixelRatio);

}  // namespace TileIcons

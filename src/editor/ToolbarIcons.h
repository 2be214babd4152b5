#pragma once

#include <QIcon>
#include <QString>

// The editor's icons: the desktop's icon theme where it has a fitting freedesktop name, else
// drawn here, in the palette's button-text colour so they follow light and dark themes. Names:
// arrow, rect, highlight, pixelate, text, step, pen, undo, background, hide, ocr, pin, save,
// copy, textsize, lineweight, none.
namespace ToolbarIcons {

QIcon icon(const QString& name);

// The drawn icon alone, at `size` points and `dpr` device pixels per point.
QPixmap drawn(const QString& name, int size, double dpr, const QColor& color);

}  // namespace ToolbarIcons

/*
 * Paints its own text, shortened to the current width at each repaint, where QLabel would simply
 * clip it.
 */
#include "editor/StatusLabel.h"

#include <QPainter>

StatusLabel::StatusLabel(QWidget* parent) : QLabel(parent) {
    // Ignored lets the row squeeze the label down to its zero minimum width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setForegroundRole(QPalette::PlaceholderText);
}

QSize StatusLabel::sizeHint() const { return {fontMetrics().horizontalAdvance(text()), QLabel::sizeHint().height()}; }

void StatusLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
}

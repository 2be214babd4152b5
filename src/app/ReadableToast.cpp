#include "app/ReadableToast.h"

#include "shell/Toast.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace ReadableToast {

int readingMs(const QString& text) { return std::clamp(1500 + int(text.size()) * 1000 / 15, 4000, 25000); }

void show(const QString& text) {
    Toast::show(text);
    // A toast goes after its own short while: this one is shown again before it would fade, for as
    // long as nothing else took its place.
    auto* keep = new QTimer(QCoreApplication::instance());
    const int until = readingMs(text);
    QObject::connect(keep, &QTimer::timeout, keep, [keep, text, until, shown = 0]() mutable {
        shown += keep->interval();
        QWidget* on = Toast::current();
        if (shown >= until || !on || on->accessibleName() != text) return keep->deleteLater();
        Toast::show(text);
    });
    keep->start(1400);
}

}  // namespace ReadableToast

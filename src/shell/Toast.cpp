#include "shell/Toast.h"

#include "shell/HelperWindow.h"
#include "shell/Screens.h"
#include "shell/WindowShape.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace Toast {
namespace {

constexpr int kHeight = 36;      // of a one-line toast
constexpr int kPadX = 16;
constexpr int kScreenMargin = 24;  // between a toast and the screen's sides
constexpr int kDisplayMs = 1600;
constexpr int kFadeMs = 300;

class ToastPanel final : public QWidget {
public:
    // `maxWidth`: the most the toast may take (the screen's width less the margins); a longer text
    // is wrapped at word boundaries onto more lines.
    ToastPanel(const QString& message, int maxWidth) : message_(message) {
        // Above everything (the window manager is bypassed, as for menus), no focus, no input.
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                       Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_DeleteOnClose);
        font_ = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font_.setPointSizeF(13);
        font_.setWeight(QFont::DemiBold);
        setAccessibleName(message_);  // what screen readers say (and tests read)
        const QFontMetrics metrics(font_);
        const int textWidth = std::min(metrics.horizontalAdvance(message_), std::max(maxWidth - 2 * kPadX, 80));
        const QRect text = metrics.boundingRect(QRect(0, 0, textWidth, 100000), kFlags, message_);
        // One line is as high as ever; each further line adds its height.
        resize(std::max(text.width(), textWidth) + 2 * kPadX, std::max(text.height() - metrics.height(), 0) + kHeight);
        WindowShape::roundCorners(this, 10);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(path, QColor(0, 0, 0, 204));
        p.setPen(Qt::white);
        p.setFont(font_);
        p.drawText(rect().adjusted(kPadX, 0, -kPadX, 0), kFlags, message_);
    }

private:
    static constexpr int kFlags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap;
    QString message_;
    QFont font_;
};

QPointer<QWidget>& panel() {
    static QPointer<QWidget> p;
    return p;
}

}  // namespace

void show(const QString& message) {
    if (panel()) panel()->close();
    QScreen* s = Screens::underMouse();
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1280, 720);
    auto* toast = new ToastPanel(message, area.width() - 2 * kScreenMargin);
    const bool fades = WindowShape::canFade();
    if (fades) toast->setWindowOpacity(1.0);
    HelperWindow::show(toast, HelperWindow::Role::Passive,
                       QRect(QPoint(area.center().x() - toast->width() / 2, area.top() + kScreenMargin), toast->size()));
    panel() = toast;

    QPointer<QWidget> self = toast;
    const auto finish = [self] {
        if (!self) return;
        if (panel() == self) panel() = nullptr;
        self->close();
    };
    // Without a fade the toast goes when its fade would have ended, so it is up as long.
    QTimer::singleShot(fades ? kDisplayMs : kDisplayMs + kFadeMs, toast, [self, fades, finish] {
        if (!self || panel() != self) return;
        if (!fades) return finish();
        auto* fade = new QPropertyAnimation(self.data(), "windowOpacity", self.data());
        fade->setDuration(kFadeMs);
        fade->setEndValue(0.0);
        QObject::connect(fade, &QPropertyAnimation::finished, self.data(), finish);
        fade->start();
    });
}

QWidget* current() { return panel(); }

bool showFailure(const Status& status) {
    if (!status) show(status.error());
    return status.ok();
}

}  // namespace Toast

#include "shell/Toast.h"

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

namespace Toast {
namespace {

constexpr int kHeight = 36;
constexpr int kDisplayMs = 1600;
constexpr int kFadeMs = 300;

class ToastPanel final : public QWidget {
public:
    explicit ToastPanel(const QString& message) : message_(message) {
        // Above everything (the window manager is bypassed, as for menus), no focus, no input.
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                       Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_DeleteOnClose);
        setAccessibleName(message_);  // what screen readers (and tests) read of a painted label
        font_ = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font_.setPointSizeF(13);
        font_.setWeight(QFont::DemiBold);
        setAccessibleName(message_);  // what screen readers say (and tests read)
        const int w = QFontMetrics(font_).horizontalAdvance(message_) + 32;
        resize(w, kHeight);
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
        p.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, message_);
    }

private:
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
    auto* toast = new ToastPanel(message);
    if (QScreen* s = Screens::underMouse()) {
        const QRect area = s->availableGeometry();
        toast->move(area.center().x() - toast->width() / 2, area.top() + 24);
    }
    const bool fades = WindowShape::canFade();
    if (fades) toast->setWindowOpacity(1.0);
    toast->show();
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

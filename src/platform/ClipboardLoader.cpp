#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/wayland/WlrClipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace platform {
namespace {

// Qt's clipboard: on X11 any client may own the selection; on a Wayland desktop without data
// control only the focused client may, and the compositor ignores the others without a word, so
// a program in the background says it could not rather than claim a copy that is not there.
class QtClipboard final : public Clipboard {
public:
    Status set(std::unique_ptr<QMimeData> data) override {
        const bool refused = QGuiApplication::platformName() == QLatin1String("wayland") &&
                             QGuiApplication::applicationState() != Qt::ApplicationActive;
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setMimeData(data.release());
        if (refused) {
            return Status::failure(QCoreApplication::translate(
                "Clipboard", "the desktop does not let a program in the background use the clipboard"));
        }
        return Status(Done{});
    }
};

}  // namespace

Clipboard& clipboard() {
    static std::unique_ptr<Clipboard> board = []() -> std::unique_ptr<Clipboard> {
        if (QGuiApplication::platformName() == QLatin1String("wayland")) {
            auto control = std::make_unique<wayland::WlrClipboard>();
            if (control->available()) {
                qCDebug(lcPlatform, "clipboard: the compositor's data control");
                return control;
            }
            qCDebug(lcPlatform, "clipboard: Qt's (no data control here: only while one of our windows has the focus)");
        }
        return std::make_unique<QtClipboard>();
    }();
    return *board;
}

}  // namespace platform

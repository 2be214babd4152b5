#include "platform/DisplayLoss.h"

#include <QString>
#include <QtGlobal>

#include <mutex>

namespace platform {
namespace {

std::mutex handlerMutex;
const void* handlerOwner = nullptr;
std::function<void()> handler;
QtMessageHandler previous = nullptr;
std::once_flag ran;

// Qt's Wayland and X11 plugins say this, and nothing else, right before they end the process
// (the X11 one with exit(), whose exit handlers destroy what threads still running may use).
bool saysTheDisplayIsGone(const QString& message) {
    return message.startsWith(QLatin1String("The Wayland connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection experienced a fatal error")) ||
           message.startsWith(QLatin1String("The X11 connection broke"));
}

void watch(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && saysTheDisplayIsGone(message)) {
        std::call_once(ran, [] {
            std::function<void()> h;
            {
                std::lock_guard guard(handlerMutex);
                h = handler;
            }
            if (h) h();
        });
    }
    if (previous) previous(type, context, message);
}

}  // namespace

void setDisplayLossHandler(const void* owner, std::function<void()> h) {
    std::lock_guard guard(handlerMutex);
    static const bool installed = [] {
        previous = qInstallMessageHandler(watch);
        return true;
    }();
    (void)installed;
    handlerOwner = owner;
    handler = std::move(h);
}

void clearDisplayLossHandler(const void* owner) {
    std::lock_guard guard(handlerMutex);
    if (handlerOwner != owner) return;
    handlerOwner = nullptr;
    handler = nullptr;
}

}  // namespace platform

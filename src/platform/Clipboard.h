#pragma once

#include "base/Result.h"

#include <QMimeData>

#include <memory>

namespace platform {

// The desktop's clipboard as this program sets it, also from the background (a verb or a global
// key, with none of our windows focused) where the desktop has a way for that: Wayland otherwise
// takes a selection only from the client with the keyboard focus.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Offers `data` as the clipboard's content until another program takes it. Fails, with the
    // reason in words, where the desktop will not take it from us now.
    virtual Status set(std::unique_ptr<QMimeData> data) = 0;
};

Clipboard& clipboard();

}  // namespace platform

#pragma once

#include "platform/Sound.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct ca_context;

namespace platform {

// Event sounds through libcanberra and the freedesktop sound theme. Connecting to the sound
// server can take a while or fail, so it happens on a worker thread of its own; callers only queue.
class CanberraSound final : public Sound {
public:
    CanberraSound();
    ~CanberraSound() override;
    void playCaptureSound() override;

private:
    void run();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace platform

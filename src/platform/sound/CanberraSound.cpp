/*
 * Plays the capture sound on a worker thread that owns the libcanberra context from creation to
 * destruction. playCaptureSound() queues a name under the mutex, and run() takes it out and plays
 * it with the lock released. Destruction sets stop_ and joins, dropping names still queued.
 */
#include "platform/sound/CanberraSound.h"

#include <canberra.h>

namespace platform {

// worker_ is declared last, so the mutex, queue and flag exist before run() touches them.
CanberraSound::CanberraSound() : worker_([this] { run(); }) {}

CanberraSound::~CanberraSound() {
    {
        std::lock_guard guard(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void CanberraSound::playCaptureSound() {
    {
        std::lock_guard guard(mutex_);
        // With four waiting a fifth is still queued; the next is dropped.
        if (queue_.size() > 4) return;  // a burst of captures needs one sound, not a backlog
        queue_.push_back("screen-capture");
    }
    wake_.notify_one();
}

void CanberraSound::run() {
    ca_context* ctx = nullptr;
    if (ca_context_create(&ctx) == CA_SUCCESS) {
        ca_context_change_props(ctx, CA_PROP_APPLICATION_NAME, "Orvindel", CA_PROP_APPLICATION_ID, "orvindel", nullptr);
    } else {
        ctx = nullptr;
    }
    for (;;) {
        std::string event;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) break;
            event = queue_.front();
            queue_.pop_front();
        }
        // Without a context, names are still taken out, so the queue cannot stay full.
        if (!ctx) continue;
        // The theme may lack the capture sound; the bell is in every theme.
        if (ca_context_play(ctx, 0, CA_PROP_EVENT_ID, event.c_str(), CA_PROP_MEDIA_ROLE, "event", nullptr) !=
            CA_SUCCESS)
            ca_context_play(ctx, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_MEDIA_ROLE, "event", nullptr);
    }
    if (ctx) ca_context_destroy(ctx);
}

}  // namespace platform

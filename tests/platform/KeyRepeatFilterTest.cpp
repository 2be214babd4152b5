/*
 * Feeds hand-written runs of key presses and releases to a KeyRepeatFilter and counts how many
 * presses it reports as new strokes. Times are plain numbers in the events, so holds of several
 * seconds and a wrapping clock are covered without a server or any waiting. Each case gets a fresh
 * filter, because the filter remembers held keys from one event to the next.
 */
#include "platform/x11/KeyRepeatFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::x11::KeyRepeatFilter;

namespace {

struct Event {
    bool press;
    uint8_t key;
    uint32_t time;
};

// The keystrokes each sequence must count: one per real press, none for the server's repeats.
struct Case {
    const char* name;
    std::vector<Event> events;
    int strokes;
};

}  // namespace

TEST(KeyRepeatFilter, CountsOneStrokePerPress) {
    constexpr uint8_t k = 10, j = 11;
    // Starts 101 ticks short of zero, so wrap + 60 is still large while wrap + 140 overflows to
    // 39. Unsigned subtraction still gives 80 between them, which is why the hold stays one
    // stroke.
    const uint32_t wrap = 0xffffffffu - 100;
    const Case cases[] = {
        {"a tap", {{true, k, 100}, {false, k, 180}}, 1},
        {"two taps", {{true, k, 100}, {false, k, 180}, {true, k, 400}, {false, k, 480}}, 2},
        {"held with detectable repeat: presses only, one release",
         {{true, k, 100}, {true, k, 760}, {true, k, 800}, {true, k, 840}, {true, k, 880}, {false, k, 1100}},
         1},
        {"held without detectable repeat: release and press share a time",
         {{true, k, 100}, {false, k, 760}, {true, k, 760}, {false, k, 800}, {true, k, 800}, {false, k, 1100}},
         1},
        {"a release followed by a press a millisecond later is a new press",
         {{true, k, 100}, {false, k, 200}, {true, k, 201}, {false, k, 300}},
         2},
        {"two keys held together each count once",
         {{true, k, 100}, {true, j, 120}, {true, k, 760}, {true, j, 780}, {false, k, 900}, {false, j, 910}},
         2},
        {"held across the wrap of the server clock",
         {{true, k, wrap}, {true, k, wrap + 60}, {true, k, wrap + 140}, {false, k, wrap + 200}},
         1},
        {"a press long after a lost release counts again",
         {{true, k, 100}, {true, k, 100 + KeyRepeatFilter::kStaleMs + 1}},
         2},
        {"a slow repeat keeps the key held: each repeat refreshes it",
         {{true, k, 100}, {true, k, 1500}, {true, k, 2900}, {true, k, 4300}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyRepeatFilter filter;
        int strokes = 0;
        for (const Event& e : c.events) {
            // Only a press can add a stroke, but releases must be fed too, since they separate two
            // taps from one hold.
            if (e.press) strokes += filter.press(e.key, e.time) ? 1 : 0;
            else filter.release(e.key, e.time);
        }
        EXPECT_EQ(strokes, c.strokes);
    }
}

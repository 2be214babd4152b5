/*
 * Publishes a raw video stream to PipeWire and sets its pace itself. Source::start connects to the
 * server, offers one fixed format and arms a repeating timer on the thread loop. Each tick
 * triggers a cycle of the graph, in which onProcess fills one buffer and queues it. Once a format
 * is set, onParamChanged answers with buffer requirements computed from the same width and height.
 * The callbacks receive the Source by pointer, so it must stay at one address while the stream
 * runs.
 */
#pragma once

// The stand-in portal's shared "screen": a PipeWire video source driven by its own timer.
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

#include <unistd.h>

struct Source {
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    spa_source* timer = nullptr;
    uint32_t nodeId = SPA_ID_INVALID;
    bool pattern = false;
    // Format, buffer size and drawing all derive from these, so they must be settled before start
    // connects the stream.
    int width = 640, height = 360, fps = 30;
    uint32_t frame = 0;

    // The moving pattern: over the top half the monotonic clock in milliseconds as 24 cells, 12 to
    // a row (white = 1, least significant bit first, the layout of the recording helper's pattern
    // window), so that every frame differs from the one before; over the bottom half a white bar
    // sweeping across.
    static void drawPattern(uint32_t* px, int w, int h, uint32_t frame) {
        constexpr uint32_t kBlack = 0xff000000, kWhite = 0xffffffff;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Keeping 24 bits makes the value wrap after 16777216 ms, about 4.7 hours.
        const uint32_t value = uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000) & 0xffffffu;
        // At 1920x1080 a cell is 160 by 270, and the bar moves 8 pixels a frame, so it starts over
        // after 240 frames.
        const int cellW = w / 12, cellH = h / 4, barW = 64, barX = int(frame * 8 % uint32_t(w));
        for (int y = 0; y < h; ++y) {
            uint32_t* row = px + size_t(y) * size_t(w);
            std::fill_n(row, w, kBlack);
            if (y < 2 * cellH) {
                const int inCell = y % cellH;
                // The first and last line of a cell stay black, which separates the two rows of
                // cells.
                if (inCell == 0 || inCell == cellH - 1) continue;
                for (int c = 0; c < 12; ++c)
                    if (value >> ((y / cellH) * 12 + c) & 1u) std::fill_n(row + c * cellW + 1, cellW - 2, kWhite);
            } else {
                // Clipped at the right edge: at barX 1912 only 8 pixels are drawn, and none spill
                // into the next line.
                std::fill_n(row + barX, std::min(barW, w - barX), kWhite);
            }
        }
    }

    static void onProcess(void* data) {
        auto* s = static_cast<Source*>(data);
        pw_buffer* b = pw_stream_dequeue_buffer(s->stream);
        // With no free buffer this tick's frame is skipped.
        if (!b) return;
        spa_data& d = b->buffer->datas[0];
        const uint32_t bytes = uint32_t(s->width * s->height * 4);
        if (d.data && d.chunk && d.maxsize >= bytes) {
            auto* px = static_cast<uint32_t*>(d.data);
            if (s->pattern) drawPattern(px, s->width, s->height, s->frame++);
            else std::fill_n(px, s->width * s->height, 0xff20c040u);  // BGRx of rgb(32, 192, 64)
            d.chunk->offset = 0;
            d.chunk->stride = s->width * 4;
            d.chunk->size = bytes;
        } else if (d.chunk) {
            // An empty chunk marks the buffer as having no picture; it is still queued below, so
            // the pool doesn't shrink.
            d.chunk->size = 0;
        }
        pw_stream_queue_buffer(s->stream, b);
    }
    static void onParamChanged(void* data, uint32_t id, const spa_pod* param) {
        auto* s = static_cast<Source*>(data);
        // A null param means the format was cleared, which leaves nothing to size.
        if (!param || id != SPA_PARAM_Format) return;
        uint8_t buffer[1024];
        spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        const spa_pod* params[1];
        // Asks for 4 buffers, accepting 2 to 8, each a single memfd block holding one whole frame.
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_size,
            SPA_POD_Int(s->width * s->height * 4), SPA_PARAM_BUFFERS_stride, SPA_POD_Int(s->width * 4),
            SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int(1 << SPA_DATA_MemFd)));
        pw_stream_update_params(s->stream, params, 1);
    }
    static void onTimer(void* data, uint64_t) { pw_stream_trigger_process(static_cast<Source*>(data)->stream); }

    bool start(bool movingPattern) {
        if (movingPattern) {
            pattern = true;
            width = 1920;
            height = 1080;
            fps = 60;
        }
        pw_init(nullptr, nullptr);
        loop = pw_thread_loop_new("fake-screen", nullptr);
        context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
        pw_thread_loop_start(loop);
        // The loop thread is already running, so stream and core calls from this thread need its
        // lock.
        pw_thread_loop_lock(loop);
        core = pw_context_connect(context, nullptr, 0);
        if (!core) {
            pw_thread_loop_unlock(loop);
            return false;
        }
        stream =
            pw_stream_new(core, "orv-fake-screen",
                          pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        // Static because the listener keeps a pointer to this table after start returns.
        static const pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.param_changed = &Source::onParamChanged;
            e.process = &Source::onProcess;
            return e;
        }();
        pw_stream_add_listener(stream, &listener, &events, this);
        uint8_t buffer[1024];
        spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        spa_rectangle size = SPA_RECTANGLE(uint32_t(width), uint32_t(height));
        spa_fraction rate = SPA_FRACTION(uint32_t(fps), 1);
        const spa_pod* params[1];
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
            SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
            SPA_POD_Id(SPA_VIDEO_FORMAT_BGRx), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size),
            SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate)));
        pw_stream_connect(stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                          pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
        timer = pw_loop_add_timer(pw_thread_loop_get_loop(loop), &Source::onTimer, this);
        // A first expiry of zero would disarm the timer, hence 1 ns; at 60 fps the interval is
        // 16666666 ns.
        timespec first{0, 1}, every{0, 1000000000 / fps};
        pw_loop_update_timer(pw_thread_loop_get_loop(loop), timer, &first, &every, false);
        pw_thread_loop_unlock(loop);
        // The node's id is known once the server has taken the stream.
        for (int i = 0; i < 200 && nodeId == SPA_ID_INVALID; ++i) {
            usleep(10000);
            pw_thread_loop_lock(loop);
            nodeId = pw_stream_get_node_id(stream);
            pw_thread_loop_unlock(loop);
        }
        return nodeId != SPA_ID_INVALID;
    }
};


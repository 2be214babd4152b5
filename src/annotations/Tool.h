#pragma once

#include <array>
#include <optional>

// The kind of annotation the canvas creates next. The raw values are also the segment indices of
// the editor's tool control and never change meaning: new tools go at the end.
enum class Tool { arrow = 0, rect = 1, highlight = 2, pixelate = 3, text = 4, step = 5, pen = 6 };

inline constexpr std::array<Tool, 7> kAllTools = {Tool::arrow, Tool::rect, Tool::highlight, Tool::pixelate,
                                                  Tool::text,  Tool::step, Tool::pen};

// The tool with that raw value; nothing outside 0…6.
constexpr std::optional<Tool> toolFromRaw(int raw) {
    if (raw < 0 || raw >= int(kAllTools.size())) return std::nullopt;
    return kAllTools[std::size_t(raw)];
}

constexpr int rawValue(Tool tool) { return int(tool); }

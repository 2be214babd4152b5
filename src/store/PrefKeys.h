#pragma once

#include <QString>
#include <QtGlobal>

// Every preference the program reads or writes: its stored name, type, default and limits. A value
// of another JSON type reads as the default; a number outside its limits is brought inside them
// (or, where a value out of range means nothing, read as the default), wherever it is read, so a
// value written by hand or by `orvindel defaults write` never reaches a capture unchecked.
//
// Stored names never change meaning. Adding a key: add it here, read and write it through
// Prefs::get / Prefs::set, and where the user can change it, give it a control in the settings
// window and a line in the README.
namespace Prefs {

// What a stored number outside its limits reads as.
enum class Outside { clamped, fallback };

struct BoolKey {
    const char* name;
    bool fallback;
};

struct IntKey {
    const char* name;
    qint64 fallback;
    qint64 min;
    qint64 max;
    Outside outside = Outside::clamped;
};

struct RealKey {
    const char* name;
    double fallback;
    double min;
    double max;
};

struct TextKey {
    const char* name;
    const char* fallback;
};

namespace Keys {

// General
inline constexpr IntKey afterCapture{"afterCapture", 0, 0, 2, Outside::fallback};  // see AfterCapture
inline constexpr BoolKey copyToClipboard{"copyToClipboard", true};
inline constexpr BoolKey autoSave{"autoSave", false};
inline constexpr BoolKey playSound{"playSound", true};
inline constexpr BoolKey shortcutsHintShown{"globalShortcutsHintShown", false};

// Saving
inline constexpr TextKey imageFormat{"imageFormat", "png"};  // "png" or "jpeg"
inline constexpr RealKey jpegQuality{"jpegQuality", 0.9, 0.3, 1.0};
inline constexpr TextKey filePrefix{"filePrefix", ""};
inline constexpr TextKey screenshotsPath{"screenshotsPath", ""};
inline constexpr TextKey recordingsPath{"recordingsPath", ""};

// Recording
inline constexpr BoolKey recordMic{"recordMic", false};
inline constexpr BoolKey recordSystemAudio{"recordSystemAudio", true};
inline constexpr BoolKey showCursor{"showCursor", true};
inline constexpr IntKey frameRate{"frameRate", 60, 30, 60, Outside::fallback};  // 30 or 60: Prefs::frameRate()
// The desktop's leave to share the screen again without asking (a screen cast's restore token).
// A capability: never logged, and left out of `orvindel defaults read`'s listing.
inline constexpr TextKey screenShareToken{"screenShareToken", ""};

// Editor
inline constexpr RealKey strokeWidth{"strokeWidth", 3, 1, 30};
inline constexpr RealKey textSize{"textSize", 22, 8, 200};

// The saved background: style -1 is none, a preset's index, or the custom colour's style.
inline constexpr BoolKey autoBackdrop{"bd.auto", false};
inline constexpr IntKey backdropStyle{"bd.style", 1, -1, 1 << 20};
inline constexpr IntKey backdropColor{"bd.custom", 0x1E293B, 0, 0xFFFFFF, Outside::fallback};  // 0xRRGGBB
inline constexpr RealKey backdropPadding{"bd.padding", 56, 0, 160};
inline constexpr RealKey backdropRadius{"bd.radius", 10, 0, 40};
inline constexpr BoolKey backdropShadow{"bd.shadow", true};

// Shortcuts: one dictionary per action, "hotkey.<action number>", of a key code, a modifier mask
// and the key's character. A code or mask that does not fit the 32 bits of a key grab (a key code
// of -1 is how a removed binding is stored) reads as -1: no binding.
QString hotkey(quint32 action);
inline constexpr IntKey hotkeyCode{"k", -1, 0, 0xFFFFFFFF, Outside::fallback};
inline constexpr IntKey hotkeyModifiers{"m", -1, 0, 0xFFFFFFFF, Outside::fallback};
inline constexpr TextKey hotkeyCharacter{"c", ""};

// Every key stored under its own name, by type: for checks that must cover them all.
inline constexpr const BoolKey* allBool[] = {&copyToClipboard,    &autoSave,     &playSound,
                                             &shortcutsHintShown, &recordMic,    &recordSystemAudio,
                                             &showCursor,         &autoBackdrop, &backdropShadow};
inline constexpr const IntKey* allInt[] = {&afterCapture, &frameRate, &backdropStyle, &backdropColor};
inline constexpr const RealKey* allReal[] = {&jpegQuality, &strokeWidth, &textSize, &backdropPadding, &backdropRadius};
inline constexpr const TextKey* allText[] = {&imageFormat, &filePrefix, &screenshotsPath, &recordingsPath,
                                             &screenShareToken};

}  // namespace Keys
}  // namespace Prefs

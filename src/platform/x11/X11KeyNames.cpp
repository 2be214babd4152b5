/*
 * Translates between stored key codes and XKB key names in both directions from one table, so the
 * two lookups cannot disagree. Each walks the pairs from the start and returns at the first match.
 * No code and no name occurs twice, so a code turned into a name and back gives the same code.
 */
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11KeyNames.h"

#include <array>
#include <cstring>
#include <utility>

namespace platform::x11 {

namespace {

// Stored key codes are positions on the keyboard, numbered as on the ANSI layout the stored
// form comes from; XKB names the same positions.
const std::pair<uint32_t, const char*> table[] = {
    {0x00, "AC01"}, {0x01, "AC02"}, {0x02, "AC03"}, {0x03, "AC04"}, {0x04, "AC06"}, {0x05, "AC05"}, {0x06, "AB01"},
    {0x07, "AB02"}, {0x08, "AB03"}, {0x09, "AB04"}, {0x0A, "LSGT"}, {0x0B, "AB05"}, {0x0C, "AD01"}, {0x0D, "AD02"},
    {0x0E, "AD03"}, {0x0F, "AD04"}, {0x10, "AD06"}, {0x11, "AD05"}, {0x12, "AE01"}, {0x13, "AE02"}, {0x14, "AE03"},
    {0x15, "AE04"}, {0x16, "AE06"}, {0x17, "AE05"}, {0x18, "AE12"}, {0x19, "AE09"}, {0x1A, "AE07"}, {0x1B, "AE11"},
    {0x1C, "AE08"}, {0x1D, "AE10"}, {0x1E, "AD12"}, {0x1F, "AD09"}, {0x20, "AD07"}, {0x21, "AD11"}, {0x22, "AD08"},
    {0x23, "AD10"}, {0x24, "RTRN"}, {0x25, "AC09"}, {0x26, "AC07"}, {0x27, "AC11"}, {0x28, "AC08"}, {0x29, "AC10"},
    {0x2A, "BKSL"}, {0x2B, "AB08"}, {0x2C, "AB10"}, {0x2D, "AB06"}, {0x2E, "AB07"}, {0x2F, "AB09"}, {0x30, "TAB"},
    {0x31, "SPCE"}, {0x32, "TLDE"}, {0x33, "BKSP"}, {0x35, "ESC"},  {0x41, "KPDL"}, {0x43, "KPMU"}, {0x45, "KPAD"},
    {0x4B, "KPDV"}, {0x4C, "KPEN"}, {0x4E, "KPSU"}, {0x51, "KPEQ"}, {0x52, "KP0"},  {0x53, "KP1"},  {0x54, "KP2"},
    {0x55, "KP3"},  {0x56, "KP4"},  {0x57, "KP5"},  {0x58, "KP6"},  {0x59, "KP7"},  {0x5B, "KP8"},  {0x5C, "KP9"},
    {0x60, "FK05"}, {0x61, "FK06"}, {0x62, "FK07"}, {0x63, "FK03"}, {0x64, "FK08"}, {0x65, "FK09"}, {0x67, "FK11"},
    {0x69, "FK13"}, {0x6B, "FK14"}, {0x6D, "FK10"}, {0x6F, "FK12"}, {0x71, "FK15"}, {0x72, "INS"},  {0x73, "HOME"},
    {0x74, "PGUP"}, {0x75, "DELE"}, {0x76, "FK04"}, {0x77, "END"},  {0x78, "FK02"}, {0x79, "PGDN"}, {0x7A, "FK01"},
    {0x7B, "LEFT"}, {0x7C, "RGHT"}, {0x7D, "DOWN"}, {0x7E, "UP"},
};

}  // namespace

// The table has gaps, so it is searched, not indexed by code. The name returned is a string
// literal and stays valid for the whole run.
const char* xkbKeyName(uint32_t keyCode) {
    for (const auto& [code, name] : table)
        if (code == keyCode) return name;
    // A code without a row, such as 0x34, ends here.
    return nullptr;
}

std::optional<uint32_t> storedKeyCode(const char* xkbName) {
    // physicalKey() hands on the keymap's answer unchecked, which is null for a key without a
    // name; strcmp() must not get that.
    if (!xkbName) return std::nullopt;
    // Compared by content, as the caller's string is the keymap's own: "AE01" matches the row of
    // 0x12 and gives 18.
    for (const auto& [code, name] : table)
        if (std::strcmp(name, xkbName) == 0) return code;
    return std::nullopt;
}

}  // namespace platform::x11

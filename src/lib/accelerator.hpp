#pragma once
// Accelerator texts ("CmdOrCtrl+Shift+D") parsed into a key combination.
// No display headers here, so it is tested without an X server: the key is
// named by its X keysym number, a fixed published value. The trial grab of
// the shortcut commands reaches it through the ShortcutPort.
//
// Grammar: tokens joined by "+", modifiers first, exactly one main key last.
//   modifiers (any case): CmdOrCtrl, CommandOrControl, CmdOrControl,
//     CommandOrCtrl, Control, Ctrl -> Control; Alt, Option, Opt -> Alt;
//     Shift; Super, Meta, Command, Cmd -> Super
//   main keys (any case): A-Z, 0-9, the punctuation keys - = [ ] ; ' ` . / ,
//     and backslash, and their names Minus, Equal, BracketLeft, BracketRight,
//     Semicolon, Quote, Backquote, Period, Slash, Comma, Backslash; Space,
//     Enter/Return, Tab, Backspace, Escape/Esc, Delete/Del, Insert, Home, End,
//     PageUp, PageDown, Up/ArrowUp, Down/ArrowDown, Left/ArrowLeft,
//     Right/ArrowRight, PrintScreen, Pause, F1-F24; and the event-code forms
//     KeyA-KeyZ and Digit0-Digit9.
#include <cstdint>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace orvanta {

enum AcceleratorModifier : std::uint8_t {
    kModShift = 1 << 0,
    kModControl = 1 << 1,
    kModAlt = 1 << 2,
    kModSuper = 1 << 3,
};

struct Accelerator {
    std::uint8_t modifiers = 0;  // AcceleratorModifier bits
    std::uint32_t keysym = 0;    // letters as their lower-case keysym
    bool operator==(const Accelerator&) const = default;
};

// Fails with a text naming what is wrong: an empty text or token, an unknown
// token, a missing main key or a second main key.
Result<Accelerator> parse_accelerator(std::string_view text);

}  // namespace orvanta

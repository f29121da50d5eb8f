#pragma once

// The key under which the program keeps its update service's addresses hidden (RevealText, HideText).
// Eleven bytes, not all printable, so that the key itself does not read as text in the program file.

#include <string_view>

namespace fw {

inline constexpr std::string_view kUpdateRevealKey =
    "\x1F"
    "Fw"
    "\x07"
    "upd"
    "\x1B"
    "2"
    "\x7F"
    "k";

}  // namespace fw

#pragma once

// The values behind a result's texts, for sorting and filtering a list's view: a size, a count, a date, a
// magnet link's info-hash. The lists keep the texts as the sites wrote them; these read them where they
// can and say so when they cannot.

#include <cstdint>
#include <optional>
#include <string_view>

#include "util/types.h"

namespace fw {

// Bytes in a size text: a number, an optional blank, then B, KB, MB, GB or TB (with or without "i", in any
// letter case): "700 MB", "1.5GB", "2 GiB". Nothing for any other text.
std::optional<double> SizeInBytes(std::string_view sizeText);

// A whole number at the start of the text, after blanks: "994", "12 次". Nothing when there is none.
std::optional<std::int64_t> LeadingCount(std::string_view text);

// A date (and time) as a number that sorts like it: yyyymmddhhmmss. Reads "2026-11-11", "2026/11/11",
// "2026.11.11" and the GBK "2026年11月11日", each optionally followed by " hh:mm" or " hh:mm:ss". Nothing for
// any other text or an impossible date.
std::optional<std::int64_t> DateKey(std::string_view dateText);

// The info-hash a magnet link names: 40 hex or 32 base32 digits after "btih:" (letter case and
// percent-encoding of the link ignored), as 40 lower-case hex digits. Nothing when the link names none.
std::optional<Text> InfoHashOf(std::string_view magnetLink);

}  // namespace fw

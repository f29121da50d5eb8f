/*
 * Reference search, replace and extraction routines over byte strings. Positions are 1-based and
 * -1 means not found. A byte of 0x80 or above starts a two-byte character, and every scan steps by
 * CharacterLength, so a match can only begin on a character boundary. Find, FindLast and Replace
 * compare through MatchesAt, and both extraction routines are built on Find.
 */
#pragma once

// Slow, obviously correct versions of the text primitives, walking one character at a time exactly as
// the routines are defined. The tests compare the fast routines with these on random and hostile input.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "util/types.h"

namespace fw::reference {

inline std::size_t CharacterLength(std::string_view text, std::size_t index) {
    return static_cast<unsigned char>(text[index]) >= 0x80 ? 2 : 1;
}

inline bool MatchesAt(std::string_view text, std::size_t index, std::string_view needle, bool ignoreCase) {
    // Only ASCII A to Z are folded, so high bytes always compare exactly.
    auto fold = [ignoreCase](char c) {
        return (ignoreCase && c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
    };
    // There is no bounds check, so callers must ensure the needle fits within text from index.
    for (std::size_t k = 0; k < needle.size(); ++k) {
        if (fold(text[index + k]) != fold(needle[k])) {
            return false;
        }
    }
    return true;
}

inline int Find(std::string_view text, std::string_view needle, int start, bool ignoreCase) {
    if (needle.empty()) {
        return -1;
    }
    // A start of 0 or 1 both mean the first byte: text "ab", needle "b", start 0 tests index 0,
    // then index 1, and returns 2.
    std::size_t index = start <= 1 ? 0 : static_cast<std::size_t>(start) - 1;
    // The scan stops once fewer bytes remain than the needle, which keeps MatchesAt in bounds; a
    // start past the end returns -1.
    while (index < text.size() && text.size() - index >= needle.size()) {
        if (MatchesAt(text, index, needle, ignoreCase)) {
            return static_cast<int>(index) + 1;
        }
        index += CharacterLength(text, index);
    }
    return -1;
}

inline int FindLast(std::string_view text, std::string_view needle, int start, bool ignoreCase) {
    std::size_t end = text.size();
    // A start within the text only admits matches lying wholly before that 1-based position; any
    // other start searches the whole text.
    if (start >= 1 && static_cast<std::size_t>(start) - 1 < end) {
        end = static_cast<std::size_t>(start) - 1;
    }
    if (needle.empty()) {
        return -1;
    }
    int last = -1;
    // The scan keeps the last hit, so overlapping matches count.
    for (std::size_t index = 0; index < end && end - index >= needle.size();
         index += CharacterLength(text, index)) {
        if (MatchesAt(text, index, needle, ignoreCase)) {
            last = static_cast<int>(index) + 1;
        }
    }
    return last;
}

inline Text Replace(std::string_view text, std::string_view oldText, std::string_view newText, int start,
                    int count, bool caseSensitive) {
    std::size_t index = start <= 1 ? 0 : static_cast<std::size_t>(start) - 1;
    // A negative count replaces without limit and zero leaves the text unchanged.
    if (text.empty() || oldText.empty() || count == 0 || index >= text.size()) {
        return Text(text);
    }
    Text result(text.substr(0, index));
    int made = 0;
    while (index < text.size()) {
        if ((count < 0 || made < count) && text.size() - index >= oldText.size() &&
            MatchesAt(text, index, oldText, !caseSensitive)) {
            result.append(newText);
            // Skipping past the match keeps replacements from overlapping: "aaa" with "aa"
            // replaced by "X" gives "Xa".
            index += oldText.size();
            ++made;
            continue;
        }
        // The min keeps a trailing high byte from reading past the end.
        const std::size_t length = std::min(CharacterLength(text, index), text.size() - index);
        result.append(text.substr(index, length));
        index += length;
    }
    return result;
}

// Items between the markers with the default options apart from `ignoreCase` and `start`.
inline TextList ExtractAllBetween(std::string_view text, std::string_view left, std::string_view right,
                                  bool ignoreCase, int start) {
    TextList items;
    if (left.empty() || right.empty()) {
        return items;
    }
    int from = start;
    for (;;) {
        const int leftPos = Find(text, left, from, ignoreCase);
        if (leftPos == -1) {
            break;
        }
        // The next left search resumes just after this left marker, not after the right one, so
        // items can overlap: "[a[b]" with "[" and "]" yields "a[b" then "b".
        from = leftPos + static_cast<int>(left.size());
        const int rightPos = Find(text, right, from, ignoreCase);
        if (rightPos == -1) {
            break;
        }
        items.emplace_back(
            text.substr(static_cast<std::size_t>(from) - 1, static_cast<std::size_t>(rightPos - from)));
    }
    return items;
}

// Items between the markers with every option, built from the default cut.
inline TextList ExtractAllBetweenWithOptions(std::string_view text, std::string_view left,
                                             std::string_view right, bool ignoreCase, int maxLength,
                                             std::string_view prefix, std::string_view suffix, bool withLeft,
                                             bool withRight, int start) {
    TextList items;
    for (const Text& between : ExtractAllBetween(text, left, right, ignoreCase, start)) {
        Text item = (withLeft ? Text(left) : Text()) + Text(prefix) + between + Text(suffix) +
                    (withRight ? Text(right) : Text());
        // Zero keeps every item, a positive limit keeps only items shorter than it, and a negative
        // one keeps none.
        if (maxLength == 0 || (maxLength > 0 && item.size() < static_cast<std::size_t>(maxLength))) {
            items.push_back(std::move(item));
        }
    }
    return items;
}

}  // namespace fw::reference

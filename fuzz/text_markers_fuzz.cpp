// The text primitives and marker routines with fuzzed markers, options and text, checked against the
// character-by-character reference the tests use.
//
// Input: 4 option bytes (flags: 1 ignoreCase, 2 withLeft, 4 withRight, 8 caseSensitive; maxLength;
// start; count), then left marker, right marker, prefix, suffix and text, separated by zero bytes.

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "util/code_page.h"
#include "util/text_markers.h"
#include "util/text_primitives.h"
#include "util/text_reference.h"
#include "util/text_split.h"

namespace {

using fw::fuzz::Require;

bool IsPieceOf(std::string_view piece, std::string_view text) {
    return piece.empty() || text.find(piece) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fw::fuzz::FuzzInput input(data, size);
    const std::uint8_t flags = input.Byte();
    const std::uint8_t lengthByte = input.Byte();
    const int start = static_cast<int>(input.Byte()) - 2;
    const int count = static_cast<int>(input.Byte() % 8) - 1;
    const bool ignoreCase = (flags & 1) != 0;
    const bool withLeft = (flags & 2) != 0;
    const bool withRight = (flags & 4) != 0;
    const bool caseSensitive = (flags & 8) != 0;
    const int maxLength = (lengthByte & 0x80) != 0 ? static_cast<int>(lengthByte & 0x3F) - 1 : 0;
    const std::string left(input.Text());
    const std::string right(input.Text());
    const std::string prefix(input.Text());
    const std::string suffix(input.Text());
    // A buffer of the text's exact size, so that AddressSanitizer sees a read past its end.
    const std::string_view textBytes = input.Text();
    const std::vector<char> buffer(textBytes.begin(), textBytes.end());
    const std::string_view text(buffer.data(), buffer.size());
    // The reference is quadratic; beyond this size only the properties that hold for any text are checked.
    const bool compare = text.size() <= 2048;

    const int first = fw::FindText(text, left, start, ignoreCase);
    const int last = fw::FindLastText(text, left, start, ignoreCase);
    for (const int position : {first, last}) {
        Require(position == -1 || (position >= 1 && position - 1 + left.size() <= text.size()),
                "a found position lies inside the text");
    }
    fw::TextList list;
    const int items = fw::ExtractAllBetween(text, left, right, list, ignoreCase, maxLength, prefix, suffix,
                                            withLeft, withRight, start);
    Require(items == static_cast<int>(list.size()), "ExtractAllBetween counts its list");
    for (const fw::Text& item : list) {
        Require(maxLength == 0 || static_cast<int>(item.size()) < maxLength, "maxLength drops long items");
    }
    const fw::Text replaced = fw::ReplaceText(text, left, right, start, count, caseSensitive);
    if (compare) {
        Require(first == fw::reference::Find(text, left, start, ignoreCase), "FindText walks characters");
        Require(last == fw::reference::FindLast(text, left, start, ignoreCase),
                "FindLastText walks characters");
        Require(
            list == fw::reference::ExtractAllBetweenWithOptions(text, left, right, ignoreCase, maxLength,
                                                                prefix, suffix, withLeft, withRight, start),
            "ExtractAllBetween cuts as the character walk does");
        Require(replaced == fw::reference::Replace(text, left, right, start, count, caseSensitive),
                "ReplaceText replaces as the character walk does");
        static const fw::Text kPlaceholder = fw::Utf8ToGbk("#引号");
        if (left.find(kPlaceholder) == std::string::npos && right.find(kPlaceholder) == std::string::npos) {
            const fw::TextList items = fw::reference::ExtractAllBetween(text, left, right, ignoreCase, start);
            Require(
                fw::TextBetween(text, left, right, start, ignoreCase) == (items.empty() ? "" : items.front()),
                "TextBetween is the first item");
        }
    }
    Require(
        fw::TextLeftOf(text, left, start, ignoreCase) == (first == -1 ? "" : fw::TextLeft(text, first - 1)),
        "TextLeftOf ends at the first marker");
    Require(fw::TextRightOfLast(text, left, start, ignoreCase) ==
                (last == -1 ? "" : fw::Text(text.substr(static_cast<std::size_t>(last) - 1 + left.size()))),
            "TextRightOfLast starts after the last marker");
    Require(IsPieceOf(fw::TextMid(text, start, count), text), "TextMid is a piece of the text");
    Require(fw::ReplaceMany(text, left, right, {}, {}, {}, {}, {}, {}, {}, {}, count, start, caseSensitive) ==
                replaced,
            "ReplaceMany with one pair is ReplaceText");
    fw::ReplaceMany(text, left, right, prefix, suffix, right, left, suffix, prefix, left, {}, count, start,
                    caseSensitive);

    fw::Text joined;
    const fw::TextList pieces = fw::SplitText(text, left);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        joined += (i == 0 ? "" : left) + pieces[i];
    }
    Require(left.empty() || joined == text || joined + left == text, "SplitText pieces join back");
    const fw::Text trimmed = fw::TrimSpaces(text);
    Require(fw::TrimSpaces(trimmed) == trimmed && IsPieceOf(trimmed, text), "TrimSpaces trims once for all");
    const fw::Text withoutSpaces = fw::RemoveSpaces(text);
    Require(fw::RemoveSpaces(withoutSpaces) == withoutSpaces, "RemoveSpaces removes every space");
    return 0;
}

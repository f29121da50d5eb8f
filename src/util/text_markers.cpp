#include "util/text_markers.h"

#include <array>
#include <cstddef>
#include <utility>

#include "util/code_page.h"
#include "util/text_primitives.h"

namespace fw {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::size_t ToIndex(int position) {
    return static_cast<std::size_t>(position) - 1;
}

bool IsLowByte(std::string_view text, std::size_t index) {
    return static_cast<unsigned char>(text[index]) < 0x80;
}

// Overlapping items can make the list far larger than the page; a crafted page must not exhaust memory.
// Each item counts its bytes plus the bookkeeping of one list entry.
constexpr std::size_t kMaxExtractedBytes = 64u * 1024u * 1024u;

// Finds the right marker for one left marker after another: the first occurrence on the character walk
// that starts just after the left marker, for starts that only grow. Searching afresh from every start
// would make a page of many left markers before one far right marker quadratic, so results are kept
// for as long as they stay true.
//
// Walks from two starts agree on every position beyond the first byte below 0x80 at or after the later
// start (that byte either is a character or ends one in both walks). Up to that byte the walk from a start
// steps through bytes of 0x80 and above two at a time, so there only positions of the start's parity can
// be character starts. So: one cached search per parity covers such a run of high bytes, and one cached
// search covers everything after it, whatever the start within the run. Each search starts beyond what
// an earlier one of its kind found, which keeps the whole cut linear in the page.
class RightMarkerSearch {
  public:
    RightMarkerSearch(std::string_view text, std::string_view right, bool ignoreCase)
        : text_(text), right_(right), ignoreCase_(ignoreCase) {}

    // The 0-based position of the first right marker on the walk from `from` (0-based), or kNone.
    // `from` must not be smaller than in the call before.
    std::size_t FirstFrom(std::size_t from) {
        if (from >= text_.size()) {
            return kNone;
        }
        MoveRunTo(from);
        const std::size_t parity = from % 2;
        if (!inRunKnown_[parity] || (inRun_[parity] != kNone && inRun_[parity] < from)) {
            // Only occurrences that begin in the run, the low byte at its end included, are found here.
            const std::string_view upToRunEnd = text_.substr(0, runEnd_ + right_.size());
            inRun_[parity] = Search(upToRunEnd, from);
            inRunKnown_[parity] = true;
        }
        if (inRun_[parity] != kNone) {
            return inRun_[parity];
        }
        if (runEnd_ >= text_.size()) {
            return kNone;
        }
        if (!afterRunKnown_ || (afterRun_ != kNone && afterRun_ <= runEnd_)) {
            afterRun_ = Search(text_, runEnd_ + 1);
            afterRunKnown_ = true;
        }
        return afterRun_;
    }

  private:
    // runEnd_ becomes the first byte below 0x80 at or after `from` (the text's length when there is none).
    void MoveRunTo(std::size_t from) {
        if (runKnown_ && from <= runEnd_) {
            return;  // every byte from the earlier start up to runEnd_ is 0x80 or above
        }
        runEnd_ = from;
        while (runEnd_ < text_.size() && !IsLowByte(text_, runEnd_)) {
            ++runEnd_;
        }
        runKnown_ = true;
        inRunKnown_[0] = inRunKnown_[1] = false;
    }

    std::size_t Search(std::string_view text, std::size_t from) const {
        const int found = FindText(text, right_, static_cast<int>(from) + 1, ignoreCase_);
        return found == -1 ? kNone : ToIndex(found);
    }

    std::string_view text_;
    std::string_view right_;
    bool ignoreCase_;
    bool runKnown_ = false;
    std::size_t runEnd_ = 0;
    std::array<bool, 2> inRunKnown_{};
    std::array<std::size_t, 2> inRun_{};
    bool afterRunKnown_ = false;
    std::size_t afterRun_ = kNone;
};

}  // namespace

int ExtractAllBetween(std::string_view text, std::string_view left, std::string_view right, TextList& list,
                      bool ignoreCase, int maxLength, std::string_view prefix, std::string_view suffix,
                      bool withLeft, bool withRight, int start) {
    list.clear();
    if (left.empty() || right.empty()) {
        return 0;
    }
    RightMarkerSearch rightMarker(text, right, ignoreCase);
    const std::size_t fixedLength =
        prefix.size() + suffix.size() + (withLeft ? left.size() : 0) + (withRight ? right.size() : 0);
    std::size_t listBytes = 0;
    int searchFrom = start;
    for (;;) {
        const int leftPos = FindText(text, left, searchFrom, ignoreCase);
        if (leftPos == -1) {
            break;
        }
        searchFrom = leftPos + static_cast<int>(left.size());
        const std::size_t betweenStart = ToIndex(searchFrom);
        const std::size_t rightIndex = rightMarker.FirstFrom(betweenStart);
        if (rightIndex == kNone) {
            break;
        }
        const std::string_view between = text.substr(betweenStart, rightIndex - betweenStart);
        const std::size_t itemLength = fixedLength + between.size();
        if (maxLength != 0 && !(maxLength > 0 && itemLength < static_cast<std::size_t>(maxLength))) {
            continue;
        }
        listBytes += itemLength + sizeof(Text);
        if (listBytes > kMaxExtractedBytes) {
            break;
        }
        Text item;
        item.reserve(itemLength);
        if (withLeft) {
            item.append(left);
        }
        item.append(prefix);
        item.append(between);
        item.append(suffix);
        if (withRight) {
            item.append(right);
        }
        list.push_back(std::move(item));
    }
    return static_cast<int>(list.size());
}

Text TextLeftOf(std::string_view text, std::string_view marker, int start, bool ignoreCase) {
    const int position = FindText(text, marker, start, ignoreCase);
    if (position == -1) {
        return {};
    }
    return TextLeft(text, position - 1);
}

Text TextBetween(std::string_view text, std::string_view left, std::string_view right, int start,
                 bool ignoreCase) {
    // The GBK form of the placeholder that lets a marker stand for a double quote without containing one.
    static const Text kQuotePlaceholder = Utf8ToGbk("#引号");
    const Text leftMarker = ReplaceText(left, kQuotePlaceholder, "\"", 1, -1, true);
    const Text rightMarker = ReplaceText(right, kQuotePlaceholder, "\"", 1, -1, true);
    const int leftPos = FindText(text, leftMarker, start, ignoreCase);
    if (leftPos == -1) {
        return {};
    }
    const int from = leftPos + static_cast<int>(leftMarker.size());
    const int rightPos = FindText(text, rightMarker, from, ignoreCase);
    if (rightPos == -1) {
        return {};
    }
    return Text(text.substr(ToIndex(from), ToIndex(rightPos) - ToIndex(from)));
}

Text ReplaceMany(std::string_view text, std::string_view old1, std::string_view new1, std::string_view old2,
                 std::string_view new2, std::string_view old3, std::string_view new3, std::string_view old4,
                 std::string_view new4, std::string_view old5, std::string_view new5, int count, int start,
                 bool caseSensitive) {
    Text result = ReplaceText(text, old1, new1, start, count, caseSensitive);
    result = ReplaceText(result, old2, new2, start, count, caseSensitive);
    result = ReplaceText(result, old3, new3, start, count, caseSensitive);
    result = ReplaceText(result, old4, new4, start, count, caseSensitive);
    return ReplaceText(result, old5, new5, start, count, caseSensitive);
}

Text TextRightOfLast(std::string_view text, std::string_view marker, int start, bool ignoreCase) {
    const int position = FindLastText(text, marker, start, ignoreCase);
    if (position == -1) {
        return {};
    }
    return Text(text.substr(ToIndex(position) + marker.size()));
}

}  // namespace fw

// The board page reading, from the bytes of the board page to the entries and slots it fills.
//
// Input: a board page as the site sends it (UTF-8).

#include <string>
#include <string_view>
#include <vector>

#include "board/load_board.h"
#include "fuzz_input.h"
#include "util/code_page.h"
#include "util/regex_object.h"
#include "util/text_primitives.h"

namespace {

using fw::fuzz::Require;

// A cleaned cast is "无" or the names without spaces; a long one that starts with a comma is cut to the
// empty text before it, as the board's cleaning has it.
bool IsCleanedCast(const fw::Text& cast) {
    static const fw::Text kNobody = fw::Utf8ToGbk("无");
    return cast == kNobody || fw::FindText(cast, " ") == -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const fw::Text page = fw::Utf8ToGbk(bytes);
    const std::vector<fw::BoardMovie> movies = fw::ParseBoardPage(page);

    fw::RegexObject names;
    names.Execute("title=\".*\" class=\"", page);
    Require(movies.size() == static_cast<std::size_t>(names.MatchCount()), "one entry per name match");
    static const fw::Text kReleaseMarker = fw::Utf8ToGbk("上映时间：");
    for (std::size_t i = 0; i < movies.size(); ++i) {
        const fw::BoardMovie& movie = movies[i];
        Require(movie.releaseLine.starts_with(kReleaseMarker), "a release line starts with its caption");
        Require(IsCleanedCast(movie.cast), "a cast is cleaned");
        const int slot = fw::SlotOfEntry(static_cast<int>(i) + 1);
        Require(i < 10 ? (slot >= 1 && slot <= 11 && slot != 6) : slot == 0, "ten entries fill ten slots");
    }
    Require(IsCleanedCast(fw::CleanCast(page)), "a cast is cleaned");
    return 0;
}

// The regular-expression object with the program's own patterns and with fuzzed patterns over fuzzed
// subjects.
//
// Input: an option byte (1 case-sensitive, 2 single-line, 4 not global, 8 quote placeholder; 0x80: use the
// program's pattern number (byte >> 4) & 7 instead of the fuzzed one), then the pattern and the subject,
// separated by a zero byte.

#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "util/code_page.h"
#include "util/regex_object.h"

namespace {

using fw::fuzz::Require;

// The patterns the online-play adapters and the board reader run over whole pages.
const fw::Text& ProgramPattern(int number) {
    static const fw::Text kPatterns[] = {
        "href=.*</a></h3>",       "title=\".*\" class=\"",
        "data-src=\".*\" alt",    fw::Utf8ToGbk("上映时间：.*</p>"),
        "integer\">.*</i></p>  ",
    };
    return kPatterns[static_cast<std::size_t>(number) % std::size(kPatterns)];
}

void CheckMatches(const fw::RegexObject& regex, std::string_view subject) {
    const int count = regex.MatchCount();
    Require(count >= 0 && static_cast<std::size_t>(count) <= subject.size() + 1,
            "no more matches than places");
    int previousEnd = 0;
    for (int i = 1; i <= count; ++i) {
        int position = -1;
        const fw::Text match = regex.MatchText(i, &position);
        Require(position >= previousEnd && position + match.size() <= subject.size(), "matches in order");
        Require(subject.substr(static_cast<std::size_t>(position), match.size()) == match,
                "a match is found at its position");
        previousEnd = position + static_cast<int>(match.size());
        for (int group = 1; group <= regex.SubMatchCount(); ++group) {
            int groupPosition = -1;
            const fw::Text captured = regex.SubMatchText(i, group, &groupPosition);
            Require(groupPosition == -1 ? captured.empty()
                                        : subject.substr(static_cast<std::size_t>(groupPosition),
                                                         captured.size()) == captured,
                    "a group is found at its position");
        }
    }
    Require(regex.MatchText(count + 1).empty() && regex.MatchText(0).empty(), "no match outside the count");
    if (count > 0) {
        Require(regex.Replace("$&") == subject, "replacing every match by itself gives the subject");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fw::fuzz::FuzzInput input(data, size);
    const std::uint8_t options = input.Byte();
    const std::string_view fuzzedPattern = input.Text();
    const std::string_view subject = input.Text();
    const fw::Text pattern =
        (options & 0x80) != 0 ? ProgramPattern((options >> 4) & 7) : fw::Text(fuzzedPattern);

    fw::RegexObject regex;
    const bool executed = regex.Execute(pattern, subject, (options & 1) != 0, (options & 2) == 0,
                                        (options & 4) == 0, (options & 8) != 0);
    Require(executed || regex.MatchCount() == 0, "a failed Execute leaves no matches");
    CheckMatches(regex, subject);
    const fw::RegexObject copy = regex;
    Require(copy.MatchCount() == regex.MatchCount() && copy.Pattern() == regex.Pattern(),
            "a copy shares the matches");
    regex.Replace("[$1$`$'$$$99]");
    return 0;
}

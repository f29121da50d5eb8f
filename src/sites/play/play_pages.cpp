#include "sites/play/play_pages.h"

#include <algorithm>

#include "util/code_page.h"
#include "util/regex_object.h"
#include "util/text_markers.h"

namespace fw {

std::vector<SearchHit> ReadSearchHits(std::string_view searchPage, std::string_view baseAddress) {
    RegexObject regex;
    regex.Execute(kSearchHitPattern, searchPage);
    const int count = std::min(regex.MatchCount(), kMaxSearchHits);
    std::vector<SearchHit> hits;
    hits.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        const Text match = regex.MatchText(i);
        hits.push_back({TextBetween(match, "\">", "</a></h3>"),
                        Text(baseAddress) + TextBetween(match, "href=\"", "\">")});
    }
    return hits;
}

std::vector<PlayResult> Read7ddsPlayLinks(std::string_view detailPage, const Text& title,
                                          std::string_view baseAddress) {
    TextList links;
    ExtractAllBetween(detailPage, "title='", "' target", links);
    links.resize(std::min(links.size(), kMaxPlayLinksPerPage));
    std::vector<PlayResult> rows;
    rows.reserve(links.size());
    for (const Text& link : links) {
        rows.push_back({title, TextLeftOf(link, "' href="), "7DDS",
                        Text(baseAddress) + TextRightOfLast(link, "href='")});
    }
    return rows;
}

std::vector<PlayResult> ReadLexiangPlayLinks(std::string_view detailPage, const Text& title,
                                             std::string_view baseAddress) {
    const Text playList = TextBetween(detailPage, "<li><a href=\"", "</a></li> ");
    if (playList.empty()) {
        return {};
    }
    // Wrapping gives the first link the left marker of the others and the last the right marker.
    TextList links;
    ExtractAllBetween("href=\"" + playList + "</a>", "href=\"", "</a>", links);
    links.resize(std::min(links.size(), kMaxPlayLinksPerPage));
    static const Text siteLabel = Utf8ToGbk("乐享电影网");
    std::vector<PlayResult> rows;
    rows.reserve(links.size());
    for (const Text& link : links) {
        rows.push_back(
            {title, TextRightOfLast(link, "\">"), siteLabel, Text(baseAddress) + TextLeftOf(link, "\">")});
    }
    return rows;
}

}  // namespace fw

#pragma once

// The page reading of the two online-play adapters, from page text (GBK) to hits and play rows, apart from
// fetching the pages. Pure functions, safe on any thread.

#include <cstddef>
#include <string_view>
#include <vector>

#include "search/result_rows.h"
#include "util/types.h"

namespace fw {

// The pattern whose matches are the hits of a video site's search page.
inline constexpr std::string_view kSearchHitPattern = "href=.*</a></h3>";

// A hostile search page could name any number of hits, each costing a detail-page read, and a hostile
// detail page any number of play links, each a row; no real page comes near these numbers.
inline constexpr int kMaxSearchHits = 500;
inline constexpr std::size_t kMaxPlayLinksPerPage = 1000;

struct SearchHit {
    Text title;
    Text detailAddress;  // `baseAddress` + the link the hit names
};

// The hits of a search page, in page order, at most kMaxSearchHits.
std::vector<SearchHit> ReadSearchHits(std::string_view searchPage, std::string_view baseAddress);

// The 7DDS rows of a detail page: one per "title='" … "' target" link, in page order, at most
// kMaxPlayLinksPerPage; the label before "' href=", the address `baseAddress` + the text after the last
// "href='".
std::vector<PlayResult> Read7ddsPlayLinks(std::string_view detailPage, const Text& title,
                                          std::string_view baseAddress);

// The 乐享电影网 rows of a detail page: one per link of its first play list, at most kMaxPlayLinksPerPage;
// the address `baseAddress` + the text before the first "\">", the label the text after the last. None
// when the page has no play list: the one empty link that the list's wrapping would give then makes a row
// that opens only the site's start page.
std::vector<PlayResult> ReadLexiangPlayLinks(std::string_view detailPage, const Text& title,
                                             std::string_view baseAddress);

}  // namespace fw

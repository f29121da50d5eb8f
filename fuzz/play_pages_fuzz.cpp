// The two online-play adapters' page reading, from the bytes of a search page and a detail page to the
// hits and play rows they give.
//
// Input: a search page and a detail page (UTF-8), separated by a zero byte; when there is no second page,
// the first one serves as both.

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "sites/play/play_pages.h"
#include "util/code_page.h"

namespace {

using fw::fuzz::Require;

void ReadPages(std::string_view searchPage, std::string_view detailPage, std::string_view baseAddress) {
    const std::vector<fw::SearchHit> hits = fw::ReadSearchHits(searchPage, baseAddress);
    Require(hits.size() <= static_cast<std::size_t>(fw::kMaxSearchHits), "hits are capped");
    for (const fw::SearchHit& hit : hits) {
        Require(hit.detailAddress.starts_with(baseAddress), "a detail address is on the site");
    }
    const fw::Text title = hits.empty() ? fw::Text("title") : hits.front().title;
    for (const bool sevenDds : {true, false}) {
        const std::vector<fw::PlayResult> rows =
            sevenDds ? fw::Read7ddsPlayLinks(detailPage, title, baseAddress)
                     : fw::ReadLexiangPlayLinks(detailPage, title, baseAddress);
        Require(rows.size() <= fw::kMaxPlayLinksPerPage, "play links are capped");
        for (const fw::PlayResult& row : rows) {
            Require(row.title == title && row.address.starts_with(baseAddress),
                    "a row holds its hit and site");
            Require(fw::PlayRowCells(1, row).size() == 5, "a row has five columns");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fw::fuzz::FuzzInput input(data, size);
    const fw::Text searchPage = fw::Utf8ToGbk(input.Text());
    const std::string_view second = input.Rest();
    const fw::Text detailPage = second.empty() ? searchPage : fw::Utf8ToGbk(second);
    ReadPages(searchPage, detailPage, "http://127.0.0.1:8005/");
    ReadPages(searchPage, detailPage, "http://127.0.0.1:8006");
    return 0;
}

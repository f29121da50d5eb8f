#include "sites/play/search_lexiang.h"

#include "net/read_url.h"
#include "sites/play/play_common.h"
#include "sites/play/play_pages.h"

namespace fw {

void SearchLexiang(SearchEngine& engine, const RunContext& run) {
    const Text& baseAddress = engine.Addresses().lexiang;
    const Text searchPage = PostSearchForm(baseAddress + "/index.php?s=vod-search-name", run.keyword);
    for (const SearchHit& hit : ReadSearchHits(searchPage, baseAddress)) {
        const Text detailPage = ReadPageText(hit.detailAddress);
        for (const PlayResult& result : ReadLexiangPlayLinks(detailPage, hit.title, baseAddress)) {
            ListPlayResult(engine, result, /*scrollIntoView=*/false);
        }
    }
    engine.RefreshStatusSummary();
}

}  // namespace fw

#include "sites/play/search_7dds.h"

#include "net/read_url.h"
#include "sites/play/play_common.h"
#include "sites/play/play_pages.h"

namespace fw {

void Search7dds(SearchEngine& engine, const RunContext& run) {
    const Text& site = engine.Addresses().play7dds;
    const Text baseAddress = site + "/";
    const Text searchPage = PostSearchForm(site + "/index.php?m=vod-search", run.keyword);
    for (const SearchHit& hit : ReadSearchHits(searchPage, baseAddress)) {
        for (const PlayResult& result :
             Read7ddsPlayLinks(ReadPageText(hit.detailAddress), hit.title, baseAddress)) {
            ListPlayResult(engine, result, engine.Settings().IsChecked(CheckBox::KeepNewestInView));
        }
    }
    engine.RefreshStatusSummary();
}

}  // namespace fw

#include "search/search_run.h"

#include <limits>

#include "util/code_page.h"

namespace fw {
namespace {

constexpr int kNoLastPage = std::numeric_limits<int>::max();

std::vector<Text> ReportLabels(const SearchSources& sources) {
    std::vector<Text> labels;
    for (const SearchSource& source : sources.sources) {
        labels.push_back(source.label);
    }
    labels.push_back("7DDS");
    labels.push_back(Utf8ToGbk("乐享电影网"));
    return labels;
}

}  // namespace

std::shared_ptr<const SearchSources> BuiltInSourceLabels() {
    static const auto labels = [] {
        auto sources = std::make_shared<SearchSources>();
        for (const char* label : {"Btrabbit", "ZZS", "DSS", "Btbook"}) {
            sources->sources.push_back(SearchSource{label, std::nullopt, false, {}});
        }
        return std::shared_ptr<const SearchSources>(std::move(sources));
    }();
    return labels;
}

RunContext::RunContext(Text keywordText, SiteAddresses siteAddresses,
                       std::shared_ptr<const SearchSources> runSources)
    : keyword(std::move(keywordText)),
      addresses(std::move(siteAddresses)),
      sources(runSources ? std::move(runSources) : BuiltInSourceLabels()),
      reports(ReportLabels(*sources)),
      lastPage(sources->sources.size()) {
    for (std::atomic<int>& last : lastPage) {
        last.store(kNoLastPage);
    }
}

bool RunContext::IsPastLastPage(int slot, int page) const {
    return page > lastPage[static_cast<std::size_t>(slot)].load();
}

void RunContext::EndSourceAt(int slot, int page) const {
    std::atomic<int>& last = lastPage[static_cast<std::size_t>(slot)];
    int seen = last.load();
    while (page < seen && !last.compare_exchange_weak(seen, page)) {
    }
}

bool RunContext::SourceEnded(int slot) const {
    return lastPage[static_cast<std::size_t>(slot)].load() != kNoLastPage;
}

}  // namespace fw
